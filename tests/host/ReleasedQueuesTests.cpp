// The released queues as a value: append, trim, seed, withdraw, and their
// form in the snapshot.

#include <gtest/gtest.h>

#include "host/ReleasedQueues.h"

using namespace corvexa;
using namespace Qt::StringLiterals;

namespace {
const QUuid ada = QUuid::createUuid();
const QUuid bea = QUuid::createUuid();
const QUuid cy = QUuid::createUuid();
} // namespace

TEST(ReleasedQueues, KeepTheirRulesThroughEveryChange)
{
    ReleasedQueues queues;
    queues.append(EventType::vault, {ada, bea});
    queues.append(EventType::vault, {bea, cy});
    queues.append(EventType::beam, {});
    EXPECT_EQ(queues.queue(EventType::vault), (QSet<QUuid>{ada, bea, cy}));
    EXPECT_FALSE(queues.isReleased(EventType::beam)); // appending nobody releases nothing
    EXPECT_EQ(queues.size(), 1);

    queues.seed(EventType::vault, {ada}); // a queue that exists is kept
    queues.seed(EventType::floor, {});    // nobody to seed with
    queues.seed(EventType::bars, {cy});
    EXPECT_EQ(queues.queue(EventType::vault).size(), 3);
    EXPECT_EQ(queues.events(), (QList<EventType>{EventType::vault, EventType::bars}));

    queues.trim({ada, bea});
    EXPECT_EQ(queues.queue(EventType::vault), (QSet<QUuid>{ada, bea}));
    EXPECT_FALSE(queues.isReleased(EventType::bars));
    EXPECT_EQ(queues.size(), 1); // a queue trimmed to nobody goes

    queues.withdraw(bea, EventType::vault);
    queues.withdraw(bea, EventType::floor); // nothing there: nothing happens
    EXPECT_EQ(queues.queue(EventType::vault), QSet<QUuid>{ada});
    queues.withdraw(ada, EventType::vault);
    EXPECT_TRUE(queues.isEmpty());
}

TEST(ReleasedQueues, ReadAndWrittenInTheSnapshotForm)
{
    const ReleasedQueues queues = ReleasedQueues::fromSnapshot(
        {{u"vault"_s, {ada, bea, ada}}, {u"floor"_s, {}}, {u"trampoline"_s, {cy}}});
    // Unknown events are left out; an empty queue of the snapshot is kept as it was.
    EXPECT_EQ(queues.events(), (QList<EventType>{EventType::vault, EventType::floor}));
    EXPECT_EQ(queues.queue(EventType::vault), (QSet<QUuid>{ada, bea}));
    const auto pairs = queues.forSnapshot();
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].first, u"vault"_s);
    EXPECT_EQ(QSet<QUuid>(pairs[0].second.cbegin(), pairs[0].second.cend()), (QSet<QUuid>{ada, bea}));
    EXPECT_EQ(pairs[1].first, u"floor"_s);
    EXPECT_TRUE(pairs[1].second.isEmpty());
    QMap<QString, QList<QUuid>> map;
    for (const auto& [event, ids] : pairs)
        map.insert(event, ids);
    EXPECT_EQ(ReleasedQueues::fromSnapshot(map), queues);
}
