/*
 * Checks how the groups and sessions of a meet are read from JSON, compared, hashed, built and
 * activated. The JSON tests start from the good texts below and hand them to shared helpers
 * together with small edits, each of which must make the read fail. The other tests mostly build
 * records in memory from numbered athletes and two small builders. They compare whole lists, so
 * order counts as much as content. One test replaces the translations and must clear them again,
 * because group names depend on them.
 */
#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "model/MeetSession.h"
#include "model/PersistentGroup.h"
#include "model/Texts.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

// Holds two athletes because later tests swap the first two entries and spoil the one at index 1;
// a shorter list would break both.
const char* kGroup = R"({"id":"AAAAAAAA-1111-1111-1111-111111111111","name":"Group 1","athleteIDs":["11111111-0000-0000-0000-000000000001","11111111-0000-0000-0000-000000000002"],"currentEvent":"beam","status":"warmup"})";
const char* kGroupEmpty = R"({"id":"AAAAAAAA-1111-1111-1111-111111111111","name":"","athleteIDs":[],"currentEvent":"unassigned","status":"unassigned"})";

// The session lists athlete 1 and its group lists athlete 2, so a reader that merged the two lists
// or mixed them up would be noticed.
const char* kSession = R"({"id":"BBBBBBBB-1111-1111-1111-111111111111","name":"Session 1","startTime":786543210.0,"athleteIDs":["11111111-0000-0000-0000-000000000001"],"groups":[{"id":"AAAAAAAA-1111-1111-1111-111111111111","name":"Group 1","athleteIDs":["11111111-0000-0000-0000-000000000002"],"currentEvent":"vault","status":"completed"}],"status":"active"})";
// Has no startTime key at all, which must read as "no start time" and not as an error.
const char* kSessionMinimal = R"({"id":"BBBBBBBB-1111-1111-1111-111111111111","name":"Session 2","athleteIDs":[],"groups":[],"status":"planned"})";

// Pads the number with zeros to twelve decimal digits, so athlete(1) is the id ending in
// 000000000001 that the JSON texts above use.
QUuid athlete(int n)
{
    return QUuid::fromString(QStringLiteral("11111111-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

PersistentGroup group(QList<QUuid> athletes)
{
    PersistentGroup g = PersistentGroup::added(0);
    g.athleteIDs = std::move(athletes);
    return g;
}

// Builds the session without groups and sets the status afterwards, since fromWorkingGroups takes
// no status and gives a planned session.
MeetSession session(SessionStatus status)
{
    MeetSession s = MeetSession::fromWorkingGroups(QStringLiteral("S"), std::nullopt, std::nullopt, {});
    s.status = status;
    return s;
}

} // namespace

TEST(PersistentGroupJson, RoundTripAndBadInputs)
{
    expectRoundTrip<PersistentGroup>(kGroup);
    expectRoundTrip<PersistentGroup>(kGroupEmpty);
    // Each edit spoils one field. "Warmup" and "Beam" differ from valid values just in the first
    // letter's case, so they pin down that matching is case-sensitive.
    expectEachFails<PersistentGroup>(kGroup, {
        {"missing status", [](Json& j) { j.erase("status"); }},
        {"capitalised status", [](Json& j) { j["status"] = "Warmup"; }},
        {"unknown status", [](Json& j) { j["status"] = "resting"; }},
        {"missing athleteIDs", [](Json& j) { j.erase("athleteIDs"); }},
        {"bad athlete id in list", [](Json& j) { j["athleteIDs"][1] = "nobody"; }},
        {"null name", [](Json& j) { j["name"] = nullptr; }},
        {"unknown event", [](Json& j) { j["currentEvent"] = "Beam"; }},
    });
    expectLowerCaseUuidRead<PersistentGroup>(kGroup, "id");
    EXPECT_EQ(allGroupStatuses().size(), 7);
    EXPECT_EQ(allGroupStatuses().front(), GroupStatus::unassigned);
    EXPECT_EQ(allGroupStatuses().back(), GroupStatus::completed);
}

TEST(PersistentGroup, EqualityAndHashKeepAthleteOrder)
{
    const PersistentGroup g = decodeText<PersistentGroup>(kGroup);
    PersistentGroup same = g;
    EXPECT_TRUE(g == same);
    EXPECT_EQ(qHash(g, 1), qHash(same, 1));

    PersistentGroup reordered = g;
    std::swap(reordered.athleteIDs[0], reordered.athleteIDs[1]);
    EXPECT_FALSE(g == reordered);
    // Both groups hold the same ids, so a hash that merely summed or XORed them would give equal
    // values here.
    EXPECT_NE(qHash(g), qHash(reordered));

    // Changes one field at a time on a new copy, so an equality operator that forgot that field
    // fails in its own round. A field added to the record needs a line here.
    for (auto change : std::initializer_list<std::function<void(PersistentGroup&)>>{
             [](PersistentGroup& x) { x.name += u'!'; },
             [](PersistentGroup& x) { x.currentEvent = EventType::floor; },
             [](PersistentGroup& x) { x.status = GroupStatus::scoring; },
             [](PersistentGroup& x) { x.id = QUuid::createUuid(); },
             [](PersistentGroup& x) { x.athleteIDs.pop_back(); },
         }) {
        PersistentGroup other = g;
        change(other);
        EXPECT_FALSE(g == other);
    }
    // g and same collapse into one element while reordered stays apart, so three inputs leave two.
    EXPECT_EQ((QSet<PersistentGroup>{g, same, reordered}).size(), 2);
}

TEST(PersistentGroup, AddedGroupIsNamedAfterTheCount)
{
    const PersistentGroup first = PersistentGroup::added(0);
    EXPECT_EQ(first.name, u"Group 1"_s);
    EXPECT_FALSE(first.id.isNull());
    EXPECT_TRUE(first.athleteIDs.isEmpty());
    EXPECT_EQ(first.currentEvent, EventType::unassigned);
    EXPECT_EQ(first.status, GroupStatus::unassigned);
    // The argument is the number of groups there are already, so 3 gives "Group 4".
    EXPECT_EQ(PersistentGroup::added(3).name, u"Group 4"_s);
    // The word is translated and the number follows it, so a count of 1 gives "Grupo 2". The
    // translations are cleared straight afterwards so that later tests see the English names.
    setTranslations({{QStringLiteral("Group"), QStringLiteral("Grupo")}});
    EXPECT_EQ(PersistentGroup::added(1).name, u"Grupo 2"_s);
    clearTranslations();
    EXPECT_NE(PersistentGroup::added(0).id, first.id);
}

TEST(MeetSessionJson, RoundTripAndBadInputs)
{
    expectRoundTrip<MeetSession>(kSession);
    expectRoundTrip<MeetSession>(kSessionMinimal);
    EXPECT_FALSE(decodeText<MeetSession>(kSessionMinimal).startTime.has_value());
    // The session's athletes and its groups' athletes are kept apart as read.
    const MeetSession s = decodeText<MeetSession>(kSession);
    EXPECT_EQ(s.athleteIDs, QList<QUuid>{athlete(1)});
    // Stops the test when the count is wrong, as the next check reads groups[0].
    ASSERT_EQ(s.groups.size(), 1);
    EXPECT_EQ(s.groups[0].athleteIDs, QList<QUuid>{athlete(2)});
    expectEachFails<MeetSession>(kSession, {
        {"missing groups", [](Json& j) { j.erase("groups"); }},
        {"group without status", [](Json& j) { j["groups"][0].erase("status"); }},
        {"group with capitalised status", [](Json& j) { j["groups"][0]["status"] = "Completed"; }},
        {"unknown session status", [](Json& j) { j["status"] = "Active"; }},
        {"text startTime", [](Json& j) { j["startTime"] = "2025-01-01"; }},
        {"missing athleteIDs", [](Json& j) { j.erase("athleteIDs"); }},
        {"bad id", [](Json& j) { j["id"] = "BBBBBBBB-1111-1111-1111-11111111111G"; }},
    });
    expectLowerCaseUuidRead<MeetSession>(kSession, "id");
}

TEST(MeetSession, FromWorkingGroups)
{
    // The session collects athletes in order of first appearance: 3 and 1 from the first group,
    // nothing from the empty one, then just 2 from the last, giving 3, 1, 2.
    const QList<PersistentGroup> groups{group({athlete(3), athlete(1)}), group({}), group({athlete(1), athlete(2), athlete(3)})};
    // A given start time wins over the current one, which is used when none is given. The 0.0 row
    // catches code that takes a start time of zero for a missing one.
    struct Case {
        std::optional<Date> given;
        std::optional<Date> current;
        std::optional<Date> expected;
    } cases[] = {
        {100.0, 200.0, 100.0},
        {std::nullopt, 200.0, 200.0},
        {std::nullopt, std::nullopt, std::nullopt},
        {0.0, 200.0, 0.0},
    };
    for (const auto& c : cases) {
        const MeetSession s = MeetSession::fromWorkingGroups(QStringLiteral("Morning"), c.given, c.current, groups);
        EXPECT_EQ(s.startTime, c.expected);
        EXPECT_EQ(s.name, u"Morning"_s);
        EXPECT_EQ(s.status, SessionStatus::planned);
        EXPECT_FALSE(s.id.isNull());
        EXPECT_EQ(s.groups, groups);
        EXPECT_EQ(s.athleteIDs, (QList<QUuid>{athlete(3), athlete(1), athlete(2)}));
    }
    EXPECT_TRUE(MeetSession::fromWorkingGroups(QString(), std::nullopt, std::nullopt, {}).athleteIDs.isEmpty());
}

TEST(MeetSession, ActivationCompletesTheOtherActiveSessions)
{
    using S = SessionStatus;
    // Activating index 1 of active, planned, active completes both others. Planned sessions stay
    // planned, and a completed session can become active again. For an unknown id the statuses
    // must stay as they were, so nothing may be completed before the session is found.
    struct Case {
        QList<S> before;
        qsizetype activate; // -1: an id no session has
        QList<S> after;
        bool found;
    } cases[] = {
        {{S::planned, S::planned}, 1, {S::planned, S::active}, true},
        {{S::active, S::planned, S::active}, 1, {S::completed, S::active, S::completed}, true},
        {{S::active, S::completed}, 0, {S::active, S::completed}, true},
        {{S::completed, S::planned}, 0, {S::active, S::planned}, true},
        {{S::active, S::planned}, -1, {S::active, S::planned}, false},
        {{}, -1, {}, false},
    };
    for (const auto& c : cases) {
        QList<MeetSession> sessions;
        for (S status : c.before)
            sessions.push_back(session(status));
        // Session ids are made at run time, so a case names its session by index; a newly created
        // id stands for one that is not in the list.
        const QUuid id = c.activate >= 0 ? sessions[c.activate].id : QUuid::createUuid();
        EXPECT_EQ(activateSession(sessions, id), c.found);
        QList<S> after;
        for (const auto& s : sessions)
            after.push_back(s.status);
        EXPECT_EQ(after, c.after);
    }
    EXPECT_EQ(allSessionStatuses(), (QList<S>{S::planned, S::active, S::completed}));
}
