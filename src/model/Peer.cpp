/*
 * Makes peers, numbering them from one counter shared by the whole process.
 */
#include "model/Peer.h"

#include <atomic>

namespace corvexa {

namespace {
std::atomic<quint64> lastPeerNumber{0};
} // namespace

Peer Peer::make(const QString& displayName)
{
    Peer peer;
    // fetch_add returns the old value, so the first peer gets 1. Relaxed order is enough, as only
    // uniqueness matters.
    peer.number = lastPeerNumber.fetch_add(1, std::memory_order_relaxed) + 1;
    peer.displayName = displayName;
    return peer;
}

} // namespace corvexa
