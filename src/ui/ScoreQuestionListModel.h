#pragma once
// The questions of which entry counts open of one judge device on one event
// (one card), oldest first: a row per question, whose texts are worked out
// when a view asks for them. It follows the score book's changes of its
// questions row by row (a choice removes its row, a new question adds one at
// the end), so a view over it keeps its other rows and its place; it reads
// its whole list again only when the book's list was replaced, or when more
// than half of its rows change at once.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>

#include "model/EventType.h"

namespace corvexa {

class HostController;

class ScoreQuestionListModel : public QAbstractListModel {
public:
    enum Role {
        EntryIDRole = Qt::UserRole, // the entry asked about (QUuid)
        TakeRole,                   // the label of the choice that counts it
        KeepRole,                   // the label of the choice that keeps what stands
    };

    ScoreQuestionListModel(HostController& host, QString deviceCode, EventType event, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    QString deviceCode() const { return device_; }
    EventType event() const { return event_; }
    QUuid entryAt(int row) const { return ids_.at(row); }
    const QList<QUuid>& entries() const { return ids_; }

    // Takes in the book's changes since the model last did (the host's
    // signals call it once per turn of the event loop).
    void update();

private:
    void readAll();
    void scheduleUpdate();

    HostController& host_;
    QString device_;
    EventType event_;
    QList<QUuid> ids_;
    quint64 revision_ = 0;
    bool updateQueued_ = false;
};

} // namespace corvexa
