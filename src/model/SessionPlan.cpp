/*
 * Answers which session is active and which athletes and groups belong to it, building the athlete
 * set at the first scope() call after a change and reusing it until the scope is forgotten.
 */
#include "model/SessionPlan.h"

#include <algorithm>

namespace corvexa {

void SessionPlan::setSessions(const QList<MeetSession>& sessions)
{
    sessions_ = sessions;
    scopeKnown_ = false;
}

void SessionPlan::setActiveID(std::optional<QUuid> id)
{
    activeID_ = id;
    scopeKnown_ = false;
}

std::optional<MeetSession> SessionPlan::active() const
{
    if (!activeID_)
        return std::nullopt;
    for (const MeetSession& session : sessions_)
        if (session.id == *activeID_)
            return session;
    return std::nullopt;
}

const QSet<QUuid>* SessionPlan::scope() const
{
    // The flag is kept apart from scope_ so that the answer "no session" is remembered too,
    // without searching again.
    if (!scopeKnown_) {
        scope_.reset();
        if (const std::optional<MeetSession> session = active())
            scope_ = QSet<QUuid>(session->athleteIDs.cbegin(), session->athleteIDs.cend());
        scopeKnown_ = true;
    }
    return scope_ ? &*scope_ : nullptr;
}

QList<PersistentGroup> SessionPlan::activeSessionGroups() const
{
    const QSet<QUuid>* members = scope();
    if (!members)
        return groups_;
    QList<PersistentGroup> kept;
    for (const PersistentGroup& group : groups_) {
        // all_of is true of an empty list, so a group without members has to be left out first.
        if (group.athleteIDs.isEmpty())
            continue;
        if (std::all_of(group.athleteIDs.cbegin(), group.athleteIDs.cend(),
                        [&](const QUuid& id) { return members->contains(id); }))
            kept.push_back(group);
    }
    return kept;
}

} // namespace corvexa
