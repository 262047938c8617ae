#pragma once
// The judge devices that wait for a full sync, those whose sync is under way,
// and those whose sync is still on its way to them. Waiting devices are
// synced one after another, in ascending code order and a fixed spacing
// apart, so that a reconnecting room of judges does not get every full sync
// in the same instant. A device has at most one full sync on its way: asked
// for another before the network has taken the last one, it is owed one,
// built with the state of the moment the last one has gone.

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include "model/Peer.h"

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
    void add(const QString& deviceCode) { judgesPendingFullSync_.insert(deviceCode); }
    void remove(const QString& deviceCode) { judgesPendingFullSync_.remove(deviceCode); }
    bool isPending(const QString& deviceCode) const { return judgesPendingFullSync_.contains(deviceCode); }
    const QSet<QString>& judgesPendingFullSync() const { return judgesPendingFullSync_; }
    // The waiting devices in ascending code order.
    QStringList pendingInOrder() const;
    // Each waiting device with the delay after which its sync is due: the
    // first at once, each next one a spacing later.
    QList<QPair<QString, int>> schedule() const;
    void clear() { judgesPendingFullSync_.clear(); }

    // ---- Syncs under way --------------------------------------------------------
    // Marks the device's sync as under way; false when it is already.
    bool begin(const QString& deviceCode);
    void finish(const QString& deviceCode) { judgesSyncInProgress_.remove(deviceCode); }
    bool isInProgress(const QString& deviceCode) const { return judgesSyncInProgress_.contains(deviceCode); }
    const QSet<QString>& judgesSyncInProgress() const { return judgesSyncInProgress_; }

    // ---- Full syncs on their way ------------------------------------------------
    // The device's full sync was handed to the peer's connection, which has
    // not given all of it to the network yet.
    void markOnItsWay(const QString& deviceCode, const Peer& peer) { onItsWay_.insert(deviceCode, peer); }
    bool isOnItsWay(const QString& deviceCode, const Peer& peer) const;
    // Another full sync is due once the one on its way has gone.
    void owe(const QString& deviceCode) { owed_.insert(deviceCode); }
    bool isOwed(const QString& deviceCode) const { return owed_.contains(deviceCode); }
    // The peer has taken everything: the devices owed a sync through it, which
    // are owed nothing any more.
    QStringList drained(const Peer& peer);
    // The peer is gone: nothing is on its way through it, nor owed.
    void forgetPeer(const Peer& peer) { drained(peer); }

private:
    int spacingMs_;
    QSet<QString> judgesPendingFullSync_;
    QSet<QString> judgesSyncInProgress_;
    QHash<QString, Peer> onItsWay_;
    QSet<QString> owed_;
};

} // namespace corvexa
