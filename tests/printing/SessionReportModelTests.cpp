// The session report rows: the order of sessions and athletes, the counts
// per event and group, the start assignments and the coach start lines.

#include <gtest/gtest.h>

#include "printing/sessions/SessionReportsView.h"

namespace corvexa::testing {
namespace {

// Checks the functions that turn sessions and a roster into report rows, without any window. The
// builders make small records with fresh ids, and the tests pass them to buildRows for a list of
// sessions or to makeRow for a single one. The remaining helpers flatten a result into strings, so
// that one comparison covers content and order and a failure prints readable text. The last test
// checks the text comparison on its own.
Athlete person(const QString& first, const QString& last, std::optional<int> bib = std::nullopt,
               const QString& club = QStringLiteral("Northside"), const QString& level = QStringLiteral("Level 4"))
{
    Athlete a;
    a.id = QUuid::createUuid();
    a.firstName = first;
    a.lastName = last;
    a.bibNumber = bib;
    a.club = club;
    a.level = level;
    return a;
}

// The ids are stored just as given, so a test can put repeated ids, ids from outside the session
// or ids without an athlete into a group.
PersistentGroup group(const QString& name, const QList<QUuid>& ids, EventType event)
{
    PersistentGroup g;
    g.id = QUuid::createUuid();
    g.name = name;
    g.athleteIDs = ids;
    g.currentEvent = event;
    return g;
}

// The session's own athlete ids and those of its groups are separate lists that need not agree;
// several tests depend on the difference. Left-out arguments mean no groups and no start time.
MeetSession session(const QString& name, const QList<QUuid>& ids, const QList<PersistentGroup>& groups = {},
                    std::optional<Date> start = std::nullopt)
{
    MeetSession s;
    s.id = QUuid::createUuid();
    s.name = name;
    s.athleteIDs = ids;
    s.groups = groups;
    s.startTime = start;
    return s;
}

// Keeps the order of the roster, so slices of the result pick out known athletes.
QList<QUuid> idsOf(const QList<Athlete>& athletes)
{
    QList<QUuid> out;
    for (const Athlete& a : athletes)
        out.push_back(a.id);
    return out;
}

QStringList firstNames(const QList<Athlete>& athletes)
{
    QStringList out;
    for (const Athlete& a : athletes)
        out.push_back(a.firstName);
    return out;
}

QStringList names(const QList<SessionReportRow>& rows)
{
    QStringList out;
    for (const SessionReportRow& r : rows)
        out.push_back(r.name);
    return out;
}

QString coachLineText(const SessionReportRow::CoachStartLine& l)
{
    // Gives for example "Northside|Level 4|Beam|2". The first call fills the three texts in one
    // go, and the second puts the number into the place that is left.
    return QStringLiteral("%1|%2|%3|%4").arg(l.club, l.level, displayName(l.event)).arg(l.athleteCount);
}

QStringList coachLines(const SessionReportRow& row)
{
    QStringList out;
    for (const auto& l : row.coachStartLines)
        out.push_back(coachLineText(l));
    return out;
}

TEST(SessionReportRows, SessionsComeEarliestFirstAndThoseWithoutAStartLastInListOrder)
{
    // Just the order of the two values matters here: 32400 comes before 36000.
    const Date nine = 9 * 3600, ten = 10 * 3600;
    const QList<MeetSession> sessions{session(QStringLiteral("Ten"), {}, {}, ten), session(QStringLiteral("None A"), {}),
                                      session(QStringLiteral("Nine"), {}, {}, nine), session(QStringLiteral("None B"), {}),
                                      session(QStringLiteral("Nine again"), {}, {}, nine)};
    const QList<SessionReportRow> rows = SessionReportsView::buildRows(sessions, {});
    // "Nine" and "Nine again" start at the same time and keep their order from the list, as do the
    // two sessions without a start. A sort that is not stable could swap them.
    EXPECT_EQ(names(rows), (QStringList{QStringLiteral("Nine"), QStringLiteral("Nine again"), QStringLiteral("Ten"),
                                        QStringLiteral("None A"), QStringLiteral("None B")}));
    EXPECT_EQ(rows.first().id, sessions.at(2).id); // a row keeps its session's id
    EXPECT_TRUE(SessionReportsView::buildRows({}, {}).isEmpty());
}

// The bib decides first, and athletes without one come after all those who have one. On equal
// bibs, or none, the last name joined directly to the first name is compared: "LeeAmy" comes
// before "LeeAnn", and "OlsenO" before "de VriesD" because capitals have lower character values.
// In each case the roster is given in an order other than the expected one, so returning it
// unsorted would fail.
TEST(SessionReportRows, AthletesRunByBibThenByLastNameFollowedByFirstName)
{
    struct Case {
        const char* what;
        QList<Athlete> roster;
        QStringList expected; // first names
    };
    const QList<Case> cases{
        {"bibs 12, none and 3",
         {person(QStringLiteral("Twelve"), QStringLiteral("A"), 12), person(QStringLiteral("None"), QStringLiteral("A")),
          person(QStringLiteral("Three"), QStringLiteral("A"), 3)},
         {QStringLiteral("Three"), QStringLiteral("Twelve"), QStringLiteral("None")}},
        {"same bib and last name: the first names decide, with no separator",
         {person(QStringLiteral("Ann"), QStringLiteral("Lee"), 7), person(QStringLiteral("Amy"), QStringLiteral("Lee"), 7)},
         {QStringLiteral("Amy"), QStringLiteral("Ann")}},
        {"no bibs: upper case before lower case",
         {person(QStringLiteral("D"), QStringLiteral("de Vries")), person(QStringLiteral("O"), QStringLiteral("Olsen"))},
         {QStringLiteral("O"), QStringLiteral("D")}},
        {"last name glued to the first name",
         // "Lee"+"Zoe" = "LeeZoe" sorts before "Leeds"+"Al" = "LeedsAl" (Z < d).
         {person(QStringLiteral("Al"), QStringLiteral("Leeds"), 1), person(QStringLiteral("Zoe"), QStringLiteral("Lee"), 1)},
         {QStringLiteral("Zoe"), QStringLiteral("Al")}},
    };
    for (const Case& c : cases) {
        // The same list serves as session members and as roster, so nobody is filtered out and the
        // case tests the order alone.
        const SessionReportRow row = SessionReportsView::makeRow(session(QStringLiteral("S"), idsOf(c.roster)), c.roster);
        EXPECT_EQ(firstNames(row.athletes), c.expected) << c.what;
        EXPECT_EQ(row.totalAthletes, c.expected.size()) << c.what;
    }
}

// The parts of a row count differently. The athlete list and its total hold each known athlete of
// the session once. The group and event counts go by ids, so repeats and unknown ids add to them.
// The start assignments and coach lines count known athletes, each once per group.
TEST(SessionReportRows, MembershipComesFromTheSessionAndRepeatedOrUnknownIdsCountAsTheySay)
{
    const Athlete a = person(QStringLiteral("A"), QStringLiteral("One"), 1);
    const Athlete b = person(QStringLiteral("B"), QStringLiteral("Two"), 2);
    const Athlete outsider = person(QStringLiteral("Out"), QStringLiteral("Side"), 3);
    const Athlete loose = person(QStringLiteral("Loose"), QStringLiteral("Nogroup"), 4);
    const QUuid ghost = QUuid::createUuid(); // in the session and the group, no athlete
    const QList<Athlete> roster{a, b, outsider, loose};
    // Of these five ids the outsider is not in the session. The two for A, the one for B and the
    // ghost remain, which makes the 4 expected below.
    const PersistentGroup beam = group(QStringLiteral("G1"), {a.id, a.id, b.id, outsider.id, ghost}, EventType::beam);
    const SessionReportRow row =
        SessionReportsView::makeRow(session(QStringLiteral("S"), {a.id, b.id, a.id, ghost, loose.id}, {beam}), roster);

    // A is listed once despite her repeated id, the ghost has no athlete to show, and the outsider
    // is on the roster but not in the session.
    EXPECT_EQ(firstNames(row.athletes), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Loose")}));
    EXPECT_EQ(row.totalAthletes, 3);
    // Ids of the group that are the session's, repeats and the ghost included.
    ASSERT_EQ(row.groupBreakdown.size(), 1);
    EXPECT_EQ(row.groupBreakdown.first().athleteCount, 4);
    ASSERT_EQ(row.eventBreakdown.size(), 1);
    // The event count is built from the same ids as the group count, so the single beam group
    // gives 4 here too.
    EXPECT_EQ(row.eventBreakdown.first().athleteCount, 4);
    // Real athletes only, each once per group; the loose athlete is in no group.
    ASSERT_EQ(row.startAssignments.size(), 1);
    EXPECT_EQ(row.startAssignments.first().athleteCount, 2);
    // A and B share club, level and event, so they make one line with a count of 2.
    EXPECT_EQ(coachLines(row), (QStringList{QStringLiteral("Northside|Level 4|Beam|2")}));
}

TEST(SessionReportRows, EventAndGroupBreakdowns)
{
    QList<Athlete> roster;
    for (int i = 0; i < 14; ++i)
        roster.push_back(person(QStringLiteral("P%1").arg(i), QStringLiteral("L"), i + 1));
    const QList<QUuid> ids = idsOf(roster);
    // The slices take 1, 5, 0, 7 and 1 athletes, 14 in all, so each athlete is in exactly one
    // group.
    const QList<PersistentGroup> groups{group(QStringLiteral("Floor kids"), ids.mid(0, 1), EventType::floor),
                                        group(QStringLiteral("Beam 1"), ids.mid(1, 5), EventType::beam),
                                        group(QStringLiteral("Empty"), {}, EventType::vault),
                                        group(QStringLiteral("Beam 2"), ids.mid(6, 7), EventType::beam),
                                        group(QStringLiteral("Waiting"), ids.mid(13, 1), EventType::unassigned)};
    const SessionReportRow row = SessionReportsView::makeRow(session(QStringLiteral("S"), ids, groups), roster);

    // Beam comes before floor although the floor group is first in the session. The empty vault
    // group adds no event.
    ASSERT_EQ(row.eventBreakdown.size(), 2); // event order; unassigned left out
    EXPECT_EQ(row.eventBreakdown.at(0).event, EventType::beam);
    // The two beam groups are added together: 5 + 7 = 12.
    EXPECT_EQ(row.eventBreakdown.at(0).athleteCount, 12);
    EXPECT_EQ(row.eventBreakdown.at(1).event, EventType::floor);
    QStringList groupsShown;
    for (const auto& g : row.groupBreakdown)
        groupsShown.push_back(QStringLiteral("%1=%2").arg(g.name).arg(g.athleteCount));
    // Groups keep the order of the session. The empty one is left out, while the one on unassigned
    // stays, unlike in the event breakdown.
    EXPECT_EQ(groupsShown, (QStringList{QStringLiteral("Floor kids=1"), QStringLiteral("Beam 1=5"), QStringLiteral("Beam 2=7"),
                                        QStringLiteral("Waiting=1")}));
    // The group on unassigned still starts somewhere and has coach lines.
    EXPECT_TRUE(coachLines(row).contains(QStringLiteral("Northside|Level 4|Unassigned|1")));

    // Without groups the athletes are still listed and counted, but the four lists that are
    // derived from groups stay empty.
    const SessionReportRow noGroups = SessionReportsView::makeRow(session(QStringLiteral("S"), ids), roster);
    EXPECT_EQ(noGroups.totalAthletes, 14);
    EXPECT_TRUE(noGroups.eventBreakdown.isEmpty() && noGroups.groupBreakdown.isEmpty()
                && noGroups.startAssignments.isEmpty() && noGroups.coachStartLines.isEmpty());
}

// Start assignments are made per level and coach lines per club and level, and the two treat blank
// text differently. The athletes are chosen so that each difference shows.
TEST(SessionReportRows, StartAssignmentsJoinGroupsOfOneLevelUnderTheFirstGroupsEvent)
{
    const Athlete a = person(QStringLiteral("A"), QStringLiteral("A"), 1, QStringLiteral("Zeta Gym"), QStringLiteral("Level 2"));
    const Athlete b = person(QStringLiteral("B"), QStringLiteral("B"), 2, QStringLiteral("Alpha"), QStringLiteral("Level 2"));
    // The leading blank counts: " Alpha" is a club apart from "Alpha" and sorts before it.
    const Athlete c = person(QStringLiteral("C"), QStringLiteral("C"), 3, QStringLiteral(" Alpha"), QStringLiteral("Level 2"));
    const Athlete d = person(QStringLiteral("D"), QStringLiteral("D"), 4, QStringLiteral("   "), QStringLiteral("Level 10"));
    // An empty level and the blank one of the next athlete are two levels in the start
    // assignments, but fall together in the coach lines.
    const Athlete e = person(QStringLiteral("E"), QStringLiteral("E"), 5, QStringLiteral("Alpha"), QString());
    const Athlete f = person(QStringLiteral("F"), QStringLiteral("F"), 6, QStringLiteral("Alpha"), QStringLiteral("  "));
    const QList<Athlete> roster{a, b, c, d, e, f};
    // Red and Blue are both Level 2. Red comes first, so their joint assignment starts on vault,
    // although Blue is on floor.
    const QList<PersistentGroup> groups{group(QStringLiteral("Red"), {a.id, b.id}, EventType::vault),
                                        group(QStringLiteral("Blue"), {c.id}, EventType::floor),
                                        group(QStringLiteral("Green"), {d.id}, EventType::bars),
                                        group(QStringLiteral("Grey"), {e.id}, EventType::beam),
                                        group(QStringLiteral("Blank"), {f.id}, EventType::beam)};
    const SessionReportRow row = SessionReportsView::makeRow(session(QStringLiteral("S"), idsOf(roster), groups), roster);

    // Level 10 before Level 2 (digits compare as characters); "  " is a level
    // of its own and sorts before both.
    QStringList levels;
    for (const auto& s : row.startAssignments)
        levels.push_back(s.level);
    // A blank sorts before "L" and "L" before "U", which puts the empty level, shown as "Unknown",
    // at the end.
    EXPECT_EQ(levels, (QStringList{QStringLiteral("  "), QStringLiteral("Level 10"), QStringLiteral("Level 2"),
                                   QStringLiteral("Unknown")}));
    const auto& level2 = row.startAssignments.at(2);
    EXPECT_EQ(level2.event, EventType::vault);
    // The names are sorted, so Blue comes first here even though Red decided the event.
    EXPECT_EQ(level2.groupNames, (QStringList{QStringLiteral("Blue"), QStringLiteral("Red")}));
    EXPECT_EQ(level2.clubNames, (QStringList{QStringLiteral(" Alpha"), QStringLiteral("Alpha"), QStringLiteral("Zeta Gym")}));
    // Two athletes from Red and one from Blue.
    EXPECT_EQ(level2.athleteCount, 3);
    EXPECT_TRUE(row.startAssignments.at(1).clubNames.isEmpty()); // a blank club is left out

    // Coach lines keep the event of the athlete's own group: C stays on floor although the Level 2
    // assignment says vault. The empty and the blank level both read "Unknown Level", so E and F
    // share a line with a count of 2. D's blank club, left out of the assignment's clubs, appears
    // here as "Unknown Club".
    EXPECT_EQ(coachLines(row), (QStringList{QStringLiteral(" Alpha|Level 2|Floor|1"), QStringLiteral("Alpha|Level 2|Vault|1"),
                                            QStringLiteral("Alpha|Unknown Level|Beam|2"),
                                            QStringLiteral("Unknown Club|Level 10|Bars|1"),
                                            QStringLiteral("Zeta Gym|Level 2|Vault|1")}));
}

TEST(SessionReportRows, AnAthleteInTwoGroupsCountsForEachButIsListedOnce)
{
    const Athlete a = person(QStringLiteral("A"), QStringLiteral("A"), 1);
    const QList<PersistentGroup> groups{group(QStringLiteral("One"), {a.id}, EventType::vault),
                                        group(QStringLiteral("Two"), {a.id}, EventType::vault)};
    // Both groups have the same event and level, so they join into one assignment and one coach
    // line. The athlete is counted once for each group, giving 2, while the total stays at 1.
    const SessionReportRow row = SessionReportsView::makeRow(session(QStringLiteral("S"), {a.id}, groups), {a});
    EXPECT_EQ(row.totalAthletes, 1);
    ASSERT_EQ(row.startAssignments.size(), 1);
    EXPECT_EQ(row.startAssignments.first().athleteCount, 2);
    EXPECT_EQ(coachLines(row), (QStringList{QStringLiteral("Northside|Level 4|Vault|2")}));
}

// Equal means equal after composing, and the order goes by whole characters, not by UTF-16 units.
// The last check depends on that: U+1F600 is stored as a pair that begins with 0xD83D, which is
// below 0xFFFD, so comparing unit by unit would reverse the result.
TEST(SessionReportRows, TextOrderIsByComposedScalarValues)
{
    // "é" written composed and decomposed is one text.
    EXPECT_EQ(compareReportText(QStringLiteral("Caf\u00e9"), QStringLiteral("Cafe\u0301")), 0);
    // Not a dictionary order: "Z" is 90 and "a" is 97, so capitals come first.
    EXPECT_LT(compareReportText(QStringLiteral("Z"), QStringLiteral("a")), 0);
    EXPECT_LT(compareReportText(QStringLiteral("Level 10"), QStringLiteral("Level 2")), 0);
    // A text that is the beginning of a longer one comes before it.
    EXPECT_LT(compareReportText(QStringLiteral("Gym"), QStringLiteral("Gymnastics")), 0);
    // A character beyond the basic plane after one just below it.
    EXPECT_LT(compareReportText(QStringLiteral("\uFFFD"), QString::fromUcs4(U"\U0001F600")), 0);
}

} // namespace
} // namespace corvexa::testing
