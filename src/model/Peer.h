#pragma once
// One end of the judge link as the link layer knows it.
//
// Every peer the process makes gets a number of its own; two peers are the
// same peer only when their numbers are equal. The display name is what the
// other side announced and may repeat, so it never takes part in equality or
// hashing. Peers have no JSON form.

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>

namespace corvexa {

struct Peer {
    quint64 number = 0; // 0 is never handed out by make()
    QString displayName;

    // A peer with a fresh process-unique number (thread-safe).
    static Peer make(const QString& displayName);

    friend bool operator==(const Peer& a, const Peer& b) noexcept { return a.number == b.number; }
};

inline size_t qHash(const Peer& peer, size_t seed = 0) noexcept { return ::qHash(peer.number, seed); }

} // namespace corvexa
