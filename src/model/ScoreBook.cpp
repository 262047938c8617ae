#include "model/ScoreBook.h"

#include <algorithm>
#include <utility>

#include "model/Json.h"
#include "model/Log.h"
#include "model/MeetSnapshot.h"
#include "model/ScoreRule.h"

namespace corvexa {

void ScoreBook::IdIndex::add(const ScoreLog& entry, quint64 sequence)
{
    // One look-up each: an id met before leaves the hash as large as it was.
    const qsizetype ids = byID.size();
    quint64& found = byID[entry.id];
    if (byID.size() == ids)
        sharedIDs = true; // the first entry with an id is the one found
    else
        found = sequence;
}

const ScoreBook::PairEntries* ScoreBook::PairIndex::find(const AthleteEventKey& key) const
{
    const auto table = byEvent.constFind(key.event);
    if (table == byEvent.cend())
        return nullptr;
    const auto pair = table->constFind(key.athleteID);
    return pair == table->cend() ? nullptr : &*pair;
}

ScoreBook::PairEntries* ScoreBook::PairIndex::find(const AthleteEventKey& key)
{
    const auto table = byEvent.find(key.event);
    if (table == byEvent.end())
        return nullptr;
    const auto pair = table->find(key.athleteID);
    return pair == table->end() ? nullptr : &*pair;
}

void ScoreBook::PairIndex::take(const AthleteEventKey& key, quint64 sequence)
{
    const auto table = byEvent.find(key.event);
    if (table == byEvent.end())
        return;
    const auto pair = table->find(key.athleteID);
    if (pair == table->end())
        return;
    pair->sequences.removeOne(sequence);
    pair->score.reset();
    if (pair->sequences.isEmpty())
        table->erase(pair);
}

void ScoreBook::PairIndex::add(const ScoreLog& entry, quint64 sequence)
{
    PairEntries& pair = at({entry.athleteID, entry.apparatus});
    pair.sequences.push_back(sequence);
    pair.score.reset();
}

void ScoreBook::PairIndex::changed(const ScoreLog& entry)
{
    if (PairEntries* pair = find({entry.athleteID, entry.apparatus}))
        pair->score.reset();
}

const ScoreBook::IdIndex& ScoreBook::idIndex() const
{
    if (!ids_) {
        ids_.emplace();
        ids_->byID.reserve(size());
        for (qsizetype i = 0; i < logs_.size(); ++i)
            if (!isGone(sequences_.at(i)))
                ids_->add(logs_.at(i), sequences_.at(i));
    }
    return *ids_;
}

const ScoreBook::PairIndex& ScoreBook::pairIndex() const
{
    if (!pairs_) {
        pairs_.emplace();
        // Most athletes have several entries on an event: half an event's
        // entries is room enough for its pairs without growing its table as
        // it fills.
        QHash<EventType, qsizetype> entriesOn;
        for (qsizetype i = 0; i < logs_.size(); ++i)
            if (!isGone(sequences_.at(i)))
                ++entriesOn[logs_.at(i).apparatus];
        for (auto it = entriesOn.cbegin(); it != entriesOn.cend(); ++it)
            pairs_->byEvent[it.key()].reserve(*it / 2);
        for (qsizetype i = 0; i < logs_.size(); ++i)
            if (!isGone(sequences_.at(i)))
                pairs_->add(logs_.at(i), sequences_.at(i));
    }
    return *pairs_;
}

void ScoreBook::resetIndexes()
{
    ids_.reset();
    pairs_.reset();
    deviceSlots_.reset();
}

void ScoreBook::noteDeviceSlot(const ScoreLog& entry, quint64 sequence) const
{
    if (entry.kind != ScoreEntryKind::normal || entry.deviceID.isEmpty() || !entry.judgeSlot)
        return;
    // The latest as the host took them, never by the tablet's stamp.
    const auto key = qMakePair(entry.deviceID, entry.apparatus);
    const auto found = deviceSlots_->find(key);
    if (found == deviceSlots_->end())
        deviceSlots_->insert(key, {sequence, *entry.judgeSlot});
    else if (sequence >= found->sequence)
        *found = {sequence, *entry.judgeSlot};
}

std::optional<JudgeSlot> ScoreBook::slotOfDevice(const QString& deviceCode, EventType event) const
{
    if (!deviceSlots_) {
        deviceSlots_.emplace();
        for (qsizetype i = 0; i < logs_.size(); ++i)
            if (!isGone(sequences_.at(i)))
                noteDeviceSlot(logs_.at(i), sequences_.at(i));
    }
    const auto found = deviceSlots_->constFind(qMakePair(deviceCode, event));
    return found == deviceSlots_->cend() ? std::nullopt : std::optional<JudgeSlot>(found->slot);
}

qsizetype ScoreBook::positionOfSequence(quint64 sequence) const
{
    // Sequence numbers only grow along the logs and every entry ever put
    // took one: an entry stands at its number's place, or before it by at
    // most as many places as entries have gone (open places count as
    // standing). Only that stretch is searched (a single place while none
    // has gone).
    if (sequence >= nextSequence_ || sequences_.isEmpty())
        return -1;
    const quint64 gone = nextSequence_ - quint64(sequences_.size());
    const auto first = sequences_.cbegin() + qsizetype(sequence > gone ? sequence - gone : 0);
    const auto end = sequences_.cbegin() + qsizetype(std::min(sequence + 1, quint64(sequences_.size())));
    if (first >= end)
        return -1;
    const auto it = std::lower_bound(first, end, sequence,
                                     [](quint64 standing, quint64 wanted) { return (standing & ~kGone) < wanted; });
    return it != end && *it == sequence ? qsizetype(it - sequences_.cbegin()) : -1; // an open place never matches
}

qsizetype ScoreBook::positionOf(const QUuid& id) const
{
    const auto it = idIndex().byID.constFind(id);
    return it == idIndex().byID.cend() ? -1 : positionOfSequence(*it);
}

std::optional<quint64> ScoreBook::sequenceOf(const QUuid& id) const
{
    const auto it = idIndex().byID.constFind(id);
    return it == idIndex().byID.cend() ? std::nullopt : std::optional<quint64>(*it);
}

void ScoreBook::push(const ScoreLog& entry)
{
    const quint64 sequence = nextSequence_++;
    logs_.push_back(entry);
    sequences_.push_back(sequence);
    if (ids_)
        ids_->add(logs_.constLast(), sequence);
    if (pairs_)
        pairs_->add(logs_.constLast(), sequence);
    if (deviceSlots_)
        noteDeviceSlot(logs_.constLast(), sequence);
    noteChange(ScoreLogChange::Kind::added, logs_.constLast());
}

void ScoreBook::removeAt(qsizetype position)
{
    const ScoreLog& gone = logs_.at(position);
    const quint64 sequence = sequences_.at(position);
    noteChange(ScoreLogChange::Kind::removed, gone);
    if (ids_) {
        if (ids_->sharedIDs)
            ids_.reset(); // another entry may be found by this id now
        else
            ids_->byID.remove(gone.id);
    }
    if (pairs_)
        pairs_->take({gone.athleteID, gone.apparatus}, sequence);
    // The place stays open: the entries after it do not move. Once the open
    // places are an eighth of the logs they close, all in one pass.
    sequences_[position] = sequence | kGone;
    ++openPlaces_;
    if (openPlaces_ >= 64 && openPlaces_ * 8 >= logs_.size())
        closePlaces();
}

void ScoreBook::closePlaces() const
{
    if (openPlaces_ == 0)
        return;
    qsizetype to = 0;
    for (qsizetype from = 0; from < logs_.size(); ++from) {
        if (isGone(sequences_.at(from)))
            continue;
        if (to != from) {
            logs_[to] = std::move(logs_[from]);
            sequences_[to] = sequences_.at(from);
        }
        ++to;
    }
    logs_.resize(to);
    sequences_.resize(to);
    openPlaces_ = 0;
}

const QList<ScoreLog>& ScoreBook::logs() const
{
    closePlaces();
    return logs_;
}

void ScoreBook::setLogs(const QList<ScoreLog>& logs)
{
    logs_ = logs;
    openPlaces_ = 0;
    sequences_.resize(logs_.size());
    for (qsizetype i = 0; i < sequences_.size(); ++i)
        sequences_[i] = quint64(i);
    nextSequence_ = quint64(logs_.size());
    resetIndexes();
    noteReset();
    // The state of the finals, the clocks and the changes belonged to the
    // logs replaced.
    clocks_.clear();
    made_.clear();
    waiting_.clear();
    finalChanges_.clear();
    // The order starts past the entries' numbers.
    setOrder(ScoreOrder{});
}

ScoreBook ScoreBook::ofLogs(const QList<ScoreLog>& logs)
{
    ScoreBook book;
    book.setLogs(logs);
    book.markLogsProcessed();
    book.idIndex();
    // The scores too: the restore that takes the book reads every one.
    const PairIndex& index = book.pairIndex();
    for (auto table = index.byEvent.cbegin(); table != index.byEvent.cend(); ++table)
        for (auto pair = table->cbegin(); pair != table->cend(); ++pair)
            book.scoreOf(pair.key(), table.key(), *pair);
    return book;
}

ScoreBook ScoreBook::ofSnapshot(const MeetSnapshot& snapshot)
{
    ScoreBook book = ofLogs(snapshot.scoreLogs);
    book.setMadeFinals(snapshot.finalResults);
    book.takeLink(snapshot);
    book.setFinalChanges(snapshot.finalChanges);
    book.setOrder(snapshot.scoreOrder);
    return book;
}

void ScoreBook::exportTo(MeetSnapshot& snapshot, Places places) const
{
    // The snapshot's marks are the book's sequence numbers as they stand.
    static_assert(MeetSnapshot::OpenPlaces::gone == kGone);
    if (places == Places::leftOpen && openPlaces_ > 0) {
        snapshot.scoreLogs = logs_;
        snapshot.openPlaces = {sequences_, openPlaces_};
    } else {
        snapshot.scoreLogs = logs();
        snapshot.openPlaces = {};
    }
    exportLinkTo(snapshot);
    snapshot.finalChanges = finalChanges_.changes();
    snapshot.scoreOrder = order();
}

void ScoreBook::exportLinkTo(MeetLinkRecord& record) const
{
    // In one order whatever the table's: the same state writes the same file.
    QList<AthleteEventKey> waiting(waiting_.cbegin(), waiting_.cend());
    std::sort(waiting.begin(), waiting.end(), [](const AthleteEventKey& a, const AthleteEventKey& b) {
        if (a.athleteID != b.athleteID)
            return a.athleteID < b.athleteID;
        return int(a.event) < int(b.event);
    });
    record.waitingFinalizes = waiting;
    record.judgeClocks = clocks_;
}

void ScoreBook::takeLink(const MeetLinkRecord& record)
{
    setWaiting(record.waitingFinalizes);
    clocks_ = record.judgeClocks;
}

void ScoreBook::setOrder(const ScoreOrder& order)
{
    order_ = order;
    // The next number is past every one given, whatever a damaged file says;
    // a number the host cannot have given never turns the count back to 0,
    // and a device's mark past the ceiling is no mark.
    if (!ScoreOrder::isGiven(order_.next))
        order_.next = 1;
    for (QMap<QString, quint64>* marks : {&order_.lastHeard, &order_.wentOffline})
        marks->removeIf([](QMap<QString, quint64>::iterator mark) { return !ScoreOrder::isGiven(mark.value()); });
    const auto past = [this](const ScoreLog& entry) {
        for (const std::optional<quint64>& number : {entry.arrival, entry.correctedArrival})
            if (number && ScoreOrder::isGiven(*number) && *number >= order_.next)
                order_.next = *number + 1;
    };
    for (const ScoreLog& entry : std::as_const(logs_))
        past(entry);
    for (const ScoreQuestion& question : std::as_const(order_.questions))
        past(question.entry);
    if (order_.answered.size() > kAnsweredKept)
        order_.answered.remove(0, order_.answered.size() - kAnsweredKept);
    answered_ = QSet<QUuid>(order_.answered.cbegin(), order_.answered.cend());
    asked_.assign(order_.questions);
    questionsListed_ = false;
    choiceOf_.clear();
    for (qsizetype i = 0; i < order_.choices.size(); ++i)
        choiceOf_.insert(order_.choices.at(i).entry.id, i);
    linksComeBack();
}

void ScoreBook::linksComeBack()
{
    // The devices on a link now come back into this order, on the link they
    // are on (and with what they said there): each was away since it was
    // last heard in it.
    for (auto it = links_.cbegin(); it != links_.cend(); ++it) {
        order_.wentOffline.insert(it.key(), order_.lastHeard.value(it.key(), 0));
        if (order_.lastHeard.contains(it.key()))
            order_.cameBack.insert(it.key(), order_.next);
        else
            order_.cameBack.remove(it.key());
    }
}

const QList<ScoreQuestion>& ScoreBook::questions() const
{
    if (!questionsListed_) {
        order_.questions = asked_.list();
        questionsListed_ = true;
    }
    return order_.questions;
}

const ScoreOrder& ScoreBook::order() const
{
    questions();
    return order_;
}

const ScoreChoice* ScoreBook::latestChoiceOf(const QUuid& entryID) const
{
    const auto found = choiceOf_.constFind(entryID);
    return found == choiceOf_.cend() ? nullptr : &order_.choices.at(*found);
}

void ScoreBook::noteChoice(const ScoreChoice& choice)
{
    order_.choices.push_back(choice);
    choiceOf_.insert(choice.entry.id, order_.choices.size() - 1);
}

void ScoreBook::settleQuestion(const QUuid& entryID, const QUuid& by, Date at, const QList<ScoreLog>& replaced)
{
    const std::optional<ScoreQuestion> question = asked_.close(entryID);
    if (!question)
        return;
    questionsListed_ = false;
    noteAnswered(entryID);
    ScoreChoice settled;
    settled.entry = question->entry;
    // What stood, as it stands or as it stood when it went.
    if (const ScoreLog* standing = find(question->standingID))
        settled.standing = *standing;
    for (const ScoreLog& gone : replaced)
        if (gone.id == question->standingID)
            settled.standing = gone;
    settled.at = at;
    settled.settledBy = by;
    order_.settled.push_back(settled);
}

void ScoreBook::noteAnswered(const QUuid& id)
{
    if (answered_.contains(id))
        return;
    answered_.insert(id);
    order_.answered.push_back(id);
    // The latest ones are kept: a tablet resends what it was not yet told
    // is safe, soon after; what is kept stays bounded whatever it sends.
    if (order_.answered.size() > kAnsweredKept)
        answered_.remove(order_.answered.takeFirst());
}

void ScoreBook::stamp(ScoreChange& change)
{
    if (!change.at)
        return;
    if (change.kind == ScoreChange::Kind::correction || change.kind == ScoreChange::Kind::hostCorrection) {
        change.entry.correctedArrival = order_.next++;
        return;
    }
    if (change.kind != ScoreChange::Kind::entry)
        return;
    ScoreLog& entry = change.entry;
    entry.correctedArrival.reset();
    entry.receivedAt = *change.at;
    entry.arrival = order_.next++;
    entry.offlineSince.reset();
    entry.cameBack.reset();
    const QString& device = change.device;
    if (device.isEmpty())
        return;
    // A device that marks one entry marks its queue.
    if (entry.madeOffline)
        if (const auto link = links_.find(device); link != links_.end())
            link->marks = true;
    // The device's mark, where its link came up again since it was last
    // heard; never heard before that (a snapshot older than its first
    // message): from the start.
    if (entry.madeOffline) {
        entry.offlineSince = order_.wentOffline.value(device, 0);
        return;
    }
    // A device that never said whether an entry waited in its queue: one
    // sent after its link came back may have, so the stretch it was away
    // goes with it.
    if (!marksQueue(device) && order_.cameBack.contains(device)) {
        entry.offlineSince = order_.wentOffline.value(device, 0);
        entry.cameBack = order_.cameBack.value(device);
    }
}

void ScoreBook::heard(const QString& deviceCode, quint64 link)
{
    if (deviceCode.isEmpty())
        return;
    const auto known = links_.constFind(deviceCode);
    if (known != links_.cend() && known->link == link)
        return;
    // Its link came up: whatever it made offline, it made after it was last
    // heard on the one before. Heard before (on an earlier link, or in the
    // order a restore or a project brought back), it was away until now.
    const bool before = known != links_.cend() || order_.lastHeard.contains(deviceCode);
    links_.insert(deviceCode, {link, false});
    order_.wentOffline.insert(deviceCode, order_.lastHeard.value(deviceCode, 0));
    if (before)
        order_.cameBack.insert(deviceCode, order_.next);
    else
        order_.cameBack.remove(deviceCode);
}

void ScoreBook::marksQueue(const QString& deviceCode, quint64 link)
{
    if (deviceCode.isEmpty())
        return;
    heard(deviceCode, link);
    links_[deviceCode].marks = true;
}

bool ScoreBook::marksQueue(const QString& deviceCode) const
{
    const auto known = links_.constFind(deviceCode);
    return known != links_.cend() && known->marks;
}

void ScoreBook::noteHeard(const QString& deviceCode, std::optional<quint64> number)
{
    if (deviceCode.isEmpty() || !number)
        return;
    // Every entry numbered below reached the host before the device was
    // last heard; its own entry is its own.
    const auto known = order_.lastHeard.constFind(deviceCode);
    if (known == order_.lastHeard.cend() || *known < *number)
        order_.lastHeard.insert(deviceCode, *number);
}

const ScoreLog* ScoreBook::askedEntry(const QUuid& id) const
{
    const ScoreQuestion* question = asked_.find(id);
    return question ? &question->entry : nullptr;
}

void ScoreBook::adoptLogs(ScoreBook&& made)
{
    logs_ = std::move(made.logs_);
    sequences_ = std::move(made.sequences_);
    nextSequence_ = made.nextSequence_;
    openPlaces_ = made.openPlaces_;
    ids_ = std::move(made.ids_);
    pairs_ = std::move(made.pairs_);
    deviceSlots_ = std::move(made.deviceSlots_);
    processed_ = std::move(made.processed_);
    clocks_ = std::move(made.clocks_);
    made_ = std::move(made.made_);
    waiting_ = std::move(made.waiting_);
    finalChanges_ = std::move(made.finalChanges_);
    order_ = std::move(made.order_);
    answered_ = std::move(made.answered_);
    asked_ = std::move(made.asked_);
    questionsListed_ = made.questionsListed_;
    choiceOf_ = std::move(made.choiceOf_);
    linksComeBack();
    noteReset();
}

void ScoreBook::noteChange(ScoreLogChange::Kind kind, const ScoreLog& entry)
{
    changes_.note({kind, entry.id, {entry.athleteID, entry.apparatus}});
}

void ScoreBook::noteReset()
{
    changes_.reset();
}

std::optional<QList<ScoreLogChange>> ScoreBook::changesSince(quint64 revision) const
{
    return changes_.since(revision);
}

const ScoreLog* ScoreBook::find(const QUuid& id) const
{
    const qsizetype position = positionOf(id);
    return position < 0 ? nullptr : &logs_.at(position);
}

QList<const ScoreLog*> ScoreBook::entriesIn(const PairEntries& pair) const
{
    QList<const ScoreLog*> entries;
    entries.reserve(pair.sequences.size());
    for (quint64 sequence : pair.sequences)
        if (const qsizetype position = positionOfSequence(sequence); position >= 0)
            entries.push_back(&logs_.at(position));
    return entries;
}

QList<const ScoreLog*> ScoreBook::entriesOf(const QUuid& athleteID, EventType event) const
{
    const PairEntries* pair = pairIndex().find({athleteID, event});
    return pair ? entriesIn(*pair) : QList<const ScoreLog*>();
}

const ScoreBook::PairScore& ScoreBook::scoreOf(const QUuid& athleteID, EventType event, const PairEntries& pair) const
{
    if (!pair.score) {
        PairScore made;
        const QList<const ScoreLog*> entries = entriesIn(pair);
        const auto normal = std::find_if(entries.cbegin(), entries.cend(),
                                         [](const ScoreLog* entry) { return entry->kind == ScoreEntryKind::normal; });
        if (normal != entries.cend() && event != EventType::unassigned)
            made.firstNormal = sequences_.at(*normal - logs_.constData());
        made.score = computeFinalScore(athleteID, event, entries);
        pair.score = made;
    }
    return *pair.score;
}

std::optional<double> ScoreBook::finalScoreOf(const QUuid& athleteID, EventType event) const
{
    const PairEntries* pair = pairIndex().find({athleteID, event});
    return pair ? scoreOf(athleteID, event, *pair).score : std::nullopt; // no entries, no score
}

QList<std::pair<QUuid, std::optional<double>>> ScoreBook::finalScoresOn(EventType event) const
{
    QList<std::pair<QUuid, std::optional<double>>> scores;
    const PairIndex& index = pairIndex();
    const auto table = index.byEvent.constFind(event);
    if (table == index.byEvent.cend())
        return scores;
    scores.reserve(table->size());
    for (auto it = table->cbegin(); it != table->cend(); ++it)
        scores.push_back({it.key(), scoreOf(it.key(), event, *it).score});
    return scores;
}

QList<AthleteEventScore> ScoreBook::scoresInEntryOrder() const
{
    // A pair with a score has normal entries: it is put where its first one
    // stands, and sequence numbers follow the logs' order.
    std::vector<std::pair<quint64, AthleteEventScore>> placed;
    const PairIndex& index = pairIndex();
    for (auto table = index.byEvent.cbegin(); table != index.byEvent.cend(); ++table)
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            const PairScore& scored = scoreOf(it.key(), table.key(), *it);
            if (scored.score && scored.firstNormal)
                placed.push_back({*scored.firstNormal, {it.key(), table.key(), *scored.score}});
        }
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<AthleteEventScore> scores;
    scores.reserve(qsizetype(placed.size()));
    for (const auto& [sequence, score] : placed)
        scores.push_back(score);
    return scores;
}

void ScoreBook::markLogsProcessed()
{
    processed_.clear();
    processed_.reserve(size());
    for (const ScoreLog& log : logs()) // no copy of a list shared with the caller
        processed_.insert(log.id);
}

bool ScoreBook::isDuplicate(const ScoreLog& entry)
{
    if (answered_.contains(entry.id))
        return true;
    if (asked_.find(entry.id))
        return true;
    if (!processed_.contains(entry.id))
        return false;
    if (find(entry.id))
        return true;
    logItems(QStringLiteral("⚠️ Score ID known but missing from logs — re-accepting:"), uuidText(entry.id));
    processed_.remove(entry.id);
    return false;
}

bool ScoreBook::replace(const ScoreLog& entry)
{
    const qsizetype position = positionOf(entry.id);
    if (position < 0)
        return false;
    ScoreLog& stored = logs_[position];
    if (stored.judgeSlot != entry.judgeSlot || stored.deviceID != entry.deviceID || stored.apparatus != entry.apparatus)
        deviceSlots_.reset();
    if (stored.athleteID != entry.athleteID || stored.apparatus != entry.apparatus) {
        // It moves to another athlete or event: gone from the first, then
        // back among the second's in the order of the logs.
        noteChange(ScoreLogChange::Kind::removed, stored);
        const quint64 sequence = sequences_.at(position);
        if (pairs_) {
            pairs_->take({stored.athleteID, stored.apparatus}, sequence);
            PairEntries& to = pairs_->at({entry.athleteID, entry.apparatus});
            to.sequences.insert(std::lower_bound(to.sequences.begin(), to.sequences.end(), sequence)
                                    - to.sequences.begin(),
                                sequence);
            to.score.reset();
        }
        stored = entry;
        noteChange(ScoreLogChange::Kind::added, stored);
        return true;
    }
    stored = entry;
    if (pairs_)
        pairs_->changed(stored);
    noteChange(ScoreLogChange::Kind::updated, stored);
    return true;
}

void ScoreBook::removeEntries(const QList<quint64>& sequences)
{
    // The replaced entries go from where they stand; the rest keep their
    // order and their places in the index.
    for (quint64 sequence : sequences) {
        const qsizetype position = positionOfSequence(sequence);
        if (position < 0)
            continue;
        const QUuid id = logs_.at(position).id;
        removeAt(position);
        if (!find(id)) {
            processed_.remove(id);
            // Replaced in its place: sent again, it changes nothing.
            noteAnswered(id);
        }
    }
}

void ScoreBook::putEntry(const ScoreLog& entry)
{
    processed_.insert(entry.id);
    push(entry);
}

std::optional<double> ScoreBook::madeFinal(const AthleteEventKey& key) const
{
    const auto found = made_.constFind(key);
    return found == made_.cend() ? std::nullopt : std::optional<double>(*found);
}

void ScoreBook::setMadeFinals(const QList<FinalResult>& results)
{
    made_.clear();
    for (const FinalResult& result : results) {
        const AthleteEventKey key{result.athleteID, result.apparatus};
        // The first result of an athlete and event is the one that counts.
        if (result.isFinalized && !made_.contains(key))
            made_.insert(key, result.finalScore);
    }
    // A final made is waited for no more.
    for (auto it = made_.cbegin(); it != made_.cend(); ++it)
        waiting_.remove(it.key());
}

void ScoreBook::noteMadeFinal(const AthleteEventKey& key, double value)
{
    made_.insert(key, value);
    waiting_.remove(key);
}

void ScoreBook::setFinalChanges(const QList<FinalChange>& changes)
{
    finalChanges_.set(changes);
}

const FinalChange* ScoreBook::finalChangeBy(const QUuid& entryID) const
{
    return finalChanges_.latestBy(entryID);
}

void ScoreBook::setWaiting(const QList<AthleteEventKey>& waiting)
{
    waiting_.clear();
    for (const AthleteEventKey& key : waiting)
        if (!made_.contains(key))
            waiting_.insert(key);
}

qsizetype ScoreBook::removeIf(const std::function<bool(const ScoreLog&)>& matches)
{
    // Each entry asked once.
    QList<qsizetype> going;
    for (qsizetype i = 0; i < logs_.size(); ++i)
        if (!isGone(sequences_.at(i)) && matches(logs_.at(i)))
            going.push_back(i);
    if (going.isEmpty())
        return 0;
    // A few entries of many (a session's of a meet's): the indexes follow
    // them, rather than being made again from every entry when next asked
    // for; many, or entries that share ids: they are made again.
    if (going.size() * 4 <= size() && !(ids_ && ids_->sharedIDs)) {
        for (qsizetype position : std::as_const(going)) {
            const ScoreLog& gone = logs_.at(position);
            if (ids_)
                ids_->byID.remove(gone.id);
            if (pairs_)
                pairs_->take({gone.athleteID, gone.apparatus}, sequences_.at(position));
            sequences_[position] |= kGone;
        }
        deviceSlots_.reset();
    } else {
        for (qsizetype position : std::as_const(going))
            sequences_[position] |= kGone;
        resetIndexes();
    }
    openPlaces_ += going.size();
    closePlaces();
    noteReset();
    return going.size();
}

void ScoreBook::clear()
{
    logs_.clear();
    sequences_.clear();
    openPlaces_ = 0;
    resetIndexes();
    noteReset();
    processed_.clear();
    clearHeld();
    clocks_.clear();
    made_.clear();
    waiting_.clear();
    finalChanges_.clear();
    order_ = ScoreOrder{};
    answered_.clear();
    asked_.clear();
    questionsListed_ = true;
    choiceOf_.clear();
    links_.clear();
}

bool ScoreBook::hold(const QUuid& meetID, const ScoreLog& entry, const QString& deviceCode)
{
    if (heldIDs_.contains(entry.id))
        return false;
    if (scoresQueuedDuringRestore_.size() >= maxHeld || heldByDevice_.value(deviceCode) >= maxHeldPerDevice) {
        logItems(QStringLiteral("⛔️ Score refused — no room to hold it until the restore:"), uuidText(entry.id),
                 QStringLiteral("| device:"), deviceCode);
        return false;
    }
    scoresQueuedDuringRestore_.push_back({meetID, entry, deviceCode});
    heldIDs_.insert(entry.id);
    ++heldByDevice_[deviceCode];
    return true;
}

QList<HeldScore> ScoreBook::takeHeld()
{
    heldIDs_.clear();
    heldByDevice_.clear();
    return std::exchange(scoresQueuedDuringRestore_, {});
}

void ScoreBook::clearHeld()
{
    scoresQueuedDuringRestore_.clear();
    heldIDs_.clear();
    heldByDevice_.clear();
}

} // namespace corvexa
