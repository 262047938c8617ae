// The active-event follower: its seed, the broadcast event written a turn
// later, the current event written at once, and repeats dropped per source.

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/MeetCoordinator.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

class MeetCoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
    }
    void setCurrent(std::optional<EventType> event)
    {
        restoreWith(*host, [&](MeetSnapshot& s) { s.currentState.currentEvent = event; });
    }
    void setBoard(std::optional<EventType> event)
    {
        restoreWith(*host, [&](MeetSnapshot& s) {
            if (!s.broadcastState)
                s.broadcastState = BroadcastState{};
            s.broadcastState->currentEvent = event;
        });
    }
    // Runs what is queued on the main loop now.
    static void nextTurn() { QCoreApplication::processEvents(); }

    // Follows the coordinator's writes.
    void watch(MeetCoordinator& follower)
    {
        QObject::connect(&follower, &MeetCoordinator::activeEventChanged, &follower,
                         [this, &follower] { writes.push_back(follower.activeEvent()); });
    }

    std::unique_ptr<HostController> host;
    QList<EventType> writes;
};

} // namespace

TEST_F(MeetCoordinatorTest, SeedsFromTheCurrentStateThenTheBoard)
{
    {
        MeetCoordinator follower(*host); // neither state names an event
        EXPECT_EQ(follower.activeEvent(), EventType::beam);
        nextTurn();
        EXPECT_EQ(follower.activeEvent(), EventType::beam);
        EXPECT_EQ(&follower.host(), host.get());
    }
    setCurrent(EventType::vault);
    setBoard(EventType::floor);
    MeetCoordinator follower(*host);
    EXPECT_EQ(follower.activeEvent(), EventType::vault);
    nextTurn();
    EXPECT_EQ(follower.activeEvent(), EventType::floor);
}

TEST_F(MeetCoordinatorTest, EachSourceDropsItsOwnRepeats)
{
    setBoard(EventType::floor);
    MeetCoordinator follower(*host);
    nextTurn();
    watch(follower);

    setCurrent(EventType::bars);
    EXPECT_EQ(writes, QList<EventType>{EventType::bars}); // at once

    setBoard(EventType::floor); // the board's last event: dropped
    setBoard(std::nullopt);      // no event: nothing
    setBoard(EventType::floor);  // back after an absent event: still a repeat
    nextTurn();
    EXPECT_EQ(follower.activeEvent(), EventType::bars);

    setBoard(EventType::rings);
    EXPECT_EQ(follower.activeEvent(), EventType::bars); // not yet
    nextTurn();
    EXPECT_EQ(follower.activeEvent(), EventType::rings);

    setCurrent(EventType::bars); // its own last event, though the board moved on
    EXPECT_EQ(follower.activeEvent(), EventType::rings);
    setCurrent(std::nullopt);
    EXPECT_EQ(follower.activeEvent(), EventType::beam);
    setCurrent(EventType::beam);
    EXPECT_EQ(writes, (QList<EventType>{EventType::bars, EventType::rings, EventType::beam}));
}

TEST_F(MeetCoordinatorTest, BoardWinsWithinOneTurn)
{
    MeetCoordinator follower(*host);
    setCurrent(EventType::vault);
    setBoard(EventType::highBar);
    setCurrent(EventType::bars);
    nextTurn();
    EXPECT_EQ(follower.activeEvent(), EventType::highBar);
}

TEST_F(MeetCoordinatorTest, ReleasedWhileADeliveryIsQueued)
{
    auto follower = std::make_unique<MeetCoordinator>(*host);
    setBoard(EventType::vault);
    follower.reset();
    nextTurn(); // the queued write finds no follower
    setBoard(EventType::bars);
    setCurrent(EventType::floor);
    SUCCEED();
}
