/*
 * Wraps model values into NetworkMessage objects, one function for each kind of message. The
 * functions only build: they neither look anything up nor send, so the caller settles what state
 * goes in and which peer gets it. In the judge sync, HostController passes the result straight to
 * sendTo or sendToAllConnected.
 */
#pragma once
// The messages the host controller builds for its judge devices. Every one
// that carries a meet id takes the id it is given, which is the meet's id at
// the moment of building.

#include <QList>
#include <QUuid>

#include <optional>

#include "link/NetworkMessage.h"

namespace corvexa {

inline NetworkMessage broadcastMessage(const QUuid& meetID, const BroadcastState& state)
{
    return {message::Broadcast{meetID, state}};
}

inline NetworkMessage judgeAssignmentMessage(const QUuid& meetID, const JudgeAssignment& assignment)
{
    return {message::JudgeAssignment{meetID, assignment}};
}

inline NetworkMessage allAthletesListMessage(const QUuid& meetID, const QList<Athlete>& athletes)
{
    return {message::AllAthletesList{meetID, athletes}};
}

inline NetworkMessage eventAthletesListMessage(const QUuid& meetID, EventType event, const QList<Athlete>& athletes)
{
    return {message::EventAthletesList{meetID, event, athletes}};
}

// The assignment may be empty: sendSyncState still sends the state, athletes and scores to a
// device for which no event was found.
inline NetworkMessage syncStateMessage(const QUuid& meetID, const std::optional<JudgeAssignment>& assignment,
                                       const BroadcastState& state, const QList<Athlete>& athletes,
                                       const QList<ScoreLog>& scores)
{
    return {message::SyncState{meetID, assignment, state, athletes, scores}};
}

// The inner MeetMode is the plain value, not the message type of the same name around it.
inline NetworkMessage meetModeMessage(const QUuid& meetID, bool judgeSelectsGymnast)
{
    return {message::MeetMode{meetID, MeetMode{judgeSelectsGymnast}}};
}

inline NetworkMessage scoreMessage(const QUuid& meetID, const ScoreLog& entry)
{
    return {message::Score{meetID, entry}};
}

// Names only the score it answers, so it takes no meet id.
inline NetworkMessage scoreAckMessage(const QUuid& scoreID)
{
    return {message::ScoreAck{scoreID}};
}

inline NetworkMessage scoreCorrectedMessage(const QUuid& meetID, const ScoreLog& entry)
{
    return {message::ScoreCorrected{meetID, entry}};
}

inline NetworkMessage broadcastBannerMessage(const QUuid& meetID, const BroadcastBanner& banner)
{
    return {message::BroadcastBanner{meetID, banner}};
}

} // namespace corvexa
