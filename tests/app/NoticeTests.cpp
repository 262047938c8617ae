// The host's notice banner in the dashboard: successes leave by themselves,
// errors carry their own symbol and stay, and the strip neither covers nor
// moves a control.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "ui/NoticeCard.h"

using namespace corvexa;
using namespace corvexa::testing;

class NoticeTest : public AppTest {
protected:
    NoticeCard* card() { return dashboard()->findChild<NoticeCard*>(QStringLiteral("notice-card")); }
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

// While the restore snapshot cannot be written the main window says so and
// why, in an error notice that stays: closed, or replaced by another notice,
// it comes back at the next failed write. It goes once a write succeeds.
TEST_F(NoticeTest, ScoresThatCannotBeSavedAreToldUntilTheyAre)
{
    start();
    host().setAthletes({testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"))});
    const QString snapshot = MeetSnapshotManager().snapshotURL();
    const QString expected = QStringLiteral("Scores cannot be saved: the restore snapshot in ")
        + QDir::toNativeSeparators(QFileInfo(snapshot).absolutePath())
        + QStringLiteral(" cannot be written (rename: Is a directory).");
    const auto shown = [&] {
        return host().systemNotice() && host().systemNotice()->message == expected
            && host().systemNoticeKind() == NoticeKind::error && card()->isVisible() && card()->message() == expected;
    };
    // A folder where the snapshot file goes: no snapshot can be written.
    QFile::remove(snapshot);
    ASSERT_TRUE(QDir().mkpath(snapshot));
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    ASSERT_TRUE(waitUntil(shown));
    EXPECT_FALSE(card()->isTimingOut()); // it stays

    // Closed by the director, or replaced: back at the next failed write.
    QTest::mouseClick(card()->findChild<QToolButton*>(QStringLiteral("notice-close")), Qt::LeftButton);
    ASSERT_FALSE(host().systemNotice().has_value());
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    EXPECT_TRUE(waitUntil(shown));
    host().postSystemNotice(QStringLiteral("Adding athlete during live session"), NoticeKind::info);
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    EXPECT_TRUE(waitUntil(shown));

    // Written again: the notice goes.
    ASSERT_TRUE(QDir(snapshot).removeRecursively());
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
    EXPECT_FALSE(host().systemNotice().has_value());
    EXPECT_TRUE(waitUntil([&] { return !card()->isVisible(); }));

    // A notice that took its place is not the failure's to take away.
    ASSERT_TRUE(QFile::remove(snapshot));
    ASSERT_TRUE(QDir().mkpath(snapshot));
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::failed);
    ASSERT_TRUE(waitUntil(shown));
    host().postSystemNotice(QStringLiteral("Save Failed: disk full"), NoticeKind::error);
    ASSERT_TRUE(QDir(snapshot).removeRecursively());
    ASSERT_EQ(host().autosaveNow(QStringLiteral("test")), HostController::SnapshotWrite::written);
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_EQ(host().systemNotice()->message, QStringLiteral("Save Failed: disk full"));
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
        return host().systemNotice() && host().systemNotice()->message.startsWith(QStringLiteral("Scores cannot be saved: "))
            && card()->isVisible();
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
    ASSERT_TRUE(waitUntil([&] { return !host().systemNotice().has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return !card()->isVisible(); }));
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

TEST_F(NoticeTest, ANoticeComingAndGoingMovesNoControl)
{
    HostMainWindow* main = start();
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    // Where every control of the dashboard lies, in the window.
    auto places = [&] {
        QList<QRect> out;
        for (QWidget* w : dashboard()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->focusPolicy() != Qt::NoFocus && !band()->isAncestorOf(w)
                && !card()->isAncestorOf(w))
                out.push_back(QRect(w->mapTo(main, QPoint(0, 0)), w->size()));
        }
        return out;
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
        EXPECT_EQ(places(), before);
        const QRect bandNow(band()->mapTo(main, QPoint(0, 0)), band()->size());
        EXPECT_EQ(bandNow, bandBefore);
        // The card starts where the band does and the message shows whole, at
        // the window's own size: a short one within the band, a long one on
        // a card grown over the panels below.
        const QRect strip(card()->mapTo(main, QPoint(0, 0)), card()->size());
        auto* place = band()->findChild<QWidget*>(QStringLiteral("notice-place"));
        EXPECT_EQ(strip.topLeft(), place->mapTo(main, QPoint(0, 0)));
        auto* text = card()->findChild<QLabel*>(QStringLiteral("notice-message"));
        EXPECT_GE(text->font().pointSizeF(), QApplication::font().pointSizeF());
        EXPECT_LE(text->heightForWidth(text->width()), text->height());
        EXPECT_TRUE(QRect(text->mapTo(main, QPoint(0, 0)), text->size()).bottom() <= strip.bottom());
        if (message == longest)
            EXPECT_GT(strip.height(), bandBefore.height());
        else
            EXPECT_TRUE(bandBefore.contains(strip));
        host().setSystemNotice(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !card()->isVisible(); }));
        QApplication::processEvents();
        EXPECT_EQ(places(), before);
    }
}
