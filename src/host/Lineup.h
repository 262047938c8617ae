#pragma once
// Who competes where: each athlete's session, group and event, her division,
// and how she stands (still to compete, done, scratched, with a final or
// not), worked out from the meet as it stands. Rotation, what each judge
// device lists, the groups editor and the results lists read it, so that
// none of them keeps a rule of its own.
//
// A Lineup holds no state of the meet: it is a lens over the host's roster,
// sessions, working groups, released queues, scores and finals, made by
// HostController::lineup() and valid while the meet stays as it was.
//
// Scratched is one standing, however it came: the scratch panel and
// "Descalificada" in the athlete editor set the same flag of the record.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "host/MeetDay.h"
#include "model/Athlete.h"
#include "model/EventType.h"
#include "model/PersistentGroup.h"

namespace corvexa {

class HostController;

class Lineup {
public:
    explicit Lineup(const HostController& host);

    // ---- The athlete -----------------------------------------------------
    // Scratched or disqualified, by the scratch panel or the athlete editor.
    static bool isScratched(const Athlete& athlete) { return athlete.isScratched; }
    // The name of the athlete's age division; "Unassigned" when she has none
    // (model/AthleteDivision.h, which the results lists in the model read).
    static QString divisionOf(const Athlete& athlete);
    // The session she competes in: the running session while its working
    // groups hold her or it lists her, else the first session listing her,
    // else the session her record names.
    std::optional<QUuid> sessionOf(const QUuid& athleteID) const;
    // Her working group, none when no working group holds her.
    std::optional<PersistentGroup> groupOf(const QUuid& athleteID) const;
    // The event her group stands on (unassigned without a group).
    EventType eventOf(const QUuid& athleteID) const;
    // A final score on the event, by the one rule every results list reads
    // (model/FinalResults.h).
    bool hasFinal(const QUuid& athleteID, EventType event) const;
    // A final on every event of the list (an all-around of those events).
    bool hasFinalOnEvery(const QUuid& athleteID, const QList<EventType>& events) const;
    // Done on the event: a final there, or two judges' scores; a scratched
    // athlete, or one the roster no longer holds, competes no more and
    // counts as done everywhere. Two judges' scores are no final: her group
    // may rotate on them, and she stays on the event's list, so that the
    // finalize still reaches her and makes her final, live or after a
    // restart alike.
    bool isDoneOn(const QUuid& athleteID, EventType event) const;
    // Done on every scoring event.
    bool isDoneEverywhere(const QUuid& athleteID) const;

    // ---- Groups and rotation ------------------------------------------------
    // Every member of the group is done on the event (a group without
    // members has competed nowhere).
    bool groupDoneOn(const PersistentGroup& group, EventType event) const;
    // The group is done on every scoring event: it competes no more.
    bool groupDoneEverywhere(const PersistentGroup& group) const;
    // Every member is done on the apparatus event the group stands on.
    bool isGroupComplete(const PersistentGroup& group) const { return groupDoneOn(group, group.currentEvent); }
    // The event the group goes to when it leaves the one it stands on: the
    // next one of the rotation it is still to compete on; none when it has
    // competed on every other one.
    std::optional<EventType> nextEventOf(const PersistentGroup& group) const;
    // The group is to rotate now: it stands on an apparatus event, every
    // member is done there, and it has an event left.
    bool rotationDue(const PersistentGroup& group) const;
    // The working groups that are to rotate now, in their order.
    QList<QUuid> groupsDue() const;
    // The working groups run: those of a session that runs in a live meet,
    // or of a live meet without a session. They are released to their
    // events, and a change of them reaches the judges at once.
    bool groupsRun() const;
    // What is left of a session: its groups with members still to compete,
    // and those members with the session's own athletes still to compete.
    SessionRemainder remainderOf(const QList<PersistentGroup>& groups, const QList<QUuid>& sessionAthletes = {}) const;
    // Each group on the first event of its rotation, from the one it stands
    // on, where a member is still to compete; a group done everywhere stays.
    QList<PersistentGroup> whereTheyStopped(const QList<PersistentGroup>& groups) const;

    // ---- What the dashboard and the judge devices list -------------------------------
    // Whether the dashboard shows the athlete on the event: unscratched,
    // carrying the event, and of the active session (its athletes, or a
    // member of its running groups) when there is one.
    bool standsOn(const Athlete& athlete, EventType event) const;
    // Whether the judges of the event list the athlete. Without an active
    // session: the unscratched athletes carrying the event, as the dashboard
    // shows them on it. With one: its unscratched athletes released to the
    // event, and, while its groups run, every unscratched member of a
    // working group on the event, standing on it, unless the group is done
    // everywhere (a gymnast ticked into a group mid-session is listed at once); only the session's athletes and its
    // working groups' members, when the meet knows the session.
    bool listsOn(const Athlete& athlete, EventType event) const;
    // The lists of these events in one pass over the roster: for each event,
    // the positions in the roster of the athletes it lists, in roster order.
    QHash<EventType, QList<qsizetype>> listPositions(const QSet<EventType>& events) const;

private:
    struct Members {
        QSet<QUuid> all;                        // every working group's members
        QHash<QUuid, QSet<EventType>> onEvent;  // by the events of their groups still competing
    };
    const Members& members() const;
    // Whether the active session holds the athlete: it lists her, or a
    // working group of it does while its groups run; always true when the
    // meet does not know the session.
    bool inActiveSession(const QUuid& athleteID) const;

    const HostController& host_;
    std::optional<QSet<QUuid>> scope_;
    bool sessionActive_ = false;
    bool groupsRun_ = false;
    QList<EventType> rotation_;
    mutable std::optional<Members> members_;
};

} // namespace corvexa
