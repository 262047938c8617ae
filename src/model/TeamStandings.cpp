/*
 * Ranks the clubs of each level by the sum of their three best athletes, and keeps that ranking
 * current as single scores change. rebuild works everything out from a roster; update then touches
 * only the athletes named, taking each out of its club and putting it back under the new sum,
 * while placeTeam moves the club within its level. Athletes are known by their place in roster_,
 * which also indexes sums_ and counting_. A roster that adoptRoster refuses gets in only through
 * rebuild.
 */
#include "model/TeamStandings.h"

#include <algorithm>

#include "model/ShownScore.h"

namespace corvexa {

namespace {

// Team ids are derived from this value, so changing it would change them all.
const QUuid kTeamNamespace = QUuid::fromString(QStringLiteral("0f5b8a52-3c0e-4f1e-9d8c-7a4e2b6c1d93"));

} // namespace

TeamStandings::TeamStandings(std::optional<MeetSession> session)
{
    if (session)
        members_ = QSet<QUuid>(session->athleteIDs.cbegin(), session->athleteIDs.cend());
}

// Equal sums fall back to the roster place, so no two athletes tie and a binary search finds one
// exact spot.
bool TeamStandings::before(qsizetype a, qsizetype b) const
{
    if (sums_.at(a) != sums_.at(b))
        return sums_.at(a) > sums_.at(b);
    return a < b;
}

// Totals are compared as the awards show them: 112.346 and 112.354 both read 112.35 and tie. The
// team whose earliest athlete stands first in the roster then leads. Both clubs must be in clubs_
// with total and firstPlace set.
bool TeamStandings::teamBefore(const QString& levelName, const QString& a, const QString& b) const
{
    const Club& x = clubs_.find({levelName, a}).value();
    const Club& y = clubs_.find({levelName, b}).value();
    const ShownScore shownX(x.total, ScoreList::awards);
    const ShownScore shownY(y.total, ScoreList::awards);
    if (shownX != shownY)
        return shownX > shownY;
    return x.firstPlace < y.firstPlace;
}

void TeamStandings::rebuild(const QList<Athlete>& roster, const SumOf& sumOf)
{
    roster_ = roster;
    placesOf_.clear();
    clubs_.clear();
    levels_.clear();
    sums_ = QList<double>(roster_.size(), 0.0);
    counting_ = QList<bool>(roster_.size(), false);
    for (qsizetype i = 0; i < roster_.size(); ++i) {
        const Athlete& athlete = roster_.at(i);
        placesOf_[athlete.id].push_back(i);
        if (athlete.isScratched || (members_ && !members_->contains(athlete.id)))
            continue;
        sums_[i] = sumOf(athlete.id);
        if (sums_.at(i) <= 0)
            continue;
        counting_[i] = true;
        clubs_[{athlete.level, athlete.club}].order.push_back(i);
        ++levels_[athlete.level].counting;
    }
    for (auto it = clubs_.begin(); it != clubs_.end(); ++it) {
        std::sort(it->order.begin(), it->order.end(), [this](qsizetype a, qsizetype b) { return before(a, b); });
        if (it->order.size() >= 3) {
            it->total = sums_.at(it->order[0]) + sums_.at(it->order[1]) + sums_.at(it->order[2]);
            // The earliest of all the club's counting athletes, not just of the three that score.
            it->firstPlace = *std::min_element(it->order.cbegin(), it->order.cend());
            levels_[it.key().first].teams.push_back(it.key().second);
        }
    }
    for (auto it = levels_.begin(); it != levels_.end(); ++it)
        std::sort(it->teams.begin(), it->teams.end(), [&](const QString& a, const QString& b) {
            return teamBefore(it.key(), a, b);
        });
}

// Takes over a roster that differs only in fields not compared here; on false the old one stays.
bool TeamStandings::adoptRoster(const QList<Athlete>& athletes)
{
    if (athletes.size() != roster_.size())
        return false;
    for (qsizetype i = 0; i < athletes.size(); ++i) {
        const Athlete& a = athletes.at(i);
        const Athlete& b = roster_.at(i);
        if (a.id != b.id || a.isScratched != b.isScratched || a.level != b.level || a.club != b.club
            || a.firstName != b.firstName || a.lastName != b.lastName)
            return false;
    }
    roster_ = athletes;
    return true;
}

void TeamStandings::placeTeam(const QString& levelName, const QString& clubName)
{
    Level& level = levels_[levelName];
    // The team comes out first, found by name: its members have already changed, and the search
    // below needs a sorted list without it.
    const auto listed = std::find(level.teams.begin(), level.teams.end(), clubName);
    if (listed != level.teams.end())
        level.teams.erase(listed);
    const auto found = clubs_.find({levelName, clubName});
    if (found != clubs_.end() && found->order.size() >= 3) {
        Club& club = *found;
        club.total = sums_.at(club.order[0]) + sums_.at(club.order[1]) + sums_.at(club.order[2]);
        club.firstPlace = *std::min_element(club.order.cbegin(), club.order.cend());
        const auto at = std::lower_bound(level.teams.begin(), level.teams.end(), clubName,
                                         [&](const QString& a, const QString& b) {
                                             return teamBefore(levelName, a, b);
                                         });
        level.teams.insert(at, clubName);
    }
    if (found != clubs_.end() && found->order.empty())
        clubs_.erase(found);
    // levels() lists every key, so a level without counting athletes has to go.
    if (level.counting == 0)
        levels_.remove(levelName);
}

// sums_ must still hold the sum the athlete was filed under, so that the binary search lands on
// it.
void TeamStandings::remove(qsizetype place)
{
    const Athlete& athlete = roster_.at(place);
    Club& club = clubs_[{athlete.level, athlete.club}];
    auto at = std::lower_bound(club.order.begin(), club.order.end(), place,
                               [this](qsizetype a, qsizetype b) { return before(a, b); });
    if (at == club.order.end() || *at != place)
        at = std::find(club.order.begin(), club.order.end(), place); // sums that do not order (never written)
    if (at != club.order.end())
        club.order.erase(at);
    counting_[place] = false;
    --levels_[athlete.level].counting;
    placeTeam(athlete.level, athlete.club);
}

void TeamStandings::insert(qsizetype place)
{
    const Athlete& athlete = roster_.at(place);
    Club& club = clubs_[{athlete.level, athlete.club}];
    const auto at = std::lower_bound(club.order.begin(), club.order.end(), place,
                                     [this](qsizetype a, qsizetype b) { return before(a, b); });
    club.order.insert(at, place);
    counting_[place] = true;
    ++levels_[athlete.level].counting;
    placeTeam(athlete.level, athlete.club);
}

QSet<QString> TeamStandings::update(const QList<QUuid>& athletes, const SumOf& sumOf)
{
    QSet<QString> changed;
    for (const QUuid& id : athletes) {
        const auto places = placesOf_.constFind(id);
        if (places == placesOf_.cend())
            continue;
        const double sum = sumOf(id);
        // One id may stand at several roster places; each is handled for itself.
        for (qsizetype place : *places) {
            const Athlete& athlete = roster_.at(place);
            const bool counts = sum > 0 && !athlete.isScratched && (!members_ || members_->contains(athlete.id));
            if (!counting_.at(place) && !counts) {
                sums_[place] = sum;
                continue;
            }
            if (counting_.at(place) && counts && sums_.at(place) == sum)
                continue;
            // From 36.5 to 36.9: out under 36.5, then the new sum written, then in under 36.9.
            // Written earlier, it would upset the order the search relies on.
            if (counting_.at(place))
                remove(place);
            sums_[place] = sum;
            if (counts)
                insert(place);
            changed.insert(athlete.level);
        }
    }
    return changed;
}

QStringList TeamStandings::levels() const
{
    QStringList out = levels_.keys();
    std::sort(out.begin(), out.end());
    return out;
}

QList<TeamAwardEntry> TeamStandings::entries(const QString& levelName) const
{
    QList<TeamAwardEntry> out;
    const auto level = levels_.constFind(levelName);
    if (level == levels_.cend())
        return out;
    for (const QString& clubName : level->teams) {
        const Club& club = clubs_.find({levelName, clubName}).value();
        TeamAwardEntry entry;
        // The id follows from level and club alone, so a team keeps it however its score changes.
        entry.id = QUuid::createUuidV5(kTeamNamespace, levelName + u'\n' + clubName);
        entry.club = clubName;
        // rebuild and placeTeam list a team only with three or more in its order, so these places
        // exist.
        for (int i = 0; i < 3; ++i)
            entry.athletes.emplaceBack(roster_, club.order[size_t(i)], sums_.at(club.order[size_t(i)]));
        entry.total = club.total;
        out.push_back(entry);
    }
    return out;
}

bool TeamStandings::hasTeams() const
{
    // A level is kept as soon as one athlete counts, so having levels does not mean having a team.
    return std::any_of(levels_.cbegin(), levels_.cend(), [](const Level& level) { return !level.teams.empty(); });
}

} // namespace corvexa
