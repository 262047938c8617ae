#pragma once
// One entry of the meet's score log: a judge's score, a neutral deduction or
// a scratch marker, with its correction history.

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/EventType.h"
#include "model/Json.h"

namespace corvexa {

enum class ScoreEntryKind { normal, scratch, neutralDeduction };
template <>
struct RawEnumTable<ScoreEntryKind> {
    static constexpr std::array<std::pair<ScoreEntryKind, std::string_view>, 3> entries{{
        {ScoreEntryKind::normal, "normal"},
        {ScoreEntryKind::scratch, "scratch"},
        {ScoreEntryKind::neutralDeduction, "neutralDeduction"},
    }};
};

enum class ScoreEditor { judge, host };
template <>
struct RawEnumTable<ScoreEditor> {
    static constexpr std::array<std::pair<ScoreEditor, std::string_view>, 2> entries{{
        {ScoreEditor::judge, "judge"},
        {ScoreEditor::host, "host"},
    }};
};

enum class JudgeSlot { A, B };
template <>
struct RawEnumTable<JudgeSlot> {
    static constexpr std::array<std::pair<JudgeSlot, std::string_view>, 2> entries{{
        {JudgeSlot::A, "A"},
        {JudgeSlot::B, "B"},
    }};
};
// A then B.
QList<JudgeSlot> allJudgeSlots();
inline size_t qHash(JudgeSlot e, size_t seed = 0) noexcept { return ::qHash(int(e), seed); }

struct ScoreCorrection {
    QUuid id;
    double correctedValue = 0;
    Date correctedAt = 0;
    QString reason;
    QUuid judgeID;
};

struct ScoreLog {
    QUuid id;
    QUuid athleteID;
    QUuid judgeID;
    std::optional<QString> judgeName;
    EventType apparatus = EventType::unassigned;
    double value = 0;
    Date submittedAt = 0;
    ScoreEntryKind kind = ScoreEntryKind::normal;
    bool isCorrected = false;
    std::optional<double> correctedValue;
    std::optional<Date> correctedAt;
    QList<ScoreCorrection> corrections;
    std::optional<QString> correctionReason;
    std::optional<ScoreEditor> correctedByRole;
    std::optional<QString> correctedBy;
    std::optional<JudgeSlot> judgeSlot;
    QString deviceID;
    QUuid sessionID;

    // The judge end's word: the entry waited in its queue, made while its
    // tablet was offline and sent once the link was back ("madeOffline",
    // written only when true; an older judge end never sends it and an
    // older host ignores it).
    bool madeOffline = false;
    // The host's own facts, given when the entry reached it and kept with
    // it (a tablet's values for them are never read): when, on the host's
    // clock; where it stands in the order in which the host took entries (a
    // number every entry taken after it exceeds, across restarts); and, for
    // an entry made offline, where that order stood when its device was
    // last heard before it went offline (every entry numbered below it
    // reached the host before that).
    std::optional<Date> receivedAt;
    std::optional<quint64> arrival;
    std::optional<quint64> offlineSince;
    // For an entry of a device that never said it marks what waited in its
    // queue, sent after its link came back: where the order stood when it
    // came back. With offlineSince, the stretch the device was away: an
    // entry of another device numbered within it may have been made after
    // this one, which may have waited in the device's queue.
    std::optional<quint64> cameBack;
    // The number in that order of the correction that stands (none before one).
    std::optional<quint64> correctedArrival;

    // Tells the judges of an athlete on an apparatus apart:
    // "judge:<ID>" then "|device:<deviceID>" when a device is named, else
    // "|slot:<A|B>" when a slot is known.
    QString judgeIdentityKey() const;

    // The value that counts: the corrected value while the entry is marked
    // corrected and carries one, otherwise the value as entered.
    double judgeValue() const;

    // The marker the host logs each time the director scratches or
    // unscratches an athlete by bib.
    static ScoreLog scratchMarker(const QUuid& athleteID, const QString& hostName,
                                  const std::optional<QUuid>& activeSessionID);
};

// Whether two entries have one judge identity key (judgeIdentityKey), told
// without making the texts (the score rule and the intake ask it of every
// entry).
bool sameJudgeIdentity(const ScoreLog& a, const ScoreLog& b);

// Whether a judge device's new normal entry replaces an earlier normal
// entry of the same athlete and event that another judge identity key made:
// the device's own earlier entry in the same slot, whatever judge id it was
// under, or, when the device holds the judge place of its slot on the event
// (`takesPlace`), what another device entered in that place before it.
bool replacesInPlace(const ScoreLog& later, const ScoreLog& earlier, bool takesPlace);

template <>
struct JsonCodec<ScoreCorrection> {
    static Json encode(const ScoreCorrection& v);
    static ScoreCorrection decode(const Json& j, const std::string& path);
};

template <>
struct JsonCodec<ScoreLog> {
    static Json encode(const ScoreLog& v);
    static ScoreLog decode(const Json& j, const std::string& path);
};

} // namespace corvexa

// Every member moves with its bytes (Qt's strings and lists, ids, numbers and
// optionals of them), so the logs move entries in bulk when one is removed
// from their middle.
Q_DECLARE_TYPEINFO(corvexa::ScoreCorrection, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(corvexa::ScoreLog, Q_RELOCATABLE_TYPE);
