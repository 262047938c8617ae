#pragma once
// The judge devices that wait for a full sync, and those whose sync is under
// way. Waiting devices are synced one after another, in ascending code order
// and a fixed spacing apart, so that a reconnecting room of judges does not
// get every full sync in the same instant.

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace corvexa {

class JudgeSyncQueue {
public:
    explicit JudgeSyncQueue(int spacingMs = 350)
        : spacingMs_(spacingMs)
    {
    }

    int spacingMs() const { return spacingMs_; }
    void setSpacingMs(int spacingMs) { spacingMs_ = spacingMs; }

    // ---- Waiting devices ------------------------------------------------------
    void add(const QString& deviceCode) { pending_.insert(deviceCode); }
    void remove(const QString& deviceCode) { pending_.remove(deviceCode); }
    bool isPending(const QString& deviceCode) const { return pending_.contains(deviceCode); }
    const QSet<QString>& pending() const { return pending_; }
    // The waiting devices in ascending code order.
    QStringList pendingInOrder() const;
    // Each waiting device with the delay after which its sync is due: the
    // first at once, each next one a spacing later.
    QList<QPair<QString, int>> schedule() const;
    void clear() { pending_.clear(); }

    // ---- Syncs under way --------------------------------------------------------
    // Marks the device's sync as under way; false when it is already.
    bool begin(const QString& deviceCode);
    void finish(const QString& deviceCode) { inProgress_.remove(deviceCode); }
    bool isInProgress(const QString& deviceCode) const { return inProgress_.contains(deviceCode); }
    const QSet<QString>& inProgress() const { return inProgress_; }

private:
    int spacingMs_;
    QSet<QString> pending_;
    QSet<QString> inProgress_;
};

} // namespace corvexa
