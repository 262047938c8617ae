// Judge devices and their peers: the records made from hellos and connected
// peers, online and offline marks as the link reports peers, the live peer of
// a device, the judges of an event, the hello, and the heartbeat.

#include "host/HostController.h"

#include <QFileInfo>
#include <QTimer>

#include "host/HostDurations.h"
#include "link/HostMCManager.h"
#include "model/Clock.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "model/Texts.h"

namespace corvexa {

namespace {
QString eventsText(const QSet<EventType>& events)
{
    QStringList texts;
    for (EventType event : sortedEvents(events))
        texts.push_back(rawValue(event));
    return QStringLiteral("[") + texts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

// Whether two lists of judge records hold the same records field by field
// (a peer by its number and its display name).
bool sameJudgeRecords(const QList<ConnectedJudge>& a, const QList<ConnectedJudge>& b)
{
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    const auto samePeer = [](const std::optional<Peer>& x, const std::optional<Peer>& y) {
        return x == y && (!x || x->displayName == y->displayName);
    };
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [&](const ConnectedJudge& x, const ConnectedJudge& y) {
        return x.id == y.id && samePeer(x.peerID, y.peerID) && x.deviceName == y.deviceName
            && x.deviceCode == y.deviceCode && x.meetID == y.meetID && x.assignedEvents == y.assignedEvents
            && x.judgeLabel == y.judgeLabel && x.isOnline == y.isOnline && x.currentAthleteID == y.currentAthleteID
            && x.selectedJudgeSlot == y.selectedJudgeSlot && x.batteryState == y.batteryState;
    });
}
} // namespace

qsizetype HostController::judgeIndexForCode(const QString& deviceCode) const
{
    for (qsizetype i = 0; i < connectedJudges_.size(); ++i)
        if (connectedJudges_.at(i).deviceCode == deviceCode)
            return i;
    return -1;
}

qsizetype HostController::judgeIndexForPeer(const Peer& peer) const
{
    for (qsizetype i = 0; i < connectedJudges_.size(); ++i)
        if (connectedJudges_.at(i).peerID == peer)
            return i;
    return -1;
}

QList<Peer> HostController::connectedPeers() const
{
    return mcManager_->connectedPeers();
}

bool HostController::isConnected(const Peer& peer) const
{
    return mcManager_->connectedPeers().contains(peer);
}

ConnectedJudge HostController::upsertJudgeSlot(const QString& deviceCode, const Peer& peer)
{
    mcManager_->storeJudgePeer(deviceCode, peer);
    const qsizetype index = judgeIndexForCode(deviceCode);
    if (index >= 0) {
        ConnectedJudge& judge = connectedJudges_[index];
        const std::optional<Peer> previous = judge.peerID;
        judge.peerID = peer;
        judge.isOnline = true;
        judge.deviceName = peer.displayName;
        Q_EMIT connectedJudgesChanged();
        if (previous != peer)
            logItems(QStringLiteral("🔌 Judge peer updated:"), deviceCode);
        return judge;
    }
    ConnectedJudge judge;
    judge.id = QUuid::createUuid();
    judge.peerID = peer;
    judge.deviceName = peer.displayName;
    judge.deviceCode = deviceCode;
    judge.meetID = meet_.id;
    const QList<EventType> remembered = loadRememberedAssignments().value(deviceCode);
    judge.assignedEvents = QSet<EventType>(remembered.begin(), remembered.end());
    judge.isOnline = true;
    connectedJudges_.push_back(judge);
    Q_EMIT connectedJudgesChanged();
    logItems(QStringLiteral("➕ Judge slot created from hello:"), deviceCode, eventsText(judge.assignedEvents));
    return judge;
}

void HostController::refreshJudgeRoster()
{
    // The views rebuild their lists on each announcement: a refresh that
    // finds every record as it was announces nothing.
    const QList<ConnectedJudge> before = connectedJudges_;
    const QList<Peer> peers = connectedPeers();
    for (const Peer& peer : peers)
        if (const std::optional<QString> code = HostMCManager::deviceIDFromDisplayName(peer.displayName))
            mcManager_->storeJudgePeer(*code, peer);

    const QMap<QString, Peer> map = mcManager_->judgePeerMapSnapshot();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString& code = it.key();
        const Peer& peer = it.value();
        if (!peers.contains(peer))
            continue;
        const qsizetype index = judgeIndexForCode(code);
        if (index < 0) {
            upsertJudgeSlot(code, peer);
            continue;
        }
        ConnectedJudge& judge = connectedJudges_[index];
        judge.peerID = peer;
        judge.isOnline = true;
        judge.deviceName = peer.displayName;
    }

    for (ConnectedJudge& judge : connectedJudges_) {
        if (!judge.deviceCode)
            continue;
        const std::optional<Peer> peer = mcManager_->peerForJudgeDevice(*judge.deviceCode);
        if (peer && peers.contains(*peer)) {
            judge.peerID = *peer;
            judge.isOnline = true;
            judge.deviceName = peer->displayName;
        }
    }
    if (!sameJudgeRecords(before, connectedJudges_))
        Q_EMIT connectedJudgesChanged();
}

bool HostController::isHostReady() const
{
    if (isRestoringMeet_)
        return false;
    switch (meetStage()) {
    // Without a session the devices list what the dashboard shows.
    case MeetStage::preparing: return !roster_.athletes().isEmpty();
    // A deployed session's devices are synced once START MEET makes it run.
    case MeetStage::deployed: return false;
    case MeetStage::live: return plan_.activeID() ? isReadyToSync_ : !roster_.athletes().isEmpty();
    // An ended meet takes no scores: no device is synced to it (and so told
    // an event) until a session is deployed and started.
    case MeetStage::ended:
    case MeetStage::locked: return false;
    }
    return false;
}

std::optional<Peer> HostController::resolveJudgePeer(const QString& deviceCode) const
{
    const QList<Peer> peers = connectedPeers();
    if (const std::optional<Peer> mapped = mcManager_->peerForJudgeDevice(deviceCode); mapped && peers.contains(*mapped))
        return mapped;
    for (const Peer& peer : peers)
        if (HostMCManager::deviceIDFromDisplayName(peer.displayName) == deviceCode)
            return peer;
    return std::nullopt;
}

QList<QPair<ConnectedJudge, Peer>> HostController::judgePeersForEvent(EventType event)
{
    refreshJudgeRoster();
    QList<QPair<ConnectedJudge, Peer>> result;
    for (const ConnectedJudge& judge : connectedJudges_) {
        if (!judge.assignedEvents.contains(event) || !judge.deviceCode)
            continue;
        if (const std::optional<Peer> peer = resolveJudgePeer(*judge.deviceCode))
            result.push_back({judge, *peer});
    }
    return result;
}

void HostController::handlePeerConnected(const Peer& peer)
{
    std::optional<QString> code = mcManager_->registerJudgePeer(peer);
    if (!code)
        code = mcManager_->judgeDeviceIDForPeer(peer);
    refreshJudgeRoster();
    if (!code) {
        logItems(QStringLiteral("🟡 Peer connected — esperando judgeHello:"), peer.displayName);
        return;
    }
    judgeSync_.add(*code);
    if (isHostReady())
        logItems(QStringLiteral("🟡 Peer connected — waiting for judgeHello:"), *code);
    else
        logItems(QStringLiteral("⏸️ Peer connected — pending until host ready:"), *code);
}

void HostController::handlePeerDisconnected(const Peer& peer)
{
    judgeSync_.forgetPeer(peer);
    const std::optional<QString> parsed = HostMCManager::deviceIDFromDisplayName(peer.displayName);
    qsizetype index = judgeIndexForPeer(peer);
    if (index < 0 && parsed) {
        index = judgeIndexForCode(*parsed);
        // A device that came back before its earlier connection closed is
        // online through the newer one: the late close leaves it as it is.
        if (index >= 0) {
            const std::optional<Peer>& current = connectedJudges_.at(index).peerID;
            if (current && mcManager_->connectedPeers().contains(*current)) {
                logItems(QStringLiteral("🔌 Earlier judge connection closed; device online through a newer one:"),
                         *parsed);
                return;
            }
        }
    }
    if (index < 0)
        return;
    ConnectedJudge& judge = connectedJudges_[index];
    judge.peerID.reset();
    judge.isOnline = false;
    // Back, the device is synced in full.
    if (judge.deviceCode)
        judgeLists_.forget(*judge.deviceCode);
    if (judge.deviceCode && !judge.deviceCode->isEmpty() && isReadyToSync_)
        judgeSync_.add(*judge.deviceCode);
    const QString code = judge.deviceCode.value_or(QStringLiteral("?"));
    Q_EMIT connectedJudgesChanged();
    logItems(QStringLiteral("⚠️ Judge transport dropped:"), code);
}

void HostController::handleJudgeHello(const QString& deviceCode, const Peer& peer)
{
    if (!rememberedDeviceCodes_.contains(deviceCode)) {
        rememberedDeviceCodes_.insert(deviceCode);
        Q_EMIT rememberedDeviceCodesChanged();
        logItems(QStringLiteral("💾 remembered device:"), deviceCode);
    }
    mcManager_->registerJudgePeer(peer);
    upsertJudgeSlot(deviceCode, peer);
    refreshJudgeRoster();
    if (!isHostReady()) {
        judgeSync_.add(deviceCode);
        wasHostReady_ = false;
        // A device that greets in a loop meanwhile (after END MEET, say) has
        // its first line written and the rest counted.
        const QString pending = QStringLiteral("⏸️ judgeHello pending until host ready: ") + deviceCode;
        meetEndedLog_.log(deviceCode + QStringLiteral("\npending hello"), pending, pending);
        return;
    }
    if (fullSyncJudge(deviceCode)) {
        judgeSync_.remove(deviceCode);
    } else {
        judgeSync_.add(deviceCode);
        logItems(QStringLiteral("⏳ judgeHello — sync deferred (peer not ready):"), deviceCode);
    }
}

bool HostController::isBoundJudgeDevice(const QString& deviceCode) const
{
    return mcManager_->isBoundJudgeDevice(deviceCode);
}

bool HostController::isAssignedJudgeDevice(const QString& deviceCode) const
{
    const ConnectedJudge* judge = judgeOfDevice(deviceCode);
    return judge && std::any_of(judge->assignedEvents.cbegin(), judge->assignedEvents.cend(), isApparatusEvent);
}

bool HostController::isJudgeDevicePairedAnew(const QString& deviceCode) const
{
    return mcManager_->linkServer()->deviceBindings().isBoundAnew(deviceCode);
}

DeviceBindings::Kept HostController::keptJudgeDeviceCodes()
{
    DeviceBindings::Kept kept;
    // The judges of another run's snapshot, which may still be resumed, are
    // not known without decoding it: while it is there, every pairing stays.
    if (!autosaver_.snapshotIsOwn() && QFileInfo::exists(MeetSnapshotManager().snapshotURL())) {
        kept.all = true;
        return kept;
    }
    kept.codes = judgeGrants_.devices();
    for (const ConnectedJudge& judge : std::as_const(connectedJudges_))
        if (judge.deviceCode)
            kept.codes.insert(*judge.deviceCode);
    return kept;
}

void HostController::tellLostDeviceBindings()
{
    const std::optional<DeviceBindings::Lost>& lost = mcManager_->linkServer()->deviceBindings().lost();
    if (!lost)
        return;
    postSystemNotice(lost->keptAs.isEmpty()
                         ? localizedText(QStringLiteral("judge_device_pairings_unreadable")).arg(lost->file, lost->folder)
                         : localizedText(QStringLiteral("judge_device_pairings_kept_aside"))
                               .arg(lost->file, lost->keptAs, lost->folder),
                     NoticeKind::error, kNoticeStays);
}

void HostController::noteDeviceCodeClaim(const QString& deviceCode, const QString& address)
{
    // Only the codes of bound devices come here, so the entries stay as few as they.
    DeviceCodeClaim& claim = deviceCodeClaims_[deviceCode];
    ++claim.attempts;
    claim.address = address;
    claim.at = Clock::nowDate();
    Q_EMIT deviceCodeClaimsChanged();
}

void HostController::startHeartbeat()
{
    // One heartbeat at a time: a new start replaces the running timer.
    if (heartbeatTimer_) {
        heartbeatTimer_->stop();
        delete heartbeatTimer_.data();
    }
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("heartbeat"));
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(durations_.heartbeatIntervalMs);
    connect(timer, &QTimer::timeout, this, &HostController::heartbeat);
    heartbeatTimer_ = timer;
    timer->start();
}

void HostController::heartbeat()
{
    refreshJudgeRoster();
    // A tick that changes nothing announces nothing.
    const QList<ConnectedJudge> before = connectedJudges_;
    const QList<Peer> peers = connectedPeers();
    for (ConnectedJudge& judge : connectedJudges_) {
        std::optional<Peer> mapped;
        if (judge.deviceCode)
            mapped = mcManager_->peerForJudgeDevice(*judge.deviceCode);
        if (mapped && peers.contains(*mapped)) {
            judge.peerID = *mapped;
            judge.isOnline = true;
        } else if (judge.peerID && peers.contains(*judge.peerID)) {
            judge.isOnline = true;
        } else {
            judge.isOnline = false;
        }
    }
    if (!sameJudgeRecords(before, connectedJudges_))
        Q_EMIT connectedJudgesChanged();
}

} // namespace corvexa
