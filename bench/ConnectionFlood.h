#pragma once
// Connections opened as fast as another machine's system opens them: a
// thread of its own makes non-blocking sockets straight on the system's
// calls (no Qt, no TLS library), each from the next of the source addresses
// in turn, sends the first bytes it was given once connected (none: a bare
// TCP connection), and keeps the newest ones open until the host closes
// them; older ones are reset. A flood of tens of thousands of connections a
// second over the loopback costs this thread little, so what the figures
// show is the host's.

#include <QByteArray>
#include <QHostAddress>
#include <QList>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvexa::bench {

class ConnectionFlood {
public:
    struct Plan {
        // IPv4 source addresses (on the loopback: 127.x.y.z), used in turn.
        QList<QHostAddress> from;
        quint16 port = 0;
        // New connections a second at most.
        int perSecond = 20000;
        // Sent once the connection is made; none leaves it silent.
        QByteArray firstBytes;
        // Reset as soon as the first bytes are sent (churn).
        bool closeAfterFirst = false;
        // The newest this many are kept open until the host closes them; older ones are reset.
        int keepOpen = 2000;
    };

    explicit ConnectionFlood(Plan plan)
        : plan_(std::move(plan))
    {
        for (const QHostAddress& address : std::as_const(plan_.from))
            sources_.push_back(htonl(address.toIPv4Address()));
    }
    ~ConnectionFlood() { stop(); }
    ConnectionFlood(const ConnectionFlood&) = delete;
    ConnectionFlood& operator=(const ConnectionFlood&) = delete;

    void start()
    {
        stop_ = false;
        cpu_set_t all;
        CPU_ZERO(&all);
        int own = -1;
        if (::sched_getaffinity(0, sizeof all, &all) == 0 && CPU_COUNT(&all) > 1) {
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &all))
                    own = cpu;
            cpu_set_t rest = all;
            CPU_CLR(own, &rest);
            setEveryThread(rest);
            processCpus_ = all;
        }
        thread_ = std::thread([this, own] {
            if (own >= 0) {
                cpu_set_t mine;
                CPU_ZERO(&mine);
                CPU_SET(own, &mine);
                ::pthread_setaffinity_np(::pthread_self(), sizeof mine, &mine);
            }
            run();
        });
    }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (processCpus_) {
            setEveryThread(*processCpus_);
            processCpus_.reset();
        }
    }
    // Connections made (the host's system took them), and those the host closed.
    qint64 made() const { return made_; }
    qint64 closedByHost() const { return closedByHost_; }

private:
    enum class State : char { none, connecting, open };
    struct Slot {
        State state = State::none;
        unsigned generation = 0;
    };

    void run()
    {
        const int epoll = ::epoll_create1(EPOLL_CLOEXEC);
        std::vector<Slot> slots(1 << 20);
        std::deque<std::pair<int, unsigned>> open;
        const auto began = std::chrono::steady_clock::now();
        qint64 started = 0;
        std::size_t next = 0;
        const auto reset = [&](int fd) {
            ::linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::epoll_ctl(epoll, EPOLL_CTL_DEL, fd, nullptr);
            slots[std::size_t(fd)].state = State::none;
            ++slots[std::size_t(fd)].generation;
            ::close(fd);
        };
        epoll_event events[512];
        while (!stop_) {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            const qint64 due = std::min<qint64>(qint64(seconds * plan_.perSecond) - started, 512);
            for (qint64 k = 0; k < due; ++k, ++started) {
                const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                if (fd < 0 || std::size_t(fd) >= slots.size()) {
                    if (fd >= 0)
                        ::close(fd);
                    break;
                }
                const int one = 1;
                ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
                sockaddr_in local{};
                local.sin_family = AF_INET;
                local.sin_addr.s_addr = sources_[next++ % sources_.size()];
                ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
                sockaddr_in host{};
                host.sin_family = AF_INET;
                host.sin_port = htons(plan_.port);
                host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&host), sizeof host) < 0 && errno != EINPROGRESS) {
                    ::close(fd);
                    continue;
                }
                Slot& slot = slots[std::size_t(fd)];
                slot.state = State::connecting;
                epoll_event wanted{};
                wanted.events = EPOLLOUT | EPOLLIN | EPOLLRDHUP;
                wanted.data.fd = fd;
                ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &wanted);
                open.push_back({fd, slot.generation});
            }
            while (int(open.size()) > plan_.keepOpen) {
                const auto [fd, generation] = open.front();
                open.pop_front();
                if (slots[std::size_t(fd)].generation == generation && slots[std::size_t(fd)].state != State::none)
                    reset(fd);
            }
            const int ready = ::epoll_wait(epoll, events, 512, 1);
            for (int i = 0; i < ready; ++i) {
                const int fd = events[i].data.fd;
                Slot& slot = slots[std::size_t(fd)];
                if (slot.state == State::connecting && (events[i].events & EPOLLOUT)) {
                    int error = 0;
                    socklen_t length = sizeof error;
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                    // Reset at once by the host: made, and closed.
                    if (error == ECONNRESET || error == EPIPE) {
                        ++made_;
                        ++closedByHost_;
                    }
                    if (error != 0) {
                        reset(fd);
                        continue;
                    }
                    ++made_;
                    slot.state = State::open;
                    if (!plan_.firstBytes.isEmpty())
                        (void)::write(fd, plan_.firstBytes.constData(), std::size_t(plan_.firstBytes.size()));
                    if (plan_.closeAfterFirst) {
                        reset(fd);
                        continue;
                    }
                    epoll_event wanted{};
                    wanted.events = EPOLLIN | EPOLLRDHUP;
                    wanted.data.fd = fd;
                    ::epoll_ctl(epoll, EPOLL_CTL_MOD, fd, &wanted);
                    continue;
                }
                if (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                    char sink[4096];
                    const ssize_t got = ::read(fd, sink, sizeof sink);
                    if (got == 0 || (got < 0 && errno != EAGAIN) || (events[i].events & (EPOLLHUP | EPOLLERR))) {
                        if (slot.state == State::open)
                            ++closedByHost_;
                        reset(fd);
                    }
                }
            }
        }
        for (const auto& [fd, generation] : open)
            if (slots[std::size_t(fd)].generation == generation && slots[std::size_t(fd)].state != State::none)
                reset(fd);
        ::close(epoll);
    }

    // The processors of each of the process's threads.
    static void setEveryThread(const cpu_set_t& cpus)
    {
        if (DIR* tasks = ::opendir("/proc/self/task")) {
            while (const dirent* task = ::readdir(tasks))
                if (const int tid = std::atoi(task->d_name); tid > 0)
                    ::sched_setaffinity(tid, sizeof cpus, &cpus);
            ::closedir(tasks);
        }
    }

    Plan plan_;
    std::vector<in_addr_t> sources_;
    std::optional<cpu_set_t> processCpus_;
    std::atomic<bool> stop_ = false;
    std::atomic<qint64> made_ = 0;
    std::atomic<qint64> closedByHost_ = 0;
    std::thread thread_;
};

} // namespace corvexa::bench
