#pragma once
// The messages between the host and the judge devices. One message is one
// JSON object in one packet; its "type" names the kind and the other keys
// carry that kind's payload. Host and judge end share this one definition.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

#include "model/Athlete.h"
#include "model/BroadcastBanner.h"
#include "model/BroadcastState.h"
#include "model/EventType.h"
#include "model/JudgeAssignment.h"
#include "model/Json.h"
#include "model/LocalJudgeProfile.h"
#include "model/MeetEnums.h"
#include "model/MeetMode.h"
#include "model/Peer.h"
#include "model/ScoreIssue.h"
#include "model/ScoreLog.h"

namespace corvexa {

enum class MessageType {
    judgeHello,
    judgeProfile,
    score,
    scoreIssue,
    scoreCorrected,
    updateFinalResult,
    finalizeScore,
    judgeAssignment,
    broadcast,
    broadcastBanner,
    athletesList,
    allAthletesList,
    eventAthletesList,
    meetMode,
    judgeBattery,
    judgeState,
    syncState,
    newMeetStarted,
    meetCompleted,
    meetInvalidated,
    judgeResetToLobby,
    scoreAck,
    unknown,
};

template <>
struct RawEnumTable<MessageType> {
    static constexpr std::array<std::pair<MessageType, std::string_view>, 23> entries{{
        {MessageType::judgeHello, "judgeHello"},
        {MessageType::judgeProfile, "judgeProfile"},
        {MessageType::score, "score"},
        {MessageType::scoreIssue, "scoreIssue"},
        {MessageType::scoreCorrected, "scoreCorrected"},
        {MessageType::updateFinalResult, "updateFinalResult"},
        {MessageType::finalizeScore, "finalizeScore"},
        {MessageType::judgeAssignment, "judgeAssignment"},
        {MessageType::broadcast, "broadcast"},
        {MessageType::broadcastBanner, "broadcastBanner"},
        {MessageType::athletesList, "athletesList"},
        {MessageType::allAthletesList, "allAthletesList"},
        {MessageType::eventAthletesList, "eventAthletesList"},
        {MessageType::meetMode, "meetMode"},
        {MessageType::judgeBattery, "judgeBattery"},
        {MessageType::judgeState, "judgeState"},
        {MessageType::syncState, "syncState"},
        {MessageType::newMeetStarted, "newMeetStarted"},
        {MessageType::meetCompleted, "meetCompleted"},
        {MessageType::meetInvalidated, "meetInvalidated"},
        {MessageType::judgeResetToLobby, "judgeResetToLobby"},
        {MessageType::scoreAck, "scoreAck"},
        {MessageType::unknown, "unknown"},
    }};
};

// The payload of each kind. The order of the alternatives is the order of
// MessageType, so a message's kind is the index of its payload.
namespace message {
struct JudgeHello {
    QString deviceID;
    // The judge end marks the entries that waited in its queue
    // ("madeOffline"), so that its entries without the mark were sent live
    // ("marksMadeOffline", written only when true; an older judge end sends
    // none and an older host reads past it).
    bool marksMadeOffline = false;
};
struct JudgeProfile {
    QUuid meetID;
    LocalJudgeProfile profile;
};
struct Score {
    QUuid meetID;
    ScoreLog score;
};
struct ScoreIssue {
    QUuid meetID;
    corvexa::ScoreIssue issue;
};
struct ScoreCorrected {
    QUuid meetID;
    ScoreLog score;
};
struct UpdateFinalResult {
    QUuid meetID;
    QUuid athleteID;
    EventType apparatus = EventType::unassigned;
    double deduction = 0;
    bool isEdited = false;
};
struct FinalizeScore {
    QUuid meetID;
    QUuid athleteID;
    EventType apparatus = EventType::unassigned;
    double finalScore = 0;
};
struct JudgeAssignment {
    QUuid meetID;
    corvexa::JudgeAssignment assignment;
};
struct Broadcast {
    QUuid meetID;
    BroadcastState state;
};
struct BroadcastBanner {
    QUuid meetID;
    corvexa::BroadcastBanner banner;
};
struct AthletesList {
    QUuid meetID;
    QList<Athlete> athletes;
};
struct AllAthletesList {
    QUuid meetID;
    QList<Athlete> athletes;
};
struct EventAthletesList {
    QUuid meetID;
    EventType event = EventType::unassigned;
    QList<Athlete> athletes;
};
struct MeetMode {
    QUuid meetID;
    corvexa::MeetMode mode;
};
struct JudgeBattery {
    QUuid meetID;
    QString deviceID;
    int level = 0;
    BatteryState state = BatteryState::unknown;
};
struct JudgeState {
    QUuid meetID;
    QString deviceID;
    std::optional<QUuid> athleteID;
    std::optional<JudgeSlot> judgeSlot;
};
struct SyncState {
    QUuid meetID;
    std::optional<corvexa::JudgeAssignment> assignment;
    std::optional<BroadcastState> broadcast;
    QList<Athlete> athletes;
    QList<ScoreLog> scores;
};
struct NewMeetStarted {
    QUuid meetID;
};
struct MeetCompleted {
    QUuid meetID;
};
struct MeetInvalidated {
    QUuid meetID;
};
struct JudgeResetToLobby {
    QUuid meetID;
};
struct ScoreAck {
    QUuid scoreID; // the id of the acknowledged ScoreLog
};
struct Unknown {
    QString type = QStringLiteral("unknown");
    QUuid meetID;
};
} // namespace message

struct NetworkMessage {
    using Payload = std::variant<message::JudgeHello, message::JudgeProfile, message::Score, message::ScoreIssue,
                                 message::ScoreCorrected, message::UpdateFinalResult, message::FinalizeScore,
                                 message::JudgeAssignment, message::Broadcast, message::BroadcastBanner,
                                 message::AthletesList, message::AllAthletesList, message::EventAthletesList,
                                 message::MeetMode, message::JudgeBattery, message::JudgeState, message::SyncState,
                                 message::NewMeetStarted, message::MeetCompleted, message::MeetInvalidated,
                                 message::JudgeResetToLobby, message::ScoreAck, message::Unknown>;

    Payload payload;

    MessageType type() const { return MessageType(payload.index()); }

    // The payload when it is of kind T, else null.
    template <class T>
    const T* get() const { return std::get_if<T>(&payload); }

    // The meet the message belongs to; nothing for "judgeHello" and "scoreAck".
    std::optional<QUuid> meetID() const;

    // The packet's bytes; an EncodeError when a number is not finite.
    QByteArray encode() const;
    // Reads one packet strictly; a DecodeError when it is not one valid message.
    static NetworkMessage decode(const QByteArray& packet);
};

static_assert(std::variant_size_v<NetworkMessage::Payload> == 23);

// What "didReceiveNetworkMessage" carries as its object: the message and the
// peer that sent it.
struct ReceivedNetworkMessage {
    NetworkMessage message;
    Peer peer;
};

template <>
struct JsonCodec<NetworkMessage> {
    static Json encode(const NetworkMessage& v);
    static NetworkMessage decode(const Json& j, const std::string& path);
};

} // namespace corvexa

Q_DECLARE_METATYPE(corvexa::ReceivedNetworkMessage)
