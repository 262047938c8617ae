/*
 * Turns messages between host and judge into JSON packets and back. Decoding checks that the JSON
 * is an object, reads its "type", and lets that kind choose which payload the other keys are read
 * into. Encoding goes the other way: the active payload alternative gives both the "type" text and
 * the set of keys. The two halves are written by hand, key by key, so a key changed on one side
 * has to change on the other. Several keys are named differently from the fields they fill, and
 * some carry different things in different kinds.
 */
#include "link/NetworkMessage.h"

namespace corvexa {

namespace m = message;

namespace {

// Joins several lambdas into one callable whose overload is picked by argument type. Because
// std::visit must accept each alternative, a payload added to the variant without a matching
// lambda in the encoder fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} take its template arguments from the lambdas, whose types have no name to
// write out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Reads the meet id that nearly every kind requires. In the braced returns below it is evaluated
// first, since braced initializers run left to right, so a bad meet id is reported before a bad
// payload.
QUuid meet(const ObjectReader& r) { return r.required<QUuid>("meetID"); }

// Builds the payload for an already decoded kind. Each case must return the alternative standing
// at the same position as its enumerator, because NetworkMessage::type() is computed from the
// variant index: a ScoreAck sits at index 21 and so reports scoreAck.
NetworkMessage::Payload read(MessageType type, const ObjectReader& r)
{
    switch (type) {
    case MessageType::judgeHello:
        // A hello without the mark reads as false, which matches the encoder leaving the key out
        // when the flag is not set.
        return m::JudgeHello{r.required<QString>("deviceID"), r.optional<bool>("marksMadeOffline").value_or(false)};
    case MessageType::judgeProfile:
        return m::JudgeProfile{meet(r), r.required<LocalJudgeProfile>("profile")};
    case MessageType::score:
        return m::Score{meet(r), r.required<ScoreLog>("score")};
    case MessageType::scoreIssue:
        return m::ScoreIssue{meet(r), r.required<ScoreIssue>("issue")};
    case MessageType::scoreCorrected:
        return m::ScoreCorrected{meet(r), r.required<ScoreLog>("score")};
    case MessageType::updateFinalResult: {
        m::UpdateFinalResult v;
        v.meetID = meet(r);
        v.athleteID = r.required<QUuid>("athleteID");
        v.apparatus = r.required<EventType>("event");
        // The deduction travels under "score", the same key that holds a whole ScoreLog in the
        // score kinds and the final score in finalizeScore.
        v.deduction = r.required<double>("score");
        // Anything but a true/false reads as not edited.
        const Json* edited = r.find("rawType");
        // The edited flag shares the key "rawType" with the unknown kind, where it is a string.
        // The type test comes before get<bool>() so that a string or number there gives false
        // instead of an exception.
        v.isEdited = edited && edited->is_boolean() && edited->get<bool>();
        return v;
    }
    case MessageType::finalizeScore: {
        m::FinalizeScore v;
        v.meetID = meet(r);
        v.athleteID = r.required<QUuid>("athleteID");
        v.apparatus = r.required<EventType>("event");
        v.finalScore = r.required<double>("score");
        return v;
    }
    case MessageType::judgeAssignment:
        return m::JudgeAssignment{meet(r), r.required<JudgeAssignment>("assignment")};
    case MessageType::broadcast:
        return m::Broadcast{meet(r), r.required<BroadcastState>("state")};
    case MessageType::broadcastBanner:
        return m::BroadcastBanner{meet(r), r.required<BroadcastBanner>("banner")};
    case MessageType::athletesList:
        return m::AthletesList{meet(r), r.required<QList<Athlete>>("athletes")};
    case MessageType::allAthletesList:
        return m::AllAthletesList{meet(r), r.required<QList<Athlete>>("athletes")};
    case MessageType::eventAthletesList: {
        m::EventAthletesList v;
        v.meetID = meet(r);
        v.event = r.required<EventType>("event");
        v.athletes = r.required<QList<Athlete>>("athletes");
        return v;
    }
    case MessageType::meetMode:
        return m::MeetMode{meet(r), r.required<MeetMode>("mode")};
    case MessageType::judgeBattery: {
        m::JudgeBattery v;
        v.meetID = meet(r);
        v.deviceID = r.required<QString>("deviceID");
        v.level = r.required<int>("level");
        v.state = r.required<BatteryState>("batteryState");
        return v;
    }
    case MessageType::judgeState: {
        m::JudgeState v;
        v.meetID = meet(r);
        v.deviceID = r.required<QString>("deviceID");
        // Both may be missing, as when the device has no athlete or slot to report; the meet and
        // device ids may not.
        v.athleteID = r.optional<QUuid>("athleteID");
        v.judgeSlot = r.optional<JudgeSlot>("judgeSlot");
        return v;
    }
    case MessageType::syncState: {
        m::SyncState v;
        v.meetID = meet(r);
        // Assignment and broadcast state can be absent from a sync, but both lists are required,
        // so a sender with no athletes or scores still has to include their keys.
        v.assignment = r.optional<JudgeAssignment>("assignment");
        v.broadcast = r.optional<BroadcastState>("state");
        v.athletes = r.required<QList<Athlete>>("athletes");
        v.scores = r.required<QList<ScoreLog>>("scores");
        return v;
    }
    case MessageType::newMeetStarted:
        return m::NewMeetStarted{meet(r)};
    case MessageType::meetCompleted:
        return m::MeetCompleted{meet(r)};
    case MessageType::meetInvalidated:
        return m::MeetInvalidated{meet(r)};
    case MessageType::judgeResetToLobby:
        return m::JudgeResetToLobby{meet(r)};
    case MessageType::scoreAck:
        // Here "score" is only the id of the entry, not the entry itself, and no meet id is read.
        return m::ScoreAck{r.required<QUuid>("score")};
    case MessageType::unknown: {
        // The only kind whose keys have fallbacks instead of failing the read.
        m::Unknown v;
        const Json* rawType = r.find("rawType");
        // The type is tested before the string is taken, so a missing or non-string value falls
        // back to "unknown".
        v.type = rawType && rawType->is_string() ? QString::fromStdString(rawType->get<std::string>())
                                                 : QStringLiteral("unknown");
        std::optional<QUuid> id;
        if (const Json* meetID = r.find("meetID"); meetID && meetID->is_string())
            id = parseUuid(QString::fromStdString(meetID->get<std::string>()));
        // Without a readable id the message gets a fresh random one, so decoding the same packet
        // twice can give two different meet ids.
        v.meetID = id.value_or(QUuid::createUuid());
        return v;
    }
    }
    // Reached only by a value that matches no case, since each case returns. The error path points
    // at the "type" key.
    throw DecodeError(jsonpath::key(r.path(), "type"), "unknown message kind");
}

} // namespace

std::optional<QUuid> NetworkMessage::meetID() const
{
    return std::visit(
        [](const auto& v) -> std::optional<QUuid> {
            // The test is made at compile time for each payload type, so a new payload with a
            // meetID member is covered without touching this function.
            if constexpr (requires { v.meetID; })
                return v.meetID;
            else
                return std::nullopt;
        },
        payload);
}

QByteArray NetworkMessage::encode() const
{
    return encodeText(*this);
}

NetworkMessage NetworkMessage::decode(const QByteArray& packet)
{
    return decodeText<NetworkMessage>(packet);
}

Json JsonCodec<NetworkMessage>::encode(const NetworkMessage& message)
{
    ObjectWriter w;
    // The kind comes from the payload index, so the written "type" cannot disagree with the keys
    // that follow.
    w.add("type", message.type());
    std::visit(Overloaded{
                   [&](const m::JudgeHello& v) {
                       // False is passed as an empty optional rather than as a value, which keeps
                       // the key out of the packet.
                       w.add("deviceID", v.deviceID)
                           .add("marksMadeOffline", v.marksMadeOffline ? std::optional<bool>(true) : std::nullopt);
                   },
                   [&](const m::JudgeProfile& v) { w.add("meetID", v.meetID).add("profile", v.profile); },
                   [&](const m::Score& v) { w.add("meetID", v.meetID).add("score", v.score); },
                   [&](const m::ScoreIssue& v) { w.add("meetID", v.meetID).add("issue", v.issue); },
                   [&](const m::ScoreCorrected& v) { w.add("meetID", v.meetID).add("score", v.score); },
                   [&](const m::UpdateFinalResult& v) {
                       // Apparatus, deduction and isEdited go out as "event", "score" and
                       // "rawType"; read() looks for exactly these.
                       w.add("meetID", v.meetID)
                           .add("athleteID", v.athleteID)
                           .add("event", v.apparatus)
                           .add("score", v.deduction)
                           .add("rawType", v.isEdited);
                   },
                   [&](const m::FinalizeScore& v) {
                       w.add("meetID", v.meetID)
                           .add("athleteID", v.athleteID)
                           .add("event", v.apparatus)
                           .add("score", v.finalScore);
                   },
                   [&](const m::JudgeAssignment& v) { w.add("meetID", v.meetID).add("assignment", v.assignment); },
                   [&](const m::Broadcast& v) { w.add("meetID", v.meetID).add("state", v.state); },
                   [&](const m::BroadcastBanner& v) { w.add("meetID", v.meetID).add("banner", v.banner); },
                   [&](const m::AthletesList& v) { w.add("meetID", v.meetID).add("athletes", v.athletes); },
                   [&](const m::AllAthletesList& v) { w.add("meetID", v.meetID).add("athletes", v.athletes); },
                   [&](const m::EventAthletesList& v) {
                       w.add("meetID", v.meetID).add("event", v.event).add("athletes", v.athletes);
                   },
                   [&](const m::MeetMode& v) { w.add("meetID", v.meetID).add("mode", v.mode); },
                   [&](const m::JudgeBattery& v) {
                       // The battery state is written as "batteryState", since "state" carries a
                       // BroadcastState in other kinds.
                       w.add("meetID", v.meetID)
                           .add("deviceID", v.deviceID)
                           .add("level", v.level)
                           .add("batteryState", v.state);
                   },
                   [&](const m::JudgeState& v) {
                       w.add("meetID", v.meetID)
                           .add("deviceID", v.deviceID)
                           .add("athleteID", v.athleteID)
                           .add("judgeSlot", v.judgeSlot);
                   },
                   [&](const m::SyncState& v) {
                       w.add("meetID", v.meetID)
                           .add("assignment", v.assignment)
                           .add("state", v.broadcast)
                           .add("athletes", v.athletes)
                           .add("scores", v.scores);
                   },
                   [&](const m::NewMeetStarted& v) { w.add("meetID", v.meetID); },
                   [&](const m::MeetCompleted& v) { w.add("meetID", v.meetID); },
                   [&](const m::MeetInvalidated& v) { w.add("meetID", v.meetID); },
                   [&](const m::JudgeResetToLobby& v) { w.add("meetID", v.meetID); },
                   [&](const m::ScoreAck& v) { w.add("score", v.scoreID); },
                   [&](const m::Unknown& v) { w.add("rawType", v.type).add("meetID", v.meetID); },
               },
               message.payload);
    return w.take();
}

NetworkMessage JsonCodec<NetworkMessage>::decode(const Json& j, const std::string& path)
{
    // Arrays, numbers and other non-objects are refused here with the type that was found, before
    // any key is looked up.
    if (!j.is_object())
        throw DecodeError(path, "expected an object, found " + jsonTypeName(j));
    ObjectReader r(j, path);
    // The kind has to be known first, as it decides which keys are required.
    const MessageType type = r.required<MessageType>("type");
    return NetworkMessage{read(type, r)};
}

} // namespace corvexa
