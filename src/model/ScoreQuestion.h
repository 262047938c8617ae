#pragma once
// What the score book knows of the order in which entries reached the host,
// and what it cannot order. The host numbers every entry it takes, in the
// order it takes them (a device's own entries so in the order it sent them:
// its link is one ordered stream, and its queue is sent in the order it was
// filled), and notes, per device, where that order stood when the device was
// last heard. An entry the judge end made offline was made after its device
// was last heard before that: against another device's entry in its place
// that reached the host before then, it is the later one; against one that
// reached the host since, nobody can tell. Then what stands is kept and the
// director chooses (a question), and the choice is kept.
//
// No device's clock is read: a tablet's stamp is shown, never compared.

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/Clock.h"
#include "model/EventType.h"
#include "model/Json.h"
#include "model/ScoreLog.h"

namespace corvexa {

// An entry that reached the host and cannot be ordered against what stands
// in its place: it does not count until the director chooses it.
struct ScoreQuestion {
    // The entry as it came, with the host's facts and the place it would take.
    ScoreLog entry;
    // The entry that stood in its place then, and counts meanwhile.
    QUuid standingID;

};

// The director's choice on a question, as the score audit keeps it.
struct ScoreChoice {
    ScoreLog entry;    // the entry the question was of
    ScoreLog standing; // what stood in its place
    bool entryCounts = false;
    Date at = 0; // on the host's clock
    // A question the entries settled before the director chose: the entry
    // that did (the device's later entry, or one that took the place of
    // what stood). The entry asked about counts no more.
    std::optional<QUuid> settledBy = std::nullopt;
};

// The host's record of the order of arrival, the questions open and the
// choices made: what the snapshot and the saved project keep of it
// ("scoreOrder", written only when it holds anything; absent in older files).
struct ScoreOrder {
    // The number the next entry the host takes gets.
    quint64 next = 1;
    // Numbers are given one an entry, so every number the host gives stays
    // below this (the largest integer every JSON reader holds exactly); one
    // at or past it, from a damaged file or journal, is none the host gave
    // and is read as no number.
    static constexpr quint64 numberCeiling = quint64(1) << 53;
    static bool isGiven(quint64 number) { return number < numberCeiling; }
    // Per device code, where the order stood when the host last heard the
    // device, and where it stood when it was last heard before its latest
    // link came up (the mark of an entry it made offline).
    // Last heard: when the host last took a change (an entry or a
    // correction) from the device, so that a replay of the score journal
    // brings it back as the live host had it.
    QMap<QString, quint64> lastHeard;
    QMap<QString, quint64> wentOffline;
    // Per device code that the host heard on an earlier link, where the
    // order stood when its latest link came up: it was away from
    // wentOffline to there.
    QMap<QString, quint64> cameBack;
    // Open questions, oldest first.
    QList<ScoreQuestion> questions;
    // Every choice made, oldest first; a choice changed is a new one.
    QList<ScoreChoice> choices;
    // The questions the entries settled before the director chose, oldest
    // first ("settled", absent in older files).
    QList<ScoreChoice> settled;
    // Entries taken that count no more (replaced in their place, or not
    // chosen), the latest answeredKept of them: sent again, they are
    // answered and change nothing. A file that holds more is read with its
    // latest answeredKept.
    QList<QUuid> answered;
    static constexpr qsizetype answeredKept = 8192;

    bool isEmpty() const
    {
        return next == 1 && lastHeard.isEmpty() && wentOffline.isEmpty() && cameBack.isEmpty() && questions.isEmpty()
            && choices.isEmpty() && settled.isEmpty() && answered.isEmpty();
    }
};

template <>
struct JsonCodec<ScoreQuestion> {
    static Json encode(const ScoreQuestion& v);
    static ScoreQuestion decode(const Json& j, const std::string& path);
};

template <>
struct JsonCodec<ScoreChoice> {
    static Json encode(const ScoreChoice& v);
    static ScoreChoice decode(const Json& j, const std::string& path);
};

template <>
struct JsonCodec<ScoreOrder> {
    static Json encode(const ScoreOrder& v);
    static ScoreOrder decode(const Json& j, const std::string& path);
};

} // namespace corvexa
