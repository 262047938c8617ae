// What the judge devices of an event are shown while no session is active,
// as the director gives athletes events in the running application: the
// dashboard's events column (a drag from the athlete list) and the filter
// window's "Assign to Event ▸ All Events", with scripted devices on the
// loopback link.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "AppTestSupport.h"
#include "roster/AthleteListContainer.h"
#include "roster/AthleteListModel.h"
#include "roster/GymnastsSetupContainerView.h"
#include "roster/ProAthleteFilterView.h"
#include "ui/EventDropZone.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;
namespace m = corvexa::message;

namespace {

class JudgeEventListTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        start();
        ASSERT_NE(dashboard(), nullptr);
    }

    // A judge device greets the host and the director puts it on the event;
    // it keeps what the assignment sent it.
    std::unique_ptr<JudgeEnd> deviceOn(const QString& code, EventType event)
    {
        auto device = std::make_unique<JudgeEnd>(code, portOf(host()));
        if (!device->waitJoined())
            return nullptr;
        device->hello();
        if (!waitUntil([&] {
                const ConnectedJudge* record = judgeRecord(host(), code);
                return record && record->isOnline && record->peerID;
            }))
            return nullptr;
        device->received.clear();
        host().assignJudgeToEvent(*judgeRecord(host(), code), QString(), event);
        device->judgeID = judgeRecord(host(), code)->id;
        if (!device->roundTrip(host()))
            return nullptr;
        return device;
    }

    // The athletes of the last list of the event that reached the device;
    // none when no list of it came.
    static std::optional<QList<QUuid>> lastList(const JudgeEnd& device, EventType event)
    {
        std::optional<QList<QUuid>> ids;
        for (const auto& list : device.payloads<m::EventAthletesList>()) {
            if (list.event != event)
                continue;
            ids = QList<QUuid>();
            for (const Athlete& athlete : list.athletes)
                ids->push_back(athlete.id);
        }
        return ids;
    }

    static QList<QUuid> ids(const QList<Athlete>& athletes)
    {
        QList<QUuid> out;
        for (const Athlete& a : athletes)
            out.push_back(a.id);
        return out;
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(JudgeEventListTest, WithoutASessionAnEventsDevicesGetEveryAthleteTheDashboardShowsOnIt)
{
    // A roster of 24 without events, imported from a file.
    QByteArray csv = "firstName,lastName,club,level,bibNumber\n";
    for (int i = 1; i <= 24; ++i)
        csv += "Gymnast" + QByteArray::number(i) + ",Reyes,North,L4," + QByteArray::number(i) + "\n";
    const QString path = dir_.filePath(u"roster.csv"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(csv);
    }
    dialogs_.answerOpenFile(path);
    action(u"action-import-csv"_s)->trigger();
    ASSERT_TRUE(waitUntil([&] { return host().roster().athletes().size() == 24; }));
    const QList<QUuid> everyone = ids(host().roster().athletes());

    // A bars device and a vault device, set up before anybody has an event.
    std::unique_ptr<JudgeEnd> bars = deviceOn(u"B1"_s, EventType::bars);
    std::unique_ptr<JudgeEnd> vault = deviceOn(u"V1"_s, EventType::vault);
    ASSERT_TRUE(bars && vault);
    EXPECT_EQ(lastList(*bars, EventType::bars), QList<QUuid>());

    // One athlete dragged from the athlete list onto Bars.
    auto* area = dashboard()->findChild<GymnastsSetupContainerView*>(u"gymnasts-setup"_s);
    ASSERT_NE(area, nullptr);
    QTest::mouseClick(dashboard()->findChild<QToolButton*>(u"assign-to-events-button"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return area->dropZones().size() == 4; }));
    EventDropZone* barsZone = nullptr;
    for (EventDropZone* zone : area->dropZones())
        if (zone->event() == EventType::bars)
            barsZone = zone;
    ASSERT_NE(barsZone, nullptr);
    AthleteListModel* listModel = area->listContainer()->model();
    ASSERT_TRUE(waitUntil([&] { return listModel->rowCount() == 24; }));
    const QModelIndex dragged = listModel->index(4, 0);
    std::unique_ptr<QMimeData> drag(listModel->mimeData({dragged}));
    barsZone->acceptDroppedText(drag->text());
    ASSERT_TRUE(waitUntil([&] { return barsZone->athletes().size() == 1; }));
    ASSERT_TRUE(bars->roundTrip(host()));
    EXPECT_EQ(lastList(*bars, EventType::bars), ids(barsZone->athletes()));

    // Everyone selected in the filter window and given all events.
    QWidget* filtersWindow = ctx().windows.open(u"pro-filters"_s);
    ASSERT_NE(filtersWindow, nullptr);
    auto* filters = filtersWindow->findChild<ProAthleteFilterView*>();
    ASSERT_NE(filters, nullptr);
    QTest::mouseClick(filters->findChild<QPushButton*>(u"filters-toggle-filtered"_s), Qt::LeftButton);
    ASSERT_EQ(filters->selectedAthleteIDs().size(), 24);
    QAction* allEvents = filters->assignMenu()->findChild<QAction*>(u"filters-assign-all"_s);
    ASSERT_NE(allEvents, nullptr);
    allEvents->trigger();
    ASSERT_TRUE(waitUntil([&] { return barsZone->athletes().size() == 24; }));

    // The devices already on the events get the new lists at once: everyone,
    // in roster order, as the dashboard shows them.
    ASSERT_TRUE(bars->roundTrip(host()));
    ASSERT_TRUE(vault->roundTrip(host()));
    EXPECT_EQ(ids(barsZone->athletes()), everyone);
    EXPECT_EQ(lastList(*bars, EventType::bars), everyone);
    EXPECT_EQ(lastList(*vault, EventType::vault), everyone);

    // A bars device assigned now gets everyone at its assignment.
    std::unique_ptr<JudgeEnd> lateBars = deviceOn(u"B2"_s, EventType::bars);
    ASSERT_NE(lateBars, nullptr);
    EXPECT_EQ(lastList(*lateBars, EventType::bars), everyone);

    // START MEET, as the director starts it: the devices get everyone again.
    bars->received.clear();
    lateBars->received.clear();
    dialogs_.answerAsk(1);
    QTest::mouseClick(dashboard()->findChild<QPushButton*>(u"meet-button"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host().meet().phase == MeetPhase::live; }));
    ASSERT_TRUE(bars->roundTrip(host()));
    ASSERT_TRUE(lateBars->roundTrip(host()));
    EXPECT_EQ(lastList(*bars, EventType::bars), everyone);
    EXPECT_EQ(lastList(*lateBars, EventType::bars), everyone);

    // The late device scores the first, a middle and the last athlete of its
    // list: three athletes, each score landing on its own, none replacing
    // another.
    const QList<QUuid> listed = lastList(*lateBars, EventType::bars).value_or(QList<QUuid>());
    ASSERT_FALSE(listed.isEmpty());
    const QList<QUuid> scored{listed.first(), listed.at(listed.size() / 2), listed.last()};
    EXPECT_EQ(QSet<QUuid>(scored.cbegin(), scored.cend()).size(), 3);
    QList<QUuid> sent;
    for (qsizetype i = 0; i < scored.size(); ++i) {
        ScoreLog score;
        score.id = QUuid::createUuid();
        score.athleteID = scored.at(i);
        score.judgeID = lateBars->judgeID;
        score.apparatus = EventType::bars;
        score.value = 9.0 + 0.1 * double(i);
        score.deviceID = u"B2"_s;
        sent.push_back(score.id);
        lateBars->manager->send(NetworkMessage{m::Score{host().meet().id, score}});
    }
    ASSERT_TRUE(waitUntil([&] { return lateBars->payloads<m::ScoreAck>().size() == scored.size(); }));
    for (qsizetype i = 0; i < scored.size(); ++i) {
        SCOPED_TRACE(i);
        const auto stored = std::find_if(host().scoreBook().logs().cbegin(), host().scoreBook().logs().cend(),
                                         [&](const ScoreLog& s) { return s.id == sent.at(i); });
        if (stored == host().scoreBook().logs().cend()) {
            ADD_FAILURE() << "score not kept";
            continue;
        }
        EXPECT_EQ(stored->athleteID, scored.at(i));
        EXPECT_DOUBLE_EQ(stored->value, 9.0 + 0.1 * double(i));
    }
}

// A program switch in the settings sheet takes from every athlete the events
// the new program lacks: the devices on such an event get its new list (no
// athlete) at once, as the dashboard shows it, while the events both
// programs share keep theirs.
TEST_F(JudgeEventListTest, AProgramSwitchSendsTheListsItEmptied)
{
    QList<Athlete> roster;
    for (int i = 1; i <= 3; ++i) {
        Athlete a;
        a.id = QUuid::createUuid();
        a.firstName = u"Gymnast%1"_s.arg(i);
        a.lastName = u"Reyes"_s;
        a.level = u"L4"_s;
        a.bibNumber = i;
        a.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
        roster.push_back(a);
    }
    host().setAthletes(roster);
    std::unique_ptr<JudgeEnd> bars = deviceOn(u"B1"_s, EventType::bars);
    std::unique_ptr<JudgeEnd> vault = deviceOn(u"V1"_s, EventType::vault);
    ASSERT_TRUE(bars && vault);
    EXPECT_EQ(lastList(*bars, EventType::bars), ids(roster));
    EXPECT_EQ(lastList(*vault, EventType::vault), ids(roster));
    bars->received.clear();
    vault->received.clear();

    action(u"action-settings"_s)->trigger();
    ASSERT_TRUE(waitUntil([&] { return dashboard()->settingsSheetWindow() != nullptr; }));
    auto* mag = dashboard()->settingsSheetWindow()->findChild<QToolButton*>(u"program-1"_s);
    ASSERT_NE(mag, nullptr);
    QTest::mouseClick(mag, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host().meet().program == GymnasticsProgram::mag; }));

    ASSERT_TRUE(bars->roundTrip(host()));
    ASSERT_TRUE(vault->roundTrip(host()));
    EXPECT_EQ(lastList(*bars, EventType::bars), QList<QUuid>());
    // Vault is in both programs: its athletes and their list stay.
    EXPECT_EQ(lastList(*vault, EventType::vault).value_or(ids(roster)), ids(roster));
    for (const Athlete& athlete : host().roster().athletes())
        EXPECT_EQ(athlete.events, (QSet<EventType>{EventType::vault, EventType::floor}));
}
