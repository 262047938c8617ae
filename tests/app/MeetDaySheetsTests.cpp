// A meet's day of sessions through the real windows: END MEET in the middle
// of a session says what it leaves and the meet can go on (START MEET, or
// the session's athletes put into a new one through Create Groups); Create
// Groups while a session runs names it and asks before a competing group
// moves; a program switch that would hide scored events asks first, and the
// published totals keep every scored event.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../host/JudgeListsFixture.h"
#include "AppTestSupport.h"
#include "app/HostDashboardView.h"
#include "app/HostSettingsView.h"
#include "roster/AthleteEditorPanel.h"
#include "sessions/SessionConfirmationView.h"
#include "sessions/SessionFlowSheetView.h"
#include "sessions/SessionFlowWindowController.h"
#include "sessions/SessionGroupCard.h"
#include "sessions/SessionsListView.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;
namespace m = corvexa::message;

namespace {

class MeetDaySheetsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        ASSERT_NE(dashboard(), nullptr);
        // Ada and Bea of Northside, Cleo and Dana of Riverside.
        for (const char* name : {"Ada", "Bea", "Cleo", "Dana"})
            roster.push_back(testAthlete(QString::fromLatin1(name), u"Lee"_s));
        roster[2].club = u"Riverside"_s;
        roster[3].club = u"Riverside"_s;
        host().setAthletes(roster);
        meetButton = dashboard()->findChild<QPushButton*>(u"meet-button"_s);
        ASSERT_NE(meetButton, nullptr);
    }

    // "Saturday": Group 1 (Ada, Bea) on vault, Group 2 (Cleo, Dana) on bars,
    // deployed and started with the meet button.
    QUuid saturdayRunning()
    {
        for (int g = 0; g < 2; ++g) {
            host().addGroup();
            const QUuid group = host().sessionPlan().groups().last().id;
            host().moveAthletesToGroup({roster[2 * g].id, roster[2 * g + 1].id}, group);
            host().setGroupEvent(group, g == 0 ? EventType::vault : EventType::bars);
        }
        host().createSession(u"Saturday"_s, 760000000.0);
        const QUuid saturday = host().sessionPlan().sessions().last().id;
        host().activateSession(saturday);
        pressMeetButton(1);
        EXPECT_EQ(host().meet().phase, MeetPhase::live);
        return saturday;
    }
    // Two judges score the athlete on the event.
    void twoJudgesScore(const Athlete& athlete, EventType event, double value = 9.0)
    {
        for (int judge = 0; judge < 2; ++judge) {
            ScoreLog s;
            s.id = QUuid::createUuid();
            s.athleteID = athlete.id;
            s.judgeID = QUuid::createUuidV5(QUuid(), u"judge-%1"_s.arg(judge));
            s.apparatus = event;
            s.value = value;
            ASSERT_EQ(host().storeScore(s), ScoreOutcome::stored);
        }
    }
    // Answers the meet button's question; the question asked.
    ScriptedDialogs::Request pressMeetButton(int answer)
    {
        dialogs_.answerAsk(answer);
        const qsizetype asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size();
        QTest::mouseClick(meetButton, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size() > asked; }));
        settleViews();
        return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).last();
    }
    SessionsListView* openSessionsList()
    {
        QTest::mouseClick(dashboard()->findChild<QAbstractButton*>(u"sessions-button"_s), Qt::LeftButton);
        settleViews();
        return visible<SessionsListView>();
    }
    static QWidget* rowOf(SessionsListView* list, const QUuid& session)
    {
        return list->findChild<QWidget*>(u"session-row-"_s + session.toString(QUuid::WithoutBraces).toUpper());
    }
    SessionFlowSheetView* flowSheet()
    {
        SessionFlowWindow* window = SessionFlowWindowController::shared(ctx()).window();
        return window ? window->sheet() : nullptr;
    }
    void click(QWidget* parent, const QString& name)
    {
        auto* button = parent ? parent->findChild<QAbstractButton*>(name) : nullptr;
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settleViews();
    }

    // A judge device greets the host and the director puts it on the event.
    std::unique_ptr<JudgeEnd> deviceOn(const QString& code, EventType event)
    {
        auto device = std::make_unique<JudgeEnd>(code, portOf(host()));
        if (!device->waitJoined())
            return nullptr;
        device->hello();
        if (!waitUntil([&] {
                const ConnectedJudge* record = judgeRecord(host(), code);
                return record && record->isOnline && record->peerID;
            }))
            return nullptr;
        host().assignJudgeToEvent(*judgeRecord(host(), code), QString(), event);
        if (!device->roundTrip(host()))
            return nullptr;
        return device;
    }
    // The athletes of the last list that reached the device.
    static QList<QUuid> lastList(const JudgeEnd& device)
    {
        const auto lists = device.payloads<m::EventAthletesList>();
        return lists.isEmpty() ? QList<QUuid>() : idsOf(lists.last().athletes);
    }
    EventType groupEvent(int index) { return host().sessionPlan().groups().at(index).currentEvent; }

    QList<Athlete> roster;
    QPushButton* meetButton = nullptr;
};

} // namespace

// END MEET while Group 1 is half way through vault and Group 2 has not
// started, with Ada's vault final waiting for a second judge: the question
// names the groups, the session and the waiting final. After End the
// dashboard offers START MEET, the sessions list shows the session stopped
// with Deploy Again and what it has left, and START MEET, asked naming the
// session, makes the meet live with it again.
TEST_F(MeetDaySheetsTest, EndMeetInTheMiddleSaysWhatItLeavesAndStartMeetGoesOn)
{
    JudgeEnd vault(u"V1"_s, portOf(host()));
    ASSERT_TRUE(vault.waitJoined());
    ASSERT_TRUE(assignJudge(host(), vault, EventType::vault));
    const QUuid saturday = saturdayRunning();
    twoJudgesScore(roster[1], EventType::vault); // Bea
    // Ada: one judge's score and the head judge's finalize, waiting.
    ScoreLog ada;
    ada.id = QUuid::createUuid();
    ada.athleteID = roster[0].id;
    ada.judgeID = vault.judgeID;
    ada.apparatus = EventType::vault;
    ada.value = 9.1;
    ada.deviceID = u"V1"_s;
    ASSERT_TRUE(waitUntil([&] { return viewOf(vault).listed().contains(roster[0].id); }));
    vault.manager->send(NetworkMessage{m::Score{host().meet().id, ada}});
    vault.manager->send(NetworkMessage{m::FinalizeScore{host().meet().id, roster[0].id, EventType::vault, 9.1}});
    ASSERT_TRUE(vault.roundTrip(host()));
    ASSERT_EQ(host().waitingFinalizes().size(), 1);

    // END MEET, first cancelled: the question says what the end leaves.
    const ScriptedDialogs::Request end = pressMeetButton(0);
    EXPECT_EQ(end.title, u"End Meet?"_s);
    EXPECT_TRUE(end.text.contains(u"“Group 1” and “Group 2” of “Saturday”"_s)) << end.text.toStdString();
    EXPECT_TRUE(end.text.contains(u"START MEET"_s)) << end.text.toStdString();
    EXPECT_TRUE(end.text.contains(u"Ada Lee on Vault"_s)) << end.text.toStdString();
    EXPECT_EQ(end.defaultButton, 0);
    EXPECT_EQ(host().meet().phase, MeetPhase::live);
    pressMeetButton(1);
    ASSERT_EQ(host().meet().phase, MeetPhase::completed);

    // The dashboard and the sessions list offer to go on.
    ASSERT_TRUE(waitUntil([&] { return meetButton->text() == u"START MEET"_s; }));
    EXPECT_TRUE(meetButton->isEnabled());
    SessionsListView* list = openSessionsList();
    ASSERT_NE(list, nullptr);
    QWidget* row = rowOf(list, saturday);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>(u"session-status"_s)->text(), u"Stopped"_s);
    EXPECT_NE(row->findChild<QPushButton*>(u"deploy-again-button"_s), nullptr);
    EXPECT_FALSE(row->findChild<QToolButton*>(u"edit-button"_s)->isEnabled());
    auto* rest = row->findChild<QLabel*>(u"session-remaining"_s);
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(rest->text().contains(u"“Group 1” and “Group 2”"_s)) << rest->text().toStdString();
    click(list, u"sessions-close-button"_s);

    // START MEET takes the session up again; its scores count.
    const ScriptedDialogs::Request startAgain = pressMeetButton(1);
    EXPECT_EQ(startAgain.title, u"Start Meet?"_s);
    EXPECT_TRUE(startAgain.text.contains(u"“Saturday”"_s)) << startAgain.text.toStdString();
    EXPECT_EQ(host().meet().phase, MeetPhase::live);
    EXPECT_EQ(host().sessionPlan().activeID(), saturday);
    EXPECT_EQ(meetButton->text(), u"END MEET"_s);
    twoJudgesScore(roster[2], EventType::bars); // Cleo's bars
}

// After END MEET in the middle, Create Groups takes the athletes the session
// left: the group card offers them, the confirmation counts them, and the
// new session deploys and starts.
TEST_F(MeetDaySheetsTest, TheAthletesAStoppedSessionLeftGoIntoANewSession)
{
    saturdayRunning();
    twoJudgesScore(roster[0], EventType::vault);
    twoJudgesScore(roster[1], EventType::vault);
    pressMeetButton(1); // End
    ASSERT_EQ(host().meet().phase, MeetPhase::completed);

    action(u"action-create-groups"_s)->trigger();
    settleViews();
    ASSERT_NE(flowSheet(), nullptr);
    QTest::keyClicks(flowSheet()->findChild<QLineEdit*>(u"session-name-field"_s), u"Sunday"_s);
    click(flowSheet(), u"add-group-button"_s);
    ASSERT_EQ(flowSheet()->cards().size(), 1);
    SessionGroupCard* card = flowSheet()->cards().first();
    card->setClubFilter(u"Riverside"_s);
    for (const AthleteAssignRow& r : card->rows())
        EXPECT_FALSE(r.isAlreadyInOtherSession) << r.athlete.firstName.toStdString();
    click(card, u"select-filtered-button"_s);
    click(card, u"event-chip-bars"_s);
    click(flowSheet(), u"done-button"_s);

    action(u"action-create-session"_s)->trigger();
    settleViews();
    auto* sheet = visible<SessionConfirmationView>();
    ASSERT_NE(sheet, nullptr);
    auto* athletes = sheet->findChild<QWidget*>(u"summary-athletes"_s)->findChild<QLabel*>(u"value"_s);
    EXPECT_EQ(athletes->text(), u"2"_s);
    click(sheet, u"create-session-button"_s);
    ASSERT_EQ(host().sessionPlan().sessions().size(), 2);
    const MeetSession sunday = host().sessionPlan().sessions().last();
    EXPECT_EQ(sunday.athleteIDs.size(), 2);

    // Its rest now runs in Sunday: Saturday is done, Sunday deploys and starts.
    SessionsListView* list = openSessionsList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowOf(list, host().sessionPlan().sessions().first().id)->findChild<QPushButton*>(u"deploy-again-button"_s), nullptr);
    click(rowOf(list, sunday.id), u"deploy-button"_s);
    EXPECT_EQ(host().sessionPlan().activeID(), sunday.id);
    click(list, u"sessions-close-button"_s);
    ASSERT_TRUE(waitUntil([&] { return meetButton->text() == u"START MEET"_s; }));
    pressMeetButton(1);
    EXPECT_EQ(host().meet().phase, MeetPhase::live);
    EXPECT_EQ(host().sessionPlan().activeID(), sunday.id);
}

// Create Groups while Saturday runs: the window names it and edits it, and
// a tap on another event of a competing group asks first (Cancel the
// default) before the group moves.
TEST_F(MeetDaySheetsTest, CreateGroupsWhileASessionRunsNamesItAndAsksBeforeAGroupMoves)
{
    saturdayRunning();
    action(u"action-create-groups"_s)->trigger();
    settleViews();
    SessionFlowSheetView* sheet = flowSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLineEdit*>(u"session-name-field"_s)->text(), u"Saturday"_s);
    auto* note = sheet->findChild<QLabel*>(u"running-session-note"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(u"“Saturday”"_s)) << note->text().toStdString();
    ASSERT_EQ(sheet->cards().size(), 2);
    SessionGroupCard* first = sheet->cards().first();

    dialogs_.answerAsk(0);
    click(first, u"event-chip-beam"_s);
    const QList<ScriptedDialogs::Request> asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
    ASSERT_EQ(asked.size(), 2); // START MEET's, then the move's
    EXPECT_EQ(asked.last().title, u"Move “Group 1” to Beam?"_s);
    EXPECT_TRUE(asked.last().text.contains(u"Vault"_s)) << asked.last().text.toStdString();
    EXPECT_TRUE(asked.last().text.contains(u"“Saturday”"_s)) << asked.last().text.toStdString();
    EXPECT_EQ(asked.last().defaultButton, 0);
    EXPECT_EQ(asked.last().cancelButton, 0);
    EXPECT_EQ(first->selectedEvent(), EventType::vault);
    EXPECT_FALSE(host().roster().athletes().at(0).events.contains(EventType::beam));

    dialogs_.answerAsk(1);
    click(first, u"event-chip-beam"_s);
    EXPECT_EQ(first->selectedEvent(), EventType::beam);
    EXPECT_TRUE(host().releasedQueues().releasedAthleteIDsByEvent().value(EventType::beam).contains(roster[0].id));

    // Done writes the running session back and leaves no session pending.
    click(sheet, u"done-button"_s);
    EXPECT_EQ(host().sessionPlan().sessions().size(), 1);
    EXPECT_FALSE(host().currentSessionStartTime().has_value());
    EXPECT_TRUE(host().currentEditingSessionName().isEmpty());
}

// With scores on every event, Settings > Program > MAG would
// take bars and beam out of the meet: asked first, naming them, Cancel the
// default and keeping the program. Once switched, the published document
// still carries bars and beam; the all-around places only an athlete with a
// final on every event of the program now in force (MAG), so not Ada.
TEST_F(MeetDaySheetsTest, AProgramSwitchThatHidesScoredEventsAsksAndPublishedTotalsKeepThem)
{
    const Athlete ada = roster[0];
    const QList<QPair<EventType, double>> scores{
        {EventType::vault, 9.5}, {EventType::bars, 8.75}, {EventType::beam, 9.0}, {EventType::floor, 9.4}};
    for (const auto& [event, value] : scores) {
        twoJudgesScore(ada, event, value);
        host().applyFinalResult(ada.id, event, QUuid(), value, 0); // finalized
    }
    action(u"action-settings"_s)->trigger();
    ASSERT_TRUE(waitUntil([&] { return dashboard()->settingsSheetWindow() != nullptr; }));
    auto* view = dashboard()->settingsSheetWindow()->findChild<HostSettingsView*>();
    ASSERT_NE(view, nullptr);
    auto* mag = view->findChild<QToolButton*>(u"program-1"_s);
    ASSERT_NE(mag, nullptr);

    dialogs_.answerAsk(0);
    QTest::mouseClick(mag, Qt::LeftButton);
    settleViews();
    const QList<ScriptedDialogs::Request> asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, u"Switch to MAG?"_s);
    EXPECT_TRUE(asked.first().text.contains(u"“Bars” and “Beam”"_s)) << asked.first().text.toStdString();
    EXPECT_EQ(asked.first().defaultButton, 0);
    EXPECT_EQ(host().meet().program, GymnasticsProgram::wag);
    EXPECT_TRUE(view->findChild<QToolButton*>(u"program-0"_s)->isChecked());

    dialogs_.answerAsk(1);
    QTest::mouseClick(mag, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host().meet().program == GymnasticsProgram::mag; }));
    const MeetPublicPayload payload = host().results().makePublicPayload();
    QList<EventType> blocks;
    std::optional<double> total;
    for (const PublicEventResults& block : payload.events) {
        blocks.push_back(block.event);
        if (block.event == EventType::allAround)
            for (const PublicResultRow& row : block.results)
                if (row.athlete.id == ada.id)
                    total = row.score;
    }
    EXPECT_TRUE(blocks.contains(EventType::bars));
    EXPECT_TRUE(blocks.contains(EventType::beam));
    EXPECT_FALSE(total.has_value());
}

// Add Gymnast while Saturday runs, then Create Groups: she is ticked into
// the group on vault and Done pressed. The vault tablet lists her at once,
// her group stays on vault while she is to go and rotates once she is done.
TEST_F(MeetDaySheetsTest, AGymnastAddedWhileLiveAndTickedIntoAGroupReachesItsTablet)
{
    saturdayRunning();
    std::unique_ptr<JudgeEnd> vault = deviceOn(u"V1"_s, EventType::vault);
    ASSERT_NE(vault, nullptr);
    EXPECT_EQ(lastList(*vault), (QList<QUuid>{roster[0].id, roster[1].id}));

    Athlete late = testAthlete(u"Eve"_s, u"Lee"_s);
    late.club = u"Latecomers"_s;
    late.bibNumber = 77;
    host().addAthleteAndSync(late);

    action(u"action-create-groups"_s)->trigger();
    settleViews();
    ASSERT_NE(flowSheet(), nullptr);
    SessionGroupCard* first = flowSheet()->cards().first();
    first->setClubFilter(u"Latecomers"_s);
    click(first, u"select-filtered-button"_s);
    ASSERT_TRUE(vault->roundTrip(host()));
    EXPECT_EQ(lastList(*vault), (QList<QUuid>{roster[0].id, roster[1].id, late.id})); // at once
    click(flowSheet(), u"done-button"_s);
    ASSERT_TRUE(vault->roundTrip(host()));
    EXPECT_EQ(lastList(*vault), (QList<QUuid>{roster[0].id, roster[1].id, late.id}));
    EXPECT_TRUE(host().sessionPlan().sessions().first().athleteIDs.contains(late.id));

    twoJudgesScore(roster[0], EventType::vault);
    twoJudgesScore(roster[1], EventType::vault);
    settleViews();
    EXPECT_EQ(groupEvent(0), EventType::vault); // she is still to go
    twoJudgesScore(*host().roster().find(late.id), EventType::vault);
    settleViews();
    EXPECT_EQ(groupEvent(0), EventType::bars);
}

// "Descalificada" ticked in Edit Gymnast for the last of Group 1 still to
// go on vault: the group rotates, as a scratch from the scratch panel does.
TEST_F(MeetDaySheetsTest, DescalificadaInEditGymnastForTheLastToGoLetsHerGroupRotate)
{
    saturdayRunning();
    twoJudgesScore(roster[0], EventType::vault);
    settleViews();
    ASSERT_EQ(groupEvent(0), EventType::vault);

    // The athlete editor as the dashboard's sheet holds it: Save stores
    // through the host.
    auto editor = std::make_unique<AthleteEditorPanel>(
        host(), *host().roster().find(roster[1].id), host().meet().federation,
        [this](const Athlete& edited) { EXPECT_FALSE(host().saveAthlete(edited).has_value()); }, [] {});
    editor->show();
    QWidget* sheet = editor.get();
    auto* disqualified = sheet->findChild<QCheckBox*>(u"editor-scratched"_s);
    ASSERT_NE(disqualified, nullptr);
    disqualified->click();
    ASSERT_TRUE(disqualified->isChecked());
    QTest::mouseClick(sheet->findChild<QPushButton*>(u"editor-save"_s), Qt::LeftButton);
    settleViews();

    EXPECT_TRUE(host().roster().find(roster[1].id)->isScratched);
    EXPECT_TRUE(std::any_of(host().scoreBook().logs().cbegin(), host().scoreBook().logs().cend(), [&](const ScoreLog& log) {
        return log.athleteID == roster[1].id && log.kind == ScoreEntryKind::scratch;
    }));
    EXPECT_EQ(groupEvent(0), EventType::bars);
}

// Deleting a group that competes in the running session says so in its
// question (the group, its event and the session), Cancel the default;
// cancelled, the group stays.
TEST_F(MeetDaySheetsTest, DeletingAGroupCompetingInTheRunningSessionSaysSo)
{
    saturdayRunning();
    action(u"action-create-groups"_s)->trigger();
    settleViews();
    ASSERT_NE(flowSheet(), nullptr);
    SessionGroupCard* first = flowSheet()->cards().first();
    dialogs_.answerAsk(0);
    click(first, u"delete-group-button"_s);
    const ScriptedDialogs::Request asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).last();
    EXPECT_TRUE(asked.title.contains(u"“Group 1”"_s)) << asked.title.toStdString();
    EXPECT_TRUE(asked.title.contains(u"Vault"_s)) << asked.title.toStdString();
    EXPECT_TRUE(asked.text.contains(u"“Saturday”"_s)) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(u"2 of its athletes"_s)) << asked.text.toStdString();
    EXPECT_EQ(asked.defaultButton, 0);
    EXPECT_EQ(asked.cancelButton, 0);
    EXPECT_EQ(host().sessionPlan().groups().size(), 2);

    // A group of no running session asks as before.
    click(flowSheet(), u"add-group-button"_s);
    dialogs_.answerAsk(1);
    click(flowSheet()->cards().last(), u"delete-group-button"_s);
    EXPECT_EQ(dialogs_.requestsOf(ScriptedDialogs::Kind::ask).last().title, u"Delete this group?"_s);
    EXPECT_EQ(host().sessionPlan().groups().size(), 2);
}
