/*
 * Turns placings or standings into titled groups of award rows, and those into the form the
 * printed pages take. Results already placed are used first; demo mode with no placings goes
 * through fresh standings to the other overload, which alone brings in the sample results. No
 * state is kept between calls, so each answer reflects the host at that moment.
 */
#include "results/IndividualAwards.h"

#include <QMap>

#include <algorithm>

#include "host/HostController.h"
#include "model/ShownScore.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

void addGroup(QMap<QString, AwardGroup>& groups, const QString& title, const QString& ageDivision,
              const QList<RankedAthlete>& rows)
{
    auto found = groups.find(title);
    if (found == groups.end()) {
        groups.insert(title, AwardGroup{title, ageDivision, rows});
        return;
    }
    found->rows += rows;
    std::stable_sort(found->rows.begin(), found->rows.end(), [](const RankedAthlete& a, const RankedAthlete& b) {
        return ShownScore(a.score, ScoreList::awards) > ShownScore(b.score, ScoreList::awards);
    });
}

} // namespace

// "Junior" and "4" give "Junior – Level 4"; the word Level is fixed text and does not go through
// localizedText().
QString divisionTitle(const AwardDivision& division)
{
    return division.ageDivision + QStringLiteral(" – Level ") + division.level;
}

QString awardsTitle(const AwardsMode& mode, const std::optional<MeetSession>& session)
{
    // The event is read only when the mode is not all-around, so such a mode must carry one: an
    // empty optional would be dereferenced here.
    QString title = mode.isAllAround()
                        ? localizedText(QStringLiteral("all_around_awards"))
                        : localizedText(QStringLiteral("event_awards_format"))
                              .arg(localizedText(displayName(*mode.event)));
    if (session)
        title += QStringLiteral(" – ") + session->name;
    return title;
}

QList<AwardGroup> awardGroups(HostController& host, const AwardsMode& mode, const std::optional<MeetSession>& session)
{
    // The results' placings, as every list places them; in demo mode
    // without a score above 0, the sample results.
    const QList<DivisionPlacings> placings = host.results().resultPlacings(mode.event, session, ScoreList::awards);
    // Fresh standings do not settle the matter yet: the overload called here lists them if one
    // score is above 0, and otherwise takes the sample results.
    if (host.isDemoMode() && placings.isEmpty()) {
        AwardStandings standings(mode.event, session);
        standings.rebuild(host.results().rankingSources());
        return awardGroups(host, standings);
    }
    QList<AwardGroup> groups;
    // An upper bound, as divisions with nobody placed get no group.
    groups.reserve(placings.size());
    for (const DivisionPlacings& division : placings)
        if (!division.placed.isEmpty())
            groups.push_back({divisionTitle(division.division), division.division.ageDivision, division.placed});
    return groups;
}

// Looking at each division's first row is enough: with tops of 0.00 and 9.20 the answer is false,
// with 0.00 and 0.00 it is true. Standings without a single division also give true in demo mode.
bool showsDemoAwards(HostController& host, const AwardStandings& standings)
{
    if (!host.isDemoMode())
        return false;
    // Demo judge entries alone give no event score, so a ranking of nothing
    // but zeros would hand out medals for 0.00.
    // Each division runs best first.
    for (const AwardDivision& division : standings.divisions())
        if (standings.size(division) > 0 && standings.at(division, 0).score > 0)
            return false;
    return true;
}

QList<AwardGroup> awardGroups(HostController& host, const AwardStandings& standings)
{
    // The map sorts by title, which is what puts the sample groups in title order when values() is
    // taken.
    QMap<QString, AwardGroup> groups;
    if (showsDemoAwards(host, standings)) {
        // The sample scores stand in wherever nothing has been scored yet.
        const QMap<QString, QList<RankedAthlete>> demo = host.demo().results(standings.event().value_or(EventType::floor));
        for (auto it = demo.cbegin(); it != demo.cend(); ++it)
            addGroup(groups, it.key(), it.key(), it.value());
        return groups.values();
    }
    // Every division, in the order every results list shows them.
    QList<AwardDivision> divisions = standings.divisions();
    std::sort(divisions.begin(), divisions.end(), divisionBefore);
    QList<AwardGroup> out;
    out.reserve(divisions.size());
    for (const AwardDivision& division : std::as_const(divisions))
        out.push_back({divisionTitle(division), division.ageDivision, standings.ranking(division)});
    return out;
}

// Only the title and the rows are carried over; the age division of a group is dropped.
AwardDivisions toDivisions(const QList<AwardGroup>& groups)
{
    AwardDivisions divisions;
    for (const AwardGroup& group : groups)
        divisions.insert(group.title, group.rows);
    return divisions;
}

AwardDivisions groupedResults(HostController& host, const AwardsMode& mode, const std::optional<MeetSession>& session)
{
    return toDivisions(awardGroups(host, mode, session));
}

// Groups of 3, 0 and 5 rows give 8; no groups, or only empty ones, give 0.
qsizetype awardRowCount(const QList<AwardGroup>& groups)
{
    qsizetype count = 0;
    for (const AwardGroup& group : groups)
        count += group.rows.size();
    return count;
}

} // namespace corvexa
