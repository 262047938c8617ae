/*
 * Decides whose entry a score is, which entry takes another's place and which value counts, and
 * carries entries and their corrections through JSON. Identity rests on the judge id plus the
 * device, or plus the slot when no device is named. Replacement instead looks at device and slot
 * and leaves the judge id aside, so a device's entry can replace its own earlier one made under
 * another judge id.
 */
#include "model/ScoreLog.h"

namespace corvexa {

QList<JudgeSlot> allJudgeSlots()
{
    return allRawCases<JudgeSlot>();
}

QString ScoreLog::judgeIdentityKey() const
{
    QString key = QStringLiteral("judge:") + uuidText(judgeID);
    // A device outranks the slot: one judge on device T1 has the same key in slots A and B, while
    // without a device the two slots give two keys.
    if (!deviceID.isEmpty())
        key += QStringLiteral("|device:") + deviceID;
    else if (judgeSlot)
        key += QStringLiteral("|slot:") + rawValue(*judgeSlot);
    return key;
}

// Must give the same answer as comparing two judgeIdentityKey texts, so a change to one of them
// has to be made in the other.
bool sameJudgeIdentity(const ScoreLog& a, const ScoreLog& b)
{
    if (a.judgeID != b.judgeID || a.deviceID != b.deviceID)
        return false;
    // Without a device, the slot tells them apart (both without one: the same).
    return !a.deviceID.isEmpty() || a.judgeSlot == b.judgeSlot;
}

bool replacesInPlace(const ScoreLog& later, const ScoreLog& earlier, bool takesPlace)
{
    // Athlete, event and kind are not compared here; the caller has to pair entries that agree in
    // them. An entry without a device never replaces anything by this rule.
    if (later.deviceID.isEmpty() || later.judgeSlot != earlier.judgeSlot)
        return false;
    // Two entries of one device that both lack a slot also pass, since empty slots are equal.
    if (earlier.deviceID == later.deviceID)
        return true;
    // Across devices a slot must be named, as two empty slots would match above without meaning
    // one place. For example, T2's entry in A replaces T1's in A only when takesPlace is true, and
    // never one that names no device.
    return takesPlace && later.judgeSlot && !earlier.deviceID.isEmpty();
}

double ScoreLog::judgeValue() const
{
    // Both conditions are needed. With 9.5 entered and 9.3 as the correction, 9.3 counts while the
    // mark is set; with the mark off, or no corrected value, 9.5 does.
    return (isCorrected && correctedValue) ? *correctedValue : value;
}

ScoreLog ScoreLog::scratchMarker(const QUuid& athleteID, const QString& hostName,
                                 const std::optional<QUuid>& activeSessionID)
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = athleteID;
    // Markers of one host share its name as device, so a fresh judge id is what keeps their
    // identity keys apart.
    log.judgeID = QUuid::createUuid();
    log.apparatus = EventType::unassigned;
    log.value = 0;
    log.submittedAt = Clock::nowDate();
    // The marker holds nothing that tells a scratch from an unscratch; the kind is the same for
    // both.
    log.kind = ScoreEntryKind::scratch;
    log.isCorrected = false;
    log.correctedByRole = ScoreEditor::host;
    log.correctedBy = QStringLiteral("HOST");
    log.deviceID = hostName;
    // The session id is not optional, so without an active session the marker gets a new random
    // one.
    log.sessionID = activeSessionID.value_or(QUuid::createUuid());
    return log;
}

Json JsonCodec<ScoreCorrection>::encode(const ScoreCorrection& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("correctedValue", v.correctedValue)
        .add("correctedAt", v.correctedAt)
        .add("reason", v.reason)
        .add("judgeID", v.judgeID)
        .take();
}

ScoreCorrection JsonCodec<ScoreCorrection>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    ScoreCorrection v;
    v.id = r.required<QUuid>("id");
    v.correctedValue = r.required<double>("correctedValue");
    v.correctedAt = r.required<Date>("correctedAt");
    v.reason = r.required<QString>("reason");
    v.judgeID = r.required<QUuid>("judgeID");
    return v;
}

Json JsonCodec<ScoreLog>::encode(const ScoreLog& v)
{
    return ObjectWriter()
        .add("id", v.id)
        .add("athleteID", v.athleteID)
        .add("judgeID", v.judgeID)
        .add("judgeName", v.judgeName)
        .add("apparatus", v.apparatus)
        .add("value", v.value)
        .add("submittedAt", v.submittedAt)
        .add("kind", v.kind)
        .add("isCorrected", v.isCorrected)
        .add("correctedValue", v.correctedValue)
        .add("correctedAt", v.correctedAt)
        .add("corrections", v.corrections)
        .add("correctionReason", v.correctionReason)
        .add("correctedByRole", v.correctedByRole)
        .add("correctedBy", v.correctedBy)
        .add("judgeSlot", v.judgeSlot)
        .add("deviceID", v.deviceID)
        .add("sessionID", v.sessionID)
        .add("madeOffline", v.madeOffline ? std::optional<bool>(true) : std::nullopt)
        .add("receivedAt", v.receivedAt)
        .add("arrival", v.arrival)
        .add("offlineSince", v.offlineSince)
        .add("correctedArrival", v.correctedArrival)
        .add("cameBack", v.cameBack)
        .take();
}

ScoreLog JsonCodec<ScoreLog>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    ScoreLog v;
    v.id = r.required<QUuid>("id");
    v.athleteID = r.required<QUuid>("athleteID");
    v.judgeID = r.required<QUuid>("judgeID");
    v.judgeName = r.optional<QString>("judgeName");
    v.apparatus = r.required<EventType>("apparatus");
    v.value = r.required<double>("value");
    v.submittedAt = r.required<Date>("submittedAt");
    v.kind = r.required<ScoreEntryKind>("kind");
    v.isCorrected = r.required<bool>("isCorrected");
    v.correctedValue = r.optional<double>("correctedValue");
    v.correctedAt = r.optional<Date>("correctedAt");
    // Required even for an entry never corrected, which carries an empty list, unlike the optional
    // fields around it.
    v.corrections = r.required<QList<ScoreCorrection>>("corrections");
    v.correctionReason = r.optional<QString>("correctionReason");
    v.correctedByRole = r.optional<ScoreEditor>("correctedByRole");
    v.correctedBy = r.optional<QString>("correctedBy");
    v.judgeSlot = r.optional<JudgeSlot>("judgeSlot");
    v.deviceID = r.required<QString>("deviceID");
    v.sessionID = r.required<QUuid>("sessionID");
    // Encode writes this key only when true, so absent means false.
    v.madeOffline = r.optional<bool>("madeOffline").value_or(false);
    v.receivedAt = r.optional<Date>("receivedAt");
    v.arrival = r.optional<quint64>("arrival");
    v.offlineSince = r.optional<quint64>("offlineSince");
    v.correctedArrival = r.optional<quint64>("correctedArrival");
    v.cameBack = r.optional<quint64>("cameBack");
    return v;
}

} // namespace corvexa
