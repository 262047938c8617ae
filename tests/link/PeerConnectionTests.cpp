// A connection hands a big packet to its TLS socket a piece at a time, as
// the network takes it: the host's loop never encrypts a whole full sync of
// a big meet in one turn, nor copies it to frame it (the packet waits as it
// was handed in, behind its length). What waits still counts as unsent, and
// the other end gets every packet whole and in order.

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "link/HostLinkServer.h"
#include "link/HostMCManager.h"
#include "link/NetworkMessage.h"
#include "link/PeerConnection.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

TEST(PeerConnection, ABigPacketGoesToTheSocketAPieceAtATimeAndArrivesWholeInOrder)
{
    HostMCManager host(loopbackHostOptions());
    RawLinkClient device(host.port());
    ASSERT_TRUE(device.pair(u"JUDGE-PC-one"_s));
    ASSERT_TRUE(waitUntil([&] { return host.peerForJudgeDevice(u"PC"_s).has_value(); }));
    PeerConnection* connection = hostEndOf(*host.linkServer(), device.socket);
    ASSERT_NE(connection, nullptr);
    const qsizetype before = device.packets().size();

    const QByteArray big = NetworkMessage{message::NewMeetStarted{meetID}}.encode() + QByteArray(6 * 1024 * 1024, ' ');
    const QByteArray small = NetworkMessage{message::NewMeetStarted{meetID}}.encode();
    QSslSocket* socket = connection->socket();
    const auto inSocket = [&] { return socket->bytesToWrite() + socket->encryptedBytesToWrite(); };
    EXPECT_FALSE(connection->sendPacket(big).has_value());
    EXPECT_FALSE(connection->sendPacket(small).has_value());
    // All of it is unsent, and the socket holds one piece of it; the rest
    // of the big packet waits in the caller's own bytes, not in a copy.
    EXPECT_EQ(connection->unsentBytes(), 4 + big.size() + 4 + small.size());
    EXPECT_TRUE(connection->isWaitingUncopied(big));
    EXPECT_TRUE(connection->isWaitingUncopied(small));
    EXPECT_LE(inSocket(), PeerConnection::socketFeedBytes);
    qint64 most = 0;
    ASSERT_TRUE(waitUntil([&] {
        most = std::max(most, inSocket());
        return device.packets().size() == before + 2;
    }, 60000));
    EXPECT_LE(most, 2 * PeerConnection::socketFeedBytes); // a piece, and the TLS records of one
    EXPECT_EQ(device.packets().at(before), big);
    EXPECT_EQ(device.packets().at(before + 1), small);
    EXPECT_TRUE(waitUntil([&] { return connection->unsentBytes() == 0; }));
}
