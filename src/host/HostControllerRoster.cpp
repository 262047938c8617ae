// Remembered judge devices and the director's judge roster: the remembered
// assignments, the records rebuilt from them, and naming, assigning and
// removing judge devices.

#include "host/HostController.h"

#include "host/HostMessages.h"
#include "host/RememberedAssignments.h"
#include "link/HostMCManager.h"
#include "link/JudgeMessageBounds.h"
#include "model/Log.h"

namespace corvexa {

QHash<QString, QList<EventType>> HostController::loadRememberedAssignments() const
{
    QHash<QString, QList<EventType>> result;
    const QHash<QString, EventType> stored = RememberedAssignments::read();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        result.insert(it.key(), {it.value()});
    return result;
}

ConnectedJudge HostController::makeRememberedJudge(const QString& deviceCode, const QList<EventType>& events) const
{
    ConnectedJudge judge;
    judge.id = QUuid::createUuid();
    judge.deviceName = deviceCode;
    judge.deviceCode = deviceCode;
    judge.meetID = meet_.id;
    judge.assignedEvents = QSet<EventType>(events.begin(), events.end());
    judge.isOnline = false;
    return judge;
}

void HostController::restoreRememberedJudges()
{
    if (!rememberJudgeDevices_)
        return;
    const QHash<QString, QList<EventType>> remembered = loadRememberedAssignments();
    QStringList codes = remembered.keys();
    codes.sort();
    QList<ConnectedJudge> judges;
    QStringList described;
    for (const QString& code : codes) {
        judges.push_back(makeRememberedJudge(code, remembered.value(code)));
        QStringList events;
        for (EventType event : remembered.value(code))
            events.push_back(rawValue(event));
        described.push_back(QStringLiteral("(") + code + QStringLiteral(", [") + events.join(QStringLiteral(", "))
                            + QStringLiteral("])"));
    }
    setConnectedJudges(judges);
    logItems(QStringLiteral("💾 Restored judges from disk:"),
             QStringLiteral("[") + described.join(QStringLiteral(", ")) + QStringLiteral("]"));
}

void HostController::applyRememberedEvent(qsizetype index)
{
    if (index < 0 || index >= connectedJudges_.size())
        return;
    ConnectedJudge& judge = connectedJudges_[index];
    if (!judge.assignedEvents.isEmpty() || !judge.deviceCode)
        return;
    const QList<EventType> remembered = loadRememberedAssignments().value(*judge.deviceCode);
    if (remembered.isEmpty())
        return;
    judge.assignedEvents = {remembered.first()};
    Q_EMIT connectedJudgesChanged();
}

bool HostController::isSameJudgeDevice(const ConnectedJudge& record, const ConnectedJudge& given)
{
    // Records with one device code are one device; a device without a code
    // is only ever its own record.
    if (given.deviceCode && !given.deviceCode->isEmpty())
        return record.deviceCode == given.deviceCode;
    return record.id == given.id;
}

namespace {
// A device's label travels back as the judge name of its entries, so it
// keeps to the bound of that name.
QString entryName(const QString& label)
{
    QString name = label.left(JudgeMessageBounds::maxEntryNameLength);
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    return name;
}
} // namespace

void HostController::assignJudgeToEvent(const ConnectedJudge& judgeArgument, const QString& labelGiven, EventType event)
{
    const QString label = entryName(labelGiven);
    // A copy: the caller may hand in an element of the roster, which changes below.
    const ConnectedJudge given = judgeArgument;
    const auto findIndex = [&]() -> qsizetype {
        for (qsizetype i = 0; i < connectedJudges_.size(); ++i)
            if (isSameJudgeDevice(connectedJudges_.at(i), given))
                return i;
        return -1;
    };
    if (findIndex() < 0)
        return;
    refreshJudgeRoster();
    // The refresh never removes records; look the device up again all the same.
    const qsizetype index = findIndex();
    if (index < 0)
        return;
    ConnectedJudge& judge = connectedJudges_[index];
    if (judge.deviceCode)
        if (const std::optional<Peer> mapped = mcManager_->peerForJudgeDevice(*judge.deviceCode))
            judge.peerID = *mapped;
    if (!judge.peerID)
        judge.peerID = given.peerID;
    judge.isOnline = judge.peerID && isConnected(*judge.peerID);
    judge.assignedEvents = {event};
    judge.judgeLabel = label;
    const bool wasRemoved = judge.deviceCode && removedDevices_.remove(*judge.deviceCode);
    if (judge.deviceCode) {
        // The device judges in a place of its event: the one it holds there,
        // else a free one (a spare takes the place of the device the
        // director removed or moved); a device back on an event where its
        // entries stand takes its old place when that is free.
        const QString code = *judge.deviceCode;
        if (!judgePlaces_.slotOf(code, event)) {
            const QMap<QString, QStringList> before = judgePlaces_.forSnapshot();
            judgePlaces_.release(code);
            if (!placeFor(code, event, scoreBook_.slotOfDevice(code, event).value_or(JudgeSlot::A)))
                logItems(QStringLiteral("⚠️ No judge place free for the device:"), code, rawValue(event),
                         QStringLiteral("| held by:"), judgePlaces_.holders(event).join(QStringLiteral(", ")));
            journalPlacesChangedSince(before);
        }
        forgetRefusalsOf(code);
        // A device on the event without a place there (a spare standing by
        // while both places are held) is in no places record: the snapshot
        // takes it, as it takes a removal.
        if (!judgePlaces_.slotOf(code, event))
            writeDirectorsWordSoon(QStringLiteral("a spare's assignment"));
    }
    Q_EMIT connectedJudgesChanged();
    if (!judge.peerID) {
        logLine(QStringLiteral("⚠️ Judge offline"));
        return;
    }
    const Peer peer = *judge.peerID;
    const ConnectedJudge assigned = judge;
    // An ended meet takes no scores: the device is told its event when the
    // next session starts.
    if (meetIsCompleted()) {
        if (assigned.deviceCode)
            judgeSync_.add(*assigned.deviceCode);
        logItems(QStringLiteral("⏸️ Assignment held until the next session starts:"),
                 assigned.deviceCode.value_or(QStringLiteral("?")));
        return;
    }
    JudgeAssignment assignment;
    assignment.judgeID = judge.id;
    assignment.judgeName = label;
    assignment.apparatus = event;
    assignment.meetName = meet_.name;
    sendAssignment(assigned, assignment, peer);
    syncAllAthletes(peer);
    if (assigned.deviceCode && isApparatusEvent(event))
        pushReleasedQueue(*assigned.deviceCode, peer, event);
    // A device that was removed heard nothing of the meet since, and one
    // that paired without an event was told nothing yet: it gets the whole
    // state, as a device that greets does.
    const bool waitsForSync = assigned.deviceCode && judgeSync_.isPending(*assigned.deviceCode) && isHostReady();
    if (wasRemoved || waitsForSync) {
        logItems(wasRemoved ? QStringLiteral("🔄 Removed device assigned again — full state sent:")
                            : QStringLiteral("🔄 Device assigned — full state sent:"),
                 *assigned.deviceCode);
        sendSyncState(peer, assigned, assignment);
        if (waitsForSync)
            judgeSync_.remove(*assigned.deviceCode);
    }
}

void HostController::setJudgeLabel(const QUuid& judgeID, const QString& label)
{
    for (ConnectedJudge& judge : connectedJudges_) {
        if (judge.id == judgeID) {
            judge.judgeLabel = entryName(label);
            Q_EMIT connectedJudgesChanged();
            return;
        }
    }
}

void HostController::removeJudge(const ConnectedJudge& judge)
{
    // A copy: the caller may hand in an element of the roster.
    const ConnectedJudge given = judge;
    const std::optional<QString> code = given.deviceCode;
    connectedJudges_.removeIf([&](const ConnectedJudge& j) { return isSameJudgeDevice(j, given); });
    // The director's word ends the device's rights until it assigns the
    // device again: the event remembered for it goes (a device greeting again
    // would otherwise get it back unasked), and so does the key its code is
    // bound to, so that a replaced tablet pairs with the code anew.
    if (code) {
        removedDevices_.insert(*code);
        judgeLists_.forget(*code);
        // Its place is free for the device that takes over.
        const QMap<QString, QStringList> before = judgePlaces_.forSnapshot();
        judgePlaces_.release(*code);
        journalPlacesChangedSince(before);
        forgetRefusalsOf(*code);
        QHash<QString, EventType> remembered = RememberedAssignments::read();
        if (remembered.remove(*code))
            RememberedAssignments::write(remembered);
        if (mcManager_->forgetJudgeDevice(*code))
            logItems(QStringLiteral("🔑 Judge device code freed:"), *code);
        if (deviceCodeClaims_.remove(*code))
            Q_EMIT deviceCodeClaimsChanged();
    }
    Q_EMIT connectedJudgesChanged();
    logItems(QStringLiteral("🗑️ Judge permanently removed:"), code.value_or(QStringLiteral("?")));
    writeDirectorsWordSoon(QStringLiteral("a judge device's removal"));
}

void HostController::writeDirectorsWordSoon(const QString& what)
{
    // The journal holds scores and judge places, not every word of the
    // director's on a device: the snapshot takes such a word at once rather
    // than after the debounce, so that a crash meanwhile does not bring the
    // device back as it was.
    if (meet_.phase != MeetPhase::live || restoreBlockedForThisLaunch_)
        return;
    autosaver_.writeSoon([what](SnapshotAutosaver::WriteResult result) {
        if (result == SnapshotAutosaver::WriteResult::failed)
            logItems(QStringLiteral("❌ Snapshot after %1 failed").arg(what));
    });
}

int HostController::onlineJudges(EventType event) const
{
    int count = 0;
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.assignedEvents.contains(event) && judge.isOnline)
            ++count;
    return count;
}

void HostController::sendMeetMode(bool judgeSelectsGymnast)
{
    setJudgeSelectionMode(judgeSelectsGymnast);
    sendToAllConnected(meetModeMessage(meet_.id, judgeSelectsGymnast));
}

} // namespace corvexa
