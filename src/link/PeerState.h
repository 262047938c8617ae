#pragma once
// The three states of a peer on the judge link.

#include <QMetaType>

namespace corvexa {

enum class PeerState {
    notConnected,
    connecting, // TCP, TLS or the link's hello under way
    connected,  // the hello has been accepted
};

} // namespace corvexa


