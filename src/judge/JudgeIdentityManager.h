#pragma once
// The judge device's identity: the key it is kept under, the judge's id, and
// the device keys hosts gave this device (one per host, by the fingerprint
// of the host's certificate). The keys are kept in a file of the
// application data folder that only the user may read, named after the
// identity's key, so the device brings them again after a restart; a judge
// session's link sends each host its key (JudgeLinkOptions::keyring). Lives
// on the main thread.

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include "link/DeviceKeyring.h"

namespace corvexa {

class JudgeIdentityManager : public QObject, public DeviceKeyring {
    Q_OBJECT
public:
    // Reads the keys kept under `key`.
    JudgeIdentityManager(const QString& key, const QUuid& judgeID, QObject* parent = nullptr);

    const QString& key() const { return key_; }
    const QUuid& judgeID() const { return judgeID_; }

    QString keyFor(const QString& hostFingerprint) const override { return deviceKeys_.value(hostFingerprint); }
    // Keeps the key at once, in the file.
    void keep(const QString& hostFingerprint, const QString& key) override;

    // The file the keys of the identity kept under `key` are in.
    static QString storePath(const QString& key);

    // Hosts whose keys are kept at most; a new one past this replaces the
    // one kept longest.
    static constexpr qsizetype maxHosts = 64;

private:
    void load();
    void save() const;

    QString key_;
    QUuid judgeID_;
    QHash<QString, QString> deviceKeys_;
    // Fingerprints in the order their keys were kept, oldest first.
    QList<QString> order_;
};

} // namespace corvexa
