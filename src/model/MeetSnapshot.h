#pragma once
// The restore snapshot: the host's whole live state, kept in one file so that
// after a crash or a restart the director can resume the meet where it stood.
// It has no version field: later additions are optional on read.

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

#include "model/AgeDivision.h"
#include "model/Athlete.h"
#include "model/BroadcastState.h"
#include "model/Clock.h"
#include "model/ConnectedJudgeSnapshot.h"
#include "model/CurrentState.h"
#include "model/FinalResult.h"
#include "model/Json.h"
#include "model/Meet.h"
#include "model/MeetLinkRecord.h"
#include "model/MeetSession.h"
#include "model/PaymentRecord.h"
#include "model/PersistentGroup.h"
#include "model/ResultRow.h"
#include "model/ScoreChange.h"
#include "model/ScoreLog.h"
#include "model/ScoreQuestion.h"

namespace corvexa {

// With what the judges' link is in the middle of (MeetLinkRecord: the
// finalizes waiting, the judge places, the devices' clocks, the devices
// removed), kept as the saved project keeps it.
struct MeetSnapshot : MeetLinkRecord {
    Meet meet;
    CurrentState currentState;
    std::optional<BroadcastState> broadcastState;
    QList<Athlete> athletes;          // the roster, in roster order
    QList<ScoreLog> scoreLogs;        // every stored judge entry, in storage order
    QList<FinalResult> finalResults;
    QList<PersistentGroup> persistentGroups;
    int currentEventIndex = 0;        // stored as it is, never checked against the meet's events
    QList<ConnectedJudgeSnapshot> judges;
    // Per event raw value, the athletes released to that event's judges. The
    // order inside a list carries no meaning; a key that is not an event raw
    // value reads without error.
    QMap<QString, QList<QUuid>> releasedAthleteQueues;
    QList<MeetSession> sessions;
    std::optional<QUuid> activeSessionID;
    Date savedAt = 0;
    // Written only when not empty; absent in older files:
    // every change of a final already made, oldest first;
    QList<FinalChange> finalChanges;
    // the order in which the host took entries, the questions open for the
    // director and the choices made.
    ScoreOrder scoreOrder;
    // The director's setup that the meet header does not hold. The age
    // divisions are written always (also an empty list); a file of an older
    // build has none, which reads as no value: the divisions are then made
    // again from the roster, as for a project of an older build. The
    // payments are written only when not empty.
    std::optional<QList<AgeDivision>> ageDivisions;
    QList<PaymentRecord> payments;

    // Never read from or written to a file: the places of scoreLogs whose
    // entries went, left open when the score book gave its logs for a write
    // (ScoreBook::exportTo), so that taking the snapshot on the main thread
    // moves none of the entries after them. The writer's thread closes them
    // (closeOpenPlaces) before it encodes; the encoding leaves them out.
    struct OpenPlaces {
        static constexpr quint64 gone = quint64(1) << 63;
        // Empty when no place is open, else one mark for each entry of
        // scoreLogs, with `gone` set for an entry that went.
        QList<quint64> marks;
        qsizetype count = 0;
    };
    OpenPlaces openPlaces;
    // The entries of scoreLogs that stand (all of them when no place is open).
    QList<ScoreLog> standingScoreLogs() const;
    qsizetype standingEntries() const { return scoreLogs.size() - openPlaces.count; }
    // Drops the entries of the open places: scoreLogs holds the standing
    // entries alone, in their order.
    void closeOpenPlaces();
};

// "broadcastState" and "activeSessionID" are written only when present;
// "releasedAthleteQueues" and "sessions" always, and read as empty when
// absent or null; the link's keys (MeetLinkRecord), "finalChanges",
// "scoreOrder" and "payments" only when not empty, and read as empty when
// absent or null; "ageDivisions" always, and read as no value when absent or
// null. Everything else is required.
template <>
struct JsonCodec<MeetSnapshot> {
    static Json encode(const MeetSnapshot& v);
    static MeetSnapshot decode(const Json& j, const std::string& path);
};

} // namespace corvexa
