#include "link/LinkListener.h"

#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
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

void wake(int eventDescriptor)
{
    const quint64 one = 1;
    (void)!::write(eventDescriptor, &one, sizeof one);
}

// A connection handed to the loop: written to the pipe whole (it is far
// below the size the system writes to a pipe at once), so the loop reads
// whole ones only.
struct Handed {
    int descriptor = -1;
    sockaddr_storage peer{};
};

} // namespace

LinkListener::LinkListener(Handler onConnection, QObject* parent)
    : QObject(parent)
    , onConnection_(std::move(onConnection))
{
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
    wakeThread_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeThread_ < 0 || ::pipe2(handOff_, O_NONBLOCK | O_CLOEXEC) != 0
        || ::pipe2(closing_, O_NONBLOCK | O_CLOEXEC) != 0) {
        error_ = systemError(errno);
        close();
        return false;
    }
    stop_ = false;
    waiting_ = 0;
    closingWaiting_ = 0;
    notifier_ = new QSocketNotifier(qintptr(handOff_[0]), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LinkListener::takeConnections);
    thread_ = QThread::create([this] { run(); });
    thread_->setObjectName(QStringLiteral("link listener"));
    // At the loop's own priority: at a lower one, a machine kept busy by
    // other work left a flood's connections filling the system's queue, and
    // new tablets could not get in.
    thread_->start();
    return true;
}

void LinkListener::close()
{
    if (thread_) {
        stop_ = true;
        wake(wakeThread_);
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    delete notifier_;
    notifier_ = nullptr;
    // What waits in either pipe is closed with them.
    if (handOff_[0] >= 0) {
        Handed handed;
        while (::read(handOff_[0], &handed, sizeof handed) == ssize_t(sizeof handed))
            ::close(handed.descriptor);
    }
    if (closing_[0] >= 0) {
        int descriptor = -1;
        while (::read(closing_[0], &descriptor, sizeof descriptor) == ssize_t(sizeof descriptor))
            ::close(descriptor);
    }
    for (int* fd : {&descriptor_, &wakeThread_, &handOff_[0], &handOff_[1], &closing_[0], &closing_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    port_ = 0;
}

void LinkListener::closeLater(int descriptor)
{
    // Without the thread, or with as many waiting as may, it is closed here.
    if (!thread_ || closingWaiting_ >= closingMax) {
        ::close(descriptor);
        return;
    }
    ++closingWaiting_;
    if (::write(closing_[1], &descriptor, sizeof descriptor) != ssize_t(sizeof descriptor)) {
        --closingWaiting_;
        ::close(descriptor);
    }
}

bool LinkListener::isClosedByPeer(int descriptor)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
        return false;
    return info.tcpi_state != TCP_ESTABLISHED;
}

// The listener's thread: takes connections while there is room for them to
// wait, and closes what the loop gives back.
void LinkListener::run()
{
    // Out of descriptors: taking waits until then. (The system's clock, not
    // the replaceable one: nothing here is a rate a test holds still.)
    using Clock = std::chrono::steady_clock;
    Clock::time_point resumeAt;
    while (!stop_) {
        const bool room = waiting_ < waitingMax;
        const Clock::time_point now = Clock::now();
        const bool resting = resumeAt > now;
        const int restMs =
            resting ? int(std::chrono::ceil<std::chrono::milliseconds>(resumeAt - now).count()) : -1;
        // Without room, or resting, the listening socket is not watched at all.
        pollfd watched[3] = {{wakeThread_, POLLIN, 0},
                             {closing_[0], POLLIN, 0},
                             {room && !resting ? descriptor_ : -1, POLLIN, 0}};
        if (::poll(watched, 3, restMs) < 0 && errno != EINTR)
            return;
        if (watched[0].revents & POLLIN) {
            quint64 count = 0;
            (void)!::read(wakeThread_, &count, sizeof count);
        }
        if (watched[1].revents & POLLIN) {
            int given[256];
            const ssize_t read = ::read(closing_[0], given, sizeof given);
            const int count = read > 0 ? int(read / ssize_t(sizeof(int))) : 0;
            for (int i = 0; i < count; ++i)
                ::close(given[i]);
            closingWaiting_ -= count;
        }
        if (!(watched[2].revents & POLLIN))
            continue;
        for (int taken = 0; taken < waitingMax && waiting_ < waitingMax; ++taken) {
            Handed handed;
            socklen_t length = sizeof handed.peer;
            handed.descriptor = ::accept4(descriptor_, reinterpret_cast<sockaddr*>(&handed.peer), &length,
                                          SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (handed.descriptor < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    resumeAt = Clock::now() + std::chrono::milliseconds(kOutOfDescriptorsWaitMs);
                else if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                    continue;
                break; // nothing more waits
            }
            // Gone already: it costs the loop nothing.
            if (isClosedByPeer(handed.descriptor)) {
                ::close(handed.descriptor);
                continue;
            }
            ++waiting_;
            if (::write(handOff_[1], &handed, sizeof handed) != ssize_t(sizeof handed)) {
                --waiting_;
                ::close(handed.descriptor);
            }
        }
    }
}

void LinkListener::takeConnections()
{
    // One batch now; the notifier calls again on the next turn while more wait.
    Handed batch[acceptsPerTurn];
    const ssize_t read = ::read(handOff_[0], batch, sizeof batch);
    const int count = read > 0 ? int(read / ssize_t(sizeof(Handed))) : 0;
    if (count > 0 && waiting_.fetch_sub(count) >= waitingMax)
        wake(wakeThread_);
    for (int i = 0; i < count; ++i) {
        // Closed meanwhile (by the handler itself): the rest go too.
        if (!thread_) {
            ::close(batch[i].descriptor);
            continue;
        }
        onConnection_(batch[i].descriptor, QHostAddress(reinterpret_cast<const sockaddr*>(&batch[i].peer)));
    }
}

} // namespace corvexa
