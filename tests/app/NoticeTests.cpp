// The host's notices in the dashboard: passing ones leave by themselves
// (successes) or stay until closed (errors), with their own symbols; those
// of conditions that last stay beside them while their cause lasts, always
// the ones worked out from the meet; neither covers nor moves a control.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include <QDir>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "host/LastingNotice.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "ui/LastingNoticeList.h"
#include "ui/NoticeCard.h"

using namespace corvexa;
using namespace corvexa::testing;

class NoticeTest : public AppTest {
protected:
    NoticeCard* card() { return dashboard()->findChild<NoticeCard*>(QStringLiteral("notice-card")); }
    LastingNoticeList* lasting() { return dashboard()->findChild<LastingNoticeList*>(QStringLiteral("lasting-notices")); }
    QWidget* band() { return dashboard()->findChild<QWidget*>(QStringLiteral("notice-band")); }
};

TEST_F(NoticeTest, SuccessesLeaveByThemselvesErrorsStayWithTheirOwnSymbol)
{
    start();
    struct Case {
        const char* what;
        NoticeKind kind;
        QString symbol;
        bool leaves;
    };
    const QList<Case> cases{
        {"success", NoticeKind::success, QStringLiteral("checkmark.circle.fill"), true},
        {"information", NoticeKind::info, QStringLiteral("info.circle.fill"), true},
        {"error", NoticeKind::error, QStringLiteral("exclamationmark.triangle.fill"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host().postSystemNotice(QStringLiteral("Something happened"), c.kind, 0.05);
        ASSERT_TRUE(host().systemNotice().has_value());
        EXPECT_EQ(card()->symbolName(), c.symbol);
        EXPECT_TRUE(waitUntil([&] { return card()->isVisible(); }));
        if (c.leaves) {
            EXPECT_TRUE(waitUntil([&] { return !host().systemNotice().has_value(); }));
            EXPECT_TRUE(waitUntil([&] { return !card()->isVisible(); }));
        } else {
            runEventLoopFor(200); // four times its duration
            EXPECT_TRUE(host().systemNotice().has_value());
            EXPECT_FALSE(card()->isTimingOut());
            host().setSystemNotice(std::nullopt);
        }
    }
    // A success replaced by an error before its time: the error stays.
    host().postSystemNotice(QStringLiteral("Project Saved"), NoticeKind::success, 0.05);
    host().postSystemNotice(QStringLiteral("Save Failed: disk full"), NoticeKind::error, 0.05);
    runEventLoopFor(200);
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_EQ(host().systemNotice()->message, QStringLiteral("Save Failed: disk full"));
}

// While the restore snapshot or the journal cannot be written the main
// window says so and why, in a notice that lasts: passing notices come and
// go beside it, the director cannot close it, and it goes once a write
// succeeds.
TEST_F(NoticeTest, ScoresThatCannotBeSavedAreToldUntilTheyAre)
{
    start();
    host().setAthletes({testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"))});
    const QString snapshot = MeetSnapshotManager().snapshotURL();
    const QString expected = QStringLiteral("Scores cannot be saved: the restore snapshot in ")
        + QDir::toNativeSeparators(QFileInfo(snapshot).absolutePath())
        + QStringLiteral(" cannot be written (rename: Is a directory).");
    const auto shown = [&] { return lasting()->isVisible() && lasting()->messages() == QStringList{expected}; };
    // A folder where the snapshot file goes: no snapshot can be written.
    QFile::remove(snapshot);
    ASSERT_TRUE(QDir().mkpath(snapshot));
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    ASSERT_TRUE(waitUntil(shown));
    EXPECT_EQ(lasting()->findChild<QToolButton*>(QStringLiteral("lasting-notice-close")), nullptr);
    ASSERT_EQ(host().lastingNotices().size(), 1);
    EXPECT_EQ(host().lastingNotices().first().kind, NoticeKind::error);

    // Passing notices come, are closed or replaced: it stays.
    host().postSystemNotice(QStringLiteral("Adding athlete during live session"), NoticeKind::info);
    ASSERT_TRUE(waitUntil([&] { return card()->isVisible(); }));
    EXPECT_TRUE(shown());
    host().postSystemNotice(QStringLiteral("Save Failed: disk full"), NoticeKind::error);
    QTest::mouseClick(card()->findChild<QToolButton*>(QStringLiteral("notice-close")), Qt::LeftButton);
    ASSERT_FALSE(host().systemNotice().has_value());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown());

    // Written again: the notice goes.
    ASSERT_TRUE(QDir(snapshot).removeRecursively());
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
    EXPECT_TRUE(waitUntil([&] { return !lasting()->isVisible() && host().lastingNotices().isEmpty(); }));
}

// A score the host cannot order against what stands in its place: its
// notice names both and has a button for each choice; the director's click
// decides, and the notice goes.
TEST_F(NoticeTest, TheDirectorChoosesWhichScoreCountsFromTheNotice)
{
    start();
    Athlete ada = testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"));
    host().setAthletes({ada});
    const auto entry = [&](const QString& device, double value, JudgeSlot slot, quint64 arrival) {
        ScoreLog e;
        e.id = QUuid::createUuid();
        e.athleteID = ada.id;
        e.judgeID = QUuid::createUuid();
        e.apparatus = EventType::vault;
        e.value = value;
        e.submittedAt = Clock::nowDate();
        e.receivedAt = Clock::nowDate();
        e.arrival = arrival;
        e.judgeSlot = slot;
        e.deviceID = device;
        return e;
    };
    const ScoreLog a = entry(QStringLiteral("VLT1"), 9.4, JudgeSlot::A, 1);
    const ScoreLog spare = entry(QStringLiteral("SPARE"), 8.4, JudgeSlot::B, 2);
    ScoreLog queued = entry(QStringLiteral("VLT2"), 9.0, JudgeSlot::B, 3);
    queued.madeOffline = true;
    queued.offlineSince = 1;
    MeetSnapshot snapshot = host().makeSnapshot();
    snapshot.scoreLogs = {a, spare};
    snapshot.scoreOrder.questions = {ScoreQuestion{queued, spare.id}};
    host().applySnapshot(snapshot);
    host().setAthletes({ada});
    ASSERT_TRUE(waitUntil([&] { return lasting()->isVisible() && lasting()->messages().size() == 1; }));
    const QString message = lasting()->messages().first();
    for (const QString& word : {QStringLiteral("Ada Lind"), QStringLiteral("9.000"), QStringLiteral("8.400"),
                                QStringLiteral("VLT2"), QStringLiteral("SPARE")})
        EXPECT_TRUE(message.contains(word)) << message.toStdString();
    QPushButton* take = nullptr;
    QList<QPushButton*> buttons = lasting()->findChildren<QPushButton*>(QStringLiteral("lasting-notice-choice"));
    buttons.removeIf([&](QPushButton* b) { return !b->isVisibleTo(lasting()); });
    ASSERT_EQ(buttons.size(), 2);
    for (QPushButton* button : buttons)
        if (button->property("entryCounts").toBool())
            take = button;
    ASSERT_TRUE(take);
    EXPECT_TRUE(take->text().contains(QStringLiteral("9.000")) && take->text().contains(QStringLiteral("VLT2")));
    QTest::mouseClick(take, Qt::LeftButton);
    EXPECT_TRUE(host().scoreBook().find(queued.id));
    EXPECT_FALSE(host().scoreBook().find(spare.id));
    EXPECT_NEAR(host().scoreBook().finalScoreOf(ada.id, EventType::vault).value_or(-1), 9.2, 1e-9);
    EXPECT_TRUE(waitUntil([&] { return host().lastingNotices().isEmpty() && !lasting()->isVisible(); }));
}

// While a write fails the host tries it again by itself, with nothing of the
// meet changing: the notice stays while the tries fail and goes with the
// first one that succeeds, no score or change needed.
TEST_F(NoticeTest, AFailedWriteIsTriedAgainAndItsNoticeGoesOnceOneSucceeds)
{
    start();
    HostDurations quick = host().durations();
    quick.failedWriteRetryMs = 20;
    host().setDurations(quick);
    // A meet in setup: no change of it asks for a write.
    host().setAthletes({testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"))});
    const QString snapshot = MeetSnapshotManager().snapshotURL();
    const auto told = [&] {
        const QStringList shown = lasting()->messages();
        return lasting()->isVisible() && shown.size() == 1
            && shown.first().startsWith(QStringLiteral("Scores cannot be saved: "));
    };
    QFile::remove(snapshot);
    ASSERT_TRUE(QDir().mkpath(snapshot));
    const auto unblock = qScopeGuard([&] { QDir(snapshot).removeRecursively(); });
    LogCapture log;
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    ASSERT_TRUE(waitUntil(told));

    // Tried again and failing still: the notice stays.
    ASSERT_TRUE(waitUntil([&] { return log.count(QStringLiteral("❌ Autosave failed: retryFailedWrite")) >= 2; }));
    EXPECT_TRUE(told());

    // Room again: the next try writes the snapshot, and the notice goes.
    ASSERT_TRUE(QDir(snapshot).removeRecursively());
    ASSERT_TRUE(waitUntil([&] { return host().lastingNotices().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return !lasting()->isVisible(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("💾 Autosaved snapshot: retryFailedWrite")));
    const std::optional<MeetSnapshot> onDisk = MeetSnapshotManager().load();
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->athletes.size(), 1);
}

// "End meet first" answers what may not be done while the meet is live. It
// goes as the meet ends, but a notice that took its place meanwhile stays.
TEST_F(NoticeTest, EndMeetFirstGoesWhenTheMeetEnds)
{
    start();
    host().setAthletes({testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"))});
    auto* meetButton = dashboard()->findChild<QPushButton*>(QStringLiteral("meet-button"));
    ASSERT_NE(meetButton, nullptr);
    struct Case {
        const char* command;
        std::optional<QString> later; // a notice posted after the refusal
    };
    const QList<Case> cases{
        {"action-new-meet", std::nullopt},
        {"action-import-csv", std::nullopt},
        {"action-new-meet", QStringLiteral("Adding athlete during live session")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Meet live = host().meet();
        live.phase = MeetPhase::live;
        host().setMeet(live);
        ASSERT_TRUE(waitUntil([&] { return meetButton->text() == QStringLiteral("END MEET"); }));
        action(QString::fromLatin1(c.command))->trigger();
        ASSERT_TRUE(waitUntil([&] { return card()->isVisible() && card()->message() == QStringLiteral("End meet first"); }));
        if (c.later)
            host().postSystemNotice(*c.later, NoticeKind::info, HostController::kNoticeStays);

        // END MEET, as the director ends it.
        dialogs_.answerAsk(1);
        QTest::mouseClick(meetButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return host().meet().phase == MeetPhase::completed; }));
        ASSERT_TRUE(waitUntil([&] { return meetButton->text() == QStringLiteral("MEET COMPLETED"); }));
        if (c.later) {
            ASSERT_TRUE(host().systemNotice().has_value());
            EXPECT_EQ(host().systemNotice()->message, *c.later);
            host().setSystemNotice(std::nullopt);
        } else {
            EXPECT_FALSE(host().systemNotice().has_value());
        }
        EXPECT_TRUE(waitUntil([&] { return !card()->isVisible(); }));
    }
}

TEST_F(NoticeTest, SavingShowsASuccessThatCoversNoPanel)
{
    HostMainWindow* main = start();
    Meet meet = host().meet();
    meet.name = QStringLiteral("Spring Open");
    host().setMeet(meet);
    action(QStringLiteral("action-save-project"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return !host().isSavingProject(); }));
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_EQ(host().systemNotice()->message, QStringLiteral("Project Saved"));
    EXPECT_EQ(host().systemNoticeKind(), NoticeKind::success);
    EXPECT_TRUE(card()->isTimingOut());
    ASSERT_TRUE(waitUntil([&] { return band()->isVisible() && band()->height() > 0; }));
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    // The strip takes its own place above the panels: no panel, and so no
    // search field or athlete row, lies under it.
    const QRect strip(band()->mapTo(main, QPoint(0, 0)), band()->size());
    auto* grid = dashboard()->findChild<QWidget*>(QStringLiteral("dashboard-grid"));
    const QRect panels(grid->mapTo(main, QPoint(0, 0)), grid->size());
    EXPECT_FALSE(strip.intersects(panels));
    EXPECT_LE(strip.bottom(), panels.top());
}

TEST_F(NoticeTest, ANoticeTakesItsOwnRoomAndAShortOneMovesNoControl)
{
    HostMainWindow* main = start();
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    // Where every control of the dashboard lies, in the window.
    auto places = [&] {
        QList<QRect> out;
        for (QWidget* w : dashboard()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->focusPolicy() != Qt::NoFocus && !band()->isAncestorOf(w)
                && !card()->isAncestorOf(w) && !lasting()->isAncestorOf(w))
                out.push_back(QRect(w->mapTo(main, QPoint(0, 0)), w->size()));
        }
        return out;
    };
    // No control lies under a notice shown.
    auto covered = [&] {
        QList<QRect> notices;
        for (QWidget* n : {static_cast<QWidget*>(card()), static_cast<QWidget*>(lasting())})
            if (n->isVisible())
                notices.push_back(QRect(n->mapTo(main, QPoint(0, 0)), n->size()));
        int count = 0;
        for (const QRect& control : places())
            for (const QRect& notice : notices)
                count += control.intersects(notice) ? 1 : 0;
        return count;
    };
    const QList<QRect> before = places();
    ASSERT_GT(before.size(), 10);
    const QRect bandBefore(band()->mapTo(main, QPoint(0, 0)), band()->size());
    const QString longest = QStringLiteral("Results saved on this computer but not uploaded: enter the results "
                                           "service's https address and key in Settings. ")
        + QStringLiteral("Live results are online: https://results.example.org/meets/view.html?slug=spring-open-ab12");
    for (const QString& message : {QStringLiteral("Project Saved"), longest}) {
        SCOPED_TRACE(message.toStdString());
        host().postSystemNotice(message, NoticeKind::error);
        ASSERT_TRUE(waitUntil([&] { return card()->isVisible(); }));
        QApplication::processEvents();
        QApplication::processEvents();
        // The card starts where the band's place does and the message shows
        // whole, at the window's own size: a short one within the band, a
        // long one in a band grown to hold it, the panels below giving it room.
        const QRect strip(card()->mapTo(main, QPoint(0, 0)), card()->size());
        const QRect bandNow(band()->mapTo(main, QPoint(0, 0)), band()->size());
        auto* place = band()->findChild<QWidget*>(QStringLiteral("notice-place"));
        EXPECT_EQ(strip.topLeft(), place->mapTo(main, QPoint(0, 0)));
        auto* text = card()->findChild<QLabel*>(QStringLiteral("notice-message"));
        EXPECT_GE(text->font().pointSizeF(), QApplication::font().pointSizeF());
        EXPECT_LE(text->heightForWidth(text->width()), text->height());
        EXPECT_TRUE(QRect(text->mapTo(main, QPoint(0, 0)), text->size()).bottom() <= strip.bottom());
        EXPECT_TRUE(bandNow.contains(strip));
        EXPECT_EQ(covered(), 0);
        if (message == longest) {
            EXPECT_GT(bandNow.height(), bandBefore.height());
        } else {
            EXPECT_EQ(bandNow, bandBefore);
            EXPECT_EQ(places(), before);
        }
        host().setSystemNotice(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !card()->isVisible(); }));
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(places(), before);
        EXPECT_EQ(QRect(band()->mapTo(main, QPoint(0, 0)), band()->size()), bandBefore);
    }

    // A notice that lasts comes beside a passing one, over a place of its
    // own in the band, covers nothing, and goes: the controls are back.
    host().setAthletes({testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"))});
    QApplication::processEvents();
    const QList<QRect> withRoster = places();
    const QString snapshot = MeetSnapshotManager().snapshotURL();
    QFile::remove(snapshot);
    ASSERT_TRUE(QDir().mkpath(snapshot));
    const auto unblock = qScopeGuard([&] { QDir(snapshot).removeRecursively(); });
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    host().postSystemNotice(QStringLiteral("Project Saved"), NoticeKind::error);
    ASSERT_TRUE(waitUntil([&] { return lasting()->isVisible() && card()->isVisible(); }));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(covered(), 0);
    const QRect list(lasting()->mapTo(main, QPoint(0, 0)), lasting()->size());
    const QRect strip(card()->mapTo(main, QPoint(0, 0)), card()->size());
    EXPECT_FALSE(list.intersects(strip));
    EXPECT_EQ(list.top(), bandBefore.top() + 2);
    EXPECT_TRUE(QRect(band()->mapTo(main, QPoint(0, 0)), band()->size()).contains(list));
    ASSERT_TRUE(QDir(snapshot).removeRecursively());
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
    host().setSystemNotice(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !lasting()->isVisible() && !card()->isVisible(); }));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(places(), withRoster);
}

namespace {

// What the meet's conditions are, kept by the test as it acts: the devices'
// events, places and refused scores, the finals asked for on bars, the
// scratches and whether writes fail. The notices the director should see
// are worked out from it afresh.
struct ConditionModel {
    QHash<QString, std::optional<EventType>> events; // none: on no event
    QSet<QString> removed;
    QHash<EventType, std::array<QString, 2>> places;
    QMap<QString, QSet<ScoreRefusal>> refused;
    QSet<QUuid> waiting; // athletes whose final on bars was asked for
    QSet<QUuid> scratched;
    bool unsaved = false;

    bool judges(const QString& code, EventType event) const
    {
        return !removed.contains(code) && events.value(code) == event;
    }
    void release(const QString& code)
    {
        for (auto& holders : places)
            for (QString& holder : holders)
                if (holder == code)
                    holder.clear();
    }
    // As the director's Assign does: the place held there, else a free one.
    void assign(const QString& code, EventType event)
    {
        removed.remove(code);
        refused.remove(code);
        events[code] = event;
        std::array<QString, 2>& held = places[event];
        if (held[0] == code || held[1] == code)
            return;
        release(code);
        for (QString& holder : held)
            if (holder.isEmpty() || !judges(holder, event)) {
                holder = code;
                return;
            }
    }
    void remove(const QString& code)
    {
        removed.insert(code);
        refused.remove(code);
        events[code] = std::nullopt;
        release(code);
    }
    bool lacksPlace(const QString& code) const
    {
        const std::optional<EventType> event = events.value(code);
        if (!event || removed.contains(code))
            return false;
        const std::array<QString, 2> held = places.value(*event);
        if (held[0] == code || held[1] == code)
            return false;
        return std::all_of(held.cbegin(), held.cend(), [&](const QString& h) { return !h.isEmpty() && judges(h, *event); });
    }
    QStringList keys(const QList<QUuid>& onBars) const
    {
        QStringList out;
        if (unsaved)
            out.push_back(QStringLiteral("scoresUnsaved"));
        QStringList codes = events.keys();
        std::sort(codes.begin(), codes.end());
        for (const QString& code : std::as_const(codes)) {
            if (lacksPlace(code))
                out.push_back(QStringLiteral("noJudgePlace:") + code);
            QList<ScoreRefusal> causes = refused.value(code).values();
            std::sort(causes.begin(), causes.end());
            for (ScoreRefusal cause : std::as_const(causes))
                out.push_back(QStringLiteral("scoreRefused:%1:").arg(int(cause)) + code);
        }
        const bool barsJudged = std::any_of(codes.cbegin(), codes.cend(),
                                            [&](const QString& c) { return judges(c, EventType::bars); });
        const bool anyWaits = std::any_of(onBars.cbegin(), onBars.cend(), [&](const QUuid& id) {
            return waiting.contains(id) && !scratched.contains(id);
        });
        if (barsJudged && anyWaits)
            out.push_back(QStringLiteral("finalsWait:bars"));
        return out;
    }
};

} // namespace

// Conditions come and go in random order: devices refused, moved, removed
// and assigned again, finals asked for on bars, athletes scratched and back,
// writes failing and succeeding, passing notices posted and closed. After
// each turn the dashboard shows exactly the notices worked out afresh from
// the meet, and those the test works out from what it did.
TEST_F(NoticeTest, TheNoticesShownAreAlwaysThoseWorkedOutFromTheMeet)
{
    for (const quint32 seed : {11u, 29u, 4242u, QRandomGenerator::global()->generate()}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        SetUp();
        start();
        // Finals are asked for while the meet is live.
        Meet live = host().meet();
        live.phase = MeetPhase::live;
        host().setMeet(live);
        QRandomGenerator random(seed);
        HostDurations durations = host().durations();
        durations.finalizeHoldMs = 0; // every wait is told by the next turn
        host().setDurations(durations);
        QList<Athlete> roster;
        for (int i = 0; i < 4; ++i) {
            Athlete a = testAthlete(QStringLiteral("Gym"), QString::number(i), {EventType::vault, EventType::bars});
            a.bibNumber = 20 + i;
            roster.push_back(a);
        }
        host().setAthletes(roster);
        ConditionModel model;
        std::map<QString, std::unique_ptr<JudgeEnd>> ends;
        for (const QString& code : {QStringLiteral("B1"), QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("S")}) {
            ends[code] = joinIdleJudge(host(), code);
            ASSERT_NE(ends[code], nullptr);
            model.events[code] = std::nullopt;
        }
        const auto record = [&](const QString& code) -> const ConnectedJudge* {
            if (!judgeRecord(host(), code)) {
                ends[code]->hello();
                EXPECT_TRUE(waitUntil([&] { return judgeRecord(host(), code) != nullptr; }));
            }
            return judgeRecord(host(), code);
        };
        const auto assign = [&](const QString& code, EventType event) {
            host().assignJudgeToEvent(*record(code), QString(), event);
            model.assign(code, event);
        };
        assign(QStringLiteral("D1"), EventType::vault);
        assign(QStringLiteral("D2"), EventType::vault);
        assign(QStringLiteral("B1"), EventType::bars);
        const QString snapshot = MeetSnapshotManager().snapshotURL();
        const auto unblock = qScopeGuard([&] { QDir(snapshot).removeRecursively(); });
        QList<QUuid> onBars;
        for (const Athlete& a : std::as_const(roster))
            onBars.push_back(a.id);

        const QStringList codes{QStringLiteral("B1"), QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("S")};
        for (int turn = 0; turn < 30; ++turn) {
            const QString code = codes.at(random.bounded(int(codes.size())));
            const Athlete& athlete = roster.at(random.bounded(int(roster.size())));
            QString what;
            switch (random.bounded(8)) {
            case 0: { // a score for an event the device does not judge
                const EventType event = model.events.value(code) == EventType::bars ? EventType::vault : EventType::bars;
                ScoreLog s;
                s.id = QUuid::createUuid();
                s.athleteID = athlete.id;
                s.judgeID = QUuid::createUuid();
                s.apparatus = event;
                s.value = 9.0;
                s.deviceID = code;
                ends[code]->manager->send(NetworkMessage{message::Score{host().meet().id, s}});
                model.refused[code].insert(model.removed.contains(code) ? ScoreRefusal::removedDevice
                                                                          : ScoreRefusal::notOnEvent);
                what = QStringLiteral("stray score from ") + code;
                break;
            }
            case 1:
            case 2: { // assigned to vault or bars
                const EventType event = random.bounded(2) ? EventType::vault : EventType::bars;
                assign(code, event);
                what = QStringLiteral("assign ") + code + QLatin1Char(' ') + rawValue(event);
                break;
            }
            case 3: // removed
                if (const ConnectedJudge* judge = judgeRecord(host(), code); judge && !model.removed.contains(code)) {
                    host().removeJudge(*judge);
                    model.remove(code);
                }
                what = QStringLiteral("remove ") + code;
                break;
            case 4: // a final asked for on bars by a device judging it from a place
                for (const QString& c : codes)
                    if (model.judges(c, EventType::bars) && host().judgePlaceOf(c, EventType::bars)) {
                        ends[c]->manager->send(NetworkMessage{
                            message::FinalizeScore{host().meet().id, athlete.id, EventType::bars, 0}});
                        // A scratched athlete is on no device's list: her final is not asked for.
                        if (!model.scratched.contains(athlete.id))
                            model.waiting.insert(athlete.id);
                        break;
                    }
                what = QStringLiteral("finalize ") + athlete.lastName;
                break;
            case 5: // scratched, or back
                host().toggleScratch(*athlete.bibNumber);
                if (!model.scratched.remove(athlete.id))
                    model.scratched.insert(athlete.id);
                what = QStringLiteral("scratch ") + athlete.lastName;
                break;
            case 6: // the snapshot cannot be written, or can again
                if (model.unsaved) {
                    ASSERT_TRUE(QDir(snapshot).removeRecursively());
                    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
                } else {
                    // No write still under way on the autosaver's thread,
                    // which would put the file back in the folder's place.
                    ASSERT_TRUE(waitUntil([&] { return !host().hasPendingAutosave(); }));
                    QFile::remove(snapshot);
                    ASSERT_TRUE(QDir().mkpath(snapshot));
                    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
                }
                model.unsaved = !model.unsaved;
                what = QStringLiteral("writes fail: ") + (model.unsaved ? QStringLiteral("yes") : QStringLiteral("no"));
                break;
            default: // a passing notice, posted or closed
                if (host().systemNotice())
                    host().setSystemNotice(std::nullopt);
                else
                    host().postSystemNotice(QStringLiteral("Project Saved"), NoticeKind::error);
                what = QStringLiteral("passing notice");
                break;
            }
            SCOPED_TRACE("turn " + std::to_string(turn) + ": " + what.toStdString());
            for (auto& [c, end] : ends)
                ASSERT_TRUE(end->roundTrip(host())) << c.toStdString();
            const QStringList expected = model.keys(onBars);
            ASSERT_TRUE(waitUntil([&] { return lasting()->keys() == expected; }))
                << "shown: " << lasting()->keys().join(u' ').toStdString()
                << "\nexpected: " << expected.join(u' ').toStdString();
            QStringList afresh;
            for (const LastingNotice& n : host().lastingNoticesNow())
                afresh.push_back(n.message);
            EXPECT_EQ(lasting()->messages(), afresh);
            EXPECT_EQ(lasting()->isVisible(), !expected.isEmpty());
        }
        ends.clear();
    }
}
