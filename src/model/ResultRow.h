#pragma once
// One line of the official results, the keys that group lines, and the
// plain text order the results use.

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/EventType.h"
#include "model/Json.h"

namespace corvexa {

struct ResultRow {
    QString sessionName;
    QUuid athleteID;
    QString athleteName; // first name, one space, last name
    QString club;
    QString division;    // the age category, "Unassigned" when the athlete has none
    QString level;       // the level without the word "Level "
    std::optional<EventType> event;
    bool isAllAround = false;
    double finalScore = 0;
    bool isScratched = false; // the athlete is scratched: listed, but after everyone placed and with no place
};

template <>
struct JsonCodec<ResultRow> {
    static Json encode(const ResultRow& v);
    static ResultRow decode(const Json& j, const std::string& path);
};

// An athlete on one event.
struct AthleteEventKey {
    QUuid athleteID;
    EventType event = EventType::unassigned;

    friend bool operator==(const AthleteEventKey&, const AthleteEventKey&) = default;
};
inline size_t qHash(const AthleteEventKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.athleteID, int(key.event));
}

// The group a result line is ranked in.
struct ResultsGroupKey {
    QString session;
    QString eventLabel;
    QString division;
    QString level;

    friend bool operator==(const ResultsGroupKey&, const ResultsGroupKey&) = default;
};
inline size_t qHash(const ResultsGroupKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.session, key.eventLabel, key.division, key.level);
}

// A result line with its place text ("1", "T2", ..., "DQ" for a scratched athlete).
struct RankedResultRow {
    QString place;
    ResultRow row;
};

// Plain text order: by Unicode code points of the canonically composed text,
// case-sensitive and independent of the locale. Negative, zero or positive.
int comparePlainText(const QString& a, const QString& b);

// A level as results and awards group it: every "Level " removed whatever its
// case, then spaces and tabs cut from both ends ("Level 7" gives "7",
// "Pre Level 2" gives "Pre 2", "Level7" stays).
QString resultLevel(const QString& level);

} // namespace corvexa
