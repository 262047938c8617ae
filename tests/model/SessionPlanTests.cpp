// The sessions, the active one and the working groups: the active
// session's athletes are kept until the sessions or the active one change,
// and the active session's groups are those whose members are all of it.

#include <gtest/gtest.h>

#include "model/SessionPlan.h"

using namespace corvexa;

namespace {

PersistentGroup group(const QList<QUuid>& members)
{
    PersistentGroup g;
    g.id = QUuid::createUuid();
    g.athleteIDs = members;
    return g;
}

} // namespace

TEST(SessionPlan, TheActiveSessionsAthletesAndGroups)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    MeetSession morning;
    morning.id = QUuid::createUuid();
    morning.athleteIDs = {a, b};
    SessionPlan plan;
    plan.setSessions({morning});
    const PersistentGroup inside = group({a, b}), mixed = group({b, c}), empty = group({});
    plan.setGroups({inside, mixed, empty});

    // No active session: no scope, every working group.
    EXPECT_EQ(plan.scope(), nullptr);
    EXPECT_EQ(plan.activeSessionGroups().size(), 3);

    plan.setActiveID(morning.id);
    ASSERT_NE(plan.scope(), nullptr);
    EXPECT_EQ(*plan.scope(), (QSet<QUuid>{a, b}));
    ASSERT_EQ(plan.activeSessionGroups().size(), 1);
    EXPECT_EQ(plan.activeSessionGroups().first().id, inside.id);
    EXPECT_EQ(plan.active()->id, morning.id);

    // A change in place is seen once the scope is forgotten.
    plan.sessions().first().athleteIDs.push_back(c);
    EXPECT_EQ(plan.scope()->size(), 2);
    plan.forgetScope();
    EXPECT_EQ(*plan.scope(), (QSet<QUuid>{a, b, c}));
    EXPECT_EQ(plan.activeSessionGroups().size(), 2);

    // An active id the meet does not know: no session, no scope.
    plan.setActiveID(QUuid::createUuid());
    EXPECT_FALSE(plan.active().has_value());
    EXPECT_EQ(plan.scope(), nullptr);
    plan.setSessions({});
    plan.setActiveID(std::nullopt);
    EXPECT_EQ(plan.scope(), nullptr);
}
