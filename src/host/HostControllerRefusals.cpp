// What the director and a judge device hear when a score is not taken or a
// final cannot be made yet. A tablet cannot tell a score refused from one
// lost, so the director is told in a notice naming the device and why: once
// per device and cause, not per score, until the director assigns or
// removes the device or the meet starts or ends. Where a message of the
// link already says what the device needs to know, it is sent too: the
// device's assignment when it scored an event it does not judge (or under a
// judge id it was not given), the end of the meet when it scored after it.
// A final that waits for a second judge's score is told as well, and the
// notice goes when the final is made.

#include "host/HostController.h"

#include "host/HostMessages.h"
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

void HostController::tellScoreRefused(const QString& deviceCode, ScoreRefusal cause, const ScoreLog& entry,
                                      const std::optional<Peer>& peer)
{
    if (deviceCode.isEmpty())
        return;
    QSet<ScoreRefusal>& told = refusalsTold_[deviceCode];
    if (told.contains(cause))
        return;
    told.insert(cause);

    const QString event = displayName(entry.apparatus);
    const Athlete* athlete = rosterAthlete(entry.athleteID);
    const QString name = athlete ? athleteName(*athlete) : QString();
    const ConnectedJudge* judge = judgeOfDevice(deviceCode);
    // The event the device judges now; unassigned when none.
    const EventType judged = judge && !removedDevices_.contains(deviceCode)
        ? currentOrAnyEvent(judge->assignedEvents).value_or(EventType::unassigned)
        : EventType::unassigned;
    QString text;
    switch (cause) {
    case ScoreRefusal::otherMeet:
        text = localizedText(QStringLiteral("score_refused_other_meet")).arg(deviceCode);
        break;
    case ScoreRefusal::otherDevice:
        text = localizedText(QStringLiteral("score_refused_other_device")).arg(deviceCode);
        break;
    case ScoreRefusal::scratchEntry:
        text = localizedText(QStringLiteral("score_refused_scratch_entry")).arg(deviceCode);
        break;
    case ScoreRefusal::removedDevice:
        text = localizedText(QStringLiteral("score_refused_removed")).arg(deviceCode);
        break;
    case ScoreRefusal::notOnEvent:
        text = localizedText(QStringLiteral("score_refused_not_on_event"))
                   .arg(deviceCode, event,
                        isApparatusEvent(judged) ? displayName(judged)
                                                 : localizedText(QStringLiteral("score_refused_no_event")));
        break;
    case ScoreRefusal::notOnList:
        text = localizedText(QStringLiteral("score_refused_not_on_list")).arg(deviceCode, name, event);
        break;
    case ScoreRefusal::otherJudge:
        text = localizedText(QStringLiteral("score_refused_other_judge")).arg(deviceCode);
        break;
    case ScoreRefusal::noJudgePlace:
        text = localizedText(QStringLiteral("score_refused_no_place"))
                   .arg(deviceCode, event, judgePlaces_.holders(entry.apparatus).join(QStringLiteral(" & ")));
        break;
    case ScoreRefusal::meetEnded:
        text = localizedText(QStringLiteral("score_refused_meet_ended")).arg(deviceCode);
        break;
    case ScoreRefusal::sessionCompleted:
        text = localizedText(QStringLiteral("score_refused_session_completed")).arg(deviceCode, name, event);
        break;
    case ScoreRefusal::athleteScratched:
        text = localizedText(QStringLiteral("score_refused_scratched")).arg(deviceCode, name, event);
        break;
    case ScoreRefusal::athleteNotInRoster:
        text = localizedText(QStringLiteral("score_refused_not_in_roster")).arg(deviceCode);
        break;
    }
    postSystemNotice(text, NoticeKind::error);

    // The device hears what the host would have told it, had it listened.
    const std::optional<Peer> to = peer ? peer : resolveJudgePeer(deviceCode);
    if (!to)
        return;
    switch (cause) {
    case ScoreRefusal::notOnEvent:
    case ScoreRefusal::otherJudge:
        if (judge && isApparatusEvent(judged)) {
            const ConnectedJudge assigned = *judge;
            sendAssignment(assigned, makeAssignment(assigned, judged), *to);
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

void HostController::forgetRefusalsOf(const QString& deviceCode)
{
    refusalsTold_.remove(deviceCode);
}

QString HostController::finalWaitAction(const AthleteEventKey& key)
{
    return QStringLiteral("finalWaits:") + uuidText(key.athleteID) + QLatin1Char(':') + rawValue(key.event);
}

void HostController::tellFinalWaits(const AthleteEventKey& key, bool onlyDevice)
{
    const Athlete* athlete = rosterAthlete(key.athleteID);
    if (!athlete)
        return;
    const QString event = displayName(key.event);
    QString text;
    if (onlyDevice) {
        QString device;
        for (const ConnectedJudge& judge : std::as_const(connectedJudges_))
            if (judge.assignedEvents.contains(key.event) && judge.deviceCode
                && !removedDevices_.contains(*judge.deviceCode)) {
                device = *judge.deviceCode;
                break;
            }
        text = localizedText(QStringLiteral("final_waits_one_device")).arg(athleteName(*athlete), event, device);
    } else {
        text = localizedText(QStringLiteral("final_waits")).arg(athleteName(*athlete), event);
    }
    logItems(QStringLiteral("⌛️ Finalize waits for a second judge's score:"), uuidText(key.athleteID),
             rawValue(key.event));
    postRefusal(text, finalWaitAction(key));
}

void HostController::forgetHeldFinalizes()
{
    for (const AthleteEventKey& key : scoreBook_.waiting())
        withdrawRefusal(finalWaitAction(key));
    scoreBook_.forgetWaiting();
    finalizeHolds_.clear();
}

} // namespace corvexa
