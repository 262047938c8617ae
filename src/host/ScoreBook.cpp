/*
 * Keeps the host's score entries in one list and decides how a new entry changes it. A caller asks
 * isDuplicate first, then store, which stamps the entry and hands it to put; put takes out what
 * the entry replaces and appends it. Lookups by id or by athlete and event go through an index of
 * list positions, built on first use, extended by push and dropped whenever a removal shifts
 * positions. The set of processed ids is kept apart from the list, so each change must consider
 * both. Held entries wait in their own list and reach the logs only if a caller takes them out and
 * stores them.
 */
#include "host/ScoreBook.h"

#include <algorithm>

#include "model/Json.h"
#include "model/Log.h"

namespace corvexa {

namespace {
bool blank(const std::optional<QString>& name)
{
    return !name || name->trimmed().isEmpty();
}
} // namespace

void ScoreBook::Index::add(const ScoreLog& entry, qsizetype position)
{
    // With ids A, B, A at positions 0, 1, 2, A stays at 0, while byPair below records all three
    // positions.
    if (!byID.contains(entry.id)) // the first entry with an id is the one found
        byID.insert(entry.id, position);
    byPair[{entry.athleteID, entry.apparatus}].push_back(position);
}

const ScoreBook::Index& ScoreBook::index() const
{
    // Anything that shifts positions or changes an entry's athlete or event must reset index_, or
    // the lookups here would return the wrong entries.
    if (!index_) {
        index_.emplace();
        index_->byID.reserve(logs_.size());
        for (qsizetype i = 0; i < logs_.size(); ++i)
            index_->add(logs_.at(i), i);
    }
    return *index_;
}

qsizetype ScoreBook::positionOf(const QUuid& id) const
{
    return index().byID.value(id, -1);
}

void ScoreBook::push(const ScoreLog& entry)
{
    logs_.push_back(entry);
    // An index not yet built is left alone, since its first use reads the whole list, this entry
    // included.
    if (index_)
        index_->add(logs_.constLast(), logs_.size() - 1);
}

const ScoreLog* ScoreBook::find(const QUuid& id) const
{
    const qsizetype position = positionOf(id);
    return position < 0 ? nullptr : &logs_.at(position);
}

QList<const ScoreLog*> ScoreBook::entriesOf(const QUuid& athleteID, EventType event) const
{
    QList<const ScoreLog*> entries;
    for (qsizetype i : index().byPair.value({athleteID, event}))
        entries.push_back(&logs_.at(i));
    return entries;
}

void ScoreBook::markLogsProcessed()
{
    processed_.clear();
    processed_.reserve(logs_.size());
    for (const ScoreLog& log : std::as_const(logs_)) // no copy of a list shared with the caller
        processed_.insert(log.id);
}

// The processed set answers first, so a new id costs no index lookup. An id can be processed yet
// missing because removeIf leaves processed_ untouched.
bool ScoreBook::isDuplicate(const ScoreLog& entry)
{
    if (!processed_.contains(entry.id))
        return false;
    if (find(entry.id))
        return true;
    logItems(QStringLiteral("⚠️ Score ID known but missing from logs — re-accepting:"), uuidText(entry.id));
    processed_.remove(entry.id);
    return false;
}

ScoreOutcome ScoreBook::store(const ScoreLog& entry, const ScoreContext& context)
{
    // A scratch entry passes this check, but the completed check below still refuses it.
    if (context.athlete && context.athlete->isScratched && entry.kind != ScoreEntryKind::scratch) {
        logLine(QStringLiteral("⛔️ Score ignored — athlete SCRATCHED"));
        return ScoreOutcome::ignored;
    }
    if (context.completed) {
        logLine(QStringLiteral("⛔️ Score ignored — session or meet completed"));
        return ScoreOutcome::ignored;
    }
    ScoreLog copy = entry;
    if (context.activeSessionID)
        copy.sessionID = *context.activeSessionID;
    // The device label goes before the slot, so "Judge " and the slot's raw value is used only
    // when both name and label are blank. A name of spaces counts as blank.
    if (blank(copy.judgeName) && !blank(context.deviceLabel))
        copy.judgeName = context.deviceLabel;
    if (blank(copy.judgeName) && copy.judgeSlot)
        copy.judgeName = QStringLiteral("Judge ") + rawValue(*copy.judgeSlot);
    put(copy);
    return ScoreOutcome::stored;
}

void ScoreBook::removeReplaced(const ScoreLog& stored, const std::function<bool(const ScoreLog&)>& replaced)
{
    const QList<const ScoreLog*> candidates = entriesOf(stored.athleteID, stored.apparatus);
    // Leaving early when nothing matches keeps the index, so a judge's first entry doesn't force a
    // rebuild.
    if (std::none_of(candidates.cbegin(), candidates.cend(), [&](const ScoreLog* s) { return replaced(*s); }))
        return;
    // The candidate pointers are invalid once the removal starts, and the index must be gone
    // before find below rebuilds it from the shortened list.
    index_.reset();
    QList<QUuid> gone;
    logs_.removeIf([&](const ScoreLog& s) {
        if (s.athleteID != stored.athleteID || s.apparatus != stored.apparatus || !replaced(s))
            return false;
        gone.push_back(s.id);
        return true;
    });
    // An id that another remaining entry shares stays processed.
    for (const QUuid& id : std::as_const(gone))
        if (!find(id))
            processed_.remove(id);
}

void ScoreBook::put(const ScoreLog& stored)
{
    // A judge's new entry replaces its earlier one, and a device's its
    // earlier one in the same slot, whatever judge id that was under; a
    // deduction never removes a judge's score.
    if (stored.kind != ScoreEntryKind::neutralDeduction) {
        // Only normal entries are replaced, even when the new entry is a scratch marker. If a
        // device enters 9.1 and then 9.3 in the same slot under a new judge id, the 9.1 goes; its
        // entry in another slot stays unless the identity keys match.
        const QString key = stored.judgeIdentityKey();
        removeReplaced(stored, [&](const ScoreLog& s) {
            if (s.kind != ScoreEntryKind::normal)
                return false;
            if (!stored.deviceID.isEmpty() && s.deviceID == stored.deviceID && s.judgeSlot == stored.judgeSlot)
                return true;
            return s.judgeIdentityKey() == key;
        });
    }
    if (stored.kind == ScoreEntryKind::neutralDeduction) {
        removeReplaced(stored, [](const ScoreLog& s) { return s.kind == ScoreEntryKind::neutralDeduction; });
        processed_.insert(stored.id);
        push(stored);
        logItems(QStringLiteral("🟡 Deduction received:"), QString::number(stored.value));
        return;
    }
    processed_.insert(stored.id);
    push(stored);
    logItems(QStringLiteral("✅ Score stored:"), QString::number(stored.value), QStringLiteral("| judgeKey:"),
             stored.judgeIdentityKey(), QStringLiteral("| logs:"), QString::number(logs_.size()));
}

ScoreOutcome ScoreBook::storeDeduction(const ScoreLog& entry, bool completed)
{
    if (completed) {
        logLine(QStringLiteral("⛔️ Deduction ignored — session or meet completed"));
        return ScoreOutcome::ignored;
    }
    removeReplaced(entry, [](const ScoreLog& s) { return s.kind == ScoreEntryKind::neutralDeduction; });
    processed_.insert(entry.id);
    push(entry);
    logItems(QStringLiteral("🟡 Deduction replaced:"), QString::number(entry.value));
    return ScoreOutcome::stored;
}

std::optional<ScoreLog> ScoreBook::applyCorrection(const ScoreLog& correction)
{
    const qsizetype position = positionOf(correction.id);
    if (position < 0)
        return std::nullopt;
    // Id, athlete and event stay as they were, so the index remains valid. The judge's original
    // value is kept beside the corrected one.
    ScoreLog* stored = &logs_[position];
    stored->correctedValue = correction.correctedValue;
    stored->correctedAt = correction.correctedAt;
    stored->isCorrected = correction.isCorrected;
    stored->correctedBy = correction.correctedBy;
    stored->correctedByRole = correction.correctedByRole;
    if (correction.correctionReason && !correction.correctionReason->isEmpty())
        stored->correctionReason = correction.correctionReason;
    return *stored;
}

bool ScoreBook::replace(const ScoreLog& entry)
{
    const qsizetype position = positionOf(entry.id);
    if (position < 0)
        return false;
    ScoreLog& stored = logs_[position];
    // Compared before the assignment, which overwrites the old athlete and event. The position and
    // id don't change, so otherwise the index still fits.
    if (stored.athleteID != entry.athleteID || stored.apparatus != entry.apparatus)
        index_.reset();
    stored = entry;
    return true;
}

void ScoreBook::append(const ScoreLog& entry)
{
    push(entry);
}

// Processed ids are left as they are; isDuplicate forgets such an id when its entry is sent again.
qsizetype ScoreBook::removeIf(const std::function<bool(const ScoreLog&)>& matches)
{
    const qsizetype removed = logs_.removeIf(matches);
    if (removed > 0)
        index_.reset();
    return removed;
}

void ScoreBook::clear()
{
    logs_.clear();
    index_.reset();
    processed_.clear();
    clearHeld();
}

bool ScoreBook::hold(const QUuid& meetID, const ScoreLog& entry, const QString& deviceCode)
{
    if (heldIDs_.contains(entry.id))
        return false;
    // Four devices with 1024 entries each fill all 4096 places. Entries with an empty device code
    // share one count.
    if (held_.size() >= maxHeld || heldByDevice_.value(deviceCode) >= maxHeldPerDevice) {
        logItems(QStringLiteral("⛔️ Score refused — no room to hold it until the restore:"), uuidText(entry.id),
                 QStringLiteral("| device:"), deviceCode);
        return false;
    }
    held_.push_back({meetID, entry, deviceCode});
    heldIDs_.insert(entry.id);
    ++heldByDevice_[deviceCode];
    return true;
}

// The ids and counts are cleared with the list, so the same entries can be held again afterwards.
QList<HeldScore> ScoreBook::takeHeld()
{
    heldIDs_.clear();
    heldByDevice_.clear();
    return std::exchange(held_, {});
}

void ScoreBook::clearHeld()
{
    held_.clear();
    heldIDs_.clear();
    heldByDevice_.clear();
}

} // namespace corvexa
