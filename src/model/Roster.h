#pragma once
// The meet's roster: its athletes in their stored order, looked up by id
// through an index kept with them, and the questions of who holds a bib or
// a federation id. Every operation of the host that adds, edits, scratches
// or removes an athlete changes this list; who competes where is the
// lineup's (host/Lineup.h), worked out from it.
//
// The index is made again when the list was replaced or its length changed;
// a position it gives is checked against the id, an id it lacks is looked
// for again when the list was handed out for a change since, and an id the
// roster holds twice is searched for, so that a change in place through
// athletes() never leaves it answering wrongly.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Athlete.h"

namespace corvexa {

// A federation id as it is stored: without surrounding white space.
QString normalizedFederationID(const QString& federationID);
// Whether two federation ids name one member: letter case and surrounding
// white space are ignored.
bool sameFederationID(const QString& a, const QString& b);

class Roster {
public:
    const QList<Athlete>& athletes() const { return athletes_; }
    // The list for a change in place (an athlete's events, her scratch, an
    // athlete appended); the lookups follow.
    QList<Athlete>& athletes()
    {
        touched_ = true;
        return athletes_;
    }
    void replace(const QList<Athlete>& athletes);

    // The first athlete with the id, by a lookup; null when none. Only a
    // read: the list is shared with the views and the snapshot's writer,
    // and a change in place (through athletes()) copies the whole of it
    // while they hold it, so a path that only reads never asks for one.
    const Athlete* find(const QUuid& athleteID) const;
    // The position of the first athlete with each of the ids that has one.
    QHash<QUuid, qsizetype> positions(const QList<QUuid>& athleteIDs) const;
    // The athletes with the bib, in roster order (more than one only when
    // an import took them so).
    QList<Athlete> withBib(int bib) const;
    // The athletes not scratched, in roster order.
    QList<Athlete> unscratched() const;
    // True when no athlete other than `excluding` holds the bib.
    bool isBibFree(int bib, std::optional<QUuid> excluding = std::nullopt) const;
    // True when no athlete other than `excluding` holds the federation id
    // (letter case and surrounding white space ignored).
    bool isFederationIDFree(const QString& federationID, std::optional<QUuid> excluding = std::nullopt) const;

private:
    qsizetype position(const QUuid& athleteID) const;
    void build() const;

    QList<Athlete> athletes_;
    mutable QHash<QUuid, qsizetype> index_;
    // The ids held more than once when the index was made.
    mutable QSet<QUuid> twice_;
    mutable qsizetype indexedSize_ = -1;
    // The list was handed out for a change since the index was made.
    mutable bool touched_ = false;
};

} // namespace corvexa
