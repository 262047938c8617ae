// What the director and a judge device hear when a score is not taken or a
// final cannot be made yet. A tablet cannot tell a score refused from one
// lost, so the director is told in a notice naming the device and why: one
// per device and cause, not per score, lasting until the director assigns
// or removes the device or the meet starts or ends (for want of a place:
// until the device holds one and a score of it is taken). Where a message
// of the link already says what the device needs to know, it is sent too:
// the device's assignment when it scored an event it does not judge (or
// under a judge id it was not given), the end of the meet when it scored
// after it. A final that waits for a second judge's score is told as well;
// what is told here is kept as facts of the meet, and the notices are
// worked out from them (HostControllerNotices.cpp).

#include "host/HostController.h"

#include "host/HostMessages.h"
#include "link/NetworkMessage.h"
#include "model/Log.h"
#include "model/Texts.h"

namespace corvexa {

QString refusalReason(ScoreRefusal refusal)
{
    switch (refusal) {
    case ScoreRefusal::otherMeet:
        return QStringLiteral("wrong meet");
    case ScoreRefusal::otherDevice:
        return QStringLiteral("device id is not the sender's");
    case ScoreRefusal::scratchEntry:
        return QStringLiteral("only the director scratches");
    case ScoreRefusal::removedDevice:
        return QStringLiteral("the director removed the device");
    case ScoreRefusal::notOnEvent:
        return QStringLiteral("the device is not assigned to the event");
    case ScoreRefusal::notOnList:
        return QStringLiteral("the athlete is not on the event's list");
    case ScoreRefusal::otherJudge:
        return QStringLiteral("judge id not the device's");
    case ScoreRefusal::noJudgePlace:
        return QStringLiteral("both judge places of the event are held by other devices");
    case ScoreRefusal::meetEnded:
        return QStringLiteral("meet completed");
    case ScoreRefusal::sessionCompleted:
        return QStringLiteral("session completed");
    case ScoreRefusal::athleteScratched:
        return QStringLiteral("athlete SCRATCHED");
    case ScoreRefusal::athleteNotInRoster:
        return QStringLiteral("athlete not in the roster");
    }
    return {};
}

namespace {

QString athleteName(const Athlete& athlete)
{
    return athlete.firstName + QLatin1Char(' ') + athlete.lastName;
}

} // namespace

ScoreRefusal HostController::ignoredBecause(const ScoreLog& entry, const Athlete& athlete) const
{
    if (athlete.isScratched && entry.kind != ScoreEntryKind::scratch)
        return ScoreRefusal::athleteScratched;
    if (meet_.phase == MeetPhase::completed && !isRecoveringFromCrash_)
        return ScoreRefusal::meetEnded;
    return ScoreRefusal::sessionCompleted;
}

QString HostController::refusalNoticeText(const QString& deviceCode, ScoreRefusal cause, const ScoreLog& entry) const
{
    const QString event = displayName(entry.apparatus);
    const Athlete* athlete = roster_.find(entry.athleteID);
    const QString name = athlete ? athleteName(*athlete) : QString();
    const ConnectedJudge* judge = judgeOfDevice(deviceCode);
    // The event the device judges now; unassigned when none.
    const EventType judged = judge && !removedDevices_.contains(deviceCode)
        ? currentOrAnyEvent(judge->assignedEvents).value_or(EventType::unassigned)
        : EventType::unassigned;
    switch (cause) {
    case ScoreRefusal::otherMeet:
        return localizedText(QStringLiteral("score_refused_other_meet")).arg(deviceCode);
    case ScoreRefusal::otherDevice:
        return localizedText(QStringLiteral("score_refused_other_device")).arg(deviceCode, entry.deviceID);
    case ScoreRefusal::scratchEntry:
        return localizedText(QStringLiteral("score_refused_scratch_entry")).arg(deviceCode);
    case ScoreRefusal::removedDevice:
        return localizedText(QStringLiteral("score_refused_removed")).arg(deviceCode);
    case ScoreRefusal::notOnEvent:
        return localizedText(QStringLiteral("score_refused_not_on_event"))
            .arg(deviceCode, event,
                 isApparatusEvent(judged) ? displayName(judged)
                                          : localizedText(QStringLiteral("score_refused_no_event")));
    case ScoreRefusal::notOnList:
        return localizedText(QStringLiteral("score_refused_not_on_list")).arg(deviceCode, name, event);
    case ScoreRefusal::otherJudge:
        return localizedText(QStringLiteral("score_refused_other_judge")).arg(deviceCode);
    case ScoreRefusal::noJudgePlace:
        // The advice follows the places as they stand: while both are held,
        // the device it replaces is to go; once one is free, the device's
        // next score takes it.
        if (lacksJudgePlace(deviceCode, entry.apparatus))
            return localizedText(QStringLiteral("score_refused_no_place"))
                .arg(deviceCode, event, judgePlaces_.holders(entry.apparatus).join(QStringLiteral(" & ")));
        return localizedText(QStringLiteral("score_refused_no_place_then")).arg(deviceCode, event);
    case ScoreRefusal::meetEnded:
        return localizedText(QStringLiteral("score_refused_meet_ended")).arg(deviceCode);
    case ScoreRefusal::sessionCompleted:
        return localizedText(QStringLiteral("score_refused_session_completed")).arg(deviceCode, name, event);
    case ScoreRefusal::athleteScratched:
        return localizedText(QStringLiteral("score_refused_scratched")).arg(deviceCode, name, event);
    case ScoreRefusal::athleteNotInRoster:
        return localizedText(QStringLiteral("score_refused_not_in_roster")).arg(deviceCode);
    }
    return {};
}

void HostController::tellScoreRefused(const QString& deviceCode, ScoreRefusal cause, const ScoreLog& entry,
                                      const std::optional<Peer>& peer)
{
    if (deviceCode.isEmpty())
        return;
    QHash<ScoreRefusal, ScoreLog>& told = refusalsTold_[deviceCode];
    if (!told.contains(cause)) {
        told.insert(cause, entry);
        noteLastingNoticesMayHaveChanged();
    } else if (cause != ScoreRefusal::meetEnded && cause != ScoreRefusal::otherDevice) {
        // Told once; the end of the meet and who the device is now are
        // answered to every message refused for them.
        return;
    }

    // The device hears what the host would have told it, had it listened.
    const std::optional<Peer> to = peer ? peer : resolveJudgePeer(deviceCode);
    if (!to)
        return;
    const ConnectedJudge* judge = judgeOfDevice(deviceCode);
    const EventType judged = judge && !removedDevices_.contains(deviceCode)
        ? currentOrAnyEvent(judge->assignedEvents).value_or(EventType::unassigned)
        : EventType::unassigned;
    switch (cause) {
    case ScoreRefusal::notOnEvent:
    case ScoreRefusal::otherJudge:
        if (judge && isApparatusEvent(judged)) {
            const ConnectedJudge assigned = *judge;
            sendAssignment(assigned, makeAssignment(assigned, judged), *to);
        }
        break;
    case ScoreRefusal::otherDevice:
        // Who the device is now: its assignment under its code, or the lobby.
        if (judge && isApparatusEvent(judged)) {
            const ConnectedJudge assigned = *judge;
            sendAssignment(assigned, makeAssignment(assigned, judged), *to);
        } else {
            sendTo(NetworkMessage{message::JudgeResetToLobby{meet_.id}}, *to);
        }
        break;
    case ScoreRefusal::meetEnded:
        sendTo(NetworkMessage{message::JudgeResetToLobby{meet_.id}}, *to);
        if (broadcastState_)
            sendTo(broadcastMessage(meet_.id, *broadcastState_), *to);
        break;
    default:
        break;
    }
}

bool HostController::refusedAfterMeetEnded(const NetworkMessage& message, const Peer& peer)
{
    if (!meetHasEnded())
        return false;
    // What the message is of, and the meet it names.
    QUuid meetID;
    ScoreLog about;
    const auto naming = [&about](const QUuid& athleteID, EventType event) {
        about.athleteID = athleteID;
        about.apparatus = event;
    };
    switch (message.type()) {
    case MessageType::score:
        meetID = message.get<message::Score>()->meetID;
        about = message.get<message::Score>()->score;
        break;
    case MessageType::scoreCorrected: {
        const auto* corrected = message.get<message::ScoreCorrected>();
        meetID = corrected->meetID;
        const ScoreLog* stored = scoreBook_.find(corrected->score.id);
        about = stored ? *stored : corrected->score;
        break;
    }
    case MessageType::scoreIssue: {
        const auto* issue = message.get<message::ScoreIssue>();
        // A report names no meet the host reads: it is of the meet open now.
        meetID = meet_.id;
        if (const ScoreLog* stored = issue->issue.originalScoreID ? scoreBook_.find(*issue->issue.originalScoreID)
                                                                   : nullptr)
            about = *stored;
        break;
    }
    case MessageType::updateFinalResult: {
        const auto* update = message.get<message::UpdateFinalResult>();
        meetID = update->meetID;
        naming(update->athleteID, update->apparatus);
        break;
    }
    case MessageType::finalizeScore: {
        const auto* finalize = message.get<message::FinalizeScore>();
        meetID = finalize->meetID;
        naming(finalize->athleteID, finalize->apparatus);
        break;
    }
    default:
        return false;
    }
    // Another meet's message is refused as such.
    if (meetID != meet_.id)
        return false;
    const QString kind = rawValue(message.type());
    meetEndedLog_.log(peer.displayName, QStringLiteral("⛔️ refused after END MEET, from ") + peer.displayName,
                      QStringLiteral("⛔️ %1 refused — meet completed | peer: %2").arg(kind, peer.displayName));
    if (const std::optional<QString> code = senderDevice(peer))
        tellScoreRefused(*code, ScoreRefusal::meetEnded, about, peer);
    return true;
}

void HostController::forgetRefusalsOf(const QString& deviceCode)
{
    if (refusalsTold_.remove(deviceCode))
        noteLastingNoticesMayHaveChanged();
}

void HostController::noteScoreTaken(const QString& deviceCode, EventType event)
{
    const auto told = refusalsTold_.find(deviceCode);
    if (told == refusalsTold_.end())
        return;
    const auto place = told->constFind(ScoreRefusal::noJudgePlace);
    if (place == told->cend() || place->apparatus != event)
        return;
    told->erase(place);
    if (told->isEmpty())
        refusalsTold_.erase(told);
    noteLastingNoticesMayHaveChanged();
}

QString HostController::finalWaitAction(const AthleteEventKey& key)
{
    return QStringLiteral("finalWaits:") + uuidText(key.athleteID) + QLatin1Char(':') + rawValue(key.event);
}

std::optional<AthleteEventKey> HostController::finalWaitKey(const QString& action)
{
    const QStringList parts = action.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(0) != QLatin1String("finalWaits"))
        return std::nullopt;
    const QUuid athleteID = QUuid::fromString(parts.at(1));
    const std::optional<EventType> event = fromRaw<EventType>(parts.at(2));
    if (athleteID.isNull() || !event)
        return std::nullopt;
    return AthleteEventKey{athleteID, *event};
}

void HostController::tellFinalWaits(const AthleteEventKey& key, bool onlyDevice)
{
    // Whether the event has a second device is read when the notice is
    // worked out, so the notice follows the devices as they come and go.
    Q_UNUSED(onlyDevice);
    if (!roster_.find(key.athleteID))
        return;
    if (finalsTold_.contains(key))
        return;
    // No line of its own: the notice's coming is logged, once per event
    // however many finals a device asks for.
    finalsTold_.insert(key);
    noteLastingNoticesMayHaveChanged();
}

void HostController::forgetHeldFinalizes()
{
    for (const AthleteEventKey& key : scoreBook_.waiting())
        withdrawRefusal(finalWaitAction(key));
    scoreBook_.forgetWaiting();
    finalizeHolds_.clear();
    if (!finalsTold_.isEmpty()) {
        finalsTold_.clear();
        noteLastingNoticesMayHaveChanged();
    }
}

} // namespace corvexa
