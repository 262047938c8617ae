#pragma once
// Team standings kept between changes: for each level, every club with at
// least three counting athletes (not scratched, in the scope's session, with
// final results adding up above 0), made by its three best, best first. A
// club's athletes run best first with equal sums in the roster's order, and
// its total is the sum of its three best at full precision; the teams of a
// level run by their totals as the awards show them (model/ShownScore.h),
// totals shown alike in the order in which the clubs first appear in the
// roster.
//
// Built once from the roster and each athlete's sum of final results; after
// that only the athletes whose final results changed are worked out again,
// so a final result costs the same in a meet of any size. A change of the
// roster or the scope is a rebuild.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

#include "model/Athlete.h"
#include "model/MeetSession.h"
#include "model/TeamAwardEntry.h"

namespace corvexa {

class TeamStandings {
public:
    // An athlete's sum of final results.
    using SumOf = std::function<double(const QUuid& athleteID)>;

    explicit TeamStandings(std::optional<MeetSession> session = std::nullopt);

    void rebuild(const QList<Athlete>& roster, const SumOf& sumOf);

    bool holdsRoster(const QList<Athlete>& athletes) const { return roster_.isSharedWith(athletes); }
    // Takes the roster in place of the one built from when its teams come
    // out the same: the same athletes in the same order, with the same
    // names, clubs, levels and scratches. False when they would not.
    bool adoptRoster(const QList<Athlete>& athletes);

    // Works the athletes' sums out again and moves them; the levels whose
    // teams or counting athletes changed.
    QSet<QString> update(const QList<QUuid>& athletes, const SumOf& sumOf);

    // The levels with a counting athlete, in plain text order.
    QStringList levels() const;
    // The level's teams, best first.
    QList<TeamAwardEntry> entries(const QString& level) const;
    bool hasTeams() const;

private:
    struct Club {
        std::vector<qsizetype> order; // counting roster places, best first
        double total = 0;             // of the three best, when there are three
        qsizetype firstPlace = 0;     // the club's first counting roster place
    };
    using ClubKey = std::pair<QString, QString>; // level, club
    struct Level {
        qsizetype counting = 0;
        std::vector<QString> teams; // clubs with a team, best first
    };

    bool before(qsizetype a, qsizetype b) const;
    bool teamBefore(const QString& levelName, const QString& a, const QString& b) const;
    // Takes the place out of its club, or puts it in, keeping the club's
    // team and the level's order of teams.
    void remove(qsizetype place);
    void insert(qsizetype place);
    void placeTeam(const QString& level, const QString& club);

    std::optional<QSet<QUuid>> members_;
    QList<Athlete> roster_;
    QHash<QUuid, QList<qsizetype>> placesOf_;
    QList<double> sums_;     // by roster place
    QList<bool> counting_;   // by roster place
    QHash<ClubKey, Club> clubs_;
    QHash<QString, Level> levels_;
};

} // namespace corvexa
