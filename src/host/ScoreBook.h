#pragma once
// The host's score logs with the rules that keep them: which judge entry is
// stored, which is a duplicate, which waits for a restore, how a judge's new
// entry replaces its earlier one and a neutral deduction the earlier
// deduction, and the ids of every entry already handled. It knows nothing of
// the link, the meet's sessions or the snapshot: the host controller tells
// it what it needs to know of one entry and acts on the outcome.

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QVarLengthArray>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/ChangeTrail.h"
#include "model/ResultRow.h"
#include "model/ResultsTable.h"
#include "model/ScoreLog.h"

namespace corvexa {

// A judge score held while a restore may follow, with the meet it was sent
// for and the device that sent it (empty for an entry of the host's own).
struct HeldScore {
    QUuid meetID;
    ScoreLog entry;
    QString deviceCode;
};

// What became of one judge entry.
enum class ScoreOutcome {
    stored,    // in the logs now
    duplicate, // the logs held it already
    deferred,  // held for a restore, or retried while its athlete is not loaded
    ignored,   // refused (scratched athlete, completed session or meet, athlete never loaded)
};

// What the book needs to know of the meet to decide on one judge entry.
struct ScoreContext {
    // The entry's athlete (loaded).
    const Athlete* athlete = nullptr;
    // The athlete's session or the meet is completed.
    bool completed = false;
    // Stamped on a stored entry in place of the judge's.
    std::optional<QUuid> activeSessionID;
    // The label the director gave the sending device.
    std::optional<QString> deviceLabel;
    // The sending device holds the judge place of the entry's slot on its
    // event: the entry replaces what other devices entered in that place.
    bool takesPlace = false;
};

// One change of the score logs: an entry added (at the end), removed, or
// changed in its place.
struct ScoreLogChange {
    enum class Kind { added, removed, updated };
    Kind kind = Kind::added;
    QUuid id;
    // The entry's athlete and event (for a removed one, as they were).
    AthleteEventKey pair;
};

class ScoreBook {
public:
    // At most this many changes are kept for changesSince.
    static constexpr qsizetype maxChangesKept = ChangeTrail<ScoreLogChange>::maxKept;

    const QList<ScoreLog>& logs() const { return logs_; }
    const QSet<QUuid>& processedIDs() const { return processed_; }
    const QList<HeldScore>& held() const { return held_; }

    // The stored entry with this id (the first, should two share it).
    const ScoreLog* find(const QUuid& id) const;
    // The stored entries of the athlete on the event, in the logs' order;
    // valid until the logs change.
    QList<const ScoreLog*> entriesOf(const QUuid& athleteID, EventType event) const;
    // The athlete's score on the event by the event-score rule over those
    // entries (computeFinalScore); none when they give none. Worked out when
    // first asked for and kept until an entry of the athlete on the event
    // comes, goes or changes.
    std::optional<double> finalScoreOf(const QUuid& athleteID, EventType event) const;
    // Every athlete with entries on the event and the score they give it (as
    // finalScoreOf), in no particular order. One pass over the book's table,
    // read in the order it lies in memory, rather than a look-up of each
    // athlete of the roster.
    QList<std::pair<QUuid, std::optional<double>>> finalScoresOn(EventType event) const;
    // Every athlete and event whose entries give a score, as
    // scoresInEntryOrder gives them for the logs, from the scores kept here.
    QList<AthleteEventScore> scoresInEntryOrder() const;

    // Where the entry with this id stands in the order of the logs: a number
    // that only grows from one entry to the next in the logs, and that an
    // entry keeps while other entries come and go; none when no entry has
    // the id.
    std::optional<quint64> sequenceOf(const QUuid& id) const;

    // What changed in the logs since a revision, in order, so that a list
    // of them changes only its rows that changed; none when the logs were
    // replaced or emptied since, or too many changes came since (the whole
    // list is read again).
    quint64 revision() const { return changes_.revision(); }
    std::optional<QList<ScoreLogChange>> changesSince(quint64 revision) const;

    // Replaces the logs; the processed ids stay as they are.
    void setLogs(const QList<ScoreLog>& logs);
    // A book of these logs alone, with its indexes and scores made and every
    // entry counting as processed: made on the thread that decodes a
    // snapshot, so that a restore takes it whole (adoptLogs) instead of
    // making it again.
    static ScoreBook ofLogs(const QList<ScoreLog>& logs);
    // Takes the logs of a book made by ofLogs, with their indexes and
    // processed ids, as setLogs and then markLogsProcessed would leave them;
    // the entries held here stay held.
    void adoptLogs(ScoreBook&& made);
    // Exactly the entries of the logs count as processed (after a restore or
    // a loaded document replaced the logs).
    void markLogsProcessed();

    // ---- Judge entries -----------------------------------------------------
    // True when the entry is stored already. An id handled before but missing
    // from the logs (its entry was removed since) is forgotten, with a log
    // line, so that the entry is accepted again.
    bool isDuplicate(const ScoreLog& entry);
    // Stores a judge entry whose athlete is loaded: ignored for a scratched
    // athlete (unless it is a scratch entry) or a completed session or meet;
    // otherwise the entry, stamped with the active session and named after its
    // device or slot when the judge gave no name, replaces the judge's earlier
    // normal entry of the athlete on the event (and, from a device holding
    // the place of its slot, what other devices entered in that place; a
    // neutral deduction replaces the earlier deduction instead) and is stored.
    ScoreOutcome store(const ScoreLog& entry, const ScoreContext& context);
    // Puts an entry as it is stored (after those checks) in its place: it
    // replaces the judge's earlier entry (and the device's earlier one in
    // the same slot, whatever its judge id; with `takesPlace`, every other
    // device's normal entry in that slot) or the earlier deduction, counts as
    // processed and is appended. A replayed entry goes the same way. The ids
    // of the entries it replaced no longer count as processed, so the ids
    // kept stay as many as the entries.
    void put(const ScoreLog& stored, bool takesPlace = false);
    // A neutral deduction sent on its own replaces the athlete's earlier one
    // on the event and counts as processed, unless the session or meet is
    // completed.
    ScoreOutcome storeDeduction(const ScoreLog& entry, bool completed);

    // ---- Changes of stored entries -----------------------------------------
    // A judge's correction of its own entry: the correction fields of the
    // stored entry with the same id take the given ones (the reason only when
    // one is given). The changed entry, none when no entry has the id.
    std::optional<ScoreLog> applyCorrection(const ScoreLog& correction);
    // Puts the entry in the place of the stored one with the same id; false
    // when there is none.
    bool replace(const ScoreLog& entry);
    // Appends an entry the host makes itself (a scratch marker).
    void append(const ScoreLog& entry);
    // Removes the entries that match; how many went.
    qsizetype removeIf(const std::function<bool(const ScoreLog&)>& matches);
    // Empties the logs and forgets every processed id and held entry.
    void clear();

    // ---- Entries held while a restore may follow ----------------------------
    // At most this many entries are held, and this many from one device.
    static constexpr qsizetype maxHeld = 4096;
    static constexpr qsizetype maxHeldPerDevice = 1024;
    // Holds the entry sent for the meet by the device; false when an entry
    // with its id is held already, or the device's share or the whole room
    // is taken (logged).
    bool hold(const QUuid& meetID, const ScoreLog& entry, const QString& deviceCode = {});
    // The held entries, which the book no longer holds.
    QList<HeldScore> takeHeld();
    void clearHeld();

private:
    QList<ScoreLog> logs_;
    // The sequence number of each entry of the logs, at the same position:
    // strictly growing, so a number's position is found by a binary search
    // and stays right when an entry before it goes.
    QList<quint64> sequences_;
    quint64 nextSequence_ = 0;
    // Where the entries stand, by id and by athlete and event (as sequence
    // numbers), so that storing, replacing, finding and finalizing one entry
    // cost the same at any size of meet. Each is made when first asked for
    // (a ranking needs only the entries by athlete and event), then kept up
    // as entries come, go or change in place; made again only after the logs
    // are replaced, a removal of many, or (by id) the removal of an entry
    // whose id another entry shares.
    struct IdIndex {
        QHash<QUuid, quint64> byID;
        bool sharedIDs = false;
        // The entry with this sequence number, after every earlier one.
        void add(const ScoreLog& entry, quint64 sequence);
    };
    // An athlete's entries on an event are few: they are kept in the table's
    // own node, with no list of their own to allocate and reach.
    // What a pair's entries give, once worked out: its score, and where its
    // first normal entry stands (when the event is one).
    struct PairScore {
        std::optional<double> score;
        std::optional<quint64> firstNormal;
    };
    struct PairEntries {
        QVarLengthArray<quint64, 4> sequences;
        // Any change to the entries forgets it.
        mutable std::optional<PairScore> score;
    };
    // By event, then athlete: a ranking of one event reads that event's
    // table alone.
    struct PairIndex {
        QHash<EventType, QHash<QUuid, PairEntries>> byEvent;
        const PairEntries* find(const AthleteEventKey& key) const;
        PairEntries* find(const AthleteEventKey& key);
        PairEntries& at(const AthleteEventKey& key) { return byEvent[key.event][key.athleteID]; }
        // Takes a sequence number off the pair, and the pair off the table
        // when it has none left.
        void take(const AthleteEventKey& key, quint64 sequence);
        void add(const ScoreLog& entry, quint64 sequence);
        // Forgets the score of the pair (after an entry of it changed in place).
        void changed(const ScoreLog& entry);
    };
    const PairScore& scoreOf(const QUuid& athleteID, EventType event, const PairEntries& pair) const;
    // The pair's entries in the logs' order.
    QList<const ScoreLog*> entriesIn(const PairEntries& pair) const;
    mutable std::optional<IdIndex> ids_;
    mutable std::optional<PairIndex> pairs_;
    const IdIndex& idIndex() const;
    const PairIndex& pairIndex() const;
    void resetIndexes();
    // Where the entry with this id / sequence number stands in the logs; -1
    // when none does.
    qsizetype positionOf(const QUuid& id) const;
    qsizetype positionOfSequence(quint64 sequence) const;
    void push(const ScoreLog& entry);
    // Removes the entry at this position, keeping the index up.
    void removeAt(qsizetype position);

    ChangeTrail<ScoreLogChange> changes_;
    void noteChange(ScoreLogChange::Kind kind, const ScoreLog& entry);
    void noteReset();
    QSet<QUuid> processed_;
    QList<HeldScore> held_;
    QSet<QUuid> heldIDs_;
    QHash<QString, qsizetype> heldByDevice_;
    // Removes the matching entries of one kind for the athlete on the event
    // and forgets their ids.
    void removeReplaced(const ScoreLog& stored, const std::function<bool(const ScoreLog&)>& replaced);
};

} // namespace corvexa
