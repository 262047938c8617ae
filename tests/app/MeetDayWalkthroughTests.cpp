// A whole two-session meet day through the windows, as a director runs it,
// with judge devices on the loopback link and the day's usual mishaps: the
// roster imported (a row with another's bib left out) and typed, age
// divisions from a template, groups and two sessions, judges put on their
// events from their cards (the events short of a second judge said), session
// one deployed and started, scores and finals; a tablet that drops, scores
// offline and comes back with its queue while a spare scored its place (the
// director answers the question), a late gymnast ticked into a running
// group, a disqualification through Edit Gymnast, a correction of a made
// final; Quit then Resume, and a crash restored from the snapshot and the
// journal; session two; END MEET early; every list of results; the project
// saved, closed and opened again. State and signals are checked after each
// stage, never pixels, and nothing waits for time, only for conditions.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>

#include "../host/JudgeListsFixture.h"
#include "AppTestSupport.h"
#include "ResultListsReading.h"
#include "app/ProjectPicker.h"
#include "app/ScratchFloatingPanel.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshotManager.h"
#include "roster/AgeDivisionsSetupView.h"
#include "roster/AthleteEditorPanel.h"
#include "roster/AthleteListContainer.h"
#include "roster/AthleteListView.h"
#include "roster/GymnastsSetupContainerView.h"
#include "roster/JudgeDeviceCard.h"
#include "ui/LastingNoticeList.h"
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

// A birth date typed as MM/DD/YYYY that makes the gymnast `years` old today.
QString bornYearsAgo(int years)
{
    return QDate::currentDate().addYears(-years).addDays(-40).toString(u"MM/dd/yyyy"_s);
}

class MeetDayWalkthroughTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        QDir(MeetDocumentStore::shared().documentsFolder()).removeRecursively();
    }
    void TearDown() override
    {
        ends_.clear();
        AppTest::TearDown();
        QDir(MeetDocumentStore::shared().documentsFolder()).removeRecursively();
        resetHostEnvironment();
    }

    // A finalize waits a short while for its partner's score before the wait
    // is told: a while the test need not spend.
    void shortHolds()
    {
        HostDurations durations = host().durations();
        durations.finalizeHoldMs = 20;
        host().setDurations(durations);
    }

    // ---- The windows --------------------------------------------------------
    void click(QWidget* parent, const QString& name)
    {
        auto* button = parent ? parent->findChild<QAbstractButton*>(name) : nullptr;
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        settleViews();
    }
    QLineEdit* field(const QString& name) { return mainWindow()->findChild<QLineEdit*>(name); }
    // Answers the meet button's question; the question asked.
    ScriptedDialogs::Request pressMeetButton(int answer)
    {
        auto* meetButton = dashboard()->findChild<QPushButton*>(u"meet-button"_s);
        EXPECT_TRUE(waitUntil([&] { return meetButton->isEnabled(); }));
        dialogs_.answerAsk(answer);
        const qsizetype asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size();
        QTest::mouseClick(meetButton, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).size() > asked; }));
        settleViews();
        return dialogs_.requestsOf(ScriptedDialogs::Kind::ask).last();
    }
    SessionFlowSheetView* flowSheet()
    {
        SessionFlowWindow* window = SessionFlowWindowController::shared(ctx()).window();
        return window ? window->sheet() : nullptr;
    }
    // Edit > Create Groups: the session's name typed, a group for each club
    // on its event, Done; then Create Session.
    void makeSession(const QString& name, const QList<std::pair<QString, EventType>>& groups)
    {
        action(u"action-create-groups"_s)->trigger();
        settleViews();
        ASSERT_NE(flowSheet(), nullptr);
        QTest::keyClicks(flowSheet()->findChild<QLineEdit*>(u"session-name-field"_s), name);
        for (qsizetype g = 0; g < groups.size(); ++g) {
            click(flowSheet(), u"add-group-button"_s);
            ASSERT_EQ(flowSheet()->cards().size(), g + 1);
            SessionGroupCard* card = flowSheet()->cards().at(g);
            card->setClubFilter(groups.at(g).first);
            click(card, u"select-filtered-button"_s);
            click(card, u"event-chip-"_s + rawValue(groups.at(g).second));
        }
        click(flowSheet(), u"done-button"_s);
        ASSERT_EQ(flowSheet(), nullptr);
        action(u"action-create-session"_s)->trigger();
        settleViews();
        auto* sheet = visible<SessionConfirmationView>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->sessionName(), name);
        click(sheet, u"create-session-button"_s);
    }
    // Deploys the session from the dashboard's sessions list.
    void deploy(const QUuid& session)
    {
        click(dashboard(), u"sessions-button"_s);
        auto* list = visible<SessionsListView>();
        ASSERT_NE(list, nullptr);
        click(list->findChild<QWidget*>(u"session-row-"_s + session.toString(QUuid::WithoutBraces).toUpper()),
              u"deploy-button"_s);
        click(list, u"sessions-close-button"_s);
    }
    QUuid sessionNamed(const QString& name)
    {
        for (const MeetSession& s : host().sessionPlan().sessions())
            if (s.name == name)
                return s.id;
        return {};
    }
    // Opens the athlete editor from the gymnasts list.
    AthleteEditorPanel* editGymnast(const QUuid& athlete)
    {
        auto* area = dashboard()->findChild<GymnastsSetupContainerView*>(u"gymnasts-setup"_s);
        if (!area)
            return nullptr;
        area->listContainer()->list()->edit(athlete);
        QDialog* sheet = nullptr;
        waitUntil([&] {
            for (QDialog* s : mainWindow()->findChildren<QDialog*>(u"sheet-editAthlete"_s))
                if (s->isVisible())
                    sheet = s;
            return sheet != nullptr;
        });
        return sheet ? sheet->findChild<AthleteEditorPanel*>() : nullptr;
    }

    // ---- Restarts -------------------------------------------------------------
    // The application runs again on the same folders (the tablets' links went
    // with the last run); the director answers the offer with Resume.
    void relaunchAndResume(MeetPhase phase = MeetPhase::live)
    {
        ends_.clear();
        relaunch();
        dialogs_.answerAsk(1); // Resume
        start();
        shortHolds();
        ASSERT_TRUE(waitUntil([&] {
            return dialogs_.pendingAnswers() == 0 && host().meet().phase == phase && !host().isRestorePending()
                && !dashboard()->hasPendingSnapshot();
        }));
        settleViews();
        const auto asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().title, u"Resume Last Meet?"_s);
    }
    // kill -9: the run ends without a word, leaving on disk only what it had
    // written (what was durable is there: the caller waited for it).
    void killed()
    {
        // The journal first: a snapshot written meanwhile holds what the
        // journal was cut of, so the two read hold at least what was durable.
        QFile journalFile(MeetJournal::journalURL());
        const QByteArray journalBytes = journalFile.open(QIODevice::ReadOnly) ? journalFile.readAll() : QByteArray();
        journalFile.close();
        QFile snapshotFile(MeetSnapshotManager().snapshotURL());
        ASSERT_TRUE(snapshotFile.open(QIODevice::ReadOnly));
        const QByteArray snapshotBytes = snapshotFile.readAll();
        snapshotFile.close();
        ends_.clear();
        app_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& [path, bytes] : {std::pair{MeetSnapshotManager().snapshotURL(), snapshotBytes},
                                          std::pair{MeetJournal::journalURL(), journalBytes}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
    }
    // Every tablet joins the new run and greets it: each is back on the event
    // it judged, holding the place it held.
    void tabletsBack(const QMap<QString, EventType>& events)
    {
        for (auto it = events.cbegin(); it != events.cend(); ++it) {
            ASSERT_NO_FATAL_FAILURE(join(it.key()));
            EXPECT_TRUE(waitUntil([&] {
                const ConnectedJudge* record = judgeRecord(host(), it.key());
                return record && record->assignedEvents == QSet<EventType>{it.value()};
            })) << it.key().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(settleDevices());
    }
    // What a restart must keep: every final, each athlete's standing, the
    // groups' events and the session that runs.
    struct DayState {
        QMap<QString, double> finals; // "Ada vault" -> 9.3
        QStringList scratched;
        QMap<QString, EventType> groups;
        QUuid session;
        qsizetype scoreLogs = 0;
        QStringList madeFinalChanges;
    };
    DayState dayState()
    {
        DayState state;
        for (const FinalResult& r : host().finals().list())
            if (r.isFinalized)
                if (const Athlete* a = host().roster().find(r.athleteID))
                    state.finals.insert(a->firstName + u' ' + rawValue(r.apparatus), r.finalScore);
        for (const Athlete& a : host().roster().athletes())
            if (a.isScratched)
                state.scratched.push_back(a.firstName);
        for (const PersistentGroup& g : host().sessionPlan().groups())
            state.groups.insert(g.name, g.currentEvent);
        state.session = host().sessionPlan().activeID().value_or(QUuid());
        state.scoreLogs = host().scoreBook().logs().size();
        return state;
    }
    void expectSameDay(const DayState& before)
    {
        const DayState now = dayState();
        EXPECT_EQ(now.finals, before.finals);
        EXPECT_EQ(now.scratched, before.scratched);
        EXPECT_EQ(now.groups, before.groups);
        EXPECT_EQ(now.session, before.session);
        EXPECT_EQ(now.scoreLogs, before.scoreLogs);
    }

    // ---- The judge devices ----------------------------------------------------
    JudgeEnd& end(const QString& code) { return *ends_.at(code); }
    // The tablet joins the host and greets it; its card shows.
    void join(const QString& code)
    {
        auto device = std::make_unique<JudgeEnd>(code, portOf(host()));
        ASSERT_TRUE(device->waitJoined()) << code.toStdString();
        device->hello();
        ASSERT_TRUE(waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(host(), code);
            return record && record->isOnline && record->peerID;
        })) << code.toStdString();
        ends_[code] = std::move(device);
    }
    JudgeDeviceCard* card(const QString& code)
    {
        for (JudgeDeviceCard* c : dashboard()->findChildren<JudgeDeviceCard*>())
            if (c->isVisible() && c->judge().deviceCode == code)
                return c;
        return nullptr;
    }
    // The card's own "…" menu, as the director opens it.
    QAction* cardAction(const QString& code, const QString& name)
    {
        QAction* found = nullptr;
        waitUntil([&] {
            JudgeDeviceCard* shownCard = card(code);
            auto* button = shownCard ? shownCard->findChild<QToolButton*>(u"judge-event-menu"_s) : nullptr;
            found = button && button->isVisible() && button->menu() ? button->menu()->findChild<QAction*>(name) : nullptr;
            return found != nullptr;
        });
        return found;
    }
    // The director puts the device on the event from its card.
    void assignFromCard(const QString& code, EventType event)
    {
        QAction* assign = cardAction(code, u"judge-assign-"_s + rawValue(event));
        ASSERT_NE(assign, nullptr) << code.toStdString();
        assign->trigger();
        ASSERT_TRUE(waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(host(), code);
            return record && record->assignedEvents.contains(event);
        }));
        ASSERT_TRUE(end(code).roundTrip(host()));
    }
    QString judgesCount(EventType event)
    {
        auto* count = dashboard()->findChild<QLabel*>(u"judges-count-"_s + rawValue(event));
        return count ? count->text() : QString();
    }
    QString placeOnCard(const QString& code)
    {
        JudgeDeviceCard* c = card(code);
        auto* place = c ? c->findChild<QLabel*>(u"judge-place"_s) : nullptr;
        return place && place->isVisible() ? place->text() : QString();
    }
    void settleDevices()
    {
        for (auto& [code, device] : ends_)
            ASSERT_TRUE(device->roundTrip(host())) << code.toStdString();
        settleViews();
    }
    ScoreLog entry(const QString& code, const QUuid& athlete, double value, EventType event)
    {
        ScoreLog s;
        s.id = QUuid::createUuid();
        s.athleteID = athlete;
        s.judgeID = judgeRecord(host(), code)->id;
        s.apparatus = event;
        s.value = value;
        s.submittedAt = Clock::nowDate() + clockAhead_.value(code);
        s.deviceID = code;
        return s;
    }
    // The judge's score reaches the host and is acknowledged.
    ScoreLog score(const QString& code, const QUuid& athlete, double value, EventType event)
    {
        const ScoreLog s = entry(code, athlete, value, event);
        end(code).manager->send(NetworkMessage{m::Score{host().meet().id, s}});
        EXPECT_TRUE(waitUntil([&] { return end(code).acked(s.id); })) << code.toStdString();
        return s;
    }
    std::optional<double> finalOf(const QUuid& athlete, EventType event)
    {
        for (const FinalResult& result : host().finals().list())
            if (result.athleteID == athlete && result.apparatus == event)
                return result.finalScore;
        return std::nullopt;
    }
    // The first judge's tablet finalizes: the final is made.
    void finalize(const QString& code, const QUuid& athlete, EventType event, double expected)
    {
        end(code).manager->send(NetworkMessage{m::FinalizeScore{host().meet().id, athlete, event, 0}});
        ASSERT_TRUE(waitUntil([&] {
            const auto made = finalOf(athlete, event);
            return made && std::abs(*made - expected) < 1e-9;
        })) << finalOf(athlete, event).value_or(-1);
    }
    // Two judges score the athlete and the first finalizes: the mean is the final.
    void judged(const QString& a, const QString& b, const QUuid& athlete, EventType event, double first, double second)
    {
        score(a, athlete, first, event);
        score(b, athlete, second, event);
        ASSERT_NO_FATAL_FAILURE(finalize(a, athlete, event, (first + second) / 2));
    }
    QList<QUuid> listed(const QString& code) { return viewOf(end(code)).listed(); }

    // The lasting notice that asks which entry counts: its button that takes
    // the entry asked about.
    QPushButton* takeTheQueuedEntry()
    {
        auto* lasting = dashboard()->findChild<LastingNoticeList*>(u"lasting-notices"_s);
        QPushButton* take = nullptr;
        waitUntil([&] {
            for (QPushButton* button : lasting->findChildren<QPushButton*>(u"lasting-notice-choice"_s))
                if (button->isVisible() && button->property("entryCounts").toBool())
                    take = button;
            return take != nullptr;
        });
        return take;
    }

    // ---- The meet -------------------------------------------------------------
    QUuid idOf(const QString& firstName)
    {
        for (const Athlete& a : host().roster().athletes())
            if (a.firstName == firstName)
                return a.id;
        ADD_FAILURE() << "no athlete " << firstName.toStdString();
        return {};
    }
    QList<QUuid> ids(const QStringList& firstNames)
    {
        QList<QUuid> out;
        for (const QString& name : firstNames)
            out.push_back(idOf(name));
        return out;
    }
    std::optional<PersistentGroup> groupNamed(const QString& name)
    {
        for (const PersistentGroup& g : host().sessionPlan().groups())
            if (g.name == name)
                return g;
        return std::nullopt;
    }
    EventType groupEvent(const QString& name)
    {
        const auto group = groupNamed(name);
        return group ? group->currentEvent : EventType::unassigned;
    }
    QString lastingText()
    {
        QStringList out;
        for (const LastingNotice& n : host().lastingNotices())
            out.push_back(n.message);
        return out.join(u'\n');
    }
    QString notice() { return host().systemNotice() ? host().systemNotice()->message : QString(); }
    // The hall's scoreboard on screen, if any.
    static QWidget* scoreboard()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == u"Corvexa Display"_s)
                return w;
        return nullptr;
    }

    std::map<QString, std::unique_ptr<JudgeEnd>> ends_;
    // How far each tablet's clock is off the host's, in seconds: set by hand, none right.
    const QHash<QString, Date> clockAhead_{{u"V1"_s, 600}, {u"V2"_s, -3600}, {u"B1"_s, 45}, {u"B2"_s, -900}, {u"SP"_s, 7200}};
    QTemporaryDir files_;
};

} // namespace

TEST_F(MeetDayWalkthroughTest, ATwoSessionMeetDayThroughTheWindows)
{
    start();
    ASSERT_NE(dashboard(), nullptr);
    shortHolds();

    // ---- Setup: the meet's name -------------------------------------------------
    {
        QLineEdit* name = field(u"meet-name"_s);
        ASSERT_NE(name, nullptr);
        name->selectAll();
        QTest::keyClicks(name, u"Harbor Invitational"_s);
        settleViews();
        ASSERT_EQ(host().meet().name, u"Harbor Invitational"_s);
    }

    // ---- The roster imported: a row with another's bib is left out, then typed --
    {
        const QString csv = files_.filePath(u"harbor.csv"_s);
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("firstName,lastName,club,level,age,bibNumber\n"
                "Ada,Marsh,North,Level 4,7,101\n"
                "Bea,Marsh,North,Level 4,10,102\n"
                "Cleo,Marsh,North,Level 4,13,103\n"
                "Dana,Cole,East,Level 4,7,104\n"
                "Eve,Cole,East,Level 4,10,105\n"
                "Faye,Cole,East,Level 4,13,106\n"
                "Gia,Reed,South,Level 4,7,107\n"
                "Hope,Reed,South,Level 4,10,108\n"
                "Ivy,Reed,South,Level 4,13,109\n"
                "Jo,Webb,West,Level 4,7,110\n"
                "Kim,Webb,West,Level 4,10,111\n"
                "Wren,Webb,West,Level 4,13,101\n");
        f.close();
        dialogs_.answerOpenFile(csv);
        dialogs_.answerAsk(1); // Leave Them Out
        action(u"action-import-csv"_s)->trigger();
        ASSERT_TRUE(waitUntil([&] { return dialogs_.pendingAnswers() == 0 && !dashboard()->isImportingCSV(); }));
        settleViews();
        const auto asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().title, u"Bibs Held Twice"_s);
        EXPECT_TRUE(asked.first().text.contains(u"Wren Webb: bib 101, held by Ada Marsh"_s)) << asked.first().text.toStdString();
        ASSERT_EQ(host().roster().athletes().size(), 11);
    }

    // ---- Age divisions: the import applied the template its level names, so
    // the template's button adds nothing again; every gymnast is in the
    // division of her age, the gymnast typed then too ------------------------------
    {
        action(u"action-age-divisions"_s)->trigger();
        settleViews();
        AgeDivisionsSetupView* divisions = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = w->findChild<AgeDivisionsSetupView*>(); found && found->isVisible())
                divisions = found;
        ASSERT_NE(divisions, nullptr);
        click(divisions, u"template-Level 4"_s);
        QStringList names;
        for (const AgeDivision& d : host().ageDivisions())
            names.push_back(d.name);
        ASSERT_EQ(names, (QStringList{u"L4 Youth"_s, u"L4 Junior"_s, u"L4 Senior"_s}));
        divisions->window()->close();
    }

    // ---- Wren typed in the setup panel with a bib of her own ---------------------
    {
        for (const auto& [name, text] : {std::pair{u"entry-first-name"_s, u"Wren"_s},
                                         std::pair{u"entry-last-name"_s, u"Webb"_s},
                                         std::pair{u"entry-club"_s, u"West"_s},
                                         std::pair{u"entry-level"_s, u"Level 4"_s},
                                         std::pair{u"entry-birth-date"_s, bornYearsAgo(13)},
                                         std::pair{u"entry-bib"_s, u"112"_s}}) {
            QLineEdit* typed = field(name);
            ASSERT_NE(typed, nullptr) << name.toStdString();
            QTest::keyClicks(typed, text);
        }
        QTest::keyClick(field(u"entry-bib"_s), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 12; }));
        // Every gymnast in her division, the typed one too.
        for (const Athlete& a : host().roster().athletes()) {
            const QString expected = a.age <= 8 ? u"L4 Youth"_s : a.age <= 11 ? u"L4 Junior"_s : u"L4 Senior"_s;
            EXPECT_EQ(a.ageCategory.value_or(QString()).toStdString(), expected.toStdString()) << a.firstName.toStdString();
        }
        EXPECT_EQ(host().roster().find(idOf(u"Wren"_s))->bibNumber, 112);
    }

    // ---- Groups and two sessions ------------------------------------------------
    ASSERT_NO_FATAL_FAILURE(makeSession(u"Morning"_s, {{u"North"_s, EventType::vault}, {u"East"_s, EventType::beam}}));
    ASSERT_NO_FATAL_FAILURE(makeSession(u"Afternoon"_s, {{u"South"_s, EventType::vault}, {u"West"_s, EventType::beam}}));
    ASSERT_EQ(host().sessionPlan().sessions().size(), 2);
    const QUuid morning = sessionNamed(u"Morning"_s);
    const QUuid afternoon = sessionNamed(u"Afternoon"_s);
    ASSERT_FALSE(afternoon.isNull());
    EXPECT_EQ(host().sessionPlan().sessions().at(0).athleteIDs.size(), 6);
    EXPECT_EQ(host().sessionPlan().sessions().at(1).athleteIDs.size(), 6);

    // ---- Judges: two on vault, two on beam, from their cards; a spare waits -----
    for (const QString& code : {u"V1"_s, u"V2"_s, u"B1"_s, u"B2"_s, u"SP"_s})
        ASSERT_NO_FATAL_FAILURE(join(code));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V1"_s, EventType::vault));
    EXPECT_TRUE(waitUntil([&] { return judgesCount(EventType::vault) == u"1 of 2 judges"_s; })) << judgesCount(EventType::vault).toStdString();
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V2"_s, EventType::vault));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B1"_s, EventType::beam));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B2"_s, EventType::beam));
    EXPECT_TRUE(waitUntil([&] { return judgesCount(EventType::vault) == u"2 of 2 judges"_s; }));
    EXPECT_TRUE(waitUntil([&] { return judgesCount(EventType::beam) == u"2 of 2 judges"_s; }));
    EXPECT_EQ(judgesCount(EventType::bars), u"0 of 2 judges"_s);

    // ---- Session one deployed and started; the short events said -------------------
    ASSERT_NO_FATAL_FAILURE(deploy(morning));
    ASSERT_EQ(host().sessionPlan().activeID(), morning);
    {
        const ScriptedDialogs::Request asked = pressMeetButton(1);
        EXPECT_EQ(asked.title, u"Start Meet?"_s);
        EXPECT_TRUE(asked.text.startsWith(u"Fewer than two judge devices on Bars (none) and Floor (none)"_s))
            << asked.text.toStdString();
    }
    ASSERT_EQ(host().meet().phase, MeetPhase::live);
    ASSERT_NO_FATAL_FAILURE(settleDevices());
    EXPECT_EQ(groupEvent(u"Group 1"_s), EventType::vault);
    EXPECT_EQ(groupEvent(u"Group 2"_s), EventType::beam);
    const QList<QUuid> north = ids({u"Ada"_s, u"Bea"_s, u"Cleo"_s});
    const QList<QUuid> east = ids({u"Dana"_s, u"Eve"_s, u"Faye"_s});
    EXPECT_EQ(listed(u"V1"_s), north);
    EXPECT_EQ(listed(u"V2"_s), north);
    EXPECT_EQ(listed(u"B1"_s), east);
    EXPECT_EQ(listed(u"B2"_s), east);
    EXPECT_TRUE(listed(u"SP"_s).isEmpty());

    // ---- Scores and finals ------------------------------------------------------
    ASSERT_NO_FATAL_FAILURE(judged(u"V1"_s, u"V2"_s, idOf(u"Ada"_s), EventType::vault, 9.2, 9.0));
    ASSERT_NO_FATAL_FAILURE(judged(u"V1"_s, u"V2"_s, idOf(u"Bea"_s), EventType::vault, 9.4, 9.6));
    ASSERT_NO_FATAL_FAILURE(judged(u"B1"_s, u"B2"_s, idOf(u"Dana"_s), EventType::beam, 8.8, 9.0));
    EXPECT_EQ(groupEvent(u"Group 1"_s), EventType::vault); // Cleo is still to go
    EXPECT_EQ(groupEvent(u"Group 2"_s), EventType::beam);

    // ---- B2 drops and its judge scores Eve offline; the spare takes its place and
    // scores her live; B2 comes back with its queue: the director is asked ---------
    {
        ScoreLog offline = entry(u"B2"_s, idOf(u"Eve"_s), 9.0, EventType::beam);
        offline.madeOffline = true;
        ends_.erase(u"B2"_s);
        ASSERT_TRUE(waitUntil([&] { return card(u"B2"_s) && !card(u"B2"_s)->judge().isOnline; }));
        QAction* remove = cardAction(u"B2"_s, u"judge-remove"_s);
        ASSERT_NE(remove, nullptr);
        remove->trigger();
        ASSERT_TRUE(waitUntil([&] { return judgeRecord(host(), u"B2"_s) == nullptr; }));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"SP"_s, EventType::beam));
        EXPECT_EQ(host().judgePlaceOf(u"SP"_s, EventType::beam), JudgeSlot::B);
        EXPECT_EQ(listed(u"SP"_s), east);
        score(u"SP"_s, idOf(u"Eve"_s), 8.4, EventType::beam);
        score(u"B1"_s, idOf(u"Eve"_s), 9.4, EventType::beam);
        ASSERT_NO_FATAL_FAILURE(finalize(u"B1"_s, idOf(u"Eve"_s), EventType::beam, 8.9));

        // The spare goes back to waiting; B2 is back and put on beam again.
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"SP"_s, EventType::floor));
        // Back, the tablet sends its queue at once: the director removed it,
        // so nothing is taken, and she is told.
        ASSERT_NO_FATAL_FAILURE(join(u"B2"_s));
        end(u"B2"_s).manager->send(NetworkMessage{m::Score{host().meet().id, offline}});
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        EXPECT_FALSE(host().scoreBook().find(offline.id));
        EXPECT_TRUE(host().scoreBook().questions().isEmpty());
        EXPECT_TRUE(waitUntil([&] { return lastingText().contains(u"B2"_s); })) << lastingText().toStdString();
        // Put on beam again, it sends what is still unanswered.
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B2"_s, EventType::beam));
        EXPECT_EQ(host().judgePlaceOf(u"B2"_s, EventType::beam), JudgeSlot::B);
        end(u"B2"_s).manager->send(NetworkMessage{m::Score{host().meet().id, offline}});
        // Acknowledged once its question is journaled.
        EXPECT_TRUE(waitUntil([&] { return end(u"B2"_s).acked(offline.id); }));
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        // What stands is kept, and the director is asked in one notice that lasts.
        EXPECT_NEAR(finalOf(idOf(u"Eve"_s), EventType::beam).value_or(-1), 8.9, 1e-9);
        auto* lasting = dashboard()->findChild<LastingNoticeList*>(u"lasting-notices"_s);
        ASSERT_NE(lasting, nullptr);
        ASSERT_TRUE(waitUntil([&] { return lasting->isVisible() && lasting->messages().size() == 1; }))
            << lastingText().toStdString();
        for (const QString& word : {u"Eve Cole"_s, u"Beam"_s, u"9.000"_s, u"8.400"_s, u"B2"_s, u"SP"_s})
            EXPECT_TRUE(lasting->messages().first().contains(word)) << lasting->messages().first().toStdString();
        // The director leaves the question open for now.
    }

    // ---- A late gymnast, typed while live and ticked into the group on vault ------
    {
        for (const auto& [name, text] : {std::pair{u"entry-first-name"_s, u"Lulu"_s},
                                         std::pair{u"entry-last-name"_s, u"Hart"_s},
                                         std::pair{u"entry-club"_s, u"Latecomers"_s},
                                         std::pair{u"entry-level"_s, u"Level 4"_s},
                                         std::pair{u"entry-birth-date"_s, bornYearsAgo(10)},
                                         std::pair{u"entry-bib"_s, u"120"_s}}) {
            QLineEdit* typed = field(name);
            ASSERT_NE(typed, nullptr) << name.toStdString();
            ASSERT_TRUE(typed->isVisible()) << name.toStdString();
            QTest::keyClicks(typed, text);
        }
        QTest::keyClick(field(u"entry-bib"_s), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 13; }));
        const QUuid lulu = idOf(u"Lulu"_s);
        EXPECT_EQ(host().roster().find(lulu)->ageCategory.value_or(QString()), u"L4 Junior"_s);

        action(u"action-create-groups"_s)->trigger();
        settleViews();
        ASSERT_NE(flowSheet(), nullptr);
        SessionGroupCard* first = flowSheet()->cards().first();
        first->setClubFilter(u"Latecomers"_s);
        click(first, u"select-filtered-button"_s);
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        EXPECT_EQ(listed(u"V1"_s), (north + QList<QUuid>{lulu})); // at once
        EXPECT_EQ(listed(u"V2"_s), (north + QList<QUuid>{lulu}));
        click(flowSheet(), u"done-button"_s);
        ASSERT_EQ(flowSheet(), nullptr);
        EXPECT_TRUE(host().sessionPlan().sessions().at(0).athleteIDs.contains(lulu));

        ASSERT_NO_FATAL_FAILURE(judged(u"V1"_s, u"V2"_s, idOf(u"Cleo"_s), EventType::vault, 8.6, 8.8));
        settleViews();
        EXPECT_EQ(groupEvent(u"Group 1"_s), EventType::vault); // she is still to go
        ASSERT_NO_FATAL_FAILURE(judged(u"V1"_s, u"V2"_s, lulu, EventType::vault, 9.6, 9.6));
        settleViews();
        EXPECT_EQ(groupEvent(u"Group 1"_s), EventType::bars);
    }

    // ---- Faye, the last of Group 2 to go on beam, disqualified in Edit Gymnast ----
    {
        AthleteEditorPanel* editor = editGymnast(idOf(u"Faye"_s));
        ASSERT_NE(editor, nullptr);
        auto* disqualified = editor->findChild<QCheckBox*>(u"editor-scratched"_s);
        ASSERT_NE(disqualified, nullptr);
        disqualified->click();
        ASSERT_TRUE(disqualified->isChecked());
        QTest::mouseClick(editor->findChild<QPushButton*>(u"editor-save"_s), Qt::LeftButton);
        settleViews();
        EXPECT_TRUE(host().roster().find(idOf(u"Faye"_s))->isScratched);
        EXPECT_EQ(groupEvent(u"Group 2"_s), EventType::floor);
    }

    // ---- V2 corrects its score of Ada after her final was made: told, audited -----
    {
        const QUuid ada = idOf(u"Ada"_s);
        const ScoreLog* made = nullptr;
        for (const ScoreLog* s : host().scoreBook().entriesOf(ada, EventType::vault))
            if (s->deviceID == u"V2"_s && s->kind == ScoreEntryKind::normal)
                made = s;
        ASSERT_NE(made, nullptr);
        ScoreLog corrected = *made;
        corrected.isCorrected = true;
        corrected.correctedValue = 9.4;
        corrected.correctedAt = Clock::nowDate() + clockAhead_.value(u"V2"_s);
        end(u"V2"_s).manager->send(NetworkMessage{m::ScoreCorrected{host().meet().id, corrected}});
        ASSERT_TRUE(waitUntil([&] { return std::abs(finalOf(ada, EventType::vault).value_or(-1) - 9.3) < 1e-9; }));
        EXPECT_TRUE(notice().contains(u"Ada Marsh"_s) && notice().contains(u"9.100"_s) && notice().contains(u"9.300"_s))
            << notice().toStdString();
        EXPECT_TRUE(host().makeScoreAuditCSV().contains(u",final,VAULT,9.100,9.300,YES"_s))
            << host().makeScoreAuditCSV().toStdString();
    }

    // ---- Quit while live, the question still open, then Resume: the director
    // answers it then ------------------------------------------------------------
    const QMap<QString, EventType> tablets{{u"V1"_s, EventType::vault}, {u"V2"_s, EventType::vault},
                                           {u"B1"_s, EventType::beam}, {u"B2"_s, EventType::beam},
                                           {u"SP"_s, EventType::floor}};
    {
        const DayState before = dayState();
        ASSERT_EQ(before.finals.size(), 6);
        EXPECT_EQ(before.groups, (QMap<QString, EventType>{{u"Group 1"_s, EventType::bars}, {u"Group 2"_s, EventType::floor}}));
        QSignalSpy closed(mainWindow(), &HostMainWindow::closed);
        dialogs_.answerAsk(1); // Quit
        action(u"action-quit"_s)->trigger();
        ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
        ASSERT_NO_FATAL_FAILURE(relaunchAndResume());
        expectSameDay(before);
        ASSERT_NO_FATAL_FAILURE(tabletsBack(tablets));
        EXPECT_EQ(listed(u"V1"_s), (north + QList<QUuid>{idOf(u"Lulu"_s)}));
        EXPECT_EQ(host().judgePlaceOf(u"B2"_s, EventType::beam), JudgeSlot::B);

        // The question is there again, and the director takes B2's entry now.
        QPushButton* takeQueued = takeTheQueuedEntry();
        ASSERT_NE(takeQueued, nullptr) << lastingText().toStdString();
        EXPECT_TRUE(takeQueued->text().contains(u"B2"_s)) << takeQueued->text().toStdString();
        QTest::mouseClick(takeQueued, Qt::LeftButton);
        settleViews();
        EXPECT_NEAR(finalOf(idOf(u"Eve"_s), EventType::beam).value_or(-1), 9.2, 1e-9);
        EXPECT_TRUE(notice().contains(u"Eve Cole"_s) && notice().contains(u"8.900"_s) && notice().contains(u"9.200"_s))
            << notice().toStdString();
        EXPECT_TRUE(waitUntil([&] { return host().lastingNotices().isEmpty(); })) << lastingText().toStdString();
        const QString audit = host().makeScoreAuditCSV();
        EXPECT_TRUE(audit.contains(u"Eve Cole,HOST,HOST,choice,BEAM,8.400,9.000,YES"_s)) << audit.toStdString();
        EXPECT_TRUE(audit.contains(u",final,BEAM,8.900,9.200,YES"_s)) << audit.toStdString();
    }

    // ---- The vault judges move to bars, where Group 1 stands; then a crash ---------
    {
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V1"_s, EventType::bars));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V2"_s, EventType::bars));
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        EXPECT_EQ(listed(u"V1"_s), (north + QList<QUuid>{idOf(u"Lulu"_s)}));
        ASSERT_NO_FATAL_FAILURE(judged(u"V1"_s, u"V2"_s, idOf(u"Ada"_s), EventType::bars, 9.0, 9.2));
        // V1 scores Bea and finalizes before V2 has: her final waits, and says so.
        score(u"V1"_s, idOf(u"Bea"_s), 9.3, EventType::bars);
        end(u"V1"_s).manager->send(NetworkMessage{m::FinalizeScore{host().meet().id, idOf(u"Bea"_s), EventType::bars, 0}});
        const auto beaWaits = [&] {
            return lastingText().contains(u"Bea Marsh"_s) && lastingText().contains(u"Bars"_s)
                && lastingText().contains(u"waits for the second judge's score"_s);
        };
        ASSERT_TRUE(waitUntil(beaWaits)) << lastingText().toStdString();
        const DayState before = dayState();
        // kill -9: the next start finds only what is on disk, the snapshot and
        // the journal behind it.
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<MeetSnapshot> disk = durableSnapshot();
            return disk && std::any_of(disk->finalResults.cbegin(), disk->finalResults.cend(), [&](const FinalResult& r) {
                       return r.athleteID == idOf(u"Ada"_s) && r.apparatus == EventType::bars && r.isFinalized;
                   });
        }));
        ASSERT_NO_FATAL_FAILURE(killed());
        ASSERT_NO_FATAL_FAILURE(relaunchAndResume());
        expectSameDay(before);
        ASSERT_NO_FATAL_FAILURE(tabletsBack({{u"V1"_s, EventType::bars}, {u"V2"_s, EventType::bars},
                                             {u"B1"_s, EventType::beam}, {u"B2"_s, EventType::beam},
                                             {u"SP"_s, EventType::floor}}));
        EXPECT_EQ(listed(u"V1"_s), (north + QList<QUuid>{idOf(u"Lulu"_s)}));
        EXPECT_EQ(listed(u"B1"_s), east.mid(0, 2)); // Faye is out
        EXPECT_EQ(host().judgePlaceOf(u"V1"_s, EventType::bars), JudgeSlot::A);
        EXPECT_EQ(host().judgePlaceOf(u"V2"_s, EventType::bars), JudgeSlot::B);
        // The judges panel says the same.
        EXPECT_TRUE(waitUntil([&] { return judgesCount(EventType::bars) == u"2 of 2 judges"_s; }))
            << judgesCount(EventType::bars).toStdString();
        EXPECT_EQ(judgesCount(EventType::vault), u"0 of 2 judges"_s);
        EXPECT_EQ(placeOnCard(u"V1"_s), u"Place A"_s);
        EXPECT_EQ(placeOnCard(u"V2"_s), u"Place B"_s);
        // The wait is told again at once; V2's score makes the final.
        EXPECT_TRUE(waitUntil(beaWaits)) << lastingText().toStdString();
        score(u"V2"_s, idOf(u"Bea"_s), 9.5, EventType::bars);
        EXPECT_TRUE(waitUntil([&] { return std::abs(finalOf(idOf(u"Bea"_s), EventType::bars).value_or(-1) - 9.4) < 1e-9; }));
        EXPECT_TRUE(waitUntil([&] { return !beaWaits(); })) << lastingText().toStdString();
    }

    // ---- Session two: deployed while the morning runs (asked), judged -------------
    {
        dialogs_.answerAsk(1); // Deploy
        ASSERT_NO_FATAL_FAILURE(deploy(afternoon));
        const auto asked = dialogs_.requestsOf(ScriptedDialogs::Kind::ask);
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked.last().title, u"Deploy “Afternoon”?"_s);
        EXPECT_TRUE(asked.last().text.contains(u"“Morning”"_s)) << asked.last().text.toStdString();
        ASSERT_EQ(host().sessionPlan().activeID(), afternoon);
        EXPECT_EQ(host().meet().phase, MeetPhase::live);
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V1"_s, EventType::vault));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V2"_s, EventType::vault));
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        const QList<QUuid> south = ids({u"Gia"_s, u"Hope"_s, u"Ivy"_s});
        const QList<QUuid> west = ids({u"Jo"_s, u"Kim"_s, u"Wren"_s});
        EXPECT_EQ(listed(u"V1"_s), south);
        EXPECT_EQ(listed(u"B1"_s), west);
        EXPECT_EQ(listed(u"B2"_s), west);
        ASSERT_NO_FATAL_FAILURE(judged(u"V1"_s, u"V2"_s, idOf(u"Gia"_s), EventType::vault, 9.0, 9.4));
        // The hall's scoreboard, opened from the menu, shows her final.
        action(u"action-open-scoreboard"_s)->trigger();
        ASSERT_TRUE(waitUntil([&] { return host().isBroadcastingResults() && scoreboard() != nullptr; }));
        ASSERT_TRUE(host().broadcastState().has_value());
        EXPECT_EQ(host().broadcastState()->currentAthleteName.value_or(QString()), u"Gia Reed"_s);
        ASSERT_TRUE(host().broadcastState()->liveScore.has_value());
        EXPECT_NEAR(host().broadcastState()->liveScore->finalScore.value_or(-1), 9.2, 1e-9);
        ASSERT_NO_FATAL_FAILURE(judged(u"V1"_s, u"V2"_s, idOf(u"Hope"_s), EventType::vault, 9.3, 9.3));
        ASSERT_NO_FATAL_FAILURE(judged(u"B1"_s, u"B2"_s, idOf(u"Jo"_s), EventType::beam, 8.5, 8.7));
        // One judge's score for Kim, and B1 asks for her final: it waits for B2's.
        score(u"B1"_s, idOf(u"Kim"_s), 9.9, EventType::beam);
        end(u"B1"_s).manager->send(NetworkMessage{m::FinalizeScore{host().meet().id, idOf(u"Kim"_s), EventType::beam, 0}});
        ASSERT_TRUE(waitUntil([&] { return lastingText().contains(u"Kim Webb"_s); })) << lastingText().toStdString();
        settleViews();
        EXPECT_EQ(groupEvent(u"Group 1"_s), EventType::vault); // Ivy is still to go

        // Ivy is scratched from the scratch panel by her bib: her group rotates.
        QTest::mouseClick(dashboard()->findChild<QToolButton*>(u"scratch-button"_s), Qt::LeftButton);
        ScratchFloatingPanel* panel = mainWindow()->scratchPanel();
        ASSERT_NE(panel, nullptr);
        QTest::keyClicks(panel->bibField(), u"109"_s);
        QTest::keyClick(panel->bibField(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return mainWindow()->scratchPanel() == nullptr; }));
        settleViews();
        EXPECT_TRUE(host().roster().find(idOf(u"Ivy"_s))->isScratched);
        EXPECT_EQ(groupEvent(u"Group 1"_s), EventType::bars);
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        EXPECT_EQ(listed(u"V1"_s), ids({u"Gia"_s, u"Hope"_s}));
    }

    // ---- END MEET early --------------------------------------------------------------
    {
        const ScriptedDialogs::Request asked = pressMeetButton(1);
        EXPECT_EQ(asked.title, u"End Meet?"_s);
        EXPECT_TRUE(asked.text.contains(u"Afternoon"_s)) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains(u"Kim Webb"_s)) << asked.text.toStdString();
        ASSERT_EQ(host().meet().phase, MeetPhase::completed);
        EXPECT_TRUE(waitUntil([&] { return !lastingText().contains(u"Kim Webb"_s); })) << lastingText().toStdString();
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        for (const auto& [code, device] : ends_)
            EXPECT_FALSE(viewOf(*device).told.has_value()) << code.toStdString(); // back in the lobby
    }

    // ---- Every list of results places the same athletes alike ---------------------
    // The places of day one: a final in her division; Kim (one judge's score)
    // and Faye (out before she went) nowhere.
    // The divisions are the template's: Youth (7), Junior (10), Senior (13).
    const Places vaultDayOne = places({{"Lulu Hart", "1"}, {"Bea Marsh", "2"}, {"Hope Reed", "3"}, {"Ada Marsh", "1"},
                                       {"Gia Reed", "2"}, {"Cleo Marsh", "1"}});
    const Places beamDayOne = places({{"Eve Cole", "1"}, {"Dana Cole", "1"}, {"Jo Webb", "2"}});
    const auto everyListAgrees = [&](const Places& vault, const Places& beam) {
        ResultListsReading lists(*mainWindow(), host(), dialogs_, files_.path());
        struct Case {
            EventType event;
            Places placed;
        };
        const Case cases[] = {
            {EventType::vault, vault},
            {EventType::bars, places({{"Bea Marsh", "1"}, {"Ada Marsh", "1"}})},
            {EventType::beam, beam},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(rawValue(c.event).toStdString());
            const auto [awardsScreen, awardPages] = lists.awards(c.event);
            EXPECT_EQ(text(awardsScreen), text(c.placed));
            EXPECT_EQ(text(awardPages), text(c.placed));
            const auto [resultsScreen, resultsCsv] = lists.officialResults(c.event);
            EXPECT_EQ(text(resultsScreen), text(c.placed));
            EXPECT_EQ(text(resultsCsv), text(c.placed));
            const auto [document, preview] = lists.publicResults(c.event);
            EXPECT_EQ(text(document), text(preview));
            // Its positions run through the divisions of the event's block.
            EXPECT_EQ(QStringList(document.keyBegin(), document.keyEnd()), QStringList(c.placed.keyBegin(), c.placed.keyEnd()))
                << text(document);
        }
        // Nobody has a final on every event: no all-around place anywhere.
        const auto [allAroundScreen, allAroundPages] = lists.awards(std::nullopt);
        EXPECT_TRUE(allAroundScreen.isEmpty()) << text(allAroundScreen);
        EXPECT_TRUE(allAroundPages.isEmpty()) << text(allAroundPages);
        EXPECT_TRUE(lists.publicResults(EventType::allAround).first.isEmpty());
    };
    {
        SCOPED_TRACE("after END MEET");
        everyListAgrees(vaultDayOne, beamDayOne);
    }

    // ---- The power goes during the awards, the meet not saved yet: the next
    // start offers it, and Resume brings it back ended, whole -----------------
    {
        const DayState before = dayState();
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<MeetSnapshot> disk = durableSnapshot();
            return disk && disk->meet.phase == MeetPhase::completed;
        }));
        ASSERT_NO_FATAL_FAILURE(killed());
        ASSERT_NO_FATAL_FAILURE(relaunchAndResume(MeetPhase::completed));
        EXPECT_TRUE(dialogs_.requestsOf(ScriptedDialogs::Kind::ask)
                        .first()
                        .text.startsWith(u"Corvexa found a meet that ended but was never saved as a project."_s));
        expectSameDay(before);
        EXPECT_EQ(host().meet().name, u"Harbor Invitational"_s);
        EXPECT_TRUE(host().savedProject().hasUnsavedChanges());
        for (const QString& code : tablets.keys())
            ASSERT_NO_FATAL_FAILURE(join(code));
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        SCOPED_TRACE("after the power cut");
        everyListAgrees(vaultDayOne, beamDayOne);
    }

    // ---- The project saved, closed (New Meet) and opened again from File > Projects --
    {
        const DayState before = dayState();
        const QString audit = host().makeScoreAuditCSV();
        QStringList sessions;
        for (const MeetSession& session : host().sessionPlan().sessions())
            sessions.push_back(session.name + u' ' + rawValue(session.status));
        action(u"action-save-project"_s)->trigger();
        ASSERT_TRUE(waitUntil([&] { return !host().isSavingProject(); }));
        EXPECT_EQ(notice(), u"Project Saved"_s);
        EXPECT_FALSE(host().savedProject().hasUnsavedChanges());
        // Saved in a project, the ended meet needs its restore files no more.
        EXPECT_TRUE(waitUntil([] { return !QFile::exists(MeetSnapshotManager().snapshotURL()); }));

        action(u"action-new-meet"_s)->trigger();
        settleViews();
        ASSERT_TRUE(host().roster().athletes().isEmpty());
        ASSERT_EQ(host().meet().name, u"New Meet"_s);
        // The scoreboard shows nothing of the meet that went.
        ASSERT_TRUE(host().broadcastState().has_value());
        EXPECT_FALSE(host().broadcastState()->currentAthleteID.has_value());
        EXPECT_FALSE(host().broadcastState()->liveScore.has_value());
        EXPECT_EQ(host().broadcastState()->meetName, u"New Meet"_s);

        action(u"action-projects"_s)->trigger();
        ASSERT_TRUE(waitUntil([&] { return dashboard()->projectPickerWindow() != nullptr; }));
        auto* picker = qobject_cast<ProjectPicker*>(dashboard()->projectPickerWindow());
        ASSERT_NE(picker, nullptr);
        int row = -1;
        for (int i = 0; i < dashboard()->projects().size(); ++i)
            if (dashboard()->projects().at(i).name == u"Harbor Invitational"_s)
                row = i;
        ASSERT_GE(row, 0);
        const QPointer<ProjectPicker> alive(picker);
        picker->openProjectDocument(row);
        ASSERT_TRUE(waitUntil([&] { return !alive || !alive->isOpening(); }));
        ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 13; }));
        settleViews();

        EXPECT_EQ(host().meet().name, u"Harbor Invitational"_s);
        EXPECT_EQ(host().meet().phase, MeetPhase::completed);
        const DayState after = dayState();
        EXPECT_EQ(after.finals, before.finals);
        EXPECT_EQ(after.scratched, before.scratched);
        EXPECT_EQ(after.scoreLogs, before.scoreLogs);
        QStringList sessionsAfter;
        for (const MeetSession& session : host().sessionPlan().sessions())
            sessionsAfter.push_back(session.name + u' ' + rawValue(session.status));
        EXPECT_EQ(sessionsAfter, sessions);
        EXPECT_EQ(host().roster().find(idOf(u"Wren"_s))->bibNumber, 112);
        // The corrected final is still told in the score audit. (Whether the
        // director's choice keeps its own row once the project carries the
        // score order is left to that change.)
        const QString reopenedAudit = host().makeScoreAuditCSV();
        EXPECT_TRUE(reopenedAudit.contains(u",final,VAULT,9.100,9.300,YES"_s)) << reopenedAudit.toStdString();
        EXPECT_TRUE(reopenedAudit.contains(u",final,BEAM,8.900,9.200,YES"_s)) << reopenedAudit.toStdString();
        EXPECT_TRUE(audit.contains(u",final,VAULT,9.100,9.300,YES"_s));
        SCOPED_TRACE("after the project was opened again");
        everyListAgrees(vaultDayOne, beamDayOne);
    }

    // ---- Day two: START MEET on the opened project; V2 corrects its day-one
    // score of Ada: the final moves, told and audited as before the reopen ------
    {
        const ScriptedDialogs::Request asked = pressMeetButton(1);
        EXPECT_EQ(asked.title, u"Start Meet?"_s);
        ASSERT_EQ(host().meet().phase, MeetPhase::live);
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        const QUuid ada = idOf(u"Ada"_s);
        const ScoreLog* made = nullptr;
        for (const ScoreLog* s : host().scoreBook().entriesOf(ada, EventType::vault))
            if (s->deviceID == u"V2"_s && s->kind == ScoreEntryKind::normal)
                made = s;
        ASSERT_NE(made, nullptr);
        ScoreLog corrected = *made;
        corrected.correctedValue = 9.6;
        corrected.correctedAt = Clock::nowDate() + clockAhead_.value(u"V2"_s);
        host().setSystemNotice(std::nullopt);
        end(u"V2"_s).manager->send(NetworkMessage{m::ScoreCorrected{host().meet().id, corrected}});
        ASSERT_TRUE(waitUntil([&] { return std::abs(finalOf(ada, EventType::vault).value_or(-1) - 9.4) < 1e-9; }))
            << finalOf(ada, EventType::vault).value_or(-1);
        EXPECT_TRUE(notice().contains(u"Ada Marsh"_s) && notice().contains(u"9.300"_s) && notice().contains(u"9.400"_s))
            << notice().toStdString();
        EXPECT_TRUE(host().makeScoreAuditCSV().contains(u",final,VAULT,9.300,9.400,YES"_s))
            << host().makeScoreAuditCSV().toStdString();
    }

    // ---- Day two goes on: B2 scores Kim, B1's finalize makes her final; END
    // MEET; every list places the day's changes alike ---------------------------
    {
        score(u"B2"_s, idOf(u"Kim"_s), 9.5, EventType::beam);
        ASSERT_NO_FATAL_FAILURE(finalize(u"B1"_s, idOf(u"Kim"_s), EventType::beam, 9.7));
        EXPECT_EQ(pressMeetButton(1).title, u"End Meet?"_s);
        ASSERT_EQ(host().meet().phase, MeetPhase::completed);
        SCOPED_TRACE("day two");
        everyListAgrees(vaultDayOne,
                        places({{"Kim Webb", "1"}, {"Eve Cole", "2"}, {"Dana Cole", "1"}, {"Jo Webb", "2"}}));
    }
}

// Two mishaps of a running meet through the windows, with judge devices on
// the loopback link: a judge's tablet paired and put on its event from its
// card after START MEET (it lists the running group at once, its first
// score makes the final that waited for a second judge, the event's count
// of judges says so), then two tablets
// swapped between vault and beam by the director (each lists its new
// event's athletes at once, their scores land on the new event, and no
// final is lost or made twice).
TEST_F(MeetDayWalkthroughTest, ALateJudgeAndTwoTabletsSwappedMidMeet)
{
    start();
    ASSERT_NE(dashboard(), nullptr);
    shortHolds();
    QList<Athlete> roster;
    for (const auto& [first, club] : {std::pair{u"Ada"_s, u"North"_s}, std::pair{u"Bea"_s, u"North"_s},
                                      std::pair{u"Cleo"_s, u"North"_s}, std::pair{u"Dana"_s, u"East"_s},
                                      std::pair{u"Eve"_s, u"East"_s}, std::pair{u"Faye"_s, u"East"_s}}) {
        Athlete a = testAthlete(first, u"Marsh"_s, {EventType::vault, EventType::beam});
        a.club = club;
        a.bibNumber = 101 + int(roster.size());
        roster.push_back(a);
    }
    host().setAthletes(roster);
    ASSERT_NO_FATAL_FAILURE(makeSession(u"Morning"_s, {{u"North"_s, EventType::vault}, {u"East"_s, EventType::beam}}));
    const QList<QUuid> north = ids({u"Ada"_s, u"Bea"_s, u"Cleo"_s});
    const QList<QUuid> east = ids({u"Dana"_s, u"Eve"_s, u"Faye"_s});
    for (const QString& code : {u"V1"_s, u"B1"_s, u"B2"_s})
        ASSERT_NO_FATAL_FAILURE(join(code));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V1"_s, EventType::vault));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B1"_s, EventType::beam));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B2"_s, EventType::beam));
    ASSERT_NO_FATAL_FAILURE(deploy(sessionNamed(u"Morning"_s)));
    {
        const ScriptedDialogs::Request asked = pressMeetButton(1);
        EXPECT_EQ(asked.title, u"Start Meet?"_s);
        EXPECT_TRUE(asked.text.startsWith(u"Fewer than two judge devices on Vault (one)"_s)) << asked.text.toStdString();
    }
    ASSERT_EQ(host().meet().phase, MeetPhase::live);
    ASSERT_NO_FATAL_FAILURE(settleDevices());
    EXPECT_EQ(listed(u"V1"_s), north);
    EXPECT_EQ(listed(u"B1"_s), east);
    EXPECT_TRUE(waitUntil([&] { return judgesCount(EventType::vault) == u"1 of 2 judges"_s; }))
        << judgesCount(EventType::vault).toStdString();
    // A finalizable final of the pair on beam before anything changes.
    ASSERT_NO_FATAL_FAILURE(judged(u"B1"_s, u"B2"_s, idOf(u"Dana"_s), EventType::beam, 8.8, 9.0));

    // ---- A late judge: paired after START MEET and put on vault from its card,
    // while Ada's final waits for a second judge's score ---------------------------
    {
        score(u"V1"_s, idOf(u"Ada"_s), 9.2, EventType::vault);
        end(u"V1"_s).manager->send(NetworkMessage{m::FinalizeScore{host().meet().id, idOf(u"Ada"_s), EventType::vault, 0}});
        ASSERT_TRUE(waitUntil([&] { return lastingText().contains(u"Ada Marsh"_s); })) << lastingText().toStdString();
        ASSERT_NO_FATAL_FAILURE(join(u"V2"_s));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V2"_s, EventType::vault));
        EXPECT_EQ(listed(u"V2"_s), north); // at once
        EXPECT_TRUE(waitUntil([&] { return judgesCount(EventType::vault) == u"2 of 2 judges"_s; }))
            << judgesCount(EventType::vault).toStdString();
        EXPECT_EQ(host().judgePlaceOf(u"V2"_s, EventType::vault), JudgeSlot::B);
        // Its first score counts: with V1's it makes Ada's waiting final.
        score(u"V2"_s, idOf(u"Ada"_s), 9.0, EventType::vault);
        EXPECT_TRUE(waitUntil([&] { return std::abs(finalOf(idOf(u"Ada"_s), EventType::vault).value_or(-1) - 9.1) < 1e-9; }))
            << finalOf(idOf(u"Ada"_s), EventType::vault).value_or(-1);
        EXPECT_TRUE(waitUntil([&] { return !lastingText().contains(u"Ada Marsh"_s); })) << lastingText().toStdString();
    }

    // ---- V2 and B2 swapped between vault and beam from their cards, while
    // Bea's vault final waits for a second score (V1 scored and finalized) -------
    {
        score(u"V1"_s, idOf(u"Bea"_s), 9.4, EventType::vault);
        end(u"V1"_s).manager->send(NetworkMessage{m::FinalizeScore{host().meet().id, idOf(u"Bea"_s), EventType::vault, 0}});
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        ASSERT_FALSE(finalOf(idOf(u"Bea"_s), EventType::vault).has_value());
        // B2 first, while both vault places are held: it waits there for one.
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B2"_s, EventType::vault));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V2"_s, EventType::beam));
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        EXPECT_EQ(listed(u"V2"_s), east); // at once
        EXPECT_EQ(listed(u"B2"_s), north);
        EXPECT_TRUE(waitUntil([&] {
            return judgesCount(EventType::vault) == u"2 of 2 judges"_s && judgesCount(EventType::beam) == u"2 of 2 judges"_s;
        })) << judgesCount(EventType::vault).toStdString() << " / " << judgesCount(EventType::beam).toStdString();
        // Their scores land on the event each is on now: B2's score of Bea
        // makes her waiting final, V2's on beam takes the place B2 left.
        score(u"B2"_s, idOf(u"Bea"_s), 9.6, EventType::vault);
        EXPECT_TRUE(waitUntil([&] { return std::abs(finalOf(idOf(u"Bea"_s), EventType::vault).value_or(-1) - 9.5) < 1e-9; }))
            << finalOf(idOf(u"Bea"_s), EventType::vault).value_or(-1);
        ASSERT_NO_FATAL_FAILURE(judged(u"B1"_s, u"V2"_s, idOf(u"Eve"_s), EventType::beam, 9.4, 9.0));
        EXPECT_EQ(host().judgePlaceOf(u"B2"_s, EventType::vault), JudgeSlot::B);
        EXPECT_EQ(host().judgePlaceOf(u"V2"_s, EventType::beam), JudgeSlot::B);
        // The cards say the same.
        EXPECT_TRUE(waitUntil([&] { return placeOnCard(u"B2"_s) == u"Place B"_s && placeOnCard(u"V2"_s) == u"Place B"_s; }))
            << placeOnCard(u"B2"_s).toStdString() << " / " << placeOnCard(u"V2"_s).toStdString();
        QStringList entries;
        for (const ScoreLog& s : host().scoreBook().logs())
            if (const Athlete* a = host().roster().find(s.athleteID))
                entries.push_back(s.deviceID + u' ' + a->firstName + u' ' + rawValue(s.apparatus));
        entries.sort();
        EXPECT_EQ(entries, (QStringList{u"B1 Dana beam"_s, u"B1 Eve beam"_s, u"B2 Bea vault"_s, u"B2 Dana beam"_s,
                                        u"V1 Ada vault"_s, u"V1 Bea vault"_s, u"V2 Ada vault"_s, u"V2 Eve beam"_s}));
        // Every final once, as made.
        QStringList finals;
        for (const FinalResult& r : host().finals().list())
            if (r.isFinalized)
                if (const Athlete* a = host().roster().find(r.athleteID))
                    finals.push_back(a->firstName + u' ' + rawValue(r.apparatus) + u' ' + QString::number(r.finalScore));
        finals.sort();
        EXPECT_EQ(finals, (QStringList{u"Ada vault 9.1"_s, u"Bea vault 9.5"_s, u"Dana beam 8.9"_s, u"Eve beam 9.2"_s}));
        EXPECT_FALSE(lastingText().contains(u"Bea Marsh"_s)) << lastingText().toStdString();
    }
}
