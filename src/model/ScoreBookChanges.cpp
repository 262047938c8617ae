// The one function that changes an athlete's score on an event (apply), and
// the rule it follows: which judge place an entry counts in, what it
// replaces there, and how the final made follows. See ScoreBook.h.

#include "model/ScoreBook.h"

#include <algorithm>
#include <cmath>

#include "model/Json.h"
#include "model/Log.h"
#include "model/ScoreChoices.h"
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

// A judge's correction of an entry: the correction fields change (the reason
// only when one is given), nothing else.
void takeCorrection(ScoreLog& entry, const ScoreLog& given)
{
    entry.correctedValue = given.correctedValue;
    entry.correctedAt = given.correctedAt;
    entry.isCorrected = given.isCorrected;
    entry.correctedBy = given.correctedBy;
    entry.correctedByRole = given.correctedByRole;
    entry.correctedArrival = given.correctedArrival;
    if (given.correctionReason && !given.correctionReason->isEmpty())
        entry.correctionReason = given.correctionReason;
}

// Two entries as the logs would hold them: equal in every field.
bool sameEntry(const ScoreLog& a, const ScoreLog& b)
{
    return toJson(a) == toJson(b);
}

} // namespace

ScoreChangeOutcome ScoreBook::apply(const ScoreChange& change)
{
    // A change of a journal carries the numbers it was given: the ones
    // given next come after them.
    for (const std::optional<quint64>& number : {change.entry.arrival, change.entry.correctedArrival})
        if (number && ScoreOrder::isGiven(*number) && *number >= order_.next)
            order_.next = *number + 1;
    switch (change.kind) {
    case ScoreChange::Kind::entry: {
        ScoreChangeOutcome outcome = applyEntry(change);
        // The host heard the device when it took its entry (counted or
        // asked about): live and in a replay of the journal alike.
        if (change.at && (outcome.outcome == ScoreOutcome::stored || outcome.outcome == ScoreOutcome::undecidable))
            noteHeard(change.device, change.entry.arrival);
        return outcome;
    }
    case ScoreChange::Kind::correction: {
        ScoreChangeOutcome outcome = applyCorrection(change);
        if (change.at && outcome.outcome == ScoreOutcome::stored)
            noteHeard(change.device, change.entry.correctedArrival);
        return outcome;
    }
    case ScoreChange::Kind::hostCorrection:
        return applyCorrection(change);
    case ScoreChange::Kind::finalize:
        return applyFinalize(change);
    case ScoreChange::Kind::choice:
        return applyChoice(change);
    }
    return {};
}

ScoreBook::Decision ScoreBook::against(const ScoreChange& change, const ScoreLog& standing) const
{
    Decision decision;
    const ScoreLog& entry = change.entry;
    // A record of an older journal counted when it came; a device's own
    // entries go in the order it sent them; an entry sent live was made
    // after whatever reached the host before it.
    if (!change.at || (!entry.deviceID.isEmpty() && standing.deviceID == entry.deviceID))
        return decision;
    const quint64 standingArrival = standing.arrival.value_or(0);
    if (entry.madeOffline) {
        // Made offline: after what reached the host before its device was
        // last heard; against what reached it since, nobody can tell.
        if (standingArrival < entry.offlineSince.value_or(0))
            return decision;
    } else if (entry.cameBack) {
        // Of a device that does not say what waited in its queue, sent after
        // it came back: against what reached the host while it was away,
        // nobody can tell whether it was made before or after.
        if (standingArrival < entry.offlineSince.value_or(0) || standingArrival >= *entry.cameBack)
            return decision;
    } else {
        return decision;
    }
    decision.outcome = ScoreOutcome::undecidable;
    decision.standing = &standing;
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
    // sent after it.
    const ScoreLog* own = nullptr;
    for (const ScoreLog* s : entries)
        if (s->kind == ScoreEntryKind::normal && s->deviceID == device)
            own = s;
    if (own) {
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
            // Asked about the one the host took first (never by the
            // tablets' stamps).
            decision.outcome = ScoreOutcome::undecidable;
            decision.standing = sequenceAt(other) >= sequenceAt(kept) ? kept : other;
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
        logItems(QStringLiteral("❓ Entry whose order with the one that stands cannot be told — kept what stands "
                                "until the director chooses:"),
                 uuidText(entry.id), QStringLiteral("| device:"), entry.deviceID);
        if (decision.standing) {
            // One question per device, athlete and event: the device's later
            // entry takes the place of its earlier one in it.
            const AthleteEventKey key{entry.athleteID, entry.apparatus};
            for (const QUuid& id : asked_.questionsOf(key)) {
                const ScoreLog& asked = asked_.find(id)->entry;
                if (asked.deviceID == entry.deviceID && asked.kind == entry.kind)
                    settleQuestion(id, entry.id, change.at.value_or(entry.submittedAt));
            }
            ScoreQuestion question;
            question.entry = entry;
            if (!deduction)
                question.entry.judgeSlot = decision.standing->judgeSlot;
            question.standingID = decision.standing->id;
            asked_.open(question);
            questionsListed_ = false;
        }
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
    closeQuestions({entry.athleteID, entry.apparatus}, entry.deviceID, entry.id, change.at.value_or(entry.submittedAt),
                   outcome.replaced);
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
    if (change.conditions.meetEnded && position >= 0) {
        logLine(QStringLiteral("⛔️ Correction ignored — meet completed"));
        return outcome;
    }
    if (position < 0) {
        // A device's correction of its entry that waits for the director's
        // choice: the entry asked about is the corrected one.
        if (change.kind != ScoreChange::Kind::correction || change.conditions.meetEnded)
            return outcome;
        // One a choice keeps out while it can still count: the director
        // chose on what the device has corrected since, so the question is
        // asked again with the corrected entry (what the choice kept counts
        // meanwhile).
        const ScoreQuestion* question = asked_.find(given.id);
        const ScoreLog* keptOut = question ? nullptr : keptOutEntry(*this, given.id);
        if (!question && !keptOut)
            return outcome;
        ScoreLog asked = question ? question->entry : *keptOut;
        if (asked.correctedArrival && given.correctedArrival && *given.correctedArrival <= *asked.correctedArrival) {
            outcome.outcome = ScoreOutcome::duplicate;
            return outcome;
        }
        takeCorrection(asked, given);
        if (question) {
            asked_.changeEntry(asked);
        } else {
            ScoreQuestion again;
            again.entry = asked;
            again.standingID = latestChoiceOf(given.id)->standing.id;
            asked_.open(again);
            logItems(QStringLiteral("❓ Correction of an entry a choice kept out — asked again:"), uuidText(given.id),
                     QStringLiteral("| device:"), asked.deviceID);
        }
        questionsListed_ = false;
        outcome.outcome = ScoreOutcome::stored;
        outcome.stored = asked;
        return outcome;
    }
    const ScoreLog before = logs_.at(position);
    ScoreLog corrected = given;
    if (change.kind == ScoreChange::Kind::correction) {
        // A judge's correction of its own entry.
        corrected = before;
        takeCorrection(corrected, given);
    }
    // A device's corrections count in the order it sent them, the
    // director's in the order she made them: one the entry holds already (a
    // journal's record of what a snapshot holds) changes nothing.
    if (before.correctedArrival && given.correctedArrival && *given.correctedArrival <= *before.correctedArrival) {
        outcome.outcome = ScoreOutcome::duplicate;
        return outcome;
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

ScoreChangeOutcome ScoreBook::applyChoice(const ScoreChange& change)
{
    // No question open: a choice made before, changed (or none: chosen
    // already the same way, or settled by a later entry).
    if (!asked_.find(change.entry.id))
        return changeChoice(change);
    const ScoreQuestion question = *asked_.close(change.entry.id);
    questionsListed_ = false;
    ScoreChangeOutcome outcome;
    const qsizetype position = positionOf(question.standingID);
    ScoreChoice choice;
    choice.entry = question.entry;
    if (position >= 0)
        choice.standing = logs_.at(position);
    choice.entryCounts = change.entryCounts && position >= 0;
    choice.at = change.at.value_or(0);
    noteChoice(choice);
    outcome.outcome = ScoreOutcome::stored;
    logItems(QStringLiteral("🧑‍⚖️ Director's choice:"), uuidText(question.entry.id),
             choice.entryCounts ? QStringLiteral("counts") : QStringLiteral("does not count"),
             QStringLiteral("| device:"), question.entry.deviceID);
    if (!choice.entryCounts) {
        noteAnswered(question.entry.id);
        if (position >= 0)
            outcome.standing = logs_.at(position);
        return outcome;
    }
    const ScoreLog before = logs_.at(position);
    ScoreLog stored = question.entry;
    if (stored.kind == ScoreEntryKind::normal)
        stored.judgeSlot = before.judgeSlot;
    removeEntries({sequences_.at(position)});
    putEntry(stored);
    const AthleteEventKey key{stored.athleteID, stored.apparatus};
    closeQuestions(key, stored.deviceID, stored.id, choice.at, {before});
    outcome.stored = stored;
    outcome.replaced.push_back(before);
    settleFinal(key, stored.id, FinalChangeCause::choice, QString::fromLatin1(kHost), choice.at, before.judgeValue(),
                stored.judgeValue(), outcome);
    return outcome;
}

ScoreChangeOutcome ScoreBook::changeChoice(const ScoreChange& change)
{
    ScoreChangeOutcome outcome;
    const ScoreChoice* latest = latestChoiceOf(change.entry.id);
    // A record of the journal that the snapshot holds already (made before
    // the latest choice) changes nothing.
    if (!latest || latest->entryCounts == change.entryCounts || (change.at && *change.at < latest->at))
        return outcome;
    // The entry that counts now gives its place to the other one, while it
    // still stands there: an entry that took the place since settled it.
    const ScoreLog& goes = change.entryCounts ? latest->standing : latest->entry;
    const qsizetype position = positionOf(goes.id);
    if (position < 0 || goes.id.isNull()) {
        logItems(QStringLiteral("⛔️ Director's choice not changed — a later entry stands in its place:"),
                 uuidText(change.entry.id));
        return outcome;
    }
    const ScoreLog before = logs_.at(position);
    ScoreChoice choice = *latest;
    choice.entryCounts = change.entryCounts;
    choice.at = change.at.value_or(0);
    // What the choice was between, as it stood when changed.
    (change.entryCounts ? choice.standing : choice.entry) = before;
    ScoreLog stored = change.entryCounts ? choice.entry : choice.standing;
    if (stored.kind == ScoreEntryKind::normal)
        stored.judgeSlot = before.judgeSlot;
    noteChoice(choice);
    logItems(QStringLiteral("🧑‍⚖️ Director's choice changed:"), uuidText(choice.entry.id),
             choice.entryCounts ? QStringLiteral("counts") : QStringLiteral("does not count"),
             QStringLiteral("| device:"), choice.entry.deviceID);
    removeEntries({sequences_.at(position)});
    putEntry(stored);
    outcome.outcome = ScoreOutcome::stored;
    outcome.stored = stored;
    outcome.replaced.push_back(before);
    const AthleteEventKey key{stored.athleteID, stored.apparatus};
    closeQuestions(key, stored.deviceID, stored.id, choice.at, {before});
    settleFinal(key, stored.id, FinalChangeCause::choice, QString::fromLatin1(kHost), choice.at, before.judgeValue(),
                stored.judgeValue(), outcome);
    return outcome;
}

void ScoreBook::closeQuestions(const AthleteEventKey& key, const QString& device, const QUuid& by, Date at,
                               const QList<ScoreLog>& replaced)
{
    for (const QUuid& id : asked_.questionsOf(key)) {
        const ScoreQuestion& question = *asked_.find(id);
        // What stood is gone (a later entry took its place), or the device
        // asked about sent a later entry of its own: what the question was
        // of is settled by the entries.
        const bool gone = positionOf(question.standingID) < 0;
        const bool overtaken = !device.isEmpty() && question.entry.deviceID == device;
        if (gone || overtaken)
            settleQuestion(id, by, at, replaced);
    }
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
