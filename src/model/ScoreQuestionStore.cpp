/*
 * Keeps each question once in a map under a rising sequence number, while three indexes (by entry,
 * by athlete and event, by device and event) hold only those numbers. put fills all four
 * containers and take empties them again, so they stay in step. The public calls note each single
 * change in the trail on top of that; assign replaces everything and resets the trail instead.
 */
#include "model/ScoreQuestionStore.h"

#include <algorithm>

namespace corvexa {

// The pointer leads into the map's own node: other questions may come and go, but closing this one
// or assigning a new list ends it.
const ScoreQuestion* ScoreQuestionStore::find(const QUuid& entryID) const
{
    const auto at = byEntry_.constFind(entryID);
    if (at == byEntry_.cend())
        return nullptr;
    const auto found = bySequence_.find(*at);
    return found == bySequence_.end() ? nullptr : &found->second;
}

QList<QUuid> ScoreQuestionStore::questionsOf(const AthleteEventKey& key) const
{
    QList<QUuid> ids;
    const auto at = byPair_.constFind(key);
    if (at == byPair_.cend())
        return ids;
    for (quint64 sequence : *at)
        if (const auto found = bySequence_.find(sequence); found != bySequence_.end())
            ids.push_back(found->second.entry.id);
    return ids;
}

// The entry must have no question yet: byEntry_ would otherwise lose the older number, and that
// question could no longer be found or closed.
void ScoreQuestionStore::put(const ScoreQuestion& question)
{
    // Numbers only rise, and assign does not start them over, so the map's order is the order of
    // opening.
    const quint64 sequence = next_++;
    bySequence_.emplace(sequence, question);
    byEntry_.insert(question.entry.id, sequence);
    byPair_[{question.entry.athleteID, question.entry.apparatus}].push_back(sequence);
    byGroup_[groupOf(question)].insert(sequence);
}

void ScoreQuestionStore::note(ScoreQuestionChange::Kind kind, const ScoreQuestion& question)
{
    trail_.note({kind, question.entry.id, question.entry.deviceID, question.entry.apparatus});
}

// Asking again is noted as a close and then an open, and moves the question to the newest place.
void ScoreQuestionStore::open(const ScoreQuestion& question)
{
    // One question per entry: asked again, the newer one stands.
    close(question.entry.id);
    put(question);
    note(ScoreQuestionChange::Kind::opened, question);
}

std::optional<ScoreQuestion> ScoreQuestionStore::close(const QUuid& entryID)
{
    std::optional<ScoreQuestion> question = take(entryID);
    if (question)
        note(ScoreQuestionChange::Kind::closed, *question);
    return question;
}

// Removes without a note, so that close can note it and assign can stay silent.
std::optional<ScoreQuestion> ScoreQuestionStore::take(const QUuid& entryID)
{
    const auto at = byEntry_.constFind(entryID);
    if (at == byEntry_.cend())
        return std::nullopt;
    const quint64 sequence = *at;
    byEntry_.erase(at);
    const auto found = bySequence_.find(sequence);
    if (found == bySequence_.end())
        return std::nullopt;
    ScoreQuestion question = std::move(found->second);
    bySequence_.erase(found);
    const AthleteEventKey key{question.entry.athleteID, question.entry.apparatus};
    if (auto pair = byPair_.find(key); pair != byPair_.end()) {
        pair->erase(std::remove(pair->begin(), pair->end(), sequence), pair->end());
        if (pair->isEmpty())
            byPair_.erase(pair);
    }
    if (auto group = byGroup_.find(groupOf(question)); group != byGroup_.end()) {
        group->second.erase(sequence);
        // groups() reads the first number of each set, so an emptied set must go.
        if (group->second.empty())
            byGroup_.erase(group);
    }
    return question;
}

// Swaps the entry under its old number, so the question keeps its age. Another athlete, event or
// device is refused with false, as byPair_ and byGroup_ are filed under those.
bool ScoreQuestionStore::changeEntry(const ScoreLog& entry)
{
    const auto at = byEntry_.constFind(entry.id);
    if (at == byEntry_.cend())
        return false;
    const auto found = bySequence_.find(*at);
    if (found == bySequence_.end())
        return false;
    ScoreQuestion& question = found->second;
    // The place and device it was asked of stay.
    if (entry.athleteID != question.entry.athleteID || entry.apparatus != question.entry.apparatus
        || entry.deviceID != question.entry.deviceID)
        return false;
    question.entry = entry;
    note(ScoreQuestionChange::Kind::changed, question);
    return true;
}

QList<ScoreQuestionStore::Group> ScoreQuestionStore::groups() const
{
    QList<std::pair<quint64, Group>> oldest;
    oldest.reserve(qsizetype(byGroup_.size()));
    // With one group holding 4 and 7 and another holding 2, the pairs carry 4 and 2, and the sort
    // puts the second group first.
    for (const auto& [group, sequences] : byGroup_)
        oldest.push_back({*sequences.begin(), group});
    std::sort(oldest.begin(), oldest.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Group> groups;
    groups.reserve(oldest.size());
    for (const auto& [sequence, group] : std::as_const(oldest))
        groups.push_back(group);
    return groups;
}

qsizetype ScoreQuestionStore::countOf(const Group& group) const
{
    const auto found = byGroup_.find(group);
    return found == byGroup_.end() ? 0 : qsizetype(found->second.size());
}

QList<QUuid> ScoreQuestionStore::entriesOf(const Group& group) const
{
    QList<QUuid> ids;
    const auto found = byGroup_.find(group);
    if (found == byGroup_.end())
        return ids;
    ids.reserve(qsizetype(found->second.size()));
    // The set runs upwards, so oldest first; at() relies on take removing a number from set and
    // map together.
    for (quint64 sequence : found->second)
        ids.push_back(bySequence_.at(sequence).entry.id);
    return ids;
}

QList<ScoreQuestion> ScoreQuestionStore::list() const
{
    QList<ScoreQuestion> questions;
    questions.reserve(size());
    for (const auto& [sequence, question] : bySequence_)
        questions.push_back(question);
    return questions;
}

void ScoreQuestionStore::assign(const QList<ScoreQuestion>& questions)
{
    bySequence_.clear();
    byEntry_.clear();
    byPair_.clear();
    byGroup_.clear();
    for (const ScoreQuestion& question : questions) {
        // One question per entry (a damaged file may hold two): the later.
        take(question.entry.id);
        put(question);
    }
    trail_.reset();
}

} // namespace corvexa
