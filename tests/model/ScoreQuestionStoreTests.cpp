// The open questions kept by entry, by athlete and event and by device and
// event: after any turns of opening, closing and changing, every way of
// reading them says what a plain list of them, made afresh, says.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <string>

#include "model/ScoreQuestionStore.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {

// Draws one question whose athlete, event and device come from small sets: three athletes or three
// devices times two events give six pairs each, so over many turns several open questions share a
// pair and the order within a pair gets tested. The entry and standing ids are fresh each time, so
// an id names one question.
ScoreQuestion questionOf(QRandomGenerator& random, const QList<QUuid>& athletes, const QStringList& devices)
{
    ScoreQuestion q;
    q.entry.id = QUuid::createUuid();
    q.entry.athleteID = athletes.at(random.bounded(athletes.size()));
    q.entry.apparatus = random.bounded(2) == 0 ? EventType::vault : EventType::beam;
    q.entry.deviceID = devices.at(random.bounded(devices.size()));
    q.entry.value = 8.0 + 0.1 * random.bounded(20);
    q.standingID = QUuid::createUuid();
    return q;
}

} // namespace

TEST(ScoreQuestionStore, EveryReadingAgreesWithAPlainListAfterRandomTurns)
{
    // Three fixed seeds repeat the same turns on every run and the fourth is new each time; the
    // trace prints it, so a failing run's draws can be repeated. The ids come from createUuid and
    // differ even for an equal seed.
    for (quint32 seed : {11u, 12u, 13u, QRandomGenerator::global()->generate()}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        QRandomGenerator random(seed);
        const QList<QUuid> athletes{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
        const QStringList devices{u"V1"_s, u"V2"_s, u"B1"_s};
        ScoreQuestionStore store;
        QList<ScoreQuestion> plain; // oldest first
        // Read before the first turn, so the changes gathered below start from an empty store.
        quint64 revision = store.revision();
        QList<ScoreQuestionChange> changes;
        for (int turn = 0; turn < 400; ++turn) {
            // Two of the four cases open a question and one closes, so the list tends to grow, by
            // about 100 over 400 turns.
            switch (random.bounded(4)) {
            case 0:
            case 1: {
                const ScoreQuestion q = questionOf(random, athletes, devices);
                store.open(q);
                plain.push_back(q);
                break;
            }
            case 2:
                if (!plain.isEmpty()) {
                    const qsizetype at = random.bounded(plain.size());
                    const std::optional<ScoreQuestion> closed = store.close(plain.at(at).entry.id);
                    // Stops the test here when nothing was closed, since the next line
                    // dereferences the optional.
                    ASSERT_TRUE(closed);
                    EXPECT_EQ(closed->entry.id, plain.at(at).entry.id);
                    plain.removeAt(at);
                } else {
                    // With nothing open, closing an unknown id must give an empty optional.
                    EXPECT_FALSE(store.close(QUuid::createUuid()));
                }
                break;
            case 3:
                if (!plain.isEmpty()) {
                    const qsizetype at = random.bounded(plain.size());
                    // Only the correction changes; athlete, event and device stay, so the question
                    // keeps its place in every reading.
                    plain[at].entry.correctedValue = 9.5;
                    plain[at].entry.isCorrected = true;
                    EXPECT_TRUE(store.changeEntry(plain.at(at).entry));
                }
                break;
            }
            // What a reader following the changes knows.
            if (const auto since = store.changesSince(revision)) {
                // The revision moves on only together with the changes taken, so the next request
                // starts after them and none is added twice.
                changes += *since;
                revision = store.revision();
            }
        }
        ASSERT_EQ(store.size(), plain.size());
        const QList<ScoreQuestion> listed = store.list();
        for (qsizetype i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(listed.at(i).entry.id, plain.at(i).entry.id) << i;
            EXPECT_EQ(listed.at(i).entry.correctedValue, plain.at(i).entry.correctedValue) << i;
            ASSERT_TRUE(store.find(plain.at(i).entry.id));
            EXPECT_EQ(store.find(plain.at(i).entry.id)->standingID, plain.at(i).standingID);
        }
        // By athlete and event, and by device and event (the cards, in the
        // order of their oldest question).
        QList<ScoreQuestionStore::Group> groups;
        // Walking oldest first and adding a group when first met gives the order of oldest
        // questions: V1 vault, B1 beam, V1 vault gives V1 vault first, but once the first question
        // closes, B1 beam leads.
        for (const ScoreQuestion& q : plain) {
            if (!groups.contains(ScoreQuestionStore::groupOf(q)))
                groups.push_back(ScoreQuestionStore::groupOf(q));
        }
        EXPECT_EQ(store.groups(), groups);
        for (const auto& group : groups) {
            QList<QUuid> ids;
            for (const ScoreQuestion& q : plain)
                if (ScoreQuestionStore::groupOf(q) == group)
                    ids.push_back(q.entry.id);
            EXPECT_EQ(store.entriesOf(group), ids);
            EXPECT_EQ(store.countOf(group), ids.size());
        }
        // All six pairs are asked, also those without an open question, where the store must give
        // an empty list.
        for (const QUuid& athlete : athletes)
            for (EventType event : {EventType::vault, EventType::beam}) {
                QList<QUuid> ids;
                for (const ScoreQuestion& q : plain)
                    if (q.entry.athleteID == athlete && q.entry.apparatus == event)
                        ids.push_back(q.entry.id);
                EXPECT_EQ(store.questionsOf({athlete, event}), ids);
            }
        // The changes, replayed over an empty list, give the list.
        QList<QUuid> followed;
        // Opened appends and closed removes, so opening a, opening b and closing a leaves b; other
        // kinds are passed over because a changed entry moves nothing.
        for (const ScoreQuestionChange& change : std::as_const(changes)) {
            if (change.kind == ScoreQuestionChange::Kind::opened)
                followed.push_back(change.entryID);
            else if (change.kind == ScoreQuestionChange::Kind::closed)
                followed.removeOne(change.entryID);
        }
        QList<QUuid> ids;
        for (const ScoreQuestion& q : plain)
            ids.push_back(q.entry.id);
        EXPECT_EQ(followed, ids);

        // Given the list again (a restore): the same, and a reader reads it whole.
        ScoreQuestionStore again;
        const quint64 before = again.revision();
        again.assign(listed);
        // No value at all is expected, not an empty list, which would tell the reader that nothing
        // had changed.
        EXPECT_FALSE(again.changesSince(before));
        EXPECT_EQ(again.groups(), store.groups());
        EXPECT_EQ(again.size(), store.size());
    }
}
