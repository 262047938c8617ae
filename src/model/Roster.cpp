/*
 * Answers who is in the meet from one list of athletes kept in stored order. find() goes through
 * position(), which reads a hash from id to list position that build() makes on the first lookup
 * needing it. The other questions scan the list itself, so they do not depend on the state of that
 * hash. A const lookup may rewrite the hash, so concurrent calls on one roster need outside
 * locking.
 */
#include "model/Roster.h"

#include <algorithm>

#include <QSet>

namespace corvexa {

QString normalizedFederationID(const QString& federationID)
{
    // Letter case is kept as entered, which is why sameFederationID has to ignore it: " ab12" is
    // stored as "ab12" and still matches "AB12".
    return federationID.trimmed();
}

bool sameFederationID(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

void Roster::replace(const QList<Athlete>& athletes)
{
    athletes_ = athletes;
    // No list has size -1, so the next lookup rebuilds even when the new list is as long as the
    // old one.
    indexedSize_ = -1;
}

void Roster::build() const
{
    index_.clear();
    twice_.clear();
    index_.reserve(athletes_.size());
    for (qsizetype i = 0; i < athletes_.size(); ++i) {
        const QUuid& id = athletes_.at(i).id;
        // Ids A, B, A give index_ A to 0 and B to 1, with A also in twice_.
        if (index_.contains(id))
            twice_.insert(id);
        else // the first athlete of an id wins
            index_.insert(id, i);
    }
    indexedSize_ = athletes_.size();
    touched_ = false;
}

qsizetype Roster::position(const QUuid& athleteID) const
{
    if (indexedSize_ != athletes_.size())
        build();
    // The second pass runs on a freshly built index, so it settles the answer. If A and B swap
    // places in place, A's old position 0 now holds B; the rebuild then finds A at 1.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (twice_.contains(athleteID)) {
            // An id held twice: the first of them, by a search (a move may
            // have put the other one first).
            for (qsizetype i = 0; i < athletes_.size(); ++i)
                if (athletes_.at(i).id == athleteID)
                    return i;
            return -1;
        }
        const auto found = index_.constFind(athleteID);
        if (found != index_.cend() && *found < athletes_.size() && athletes_.at(*found).id == athleteID)
            return *found;
        // The roster moved since, or took an athlete in place of another.
        if (found == index_.cend() && !touched_)
            return -1;
        build();
    }
    return -1;
}

const Athlete* Roster::find(const QUuid& athleteID) const
{
    const qsizetype at = position(athleteID);
    // The pointer reaches into athletes_, so use it before the list is next changed or replaced.
    return at < 0 ? nullptr : &athletes_.at(at);
}

QHash<QUuid, qsizetype> Roster::positions(const QList<QUuid>& athleteIDs) const
{
    QHash<QUuid, qsizetype> positions;
    if (athleteIDs.size() == 1) {
        // One id: a plain search, without a table of the roster.
        const auto it = std::find_if(athletes_.cbegin(), athletes_.cend(),
                                     [&](const Athlete& a) { return a.id == athleteIDs.first(); });
        if (it != athletes_.cend())
            positions.insert(it->id, it - athletes_.cbegin());
        return positions;
    }
    // Repeated ids in the request collapse here, and ids nobody has get no entry in the result.
    const QSet<QUuid> wanted(athleteIDs.cbegin(), athleteIDs.cend());
    positions.reserve(wanted.size());
    for (qsizetype i = 0; i < athletes_.size(); ++i)
        if (wanted.contains(athletes_.at(i).id) && !positions.contains(athletes_.at(i).id))
            positions.insert(athletes_.at(i).id, i);
    return positions;
}

QList<Athlete> Roster::withBib(int bib) const
{
    QList<Athlete> found;
    for (const Athlete& athlete : athletes_)
        if (athlete.bibNumber && *athlete.bibNumber == bib)
            found.push_back(athlete);
    return found;
}

QList<Athlete> Roster::unscratched() const
{
    // The list itself when nobody is scratched (shared, not copied); else
    // copied once, into room made for it.
    const auto scratched = std::count_if(athletes_.cbegin(), athletes_.cend(), [](const Athlete& a) { return a.isScratched; });
    if (scratched == 0)
        return athletes_;
    QList<Athlete> kept;
    kept.reserve(athletes_.size() - scratched);
    for (const Athlete& athlete : athletes_)
        if (!athlete.isScratched)
            kept.push_back(athlete);
    return kept;
}

bool Roster::isBibFree(int bib, std::optional<QUuid> excluding) const
{
    return std::none_of(athletes_.cbegin(), athletes_.cend(), [&](const Athlete& athlete) {
        // An athlete without a bib equals no number, so never blocks one; `excluding` lets an
        // athlete keep their own.
        return athlete.bibNumber == bib && (!excluding || athlete.id != *excluding);
    });
}

bool Roster::isFederationIDFree(const QString& federationID, std::optional<QUuid> excluding) const
{
    return std::none_of(athletes_.cbegin(), athletes_.cend(), [&](const Athlete& athlete) {
        return athlete.federationID && sameFederationID(*athlete.federationID, federationID)
            && (!excluding || athlete.id != *excluding);
    });
}

} // namespace corvexa
