/*
 * Sends real drag, drop and mouse events to a Beam zone and checks them against the host's roster,
 * which the tests reset through setAthletes. Data runs both ways: a drop hands its ids to the host
 * through the event loop, and a changed roster comes back to the zone's count and list later too.
 * The tests therefore process events or wait before they check either result. The remove button is
 * the exception on the way in, as its change is in the roster once the click returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QDropEvent>
#include <QAbstractItemModelTester>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include "../support/GuiTestContext.h"
#include "host/HostController.h"
#include "model/Json.h"
#include "model/MeetSession.h"
#include "ui/EventDropZone.h"
#include "ui/RecordTableModel.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// Ana and Bo start on vault, so a drop can bring them to beam; Cy is there from the start. The
// zone is built on the host, so it is made after the base SetUp and destroyed before the base
// TearDown.
class EventDropZoneTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ana_ = testAthlete(QStringLiteral("Ana"), QStringLiteral("Lee"), {EventType::vault});
        bo_ = testAthlete(QStringLiteral("Bo"), QStringLiteral("Kim"), {EventType::vault});
        cy_ = testAthlete(QStringLiteral("Cy"), QStringLiteral("Park"), {EventType::beam});
        host().setAthletes({ana_, bo_, cy_});
        zone_ = std::make_unique<EventDropZone>(QStringLiteral("Beam"), EventType::beam, host());
        zone_->resize(300, 220);
        zone_->show();
    }
    void TearDown() override
    {
        zone_.reset();
        GuiTest::TearDown();
    }

    // A real drop of plain text on the zone, as the drag from the list ends.
    void drop(const QString& text)
    {
        // The data lives only as long as this function, so the zone has to read the text during
        // the drop event, although it hands the ids over later.
        QMimeData data;
        data.setText(text);
        // Centred and 30 pixels above the lower edge: (150, 190) when the zone is 300 by 220.
        const QPointF at(zone_->width() / 2.0, zone_->height() - 30.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers directly, so the zone has handled the event when the call returns and
        // its acceptance can be checked without the event loop.
        QApplication::sendEvent(zone_.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(zone_.get(), &dropped);
        EXPECT_TRUE(dropped.isAccepted()); // taken at once, whatever it holds
    }
    QStringList namesOnBeam() const
    {
        QStringList names;
        for (const Athlete& a : zone_->athletes())
            names << a.firstName;
        return names;
    }
    // The label must hold the bare number: toInt() gives 0 for any other text, which would look
    // like an empty zone.
    int count() const { return zone_->findChild<QLabel*>(QStringLiteral("zone-count"))->text().toInt(); }

    Athlete ana_, bo_, cy_;
    std::unique_ptr<EventDropZone> zone_;
};

} // namespace

TEST_F(EventDropZoneTest, DroppedTextsAsATable)
{
    struct Case {
        const char* what;
        QString text;
        QStringList assigned; // by name
    };
    const QString a = uuidText(ana_.id);
    const QString b = uuidText(bo_.id);
    // Names are expected in roster order, not in the order dropped: "Bo,Ana" gives Ana, Bo. Pieces
    // are taken between commas as they stand, so ", " leaves the second id with a leading blank
    // and it is dropped, while the first still counts. ",,id," yields one id and three empty
    // pieces, and lower-case letters are accepted.
    const QList<Case> cases{
        {"two ids joined by a comma", b + u',' + a, {QStringLiteral("Ana"), QStringLiteral("Bo")}},
        {"a blank after the comma spoils the second", a + QStringLiteral(", ") + b, {QStringLiteral("Ana")}},
        {"empty pieces are skipped", QStringLiteral(",,") + a.toLower() + QStringLiteral(","), {QStringLiteral("Ana")}},
        {"no id at all", QStringLiteral("Ana Lee, Bo Kim"), {}},
        {"braces are not the canonical form", u'{' + a + u'}', {}},
        {"an id of nobody is passed on and ignored", uuidText(QUuid::createUuid()), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the previous case's athletes off beam again. It comes before the watcher is
        // connected, so this change is not counted as the drop's.
        host().setAthletes({ana_, bo_, cy_});
        int changes = 0;
        QMetaObject::Connection watch =
            QObject::connect(&host(), &HostController::athletesChanged, [&] { ++changes; });
        drop(c.text);
        EXPECT_EQ(changes, 0); // handed over on the main queue, not inside the drop
        QCoreApplication::processEvents();
        // The second pass gives work queued during the first a chance to run before the changes
        // are counted.
        QCoreApplication::processEvents();
        // The lambda holds a reference to this round's counter. Left connected, it would write to
        // a dead variable at the next round's setAthletes.
        QObject::disconnect(watch);
        QStringList assigned;
        // Cy is on beam in each case and is left out, so the list holds only those the drop
        // brought.
        for (const Athlete& athlete : host().roster().athletes())
            if (athlete.events.contains(EventType::beam) && athlete.id != cy_.id)
                assigned << athlete.firstName;
        EXPECT_EQ(assigned, c.assigned);
        // The whole drop is one change of the roster.
        EXPECT_EQ(changes, c.assigned.isEmpty() ? 0 : 1);
    }
}

TEST_F(EventDropZoneTest, ListsOnlyUnscratchedAthletesOfTheActiveSession)
{
    Athlete scratched = testAthlete(QStringLiteral("Di"), QStringLiteral("Ray"), {EventType::beam});
    scratched.isScratched = true;
    Athlete other = testAthlete(QStringLiteral("Ed"), QStringLiteral("Fox"), {EventType::beam});
    // All three are on beam, but Di is scratched, so the zone counts 2.
    host().setAthletes({cy_, scratched, other});
    ASSERT_TRUE(waitUntil([&] { return count() == 2; }));
    EXPECT_EQ(namesOnBeam(), (QStringList{QStringLiteral("Cy"), QStringLiteral("Ed")}));

    // A session of Ed alone on beam goes live.
    PersistentGroup onBeam;
    onBeam.id = QUuid::createUuid();
    onBeam.name = QStringLiteral("Group 1");
    onBeam.athleteIDs = {other.id};
    onBeam.currentEvent = EventType::beam;
    // The order matters: the group is in place before the session is made, and the session goes
    // live only with the activation below. Cy is in no group of it, so the count falls from 2 to
    // 1.
    host().setPersistentGroups({onBeam});
    host().createSession(QStringLiteral("Session 1"), std::nullopt);
    ASSERT_EQ(host().sessionPlan().sessions().size(), 1);
    host().activateSession(host().sessionPlan().sessions().first().id);
    ASSERT_TRUE(waitUntil([&] { return count() == 1; }));
    EXPECT_EQ(namesOnBeam(), QStringList{QStringLiteral("Ed")});

    // An active id that names no session (only a resumed meet brings one):
    // the whole roster again. The resume takes the athletes' events from the
    // working groups, so the roster is laid out afresh after it.
    for (const std::optional<QUuid>& active : {std::optional<QUuid>(QUuid::createUuid()), std::optional<QUuid>()}) {
        restoreWith(host(), [&](MeetSnapshot& s) { s.activeSessionID = active; });
        // Makes sure the restore kept the id as given. Had it been cleared, the first round would
        // only repeat the second, which has no active session at all.
        ASSERT_EQ(host().sessionPlan().activeID(), active);
        host().setAthletes({cy_, scratched, other});
        ASSERT_TRUE(waitUntil([&] { return count() == 2; }));
        EXPECT_EQ(namesOnBeam(), (QStringList{QStringLiteral("Cy"), QStringLiteral("Ed")}));
    }
}

TEST_F(EventDropZoneTest, TheRemoveButtonTakesTheEventOffThatAthleteOnly)
{
    // Ed has two events, so taking off beam alone can be told from clearing them all.
    Athlete both = testAthlete(QStringLiteral("Ed"), QStringLiteral("Fox"), {EventType::beam, EventType::floor});
    host().setAthletes({cy_, both});
    // Attached while the list is still folded, so it checks the rows as they are inserted and
    // removed; an inconsistency in the model ends the whole run.
    QAbstractItemModelTester tester(zone_->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(zone_->listModel()->rowCount(), 0); // folded: nothing listed
    QTest::mouseClick(zone_->findChild<QToolButton*>(QStringLiteral("zone-expand")), Qt::LeftButton);
    EXPECT_TRUE(zone_->isExpanded());
    ASSERT_TRUE(waitUntil([&] { return zone_->listModel()->rowCount() == 2; }));
    EXPECT_EQ(zone_->listModel()->index(1, 0).data().toString(), QStringLiteral("Ed Fox"));

    // A click on the name does nothing; a click on Ed's remove button takes beam off Ed.
    const QRect edRow = zone_->list()->visualRect(zone_->listModel()->index(1, 0));
    // Aims 12 pixels in from the row's left edge at half its height, on the name and away from the
    // button.
    QTest::mouseClick(zone_->list()->viewport(), Qt::LeftButton, {}, edRow.topLeft() + QPoint(12, edRow.height() / 2));
    EXPECT_TRUE(host().roster().athletes().at(1).events.contains(EventType::beam));
    // The click goes to the viewport, so removeButtonRect() has to answer in the viewport's
    // coordinates, as visualRect() does.
    QTest::mouseClick(zone_->list()->viewport(), Qt::LeftButton, {}, zone_->removeButtonRect(1).center());
    // Read with no wait: the roster has changed by the time the click returns. Only the zone's
    // list follows later, hence the wait for one row below.
    const Athlete ed = host().roster().athletes().at(1);
    EXPECT_FALSE(ed.events.contains(EventType::beam));
    EXPECT_TRUE(ed.events.contains(EventType::floor));
    EXPECT_TRUE(host().roster().athletes().at(0).events.contains(EventType::beam));
    ASSERT_TRUE(waitUntil([&] { return zone_->listModel()->rowCount() == 1; }));
    EXPECT_EQ(zone_->listModel()->index(0, 0).data().toString(), QStringLiteral("Cy Park"));
    EXPECT_EQ(count(), 1);

    // Folding empties the list again; the count stays.
    QTest::mouseClick(zone_->findChild<QToolButton*>(QStringLiteral("zone-expand")), Qt::LeftButton);
    // Folding takes the rows away within the click, so nothing is awaited. The count comes from
    // the label and does not depend on the listed rows.
    EXPECT_EQ(zone_->listModel()->rowCount(), 0);
    EXPECT_EQ(count(), 1);
}

TEST_F(EventDropZoneTest, TheDropAreaGrowsWhileADragHovers)
{
    QMimeData data;
    // The text is no id, yet the zone must light up: while hovering only the kind of data counts,
    // and the ids are sorted out after the drop.
    data.setText(QStringLiteral("x"));
    EXPECT_EQ(zone_->dropArea()->height(), EventDropZone::kDropAreaHeight);
    QDragEnterEvent enter(QPoint(10, 150), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone_.get(), &enter);
    EXPECT_TRUE(zone_->isTargeted());
    // Looks at the minimum height, which is set at once; the actual height need not have followed
    // before the layout runs.
    EXPECT_EQ(zone_->dropArea()->minimumHeight(), EventDropZone::kTargetedHeight);
    // The drag leaves without a drop, which must undo both the targeted state and the growth.
    QDragLeaveEvent leave;
    QApplication::sendEvent(zone_.get(), &leave);
    EXPECT_FALSE(zone_->isTargeted());
    EXPECT_EQ(zone_->dropArea()->minimumHeight(), EventDropZone::kDropAreaHeight);

    QMimeData image;
    image.setImageData(QColor(Qt::red));
    // An image without any text is refused on entry, so no drop of it can follow.
    QDragEnterEvent notText(QPoint(10, 150), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(zone_.get(), &notText);
    EXPECT_FALSE(notText.isAccepted());
}
