#pragma once
// Where a meet's day stands: the meet's stage, each session's stage, and the
// moves each of them allows. One value made from the host's state
// (HostController::meetDay()); the sessions list, the groups editor, the
// dashboard and the host itself ask it what may be done next, so that no
// window and no operation decides it on its own.
//
// The meet:
//   preparing  in setup with no session deployed: START MEET runs the
//              working groups as they stand (when they hold nobody, the
//              one planned session, deployed first)
//   deployed   a session is deployed and waits for START MEET
//   live       the judges score: the running session's groups, or the
//              working groups when no session was deployed
//   ended      after END MEET: START MEET takes up a stopped session again
//   locked     nothing more
//
// A session:
//   planned    confirmed and never run: deploy, regroup, delete
//   deployed   the session deployed while the meet waits for START MEET:
//              regroup, delete
//   running    the deployed session of a live meet: regroup, delete (END
//              MEET is the meet's move)
//   stopped    END MEET came while groups of it had not competed, and no
//              other open session holds those athletes: deploy again (or
//              START MEET), delete; its athletes may also be put into a new
//              session, which then runs its rest
//   completed  run to its end, completed by the deploy of another, or its
//              rest taken into another session: nothing more
//
// Open sessions (planned, deployed, running) hold their athletes: an athlete
// stands in at most one of them, which is what the group cards check.

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

#include "model/Meet.h"
#include "model/MeetSession.h"
#include "model/PersistentGroup.h"

namespace corvexa {

enum class MeetStage { preparing, deployed, live, ended, locked };
enum class SessionStage { planned, deployed, running, stopped, completed };
enum class SessionMove { deploy, deployAgain, remove, regroup };

// The meet's stage from its phase and whether a session is deployed.
MeetStage meetStageOf(MeetPhase phase, bool sessionDeployed);

// What is left of a session: its athletes who have not competed on every
// event, and its groups that hold some of them.
struct SessionRemainder {
    QList<PersistentGroup> groups;
    QSet<QUuid> athletes;
    bool isEmpty() const { return athletes.isEmpty(); }
};

class MeetDay {
public:
    struct Facts {
        MeetPhase phase = MeetPhase::setup;
        QList<MeetSession> sessions;
        // The host's active session: the one deployed or running.
        std::optional<QUuid> activeSessionID;
        QList<PersistentGroup> workingGroups;
        // What is left of a session the meet ended (asked only of those).
        std::function<SessionRemainder(const MeetSession&)> remainderOf;
    };
    explicit MeetDay(Facts facts);

    MeetStage stage() const { return stage_; }
    // The session deployed or running, when the meet knows it.
    std::optional<MeetSession> runningSession() const;
    SessionStage stageOf(const MeetSession& session) const;
    bool allows(SessionMove move, const MeetSession& session) const;
    // What is left of a stopped session (nothing for any other).
    SessionRemainder remainderOf(const QUuid& sessionID) const;
    // Whether the session holds its athletes, so that no other session may take them.
    bool holdsAthletes(const MeetSession& session) const;
    // Whether an open session other than `except` lists the athlete.
    bool isInOpenSession(const QUuid& athleteID, const std::optional<QUuid>& except = std::nullopt) const;

    // START MEET: in setup, or after END MEET while one session is stopped,
    // which it then takes up again.
    bool mayStart() const;
    // The stopped session START MEET takes up again, if it does.
    std::optional<MeetSession> resumedByStart() const;
    // In setup with no session deployed, START MEET runs the working groups;
    // when none of them holds an athlete it would run nobody: these are the
    // planned sessions then (none otherwise). With one, START MEET deploys
    // it first (its question names it); with more, START MEET is refused
    // until the director deploys one.
    QList<MeetSession> plannedToDeployFirst() const;
    // The one planned session START MEET deploys first, if it does.
    std::optional<MeetSession> deployedByStart() const;
    // END MEET: while the meet is live.
    bool mayEnd() const { return stage_ == MeetStage::live; }
    // The sessions a deploy of `session` completes: the one deployed or
    // running, and any stopped one.
    QList<MeetSession> completedByDeploying(const MeetSession& session) const;
    // The working group with the id while it competes: a group of the
    // running session of a live meet, standing on an apparatus event.
    std::optional<PersistentGroup> competingGroup(const QUuid& groupID) const;

private:
    // The stopped sessions with what is left of them, found when first asked.
    const QList<QPair<QUuid, SessionRemainder>>& stopped() const;

    Facts facts_;
    MeetStage stage_ = MeetStage::preparing;
    mutable std::optional<QList<QPair<QUuid, SessionRemainder>>> stopped_;
};

} // namespace corvexa
