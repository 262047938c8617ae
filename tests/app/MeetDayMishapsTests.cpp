// A two-session meet day's morning through the windows, with four judge
// devices on the loopback link: two speak as the project's own judge end does
// (its greeting, its queue sent back marked as made offline), two as an older
// judge end that sends the link's messages without the optional fields, and a
// spare. The mishaps: a tablet put on its event and not heard again until the
// meet runs, coming back with its queue; bibs swapped mid-rotation through
// Edit Gymnast; a tablet whose clock goes forward and then back, and its
// re-score after the final; an older tablet removed while away, the spare
// scoring in its place, and the older tablet back with its queue. After each
// step every tablet's list and card, the score review, the hall's board,
// every list of places (awards on screen and printed, official results and
// their CSV, the public document and its preview) and the finals agree.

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
        if (ends_.count(code)) {
            ASSERT_TRUE(end(code).roundTrip(host()));
        }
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
            if (slot) {
                EXPECT_EQ(place, u"Place "_s + rawValue(*slot)) << code.toStdString();
            }
            p.tablets.push_back(code + u' ' + place + u": "_s + shown.join(u", "_s));
        }
        // The hall's board shows a final as it stands.
        if (host().broadcastState() && host().broadcastState()->liveScore) {
            const LiveScoreState& live = *host().broadcastState()->liveScore;
            const std::optional<double> made = finalOf(live.athleteID, live.apparatus);
            if (live.isFinal && made && live.finalScore) {
                EXPECT_NEAR(*live.finalScore, *made, 1e-9) << nameOf(live.athleteID).toStdString();
            }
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

TEST_F(MeetDayMishapsTest, AMorningWithFourTabletsTwoOfThemOlderAndItsMishaps)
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
    ASSERT_FALSE(sessionNamed(u"Afternoon"_s).isNull());
    const QUuid ada = idOf(u"Ada"_s), bea = idOf(u"Bea"_s);
    const QUuid dana = idOf(u"Dana"_s), eve = idOf(u"Eve"_s);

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
        EXPECT_TRUE(waitUntil([&] { return end(u"V2"_s).acked(queued.at(0).id) && end(u"V2"_s).acked(queued.at(1).id); }));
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
        EXPECT_EQ(now.finals, before.finals);
        EXPECT_EQ(now.places, before.places);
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
    picture("B2's queue asked about");
}
