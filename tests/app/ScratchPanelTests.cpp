/*
 * Drives the floating scratch card through the running application: bibs typed or pasted into its
 * field toggle athletes' scratches, the card can be dragged, and a long press on its title can
 * start the demo. The fixture loads three athletes and remembers which id belongs to which bib.
 * Tests open the card with the dashboard's button, then judge the outcome by the markers added to
 * the score log, since those keep the order and repeats that a final scratched flag would lose. A
 * closed card is deleted later, so tests that need a fresh one deliver the pending deletion first.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "AppTestSupport.h"
#include "app/ScratchFloatingPanel.h"
#include "ui/LongPressDetector.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

class ScratchPanelTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        QList<Athlete> roster;
        // The ids are made by testAthlete, so the map is filled here while bib and id are both at
        // hand. Roster order follows this list, which puts bib 23 at index 2.
        for (int bib : {12, 15, 23}) {
            Athlete a = testAthlete(QStringLiteral("Bib"), QString::number(bib));
            a.bibNumber = bib;
            roster.push_back(a);
            idByBib_.insert(bib, a.id);
        }
        host().setAthletes(roster);
        start();
    }

    // The panel is read right after the click without waiting, so the button has to create it
    // synchronously.
    ScratchFloatingPanel* openPanel()
    {
        QTest::mouseClick(dashboard()->findChild<QToolButton*>(QStringLiteral("scratch-button")), Qt::LeftButton);
        return mainWindow()->scratchPanel();
    }
    // The bibs toggled after the first `from` entries of the score log, in
    // order, from the log's scratch markers.
    QList<int> toggledBibs(qsizetype from = 0) const
    {
        // Passing the log's size as it was before an action leaves just the markers that action
        // added. With 3 markers already there, from = 3 starts at the fourth entry, and an
        // unchanged log gives an empty list.
        QList<int> out;
        for (const ScoreLog& log : app_->host().scoreBook().logs().mid(from))
            out.push_back(idByBib_.key(log.athleteID));
        return out;
    }

    QHash<int, QUuid> idByBib_;
};

} // namespace

TEST_F(ScratchPanelTest, TypedTextsAsATable)
{
    struct Case {
        QString typed;
        QString shown;          // the field after the typing filter
        QList<int> toggled;     // in order
        bool closes;
    };
    // The field drops letters, signs and points but keeps digits, commas and spaces, so
    // "1a2-+,x15." becomes "12,15". The text is then split at commas, blank pieces are skipped and
    // outer spaces are ignored. "12 15" is one piece that is not a number, so nothing toggles and
    // the card stays open. A repeated bib toggles twice, and an unknown one does not stop those
    // after it.
    const QList<Case> cases{
        {QStringLiteral("12,15,23"), QStringLiteral("12,15,23"), {12, 15, 23}, true},
        {QStringLiteral(" 12 , ,15 "), QStringLiteral(" 12 , ,15 "), {12, 15}, true},
        {QStringLiteral("1a2-+,x15."), QStringLiteral("12,15"), {12, 15}, true},
        {QStringLiteral("12 15"), QStringLiteral("12 15"), {}, false},
        {QStringLiteral(""), QStringLiteral(""), {}, false},
        {QStringLiteral("12,12"), QStringLiteral("12,12"), {12, 12}, true},
        {QStringLiteral("99,15"), QStringLiteral("99,15"), {15}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const qsizetype before = host().scoreBook().logs().size(); // the earlier cases' markers stay
        ScratchFloatingPanel* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(ctx().panels.showScratch());
        QLineEdit* field = panel->bibField();
        EXPECT_TRUE(field->text().isEmpty()); // a new card every time
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.shown);
        // Capturing begins after the typing, so the count below covers what Return logs.
        LogCapture log;
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(toggledBibs(before), c.toggled);
        EXPECT_EQ(ctx().panels.showScratch(), !c.closes);
        if (c.typed.startsWith(QStringLiteral("99"))) {
            EXPECT_EQ(log.count(QStringLiteral("❌ No athlete found with bib 99")), 1);
        }
        // A card that refused its input is still open and has to be closed by hand before the next
        // case.
        if (!c.closes) {
            QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("scratch-close")), Qt::LeftButton);
            EXPECT_FALSE(ctx().panels.showScratch());
        }
        // close leaves the deletion as a posted event. Delivering it here makes the null check
        // below meaningful and gives the next case a new card.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(mainWindow()->scratchPanel(), nullptr);
    }
}

TEST_F(ScratchPanelTest, TheScratchButtonAndPastedText)
{
    ScratchFloatingPanel* panel = openPanel();
    // setText stands in for a paste, putting the whole text in at once instead of key by key.
    panel->bibField()->setText(QStringLiteral("²3,١٢,23")); // other numeric characters stay, but do not read
    EXPECT_EQ(panel->bibField()->text(), QStringLiteral("²3,١٢,23"));
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("scratch-apply")), Qt::LeftButton);
    // "١٢" is 12 in Arabic-Indic digits and bib 12 is on the roster, so its absence here shows
    // that such digits are not read as a bib.
    EXPECT_EQ(toggledBibs(), QList<int>{23});
    EXPECT_TRUE(host().roster().athletes().at(2).isScratched);
}

TEST_F(ScratchPanelTest, DraggingMovesTheCardAndANewCardStartsAtTheCentre)
{
    ScratchFloatingPanel* panel = openPanel();
    // The starting place depends on the window's size, so it is recorded rather than written as a
    // number.
    const QPoint start = panel->pos();
    // The card follows the pointer, so each step is placed from the same screen point.
    const QPoint grab = panel->mapToGlobal(QPoint(20, 10));
    // The mapping is redone at each call, after the card has moved. Once the card has followed the
    // first 50 pixels, at(100) is local x 20 + 100 - 50 = 70, not 120.
    auto at = [&](int dx) { return panel->mapFromGlobal(grab + QPoint(dx, 0)); };
    QTest::mousePress(panel, Qt::LeftButton, {}, at(0));
    QTest::mouseMove(panel, at(50));
    QTest::mouseMove(panel, at(100));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, at(100));
    EXPECT_EQ(panel->offset(), QPoint(100, 0));
    EXPECT_EQ(panel->pos(), start + QPoint(100, 0));

    QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("scratch-close")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ScratchFloatingPanel* again = openPanel();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->offset(), QPoint());
    EXPECT_EQ(again->pos(), start);
}

TEST_F(ScratchPanelTest, HoldingTheTitleStartsTheDemoOnlyOnAnEmptyRoster)
{
    // The loaded roster has to come first: the second turn empties it and nothing fills it again.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty roster" : "athletes loaded");
        if (empty)
            host().setAthletes({});
        ScratchFloatingPanel* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        auto* title = panel->findChild<QLabel*>(QStringLiteral("scratch-title"));
        auto* hold = title->findChild<LongPressDetector*>();
        ASSERT_NE(hold, nullptr);
        EXPECT_EQ(hold->durationMs(), 2000);
        // Shortened after the real duration is checked, so the test need not hold for two seconds.
        hold->setDurationMs(20);
        QSignalSpy held(hold, &LongPressDetector::longPressed);
        QTest::mousePress(title, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return held.count() == 1; }));
        QTest::mouseRelease(title, Qt::LeftButton);
        // The long press fired in both turns, so the roster alone decides whether the demo starts.
        EXPECT_EQ(host().isDemoMode(), empty);
        QTest::mouseClick(panel->findChild<QToolButton*>(QStringLiteral("scratch-close")), Qt::LeftButton);
    }
}
