#pragma once
// Demo mode's sample meet: a sample roster with two sessions, four rotation
// groups and one random judge entry per athlete and event, and the generated
// scores that the results show where real ones are missing. The meet is
// changed only through the host's own operations (Changes), so its signals
// and rules follow as for any other change; the generated event scores are
// drawn once per event and kept here until the meet is reset.

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/EventType.h"
#include "model/MeetSession.h"
#include "model/PersistentGroup.h"
#include "model/RankedAthlete.h"
#include "model/ScoreLog.h"

namespace corvexa {

class Roster;
class ScoreBook;
class SessionPlan;

class DemoMeet {
public:
    // The host's operations the demo changes the meet with, and the real
    // scores it stands in for.
    struct Changes {
        std::function<void(const QList<Athlete>&)> loadAthletes;
        // The roster's athletes were changed in place.
        std::function<void()> athletesChanged;
        std::function<void(const QList<MeetSession>&)> setSessions;
        std::function<void(std::optional<QUuid>)> setActiveSessionID;
        std::function<void(const QList<PersistentGroup>&)> setGroups;
        std::function<void(const QList<ScoreLog>&)> setScoreLogs;
        // The event's scores as the meet holds them.
        std::function<QList<RankedAthlete>(EventType)> realScores;
    };

    DemoMeet(Roster& roster, const SessionPlan& plan, const ScoreBook& scores, Changes changes);

    // Sample athletes on the four events, the default sessions (the first
    // made active when none is), the groups and one judge entry per athlete
    // and event.
    void fill();
    static QList<Athlete> makeAthletes(int perCategory);
    // Two planned sessions holding every athlete, when the meet has none.
    void makeDefaultSession();
    // Four groups of the roster, when the meet has none.
    void makeGroups();
    static PersistentGroup makeGroup(int index, const QList<Athlete>& athletes);
    // One random judge entry per athlete and event, in the active session.
    void makeScoreLogs();
    // Sample scores per age category, drawn afresh on every call.
    QMap<QString, QList<RankedAthlete>> results(EventType event);
    // The event's demo scores, drawn once and kept.
    QList<RankedAthlete> cachedResults(EventType event);
    const QHash<EventType, QList<RankedAthlete>>& cachedByEvent() const { return cached_; }
    // The meet was reset: the kept scores go.
    void forgetCached() { cached_.clear(); }
    static QMap<QString, QList<Athlete>> groupAthletesByCategory(const QList<Athlete>& athletes);

private:
    Roster& roster_;
    const SessionPlan& plan_;
    const ScoreBook& scores_;
    Changes changes_;
    QHash<EventType, QList<RankedAthlete>> cached_;
};

} // namespace corvexa
