// The judge link's listening socket: every connection handed on once with
// the address of its other end, a few each turn of the loop; what is given
// back, or still waiting when it stops, closed without the loop.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LinkTestSupport.h"
#include "link/LinkListener.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// A plain connection to the port from the given loopback address (blocking).
int connectFrom(const QHostAddress& from, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(from.toIPv4Address());
    sockaddr_in host{};
    host.sin_family = AF_INET;
    host.sin_port = htons(port);
    host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0
        || ::connect(fd, reinterpret_cast<const sockaddr*>(&host), sizeof host) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the other end of the client's connection has closed or reset it
// within the time, watched without turning the loop.
bool seesItEnd(int client, int ms = 10000)
{
    pollfd watched{client, POLLIN, 0};
    if (::poll(&watched, 1, ms) != 1)
        return false;
    char byte = 0;
    const ssize_t read = ::recv(client, &byte, 1, MSG_DONTWAIT);
    return read == 0 || (read < 0 && errno == ECONNRESET);
}

} // namespace

// Thirty connections from thirty addresses, made while the loop waits: each
// is handed on once with its own address, never more than a batch a turn.
TEST(LinkListener, HandsOnEveryConnectionOnceWithItsAddressABatchATurn)
{
    QMultiHash<QString, int> handed;
    int thisTurn = 0;
    int mostInATurn = 0;
    LinkListener listener([&](int descriptor, const QHostAddress& peer) {
        handed.insert(peer.toString(), descriptor);
        mostInATurn = std::max(mostInATurn, ++thisTurn);
    });
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));

    QList<int> clients;
    QSet<QString> from;
    for (int i = 0; i < 30; ++i) {
        const QHostAddress address(QStringLiteral("127.0.77.%1").arg(10 + i));
        const int client = connectFrom(address, listener.port());
        ASSERT_GE(client, 0) << i;
        clients.push_back(client);
        from.insert(address.toString());
    }
    // Turn by turn (a bound on the wait only keeps a broken listener from hanging the test).
    QElapsedTimer waited;
    waited.start();
    while (handed.size() < clients.size() && waited.elapsed() < 30'000) {
        thisTurn = 0;
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(handed.size(), clients.size());
    EXPECT_EQ(QSet<QString>(handed.keyBegin(), handed.keyEnd()), from);
    EXPECT_GE(mostInATurn, 1);
    EXPECT_LE(mostInATurn, LinkListener::acceptsPerTurn);

    for (const int descriptor : std::as_const(handed))
        ::close(descriptor);
    for (const int client : std::as_const(clients))
        ::close(client);
}

// A connection given back is closed by the listener's own thread: its other
// end sees the close while the loop does nothing.
TEST(LinkListener, ClosesWhatItIsGivenBackWithoutTheLoop)
{
    int handed = -1;
    LinkListener listener([&](int descriptor, const QHostAddress&) { handed = descriptor; });
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    const int client = connectFrom(QHostAddress::LocalHost, listener.port());
    ASSERT_GE(client, 0);
    ASSERT_TRUE(waitUntil([&] { return handed >= 0; }));
    listener.closeLater(handed);
    EXPECT_TRUE(seesItEnd(client));
    ::close(client);
}

// Stopping closes every connection not handed on yet, taken or still in the
// system's queue, and hands on nothing more.
TEST(LinkListener, StoppingClosesWhatWaitsAndHandsOnNothing)
{
    int handed = 0;
    LinkListener listener([&](int descriptor, const QHostAddress&) {
        ++handed;
        ::close(descriptor);
    });
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    QList<int> clients;
    for (int i = 0; i < 5; ++i) {
        const int client = connectFrom(QHostAddress::LocalHost, listener.port());
        ASSERT_GE(client, 0);
        clients.push_back(client);
    }
    listener.close();
    EXPECT_FALSE(listener.isListening());
    for (const int client : std::as_const(clients)) {
        EXPECT_TRUE(seesItEnd(client));
        ::close(client);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(handed, 0);
}
