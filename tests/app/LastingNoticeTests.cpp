// What stays wrong stays in view on the dashboard, as the director sees it:
// a final waiting for a second score and a device whose scores are not
// taken, each shown whole for as long as it lasts, side by side with any
// passing notice; each goes with its cause, and whatever a notice advises
// can be done on the card of the device it names. Read from the window's
// visible texts and driven through its cards' own menus.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "AppTestSupport.h"
#include "roster/AthleteListContainer.h"
#include "roster/AthleteListView.h"
#include "roster/GymnastsSetupContainerView.h"
#include "roster/JudgeDeviceCard.h"
#include "ui/NoticeCard.h"
#include "ui/ScoreQuestionCard.h"
#include "ui/ScoreQuestionListModel.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

class LastingNoticeTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        Meet meet = host().meet();
        meet.name = QStringLiteral("Spring Open");
        meet.phase = MeetPhase::live;
        host().setMeet(meet);
        ada.bibNumber = 11;
        bea.bibNumber = 12;
        host().setAthletes({ada, bea});
        for (const QString& code : {QStringLiteral("VLT1"), QStringLiteral("VLT2"), QStringLiteral("BAR1"),
                                    QStringLiteral("SPARE")}) {
            std::unique_ptr<JudgeEnd> end = joinIdleJudge(host(), code);
            ASSERT_NE(end, nullptr) << code.toStdString();
            ends_[code] = std::move(end);
        }
        ASSERT_TRUE(assignJudge(host(), end(QStringLiteral("VLT1"))));
        ASSERT_TRUE(assignJudge(host(), end(QStringLiteral("VLT2"))));
        ASSERT_TRUE(assignJudge(host(), end(QStringLiteral("BAR1")), EventType::bars));
        settle();
    }
    void TearDown() override
    {
        ends_.clear();
        AppTest::TearDown();
    }

    JudgeEnd& end(const QString& code) { return *ends_.at(code); }
    void settle()
    {
        for (auto& [code, judge] : ends_)
            ASSERT_TRUE(judge->roundTrip(host())) << code.toStdString();
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    ScoreLog entry(const QString& code, const Athlete& athlete, double value, EventType event = EventType::vault)
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete.id;
        s.judgeID = judgeRecord(host(), code)->id;
        s.apparatus = event;
        s.value = value;
        s.submittedAt = 786543210 + ++entered_;
        s.deviceID = code;
        return s;
    }
    void send(const QString& code, const ScoreLog& s)
    {
        end(code).manager->send(NetworkMessage{message::Score{host().meet().id, s}});
    }
    void finalize(const QString& code, const Athlete& athlete, EventType event)
    {
        end(code).manager->send(NetworkMessage{message::FinalizeScore{host().meet().id, athlete.id, event, 0}});
    }

    // The texts the window shows now, each whole.
    QStringList shown()
    {
        QStringList texts;
        for (QLabel* label : mainWindow()->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                texts.push_back(label->text());
        return texts;
    }
    // Whether one shown text holds every one of the words.
    bool inView(const QStringList& words)
    {
        const QStringList texts = shown();
        return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& text) {
            return std::all_of(words.cbegin(), words.cend(), [&](const QString& w) { return text.contains(w); });
        });
    }
    bool comesIntoView(const QStringList& words) { return waitUntil([&] { return inView(words); }); }
    bool goesOutOfView(const QStringList& words) { return waitUntil([&] { return !inView(words); }); }

    JudgeDeviceCard* card(const QString& code)
    {
        for (JudgeDeviceCard* c : dashboard()->findChildren<JudgeDeviceCard*>())
            if (c->isVisible() && c->judge().deviceCode == code)
                return c;
        return nullptr;
    }
    // The card's own "…" menu, as the director opens it.
    QAction* cardAction(const QString& code, const QString& action)
    {
        JudgeDeviceCard* shownCard = card(code);
        if (!shownCard)
            return nullptr;
        auto* button = shownCard->findChild<QToolButton*>(QStringLiteral("judge-event-menu"));
        if (!button || !button->isVisible() || !button->menu())
            return nullptr;
        return button->menu()->findChild<QAction*>(action);
    }

    Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"), {EventType::vault, EventType::bars});
    Athlete bea = testAthlete(QStringLiteral("Bea"), QStringLiteral("Moss"), {EventType::vault, EventType::bars});
    std::map<QString, std::unique_ptr<JudgeEnd>> ends_;
    int entered_ = 0;
};

const QStringList kWaits{QStringLiteral("Ada Lind"), QStringLiteral("Bars"), QStringLiteral("waits for a second judge")};
const QStringList kRefused{QStringLiteral("SPARE"), QStringLiteral("VLT1 & VLT2"), QStringLiteral("not taken")};

} // namespace

// One device alone on bars asks for a final: the wait is told and stays in
// view while "Project Saved" comes, while a device's scores are refused and
// while a refusal of the director's own action shows; each goes with its
// cause only ("You cannot remove athletes while the meet is live." at END
// MEET, as do the meet's waits and refusals).
TEST_F(LastingNoticeTest, WhatLastsStaysInViewWhilePassingNoticesComeAndGo)
{
    finalize(QStringLiteral("BAR1"), ada, EventType::bars);
    settle();
    ASSERT_TRUE(comesIntoView(kWaits));

    action(QStringLiteral("action-save-project"))->trigger();
    ASSERT_TRUE(comesIntoView({QStringLiteral("Project Saved")}));
    EXPECT_TRUE(inView(kWaits)) << shown().join(u'\n').toStdString();

    // A third device on vault: its scores are refused. Both conditions in
    // view at once, beside the passing notice.
    host().assignJudgeToEvent(*judgeRecord(host(), QStringLiteral("SPARE")), QString(), EventType::vault);
    send(QStringLiteral("SPARE"), entry(QStringLiteral("SPARE"), ada, 8.0));
    settle();
    ASSERT_TRUE(comesIntoView(kRefused)) << shown().join(u'\n').toStdString();
    EXPECT_TRUE(inView(kWaits)) << shown().join(u'\n').toStdString();

    // The director closes the passing notice: what lasts stays.
    auto* close = dashboard()->findChild<QToolButton*>(QStringLiteral("notice-close"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(goesOutOfView({QStringLiteral("Project Saved")}));
    EXPECT_TRUE(inView(kWaits));
    EXPECT_TRUE(inView(kRefused));

    // Deleting an athlete while live: refused in a passing notice, which
    // goes at END MEET.
    auto* area = dashboard()->findChild<GymnastsSetupContainerView*>(QStringLiteral("gymnasts-setup"));
    ASSERT_NE(area, nullptr);
    std::unique_ptr<QMenu> menu(area->listContainer()->list()->makeContextMenu(bea.id));
    menu->findChild<QAction*>(QStringLiteral("athlete-delete-selected"))->trigger();
    const QStringList cannotRemove{QStringLiteral("You cannot remove athletes while the meet is live.")};
    ASSERT_TRUE(comesIntoView(cannotRemove));
    EXPECT_TRUE(inView(kWaits));
    EXPECT_TRUE(inView(kRefused));

    auto* meetButton = dashboard()->findChild<QPushButton*>(QStringLiteral("meet-button"));
    ASSERT_NE(meetButton, nullptr);
    ASSERT_TRUE(waitUntil([&] { return meetButton->text() == QStringLiteral("END MEET"); }));
    dialogs_.answerAsk(1);
    QTest::mouseClick(meetButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host().meet().phase == MeetPhase::completed; }));
    EXPECT_TRUE(goesOutOfView(cannotRemove));
    EXPECT_TRUE(goesOutOfView(kWaits));
    EXPECT_TRUE(goesOutOfView(kRefused));
}

// A third device is assigned to vault from its card: its card says it holds
// no place and whose devices hold them, the panel counts the two devices in
// place, and the director is told at once. The notice advises removing the
// device it replaces: that card offers Remove though its device is online;
// once it is removed the spare's next score is taken and the notice goes.
TEST_F(LastingNoticeTest, ThePlacesShowAndTheAdviceCanBeFollowedOnTheCards)
{
    const auto placeOf = [&](const QString& code) {
        JudgeDeviceCard* c = card(code);
        auto* place = c ? c->findChild<QLabel*>(QStringLiteral("judge-place")) : nullptr;
        return place && place->isVisible() ? place->text() : QString();
    };
    const auto vaultCount = [&] {
        auto* count = dashboard()->findChild<QLabel*>(QStringLiteral("judges-count-vault"));
        return count ? count->text() : QString();
    };
    ASSERT_TRUE(waitUntil([&] { return placeOf(QStringLiteral("VLT1")) == QStringLiteral("Place A"); }));
    EXPECT_EQ(placeOf(QStringLiteral("VLT2")), QStringLiteral("Place B"));
    EXPECT_EQ(vaultCount(), QStringLiteral("2 of 2 judges"));

    QAction* assign = cardAction(QStringLiteral("SPARE"), QStringLiteral("judge-assign-vault"));
    ASSERT_NE(assign, nullptr);
    assign->trigger();
    ASSERT_TRUE(waitUntil([&] { return placeOf(QStringLiteral("SPARE")) == QStringLiteral("No place: held by VLT1 & VLT2"); }))
        << placeOf(QStringLiteral("SPARE")).toStdString();
    EXPECT_EQ(vaultCount(), QStringLiteral("2 of 2 judges"));
    // Said at once, before the device scores, naming the devices holding them.
    EXPECT_TRUE(comesIntoView({QStringLiteral("SPARE"), QStringLiteral("Vault"), QStringLiteral("VLT1 & VLT2"),
                               QStringLiteral("Remove the device it replaces")}))
        << shown().join(u'\n').toStdString();

    send(QStringLiteral("SPARE"), entry(QStringLiteral("SPARE"), ada, 8.0));
    settle();
    ASSERT_TRUE(comesIntoView(kRefused));

    // The advice, on the card it names: VLT2 is online, and is removed from its card.
    ASSERT_TRUE(judgeRecord(host(), QStringLiteral("VLT2"))->isOnline);
    QAction* remove = cardAction(QStringLiteral("VLT2"), QStringLiteral("judge-remove"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    settle();
    ASSERT_EQ(judgeRecord(host(), QStringLiteral("VLT2")), nullptr);

    const ScoreLog taken = entry(QStringLiteral("SPARE"), bea, 8.5);
    send(QStringLiteral("SPARE"), taken);
    ASSERT_TRUE(waitUntil([&] { return end(QStringLiteral("SPARE")).acked(taken.id); }));
    settle();
    EXPECT_TRUE(goesOutOfView(kRefused)) << shown().join(u'\n').toStdString();
    EXPECT_TRUE(goesOutOfView({QStringLiteral("SPARE"), QStringLiteral("not taken")}));
    EXPECT_TRUE(waitUntil([&] { return placeOf(QStringLiteral("SPARE")) == QStringLiteral("Place B"); }))
        << placeOf(QStringLiteral("SPARE")).toStdString();
    EXPECT_EQ(vaultCount(), QStringLiteral("2 of 2 judges"));
}

// An offline device's card has its "…" menu too, with Remove.
TEST_F(LastingNoticeTest, AnOfflineCardOffersRemoveFromItsMenu)
{
    ends_.erase(QStringLiteral("BAR1"));
    ASSERT_TRUE(waitUntil([&] { return !judgeRecord(host(), QStringLiteral("BAR1"))->isOnline; }));
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("BAR1")) && !card(QStringLiteral("BAR1"))->judge().isOnline; }));
    QAction* remove = cardAction(QStringLiteral("BAR1"), QStringLiteral("judge-remove"));
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    EXPECT_TRUE(waitUntil([&] { return judgeRecord(host(), QStringLiteral("BAR1")) == nullptr; }));
}

// VLT2 loses its link; the director removes it and the spare takes its place
// on vault, scoring Ada and Bea live; the spare moves on and VLT2 comes back
// with Ada's and Bea's scores made while it was offline. Nobody can tell
// which came later: one card names both athletes, each with both values,
// both devices and when each reached the host, and a line of buttons for
// each. The director's clicks decide, one athlete at a time: what she
// counts is taken, what she keeps stays, each choice a row of the score
// audit, and the card goes with the last question.
TEST_F(LastingNoticeTest, TheDirectorChoosesOnTheCardForEachAthleteOfAReturningTablet)
{
    const QString vlt2 = QStringLiteral("VLT2");
    const QString spare = QStringLiteral("SPARE");
    const QUuid vlt2Judge = judgeRecord(host(), vlt2)->id;
    ends_.erase(vlt2);
    ASSERT_TRUE(waitUntil([&] { return !judgeRecord(host(), vlt2)->isOnline; }));
    host().removeJudge(*judgeRecord(host(), vlt2));
    ASSERT_TRUE(assignJudge(host(), end(spare)));
    for (const auto& [athlete, value] : {std::pair{ada, 8.6}, std::pair{bea, 8.4}}) {
        const ScoreLog live = entry(spare, athlete, value);
        send(spare, live);
        ASSERT_TRUE(waitUntil([&] { return end(spare).acked(live.id); }));
    }
    host().assignJudgeToEvent(*judgeRecord(host(), spare), QString(), EventType::bars);

    // Back, with what it made offline.
    auto back = std::make_unique<JudgeEnd>(vlt2, portOf(host()));
    back->judgeID = vlt2Judge;
    ASSERT_TRUE(back->waitJoined());
    back->hello();
    ASSERT_TRUE(waitUntil([&] {
        const ConnectedJudge* record = judgeRecord(host(), vlt2);
        return record && record->isOnline && record->peerID;
    }));
    ends_[vlt2] = std::move(back);
    ASSERT_TRUE(assignJudge(host(), end(vlt2)));
    settle();
    QList<ScoreLog> offline;
    for (const auto& [athlete, value] : {std::pair{ada, 9.6}, std::pair{bea, 9.4}}) {
        ScoreLog made = entry(vlt2, athlete, value);
        made.judgeID = vlt2Judge;
        made.madeOffline = true;
        send(vlt2, made);
        offline.push_back(made);
    }
    settle();
    ASSERT_TRUE(waitUntil([&] { return host().scoreBook().questions().size() == 2; }));

    const auto rows = [&] {
        QList<QWidget*> found;
        for (QWidget* row : mainWindow()->findChildren<QWidget*>(QStringLiteral("lasting-notice")))
            if (row->isVisible() && row->property("key").toString().startsWith(QStringLiteral("scoreQuestions:")))
                found.push_back(row);
        return found;
    };
    const auto buttons = [&] {
        QList<QPushButton*> found;
        for (QWidget* row : rows())
            for (QPushButton* b : row->findChildren<QPushButton*>(QStringLiteral("lasting-notice-choice")))
                if (b->isVisible())
                    found.push_back(b);
        return found;
    };
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1 && buttons().size() == 4; }))
        << shown().join(u'\n').toStdString();
    // Each athlete's line: both values, both devices, when each reached the host.
    const auto at = [](const std::optional<Date>& when) {
        return QLocale::c().toString(dateTimeFromDate(when.value_or(0)).toLocalTime(), QStringLiteral("HH:mm:ss"));
    };
    for (const ScoreQuestion& question : host().scoreBook().questions()) {
        const ScoreLog* standing = host().scoreBook().find(question.standingID);
        ASSERT_NE(standing, nullptr);
        const Athlete& athlete = question.entry.athleteID == ada.id ? ada : bea;
        EXPECT_TRUE(inView({athlete.firstName + u' ' + athlete.lastName,
                            QString::number(question.entry.value, 'f', 3) + QStringLiteral(" from VLT2 (reached the host ")
                                + at(question.entry.receivedAt),
                            QString::number(standing->value, 'f', 3) + QStringLiteral(" from SPARE, which stands (reached "
                                                                                      "the host ")
                                + at(standing->receivedAt)}))
            << shown().join(u'\n').toStdString();
    }

    // Ada: the director counts VLT2's 9.600.
    const auto click = [&](const QUuid& entryID, bool counts) {
        for (QPushButton* b : buttons())
            if (b->property("entryID").toUuid() == entryID && b->property("entryCounts").toBool() == counts) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(click(offline.at(0).id, true));
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1 && buttons().size() == 2; }))
        << shown().join(u'\n').toStdString();
    EXPECT_TRUE(host().scoreBook().find(offline.at(0).id));
    EXPECT_FALSE(inView({QStringLiteral("Ada Lind"), QStringLiteral("9.600")}));
    EXPECT_TRUE(inView({QStringLiteral("Bea Moss"), QStringLiteral("9.400"), QStringLiteral("8.400")}));

    // Bea: she keeps the spare's 8.400; the card goes.
    ASSERT_TRUE(click(offline.at(1).id, false));
    ASSERT_TRUE(waitUntil([&] { return rows().isEmpty(); })) << shown().join(u'\n').toStdString();
    EXPECT_FALSE(host().scoreBook().find(offline.at(1).id));
    EXPECT_TRUE(host().scoreBook().questions().isEmpty());
    const QString audit = host().makeScoreAuditCSV();
    EXPECT_TRUE(audit.contains(QStringLiteral("Ada Lind,HOST,HOST,choice,VAULT,8.600,9.600,YES"))) << audit.toStdString();
    EXPECT_TRUE(audit.contains(QStringLiteral("Bea Moss,HOST,HOST,choice,VAULT,8.400,9.400,NO"))) << audit.toStdString();
}

// Seven questions of VLT9 on vault (made offline, against the spare's
// entries): the card shows four at a time with "and 3 more" and a scroll
// bar. A passing notice moves and narrows nothing of it. The director's
// click takes its row away and the next question moves up into it, while the
// rows above and the place in the list stay; a choice above the rows shown
// leaves them in view. "keep all" settles the rest of the card in one click,
// each a choice of its own in the score audit.
TEST_F(LastingNoticeTest, TheQuestionCardStaysStillUnderTheDirectorsHand)
{
    QList<Athlete> gymnasts;
    for (int i = 0; i < 7; ++i)
        gymnasts.push_back(testAthlete(QStringLiteral("Gym%1").arg(i), QStringLiteral("Nine"), {EventType::vault}));
    host().setAthletes(QList<Athlete>{ada, bea} + gymnasts);
    QList<QUuid> asked;
    for (int i = 0; i < gymnasts.size(); ++i) {
        ScoreLog standing = entry(QStringLiteral("SPARE"), gymnasts.at(i), 8.0 + 0.1 * i);
        standing.judgeSlot = JudgeSlot::B;
        ASSERT_EQ(host().storeScore(standing), ScoreOutcome::stored);
        ScoreLog offline = entry(QStringLiteral("SPARE"), gymnasts.at(i), 9.0 + 0.1 * i);
        offline.deviceID = QStringLiteral("VLT9");
        offline.judgeID = QUuid::createUuid();
        offline.judgeSlot = JudgeSlot::B;
        offline.madeOffline = true;
        ASSERT_EQ(host().storeScore(offline), ScoreOutcome::undecidable);
        asked.push_back(offline.id);
    }
    settle();
    ScoreQuestionCard* card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        card = mainWindow()->findChild<ScoreQuestionCard*>();
        return card && card->isVisible();
    }));
    QAbstractItemModelTester tester(card->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* scroll = card->findChild<QScrollBar*>(QStringLiteral("score-questions-scroll"));
    auto* more = card->findChild<QLabel*>(QStringLiteral("score-questions-more"));
    ASSERT_TRUE(scroll && more);
    const auto rowsShown = [&] {
        QList<QWidget*> rows;
        for (QWidget* row : card->findChildren<QWidget*>(QStringLiteral("score-question")))
            if (row->isVisible())
                rows.push_back(row);
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return rows;
    };
    // The athletes named by the rows shown, top to bottom.
    const auto named = [&] {
        QList<int> shown;
        for (QWidget* row : rowsShown()) {
            const QString line = row->findChild<QLabel*>(QStringLiteral("score-question-line"))->text();
            for (int i = 0; i < gymnasts.size(); ++i)
                if (line.contains(gymnasts.at(i).firstName + QStringLiteral(" Nine")))
                    shown.push_back(i);
        }
        return shown;
    };
    const auto button = [&](QWidget* row, bool counts) -> QPushButton* {
        for (QPushButton* b : row->findChildren<QPushButton*>(QStringLiteral("lasting-notice-choice")))
            if (b->property("entryCounts").toBool() == counts)
                return b;
        return nullptr;
    };
    EXPECT_EQ(named(), (QList<int>{0, 1, 2, 3}));
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(more->text(), QStringLiteral("and 3 more"));
    ASSERT_TRUE(scroll->isVisible());
    scroll->setValue(2);
    EXPECT_EQ(named(), (QList<int>{2, 3, 4, 5}));

    // A passing notice comes: the card stays where it is, as wide.
    QWidget* window = mainWindow();
    const QRect before(card->mapTo(window, QPoint(0, 0)), card->size());
    host().postSystemNotice(QStringLiteral("Project saved."), NoticeKind::success);
    ASSERT_TRUE(waitUntil([&] {
        auto* passing = window->findChild<NoticeCard*>();
        return passing && passing->isVisible() && passing->message() == QStringLiteral("Project saved.");
    }));
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(QRect(card->mapTo(window, QPoint(0, 0)), card->size()), before);
    EXPECT_EQ(named(), (QList<int>{2, 3, 4, 5}));

    // Gym2's 9.200 counts: the next question moves up into its row, the
    // place in the list stays.
    QWidget* clicked = rowsShown().first();
    ASSERT_NE(button(clicked, true), nullptr);
    EXPECT_TRUE(button(clicked, true)->text().contains(QStringLiteral("count 9.200 from VLT9")));
    QTest::mouseClick(button(clicked, true), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return named() == QList<int>{3, 4, 5, 6}; })) << named().size();
    EXPECT_EQ(rowsShown().first(), clicked);
    EXPECT_EQ(scroll->value(), 2);
    EXPECT_TRUE(host().scoreBook().find(asked.at(2)));
    EXPECT_EQ(more->text(), QStringLiteral("and 2 more"));

    // Gym0's, above the rows shown, is kept (the score review, say): the
    // same rows stay in view.
    ASSERT_TRUE(host().chooseScore(asked.at(0), false));
    ASSERT_TRUE(waitUntil([&] { return card->model()->rowCount() == 5; }));
    EXPECT_EQ(named(), (QList<int>{3, 4, 5, 6}));
    EXPECT_EQ(scroll->value(), 1);

    // One click for the rest of the card.
    auto* keepAll = card->findChild<QPushButton*>(QStringLiteral("score-questions-keep-all"));
    ASSERT_NE(keepAll, nullptr);
    EXPECT_EQ(keepAll->text(), QStringLiteral("keep all"));
    EXPECT_EQ(card->findChild<QPushButton*>(QStringLiteral("score-questions-take-all"))->text(),
              QStringLiteral("count all from VLT9"));
    QTest::mouseClick(keepAll, Qt::LeftButton);
    EXPECT_TRUE(host().scoreBook().questions().isEmpty());
    EXPECT_EQ(host().scoreBook().choices().size(), 7);
    QPointer<ScoreQuestionCard> gone(card);
    ASSERT_TRUE(waitUntil([&] { return !gone || !gone->isVisible(); }));
    const QString audit = host().makeScoreAuditCSV();
    for (int i = 0; i < gymnasts.size(); ++i)
        EXPECT_TRUE(audit.contains(QStringLiteral("Gym%1 Nine,HOST,HOST,choice,VAULT,").arg(i))) << i;
    for (int i : {1, 3, 4, 5, 6})
        EXPECT_FALSE(host().scoreBook().find(asked.at(i))) << i;
}
