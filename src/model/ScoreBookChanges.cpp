// The one function that changes an athlete's score on an event (apply), and
// the rule it follows: which judge place an entry counts in, what it
// replaces there, and how the final made follows. See ScoreBook.h.

#include "model/ScoreBook.h"

#include <algorithm>
#include <cmath>

#include "model/Json.h"
#include "model/Log.h"
#include "model/ScoreRule.h"

namespace corvexa {

namespace {

constexpr auto kHost = "HOST";

JudgeSlot otherSlot(JudgeSlot slot)
{
    return slot == JudgeSlot::A ? JudgeSlot::B : JudgeSlot::A;
}

bool sameFinal(double a, double b)
{
    return std::abs(a - b) <= 1e-9;
}

// Two entries as the logs would hold them: equal in every field.
bool sameEntry(const ScoreLog& a, const ScoreLog& b)
{
    return toJson(a) == toJson(b);
}

} // namespace

ScoreChangeOutcome ScoreBook::apply(const ScoreChange& change)
{
    switch (change.kind) {
    case ScoreChange::Kind::entry:
        return applyEntry(change);
    case ScoreChange::Kind::correction:
    case ScoreChange::Kind::hostCorrection:
        return applyCorrection(change);
    case ScoreChange::Kind::finalize:
        return applyFinalize(change);
    }
    return {};
}

ScoreBook::Decision ScoreBook::against(const ScoreChange& change, const ScoreLog& standing) const
{
    Decision decision;
    // A record of an older journal counted when it came.
    if (!change.at)
        return decision;
    switch (clocks_.compare(change.entry, standing)) {
    case JudgeClocks::Order::later:
        break;
    case JudgeClocks::Order::earlier:
        decision.outcome = ScoreOutcome::superseded;
        decision.standing = &standing;
        break;
    case JudgeClocks::Order::unknown:
        decision.outcome = ScoreOutcome::undecidable;
        decision.standing = &standing;
        break;
    }
    return decision;
}

ScoreBook::Decision ScoreBook::decideNormal(const ScoreChange& change) const
{
    const ScoreLog& entry = change.entry;
    const QString& device = entry.deviceID;
    const QList<const ScoreLog*> entries = entriesOf(entry.athleteID, entry.apparatus);
    const auto sequenceAt = [&](const ScoreLog* s) { return sequences_.at(s - logs_.constData()); };
    Decision decision;

    // Without a device or a place: only the same judge's earlier entry goes.
    const std::optional<JudgeSlot> held = change.place ? change.place : entry.judgeSlot;
    if (device.isEmpty() || !held) {
        decision.slot = entry.judgeSlot;
        for (const ScoreLog* s : entries) {
            if (s->kind != ScoreEntryKind::normal
                || !(sameJudgeIdentity(*s, entry)
                     || (!device.isEmpty() && s->deviceID == device && s->judgeSlot == entry.judgeSlot)))
                continue;
            if (const Decision order = against(change, *s); order.outcome != ScoreOutcome::stored)
                return order;
            decision.replaced.push_back(sequenceAt(s));
        }
        return decision;
    }

    // The device's own entry of the athlete: the new one counts in its place,
    // by the device's own stamps.
    const ScoreLog* own = nullptr;
    for (const ScoreLog* s : entries)
        if (s->kind == ScoreEntryKind::normal && s->deviceID == device
            && (!own || s->submittedAt >= own->submittedAt))
            own = s;
    if (own) {
        if (change.at && entry.submittedAt < own->submittedAt) {
            decision.outcome = ScoreOutcome::superseded;
            decision.standing = own;
            return decision;
        }
        decision.slot = own->judgeSlot ? own->judgeSlot : held;
        for (const ScoreLog* s : entries)
            if (s->kind == ScoreEntryKind::normal && s->deviceID == device)
                decision.replaced.push_back(sequenceAt(s));
        return decision;
    }

    // The place it holds, unless a device that still judges the event has
    // an entry there: then the other place, unless one has an entry there too.
    const auto protectedIn = [&](JudgeSlot slot) -> const ScoreLog* {
        for (const ScoreLog* s : entries)
            if (s->kind == ScoreEntryKind::normal && s->judgeSlot == slot && !s->deviceID.isEmpty()
                && change.judging.contains(s->deviceID))
                return s;
        return nullptr;
    };
    JudgeSlot slot = *held;
    if (const ScoreLog* kept = protectedIn(slot)) {
        if (const ScoreLog* other = protectedIn(otherSlot(slot))) {
            decision.outcome = ScoreOutcome::undecidable;
            decision.standing = other->submittedAt >= kept->submittedAt ? kept : other;
            return decision;
        }
        slot = otherSlot(slot);
    }
    decision.slot = slot;
    for (const ScoreLog* s : entries) {
        if (s->kind != ScoreEntryKind::normal || s->judgeSlot != slot)
            continue;
        if (const Decision order = against(change, *s); order.outcome != ScoreOutcome::stored)
            return order;
        decision.replaced.push_back(sequenceAt(s));
    }
    return decision;
}

ScoreBook::Decision ScoreBook::decideDeduction(const ScoreChange& change) const
{
    Decision decision;
    for (const ScoreLog* s : entriesOf(change.entry.athleteID, change.entry.apparatus)) {
        if (s->kind != ScoreEntryKind::neutralDeduction)
            continue;
        if (const Decision order = against(change, *s); order.outcome != ScoreOutcome::stored)
            return order;
        decision.replaced.push_back(sequences_.at(s - logs_.constData()));
    }
    return decision;
}

ScoreChangeOutcome ScoreBook::applyEntry(const ScoreChange& change)
{
    const ScoreLog& entry = change.entry;
    const bool deduction = entry.kind == ScoreEntryKind::neutralDeduction;
    ScoreChangeOutcome outcome;
    if (isDuplicate(entry)) {
        outcome.outcome = ScoreOutcome::duplicate;
        return outcome;
    }
    if (change.conditions.athleteScratched && entry.kind != ScoreEntryKind::scratch) {
        logLine(deduction ? QStringLiteral("⛔️ Deduction ignored — athlete SCRATCHED")
                          : QStringLiteral("⛔️ Score ignored — athlete SCRATCHED"));
        return outcome;
    }
    if (change.conditions.meetEnded || change.conditions.sessionCompleted) {
        logLine(deduction ? QStringLiteral("⛔️ Deduction ignored — session or meet completed")
                          : QStringLiteral("⛔️ Score ignored — session or meet completed"));
        return outcome;
    }
    // Every entry that reaches the host tells of its device's clock.
    if (change.at && !entry.deviceID.isEmpty() && entry.kind != ScoreEntryKind::scratch)
        clocks_.note(entry.deviceID, entry.submittedAt, *change.at);
    if (entry.kind == ScoreEntryKind::scratch) {
        // The director's own marker is no judge's entry: its id is not
        // among those handled.
        if (change.device.isEmpty())
            push(entry);
        else
            putEntry(entry);
        outcome.outcome = ScoreOutcome::stored;
        outcome.stored = entry;
        logItems(QStringLiteral("✅ Score stored:"), QString::number(entry.value), QStringLiteral("| judgeKey:"),
                 entry.judgeIdentityKey(), QStringLiteral("| logs:"), QString::number(size()));
        return outcome;
    }

    const Decision decision = deduction ? decideDeduction(change) : decideNormal(change);
    if (decision.outcome != ScoreOutcome::stored) {
        outcome.outcome = decision.outcome;
        if (decision.standing)
            outcome.standing = *decision.standing;
        logItems(decision.outcome == ScoreOutcome::superseded
                     ? QStringLiteral("↩️ Entry made before the one that stands — answered, not counted:")
                     : QStringLiteral("❓ Entry whose order with the one that stands cannot be told — kept what stands:"),
                 uuidText(entry.id), QStringLiteral("| device:"), entry.deviceID);
        return outcome;
    }
    ScoreLog stored = entry;
    if (!deduction)
        stored.judgeSlot = decision.slot;
    std::optional<double> earlier;
    for (quint64 sequence : decision.replaced)
        if (const qsizetype position = positionOfSequence(sequence); position >= 0) {
            outcome.replaced.push_back(logs_.at(position));
            earlier = logs_.at(position).judgeValue();
        }
    removeEntries(decision.replaced);
    putEntry(stored);
    outcome.outcome = ScoreOutcome::stored;
    outcome.stored = stored;
    if (deduction) {
        logItems(decision.replaced.isEmpty() ? QStringLiteral("🟡 Deduction received:")
                                             : QStringLiteral("🟡 Deduction replaced:"),
                 QString::number(stored.value));
    } else {
        logItems(QStringLiteral("✅ Score stored:"), QString::number(stored.value), QStringLiteral("| judgeKey:"),
                 stored.judgeIdentityKey(), QStringLiteral("| logs:"), QString::number(size()));
    }
    settleFinal({entry.athleteID, entry.apparatus}, entry.id,
                deduction ? FinalChangeCause::deduction : FinalChangeCause::entry,
                change.device.isEmpty() ? QString::fromLatin1(kHost) : change.device,
                change.at.value_or(entry.submittedAt), earlier, stored.judgeValue(), outcome);
    return outcome;
}

ScoreChangeOutcome ScoreBook::applyCorrection(const ScoreChange& change)
{
    const ScoreLog& given = change.entry;
    ScoreChangeOutcome outcome;
    const qsizetype position = positionOf(given.id);
    if (position < 0)
        return outcome;
    if (change.conditions.meetEnded) {
        logLine(QStringLiteral("⛔️ Correction ignored — meet completed"));
        return outcome;
    }
    const ScoreLog before = logs_.at(position);
    ScoreLog corrected = given;
    if (change.kind == ScoreChange::Kind::correction) {
        // A judge's correction of its own entry: the correction fields
        // change (the reason only when one is given), nothing else.
        corrected = before;
        corrected.correctedValue = given.correctedValue;
        corrected.correctedAt = given.correctedAt;
        corrected.isCorrected = given.isCorrected;
        corrected.correctedBy = given.correctedBy;
        corrected.correctedByRole = given.correctedByRole;
        if (given.correctionReason && !given.correctionReason->isEmpty())
            corrected.correctionReason = given.correctionReason;
        // Never an older correction over a newer one of the same device.
        if (change.at && before.correctedAt && given.correctedAt && *given.correctedAt < *before.correctedAt) {
            outcome.outcome = ScoreOutcome::superseded;
            outcome.standing = before;
            return outcome;
        }
    }
    if (sameEntry(before, corrected)) {
        outcome.outcome = ScoreOutcome::duplicate;
        return outcome;
    }
    if (!replace(corrected))
        return outcome;
    outcome.outcome = ScoreOutcome::stored;
    outcome.stored = corrected;
    outcome.replaced.push_back(before);
    settleFinal({corrected.athleteID, corrected.apparatus}, corrected.id,
                change.device.isEmpty() ? FinalChangeCause::hostCorrection : FinalChangeCause::correction,
                change.device.isEmpty() ? QString::fromLatin1(kHost) : change.device,
                change.at.value_or(corrected.correctedAt.value_or(corrected.submittedAt)), before.judgeValue(),
                corrected.judgeValue(), outcome);
    return outcome;
}

ScoreChangeOutcome ScoreBook::applyFinalize(const ScoreChange& change)
{
    const AthleteEventKey key{change.entry.athleteID, change.entry.apparatus};
    ScoreChangeOutcome outcome;
    if (change.conditions.meetEnded) {
        logLine(QStringLiteral("⛔️ Finalize ignored — meet completed"));
        return outcome;
    }
    outcome.outcome = ScoreOutcome::stored;
    const std::optional<double> final = finalScoreOf(key.athleteID, key.event);
    if (!final) {
        waiting_.insert(key);
        outcome.waiting = true;
        return outcome;
    }
    waiting_.remove(key);
    outcome.finalBefore = madeFinal(key);
    outcome.finalAfter = final;
    made_.insert(key, *final);
    return outcome;
}

void ScoreBook::settleFinal(const AthleteEventKey& key, const QUuid& entryID, FinalChangeCause cause,
                            const QString& by, Date at, std::optional<double> earlier, std::optional<double> value,
                            ScoreChangeOutcome& outcome)
{
    const std::optional<double> made = madeFinal(key);
    if (!made && !waiting_.contains(key))
        return;
    const std::optional<double> final = finalScoreOf(key.athleteID, key.event);
    if (!final)
        return;
    if (!made) {
        // The finalize that waited for this entry makes the final now.
        waiting_.remove(key);
        made_.insert(key, *final);
        outcome.finalAfter = final;
        return;
    }
    outcome.finalBefore = made;
    outcome.finalAfter = final;
    if (sameFinal(*made, *final))
        return;
    made_.insert(key, *final);
    FinalChange noted;
    noted.athleteID = key.athleteID;
    noted.apparatus = key.event;
    noted.from = *made;
    noted.to = *final;
    noted.cause = cause;
    noted.by = by;
    noted.at = at;
    noted.earlier = earlier;
    noted.value = value;
    noted.entryID = entryID;
    finalChanges_.add(noted);
    outcome.finalChange = noted;
}

} // namespace corvexa
