// Room in the main window and names of any length: the judges panel shows
// four devices at the window's default size, the athlete list keeps three
// rows at its smallest, long names end in "…" without pushing a control out
// of view, and each sheet's title names it.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "../support/RestoredState.h"
#include "AppTestSupport.h"
#include "model/ConnectedJudgeSnapshot.h"
#include "roster/JudgeDeviceCard.h"
#include "ui/ElidedText.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

const QString kLongName = QStringLiteral(
    "State Championship of the Northern Region Level 3 to 10 and Xcel Bronze to Diamond, Spring Session");

class RoomAndNamesTest : public AppTest {
protected:
    HostMainWindow* startAt(QSize size)
    {
        HostMainWindow* main = start();
        main->resize(size);
        settle();
        return main;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }
    // Whether the widget is drawn whole inside `area` (both mapped to the window).
    static bool whollyIn(QWidget* widget, QWidget* area)
    {
        QWidget* top = area->window();
        const QRect inner(area->mapTo(top, QPoint(0, 0)), area->size());
        const QRect rect(widget->mapTo(top, QPoint(0, 0)), widget->size());
        return widget->isVisible() && inner.contains(rect);
    }
};

} // namespace

TEST_F(RoomAndNamesTest, FourJudgeDevicesAndTheJoinCodeAreInViewAtTheDefaultSize)
{
    HostMainWindow* main = startAt(QSize(1200, 820));
    restoreWith(host(), [&](MeetSnapshot& s) {
        s.judges.clear();
        for (int i = 0; i < 4; ++i) {
            ConnectedJudge judge;
            judge.id = QUuid::createUuid();
            judge.deviceCode = QStringLiteral("7F3%1").arg(i);
            judge.assignedEvents = {host().meet().events.at(i % host().meet().events.size())};
            s.judges.push_back(ConnectedJudgeSnapshot::of(judge, 0));
        }
    });
    ASSERT_TRUE(waitUntil([&] { return dashboard()->findChildren<JudgeDeviceCard*>().size() == 4; }));
    settle();
    EXPECT_EQ(main->size(), QSize(1200, 820));
    auto* scroll = dashboard()->findChild<QScrollArea*>(QStringLiteral("judges-scroll"));
    ASSERT_NE(scroll, nullptr);
    for (JudgeDeviceCard* card : dashboard()->findChildren<JudgeDeviceCard*>())
        EXPECT_TRUE(whollyIn(card, scroll->viewport())) << card->judge().deviceCode->toStdString();
    auto* judgesCard = dashboard()->findChild<QWidget*>(QStringLiteral("card-judges"));
    auto* code = dashboard()->findChild<QLabel*>(QStringLiteral("judges-join-code"));
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(whollyIn(code, judgesCard));
}

// Three rows at the least: a list still, and on a laptop's screen the
// meet's panels below keep their room (two rows of judge devices).
TEST_F(RoomAndNamesTest, TheAthleteListKeepsThreeRowsAtTheSmallestSize)
{
    HostMainWindow* main = start();
    host().startDemoMode();
    main->resize(100, 100); // as small as the window goes
    settle();
    auto* list = dashboard()->findChild<QListView*>(QStringLiteral("athlete-list"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->model()->rowCount(), 3);
    const int row = list->visualRect(list->model()->index(0, 0)).height();
    ASSERT_GT(row, 0);
    EXPECT_GE(list->viewport()->height(), 3 * row);
    EXPECT_LT(main->height(), 820); // the smallest size is still smaller than the default
}

TEST_F(RoomAndNamesTest, LongNamesEndInAnEllipsisAndPushNoControlOut)
{
    HostMainWindow* main = startAt(QSize(100, 100));
    Meet meet = host().meet();
    meet.name = kLongName;
    host().setMeet(meet);
    settle();

    // The meet's own field shows the start of the name.
    auto* field = dashboard()->findChild<QLineEdit*>(QStringLiteral("meet-name"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), kLongName);
    EXPECT_EQ(field->cursorPosition(), 0);
    field->setFocus();
    field->setCursorPosition(kLongName.size());
    Q_EMIT field->editingFinished();
    EXPECT_EQ(field->cursorPosition(), 0);

    // The public preview's header: the name elided, whole in its tooltip,
    // and the publish button in view.
    action(QStringLiteral("action-public-preview"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return dashboard()->itemSheetWindow() != nullptr; }));
    QDialog* preview = dashboard()->itemSheetWindow();
    ASSERT_TRUE(waitUntil([&] { return preview->isVisible(); }));
    preview->resize(preview->minimumSize());
    settle();
    auto* title = preview->findChild<QLabel*>(QStringLiteral("preview-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(fullText(title), kLongName);
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_EQ(title->toolTip(), kLongName);
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width());
    auto* publish = preview->findChild<QPushButton*>(QStringLiteral("preview-publish"));
    ASSERT_NE(publish, nullptr);
    EXPECT_TRUE(whollyIn(publish, preview));
    Q_UNUSED(main);
}

TEST_F(RoomAndNamesTest, EachSheetsTitleNamesIt)
{
    start();
    dashboard()->setShowSettings(true);
    ASSERT_TRUE(waitUntil([&] { return dashboard()->settingsSheetWindow() != nullptr; }));
    EXPECT_EQ(dashboard()->settingsSheetWindow()->windowTitle(), QStringLiteral("Settings"));
    dashboard()->setShowSettings(false);

    const Athlete athlete = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"));
    host().setAthletes({athlete});
    dashboard()->setEditingAthlete(athlete);
    ASSERT_TRUE(waitUntil([&] { return dashboard()->editorSheetWindow() != nullptr; }));
    EXPECT_EQ(dashboard()->editorSheetWindow()->windowTitle(), QStringLiteral("Edit Gymnast"));
}
