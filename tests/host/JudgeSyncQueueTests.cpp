// The queue of judge devices that wait for a full sync.

#include <gtest/gtest.h>

#include "host/JudgeSyncQueue.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

TEST(JudgeSyncQueue, WaitingDevicesAreSyncedInCodeOrderASpacingApart)
{
    JudgeSyncQueue queue(350);
    // K9 goes in first and A1 twice, so insertion order or a kept duplicate would fail the checks
    // below.
    for (const QString& code : {u"K9"_s, u"A1"_s, u"C3"_s, u"A1"_s})
        queue.add(code);
    EXPECT_EQ(queue.pendingInOrder(), (QStringList{u"A1"_s, u"C3"_s, u"K9"_s}));
    // Each delay is the place in code order times the spacing: K9, at place 2, gets 2 * 350 = 700.
    EXPECT_EQ(queue.schedule(), (QList<QPair<QString, int>>{{u"A1"_s, 0}, {u"C3"_s, 350}, {u"K9"_s, 700}}));
    queue.setSpacingMs(20);
    queue.remove(u"C3"_s);
    // Both changes reach devices already waiting: without C3, K9 moves up to place 1, so 1 * 20 =
    // 20.
    EXPECT_EQ(queue.schedule(), (QList<QPair<QString, int>>{{u"A1"_s, 0}, {u"K9"_s, 20}}));
    queue.clear();
    EXPECT_TRUE(queue.schedule().isEmpty());
}

TEST(JudgeSyncQueue, ASyncUnderWayIsNotStartedTwice)
{
    JudgeSyncQueue queue;
    EXPECT_TRUE(queue.begin(u"A1"_s));
    EXPECT_FALSE(queue.begin(u"A1"_s));
    EXPECT_TRUE(queue.begin(u"B2"_s));
    queue.finish(u"A1"_s);
    EXPECT_FALSE(queue.isInProgress(u"A1"_s));
    // Finishing A1 frees that code alone; B2, never finished, stays in the set below.
    EXPECT_TRUE(queue.begin(u"A1"_s));
    EXPECT_EQ(queue.judgesSyncInProgress(), (QSet<QString>{u"A1"_s, u"B2"_s}));
    EXPECT_FALSE(queue.isPending(u"A1"_s)); // under way and waiting are apart
}
