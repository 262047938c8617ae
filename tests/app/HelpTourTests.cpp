/*
 * Tests the dashboard's help tour at two levels. The overlay is first built by hand to check where
 * the card and the ring go; then the running application is driven with clicks, a long press and
 * keys. The dashboard's help step is the state behind the tour: setting one brings up an overlay,
 * "Got it" moves to the next, and an empty step means that no tour is running. The overlay can
 * outlast the cleared step for a moment, so the tests wait for it to go.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/HostHelpOverlay.h"
#include "ui/LongPressDetector.h"

using namespace corvexa;
using namespace corvexa::testing;

// Each row gives the card's centre, text width and side for one step. The target and the overlay
// share window coordinates, while the expected centre is measured from the overlay's own corner.
TEST(HostHelpOverlay, CardPlacementAsATable)
{
    struct Case {
        const char* what;
        HostHelpStep step;
        QRectF target;  // window coordinates
        QRectF overlay; // window coordinates
        QPointF center; // overlay coordinates
        qreal width;
        bool above;
    };
    const QRectF window(0, 0, 1200, 800);
    // The centre sits 90 beyond the target's edge: in the first row the bottom is 120 + 50 = 170,
    // giving 260, and in the second the top gives 121 - 90 = 31. For assignSession, 520 + 90 + 26
    // = 636. In the narrow overlay the bounds cross, 180 on the left and 300 - 180 = 120 on the
    // right, and x becomes 120. In the last row the overlay's corner is taken off: x is 550 - 100
    // and y is 400 - 50 - 90.
    const QList<Case> cases{
        {"top edge at 120 is not below the line: below", HostHelpStep::importAthletes, {400, 120, 200, 50}, window,
         {500, 260}, 360, false},
        {"top edge past 120: above", HostHelpStep::startMeet, {400, 121, 200, 50}, window, {500, 31}, 360, true},
        {"assignSession: always below, 140 left and 26 lower", HostHelpStep::assignSession, {600, 500, 40, 20}, window,
         {480, 636}, 300, false},
        {"far left: held at half the width", HostHelpStep::gymnastSetup, {0, 300, 20, 20}, window, {180, 210}, 360, true},
        {"far right: held at the overlay width less half", HostHelpStep::assignJudges, {1180, 300, 20, 20}, window,
         {1020, 210}, 360, true},
        {"narrower than the card: the right bound wins", HostHelpStep::createSession, {10, 10, 20, 20},
         {0, 0, 300, 600}, {120, 120}, 360, false},
        {"an overlay that does not start at the window's corner", HostHelpStep::activateSession, {500, 400, 100, 40},
         {100, 50, 1000, 700}, {450, 260}, 360, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto placement = HostHelpOverlay::placeCard(c.step, c.target, c.overlay);
        EXPECT_DOUBLE_EQ(placement.center.x(), c.center.x());
        EXPECT_DOUBLE_EQ(placement.center.y(), c.center.y());
        EXPECT_DOUBLE_EQ(placement.maxTextWidth, c.width);
        EXPECT_EQ(placement.above, c.above);
    }
}

TEST(HostHelpOverlay, RingCardAndGotIt)
{
    QWidget window;
    window.resize(1000, 700);
    int closed = 0;
    // The target is given in window coordinates. The window is the overlay's parent and deletes
    // it, so the test doesn't.
    auto* overlay = new HostHelpOverlay(HostHelpStep::assignSession, QRectF(600, 400, 80, 30), [&] { ++closed; }, &window);
    // This offset from the window's corner is what moves the ring from (600, 400) to (550, 380).
    overlay->setGeometry(50, 20, 900, 650);
    window.show();
    // The ring lies over the target whatever the overlay's place.
    EXPECT_EQ(overlay->ringRect(), QRectF(550, 380, 80, 30));
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("help-text"))->text(),
              QStringLiteral("Expand Assign to Events to drag athletes, assign them to events, or remove them from an "
                             "assigned event."));

    // Clicks on the scrim do nothing; "Got it" calls its action once per press.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(closed, 0);
    QTest::mouseClick(overlay->gotItButton(), Qt::LeftButton);
    EXPECT_EQ(closed, 1);

    // Without a target: no ring, the card in the middle.
    overlay->setStep(HostHelpStep::importAthletes, std::nullopt);
    EXPECT_FALSE(overlay->ringRect().has_value());
    EXPECT_EQ(overlay->card()->geometry().center(), overlay->rect().center());
}

class HelpTourTest : public AppTest {};

TEST_F(HelpTourTest, RunsFromTheButtonAndTheMenuThroughAllSevenSteps)
{
    start();
    HostDashboardView* d = dashboard();
    // The setup panel's frame is an optional, so the tour starts once there is a value in it.
    ASSERT_TRUE(waitUntil([&] { return d->frame(HelpFrame::setupPanel).has_value(); }));
    // Counts clicks that get through to a button under the overlay, over both rounds of the tour.
    int pressedBeneath = 0;
    QObject::connect(d->findChild<QToolButton*>(QStringLiteral("sessions-button")), &QToolButton::clicked,
                     [&] { ++pressedBeneath; });

    // Inside the loop this name hides the fixture's start(); here it is the label of the way in.
    for (const QString& start : {QStringLiteral("button"), QStringLiteral("menu")}) {
        SCOPED_TRACE(start.toStdString());
        if (start == QStringLiteral("button"))
            QTest::mouseClick(d->findChild<QToolButton*>(QStringLiteral("help-button")), Qt::LeftButton);
        else
            action(QStringLiteral("action-corvexa-help"))->trigger();
        QList<HostHelpStep> seen;
        while (d->helpStep()) {
            // Stops a tour that never ends. An eighth step would still get past this and fail the
            // comparison with the list of seven below.
            ASSERT_LT(seen.size(), 8);
            HostHelpOverlay* overlay = d->helpOverlay();
            ASSERT_NE(overlay, nullptr);
            EXPECT_EQ(overlay->step(), *d->helpStep());
            seen << *d->helpStep();
            // A click on the scrim over a button reaches nothing and keeps the step.
            auto* sessions = d->findChild<QToolButton*>(QStringLiteral("sessions-button"));
            // The button and the overlay have the window as a common ancestor, so the point goes
            // up to the window and back down.
            const QPoint over = overlay->mapFrom(d->window(), sessions->mapTo(d->window(), sessions->rect().center()));
            // QTest hands a click straight to the widget it is given, so the test has to find for
            // itself what lies on top at that point. With no child there, it is the overlay.
            QWidget* hit = overlay->childAt(over) ? overlay->childAt(over) : overlay;
            // The mapped point is valid in the overlay's coordinates; a child gets a point near
            // its own corner instead.
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit == overlay ? over : QPoint(1, 1));
            EXPECT_EQ(d->helpStep(), seen.constLast());
            QTest::mouseClick(overlay->gotItButton(), Qt::LeftButton);
        }
        EXPECT_EQ(seen, (QList<HostHelpStep>{HostHelpStep::importAthletes, HostHelpStep::gymnastSetup,
                                             HostHelpStep::createSession, HostHelpStep::assignSession,
                                             HostHelpStep::activateSession, HostHelpStep::assignJudges,
                                             HostHelpStep::startMeet}));
        ASSERT_TRUE(waitUntil([&] { return d->helpOverlay() == nullptr; }));
    }
    EXPECT_EQ(pressedBeneath, 0);
}

TEST_F(HelpTourTest, ALongPressOnHelpStartsTheDemoOnlyOnAnEmptyRoster)
{
    start();
    auto* help = dashboard()->findChild<QToolButton*>(QStringLiteral("help-button"));
    auto* detector = help->findChild<LongPressDetector*>();
    ASSERT_NE(detector, nullptr);
    EXPECT_EQ(detector->durationMs(), 2000);
    // Shortened after the real duration has been checked, so that the test needn't hold the button
    // for two seconds.
    detector->setDurationMs(30);

    host().setAthletes({testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"))});
    QSignalSpy fired(detector, &LongPressDetector::longPressed);
    QTest::mousePress(help, Qt::LeftButton);
    // The signal comes while the button is still held, and with an athlete on the roster too. The
    // roster decides what follows from it, not whether it fires.
    ASSERT_TRUE(waitUntil([&] { return fired.count() == 1; }));
    QTest::mouseRelease(help, Qt::LeftButton);
    EXPECT_FALSE(host().isDemoMode());
    // The long press was the gesture: its release starts no tour.
    EXPECT_FALSE(dashboard()->helpStep());
    EXPECT_FALSE(help->isDown());

    host().setAthletes({});
    QTest::mousePress(help, Qt::LeftButton);
    // The spy still holds the first press, hence two.
    ASSERT_TRUE(waitUntil([&] { return fired.count() == 2; }));
    QTest::mouseRelease(help, Qt::LeftButton);
    EXPECT_TRUE(host().isDemoMode());
    EXPECT_FALSE(host().roster().athletes().isEmpty());
    EXPECT_FALSE(dashboard()->helpStep());
    // A plain click after it still starts the tour.
    QTest::mouseClick(help, Qt::LeftButton);
    // Ignoring the release applied to the long press alone and doesn't carry over to this click.
    EXPECT_EQ(dashboard()->helpStep(), HostHelpStep::importAthletes);
    dashboard()->setHelpStep(std::nullopt);

    // Moving away during the press cancels it.
    QSignalSpy again(detector, &LongPressDetector::longPressed);
    // Long enough not to run out during the test, so if the timing stops, the move did it.
    detector->setDurationMs(60000);
    QTest::mousePress(help, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(detector->isTiming());
    // Built by hand because QTest::mouseMove takes no button, and this move has to carry the left
    // button as held.
    QMouseEvent moved(QEvent::MouseMove, QPointF(30, 30), help->mapToGlobal(QPointF(30, 30)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(help, &moved);
    EXPECT_FALSE(detector->isTiming());
    EXPECT_EQ(again.count(), 0);
    QTest::mouseRelease(help, Qt::LeftButton);
}

TEST_F(HelpTourTest, TheKeyboardStaysInTheCard)
{
    start();
    HostDashboardView* d = dashboard();
    ASSERT_TRUE(waitUntil([&] { return d->frame(HelpFrame::setupPanel).has_value(); }));
    mainWindow()->activateWindow();
    // Qt reports a focus widget just for the active window, so the focus checks below depend on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow(), kWindowShownWithinMs));
    d->setHelpStep(HostHelpStep::importAthletes);
    HostHelpOverlay* overlay = d->helpOverlay();
    ASSERT_NE(overlay, nullptr);
    QPushButton* gotIt = overlay->gotItButton();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == gotIt; }));

    // Tab and Shift+Tab go nowhere behind the scrim.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), gotIt);
    // Qt delivers Shift+Tab as Key_Backtab, not as Key_Tab with a modifier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), gotIt);
    // Focus given to a control beneath comes back to the card.
    auto* sessions = d->findChild<QToolButton*>(QStringLiteral("sessions-button"));
    sessions->setFocus(Qt::OtherFocusReason);
    // The focus may come back through the event loop, so this waits rather than checking at once.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == gotIt; }));

    // Return presses "Got it": the next step.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(d->helpStep(), HostHelpStep::gymnastSetup);
    // Enter is the keypad's key, separate from Return. It is sent without a wait, so the focus
    // must still be in the card after the step changed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(d->helpStep(), HostHelpStep::createSession);
    // Escape ends the tour.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == d->helpOverlay()->gotItButton(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The step is cleared by the time the key press returns; the overlay may take longer.
    EXPECT_FALSE(d->helpStep().has_value());
    ASSERT_TRUE(waitUntil([&] { return d->helpOverlay() == nullptr; }));
}
