// The link's notifications and the messages judge devices send: the
// observers registered at construction, the hello, battery reports, banners
// from judges, and the kinds only the host may send.

#include "host/HostController.h"

#include "link/HostMCManager.h"
#include "link/LinkNotifications.h"
#include "link/NetworkMessage.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/LogBurst.h"
#include "model/NotificationCenter.h"
#include "model/ScoreLog.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

std::optional<Peer> peerOf(const QVariant& object)
{
    if (object.metaType() != QMetaType::fromType<Peer>())
        return std::nullopt;
    return object.value<Peer>();
}

// A received message is logged whole up to this many characters (a judge's
// score with a long correction history fits); past it, the line is cut.
constexpr qsizetype kLoggedMessageCharacters = 4096;

QString describe(const NetworkMessage& message)
{
    try {
        return cutForLog(QString::fromUtf8(message.encode()), kLoggedMessageCharacters);
    } catch (const EncodeError&) {
        return rawValue(message.type());
    }
}

} // namespace

void HostController::registerObservers()
{
    NotificationCenter& center = NotificationCenter::instance();
    center.observe(LinkNotification::didReceiveNetworkMessage, this, [this](const Notification& n) {
        if (n.object.metaType() != QMetaType::fromType<ReceivedNetworkMessage>())
            return;
        const auto received = n.object.value<ReceivedNetworkMessage>();
        handleMessage(received.message, received.peer);
    });
    center.observe(LinkNotification::peerDisconnected, this, [this](const Notification& n) {
        if (const std::optional<Peer> peer = peerOf(n.object))
            handlePeerDisconnected(*peer);
    });
    connect(mcManager_.get(), &HostMCManager::peerDrained, this, &HostController::handlePeerDrained);
    // A judge that cannot be brought into step is the director's to know of,
    // not only the log's.
    connect(mcManager_.get(), &HostMCManager::messageTooLarge, this,
            [this](MessageType, qint64 bytes, const QList<Peer>& peers) {
                QStringList devices;
                for (const Peer& peer : peers)
                    devices.push_back(HostMCManager::deviceIDFromDisplayName(peer.displayName).value_or(peer.displayName));
                const auto megabytes = [](qint64 n) { return QString::number(double(n) / 1e6, 'f', 1); };
                postSystemNotice(localizedText(QStringLiteral("judge_sync_too_large"))
                                     .arg(devices.join(QStringLiteral(", ")), megabytes(bytes),
                                          megabytes(mcManager_->linkServer()->packetSendLimit())),
                                 NoticeKind::error);
            });
    connect(mcManager_.get(), &HostMCManager::judgeDeviceKeyRefused, this, &HostController::noteDeviceCodeClaim);
    // A new device refused for want of room among the pairings: the
    // director hears it once, until room was made.
    connect(mcManager_.get(), &HostMCManager::judgeDeviceRefusedForRoom, this, [this](const QString& code) {
        postSystemNotice(localizedText(QStringLiteral("judge_device_pairings_full"))
                             .arg(code)
                             .arg(mcManager_->linkServer()->deviceBindings().bound()),
                         NoticeKind::error, kNoticeStays);
    });
    center.observe(LinkNotification::peerConnected, this, [this](const Notification& n) {
        const std::optional<Peer> peer = peerOf(n.object);
        if (!peer)
            return;
        logItems(QStringLiteral("🚀 Judge peer connected — waiting for judgeHello:"), peer->displayName);
        handlePeerConnected(*peer);
    });
}

void HostController::handleMessage(const NetworkMessage& message, const Peer& peer)
{
    // The judge end of the link posts the same notification for what it
    // receives from a host; only messages from this host's own peers count.
    if (!mcManager_->connectedPeers().contains(peer) && peer != mcManager_->myPeerID()
        && !HostMCManager::deviceIDFromDisplayName(peer.displayName))
        return;

    // After END MEET a message that would change a score or a final is
    // refused, answered and logged as one of a flood (its own line).
    if (refusedAfterMeetEnded(message, peer))
        return;
    // A device that sends a burst of one kind gets its first lines logged
    // and the rest counted, so a flood cannot fill the disk or the terminal.
    const QString kind = rawValue(message.type());
    if (receivedLog_.take(peer.displayName + u'\n' + kind,
                          QStringLiteral("📥 HOST RECEIVED MESSAGE: %1 from %2").arg(kind, peer.displayName)))
        logItems(QStringLiteral("📥 HOST RECEIVED MESSAGE:"), describe(message));
    // What the score book orders offline entries by: when each device was
    // last heard, and on which link.
    if (const std::optional<QString> device = HostMCManager::deviceIDFromDisplayName(peer.displayName))
        scoreBook_.heard(*device, peer.number);
    if (holdForRestore(message, peer))
        return;
    dispatchMessage(message, peer);
}

bool HostController::holdForRestore(const NetworkMessage& message, const Peer& peer)
{
    if (!HeldMessages::isHeldKind(message.type()))
        return false;
    const std::optional<QUuid> meetID = message.meetID();
    if (!meetID || *meetID == meet_.id || !isRestorePending())
        return false;
    const std::optional<QString> code = senderDevice(peer);
    if (!code)
        return false; // refused by its handler
    const QString kind = rawValue(message.type());
    ScoreLog about;
    if (const auto* score = message.get<message::Score>())
        about = score->score;
    else if (const auto* corrected = message.get<message::ScoreCorrected>())
        about = corrected->score;
    else if (const auto* finalize = message.get<message::FinalizeScore>()) {
        about.athleteID = finalize->athleteID;
        about.apparatus = finalize->apparatus;
    } else if (const auto* update = message.get<message::UpdateFinalResult>()) {
        about.athleteID = update->athleteID;
        about.apparatus = update->apparatus;
    }
    if (autosaver_.probeSnapshot().meetID != *meetID) {
        // Of no meet a restore brings back: refused and told as a score of
        // another meet is (a score by its own handler; an edit request names
        // its entry, which its handler looks for whatever meet it names).
        if (message.type() == MessageType::score || message.type() == MessageType::scoreIssue)
            return false;
        logItems(QStringLiteral("⛔️ %1 ignored — wrong meet:").arg(kind), uuidText(*meetID),
                 QStringLiteral("expected:"), uuidText(meet_.id));
        tellScoreRefused(*code, ScoreRefusal::otherMeet, about, peer);
        return true;
    }
    switch (heldMessages_.hold(message, peer, *code)) {
    case HeldMessages::Hold::held:
        if (message.type() == MessageType::score)
            logItems(QStringLiteral("⏳ Score queued until restore completes:"), uuidText(about.id));
        else
            logItems(QStringLiteral("⏳ %1 queued until restore completes from").arg(kind), *code);
        logLine(QStringLiteral("🛡️ restore pending window active: true"));
        logItems(QStringLiteral("📦 queued scores count:"), QString::number(heldMessages_.size()));
        break;
    case HeldMessages::Hold::again:
        break;
    case HeldMessages::Hold::full:
        // A score is not acknowledged: its tablet sends it again. Any other
        // message would be lost: the director hears of it.
        logItems(QStringLiteral("⛔️ %1 refused — no room to hold it until the restore:").arg(kind),
                 QStringLiteral("| device:"), *code);
        if (message.type() != MessageType::score)
            postSystemNotice(localizedText(QStringLiteral("held_message_refused")).arg(*code), NoticeKind::error);
        break;
    }
    return true;
}

void HostController::dispatchMessage(const NetworkMessage& message, const Peer& peer)
{
    switch (message.type()) {
    case MessageType::judgeHello: {
        const QString& deviceID = message.get<message::JudgeHello>()->deviceID;
        // A device code names a device in peer names and maps: it is never empty and holds no "-".
        if (deviceID.isEmpty() || deviceID.contains(QLatin1Char('-'))) {
            logItems(QStringLiteral("⛔️ judgeHello with an unusable device id ignored:"), peer.displayName);
            return;
        }
        if (!deviceMatchesPeer(deviceID, peer, "judgeHello"))
            return;
        // What its entries without the "madeOffline" mark are, on this link.
        if (message.get<message::JudgeHello>()->marksMadeOffline)
            scoreBook_.marksQueue(deviceID, peer.number);
        handleJudgeHello(deviceID, peer);
        return;
    }
    case MessageType::score: {
        const auto* score = message.get<message::Score>();
        handleScoreMessage(score->meetID, score->score, peer);
        return;
    }
    case MessageType::scoreCorrected: {
        const auto* corrected = message.get<message::ScoreCorrected>();
        if (corrected->meetID != meet_.id)
            return;
        // A correction names the device that made the entry (the sender, under
        // its code now or an earlier one of its tablet).
        if (!speaksForEntryDevice(corrected->score.deviceID, corrected->score, peer, "scoreCorrected"))
            return;
        handleScoreCorrected(corrected->score, peer);
        return;
    }
    case MessageType::updateFinalResult: {
        const auto* update = message.get<message::UpdateFinalResult>();
        if (update->meetID != meet_.id)
            return;
        handleUpdateFinalResult(update->athleteID, update->apparatus, update->deduction, peer);
        return;
    }
    case MessageType::finalizeScore: {
        // The judge's own figure is never used: the host computes the final itself.
        const auto* finalize = message.get<message::FinalizeScore>();
        if (finalize->meetID != meet_.id)
            return;
        handleFinalizeScore(finalize->athleteID, finalize->apparatus, peer);
        return;
    }
    case MessageType::scoreIssue:
        handleScoreIssue(message.get<message::ScoreIssue>()->issue, peer);
        return;
    case MessageType::judgeBattery: {
        const auto* battery = message.get<message::JudgeBattery>();
        if (!deviceMatchesPeer(battery->deviceID, peer, "judgeBattery"))
            return;
        judgeBatteries_.insert(battery->deviceID, JudgeBatteryStatus{battery->level, battery->state, Clock::nowDate()});
        Q_EMIT judgeBatteriesChanged();
        lastHelloAtByDevice_.insert(battery->deviceID, Clock::nowDate());
        logItems(QStringLiteral("🔋 HOST battery update:"), battery->deviceID, QString::number(battery->level));
        return;
    }
    case MessageType::broadcastBanner:
        NotificationCenter::instance().post(LinkNotification::didReceiveBroadcastBanner,
                                            QVariant::fromValue(message.get<message::BroadcastBanner>()->banner));
        return;
    case MessageType::broadcast:
    case MessageType::allAthletesList:
    case MessageType::eventAthletesList:
    case MessageType::meetMode:
    case MessageType::syncState:
    case MessageType::meetInvalidated:
    case MessageType::judgeResetToLobby:
        logItems(QStringLiteral("⛔️ HOST ignored non-authoritative message:"), describe(message));
        return;
    case MessageType::newMeetStarted:
        logLine(QStringLiteral("⛔️ HOST ignored newMeetStarted"));
        if (isRestoringMeet_ || meetResumedAfterCrash_ || meet_.phase == MeetPhase::live)
            logLine(QStringLiteral("🛡️ Prevented peer reset during reconnect recovery"));
        return;
    case MessageType::judgeProfile:
    case MessageType::judgeAssignment:
    case MessageType::athletesList:
    case MessageType::judgeState:
    case MessageType::meetCompleted:
    case MessageType::scoreAck:
    case MessageType::unknown:
        return;
    default:
        return;
    }
}

} // namespace corvexa
