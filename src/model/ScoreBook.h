#pragma once
// The host's score logs and the state of each athlete's score on each
// event, with the one function that changes them (apply): which judge entry
// counts in which judge place, which is a duplicate, which cannot be ordered
// against what stands (a question the director settles: ScoreQuestion.h),
// how a device's new entry replaces its earlier one and a neutral deduction
// the earlier deduction, the finalizes waiting for a partner's score, the
// finals made and every later change of them, the order in which the host
// took entries and heard each device, and the readings of each judge
// device's clock (shown, never compared). The host's intake, the score journal's replay
// and the restore all go through it. It knows nothing of the link or the
// meet's sessions: a change carries what the book needs to know.

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QVarLengthArray>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/ChangeTrail.h"
#include "model/FinalChangeLog.h"
#include "model/FinalResult.h"
#include "model/JudgeClocks.h"
#include "model/ResultRow.h"
#include "model/ResultsTable.h"
#include "model/ScoreChange.h"
#include "model/ScoreLog.h"
#include "model/ScoreQuestion.h"
#include "model/ScoreQuestionStore.h"

namespace corvexa {

struct MeetLinkRecord;
struct MeetSnapshot;

// A judge score held while a restore may follow, with the meet it was sent
// for and the device that sent it (empty for an entry of the host's own).
struct HeldScore {
    QUuid meetID;
    ScoreLog entry;
    QString deviceCode;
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

    // The entries in the order they were put. An entry that goes (replaced,
    // say) leaves its place open until the logs are read whole, or until
    // the open places are many: a removal does not move the entries after
    // it, so a score costs the same at any size of meet. Reading the logs
    // whole closes the places, and so moves entries as a change does.
    const QList<ScoreLog>& logs() const;
    // The number of entries (without reading the logs whole).
    qsizetype size() const { return logs_.size() - openPlaces_; }
    const QSet<QUuid>& processedIDs() const { return processed_; }
    // The entries held while a restore may follow, in the order they came.
    const QList<HeldScore>& scoresQueuedDuringRestore() const { return scoresQueuedDuringRestore_; }

    // The stored entry with this id (the first, should two share it); valid
    // until the logs change or are read whole.
    const ScoreLog* find(const QUuid& id) const;
    // The stored entries of the athlete on the event, in the logs' order;
    // valid until the logs change or are read whole.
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

    // Replaces the logs; the processed ids stay as they are, the state of
    // the finals, the clocks and the changes go (they belonged to the logs
    // replaced).
    void setLogs(const QList<ScoreLog>& logs);
    // A book of these logs alone, with its indexes and scores made and every
    // entry counting as processed: made on the thread that decodes a
    // snapshot, so that a restore takes it whole (adoptLogs) instead of
    // making it again.
    static ScoreBook ofLogs(const QList<ScoreLog>& logs);
    // Takes the logs of a book made by ofLogs or ofSnapshot, with their
    // indexes and processed ids, as setLogs and then markLogsProcessed would
    // leave them, and its state of the finals, clocks and changes; the
    // entries held here stay held.
    void adoptLogs(ScoreBook&& made);
    // Exactly the entries of the logs count as processed (after a restore or
    // a loaded document replaced the logs).
    void markLogsProcessed();

    // ---- The one change -------------------------------------------------------
    // Applies one change of an athlete's score on an event and says what
    // became of it. The rule, for a judge's normal entry from a device:
    //  - a device's entry counts in the place where its own entry of the
    //    athlete stands, else in the place it holds; when another device that
    //    still judges the event has an entry there, in the other place, if
    //    no such device has one there (else it is a question);
    //  - it replaces what stands in that place when it is the later of the
    //    two by what the host saw (ScoreQuestion.h): a device's own entries
    //    in the order it sent them; an entry sent live after whatever reached
    //    the host before it; an entry made offline after what reached the
    //    host before its device was last heard. Against what reached the host
    //    since, it is a question: what stands counts until the director
    //    chooses (questions, a choice change);
    //  - an entry of no device, or without a place, replaces only the same
    //    judge's earlier one, in the order the host took them.
    // A neutral deduction replaces the earlier deduction by the same order.
    // A correction changes the stored entry with its id (a device's own, in
    // the order it sent them). A finalize makes the final when the entries
    // give one, else it waits and the final is made by the entry that gives
    // one. Every change of a final already made is kept (finalChanges). A
    // change the conditions refuse changes nothing. No device's clock is read.
    ScoreChangeOutcome apply(const ScoreChange& change);

    // True when the entry is stored already, waits for the director's
    // choice, or was taken and counts no more (replaced, or not chosen). An
    // id handled before but missing from the logs otherwise (the director
    // removed its entry since) is forgotten, with a log line, so that the
    // entry is accepted again.
    bool isDuplicate(const ScoreLog& entry);

    // ---- The order of arrival ------------------------------------------------
    // Gives an entry change that reached the host live (`at`) the host's
    // facts: when it came, its number in the order of arrival and, made
    // offline by its device, that device's mark (ScoreQuestion.h); from a
    // device not known to mark its queue, sent after its link came back,
    // the stretch it was away (ScoreLog::cameBack). A change of a journal
    // keeps those it carries.
    void stamp(ScoreChange& change);
    // The host heard the device now, on the connection numbered `link` (a
    // new number: its link came up again since it was last heard).
    void heard(const QString& deviceCode, quint64 link);
    // The device says, on the connection numbered `link`, that it marks
    // what waited in its queue ("madeOffline"): its entries there without
    // the mark were sent live. Told by its hello, or by an entry it marked;
    // a new connection starts unknown.
    void marksQueue(const QString& deviceCode, quint64 link);
    bool marksQueue(const QString& deviceCode) const;
    // The questions open for the director, oldest first, and the choices
    // made, with the rest of the order the snapshot keeps. The whole list
    // of questions is made when asked for after a change: what a question
    // or a score costs reads openQuestions() instead.
    const QList<ScoreQuestion>& questions() const;
    // The entry of the open question with this id (as the device corrected
    // it since), none when no question is of it.
    const ScoreLog* askedEntry(const QUuid& id) const;
    const QList<ScoreChoice>& choices() const { return order_.choices; }
    const ScoreOrder& order() const;
    // The open questions by entry, by athlete and event, and by device and
    // event, with what changed in them (ScoreQuestionStore.h).
    const ScoreQuestionStore& openQuestions() const { return asked_; }
    // The director's latest choice on the entry's question, none when she
    // made none.
    const ScoreChoice* latestChoiceOf(const QUuid& entryID) const;
    // The questions the entries settled before the director chose.
    const QList<ScoreChoice>& settled() const { return order_.settled; }
    // At most this many ids of entries that count no more are kept.
    static constexpr qsizetype kAnsweredKept = ScoreOrder::answeredKept;
    void setOrder(const ScoreOrder& order);

    // The slot of the device's latest normal entry on the event (the place
    // it judged in there), none when it has none there.
    std::optional<JudgeSlot> slotOfDevice(const QString& deviceCode, EventType event) const;

    // ---- The state of the finals ----------------------------------------------
    // The finals made (their value as made) and the finalizes waiting.
    std::optional<double> madeFinal(const AthleteEventKey& key) const;
    bool isWaiting(const AthleteEventKey& key) const { return waiting_.contains(key); }
    const QSet<AthleteEventKey>& waiting() const { return waiting_; }
    // Every change of a made final (a new entry, a correction, a deduction,
    // the director's correction), oldest first, with who changed it and
    // when: the score audit's record of the earlier values. At most
    // maxFinalChanges (the oldest go first).
    const QList<FinalChange>& finalChanges() const { return finalChanges_.changes(); }
    static constexpr qsizetype maxFinalChanges = FinalChangeLog::maxKept;
    // What the host knows of the judge devices' clocks (decides nothing).
    const JudgeClocks& clocks() const { return clocks_; }
    // The finals made are those finalized among these results (a loaded
    // meet, or the results made again from the entries).
    void setMadeFinals(const QList<FinalResult>& results);
    // A final result written at this value: the finals made hold it (and no
    // finalize waits for it any more), so the results and the book agree.
    void noteMadeFinal(const AthleteEventKey& key, double value);
    // The finalizes that wait, the clocks and the changes of made finals of
    // a loaded meet.
    void setWaiting(const QList<AthleteEventKey>& waiting);
    void setClocks(const JudgeClocks& clocks) { clocks_ = clocks; }
    void setFinalChanges(const QList<FinalChange>& changes);
    // The latest change of a made final that the entry with this id made
    // (coming, or changed) among those kept, none when it made none.
    const FinalChange* finalChangeBy(const QUuid& entryID) const;
    // No finalize waits any more (the meet ended, or another one came).
    void forgetWaiting() { waiting_.clear(); }

    // ---- The whole state as the restore snapshot keeps it ---------------------
    // A book of the snapshot's logs, with its indexes and scores made, every
    // entry counting as processed, and the state of the finals, the clocks
    // and the changes the snapshot keeps (made finals from its finalized
    // results): made on the thread that decodes a snapshot, so that a restore
    // takes it whole.
    static ScoreBook ofSnapshot(const MeetSnapshot& snapshot);
    // Writes the logs, the finalizes waiting, the clocks and the changes of
    // made finals into the snapshot (implicitly shared: cheap). The places
    // of entries that went are closed first (a pass over the logs when one
    // is open), or, for a snapshot its writer closes on a thread of its
    // own, handed over open with their marks (MeetSnapshot::openPlaces):
    // then what the snapshot costs here does not grow with the logs.
    enum class Places { closed, leftOpen };
    void exportTo(MeetSnapshot& snapshot, Places places = Places::closed) const;
    // The finalizes waiting and the clocks, as both the snapshot and the
    // saved project keep them (the link's record), and their taking back.
    void exportLinkTo(MeetLinkRecord& record) const;
    void takeLink(const MeetLinkRecord& record);

    // ---- Changes of stored entries outside the rule ----------------------------
    // Puts the entry in the place of the stored one with the same id; false
    // when there is none (a loaded meet's entries given their device's slot).
    bool replace(const ScoreLog& entry);
    // Removes the entries that match; how many went.
    qsizetype removeIf(const std::function<bool(const ScoreLog&)>& matches);
    // Empties the logs and forgets every processed id, held entry and the
    // state of the finals, the clocks and the changes.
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
    // With the places of entries that went still open (see logs()).
    mutable QList<ScoreLog> logs_;
    // The sequence number of each entry of the logs, at the same position:
    // strictly growing, so a number's position is found by a binary search
    // and stays right when an entry before it goes. An open place keeps the
    // number of the entry that went, marked with kGone.
    mutable QList<quint64> sequences_;
    quint64 nextSequence_ = 0;
    static constexpr quint64 kGone = quint64(1) << 63;
    static bool isGone(quint64 sequence) { return (sequence & kGone) != 0; }
    mutable qsizetype openPlaces_ = 0;
    // Closes the open places: the entries after each move up (positions
    // change, sequence numbers do not).
    void closePlaces() const;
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
    QList<HeldScore> scoresQueuedDuringRestore_;
    QSet<QUuid> heldIDs_;
    QHash<QString, qsizetype> heldByDevice_;
    // Removes these entries (by sequence number) and forgets their ids.
    void removeEntries(const QList<quint64>& sequences);
    // Stores the entry as it stands: counts as processed and is appended.
    void putEntry(const ScoreLog& entry);

    // The parts of apply (ScoreBookChanges.cpp).
    ScoreChangeOutcome applyEntry(const ScoreChange& change);
    ScoreChangeOutcome applyCorrection(const ScoreChange& change);
    ScoreChangeOutcome applyFinalize(const ScoreChange& change);
    ScoreChangeOutcome applyChoice(const ScoreChange& change);
    // After an entry of the athlete on the event was stored: the questions
    // there whose standing entry stands no more, or whose device sent a
    // later entry, are closed (their entries count no more).
    // `replaced`: the entries the one stored took the place of.
    void closeQuestions(const AthleteEventKey& key, const QString& device, const QUuid& by, Date at,
                        const QList<ScoreLog>& replaced);
    void noteAnswered(const QUuid& id);
    // What a normal entry or a deduction replaces: the sequence numbers of
    // the entries that go, the slot it counts in, or why it does not count
    // (with what stands).
    struct Decision {
        ScoreOutcome outcome = ScoreOutcome::stored;
        QList<quint64> replaced;
        std::optional<JudgeSlot> slot;
        const ScoreLog* standing = nullptr;
    };
    Decision decideNormal(const ScoreChange& change) const;
    Decision decideDeduction(const ScoreChange& change) const;
    // Of the entry against one that stands: later, superseded or undecidable.
    Decision against(const ScoreChange& change, const ScoreLog& standing) const;
    // After the athlete's entries on the event changed: a made final that
    // moved is noted (with the outcome), a waiting finalize whose final can
    // be made now is made.
    void settleFinal(const AthleteEventKey& key, const QUuid& entryID, FinalChangeCause cause, const QString& by,
                     Date at, std::optional<double> earlier, std::optional<double> value, ScoreChangeOutcome& outcome);

    // By device and event, where the device's latest normal entry there
    // stands in the logs, and its slot: made when first asked for, kept up
    // as entries come.
    struct DeviceSlot {
        quint64 sequence = 0;
        JudgeSlot slot = JudgeSlot::A;
    };
    mutable std::optional<QHash<QPair<QString, EventType>, DeviceSlot>> deviceSlots_;
    void noteDeviceSlot(const ScoreLog& entry, quint64 sequence) const;

    JudgeClocks clocks_;
    // Its list of questions is made from asked_ when read (questions()).
    mutable ScoreOrder order_;
    mutable bool questionsListed_ = true;
    ScoreQuestionStore asked_;
    // Where each entry's latest choice stands in order_.choices.
    QHash<QUuid, qsizetype> choiceOf_;
    void noteChoice(const ScoreChoice& choice);
    // Closes a question the entries settled (by the entry `by`), as the
    // score audit keeps it.
    void settleQuestion(const QUuid& entryID, const QUuid& by, Date at, const QList<ScoreLog>& replaced = {});
    // A choice on an entry whose question the director settled before.
    ScoreChangeOutcome changeChoice(const ScoreChange& change);
    QSet<QUuid> answered_;
    // Per device, the connection it was last heard on and whether it said
    // there that it marks its queue (never kept: numbers are the process's
    // own; a restored or loaded order takes each device as back on its link).
    struct DeviceLink {
        quint64 link = 0;
        bool marks = false;
    };
    QHash<QString, DeviceLink> links_;
    // After the order was replaced (a restore, a loaded meet).
    void linksComeBack();
    // The device's change was taken: it was heard at this number.
    void noteHeard(const QString& deviceCode, std::optional<quint64> number);
    QHash<AthleteEventKey, double> made_;
    QSet<AthleteEventKey> waiting_;
    // The changes of made finals, and the latest each entry made.
    FinalChangeLog finalChanges_;
};

} // namespace corvexa
