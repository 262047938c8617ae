#include "model/ScoreRule.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace corvexa {

JudgeIdentityGroups groupLogsByJudgeIdentity(const QList<ScoreLog>& logs)
{
    JudgeIdentityGroups groups;
    QHash<QString, qsizetype> position;
    for (const auto& log : logs) {
        const QString key = log.judgeIdentityKey();
        auto it = position.constFind(key);
        if (it == position.cend()) {
            position.insert(key, groups.size());
            groups.push_back({key, {log}});
        } else {
            groups[*it].second.push_back(log);
        }
    }
    return groups;
}

std::optional<JudgeAverage> averageJudgeScores(const QList<double>& values, int requiredJudgeCount)
{
    if (requiredJudgeCount != 2 || values.size() < 2)
        return std::nullopt;
    return JudgeAverage{(values[0] + values[1]) / 2.0, {values[0], values[1]}};
}

namespace {

const ScoreLog& entryOf(const ScoreLog& log)
{
    return log;
}

const ScoreLog& entryOf(const ScoreLog* log)
{
    return *log;
}

template <class Logs>
double lastDeduction(const QUuid& athleteID, EventType event, const Logs& logs)
{
    for (auto it = logs.crbegin(); it != logs.crend(); ++it) {
        const ScoreLog& log = entryOf(*it);
        if (log.kind == ScoreEntryKind::neutralDeduction && log.athleteID == athleteID && log.apparatus == event)
            return log.value;
    }
    return 0;
}

// One judge's latest entry, under its identity key.
struct Pick {
    QString key;
    const ScoreLog* log;
};

// Of two picks, the one entered later; of equal times, the one whose key
// comes first. Never the order of the list.
bool later(const Pick& a, const Pick& b)
{
    if (a.log->submittedAt != b.log->submittedAt)
        return a.log->submittedAt > b.log->submittedAt;
    return a.key < b.key;
}

// More than two judges' picks for one athlete and event: a device that took
// a judge's place (a spare for a tablet that failed) judges in that place's
// slot. Each slot counts once, with the latest pick in it; a pick without a
// slot is a place of its own. Slot A's place, then slot B's, then the places
// without a slot, latest first; the first two count. So the outcome follows
// the entries alone, never the order in which they were stored.
QList<Pick> twoPlaces(const QList<Pick>& picks)
{
    std::optional<Pick> slotA;
    std::optional<Pick> slotB;
    QList<Pick> unslotted;
    for (const Pick& pick : picks) {
        if (!pick.log->judgeSlot) {
            unslotted.push_back(pick);
            continue;
        }
        std::optional<Pick>& place = *pick.log->judgeSlot == JudgeSlot::A ? slotA : slotB;
        if (!place || later(pick, *place))
            place = pick;
    }
    std::sort(unslotted.begin(), unslotted.end(), later);
    QList<Pick> places;
    for (const std::optional<Pick>& place : {slotA, slotB})
        if (place)
            places.push_back(*place);
    for (const Pick& pick : std::as_const(unslotted)) {
        if (places.size() == 2)
            break;
        places.push_back(pick);
    }
    return places;
}

template <class Logs>
std::optional<double> finalScore(const QUuid& athleteID, EventType event, const Logs& logs)
{
    if (event == EventType::unassigned)
        return std::nullopt;

    // One pick per judge identity, groups in order of first appearance; the
    // pick is the entry with the strictly latest submission, the first of
    // equal times winning. Work on pointers: no entry is copied.
    // An athlete's entries on an event are a handful: the identities are
    // compared as they stand, no key text made for each.
    QVarLengthArray<const ScoreLog*, 4> picks;
    for (const auto& item : logs) {
        const ScoreLog& log = entryOf(item);
        if (log.kind != ScoreEntryKind::normal || log.athleteID != athleteID || log.apparatus != event)
            continue;
        auto found = std::find_if(picks.begin(), picks.end(), [&](const ScoreLog* p) { return sameJudgeIdentity(*p, log); });
        if (found == picks.end())
            picks.push_back(&log);
        else if (log.submittedAt > (*found)->submittedAt)
            *found = &log;
    }

    QVarLengthArray<double, 4> values;
    if (picks.size() > 2) {
        // More judges than places (a spare took a tablet's place): only now
        // are the keys needed, to settle equal times.
        QList<Pick> keyed;
        keyed.reserve(picks.size());
        for (const ScoreLog* pick : picks)
            keyed.push_back({pick->judgeIdentityKey(), pick});
        for (const Pick& place : twoPlaces(keyed))
            values.push_back(place.log->judgeValue());
    } else {
        for (const ScoreLog* pick : picks)
            values.push_back(pick->judgeValue());
    }

    // The mean of the first two, as averageJudgeScores gives it with two
    // judges required (worked out here without a list of its own).
    if (values.size() < 2)
        return std::nullopt;
    const double mean = (values[0] + values[1]) / 2.0;

    // Floored at zero; values past any number (entries no judge device
    // sends, read from a damaged file) give no finite score, and 0 too: a
    // final is always a finite number, so it can be ranked and written.
    const double result = mean - lastDeduction(athleteID, event, logs);
    if (!std::isfinite(result) || result < 0)
        return 0.0;
    return result;
}

} // namespace

QHash<AthleteEventKey, QList<const ScoreLog*>> groupLogsByAthleteEvent(const QList<ScoreLog>& logs)
{
    QHash<AthleteEventKey, QList<const ScoreLog*>> groups;
    for (const ScoreLog& log : logs)
        groups[{log.athleteID, log.apparatus}].push_back(&log);
    return groups;
}

double neutralDeductionFor(const QUuid& athleteID, EventType event, const QList<ScoreLog>& logs)
{
    return lastDeduction(athleteID, event, logs);
}

double neutralDeductionFor(const QUuid& athleteID, EventType event, const QList<const ScoreLog*>& logs)
{
    return lastDeduction(athleteID, event, logs);
}

std::optional<double> computeFinalScore(const QUuid& athleteID, EventType event, const QList<ScoreLog>& logs)
{
    return finalScore(athleteID, event, logs);
}

std::optional<double> computeFinalScore(const QUuid& athleteID, EventType event, const QList<const ScoreLog*>& logs)
{
    return finalScore(athleteID, event, logs);
}

} // namespace corvexa
