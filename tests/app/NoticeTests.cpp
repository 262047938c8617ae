// The host's notice banner in the dashboard: successes leave by themselves,
// errors carry their own symbol and stay, and the strip neither covers nor
// moves a control.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "AppTestSupport.h"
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
            if (w->isVisible() && w->focusPolicy() != Qt::NoFocus && !band()->isAncestorOf(w))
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
        // The whole card lies in the band, none of it cut.
        const QRect strip(card()->mapTo(main, QPoint(0, 0)), card()->size());
        EXPECT_TRUE(bandBefore.contains(strip));
        auto* text = card()->findChild<QLabel*>(QStringLiteral("notice-message"));
        EXPECT_LE(text->heightForWidth(text->width()), text->height());
        host().setSystemNotice(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !card()->isVisible(); }));
        QApplication::processEvents();
        EXPECT_EQ(places(), before);
    }
}
