/*
 * Stateless queries over the host's results, used by both the team view and its printed pages. The
 * level functions ask the host for a session's teams and fall back to a wider source when there
 * are none; the place and page functions work only on the list handed to them.
 */
#include "results/TeamAwards.h"

#include <QSet>

#include <algorithm>

#include "host/HostController.h"
#include "model/Places.h"
#include "printing/AwardPageSplit.h"

namespace corvexa {

QStringList teamLevels(const TeamAwardsByLevel& awards)
{
    return awards.keys(); // a QMap's keys run in plain text order
}

QString effectiveTeamLevel(const HostController& host, const std::optional<MeetSession>& session,
                           const QString& selectedTeamLevel)
{
    if (!selectedTeamLevel.isEmpty())
        return selectedTeamLevel;
    QStringList levels = teamLevels(host.results().teamAwards(session));
    if (levels.isEmpty()) {
        // The set drops repeated levels but has no dependable order, so the sort below is what
        // makes the first level predictable.
        QSet<QString> distinct;
        for (const Athlete& athlete : host.roster().athletes())
            distinct.insert(athlete.level);
        levels = QStringList(distinct.cbegin(), distinct.cend());
        std::sort(levels.begin(), levels.end());
    }
    return levels.isEmpty() ? QString() : levels.first();
}

bool hasTeamAwards(const HostController& host, const std::optional<MeetSession>& session)
{
    qsizetype count = 0;
    for (const QList<TeamAwardEntry>& entries : host.results().teamAwards(session))
        count += entries.size();
    if (count == 0)
        count = host.results().teamAwardsForGroup(std::nullopt, session).size();
    return count > 0;
}

QList<int> teamPlaces(const QList<TeamAwardEntry>& entries)
{
    return sharedPlaces(entries, [](const TeamAwardEntry& e) { return ShownScore(e.total, ScoreList::awards); });
}

QList<QList<TeamAwardEntry>> teamPrintPages(const QList<TeamAwardEntry>& entries)
{
    // A team of three takes 90 + 3 × 24 = 162 points, so four such teams (648) fit within 700 and
    // a fifth (810) does not.
    return packIntoPages(
        entries, [](const TeamAwardEntry& e) { return 90.0 + 24.0 * double(std::min<qsizetype>(e.athletes.size(), 3)); },
        700.0);
}

} // namespace corvexa
