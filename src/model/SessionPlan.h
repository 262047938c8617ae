#pragma once
// The meet's sessions, the one of them that is active, and the working
// groups (the groups the director edits and the running session competes
// in), with the active session's athletes kept as a set until the sessions
// or the active session change. What each session may do next is the meet
// day's (host/MeetDay.h); who competes where the lineup's (host/Lineup.h).

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

#include "model/MeetSession.h"
#include "model/PersistentGroup.h"

namespace corvexa {

class SessionPlan {
public:
    const QList<MeetSession>& sessions() const { return sessions_; }
    // The sessions for a change in place; forgetScope() follows any change.
    QList<MeetSession>& sessions() { return sessions_; }
    void setSessions(const QList<MeetSession>& sessions);
    std::optional<QUuid> activeID() const { return activeID_; }
    void setActiveID(std::optional<QUuid> id);
    // No session is active (an id that names no session of the meet still
    // counts as one).
    bool hasNoActiveSession() const { return !activeID_; }
    const QList<PersistentGroup>& groups() const { return groups_; }
    QList<PersistentGroup>& groups() { return groups_; }
    void setGroups(const QList<PersistentGroup>& groups) { groups_ = groups; }

    // The active session, none without one the meet knows.
    std::optional<MeetSession> active() const;
    // The active session's athletes, kept until forgetScope(); null without
    // an active session the meet knows.
    const QSet<QUuid>* scope() const;
    // The same as a copy; none while no session is active.
    std::optional<QSet<QUuid>> activeSessionAthleteIDs() const
    {
        const QSet<QUuid>* ids = scope();
        return ids ? std::optional<QSet<QUuid>>(*ids) : std::nullopt;
    }
    // The sessions or the active one changed: the scope is made again.
    void forgetScope() { scopeKnown_ = false; }
    // The working groups of the active session: every one without a
    // session, else the groups with members all of the session.
    QList<PersistentGroup> activeSessionGroups() const;

private:
    QList<MeetSession> sessions_;
    std::optional<QUuid> activeID_;
    QList<PersistentGroup> groups_;
    mutable std::optional<QSet<QUuid>> scope_;
    mutable bool scopeKnown_ = false;
};

} // namespace corvexa
