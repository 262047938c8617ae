#pragma once
// The names of the judge link's notifications, posted through the
// NotificationCenter.
//
//   didReceiveNetworkMessage  object: ReceivedNetworkMessage (message and sending Peer); no user info
//   peerConnected             object: Peer; user info {"deviceID": QString} when the name carries one, else empty
//   peerDisconnected          object: Peer; no user info
//   didReceiveBroadcastBanner object: BroadcastBanner (posted by the host controller)
//   hostDisconnected          object: the host's Peer (judge end only)
//   hostReconnected           object: the host's Peer (judge end only)
//   clearAthleteForm          no object (posted by the athlete-entry panel)

#include <QString>

namespace corvexa::LinkNotification {

inline const QString didReceiveNetworkMessage = QStringLiteral("didReceiveNetworkMessage");
inline const QString peerConnected = QStringLiteral("peerConnected");
inline const QString peerDisconnected = QStringLiteral("peerDisconnected");
inline const QString didReceiveBroadcastBanner = QStringLiteral("didReceiveBroadcastBanner");
inline const QString hostDisconnected = QStringLiteral("hostDisconnected");
inline const QString hostReconnected = QStringLiteral("hostReconnected");
inline const QString clearAthleteForm = QStringLiteral("clearAthleteForm");

} // namespace corvexa::LinkNotification
