/*
 * Runs the started application and works the settings sheet as a user would, then checks the
 * controls against the state behind them. Each test opens the sheet through openSheet(), finds
 * controls by object name with child(), and reads results from the host, the settings or the
 * stored values. Some choices take effect only after the event loop has turned again, so those
 * tests check that nothing has changed straight after the click and then wait. Pointers into a
 * view must not be used after closeSheet(), because a reopened sheet has to be searched again.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/HostSettingsView.h"
#include "link/ConnectivityMonitor.h"
#include "link/HostMCManager.h"
#include "model/Settings.h"
#include "ui/TextContrast.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

class SettingsSheetTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start();
    }
    // Opens the sheet from the File menu and returns its view.
    HostSettingsView* openSheet()
    {
        action(QStringLiteral("action-settings"))->trigger();
        // EXPECT rather than ASSERT, since the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(waitUntil([&] { return dashboard()->settingsSheetWindow() != nullptr; }));
        return dashboard()->settingsSheetWindow()->findChild<HostSettingsView*>();
    }
    // Waits until the dashboard reports no window, so that a following openSheet() cannot take the
    // closing sheet for the new one.
    void closeSheet()
    {
        dashboard()->setShowSettings(false);
        EXPECT_TRUE(waitUntil([&] { return dashboard()->settingsSheetWindow() == nullptr; }));
    }
    // Searches the whole tree below the view. A missing name is recorded as a failure, but null is
    // still returned and the test goes on.
    template <class T>
    T* child(HostSettingsView* view, const QString& name)
    {
        T* found = view->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

} // namespace

TEST_F(SettingsSheetTest, TheFiveStylesAreAppliedOneTurnLaterAndSelectedOnReopening)
{
    struct Case {
        QString label;
        QString stored;
    };
    // The position in this list is the number in the button's object name, so "Yellow" is style-2.
    // Labels and stored values do not match one for one: "Solid" is stored as "gray", while "Gray"
    // is stored as "dark".
    const QList<Case> cases{{QStringLiteral("Glass"), QStringLiteral("glass")},
                            {QStringLiteral("Solid"), QStringLiteral("gray")},
                            {QStringLiteral("Yellow"), QStringLiteral("yellow")},
                            {QStringLiteral("Gray"), QStringLiteral("dark")},
                            {QStringLiteral("Violet"), QStringLiteral("violet")}};
    // Goes from style-4 down to style-0. From the second pass on, the sheet opens with the style
    // chosen in the pass before, so each of those clicks is a real change.
    for (int i = cases.size() - 1; i >= 0; --i) {
        const Case& c = cases.at(i);
        SCOPED_TRACE(c.label.toStdString());
        HostSettingsView* view = openSheet();
        ASSERT_NE(view, nullptr);
        auto* segment = child<QToolButton>(view, QStringLiteral("style-%1").arg(i));
        EXPECT_EQ(segment->text(), c.label);
        // Created anew in each pass once the sheet is up, so the count starts at 0 and covers this
        // click alone.
        QSignalSpy changed(&ctx().settings, &HostSettings::backgroundStyleChanged);
        QTest::mouseClick(segment, Qt::LeftButton);
        EXPECT_EQ(changed.count(), 0); // not inside the click
        ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
        // Read by key from the store rather than from the settings object, which shows that the
        // choice was written there.
        EXPECT_EQ(Settings::value(HostSettings::kBackgroundStyleKey).toString(), c.stored);
        closeSheet();
        // Reopened: the same label is selected.
        view = openSheet();
        // The button is looked up again because the earlier one belonged to the sheet that was
        // closed.
        EXPECT_TRUE(child<QToolButton>(view, QStringLiteral("style-%1").arg(i))->isChecked());
        closeSheet();
    }
}

TEST_F(SettingsSheetTest, TheProgramIsLockedWhileLiveAndAppliedTwoTurnsAfterAChoice)
{
    HostSettingsView* view = openSheet();
    auto* mag = child<QToolButton>(view, QStringLiteral("program-1"));
    // A local copy: changing its phase does nothing until setMeet() hands it to the host.
    Meet meet = host().meet();
    meet.phase = MeetPhase::live;
    host().setMeet(meet);
    EXPECT_FALSE(mag->isEnabled());
    EXPECT_TRUE(child<QToolButton>(view, QStringLiteral("program-0"))->isChecked());
    meet.phase = MeetPhase::completed;
    host().setMeet(meet);
    // A disabled button ignores clicks, so going on without this would only end in a misleading
    // timeout below.
    ASSERT_TRUE(mag->isEnabled());

    QTest::mouseClick(mag, Qt::LeftButton);
    // Delivers what the click posted; the program must still be the old one after that, and
    // changes only while the wait below runs the loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(host().meet().program, GymnasticsProgram::wag); // not inside the click
    ASSERT_TRUE(waitUntil([&] { return host().meet().program == GymnasticsProgram::mag; }));
    EXPECT_TRUE(mag->isChecked());
}

TEST_F(SettingsSheetTest, AuditLogsSwitch)
{
    HostSettingsView* view = openSheet();
    auto* caption = child<QLabel>(view, QStringLiteral("logs-caption"));
    auto* icon = child<QLabel>(view, QStringLiteral("logs-icon"));
    EXPECT_EQ(caption->text(), QStringLiteral("Showing: Current Session Only"));
    EXPECT_EQ(icon->property("symbol").toString(), QStringLiteral("clock.badge.checkmark"));
    QTest::mouseClick(child<QCheckBox>(view, QStringLiteral("show-all-logs")), Qt::LeftButton);
    // Checked without a wait: unlike the style and the program, this switch takes effect within
    // the click.
    EXPECT_TRUE(ctx().settings.showAllLogs());
    EXPECT_EQ(caption->text(), QStringLiteral("Showing: All Sessions"));
    EXPECT_EQ(icon->property("symbol").toString(), QStringLiteral("clock.arrow.circlepath"));
    // Orange, deepened to read on the sheet.
    EXPECT_EQ(caption->property("tint").toString(), QStringLiteral("#ff9500"));
    // Style changes to the palette are settled when the widget is polished, so this comes before
    // its colour is read. The "tint" property holds the nominal orange; the contrast is measured
    // on the palette's text colour.
    caption->ensurePolished();
    EXPECT_GE(contrastRatio(caption->palette().color(QPalette::WindowText),
                            dashboard()->settingsSheetWindow()->palette().color(QPalette::Window)),
              kTextContrast);
}

TEST_F(SettingsSheetTest, TheConnectionShowsWhatAJudgeNeedsToJoin)
{
    HostSettingsView* view = openSheet();
    ConnectivityMonitor* monitor = view->connectivity();
    ASSERT_NE(monitor, nullptr);
    EXPECT_NE(monitor, dashboard()->connectivity()); // its own
    auto* title = child<QLabel>(view, QStringLiteral("connection-title"));
    auto* address = child<QLabel>(view, QStringLiteral("connection-address"));
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("connection-join-code"))->text(),
              QStringLiteral("Join code: ") + host().mcManager().joinCode());
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("connection-port"))->text(),
              QStringLiteral("Port: ") + QString::number(host().mcManager().port()));
    EXPECT_TRUE(child<QLabel>(view, QStringLiteral("connection-host"))->text().startsWith(QStringLiteral("Host: ")));

    // Feeding the view's own monitor by hand makes the outcome independent of the computer's real
    // network. Only the first value differs between the two calls, and it decides between online
    // and offline.
    monitor->applyPath(NetworkPath{true, false});
    EXPECT_EQ(title->text(), QStringLiteral("Host Online"));
    EXPECT_TRUE(address->isVisible());
    EXPECT_TRUE(address->text().startsWith(QStringLiteral("Local Address: ")));
    monitor->applyPath(NetworkPath{false, false});
    EXPECT_EQ(title->text(), QStringLiteral("Host Offline"));
    EXPECT_FALSE(address->isVisible());
    // Going offline hides the address line but must leave the join code in view.
    EXPECT_TRUE(child<QLabel>(view, QStringLiteral("connection-join-code"))->isVisible());
}

TEST_F(SettingsSheetTest, ConnectionDetailsReadAndTheResultsServiceMessageShowsWhole)
{
    HostSettingsView* view = openSheet();
    QDialog* sheet = dashboard()->settingsSheetWindow();
    ASSERT_TRUE(waitUntil([&] { return sheet->isVisible(); }));
    const QColor background = sheet->palette().color(QPalette::Window);
    for (const char* name : {"connection-join-code", "connection-port", "connection-host", "connection-address"}) {
        SCOPED_TRACE(name);
        auto* line = child<QLabel>(view, QString::fromLatin1(name));
        line->ensurePolished();
        EXPECT_GE(contrastRatio(line->palette().color(QPalette::WindowText), background), kTextContrast);
    }

    // A refused address: the message takes a row of its own and shows whole,
    // the sheet growing (or scrolling) to hold it.
    auto* address = child<QLineEdit>(view, QStringLiteral("results-service-address"));
    // SheetDefaultsTests saves the same host with https.
    address->setText(QStringLiteral("http://results.example.org"));
    QTest::mouseClick(child<QPushButton>(view, QStringLiteral("results-service-save")), Qt::LeftButton);
    auto* status = child<QLabel>(view, QStringLiteral("results-service-status"));
    ASSERT_TRUE(waitUntil([&] { return status->isVisible() && !status->text().isEmpty(); }));
    auto* save = child<QPushButton>(view, QStringLiteral("results-service-save"));
    // Once the layout has taken the message in (the sheet may grow for it).
    const auto besideSave = [&] {
        // Both rectangles are mapped into the view's coordinates, since each widget's own position
        // is relative to its parent.
        return QRect(status->mapTo(view, QPoint(0, 0)), status->size())
            .intersects(QRect(save->mapTo(view, QPoint(0, 0)), save->size()));
    };
    // All three conditions must hold at the same moment, as the layout may pass through states
    // that meet only some. heightForWidth() is the height the wrapped text needs: if it needs 48
    // pixels at its present width, a label 32 high is cut off. The checks are repeated below so
    // that a failure shows which one broke.
    EXPECT_TRUE(waitUntil([&] {
        return status->height() >= status->heightForWidth(status->width()) && status->width() >= view->width() / 2
            && !besideSave();
    }));
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    EXPECT_GE(status->width(), view->width() / 2) << "not squeezed beside the buttons";
    EXPECT_FALSE(besideSave());
    // Everything of the view lies inside the sheet or in its scroll range.
    auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("settings-scroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(waitUntil([&] { return view->height() >= view->minimumSizeHint().height(); }))
        << view->height() << " < " << view->minimumSizeHint().height();
    // The frame is included, and the available area leaves out space the desktop reserves, such as
    // a task bar.
    EXPECT_LE(sheet->frameGeometry().bottom(), sheet->screen()->availableGeometry().bottom());
}
