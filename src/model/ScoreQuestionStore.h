#pragma once
// The questions open for the director (ScoreQuestion.h), kept by the entry
// asked about: oldest first, and found by entry, by athlete and event, and
// by the device and event they came from (one card each), so that opening,
// closing or finding one costs the same however many are open. Every change
// is noted, so that a list of them changes only its rows that changed.

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVarLengthArray>

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "model/ChangeTrail.h"
#include "model/ResultRow.h"
#include "model/ScoreQuestion.h"

namespace corvexa {

// One change of the open questions: one opened (the newest of its device
// and event), closed, or changed (its entry corrected).
struct ScoreQuestionChange {
    enum class Kind { opened, closed, changed };
    Kind kind = Kind::opened;
    QUuid entryID;
    QString deviceCode;
    EventType event = EventType::unassigned;
};

class ScoreQuestionStore {
public:
    // The device and event a question came from.
    using Group = std::pair<QString, EventType>;
    static Group groupOf(const ScoreQuestion& question)
    {
        return {question.entry.deviceID, question.entry.apparatus};
    }

    qsizetype size() const { return qsizetype(bySequence_.size()); }
    bool isEmpty() const { return bySequence_.empty(); }
    const ScoreQuestion* find(const QUuid& entryID) const;
    // The open questions of the athlete on the event, oldest first.
    QList<QUuid> questionsOf(const AthleteEventKey& key) const;

    // Opens a question, the newest.
    void open(const ScoreQuestion& question);
    // Closes the question of this entry; none when none is open.
    std::optional<ScoreQuestion> close(const QUuid& entryID);
    // The entry asked about as it stands now (a correction of it).
    bool changeEntry(const ScoreLog& entry);

    // The devices and events that have questions open, in the order of
    // their oldest open question; how many each has, and their entries'
    // ids oldest first.
    QList<Group> groups() const;
    qsizetype countOf(const Group& group) const;
    QList<QUuid> entriesOf(const Group& group) const;

    // Every open question, oldest first.
    QList<ScoreQuestion> list() const;
    // Replaces the questions (a restore, a project opened): a change of the
    // whole list.
    void assign(const QList<ScoreQuestion>& questions);
    void clear() { assign({}); }

    // The changes since a revision, in order; none when the whole list was
    // replaced since, or too many came (read the whole list again).
    quint64 revision() const { return trail_.revision(); }
    std::optional<QList<ScoreQuestionChange>> changesSince(quint64 revision) const
    {
        return trail_.since(revision);
    }

private:
    void put(const ScoreQuestion& question);
    std::optional<ScoreQuestion> take(const QUuid& entryID);
    void note(ScoreQuestionChange::Kind kind, const ScoreQuestion& question);

    quint64 next_ = 0;
    std::map<quint64, ScoreQuestion> bySequence_;
    QHash<QUuid, quint64> byEntry_;
    QHash<AthleteEventKey, QVarLengthArray<quint64, 2>> byPair_;
    std::map<Group, std::set<quint64>> byGroup_;
    ChangeTrail<ScoreQuestionChange> trail_;
};

} // namespace corvexa
