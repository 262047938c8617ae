#include "link/LinkListener.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvexa {

namespace {

// How long taking connections waits when the process has no descriptor left.
constexpr int kOutOfDescriptorsWaitMs = 100;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

LinkListener::LinkListener(Handler onConnection, QObject* parent)
    : QObject(parent)
    , onConnection_(std::move(onConnection))
{
    resume_ = new QTimer(this);
    resume_->setSingleShot(true);
    resume_->setInterval(kOutOfDescriptorsWaitMs);
    connect(resume_, &QTimer::timeout, this, [this] {
        if (notifier_)
            notifier_->setEnabled(true);
    });
}

LinkListener::~LinkListener()
{
    close();
}

bool LinkListener::listen(const QHostAddress& address, quint16 port)
{
    close();
    error_.clear();
    // Any address takes IPv4 and IPv6 alike on one IPv6 socket where the
    // system has IPv6, else IPv4 only.
    const bool any = address == QHostAddress(QHostAddress::Any);
    bool v4 = address.protocol() == QAbstractSocket::IPv4Protocol;
    int fd = ::socket(v4 ? AF_INET : AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 && any) {
        v4 = true;
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    }
    if (fd < 0) {
        error_ = systemError(errno);
        return false;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (v4) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = any ? htonl(INADDR_ANY) : htonl(address.toIPv4Address());
        length = sizeof *in;
    } else {
        const int v6Only = any ? 0 : 1;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6Only, sizeof v6Only);
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = any ? Q_IPV6ADDR{} : address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
        in6->sin6_scope_id = address.scopeId().toUInt();
        length = sizeof *in6;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) < 0 || ::listen(fd, queueLength) < 0) {
        error_ = systemError(errno);
        ::close(fd);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    port_ = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in*>(&bound)->sin_port
                                               : reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port);
    descriptor_ = fd;
    notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LinkListener::takeConnections);
    return true;
}

void LinkListener::close()
{
    resume_->stop();
    delete notifier_;
    notifier_ = nullptr;
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
    port_ = 0;
}

void LinkListener::takeConnections()
{
    // One batch now; the notifier calls again on the next turn while more wait.
    for (int taken = 0; taken < acceptsPerTurn && descriptor_ >= 0; ++taken) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(descriptor_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                notifier_->setEnabled(false);
                resume_->start();
                return;
            }
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;
            return; // nothing more waits
        }
        onConnection_(fd, QHostAddress(reinterpret_cast<const sockaddr*>(&peer)));
    }
}

} // namespace corvexa
