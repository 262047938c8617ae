// The judge places of each event: slot A and slot B, one judge device each.
// A device takes a place when the director assigns it to an event (or, for
// a device that came back on its event otherwise, with its first score); a
// place whose device the director removed or moved is free for the next
// one, which judges in it from then on and replaces, athlete by athlete,
// what was entered there before. With both places held by devices still on
// the event, a third device's scores are refused: the host cannot tell
// whose place it takes.

#include "host/HostController.h"

#include "model/Clock.h"
#include "model/Log.h"
#include "model/MeetJournal.h"

namespace corvexa {

bool HostController::stillJudges(const QString& deviceCode, EventType event) const
{
    return !removedDevices_.contains(deviceCode) && assignedJudge(deviceCode, event) != nullptr;
}

std::optional<JudgeSlot> HostController::placeFor(const QString& deviceCode, EventType event, JudgeSlot wanted)
{
    if (!isApparatusEvent(event))
        return std::nullopt;
    if (const std::optional<JudgeSlot> held = judgePlaces_.slotOf(deviceCode, event))
        return held;
    const std::optional<JudgeSlot> slot = judgePlaces_.take(
        deviceCode, event, [this](const QString& code, EventType e) { return stillJudges(code, e); }, wanted);
    if (slot)
        logItems(QStringLiteral("🪑 Judge place taken:"), deviceCode, rawValue(event), rawValue(*slot));
    return slot;
}

std::optional<JudgeSlot> HostController::judgePlaceOf(const QString& deviceCode, EventType event) const
{
    return judgePlaces_.slotOf(deviceCode, event);
}

QStringList HostController::judgePlaceHolders(EventType event) const
{
    return judgePlaces_.places(event);
}

int HostController::judgeDevicesOn(EventType event) const
{
    int count = 0;
    for (const ConnectedJudge& judge : connectedJudges_)
        if (judge.assignedEvents.contains(event) && !(judge.deviceCode && removedDevices_.contains(*judge.deviceCode)))
            ++count;
    return count;
}

void HostController::placesOfEntriesWhereFree()
{
    // A device on its event without a place there (its place was taken after
    // the snapshot was written) takes the place of its entries when free.
    for (const ConnectedJudge& judge : std::as_const(connectedJudges_)) {
        if (!judge.deviceCode || removedDevices_.contains(*judge.deviceCode))
            continue;
        for (EventType event : sortedEvents(judge.assignedEvents))
            if (!judgePlaces_.slotOf(*judge.deviceCode, event))
                if (const std::optional<JudgeSlot> slot = scoreBook_.slotOfDevice(*judge.deviceCode, event)) {
                    const QStringList places = judgePlaces_.places(event);
                    const QString& holder = places.at(*slot == JudgeSlot::A ? 0 : 1);
                    if (holder.isEmpty() || !stillJudges(holder, event))
                        placeFor(*judge.deviceCode, event, *slot);
                }
    }
}

void HostController::journalPlacesChangedSince(const QMap<QString, QStringList>& before)
{
    if (restoreBlockedForThisLaunch_ || isApplyingCriticalChange_ || !autosaver_.canJournal(meet_.id))
        return;
    const QMap<QString, QStringList> now = judgePlaces_.forSnapshot();
    QSet<QString> events;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        events.insert(it.key());
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        events.insert(it.key());
    for (const QString& key : std::as_const(events)) {
        const std::optional<EventType> event = fromRaw<EventType>(key);
        if (!event || before.value(key) == now.value(key))
            continue;
        JournalRecord record;
        record.kind = JournalRecord::Kind::places;
        record.meetID = meet_.id;
        record.entry.apparatus = *event;
        record.judging = judgePlaces_.places(*event);
        record.at = Clock::nowDate();
        autosaver_.secureSoon(record, [event = *event](bool safe) {
            if (!safe)
                logItems(QStringLiteral("❌ Judge places not journaled; the snapshot will hold them:"), rawValue(event));
        });
    }
}

void HostController::placesFromMeetState()
{
    judgePlaces_.clear();
    // The slot of each device's latest entry on each event.
    struct Claim {
        bool made = false;
        Date at = 0;
        JudgeSlot slot = JudgeSlot::A;
    };
    QHash<QPair<QString, EventType>, Claim> claims;
    for (const ScoreLog& log : scoreBook_.logs()) {
        if (log.kind != ScoreEntryKind::normal || log.deviceID.isEmpty() || !log.judgeSlot
            || !isApparatusEvent(log.apparatus))
            continue;
        Claim& claim = claims[{log.deviceID, log.apparatus}]; // one look-up per entry
        if (!claim.made || log.submittedAt >= claim.at)
            claim = {true, log.submittedAt, *log.judgeSlot};
    }
    // Devices on their events keep their places, in roster order; a device
    // without entries there takes one as it scores.
    QHash<QPair<QString, EventType>, JudgeSlot> moved;
    for (const ConnectedJudge& judge : std::as_const(connectedJudges_)) {
        if (!judge.deviceCode)
            continue;
        for (EventType event : sortedEvents(judge.assignedEvents)) {
            const auto claim = claims.constFind({*judge.deviceCode, event});
            if (claim == claims.cend())
                continue;
            const std::optional<JudgeSlot> slot = placeFor(*judge.deviceCode, event, claim->slot);
            if (slot && *slot != claim->slot)
                moved.insert({*judge.deviceCode, event}, *slot);
        }
    }
    if (moved.isEmpty())
        return;
    // Two devices claimed one slot (entries of an older version, where each
    // device named its own): the second one's entries take its place's slot.
    QList<ScoreLog> restamped;
    for (const ScoreLog& log : scoreBook_.logs()) {
        const auto slot = moved.constFind({log.deviceID, log.apparatus});
        if (slot == moved.cend() || log.kind != ScoreEntryKind::normal)
            continue;
        ScoreLog changed = log;
        changed.judgeSlot = *slot;
        restamped.push_back(changed);
    }
    for (const ScoreLog& log : std::as_const(restamped))
        scoreBook_.replace(log);
    logItems(QStringLiteral("🪑 Judge places told apart:"), QString::number(restamped.size()),
             QStringLiteral("entries given their device's slot"));
    Q_EMIT scoreLogsChanged();
}

} // namespace corvexa
