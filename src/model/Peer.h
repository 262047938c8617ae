#pragma once
// One end of the judge link as the other end sees it: a process-unique number
// and the display name it announced. Peers are told apart by the number only;
// two peers with the same display name are different peers.

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <atomic>

namespace corvexa {

struct Peer {
    quint64 number = 0;
    QString displayName;

    // A new peer with a number no other peer of this process has.
    static Peer make(const QString& displayName)
    {
        static std::atomic<quint64> next{1};
        return Peer{next.fetch_add(1, std::memory_order_relaxed), displayName};
    }

    friend bool operator==(const Peer& a, const Peer& b) { return a.number == b.number; }
    friend bool operator!=(const Peer& a, const Peer& b) { return a.number != b.number; }
};

inline size_t qHash(const Peer& peer, size_t seed = 0) noexcept { return ::qHash(peer.number, seed); }

} // namespace corvexa

Q_DECLARE_METATYPE(corvexa::Peer)
