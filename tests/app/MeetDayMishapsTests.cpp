// A second two-session meet day through the windows, with four judge devices
// on the loopback link: two speak as the project's own judge end does (its
// greeting, its queue sent back marked), two as an older judge end that sends
// the link's messages without the optional fields. The day's mishaps: a bib
// changed mid-rotation, a tablet whose clock goes back and forward, a re-score
// after the final, a tablet that never was heard live coming back with its
// queue, an older tablet's queue against a spare's score, a scratch, a late
// gymnast, a disqualification after a final, Quit with a finalize waiting and
// a correction sent while the resume offer is up, a gymnast added after the
// Resume, END MEET in the middle of a session then the next session, kill -9
// with a finalize waiting and after END MEET, the project saved, opened again
// and corrected. After each step every tablet's list and card, the score
// review, every list of places (awards on screen and printed, official
// results and their CSV, the public document and its preview) and the
// finals agree, and a restart or reopening changes none of them.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <map>
#include <memory>
#include <tuple>

#include "../host/JudgeListsFixture.h"
#include "AppTestSupport.h"
#include "ResultListsReading.h"
#include "app/ProjectPicker.h"
#include "app/ScratchFloatingPanel.h"
#include "judge/JudgeSession.h"
#include "model/MeetDocumentStore.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshotManager.h"
#include "model/ScoreRule.h"
#include "results/HostScoreReviewView.h"
#include "roster/AgeDivisionsSetupView.h"
#include "roster/AthleteEditorPanel.h"
#include "roster/AthleteListContainer.h"
#include "roster/AthleteListView.h"
#include "roster/GymnastsSetupContainerView.h"
#include "roster/JudgeDeviceCard.h"
#include "sessions/SessionConfirmationView.h"
#include "sessions/SessionFlowSheetView.h"
#include "sessions/SessionFlowWindowController.h"
#include "sessions/SessionGroupCard.h"
#include "sessions/SessionsListView.h"
#include "ui/LastingNoticeList.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;
namespace m = corvexa::message;

namespace {

// What the director, the hall and every tablet see of the meet at one time.
struct Picture {
    QStringList finals;   // "Ada Marsh VAULT 9.100"
    QStringList review;   // the score review's lines
    QStringList tablets;  // "V1 Place A: #101 Ada Marsh (Level 4), ..."
    QStringList places;   // "VAULT Ada Marsh=1, ..."
    QStringList divisions; // "Ada Marsh: L4 Youth"
    QString board;         // the hall's board: "Ada Marsh vault 9.100"
};

void expectSame(const Picture& now, const Picture& before)
{
    EXPECT_EQ(now.finals, before.finals);
    EXPECT_EQ(now.review, before.review);
    EXPECT_EQ(now.places, before.places);
    EXPECT_EQ(now.divisions, before.divisions);
}

class MeetDayMishapsTest : public AppTest {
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
        click(sheet, u"create-session-button"_s);
    }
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
    // Edit Gymnast from the gymnasts list: `fill` types into the sheet's
    // fields, then Save.
    void editGymnast(const QUuid& athlete, const std::function<void(AthleteEditorPanel&)>& fill)
    {
        auto* area = dashboard()->findChild<GymnastsSetupContainerView*>(u"gymnasts-setup"_s);
        ASSERT_NE(area, nullptr);
        area->listContainer()->list()->edit(athlete);
        QDialog* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QDialog* s : mainWindow()->findChildren<QDialog*>(u"sheet-editAthlete"_s))
                if (s->isVisible())
                    sheet = s;
            return sheet != nullptr;
        }));
        auto* editor = sheet->findChild<AthleteEditorPanel*>();
        ASSERT_NE(editor, nullptr);
        fill(*editor);
        QTest::mouseClick(editor->findChild<QPushButton*>(u"editor-save"_s), Qt::LeftButton);
        settleViews();
    }
    static void retype(AthleteEditorPanel& editor, const QString& field, const QString& text)
    {
        auto* line = editor.findChild<QLineEdit*>(field);
        ASSERT_NE(line, nullptr) << field.toStdString();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }
    void typeGymnast(const QString& first, const QString& club, int age, const QString& bib)
    {
        const QString born = QDate::currentDate().addYears(-age).addDays(-40).toString(u"MM/dd/yyyy"_s);
        for (const auto& [name, text] : {std::pair{u"entry-first-name"_s, first}, std::pair{u"entry-last-name"_s, u"Late"_s},
                                         std::pair{u"entry-club"_s, club}, std::pair{u"entry-level"_s, u"Level 4"_s},
                                         std::pair{u"entry-birth-date"_s, born}, std::pair{u"entry-bib"_s, bib}}) {
            auto* typed = mainWindow()->findChild<QLineEdit*>(name);
            ASSERT_NE(typed, nullptr) << name.toStdString();
            ASSERT_TRUE(typed->isVisible()) << name.toStdString();
            QTest::keyClicks(typed, text);
        }
        const qsizetype before = host().roster().athletes().size();
        QTest::keyClick(mainWindow()->findChild<QLineEdit*>(u"entry-bib"_s), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == before + 1; }));
    }

    // ---- Restarts -------------------------------------------------------------
    void waitResumed(MeetPhase phase)
    {
        ASSERT_TRUE(waitUntil([&] {
            return dialogs_.pendingAnswers() == 0 && host().meet().phase == phase && !host().isRestorePending()
                && !dashboard()->hasPendingSnapshot();
        }));
        shortHolds();
        settleViews();
    }
    void relaunchAndResume(MeetPhase phase = MeetPhase::live)
    {
        ends_.clear();
        relaunch();
        dialogs_.answerAsk(1); // Resume
        start();
        ASSERT_NO_FATAL_FAILURE(waitResumed(phase));
    }
    // kill -9: the run ends without a word, leaving on disk only what it had
    // written.
    void killed()
    {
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
    // ---- The judge devices ----------------------------------------------------
    // The project's own judge end greets with what it says of its queue; an
    // older one without.
    bool isOwn(const QString& code) const { return own_.contains(code); }
    JudgeEnd& end(const QString& code) { return *ends_.at(code); }
    void join(const QString& code)
    {
        auto device = std::make_unique<JudgeEnd>(code, portOf(host()));
        ASSERT_TRUE(device->waitJoined()) << code.toStdString();
        if (isOwn(code))
            device->manager->send(JudgeSession(QUuid(), loopbackJudgeOptions(code)).helloMessage());
        else {
            device->older = true;
            device->hello();
        }
        ASSERT_TRUE(waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(host(), code);
            return record && record->isOnline && record->peerID;
        })) << code.toStdString();
        ends_[code] = std::move(device);
    }
    // The tablet's link goes (its queue stays on it).
    void drop(const QString& code)
    {
        ends_.erase(code);
        ASSERT_TRUE(waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(host(), code);
            return !record || !record->isOnline;
        })) << code.toStdString();
    }
    JudgeDeviceCard* card(const QString& code)
    {
        for (JudgeDeviceCard* c : dashboard()->findChildren<JudgeDeviceCard*>())
            if (c->isVisible() && c->judge().deviceCode == code)
                return c;
        return nullptr;
    }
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
    void assignFromCard(const QString& code, EventType event)
    {
        QAction* assign = cardAction(code, u"judge-assign-"_s + rawValue(event));
        ASSERT_NE(assign, nullptr) << code.toStdString();
        assign->trigger();
        ASSERT_TRUE(waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(host(), code);
            return record && record->assignedEvents.contains(event);
        }));
        if (ends_.count(code))
            ASSERT_TRUE(end(code).roundTrip(host()));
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
    // An entry as the tablet makes it, stamped by its own clock.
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
    ScoreLog score(const QString& code, const QUuid& athlete, double value, EventType event)
    {
        const ScoreLog s = entry(code, athlete, value, event);
        end(code).manager->send(NetworkMessage{m::Score{host().meet().id, s}});
        EXPECT_TRUE(waitUntil([&] { return end(code).acked(s.id); })) << code.toStdString();
        return s;
    }
    // The tablet's queue, sent once its link is back: the project's own judge
    // end marks each entry as made offline, an older one does not.
    void sendQueue(const QString& code, const QList<ScoreLog>& queue)
    {
        QList<ScoreLog> sent = queue;
        if (isOwn(code)) {
            JudgeSession session(QUuid(), loopbackJudgeOptions(code));
            session.setPendingScores(queue);
            sent = session.pendingScoresToResend();
        }
        for (const ScoreLog& s : std::as_const(sent))
            end(code).manager->send(NetworkMessage{m::Score{host().meet().id, s}});
        ASSERT_TRUE(end(code).roundTrip(host()));
    }
    std::optional<double> finalOf(const QUuid& athlete, EventType event)
    {
        for (const FinalResult& result : host().finals().list())
            if (result.athleteID == athlete && result.apparatus == event && result.isFinalized)
                return result.finalScore;
        return std::nullopt;
    }
    bool finalIs(const QUuid& athlete, EventType event, double expected)
    {
        return waitUntil([&] {
            const auto made = finalOf(athlete, event);
            return made && std::abs(*made - expected) < 1e-9;
        });
    }
    void finalize(const QString& code, const QUuid& athlete, EventType event)
    {
        end(code).manager->send(NetworkMessage{m::FinalizeScore{host().meet().id, athlete, event, 0}});
        ASSERT_TRUE(end(code).roundTrip(host()));
    }
    void judged(const QString& a, const QString& b, const QUuid& athlete, EventType event, double first, double second)
    {
        score(a, athlete, first, event);
        score(b, athlete, second, event);
        finalize(a, athlete, event);
        ASSERT_TRUE(finalIs(athlete, event, (first + second) / 2)) << finalOf(athlete, event).value_or(-1);
    }
    ScoreLog standingEntry(const QString& code, const QUuid& athlete, EventType event)
    {
        for (const ScoreLog* s : host().scoreBook().entriesOf(athlete, event))
            if (s->deviceID == code && s->kind == ScoreEntryKind::normal)
                return *s;
        ADD_FAILURE() << "no entry of " << code.toStdString();
        return {};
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
    QString nameOf(const QUuid& id)
    {
        const Athlete* a = host().roster().find(id);
        return a ? a->firstName + u' ' + a->lastName : u"?"_s;
    }
    QString lastingText()
    {
        QStringList out;
        for (const LastingNotice& n : host().lastingNotices())
            out.push_back(n.message);
        return out.join(u'\n');
    }
    QString notice() { return host().systemNotice() ? host().systemNotice()->message : QString(); }
    QString audit() { return host().makeScoreAuditCSV(); }

    // Everything shown, checked for agreement between the lists that show
    // the same thing: each tablet's list is its event's list as the host
    // holds it (bibs, names and levels as the roster has them), its card's
    // place the host's, and every list of places the same.
    Picture picture(const char* when)
    {
        SCOPED_TRACE(when);
        Picture p;
        settleDevices();
        for (const FinalResult& r : host().finals().list())
            if (r.isFinalized)
                p.finals.push_back(nameOf(r.athleteID) + u' ' + rawValue(r.apparatus).toUpper() + u' '
                                   + QString::number(r.finalScore, 'f', 3));
        p.finals.sort();
        if (auto* review = dashboard()->findChild<HostScoreReviewView*>(u"score-review-view"_s)) {
            review->refresh();
            for (const ReviewLine& line : review->lines())
                p.review.push_back(line.athlete + u'|' + line.event + u'|' + line.value);
        }
        for (auto& [code, device] : ends_) {
            const DeviceView view = viewOf(*device);
            const ConnectedJudge* record = judgeRecord(host(), code);
            if (!record)
                continue;
            std::optional<EventType> judging;
            for (EventType e : record->assignedEvents)
                if (isApparatusEvent(e))
                    judging = e;
            EXPECT_EQ(view.told, judging) << code.toStdString();
            if (!judging)
                continue;
            const QStringList shown = shownOf(view.listedAthletes());
            QList<Athlete> held = host().releasedAthletes(*judging);
            EXPECT_EQ(shown, shownOf(held)) << code.toStdString();
            const std::optional<JudgeSlot> slot = host().judgePlaceOf(code, *judging);
            const QString place = placeOnCard(code);
            if (slot)
                EXPECT_EQ(place, u"Place "_s + rawValue(*slot)) << code.toStdString();
            p.tablets.push_back(code + u' ' + place + u": "_s + shown.join(u", "_s));
        }
        // The hall's board shows a final as it stands.
        if (host().broadcastState() && host().broadcastState()->liveScore) {
            const LiveScoreState& live = *host().broadcastState()->liveScore;
            const std::optional<double> made = finalOf(live.athleteID, live.apparatus);
            if (live.isFinal && made && live.finalScore)
                EXPECT_NEAR(*live.finalScore, *made, 1e-9) << nameOf(live.athleteID).toStdString();
            p.board = nameOf(live.athleteID) + u' ' + rawValue(live.apparatus) + u' '
                + (live.finalScore ? QString::number(*live.finalScore, 'f', 3) : u"-"_s);
        }
        for (const Athlete& a : host().roster().athletes())
            p.divisions.push_back(a.firstName + u' ' + a.lastName + u": "_s + a.ageCategory.value_or(u"-"_s));
        p.divisions.sort();
        ResultListsReading lists(*mainWindow(), host(), dialogs_, files_.path());
        for (EventType event : {EventType::vault, EventType::beam}) {
            SCOPED_TRACE(rawValue(event).toStdString());
            const auto [awardsScreen, awardPages] = lists.awards(event);
            const auto [resultsScreen, resultsCsv] = lists.officialResults(event);
            const auto [document, preview] = lists.publicResults(event);
            EXPECT_EQ(text(awardPages), text(awardsScreen));
            EXPECT_EQ(text(resultsScreen), text(awardsScreen));
            EXPECT_EQ(text(resultsCsv), text(awardsScreen));
            EXPECT_EQ(text(document), text(preview));
            // The document ranks within divisions too: the same athletes.
            EXPECT_EQ(QStringList(document.keyBegin(), document.keyEnd()),
                      QStringList(awardsScreen.keyBegin(), awardsScreen.keyEnd()));
            p.places.push_back(rawValue(event).toUpper() + u' ' + QString::fromStdString(text(awardsScreen)));
        }
        return p;
    }

    std::map<QString, std::unique_ptr<JudgeEnd>> ends_;
    const QSet<QString> own_{u"V1"_s, u"B1"_s, u"SP"_s, u"V3"_s};
    // How far each tablet's clock is off the host's, in seconds.
    QHash<QString, Date> clockAhead_{{u"V1"_s, 600}, {u"V2"_s, -3600}, {u"B1"_s, 45}, {u"B2"_s, -900}, {u"SP"_s, 7200}};
    QTemporaryDir files_;
};

} // namespace

TEST_F(MeetDayMishapsTest, ATwoSessionDayWithFourTabletsAndTheDaysMishaps)
{
    start();
    ASSERT_NE(dashboard(), nullptr);
    shortHolds();

    // ---- Setup: the roster, divisions from the template, two sessions ---------
    {
        QList<Athlete> roster;
        const QList<std::tuple<QString, QString, int>> people{
            {u"Ada"_s, u"North"_s, 7},  {u"Bea"_s, u"North"_s, 10}, {u"Cleo"_s, u"North"_s, 13},
            {u"Dana"_s, u"East"_s, 7},  {u"Eve"_s, u"East"_s, 10},  {u"Faye"_s, u"East"_s, 13},
            {u"Gia"_s, u"South"_s, 7},  {u"Hope"_s, u"South"_s, 10}, {u"Ivy"_s, u"South"_s, 13},
            {u"Jo"_s, u"West"_s, 7},    {u"Kim"_s, u"West"_s, 10},   {u"Lia"_s, u"West"_s, 13}};
        for (const auto& [first, club, age] : people) {
            Athlete a = testAthlete(first, club + u"son"_s, {EventType::vault, EventType::bars, EventType::beam, EventType::floor});
            a.club = club;
            a.level = u"Level 4"_s;
            a.age = age;
            a.bibNumber = 101 + int(roster.size());
            roster.push_back(a);
        }
        host().setAthletes(roster);
        action(u"action-age-divisions"_s)->trigger();
        settleViews();
        AgeDivisionsSetupView* divisions = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = w->findChild<AgeDivisionsSetupView*>(); found && found->isVisible())
                divisions = found;
        ASSERT_NE(divisions, nullptr);
        click(divisions, u"template-Level 4"_s);
        divisions->window()->close();
        for (const Athlete& a : host().roster().athletes()) {
            const QString expected = *a.age <= 8 ? u"L4 Youth"_s : *a.age <= 11 ? u"L4 Junior"_s : u"L4 Senior"_s;
            EXPECT_EQ(a.ageCategory.value_or(QString()), expected) << a.firstName.toStdString();
        }
    }
    ASSERT_NO_FATAL_FAILURE(makeSession(u"Morning"_s, {{u"North"_s, EventType::vault}, {u"East"_s, EventType::beam}}));
    ASSERT_NO_FATAL_FAILURE(makeSession(u"Afternoon"_s, {{u"South"_s, EventType::vault}, {u"West"_s, EventType::beam}}));
    const QUuid morning = sessionNamed(u"Morning"_s);
    const QUuid afternoon = sessionNamed(u"Afternoon"_s);
    const QUuid ada = idOf(u"Ada"_s), bea = idOf(u"Bea"_s), cleo = idOf(u"Cleo"_s);
    const QUuid dana = idOf(u"Dana"_s), eve = idOf(u"Eve"_s), faye = idOf(u"Faye"_s);

    // ---- Four tablets and a spare; V2 is put on vault and then is not heard
    // again until the meet runs -------------------------------------------------
    for (const QString& code : {u"V1"_s, u"V2"_s, u"B1"_s, u"B2"_s, u"SP"_s})
        ASSERT_NO_FATAL_FAILURE(join(code));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V1"_s, EventType::vault));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V2"_s, EventType::vault));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B1"_s, EventType::beam));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B2"_s, EventType::beam));
    ASSERT_NO_FATAL_FAILURE(deploy(morning));
    ASSERT_NO_FATAL_FAILURE(drop(u"V2"_s));
    EXPECT_EQ(pressMeetButton(1).title, u"Start Meet?"_s);
    ASSERT_EQ(host().meet().phase, MeetPhase::live);
    ASSERT_NO_FATAL_FAILURE(settleDevices());

    // ---- V2's judge scores Ada and Bea on its own; V1 scores live. V2 comes
    // back with its queue (never heard live): its entries count in its place -----
    {
        const QList<ScoreLog> queued{entry(u"V2"_s, ada, 9.0, EventType::vault), entry(u"V2"_s, bea, 9.6, EventType::vault)};
        score(u"V1"_s, ada, 9.2, EventType::vault);
        finalize(u"V1"_s, ada, EventType::vault);
        ASSERT_NO_FATAL_FAILURE(join(u"V2"_s));
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        ASSERT_NO_FATAL_FAILURE(sendQueue(u"V2"_s, queued));
        EXPECT_TRUE(end(u"V2"_s).acked(queued.at(0).id) && end(u"V2"_s).acked(queued.at(1).id));
        EXPECT_TRUE(finalIs(ada, EventType::vault, 9.1)) << finalOf(ada, EventType::vault).value_or(-1);
        EXPECT_TRUE(host().scoreBook().questions().isEmpty());
        ASSERT_NO_FATAL_FAILURE(judged(u"B1"_s, u"B2"_s, dana, EventType::beam, 8.8, 9.0));
    }
    Picture before = picture("V2 back");

    // ---- A bib changed mid-rotation: Ada and Bea swap bibs through a spare
    // number in Edit Gymnast; the vault tablets show it ---------------------------
    {
        ASSERT_NO_FATAL_FAILURE(editGymnast(ada, [](AthleteEditorPanel& e) { retype(e, u"editor-bib"_s, u"999"_s); }));
        ASSERT_NO_FATAL_FAILURE(editGymnast(bea, [](AthleteEditorPanel& e) { retype(e, u"editor-bib"_s, u"101"_s); }));
        ASSERT_NO_FATAL_FAILURE(editGymnast(ada, [](AthleteEditorPanel& e) { retype(e, u"editor-bib"_s, u"102"_s); }));
        ASSERT_EQ(host().roster().find(ada)->bibNumber, 102);
        ASSERT_EQ(host().roster().find(bea)->bibNumber, 101);
        const Picture now = picture("bibs swapped");
        EXPECT_TRUE(now.tablets.join(u'\n').contains(u"#101 Bea NorthSon"_s) || now.tablets.join(u'\n').contains(u"#101 Bea"_s))
            << now.tablets.join(u'\n').toStdString();
    }

    // ---- V1's clock goes forward, then back: its re-score of Bea after her
    // final counts all the same, told and audited --------------------------------
    {
        clockAhead_[u"V1"_s] = 3 * 3600;
        score(u"V1"_s, bea, 9.4, EventType::vault);
        finalize(u"V1"_s, bea, EventType::vault);
        ASSERT_TRUE(finalIs(bea, EventType::vault, 9.5)) << finalOf(bea, EventType::vault).value_or(-1);
        clockAhead_[u"V1"_s] = -2 * 3600;
        host().setSystemNotice(std::nullopt);
        score(u"V1"_s, bea, 9.8, EventType::vault);
        EXPECT_TRUE(finalIs(bea, EventType::vault, 9.7)) << finalOf(bea, EventType::vault).value_or(-1);
        EXPECT_TRUE(notice().contains(nameOf(bea)) && notice().contains(u"9.500"_s) && notice().contains(u"9.700"_s))
            << notice().toStdString();
        EXPECT_TRUE(audit().contains(u",final,VAULT,9.500,9.700,YES"_s)) << audit().toStdString();
    }

    // ---- B2, an older judge end, drops; its judge scores Eve on her own. The
    // director removes it and puts the spare on beam, which scores Eve; B2 is
    // back on beam with its queue: which counts is asked ---------------------------
    {
        const ScoreLog offline = entry(u"B2"_s, eve, 9.0, EventType::beam);
        ASSERT_NO_FATAL_FAILURE(drop(u"B2"_s));
        QAction* remove = cardAction(u"B2"_s, u"judge-remove"_s);
        ASSERT_NE(remove, nullptr);
        remove->trigger();
        ASSERT_TRUE(waitUntil([&] { return judgeRecord(host(), u"B2"_s) == nullptr; }));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"SP"_s, EventType::beam));
        score(u"SP"_s, eve, 8.4, EventType::beam);
        score(u"B1"_s, eve, 9.4, EventType::beam);
        finalize(u"B1"_s, eve, EventType::beam);
        ASSERT_TRUE(finalIs(eve, EventType::beam, 8.9));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"SP"_s, EventType::floor));
        ASSERT_NO_FATAL_FAILURE(join(u"B2"_s));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B2"_s, EventType::beam));
        ASSERT_NO_FATAL_FAILURE(sendQueue(u"B2"_s, {offline}));
        EXPECT_TRUE(waitUntil([&] { return end(u"B2"_s).acked(offline.id); }));
        EXPECT_TRUE(finalIs(eve, EventType::beam, 8.9)) << finalOf(eve, EventType::beam).value_or(-1);
        EXPECT_EQ(host().scoreBook().questions().size(), 1) << lastingText().toStdString();
    }
    before = picture("B2's queue asked about");

    // ---- Faye disqualified after her final through Edit Gymnast; Cleo
    // scratched by bib mid-rotation -------------------------------------------------
    {
        ASSERT_NO_FATAL_FAILURE(judged(u"B1"_s, u"B2"_s, faye, EventType::beam, 8.0, 8.2));
        ASSERT_NO_FATAL_FAILURE(editGymnast(faye, [](AthleteEditorPanel& e) {
            auto* out = e.findChild<QCheckBox*>(u"editor-scratched"_s);
            ASSERT_NE(out, nullptr);
            out->click();
        }));
        EXPECT_TRUE(host().roster().find(faye)->isScratched);
        QTest::mouseClick(dashboard()->findChild<QToolButton*>(u"scratch-button"_s), Qt::LeftButton);
        ScratchFloatingPanel* panel = mainWindow()->scratchPanel();
        ASSERT_NE(panel, nullptr);
        QTest::keyClicks(panel->bibField(), u"103"_s);
        QTest::keyClick(panel->bibField(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return mainWindow()->scratchPanel() == nullptr; }));
        settleViews();
        EXPECT_TRUE(host().roster().find(cleo)->isScratched);
        before = picture("a disqualification and a scratch");
        EXPECT_FALSE(before.tablets.join(u'\n').contains(u"Cleo"_s)) << before.tablets.join(u'\n').toStdString();
    }

    // ---- A late gymnast typed in and ticked into the running group on vault --------
    QUuid mia;
    {
        ASSERT_NO_FATAL_FAILURE(typeGymnast(u"Mia"_s, u"Latecomers"_s, 10, u"130"_s));
        mia = idOf(u"Mia"_s);
        EXPECT_EQ(host().roster().find(mia)->ageCategory.value_or(QString()), u"L4 Junior"_s);
        action(u"action-create-groups"_s)->trigger();
        settleViews();
        ASSERT_NE(flowSheet(), nullptr);
        SessionGroupCard* first = flowSheet()->cards().first();
        first->setClubFilter(u"Latecomers"_s);
        click(first, u"select-filtered-button"_s);
        click(flowSheet(), u"done-button"_s);
        ASSERT_NO_FATAL_FAILURE(settleDevices());
        EXPECT_TRUE(viewOf(end(u"V1"_s)).listed().contains(mia));
        // V1 scores her and finalizes: her final waits for V2.
        score(u"V1"_s, mia, 9.3, EventType::vault);
        finalize(u"V1"_s, mia, EventType::vault);
        ASSERT_TRUE(waitUntil([&] { return lastingText().contains(nameOf(mia)); })) << lastingText().toStdString();
    }
    before = picture("a late gymnast, her final waiting");

    // ---- Quit while live, the finalize and the question waiting, then Resume:
    // everything as it was; a gymnast typed after the Resume takes her division --
    {
        QSignalSpy closed(mainWindow(), &HostMainWindow::closed);
        dialogs_.answerAsk(1); // Quit
        action(u"action-quit"_s)->trigger();
        ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
        ASSERT_NO_FATAL_FAILURE(relaunchAndResume());
        for (const QString& code : {u"V1"_s, u"V2"_s, u"B1"_s, u"B2"_s, u"SP"_s})
            ASSERT_NO_FATAL_FAILURE(join(code));
        {
            SCOPED_TRACE("after Quit and Resume");
            expectSame(picture("resumed"), before);
        }
        EXPECT_TRUE(waitUntil([&] { return lastingText().contains(nameOf(mia)); })) << lastingText().toStdString();
        EXPECT_EQ(host().scoreBook().questions().size(), 1);
        score(u"V2"_s, mia, 9.5, EventType::vault);
        EXPECT_TRUE(finalIs(mia, EventType::vault, 9.4)) << finalOf(mia, EventType::vault).value_or(-1);
        ASSERT_NO_FATAL_FAILURE(typeGymnast(u"Nia"_s, u"Latecomers"_s, 13, u"131"_s));
        EXPECT_EQ(host().roster().find(idOf(u"Nia"_s))->ageCategory.value_or(QString()), u"L4 Senior"_s);
    }

    // ---- END MEET in the middle of the morning (the question still open is
    // named), then the afternoon deployed and started ------------------------------
    {
        const ScriptedDialogs::Request asked = pressMeetButton(1);
        EXPECT_EQ(asked.title, u"End Meet?"_s);
        EXPECT_TRUE(asked.text.contains(u"1 from B2 on Beam"_s)) << asked.text.toStdString();
        ASSERT_EQ(host().meet().phase, MeetPhase::completed);
        before = picture("END MEET in the morning");
        dialogs_.answerAsk(1);
        ASSERT_NO_FATAL_FAILURE(deploy(afternoon));
        ASSERT_EQ(host().sessionPlan().activeID(), afternoon);
        EXPECT_EQ(pressMeetButton(1).title, u"Start Meet?"_s);
        ASSERT_EQ(host().meet().phase, MeetPhase::live);
        const Picture now = picture("the afternoon started");
        EXPECT_EQ(now.finals, before.finals);
        EXPECT_EQ(now.places, before.places);
        EXPECT_EQ(viewOf(end(u"V1"_s)).listed(), (QList<QUuid>{idOf(u"Gia"_s), idOf(u"Hope"_s), idOf(u"Ivy"_s)}));
        EXPECT_EQ(viewOf(end(u"B2"_s)).listed(), (QList<QUuid>{idOf(u"Jo"_s), idOf(u"Kim"_s), idOf(u"Lia"_s)}));
    }

    // ---- The director settles the morning's question from its notice ----------------
    {
        auto* lasting = dashboard()->findChild<LastingNoticeList*>(u"lasting-notices"_s);
        ASSERT_NE(lasting, nullptr);
        QPushButton* take = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QPushButton* button : lasting->findChildren<QPushButton*>(u"lasting-notice-choice"_s))
                if (button->isVisible() && button->property("entryCounts").toBool())
                    take = button;
            return take != nullptr;
        })) << lastingText().toStdString();
        host().setSystemNotice(std::nullopt);
        QTest::mouseClick(take, Qt::LeftButton);
        settleViews();
        EXPECT_TRUE(finalIs(eve, EventType::beam, 9.2)) << finalOf(eve, EventType::beam).value_or(-1);
        EXPECT_TRUE(notice().contains(nameOf(eve)) && notice().contains(u"8.900"_s) && notice().contains(u"9.200"_s))
            << notice().toStdString();
        EXPECT_TRUE(audit().contains(u",final,BEAM,8.900,9.200,YES"_s)) << audit().toStdString();
        EXPECT_TRUE(host().scoreBook().questions().isEmpty());
    }

    // ---- The afternoon: scores; V2 and B2 swapped between vault and beam; V1
    // finalizes Hope alone; kill -9; V2 corrects Gia while the offer is up ----------
    const QUuid gia = idOf(u"Gia"_s), hope = idOf(u"Hope"_s), jo = idOf(u"Jo"_s), kim = idOf(u"Kim"_s);
    {
        ASSERT_NO_FATAL_FAILURE(judged(u"V1"_s, u"V2"_s, gia, EventType::vault, 9.0, 9.4));
        ASSERT_NO_FATAL_FAILURE(judged(u"B1"_s, u"B2"_s, jo, EventType::beam, 8.5, 8.7));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"B2"_s, EventType::vault));
        ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V2"_s, EventType::beam));
        before = picture("V2 and B2 swapped");
        EXPECT_EQ(viewOf(end(u"V2"_s)).listed(), (QList<QUuid>{jo, kim, idOf(u"Lia"_s)}));
        ASSERT_NO_FATAL_FAILURE(judged(u"B1"_s, u"V2"_s, kim, EventType::beam, 9.1, 9.3));
        score(u"V1"_s, hope, 9.3, EventType::vault);
        finalize(u"V1"_s, hope, EventType::vault);
        ASSERT_TRUE(waitUntil([&] { return lastingText().contains(nameOf(hope)); })) << lastingText().toStdString();
        before = picture("Hope's final waiting");

        const ScoreLog giaByV2 = standingEntry(u"V2"_s, gia, EventType::vault);
        const QUuid meetID = host().meet().id;
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<MeetSnapshot> disk = durableSnapshot();
            return disk && computeFinalScore(kim, EventType::beam, disk->scoreLogs).has_value();
        }));
        ASSERT_NO_FATAL_FAILURE(killed());
        relaunch();
        int step = 0;
        std::unique_ptr<JudgeEnd> v2;
        ScoreLog corrected = giaByV2;
        corrected.isCorrected = true;
        corrected.correctedValue = 9.8;
        corrected.correctedAt = Clock::nowDate() + clockAhead_.value(u"V2"_s);
        dialogs_.answerAskWhen(
            [&] {
                switch (step) {
                case 0:
                    v2 = std::make_unique<JudgeEnd>(u"V2"_s, portOf(host()));
                    step = 1;
                    return false;
                case 1:
                    if (v2->manager->connectedPeers().isEmpty())
                        return false;
                    v2->older = true;
                    v2->hello();
                    step = 2;
                    return false;
                case 2: {
                    const ConnectedJudge* record = judgeRecord(host(), u"V2"_s);
                    if (!record || !record->isOnline)
                        return false;
                    v2->manager->send(NetworkMessage{m::ScoreCorrected{meetID, corrected}});
                    step = 3;
                    return false;
                }
                default:
                    return !host().heldMessages().isEmpty();
                }
            },
            1); // Resume
        start();
        ASSERT_NO_FATAL_FAILURE(waitResumed(MeetPhase::live));
        ends_[u"V2"_s] = std::move(v2);
        for (const QString& code : {u"V1"_s, u"B1"_s, u"B2"_s, u"SP"_s})
            ASSERT_NO_FATAL_FAILURE(join(code));
        EXPECT_TRUE(finalIs(gia, EventType::vault, 9.4)) << finalOf(gia, EventType::vault).value_or(-1);
        EXPECT_TRUE(notice().contains(nameOf(gia)) && notice().contains(u"9.200"_s) && notice().contains(u"9.400"_s))
            << notice().toStdString();
        EXPECT_TRUE(audit().contains(u",final,VAULT,9.200,9.400,YES"_s)) << audit().toStdString();
        Picture now = picture("killed, resumed with the correction");
        before.finals.replaceInStrings(nameOf(gia) + u" VAULT 9.200"_s, nameOf(gia) + u" VAULT 9.400"_s);
        EXPECT_EQ(now.finals, before.finals);
        EXPECT_EQ(now.divisions, before.divisions);
        EXPECT_EQ(now.tablets, before.tablets);
        EXPECT_TRUE(waitUntil([&] { return lastingText().contains(nameOf(hope)); })) << lastingText().toStdString();
        score(u"B2"_s, hope, 9.5, EventType::vault);
        EXPECT_TRUE(finalIs(hope, EventType::vault, 9.4)) << finalOf(hope, EventType::vault).value_or(-1);
    }

    // ---- END MEET; the power goes before the project is saved; Resume brings
    // the ended meet back whole ---------------------------------------------------------
    {
        EXPECT_EQ(pressMeetButton(1).title, u"End Meet?"_s);
        ASSERT_EQ(host().meet().phase, MeetPhase::completed);
        before = picture("END MEET");
        ASSERT_TRUE(waitUntil([&] {
            const std::optional<MeetSnapshot> disk = durableSnapshot();
            return disk && disk->meet.phase == MeetPhase::completed;
        }));
        ASSERT_NO_FATAL_FAILURE(killed());
        ASSERT_NO_FATAL_FAILURE(relaunchAndResume(MeetPhase::completed));
        for (const QString& code : {u"V1"_s, u"V2"_s, u"B1"_s, u"B2"_s})
            ASSERT_NO_FATAL_FAILURE(join(code));
        SCOPED_TRACE("the ended meet resumed");
        expectSame(picture("ended, resumed"), before);
    }

    // ---- Saved, closed, opened again: the same; Gia's age corrected: she moves
    // to her division in every list, and stays there after another reopening -------
    const auto reopen = [&] {
        action(u"action-save-project"_s)->trigger();
        ASSERT_TRUE(waitUntil([&] { return !host().isSavingProject(); }));
        EXPECT_FALSE(host().savedProject().hasUnsavedChanges());
        action(u"action-new-meet"_s)->trigger();
        settleViews();
        ASSERT_TRUE(host().roster().athletes().isEmpty());
        action(u"action-projects"_s)->trigger();
        ASSERT_TRUE(waitUntil([&] { return dashboard()->projectPickerWindow() != nullptr; }));
        auto* picker = qobject_cast<ProjectPicker*>(dashboard()->projectPickerWindow());
        ASSERT_NE(picker, nullptr);
        int row = -1;
        for (int i = 0; i < dashboard()->projects().size(); ++i)
            if (dashboard()->projects().at(i).name == host().meet().name || row < 0)
                row = i;
        ASSERT_GE(row, 0);
        const QPointer<ProjectPicker> alive(picker);
        picker->openProjectDocument(row);
        ASSERT_TRUE(waitUntil([&] { return !alive || !alive->isOpening(); }));
        ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 14; }));
        settleViews();
    };
    {
        ASSERT_NO_FATAL_FAILURE(reopen());
        SCOPED_TRACE("the project opened again");
        expectSame(picture("reopened"), before);
    }
    {
        ASSERT_NO_FATAL_FAILURE(editGymnast(gia, [](AthleteEditorPanel& e) { retype(e, u"editor-age"_s, u"13"_s); }));
        EXPECT_EQ(host().roster().find(gia)->ageCategory.value_or(QString()), u"L4 Senior"_s);
        before = picture("Gia's age corrected");
        ASSERT_NO_FATAL_FAILURE(reopen());
        SCOPED_TRACE("the corrected project opened again");
        expectSame(picture("corrected, reopened"), before);
    }
}

// A meet set up and never started nor saved: kill -9 before START, and the
// next start offers it whole (roster, divisions, sessions, the devices' places).
TEST_F(MeetDayMishapsTest, AMeetKilledBeforeStartIsOfferedWhole)
{
    start();
    ASSERT_NE(dashboard(), nullptr);
    QList<Athlete> roster;
    for (const auto& [first, age] : {std::pair{u"Ada"_s, 7}, std::pair{u"Bea"_s, 10}, std::pair{u"Cleo"_s, 13}}) {
        Athlete a = testAthlete(first, u"North"_s, {EventType::vault, EventType::beam});
        a.club = u"North"_s;
        a.level = u"Level 4"_s;
        a.age = age;
        a.bibNumber = 101 + int(roster.size());
        roster.push_back(a);
    }
    host().setAthletes(roster);
    action(u"action-age-divisions"_s)->trigger();
    settleViews();
    AgeDivisionsSetupView* divisions = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = w->findChild<AgeDivisionsSetupView*>(); found && found->isVisible())
            divisions = found;
    ASSERT_NE(divisions, nullptr);
    click(divisions, u"template-Level 4"_s);
    divisions->window()->close();
    ASSERT_NO_FATAL_FAILURE(makeSession(u"Morning"_s, {{u"North"_s, EventType::vault}}));
    ASSERT_NO_FATAL_FAILURE(join(u"V1"_s));
    ASSERT_NO_FATAL_FAILURE(assignFromCard(u"V1"_s, EventType::vault));
    ASSERT_NO_FATAL_FAILURE(deploy(sessionNamed(u"Morning"_s)));
    const Picture before = picture("set up");
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<MeetSnapshot> disk = durableSnapshot();
        return disk && disk->athletes.size() == 3 && disk->sessions.size() == 1;
    }));
    ASSERT_NO_FATAL_FAILURE(killed());
    ASSERT_NO_FATAL_FAILURE(relaunchAndResume(MeetPhase::setup));
    ASSERT_NO_FATAL_FAILURE(join(u"V1"_s));
    expectSame(picture("resumed"), before);
    EXPECT_EQ(host().sessionPlan().activeID(), sessionNamed(u"Morning"_s));
    EXPECT_EQ(host().judgePlaceOf(u"V1"_s, EventType::vault), JudgeSlot::A);
}
