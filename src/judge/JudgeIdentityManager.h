#pragma once
// The judge device's identity: the key it is kept under and the judge's id.
// Lives on the main thread.

#include <QObject>
#include <QString>
#include <QUuid>

namespace corvexa {

class JudgeIdentityManager : public QObject {
    Q_OBJECT
public:
    JudgeIdentityManager(const QString& key, const QUuid& judgeID, QObject* parent = nullptr)
        : QObject(parent)
        , key_(key)
        , judgeID_(judgeID)
    {
    }

    const QString& key() const { return key_; }
    const QUuid& judgeID() const { return judgeID_; }

private:
    QString key_;
    QUuid judgeID_;
};

} // namespace corvexa
