/*
 * Keeps the waiting, running, travelling and owed syncs in separate containers by device code;
 * moving a device from one stage to the next is up to the caller.
 */
#include "host/JudgeSyncQueue.h"

#include <algorithm>

namespace corvexa {

QStringList JudgeSyncQueue::pendingInOrder() const
{
    QStringList codes(judgesPendingFullSync_.cbegin(), judgesPendingFullSync_.cend());
    std::sort(codes.begin(), codes.end());
    return codes;
}

QList<QPair<QString, int>> JudgeSyncQueue::schedule() const
{
    QList<QPair<QString, int>> out;
    int delay = 0;
    // With a spacing of 350, three waiting devices get the delays 0, 350 and 700.
    for (const QString& code : pendingInOrder()) {
        out.push_back({code, delay});
        delay += spacingMs_;
    }
    return out;
}

bool JudgeSyncQueue::begin(const QString& deviceCode)
{
    if (judgesSyncInProgress_.contains(deviceCode))
        return false;
    judgesSyncInProgress_.insert(deviceCode);
    return true;
}

bool JudgeSyncQueue::isOnItsWay(const QString& deviceCode, const Peer& peer) const
{
    const auto it = onItsWay_.constFind(deviceCode);
    return it != onItsWay_.cend() && it.value() == peer;
}

QStringList JudgeSyncQueue::drained(const Peer& peer)
{
    QStringList owedCodes;
    for (auto it = onItsWay_.begin(); it != onItsWay_.end();) {
        if (it.value() == peer) {
            // The owed mark goes together with the entry of this peer, so each debt is reported
            // once; a device travelling through another peer keeps its own.
            if (owed_.remove(it.key()))
                owedCodes.push_back(it.key());
            it = onItsWay_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(owedCodes.begin(), owedCodes.end());
    return owedCodes;
}

} // namespace corvexa
