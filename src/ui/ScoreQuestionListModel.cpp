/*
 * Holds the entry IDs of one device's open questions on one event as list rows, and looks up a
 * row's texts when they are asked for. The IDs and the store revision they belong to are read
 * together, and later updates start from that pair. Host signals queue one update, which replays
 * the store's changes since that revision on the rows or, failing that, reads the whole list
 * again.
 */
#include "ui/ScoreQuestionListModel.h"

#include <QTimer>

#include "host/HostController.h"
#include "host/ScoreQuestionTexts.h"

namespace corvexa {

ScoreQuestionListModel::ScoreQuestionListModel(HostController& host, QString deviceCode, EventType event,
                                               QObject* parent)
    : QAbstractListModel(parent)
    , host_(host)
    , device_(std::move(deviceCode))
    , event_(event)
{
    readAll();
    connect(&host_, &HostController::scoreChoicesChanged, this, &ScoreQuestionListModel::scheduleUpdate);
    // What a row says (a name, the value that stands) follows the meet.
    for (auto changed : {&HostController::athletesChanged, &HostController::scoreLogsChanged})
        connect(&host_, changed, this, &ScoreQuestionListModel::scheduleUpdate);
}

int ScoreQuestionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

QVariant ScoreQuestionListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QUuid& id = ids_.at(index.row());
    if (role == EntryIDRole)
        return id;
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != TakeRole && role != KeepRole)
        return {};
    // A question can close before the queued update has taken its row away; until then the row
    // answers with an empty value.
    const ScoreQuestion* question = host_.scoreBook().openQuestions().find(id);
    if (!question)
        return {};
    const ScoreQuestionTexts texts = scoreQuestionTexts(host_, *question);
    return role == TakeRole ? texts.take : role == KeepRole ? texts.keep : texts.line;
}

void ScoreQuestionListModel::scheduleUpdate()
{
    // Further signals share the update already queued; it clears the flag before it reads the
    // store, so a later signal queues a new one.
    if (updateQueued_)
        return;
    updateQueued_ = true;
    QTimer::singleShot(0, this, &ScoreQuestionListModel::update);
}

void ScoreQuestionListModel::readAll()
{
    const ScoreQuestionStore& store = host_.scoreBook().openQuestions();
    ids_ = store.entriesOf({device_, event_});
    revision_ = store.revision();
}

void ScoreQuestionListModel::update()
{
    updateQueued_ = false;
    const ScoreQuestionStore& store = host_.scoreBook().openQuestions();
    const std::optional<QList<ScoreQuestionChange>> changes = store.changesSince(revision_);
    qsizetype ours = 0;
    if (changes)
        for (const ScoreQuestionChange& change : *changes)
            if (change.deviceCode == device_ && change.event == event_)
                ++ours;
    // Reads all again when the store gives no changes for this revision, or too many. With 20 rows
    // the limit is 20 / 2 + 8 = 18: 18 changes are replayed, 19 reset the model. The 8 keeps a
    // short list from resetting over a few changes.
    if (!changes || ours > ids_.size() / 2 + 8) {
        beginResetModel();
        readAll();
        endResetModel();
        return;
    }
    revision_ = store.revision();
    for (const ScoreQuestionChange& change : *changes) {
        if (change.deviceCode != device_ || change.event != event_)
            continue;
        const qsizetype row = ids_.indexOf(change.entryID);
        switch (change.kind) {
        case ScoreQuestionChange::Kind::opened:
            // The newest: at the end.
            if (row >= 0) {
                // An entry opened again leaves its old place first, so that its ID does not stand
                // in the list twice.
                beginRemoveRows({}, int(row), int(row));
                ids_.removeAt(row);
                endRemoveRows();
            }
            beginInsertRows({}, int(ids_.size()), int(ids_.size()));
            ids_.push_back(change.entryID);
            endInsertRows();
            break;
        case ScoreQuestionChange::Kind::closed:
            if (row >= 0) {
                beginRemoveRows({}, int(row), int(row));
                ids_.removeAt(row);
                endRemoveRows();
            }
            break;
        case ScoreQuestionChange::Kind::changed:
            if (row >= 0)
                Q_EMIT dataChanged(index(int(row)), index(int(row)));
            break;
        }
    }
    // The texts of the rows may follow the meet (a name, a value that stands).
    if (!ids_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(ids_.size()) - 1));
}

} // namespace corvexa
