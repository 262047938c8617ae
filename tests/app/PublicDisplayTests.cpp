#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/PublicDisplayWindow.h"
#include "ui/NoticeCard.h"

using namespace corvexa;
using namespace corvexa::testing;

class PublicDisplayTest : public AppTest {};

TEST_F(PublicDisplayTest, OpensFullScreenOnBlackWithTheHostNotice)
{
    start();
    action(QStringLiteral("action-public-display"))->trigger();
    auto* display = qobject_cast<PublicDisplayWindow*>(ctx().windows.find(QStringLiteral("zelvo-public-display")));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->windowTitle(), QStringLiteral("Public Display"));
    EXPECT_EQ(display->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_FALSE(display->isFullScreen());
    ASSERT_TRUE(waitUntil([&] { return display->isFullScreen(); }));

    NoticeCard* card = display->noticeCard();
    EXPECT_FALSE(card->isVisibleTo(display));
    host().postSystemNotice(QStringLiteral("Awards at 4 pm"));
    EXPECT_TRUE(card->isVisibleTo(display));
    EXPECT_EQ(card->message(), QStringLiteral("Awards at 4 pm"));

    // Closed on the display, the notice leaves the dashboard too.
    auto* dashboardCard = dashboard()->findChild<NoticeCard*>(QStringLiteral("notice-card"));
    EXPECT_TRUE(dashboardCard->isVisible());
    QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("notice-close")), Qt::LeftButton);
    EXPECT_FALSE(host().systemNotice().has_value());
    EXPECT_FALSE(card->isVisibleTo(display));
    EXPECT_FALSE(dashboardCard->isVisible());
}
