// The director's one answer for a whole card ("count all" / "keep all") is
// made a slice at a time, so that a card of thousands of questions never
// holds the main thread: the first slice at once, the rest on later turns of
// the event loop, each question one choice in the card's order. A question
// the director answers alone meanwhile keeps her answer; a new answer on the
// card replaces what was left of the first.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

ScoreLog vaultEntry(const QString& device, const Athlete& athlete, double value, bool offline)
{
    ScoreLog e;
    e.id = QUuid::createUuid();
    e.athleteID = athlete.id;
    e.judgeID = QUuid::createUuidV5(QUuid(), device);
    e.apparatus = EventType::vault;
    e.value = value;
    e.submittedAt = 786543210;
    e.deviceID = device;
    e.judgeSlot = JudgeSlot::B;
    e.madeOffline = offline;
    return e;
}

// A host where the spare's 8.5 stands in place B of every athlete on vault
// and VLT2's queue asks about each of them: one card, `count` questions.
struct BigCard {
    std::unique_ptr<HostController> host = makeHost();
    QList<Athlete> athletes;
    QList<QUuid> asked; // the card's entries, oldest first

    explicit BigCard(int count)
    {
        for (int i = 0; i < count; ++i)
            athletes.push_back(testAthlete(u"A%1"_s.arg(i), u"Vault"_s, {EventType::vault}));
        host->setAthletes(athletes);
        for (const Athlete& a : std::as_const(athletes))
            host->storeScore(vaultEntry(u"SPARE"_s, a, 8.5, false));
        for (const Athlete& a : std::as_const(athletes)) {
            const ScoreLog e = vaultEntry(u"VLT2"_s, a, 9.0, true);
            host->storeScore(e);
            asked.push_back(e.id);
        }
    }
    qsizetype open() const { return host->scoreBook().openQuestions().countOf({u"VLT2"_s, EventType::vault}); }
    bool counts(const QUuid& id) const { return host->scoreBook().find(id) != nullptr; }
    bool finished() const { return !host->isAnsweringCard(u"VLT2"_s, EventType::vault); }
};

} // namespace

TEST(CardChoices, AWholeCardIsAnsweredASliceATurnInTheCardsOrder)
{
    const int count = int(CardChoices::kSlice) * 2 + 7;
    BigCard card(count);
    ASSERT_EQ(card.open(), count);

    EXPECT_EQ(card.host->chooseScores(u"VLT2"_s, EventType::vault, true), count);
    // The first slice at once, in the card's order; the rest still asked.
    EXPECT_EQ(card.open(), count - CardChoices::kSlice);
    EXPECT_TRUE(card.counts(card.asked.first()));
    EXPECT_TRUE(card.counts(card.asked.at(CardChoices::kSlice - 1)));
    EXPECT_FALSE(card.counts(card.asked.at(CardChoices::kSlice)));
    EXPECT_FALSE(card.finished());

    // The director keeps one of the rest herself before its slice comes.
    const QUuid hers = card.asked.last();
    ASSERT_TRUE(card.host->chooseScore(hers, false));

    ASSERT_TRUE(waitUntil([&] { return card.finished(); }));
    EXPECT_EQ(card.open(), 0);
    for (const QUuid& id : std::as_const(card.asked))
        EXPECT_EQ(card.counts(id), id != hers);
    // One choice each, in the card's order; hers once, when she made it.
    const QList<ScoreChoice>& choices = card.host->scoreBook().choices();
    ASSERT_EQ(choices.size(), count);
    QList<QUuid> order;
    for (const ScoreChoice& choice : choices)
        order.push_back(choice.entry.id);
    QList<QUuid> expected = card.asked.mid(0, CardChoices::kSlice);
    expected.push_back(hers);
    expected += card.asked.mid(CardChoices::kSlice, count - CardChoices::kSlice - 1);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(waitUntil([&] { return card.host->lastingNotices().isEmpty(); }));
}

TEST(CardChoices, ANewAnswerOnTheCardReplacesWhatWasLeftOfTheFirst)
{
    const int count = int(CardChoices::kSlice) + 30;
    BigCard card(count);
    EXPECT_EQ(card.host->chooseScores(u"VLT2"_s, EventType::vault, true), count);
    // "keep all" on the questions still open, before the next turn.
    EXPECT_EQ(card.host->chooseScores(u"VLT2"_s, EventType::vault, false), 30);
    ASSERT_TRUE(waitUntil([&] { return card.finished(); }));
    EXPECT_EQ(card.open(), 0);
    for (qsizetype i = 0; i < card.asked.size(); ++i)
        EXPECT_EQ(card.counts(card.asked.at(i)), i < CardChoices::kSlice) << i;
    EXPECT_EQ(card.host->scoreBook().choices().size(), count);
    // Nothing left to answer: no choice is made, none changed.
    EXPECT_EQ(card.host->chooseScores(u"VLT2"_s, EventType::vault, true), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(card.host->scoreBook().choices().size(), count);
}
