#include "link/LinkListener.h"

#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include <arpa/inet.h>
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

struct Taken {
    int descriptor = -1;
    QHostAddress peer;
};

} // namespace

// What the listener's thread and the loop's share, under the mutex.
struct LinkListener::Shared {
    std::mutex mutex;
    std::deque<Taken> waiting;
    std::vector<int> closing;
    bool stop = false;
};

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
    wakeLoop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    wakeThread_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeLoop_ < 0 || wakeThread_ < 0) {
        error_ = systemError(errno);
        close();
        return false;
    }
    shared_ = std::make_shared<Shared>();
    notifier_ = new QSocketNotifier(qintptr(wakeLoop_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LinkListener::takeConnections);
    thread_ = QThread::create([this] { run(); });
    // The loop's thread goes first: under a flood that keeps every processor
    // busy the listener takes connections more slowly, and the system's
    // queue drops the rest, instead of the paired devices waiting.
    thread_->start(QThread::IdlePriority);
    return true;
}

void LinkListener::close()
{
    if (thread_) {
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->stop = true;
        }
        wake(wakeThread_);
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    delete notifier_;
    notifier_ = nullptr;
    if (shared_) {
        for (const Taken& taken : shared_->waiting)
            ::close(taken.descriptor);
        for (const int closing : shared_->closing)
            ::close(closing);
        shared_.reset();
    }
    for (int* fd : {&descriptor_, &wakeLoop_, &wakeThread_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    port_ = 0;
}

void LinkListener::closeLater(int descriptor)
{
    if (!shared_) {
        ::close(descriptor);
        return;
    }
    // The thread takes every descriptor waiting each time round: only the
    // first needs to wake it.
    const std::lock_guard lock(shared_->mutex);
    if (shared_->closing.empty())
        wake(wakeThread_);
    shared_->closing.push_back(descriptor);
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
    const std::shared_ptr<Shared> shared = shared_;
    std::vector<int> closing;
    // Out of descriptors: taking waits until then. (The system's clock, not
    // the replaceable one: nothing here is a rate a test holds still.)
    using Clock = std::chrono::steady_clock;
    Clock::time_point resumeAt;
    for (;;) {
        bool room = false;
        {
            const std::lock_guard lock(shared->mutex);
            if (shared->stop)
                return;
            closing.swap(shared->closing);
            room = shared->waiting.size() < std::size_t(waitingMax);
        }
        for (const int fd : closing)
            ::close(fd);
        closing.clear();
        const Clock::time_point now = Clock::now();
        const bool resting = resumeAt > now;
        const int restMs =
            resting ? int(std::chrono::ceil<std::chrono::milliseconds>(resumeAt - now).count()) : -1;
        // Without room, or resting, the listening socket is not watched at all.
        pollfd watched[2] = {{wakeThread_, POLLIN, 0}, {room && !resting ? descriptor_ : -1, POLLIN, 0}};
        if (::poll(watched, 2, restMs) < 0 && errno != EINTR)
            return;
        if (watched[0].revents & POLLIN) {
            quint64 count = 0;
            (void)!::read(wakeThread_, &count, sizeof count);
        }
        if (!(watched[1].revents & POLLIN))
            continue;
        for (int taken = 0; taken < waitingMax; ++taken) {
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            const int fd =
                ::accept4(descriptor_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    resumeAt = Clock::now() + std::chrono::milliseconds(kOutOfDescriptorsWaitMs);
                else if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                    continue;
                break; // nothing more waits
            }
            // Gone already: it costs the loop nothing.
            if (isClosedByPeer(fd)) {
                ::close(fd);
                continue;
            }
            const std::lock_guard lock(shared->mutex);
            if (shared->waiting.empty())
                wake(wakeLoop_);
            shared->waiting.push_back({fd, QHostAddress(reinterpret_cast<const sockaddr*>(&peer))});
            if (shared->waiting.size() >= std::size_t(waitingMax))
                break;
        }
    }
}

void LinkListener::takeConnections()
{
    // One batch now; the notifier calls again on the next turn while more wait.
    std::vector<Taken> batch;
    {
        const std::lock_guard lock(shared_->mutex);
        const bool wasFull = shared_->waiting.size() >= std::size_t(waitingMax);
        while (!shared_->waiting.empty() && batch.size() < std::size_t(acceptsPerTurn)) {
            batch.push_back(std::move(shared_->waiting.front()));
            shared_->waiting.pop_front();
        }
        if (shared_->waiting.empty()) {
            quint64 count = 0;
            (void)!::read(wakeLoop_, &count, sizeof count);
        }
        if (wasFull)
            wake(wakeThread_);
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // Closed meanwhile (by the handler itself): the rest go too.
        if (!shared_) {
            for (std::size_t rest = i; rest < batch.size(); ++rest)
                ::close(batch[rest].descriptor);
            return;
        }
        onConnection_(batch[i].descriptor, batch[i].peer);
    }
}

} // namespace corvexa
