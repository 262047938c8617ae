// The judge link against a faulty or hostile judge device, through a real
// HostController over TLS on 127.0.0.1, and the full sync of a big meet.
// One run prints:
//   - a normal judge's score round trip (send -> scoreAck) at 600 athletes,
//     alone and while one device floods the host (scores for 10,000 athletes
//     nobody loaded, with malformed entries and entries past their bounds
//     among them, about 2,300 packets a second) and another one greets ten times a
//     second without reading; with the host process's memory before, after and
//     at its peak;
//   - the full sync of one judge at 600 athletes / 4,800 entries and at 6,000
//     athletes / 48,000 entries: the size of its packets, the host's time to
//     build and hand them over, and the time from the judge's hello to the
//     sync state decoded on the judge end.
//
//   - the same judge's round trip while one device floods valid scores, 300
//     devices pair at once, a device greets and reads its full sync back to
//     back, a device churns connections (plain TCP and five bytes of TLS)
//     while real judges pair, 400 connections pair under one device code,
//     and a device guesses join codes; with the memory of the process, the
//     log written and what each hostile device got;
//   - the same from 1,000 rotating addresses: connection churn while judges
//     pair, and join codes guessed while an assigned judge comes back;
//   - the same while TLS connections from 1,000 addresses are opened and
//     dropped or left half open, while known judges come back and new ones pair;
//   - the same while slow TLS handshakes (a client's first record, then
//     silence) come from an address a judge device paired from (and, to
//     compare, from a stranger's), from 300 addresses a device paired from,
//     and from 1,000 rotating addresses, while new tablets that retry pair
//     one after another: how many paired, after how long and how many
//     tries, and the log lines of the link's bounds;
//   - the same judge's round trip while 62 made-up devices never read;
//   - the same judge's round trip, at 600 and 6,000 athletes, while a tablet
//     back from a long time away sends its queue (one entry made offline per
//     athlete, each opening a question), beside the same meet without it;
//   - the same judge's round trip while devices from 800 addresses pair
//     with a new device code each for 60 s, and what became of the code of
//     a tablet that paired earlier;
//
//   build/bench/bench_hostile [scenario ...]   (report on stderr; BENCH_LOG=1 keeps the log lines)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>


#include "host/HostController.h"
#include "host/RememberedAssignments.h"
#include "link/DeviceBindings.h"
#include "link/DeviceKeyring.h"
#include "link/HostMCManager.h"
#include "link/JudgeMCManager.h"
#include "link/JudgeMessageBounds.h"
#include "link/LinkHello.h"
#include "link/LinkNotifications.h"
#include "link/PacketFramer.h"
#include "model/Log.h"
#include "model/MeetSnapshotManager.h"
#include "model/NotificationCenter.h"

#include "BenchMeet.h"
#include "BenchSupport.h"
#include "ConnectionFlood.h"

using namespace corvexa;
using corvexa::bench::athlete;
using corvexa::bench::kEvents;

namespace {

const QString kJoinCode = QStringLiteral("864202");

// Resident and peak memory of this process, in MB.
std::pair<double, double> memoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0, peak = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            const auto kb = [&] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024; };
            if (line.startsWith("VmRSS:"))
                rss = kb();
            else if (line.startsWith("VmHWM:"))
                peak = kb();
        }
    return {rss, peak};
}

// Processor time of the calling thread, in seconds.
double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void report(const char* what, QList<double> ms)
{
    if (ms.isEmpty()) {
        std::fprintf(stderr, "%-62s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min<qsizetype>(ms.size() - 1, qsizetype(q * ms.size()))]; };
    std::fprintf(stderr, "%-62s n=%-5lld p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms\n", what,
                 static_cast<long long>(ms.size()), at(0.5), at(0.99), ms.last());
}

ScoreLog entry(const QUuid& athleteID, EventType event, const QString& device, double value)
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = athleteID;
    log.judgeID = QUuid::createUuidV5(QUuid(), device);
    log.judgeName = QStringLiteral("Judge");
    log.apparatus = event;
    log.value = value;
    log.submittedAt = 760000000;
    log.deviceID = device;
    return log;
}

// A host with `athleteCount` athletes and two judges' entries on their four events.
std::unique_ptr<HostController> makeMeet(int athleteCount, QUuid& meetID, QList<Athlete>& athletes)
{
    MeetSnapshotManager().clear();
    Meet meet;
    meet.id = QUuid::createUuid();
    meet.name = QStringLiteral("Spring Invitational");
    meet.events = kEvents;
    meetID = meet.id;
    auto host = std::make_unique<HostController>(meet, EventType::beam, loopbackHostOptions(kJoinCode));
    athletes.clear();
    QList<ScoreLog> logs;
    for (int i = 0; i < athleteCount; ++i) {
        athletes.push_back(athlete(i));
        for (EventType e : kEvents)
            for (const QString& d : {QStringLiteral("J1"), QStringLiteral("J2")})
                logs.push_back(entry(athletes.last().id, e, d, 9.0));
    }
    MeetSnapshot resumed = host->makeSnapshot();
    resumed.scoreLogs = logs;
    host->applySnapshot(resumed);
    host->setAthletes(athletes);
    return host;
}

// A judge device keeps the keys hosts give it; each device code here is one
// device, whichever judge end plays it.
std::shared_ptr<DeviceKeyring> keyringOf(const QString& device)
{
    static QHash<QString, std::shared_ptr<DeviceKeyring>> keyrings;
    auto& keyring = keyrings[device];
    if (!keyring)
        keyring = std::make_shared<MemoryDeviceKeyring>();
    return keyring;
}

JudgeLinkOptions judgeOptions(const QString& device)
{
    JudgeLinkOptions options = loopbackJudgeOptions(device, kJoinCode);
    options.keyring = keyringOf(device);
    return options;
}

std::unique_ptr<JudgeMCManager> joinJudge(HostController& host, const QString& device)
{
    auto judge = std::make_unique<JudgeMCManager>(judgeOptions(device));
    judge->joinHost(QHostAddress(QHostAddress::LocalHost), host.mcManager().port());
    if (!spinUntil([&] { return !judge->connectedPeers().isEmpty() && host.mcManager().peerForJudgeDevice(device); }))
        return nullptr;
    return judge;
}

// The judge greets the host and the director assigns it to each of the
// events in turn: the judge id it was given, valid on all of them.
QUuid assignJudge(HostController& host, JudgeMCManager& judge, const QList<EventType>& events)
{
    const QString code = judge.deviceID();
    const auto record = [&]() -> const ConnectedJudge* {
        for (const ConnectedJudge& j : host.connectedJudges())
            if (j.deviceCode == code)
                return &j;
        return nullptr;
    };
    // Heard, the hello has shown the host that the device read the key it
    // was given: its code stays bound to it.
    bool heard = false;
    QObject context;
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
        const auto received = n.object.value<ReceivedNetworkMessage>();
        heard = heard
            || (received.peer.displayName.startsWith(QStringLiteral("JUDGE-%1-").arg(code))
                && received.message.type() == MessageType::judgeHello);
    });
    judge.send(NetworkMessage{message::JudgeHello{code}});
    if (!spinUntil([&] { return heard && record() && record()->isOnline; }))
        return {};
    for (EventType event : events)
        host.assignJudgeToEvent(*record(), QString(), event);
    return record()->id;
}

// A device that writes its own bytes; while it reads, it answers the
// link's heartbeat as every judge end does.
struct RawDevice {
    QSslSocket socket;
    bool reading = true;
    PacketFramer framer;
    int packets = 0;
    explicit RawDevice(quint16 port, const QHostAddress& from = {})
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.setSslConfiguration(config);
        if (!from.isNull())
            socket.bind(from, 0);
        QObject::connect(&socket, &QSslSocket::readyRead, [this] {
            if (!reading)
                return;
            framer.append(socket.readAll());
            while (const auto packet = framer.next())
                if (++packets > 1 && packet->isEmpty())
                    send({});
        });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }
    bool pair(HostController& host, const QString& code)
    {
        if (!spinUntil([&] { return socket.isEncrypted(); }))
            return false;
        socket.write(PacketFramer::frame(writeJoinRequest(QStringLiteral("JUDGE-%1-raw").arg(code), kJoinCode)));
        return spinUntil([&] { return host.mcManager().peerForJudgeDevice(code).has_value(); });
    }
    void send(const QByteArray& packet) { socket.write(PacketFramer::frame(packet)); }
};

void fullSyncFigures(int athleteCount)
{
    QUuid meetID;
    QList<Athlete> athletes;
    auto host = makeMeet(athleteCount, meetID, athletes);
    RememberedAssignments::write({{QStringLiteral("S1"), EventType::beam}});
    auto judge = joinJudge(*host, QStringLiteral("S1"));
    if (!judge) {
        std::fprintf(stderr, "judge did not join\n");
        return;
    }
    qsizetype listBytes = 0, syncBytes = 0;
    QElapsedTimer clock;
    qint64 decodedAt = 0;
    QObject context;
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
        const auto r = n.object.value<ReceivedNetworkMessage>();
        if (r.message.type() == MessageType::syncState && !decodedAt)
            decodedAt = clock.nsecsElapsed();
    });
    QList<double> build, total;
    for (int round = 0; round < 5; ++round) {
        decodedAt = 0;
        clock.start();
        // The host's share: the hello handled, every packet built and handed to the link.
        const qint64 t0 = clock.nsecsElapsed();
        host->handleMessage(NetworkMessage{message::JudgeHello{QStringLiteral("S1")}},
                            *host->mcManager().peerForJudgeDevice(QStringLiteral("S1")));
        build.push_back((clock.nsecsElapsed() - t0) / 1e6);
        if (!spinUntil([&] { return decodedAt != 0; }, 60000)) {
            std::fprintf(stderr, "no sync state at %d athletes\n", athleteCount);
            return;
        }
        total.push_back((decodedAt - t0) / 1e6);
    }
    const QList<Athlete> unscratched = athletes;
    listBytes = NetworkMessage{message::AllAthletesList{meetID, unscratched}}.encode().size();
    syncBytes = NetworkMessage{message::SyncState{meetID, std::nullopt, std::nullopt, unscratched, host->scoreBook().logs()}}.encode().size();
    std::fprintf(stderr, "full sync at %d athletes / %lld entries: allAthletesList %.2f MB, syncState %.2f MB\n",
                 athleteCount, static_cast<long long>(host->scoreBook().logs().size()), listBytes / 1e6, syncBytes / 1e6);
    report("  host: hello handled, sync built and handed to the link", build);
    report("  hello -> sync state decoded on the judge end", total);
}

// A normal judge's round trips while `tick` runs every 10 ms for `seconds`.
struct Scenario {
    std::unique_ptr<HostController> host;
    std::unique_ptr<JudgeMCManager> judge;
    QUuid meetID;
    QList<Athlete> athletes;
    QSet<QUuid> acked;
    // The score on its way, and when the host heard it (on inFlightClock).
    QUuid inFlight;
    QElapsedTimer inFlightClock;
    qint64 heardAt = 0;
    // Of each round trip, the part until the host heard the score.
    QList<double> toHost;
    QObject context;
    int count = 0;
    QUuid judgeID;
    int athleteCount = 600;

    bool start()
    {
        host = makeMeet(athleteCount, meetID, athletes);
        judge = joinJudge(*host, QStringLiteral("N1"));
        if (!judge)
            return false;
        // A device holds one event at a time and may score only there.
        judgeID = assignJudge(*host, *judge, {EventType::vault});
        NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context, [this](const Notification& n) {
            const auto received = n.object.value<ReceivedNetworkMessage>();
            if (const auto* ack = received.message.get<message::ScoreAck>())
                acked.insert(ack->scoreID);
            else if (const auto* score = received.message.get<message::Score>(); score && score->score.id == inFlight)
                heardAt = inFlightClock.nsecsElapsed();
        });
        roundTrips(20);
        return true;
    }
    // The judge waits for each acknowledgement with the event loop asleep
    // between events, instead of spinning it: the main thread's processor
    // time is then the host's and the judge's work alone.
    bool sleepWhileWaiting = false;
    // At least `n` round trips, and on until `until` holds.
    QList<double> roundTrips(int n, const std::function<bool()>& until = {})
    {
        QList<double> ms;
        QElapsedTimer clock;
        clock.start();
        while (ms.size() < n || (until && !until())) {
            ScoreLog s = entry(athletes[count % athletes.size()].id, EventType::vault, QStringLiteral("N1"),
                               9.0 + (count % 10) * 0.05);
            s.judgeID = judgeID;
            ++count;
            const qint64 t0 = clock.nsecsElapsed();
            inFlight = s.id;
            inFlightClock.start();
            heardAt = -1;
            judge->send(NetworkMessage{message::Score{meetID, s}});
            const auto isAcked = [&] { return acked.contains(s.id); };
            if (!(sleepWhileWaiting ? waitUntil(isAcked, 20000) : spinUntil(isAcked, 20000))) {
                std::fprintf(stderr, "  a round trip took over 20 s\n");
                return ms;
            }
            ms.push_back((clock.nsecsElapsed() - t0) / 1e6);
            if (heardAt >= 0)
                toHost.push_back(heardAt / 1e6);
        }
        return ms;
    }
    void run(const char* what, double seconds, const std::function<void()>& tick)
    {
        LogCapture log;
        const double rssBefore = memoryMB().first;
        const double cpuBefore = threadCpuSeconds();
        // The main thread's stalls: a 1 ms timer that comes late shows how
        // long the thread was held, and the processor time it used
        // meanwhile shows whether its own work held it or the machine did.
        struct Stall {
            double ms = 0;
            double workMs = 0;
        };
        QList<Stall> stalls;
        QTimer ticks;
        QElapsedTimer sinceTick;
        double cpuAtTick = 0;
        if (sleepWhileWaiting) {
            ticks.setTimerType(Qt::PreciseTimer);
            ticks.setInterval(1);
            sinceTick.start();
            cpuAtTick = threadCpuSeconds();
            QObject::connect(&ticks, &QTimer::timeout, [&] {
                const double gap = sinceTick.nsecsElapsed() / 1e6;
                const double cpuNow = threadCpuSeconds();
                if (gap > 10)
                    stalls.push_back({gap, (cpuNow - cpuAtTick) * 1000});
                sinceTick.start();
                cpuAtTick = cpuNow;
            });
            ticks.start();
        }
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, tick);
        timer.start();
        QElapsedTimer running;
        running.start();
        toHost.clear();
        const QList<double> during = roundTrips(50, [&] { return running.elapsed() >= qint64(seconds * 1000); });
        timer.stop();
        const double cpu = threadCpuSeconds() - cpuBefore;
        const double elapsed = running.elapsed() / 1000.0;
        const auto [rssAfter, peak] = memoryMB();
        qsizetype bytes = 0;
        const QStringList lines = log.lines();
        for (const QString& line : lines)
            bytes += line.toUtf8().size() + 1;
        report(what, during);
        if (sleepWhileWaiting)
            report("  of which the score's way to the host", toHost);
        std::fprintf(stderr, "  memory %.0f MB before, %.0f MB after (process peak %.0f MB); log %lld lines, %.2f MB\n",
                     rssBefore, rssAfter, peak, static_cast<long long>(lines.size()), bytes / 1e6);
        if (sleepWhileWaiting) {
            std::fprintf(stderr, "  main thread (host and judge): %.2f s of processor in %.1f s\n", cpu, elapsed);
            ticks.stop();
            std::sort(stalls.begin(), stalls.end(), [](const Stall& a, const Stall& b) { return a.ms > b.ms; });
            double work = 0;
            for (const Stall& stall : stalls)
                work += stall.workMs;
            std::fprintf(stderr, "  main thread held over 10 ms %lld times (its own work %.0f%% of that time)%s\n",
                         static_cast<long long>(stalls.size()),
                         stalls.isEmpty() ? 0.0 : 100.0 * work / std::accumulate(stalls.cbegin(), stalls.cend(), 0.0,
                                                                              [](double t, const Stall& x) { return t + x.ms; }),
                         stalls.isEmpty() ? "" : qPrintable(QStringLiteral("; the longest %1 ms (working %2 ms of it)")
                                                                 .arg(stalls.first().ms, 0, 'f', 1)
                                                                 .arg(stalls.first().workMs, 0, 'f', 1)));
        }
    }
};

void floodFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    HostController* host = sc.host.get();
    const QUuid meetID = sc.meetID;
    report("normal judge round trip, 600 athletes, alone", sc.roundTrips(300));

    const auto [rssBefore, peakBefore] = memoryMB();
    (void)peakBefore;
    RawDevice flooder(host->mcManager().port());
    RawDevice stalled(host->mcManager().port());
    if (!flooder.pair(*host, QStringLiteral("FL")) || !stalled.pair(*host, QStringLiteral("SL")))
        return;
    RememberedAssignments::write({{QStringLiteral("SL"), EventType::beam}});
    stalled.reading = false;
    stalled.socket.setReadBufferSize(4096);

    // The flood: 10,000 unknown athletes' scores, with malformed entries and
    // entries past their bounds among them, made as they are sent (so the
    // figures of memory are the host's and the link's, not a list of them).
    int unknownSent = 0;
    qsizetype sent = 0;
    QList<QByteArray> extra;
    const auto nextPacket = [&]() -> std::optional<QByteArray> {
        if (!extra.isEmpty())
            return extra.takeFirst();
        if (unknownSent == 10000)
            return std::nullopt;
        const ScoreLog s = entry(QUuid::createUuid(), EventType::vault, QStringLiteral("FL"), 9.5);
        const QByteArray text = NetworkMessage{message::Score{meetID, s}}.encode();
        if (unknownSent++ % 5 == 0) {
            QByteArray broken = text;
            broken.replace("\"kind\":\"normal\"", "\"kind\":\"bogus\"");
            ScoreLog big = s;
            big.id = QUuid::createUuid();
            big.judgeName = QString(30000, u'x');
            extra << broken << NetworkMessage{message::Score{meetID, big}}.encode();
        }
        return text;
    };
    bool floodDone = false;
    QTimer floodTimer;
    floodTimer.setInterval(10);
    QObject::connect(&floodTimer, &QTimer::timeout, [&] {
        for (int k = 0; k < 23; ++k) {
            const std::optional<QByteArray> packet = nextPacket();
            if (!packet) {
                floodDone = true;
                return;
            }
            flooder.send(*packet);
            ++sent;
        }
    });
    QTimer helloTimer;
    helloTimer.setInterval(100);
    const QByteArray hello = NetworkMessage{message::JudgeHello{QStringLiteral("SL")}}.encode();
    QObject::connect(&helloTimer, &QTimer::timeout, [&] { stalled.send(hello); });
    floodTimer.start();
    helloTimer.start();
    const QList<double> during = sc.roundTrips(50, [&] { return floodDone; });
    floodTimer.stop();
    // Ten more seconds of greetings, and the retries running out.
    QElapsedTimer after;
    after.start();
    spinUntil([&] { return after.elapsed() > 10000; }, 11000);
    helloTimer.stop();
    const auto [rssAfter, peakAfter] = memoryMB();
    std::fprintf(stderr, "flood: %lld packets in %.1f s from one device, a stalled one greeting 10 times a second\n",
                 static_cast<long long>(sent), double(sent) / 2300.0);
    report("normal judge round trip during the flood", during);
    std::fprintf(stderr, "host process memory: %.0f MB before, %.0f MB after (peak %.0f MB); "
                         "%lld scores waiting for athletes, %lld bytes unsent to the stalled device\n",
                 rssBefore, rssAfter, peakAfter, static_cast<long long>(host->scoresWaitingForAthletes()),
                 static_cast<long long>(host->mcManager().unsentBytes(*host->mcManager().peerForJudgeDevice(QStringLiteral("SL")))));
}


void validFloodFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    report("normal judge round trip, alone", sc.roundTrips(300));
    RememberedAssignments::write({{QStringLiteral("VF"), EventType::vault}});
    RawDevice flooder(sc.host->mcManager().port(), QHostAddress(QStringLiteral("127.0.0.2")));
    if (!flooder.pair(*sc.host, QStringLiteral("VF")))
        return;
    int sent = 0;
    // About 5,200 well-formed scores a second for loaded athletes, as long as
    // the host takes them (what it does not take waits in the network).
    sc.run("during a flood of valid scores (5,200 a second offered, 20 s)", 20, [&] {
        if (flooder.socket.bytesToWrite() + flooder.socket.encryptedBytesToWrite() > 4 * 1024 * 1024)
            return;
        for (int k = 0; k < 52; ++k, ++sent)
            flooder.send(NetworkMessage{message::Score{sc.meetID, entry(sc.athletes[sent % 600].id, EventType::vault,
                                                                        QStringLiteral("VF"), 9.5)}}.encode());
    });
    std::fprintf(stderr, "  flood: %d scores sent by the device\n", sent);
}

// Runs `tick` every 10 ms on the calling thread until `stop` is set (below).
void everyTenMsUntil(const std::atomic<bool>& stop, const std::function<void()>& tick);

void pairingStormFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    const quint16 port = sc.host->mcManager().port();
    // The main thread's holds, and how much of them was its own work.
    sc.sleepWhileWaiting = true;
    sc.run("alone, for as long (the yardstick)", 8, [] {});
    // The 300 devices are other machines: their sockets and their side of
    // TLS run on a thread of their own, each from its own address, as
    // devices on a meet network are, so that the figures are the host's.
    std::atomic<bool> stop = false;
    std::atomic<int> encrypted = 0;
    std::unique_ptr<QThread> storm(QThread::create([&] {
        std::vector<std::unique_ptr<RawDevice>> devices;
        everyTenMsUntil(stop, [&] {
            for (int i = int(devices.size()); i < 300; ++i) {
                const QString address = QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(2 + i % 250);
                devices.push_back(std::make_unique<RawDevice>(port, QHostAddress(address)));
                RawDevice* d = devices.back().get();
                const QString code = QStringLiteral("P%1").arg(i);
                QObject::connect(&d->socket, &QSslSocket::encrypted, [d, code, &encrypted] {
                    ++encrypted;
                    d->socket.write(PacketFramer::frame(writeJoinRequest(QStringLiteral("JUDGE-%1-raw").arg(code), kJoinCode)));
                    d->send(NetworkMessage{message::JudgeHello{code}}.encode());
                });
            }
        });
    }));
    storm->start();
    sc.run("while 300 devices pair at once and greet (300 addresses)", 8, [] {});
    std::fprintf(stderr, "  %lld of 300 paired, %d handshakes done\n",
                 static_cast<long long>(sc.host->mcManager().connectedPeers().size() - 1), encrypted.load());
    stop = true;
    storm->wait();
}

void greetingLoopFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    RememberedAssignments::write({{QStringLiteral("GL"), EventType::beam}});
    RawDevice greeter(sc.host->mcManager().port(), QHostAddress(QStringLiteral("127.0.0.2")));
    if (!greeter.pair(*sc.host, QStringLiteral("GL")))
        return;
    // Reads every byte and greets again as soon as its sync state is in.
    PacketFramer framer;
    framer.setLimit(PacketFramer::hostToJudgeLimit);
    int syncs = 0;
    greeter.reading = false;
    const QByteArray hello = NetworkMessage{message::JudgeHello{QStringLiteral("GL")}}.encode();
    QObject::connect(&greeter.socket, &QSslSocket::readyRead, [&] {
        framer.append(greeter.socket.readAll());
        while (auto packet = framer.next()) {
            if (packet->isEmpty())
                greeter.send({}); // the link's heartbeat
            if (packet->startsWith(R"({"type":"syncState")")) {
                ++syncs;
                greeter.send(hello);
            }
        }
    });
    greeter.send(hello);
    sc.run("while a device greets and reads its full sync back to back", 10, [] {});
    std::fprintf(stderr, "  %d full syncs read by the device\n", syncs);
}

// A tablet back after a long time away sends its whole queue at once:
// `queued` entries made offline, each on an athlete whose place another
// device scored meanwhile, so that each opens a question for the director.
// The normal judge's round trips while the host takes the queue, beside the
// same meet without it (the yardstick, in the same run).
void offlineQueueFigures(int athleteCount, int queued)
{
    Scenario sc;
    sc.athleteCount = athleteCount;
    if (!sc.start())
        return;
    // While the tablet was away, the spare scored place B on vault.
    for (const Athlete& a : std::as_const(sc.athletes)) {
        ScoreLog spare = entry(a.id, EventType::vault, QStringLiteral("SPARE"), 8.5);
        spare.judgeSlot = JudgeSlot::B;
        sc.host->storeScore(spare);
    }
    spinUntil([] { return false; }, 1000);
    std::fprintf(stderr, "a tablet's offline queue of %d entries at %d athletes (%lld entries stand)\n", queued,
                 athleteCount, static_cast<long long>(sc.host->scoreBook().logs().size()));
    sc.sleepWhileWaiting = true;
    sc.run("  alone, for 8 s (the yardstick)", 8, [] {});

    // The tablet is another machine: its socket and its side of TLS run on
    // a thread of its own. It pairs, greets, and once the host holds it on
    // vault, sends its queue back to back.
    RememberedAssignments::write({{QStringLiteral("QD"), EventType::vault}});
    const quint16 port = sc.host->mcManager().port();
    QList<QByteArray> queue; // made once the host gave the tablet its judge id
    std::atomic<bool> stop = false;
    std::atomic<bool> held = false;
    std::atomic<int> acks = 0;
    std::unique_ptr<QThread> tablet(QThread::create([&] {
        RawDevice d(port, QHostAddress(QStringLiteral("127.0.0.2")));
        QObject::connect(&d.socket, &QSslSocket::encrypted, [&d] {
            d.socket.write(PacketFramer::frame(writeJoinRequest(QStringLiteral("JUDGE-QD-raw"), kJoinCode)));
            d.send(NetworkMessage{message::JudgeHello{QStringLiteral("QD")}}.encode());
        });
        d.reading = false;
        PacketFramer framer;
        framer.setLimit(PacketFramer::hostToJudgeLimit);
        QObject::connect(&d.socket, &QSslSocket::readyRead, [&] {
            framer.append(d.socket.readAll());
            while (const auto packet = framer.next()) {
                if (packet->isEmpty())
                    d.send({}); // the link's heartbeat
                else if (packet->startsWith(R"({"type":"scoreAck")"))
                    ++acks;
            }
        });
        bool sent = false;
        everyTenMsUntil(stop, [&] {
            if (held && !sent) {
                for (const QByteArray& packet : std::as_const(queue))
                    d.send(packet);
                sent = true;
            }
        });
    }));
    tablet->start();
    const auto onVault = [&] {
        for (const ConnectedJudge& j : sc.host->connectedJudges())
            if (j.deviceCode == QStringLiteral("QD") && j.isOnline && j.assignedEvents.contains(EventType::vault))
                return true;
        return false;
    };
    if (!spinUntil(onVault, 20000)) {
        std::fprintf(stderr, "  the tablet was not held on vault\n");
        stop = true;
        tablet->wait();
        return;
    }
    QUuid tabletJudge;
    for (const ConnectedJudge& j : sc.host->connectedJudges())
        if (j.deviceCode == QStringLiteral("QD"))
            tabletJudge = j.id;
    for (int i = 0; i < queued; ++i) {
        ScoreLog s = entry(sc.athletes.at(i % athleteCount).id, EventType::vault, QStringLiteral("QD"), 9.0);
        s.judgeID = tabletJudge;
        s.madeOffline = true;
        queue.push_back(NetworkMessage{message::Score{sc.meetID, s}}.encode());
    }
    const qsizetype openBefore = sc.host->scoreBook().openQuestions().size();
    QElapsedTimer taking;
    taking.start();
    qint64 takenMs = -1;
    held = true;
    sc.run("  while the host takes the queue", 8, [&] {
        if (takenMs < 0 && acks >= queued)
            takenMs = taking.elapsed();
    });
    if (takenMs < 0 && spinUntil([&] { return acks >= queued; }, 60000))
        takenMs = taking.elapsed();
    std::fprintf(stderr, "  %d of %d entries acknowledged to the tablet (all in %lld ms); %lld questions opened\n",
                 acks.load(), queued, static_cast<long long>(takenMs),
                 static_cast<long long>(sc.host->scoreBook().openQuestions().size() - openBefore));
    stop = true;
    tablet->wait();
}

// Runs `tick` every 10 ms on the calling thread (a device's own: another
// machine on the network) until `stop` is set.
void everyTenMsUntil(const std::atomic<bool>& stop, const std::function<void()>& tick)
{
    QEventLoop loop;
    QTimer every10ms;
    every10ms.setInterval(10);
    QObject::connect(&every10ms, &QTimer::timeout, &loop, [&] {
        if (stop) {
            loop.quit();
            return;
        }
        tick();
    });
    every10ms.start();
    loop.exec();
}

// A churning device keeps its 500 newest connections; the older ones close.
void keepNewest(std::vector<std::unique_ptr<QTcpSocket>>& churn)
{
    while (churn.size() > 500)
        churn.erase(churn.begin());
}

void churnFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    const quint16 port = sc.host->mcManager().port();
    // The churning device is another machine: it runs on a thread of its own,
    // so that its sockets cost the judge's figures nothing the host does not pay.
    std::atomic<bool> stop = false;
    std::atomic<qsizetype> opened = 0;
    std::unique_ptr<QThread> device(QThread::create([&] {
        std::vector<std::unique_ptr<QTcpSocket>> churn;
        const QByteArray tlsStart("\x16\x03\x01\x02\x00", 5);
        everyTenMsUntil(stop, [&] {
            // 100 new connections each 10 ms, the oldest of ours closed.
            for (int i = 0; i < 100; ++i, ++opened) {
                auto socket = std::make_unique<QTcpSocket>();
                socket->bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
                socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
                if (opened % 2)
                    QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(),
                                     [s = socket.get(), tlsStart] { s->write(tlsStart); });
                churn.push_back(std::move(socket));
            }
            keepNewest(churn);
        });
    }));
    device->start();
    int attempts = 0, firstTry = 0;
    std::unique_ptr<JudgeMCManager> joining;
    QElapsedTimer joiningFor;
    sc.run("while a device churns connections (TCP, 5 bytes of TLS) and judges pair", 15, [&] {
        // A real judge pairs, then goes, every 200 ms or so.
        if (joining && !joining->connectedPeers().isEmpty()) {
            ++firstTry;
            joining.reset();
        } else if (joining && joiningFor.elapsed() > 3000) {
            joining.reset();
        }
        if (!joining) {
            ++attempts;
            joining = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(QStringLiteral("R%1").arg(attempts), kJoinCode));
            joining->joinHost(QHostAddress(QHostAddress::LocalHost), port);
            joiningFor.start();
        }
    });
    stop = true;
    device->wait();
    std::fprintf(stderr, "  %lld connections opened by the device; %d of %d judge attempts paired at the first try\n",
                 static_cast<long long>(opened.load()), firstTry, attempts - (joining ? 1 : 0));
}

void oneCodeFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    RememberedAssignments::write({{QStringLiteral("DC"), EventType::beam}});
    const quint16 port = sc.host->mcManager().port();
    std::vector<std::unique_ptr<RawDevice>> devices;
    int made = 0;
    const QByteArray hello = NetworkMessage{message::JudgeHello{QStringLiteral("DC")}}.encode();
    sc.run("while 400 connections pair under one device code and greet", 10, [&] {
        for (int k = 0; k < 4 && made < 400; ++k, ++made) {
            devices.push_back(std::make_unique<RawDevice>(port, QHostAddress(QStringLiteral("127.0.%1.%2").arg(2 + made / 200).arg(2 + made % 200))));
            RawDevice* d = devices.back().get();
            d->reading = false;
            d->socket.setReadBufferSize(4096);
            QObject::connect(&d->socket, &QSslSocket::encrypted, [d, hello] {
                d->socket.write(PacketFramer::frame(writeJoinRequest(QStringLiteral("JUDGE-DC-raw"), kJoinCode)));
                d->send(hello);
            });
        }
    });
    int open = 0;
    for (const auto& d : devices)
        open += d->socket.state() == QAbstractSocket::ConnectedState;
    std::fprintf(stderr, "  %d connections made, %d still open, %lld paired on the host\n", made, open,
                 static_cast<long long>(sc.host->mcManager().connectedPeers().size()));
    devices.clear();
    spinUntil([&] { return sc.host->mcManager().connectedPeers().size() == 1; }, 10000);
    const double rssClosed = memoryMB().first;
    // The host gives the memory back two seconds after the last close.
    spinUntil([] { return false; }, 3000);
    std::fprintf(stderr, "  after they closed: memory %.0f MB at once, %.0f MB 3 s later\n", rssClosed, memoryMB().first);
}

void guessFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    const quint16 port = sc.host->mcManager().port();
    std::vector<std::unique_ptr<RawDevice>> guesses;
    int tried = 0;
    LogCapture log;
    sc.run("while a device guesses join codes as fast as it can (20 s)", 20, [&] {
        std::erase_if(guesses, [](const auto& g) { return g->socket.state() == QAbstractSocket::UnconnectedState; });
        while (guesses.size() < 8) {
            guesses.push_back(std::make_unique<RawDevice>(port, QHostAddress(QStringLiteral("127.0.0.2"))));
            RawDevice* d = guesses.back().get();
            const QString code = QStringLiteral("%1").arg(100000 + tried++);
            QObject::connect(&d->socket, &QSslSocket::encrypted, [d, code] {
                d->socket.write(PacketFramer::frame(writeJoinRequest(QStringLiteral("JUDGE-GU-x"), code)));
            });
        }
    });
    std::fprintf(stderr, "  %d attempts made, %d codes checked by the host\n", tried, int(log.count(QStringLiteral(": wrong join code"))));
}

// From many addresses, as a device that takes a new address for each attempt
// would (127.0.x.y, 1,000 of them): first a device on a thread of its own
// opens 12 connections each 10 ms (plain TCP and five bytes of TLS) while
// real judges pair one after another; then devices guess join codes, 16
// connections at a time, each from an address of its own, while a judge the
// director assigned comes back every few seconds. The normal judge's round
// trips during each, what the host checked, and how the judges fared.
QHostAddress rotatingAddress(qsizetype n)
{
    return QHostAddress(QStringLiteral("127.0.%1.%2").arg(100 + (n / 250) % 4).arg(2 + n % 250));
}

void rotatingFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    const quint16 port = sc.host->mcManager().port();
    {
        std::atomic<bool> stop = false;
        std::atomic<qsizetype> opened = 0;
        std::unique_ptr<QThread> device(QThread::create([&] {
            std::vector<std::unique_ptr<QTcpSocket>> churn;
            const QByteArray tlsStart("\x16\x03\x01\x02\x00", 5);
            everyTenMsUntil(stop, [&] {
                for (int i = 0; i < 12; ++i, ++opened) {
                    auto socket = std::make_unique<QTcpSocket>();
                    socket->bind(rotatingAddress(opened), 0);
                    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
                    if (opened % 2)
                        QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(),
                                         [s = socket.get(), tlsStart] { s->write(tlsStart); });
                    churn.push_back(std::move(socket));
                }
                keepNewest(churn);
            });
        }));
        device->start();
        int attempts = 0, firstTry = 0;
        std::unique_ptr<JudgeMCManager> joining;
        QElapsedTimer joiningFor;
        sc.run("rotating addresses: churn of 1,200 connections a second while judges pair", 15, [&] {
            if (joining && !joining->connectedPeers().isEmpty()) {
                ++firstTry;
                joining.reset();
            } else if (joining && joiningFor.elapsed() > 3000) {
                joining.reset();
            }
            if (!joining) {
                ++attempts;
                joining = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(QStringLiteral("R%1").arg(attempts), kJoinCode));
                joining->joinHost(QHostAddress(QHostAddress::LocalHost), port);
                joiningFor.start();
            }
        });
        stop = true;
        device->wait();
        std::fprintf(stderr, "  %lld connections opened from 1,000 addresses; %d of %d judge attempts paired at the first try\n",
                     static_cast<long long>(opened.load()), firstTry, attempts - (joining ? 1 : 0));
    }

    // A judge the director assigned, whose link then dropped.
    auto assigned = joinJudge(*sc.host, QStringLiteral("AJ"));
    if (!assigned)
        return;
    assignJudge(*sc.host, *assigned, {EventType::vault});
    assigned.reset();
    spinUntil([&] { return !sc.host->mcManager().peerForJudgeDevice(QStringLiteral("AJ")); });

    std::vector<std::unique_ptr<RawDevice>> guesses;
    qsizetype tried = 0;
    LogCapture log;
    QList<double> backIn;
    QElapsedTimer waiting;
    QElapsedTimer sinceBack;
    sinceBack.start();
    sc.run("rotating addresses: join codes guessed, 16 at a time (20 s)", 20, [&] {
        std::erase_if(guesses, [](const auto& g) { return g->socket.state() == QAbstractSocket::UnconnectedState; });
        while (guesses.size() < 16) {
            guesses.push_back(std::make_unique<RawDevice>(port, rotatingAddress(tried)));
            RawDevice* d = guesses.back().get();
            const QString code = QStringLiteral("%1").arg(100000 + tried++);
            QObject::connect(&d->socket, &QSslSocket::encrypted, [d, code] {
                d->socket.write(PacketFramer::frame(writeJoinRequest(QStringLiteral("JUDGE-GU-x"), code)));
            });
        }
        // The assigned judge comes back every few seconds.
        if (assigned && !assigned->connectedPeers().isEmpty()) {
            backIn.push_back(double(waiting.elapsed()));
            assigned.reset();
            sinceBack.start();
        } else if (!assigned && sinceBack.elapsed() > 3000) {
            assigned = std::make_unique<JudgeMCManager>(judgeOptions(QStringLiteral("AJ")));
            assigned->joinHost(QHostAddress(QHostAddress::LocalHost), port);
            waiting.start();
        }
    });
    std::fprintf(stderr, "  %lld attempts made from %lld addresses, %d codes checked by the host; host tells guessing: %s\n",
                 static_cast<long long>(tried), static_cast<long long>(std::min<qsizetype>(tried, 1000)),
                 int(log.count(QStringLiteral(": wrong join code"))), sc.host->mcManager().isJoinCodeBeingGuessed() ? "yes" : "no");
    report("  the assigned judge back in (hello to paired)", backIn);
}

// The first record a TLS client sends (its hello), as this system's TLS
// client writes it; made on the calling thread.
QByteArray tlsClientHello()
{
    QTcpServer listener;
    if (!listener.listen(QHostAddress(QHostAddress::LocalHost)))
        return {};
    QSslSocket client;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    client.setSslConfiguration(config);
    client.connectToHostEncrypted(QStringLiteral("127.0.0.1"), listener.serverPort());
    if (!spinUntil([&] { return listener.hasPendingConnections(); }))
        return {};
    std::unique_ptr<QTcpSocket> server(listener.nextPendingConnection());
    QByteArray bytes;
    const auto length = [&] { return 5 + ((int(quint8(bytes[3])) << 8) | int(quint8(bytes[4]))); };
    if (!spinUntil([&] {
            bytes += server->readAll();
            return bytes.size() >= 5 && bytes.size() >= length();
        }))
        return {};
    client.abort();
    return bytes.left(length());
}

// From 1,000 addresses (127.0.100-103.x), a device on a thread of its own
// opens 12 TLS connections each 10 ms for 15 s: a third finish their
// handshake and drop the connection at once, a third send a TLS client's
// first record and drop it, a third send that record and leave the
// handshake half open (the oldest 500 connections closed as new ones come).
// Meanwhile judges that have paired before drop their link and come back one
// after another (from 127.0.0.1, as the normal judge; at most 8 a second),
// and new devices pair one after another, each from an address of its own
// (127.0.110.x; at most 4 a second). The normal judge's round trips, and
// how the judges fared.
void tlsChurnFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    HostController& host = *sc.host;
    const quint16 port = host.mcManager().port();
    // Judges that paired before, each with the key the host gave it (from
    // 127.0.0.1, an address a judge has paired from).
    QList<QString> known;
    for (int k = 0; k < 4; ++k) {
        const QString code = QStringLiteral("K%1").arg(k);
        auto judge = joinJudge(host, code);
        if (!judge || assignJudge(host, *judge, {}).isNull())
            return;
        known.push_back(code);
    }
    spinUntil([&] { return host.mcManager().connectedPeers().size() == 1; });
    report("normal judge round trip, alone", sc.roundTrips(300));
    for (const QString& code : known)
        if (!host.mcManager().isBoundJudgeDevice(code)) {
            std::fprintf(stderr, "judge %s is not bound\n", qPrintable(code));
            return;
        }

    std::atomic<bool> stop = false;
    std::atomic<qsizetype> opened = 0;
    std::unique_ptr<QThread> device(QThread::create([&] {
        const QByteArray clientHello = tlsClientHello();
        std::vector<std::unique_ptr<QTcpSocket>> churn;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        everyTenMsUntil(stop, [&] {
            for (int i = 0; i < 12; ++i, ++opened) {
                const qsizetype n = opened;
                if (n % 3 == 0) {
                    auto* tls = new QSslSocket;
                    tls->setSslConfiguration(config);
                    tls->bind(rotatingAddress(n), 0);
                    QObject::connect(tls, &QSslSocket::encrypted, tls, [tls] { tls->abort(); });
                    tls->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
                    churn.emplace_back(tls);
                    continue;
                }
                auto socket = std::make_unique<QTcpSocket>();
                socket->bind(rotatingAddress(n), 0);
                QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(), [s = socket.get(), clientHello, n] {
                    s->write(clientHello);
                    if (n % 3 == 1)
                        s->disconnectFromHost();
                });
                socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
                churn.push_back(std::move(socket));
            }
            keepNewest(churn);
        });
    }));
    device->start();

    int backAttempts = 0, backFirstTry = 0;
    QList<double> backIn;
    std::unique_ptr<JudgeMCManager> back;
    QElapsedTimer backFor;
    // Each comes back at least 125 ms after the one before: the judges'
    // own address is bound to 16 new connections a second.
    QElapsedTimer sinceBack;
    sinceBack.start();
    int newAttempts = 0, newFirstTry = 0;
    std::unique_ptr<RawDevice> newcomer;
    QString newCode;
    QElapsedTimer newFor;
    // A new device at least each 250 ms (each binds its code, and undoes
    // the binding as it leaves without a word).
    QElapsedTimer sinceNew;
    sinceNew.start();
    sc.run("TLS churn from 1,000 addresses (1,200 connections a second) while judges come back and pair", 15, [&] {
        if (back && !back->connectedPeers().isEmpty()) {
            ++backFirstTry;
            backIn.push_back(double(backFor.elapsed()));
            back.reset();
        } else if (back && backFor.elapsed() > 3000) {
            back.reset();
        }
        if (!back && sinceBack.elapsed() >= 125) {
            sinceBack.start();
            back = std::make_unique<JudgeMCManager>(judgeOptions(known[backAttempts++ % known.size()]));
            back->joinHost(QHostAddress(QHostAddress::LocalHost), port);
            backFor.start();
        }
        if (newcomer && host.mcManager().peerForJudgeDevice(newCode)) {
            ++newFirstTry;
            newcomer.reset();
        } else if (newcomer && newFor.elapsed() > 3000) {
            newcomer.reset();
        }
        if (!newcomer && sinceNew.elapsed() >= 250) {
            sinceNew.start();
            newCode = QStringLiteral("NW%1").arg(newAttempts);
            newcomer = std::make_unique<RawDevice>(port, QHostAddress(QStringLiteral("127.0.110.%1").arg(2 + newAttempts % 250)));
            ++newAttempts;
            RawDevice* d = newcomer.get();
            QObject::connect(&d->socket, &QSslSocket::encrypted, [d, code = newCode] {
                d->socket.write(PacketFramer::frame(writeJoinRequest(QStringLiteral("JUDGE-%1-raw").arg(code), kJoinCode)));
            });
            newFor.start();
        }
    });
    stop = true;
    device->wait();
    std::fprintf(stderr,
                 "  %lld connections opened from 1,000 addresses; judges back: %d of %d paired at the first try; "
                 "new devices from addresses of their own: %d of %d paired at the first try\n",
                 static_cast<long long>(opened.load()), backFirstTry, backAttempts - (back ? 1 : 0), newFirstTry,
                 newAttempts - (newcomer ? 1 : 0));
    report("  a judge back in (connect to paired)", backIn);
}

// New tablets that retry, as a judge device does when its link drops, one
// after another, each with a new code from an address of its own
// (127.0.150.x): a try connects, starts TLS and sends the hello; one that
// has not paired within 3 s is dropped, and the next try starts 1 s after
// a try ends. A tablet that pairs leaves at once and the next one begins
// `gapMs` later.
struct RetryingTablets {
    quint16 port = 0;
    int gapMs = 0;
    // The tablets' codes begin so, and their addresses are 127.0.<subnet>.x.
    QString codePrefix = QStringLiteral("NT");
    int subnet = 150;
    int made = 0;
    int tries = 0;
    std::unique_ptr<QSslSocket> socket;
    QByteArray received;
    QElapsedTimer sinceFirstTry, sinceTry, sinceEnd;
    bool waiting = false;
    QList<double> pairedAfterMs;
    QList<double> triesToPair;

    void tick()
    {
        if (!socket && !waiting) {
            // The last one paired: the next waits its gap.
            if (sinceEnd.isValid() && sinceEnd.elapsed() < gapMs)
                return;
            ++made;
            tries = 0;
            sinceFirstTry.start();
            startTry();
            return;
        }
        if (waiting) {
            if (sinceEnd.elapsed() >= 1000)
                startTry();
            return;
        }
        PacketFramer framer;
        framer.append(received);
        if (const std::optional<QByteArray> answer = framer.next();
            answer && std::holds_alternative<JoinAnswer>(readJoinAnswer(*answer))) {
            pairedAfterMs.push_back(double(sinceFirstTry.elapsed()));
            triesToPair.push_back(tries);
            socket->disconnect();
            socket->abort();
            socket.reset();
            sinceEnd.start();
            return;
        }
        if (socket->state() == QAbstractSocket::UnconnectedState || sinceTry.elapsed() > 3000) {
            socket->disconnect();
            socket->abort();
            socket.reset();
            waiting = true;
            sinceEnd.start();
        }
    }
    void startTry()
    {
        waiting = false;
        ++tries;
        received.clear();
        socket = std::make_unique<QSslSocket>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setSslConfiguration(config);
        socket->bind(QHostAddress(QStringLiteral("127.0.%1.%2").arg(subnet).arg(2 + made % 250)), 0);
        QSslSocket* s = socket.get();
        const QString name = QStringLiteral("JUDGE-%1%2-tablet").arg(codePrefix).arg(made);
        QObject::connect(s, &QSslSocket::encrypted, s,
                         [s, name] { s->write(PacketFramer::frame(writeJoinRequest(name, kJoinCode))); });
        QObject::connect(s, &QSslSocket::readyRead, s, [this, s] { received += s->readAll(); });
        socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        sinceTry.start();
    }
    void print() const
    {
        report("  a new tablet that retries: first try to paired", pairedAfterMs);
        QList<double> sorted = triesToPair;
        std::sort(sorted.begin(), sorted.end());
        std::fprintf(stderr, "  new tablets: %lld of %d paired, tries each p50 %.0f, max %.0f; the last %s after %.1f s and %d tries\n",
                     static_cast<long long>(pairedAfterMs.size()), made, sorted.isEmpty() ? 0.0 : sorted[sorted.size() / 2],
                     sorted.isEmpty() ? 0.0 : sorted.last(), socket || waiting ? "not paired" : "paired",
                     socket || waiting ? sinceFirstTry.elapsed() / 1000.0 : 0.0, socket || waiting ? tries : 0);
    }
};

// A judge device pairs from each of the addresses and leaves again, so that
// the host knows them as addresses devices have paired from.
bool pairFromEach(Scenario& sc, const QList<QHostAddress>& from)
{
    const quint16 port = sc.host->mcManager().port();
    for (qsizetype i = 0; i < from.size(); ++i) {
        const QString code = QStringLiteral("KP%1").arg(i);
        // Past the strangers' allowance a connection is closed as it comes: it tries again.
        std::unique_ptr<RawDevice> device;
        for (int tries = 0; tries < 100 && (!device || !sc.host->mcManager().peerForJudgeDevice(code)); ++tries) {
            if (tries > 0)
                spinUntil([] { return false; }, 50);
            device = std::make_unique<RawDevice>(port, from[i]);
            QSslSocket& socket = device->socket;
            spinUntil([&] { return socket.isEncrypted() || socket.state() == QAbstractSocket::UnconnectedState; });
            if (socket.isEncrypted())
                device->pair(*sc.host, code);
        }
        if (!sc.host->mcManager().peerForJudgeDevice(code)) {
            std::fprintf(stderr, "  no device paired from %s\n", qPrintable(from[i].toString()));
            return false;
        }
        device->socket.abort();
        spinUntil([&] { return !sc.host->mcManager().peerForJudgeDevice(code); });
    }
    return true;
}

// Slow TLS handshakes (a client's first record, then silence), 12
// connections each 10 ms from a device on a thread of its own, each from
// the next of `from` in turn (the newest 500 kept open), while new tablets
// that retry pair one after another (RetryingTablets) for 20 s, the flood
// having begun 2 s before them. `pairedFrom`: judge devices paired from
// each of those addresses first (and left), so the host knows them. The
// normal judge's round trips, the log written, and how the tablets fared.
void slowHandshakeFigures(const char* what, const QList<QHostAddress>& from, bool pairedFrom)
{
    Scenario sc;
    if (!sc.start())
        return;
    const quint16 port = sc.host->mcManager().port();
    if (pairedFrom && !pairFromEach(sc, from))
        return;
    report("normal judge round trip, alone", sc.roundTrips(300));
    std::atomic<bool> stop = false;
    std::atomic<qsizetype> opened = 0;
    std::unique_ptr<QThread> device(QThread::create([&] {
        const QByteArray clientHello = tlsClientHello();
        // Each connection stays open until the host closes it.
        QObject open;
        everyTenMsUntil(stop, [&] {
            for (int i = 0; i < 12; ++i, ++opened) {
                auto* socket = new QTcpSocket(&open);
                socket->bind(from[opened % from.size()], 0);
                QObject::connect(socket, &QTcpSocket::connected, socket, [socket, clientHello] { socket->write(clientHello); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [socket](QAbstractSocket::SocketError) {
                    if (socket->state() == QAbstractSocket::UnconnectedState)
                        socket->deleteLater();
                });
                socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
            }
        });
    }));
    device->start();
    spinUntil([] { return false; }, 2000);
    RetryingTablets tablets;
    tablets.port = port;
    LogCapture log;
    sc.run(what, 20, [&] { tablets.tick(); });
    const int boundLines = log.count(QStringLiteral("⛔️ Judge link refused")) + log.count(QStringLiteral("Judge link TLS handshake failed"));
    stop = true;
    device->wait();
    std::fprintf(stderr, "  %lld connections opened; %d log lines of the link's bounds\n", static_cast<long long>(opened.load()),
                 boundLines);
    tablets.print();
}

void slowKnownFigures()
{
    const QList<QHostAddress> one{QHostAddress(QStringLiteral("127.0.130.7"))};
    slowHandshakeFigures("slow TLS handshakes from an address a judge paired from (20 s)", one, true);
    slowHandshakeFigures("slow TLS handshakes from a stranger's address (20 s)", one, false);
}

void slowPaired300Figures()
{
    QList<QHostAddress> from;
    for (int i = 0; i < 300; ++i)
        from.push_back(QHostAddress(QStringLiteral("127.0.%1.%2").arg(140 + i / 200).arg(2 + i % 200)));
    slowHandshakeFigures("slow TLS handshakes from 300 addresses a device paired from (20 s)", from, true);
}

void slowRotatingFigures()
{
    QList<QHostAddress> from;
    for (int i = 0; i < 1000; ++i)
        from.push_back(rotatingAddress(i));
    slowHandshakeFigures("slow TLS handshakes from 1,000 rotating addresses (20 s)", from, false);
}

// Waits with the event loop asleep between events (the main thread's
// processor time counts only work).
void idleFor(int ms)
{
    waitUntil([] { return false; }, ms);
}

// New tablets during the floods come four a second, more than a director
// ever adds at once, so that the judges' figures show what the flood costs
// rather than what pairing tablets back to back does.
constexpr int kFloodTabletGapMs = 250;

// The floods of connections as measured from outside, opened as fast as
// the machine lets another machine open them (ConnectionFlood), each beside
// the same run without it: for `seconds` the normal judge times its round
// trips, sleeping between events so that the main thread's processor time
// is the host's work and its own, while new tablets that retry pair one
// after another (RetryingTablets); then the same with the flood running,
// begun 2 s before. `pairedFrom`: judge devices pair from each of those
// addresses first and leave, so that the host knows them.
void connectionFloodFigures(const char* what, bench::ConnectionFlood::Plan plan, const QList<QHostAddress>& pairedFrom,
                            double seconds = 20)
{
    Scenario sc;
    sc.sleepWhileWaiting = true;
    if (!sc.start())
        return;
    const quint16 port = sc.host->mcManager().port();
    if (!pairedFrom.isEmpty() && !pairFromEach(sc, pairedFrom))
        return;
    std::fprintf(stderr, "%s\n", what);
    {
        RetryingTablets tablets;
        tablets.port = port;
        tablets.codePrefix = QStringLiteral("QT");
        tablets.subnet = 151;
        tablets.gapMs = kFloodTabletGapMs;
        sc.run("  without the flood", seconds, [&] { tablets.tick(); });
        tablets.print();
    }
    plan.port = port;
    bench::ConnectionFlood flood(plan);
    flood.start();
    idleFor(2000);
    RetryingTablets tablets;
    tablets.port = port;
    tablets.gapMs = kFloodTabletGapMs;
    LogCapture log;
    sc.run("  during the flood", seconds, [&] { tablets.tick(); });
    const int boundLines = log.count(QStringLiteral("⛔️ Judge link refused")) + log.count(QStringLiteral("Judge link TLS handshake failed"));
    flood.stop();
    std::fprintf(stderr, "  %lld connections made by the flood (%.0f a second), %lld of them closed by the host; "
                         "%d log lines of the link's bounds\n",
                 static_cast<long long>(flood.made()), double(flood.made()) / (seconds + 2),
                 static_cast<long long>(flood.closedByHost()), boundLines);
    tablets.print();
}

QList<QHostAddress> rotatingAddresses(int count)
{
    QList<QHostAddress> from;
    for (int i = 0; i < count; ++i)
        from.push_back(rotatingAddress(i));
    return from;
}

QList<QHostAddress> pairedAddresses300()
{
    QList<QHostAddress> from;
    for (int i = 0; i < 300; ++i)
        from.push_back(QHostAddress(QStringLiteral("127.0.%1.%2").arg(140 + i / 200).arg(2 + i % 200)));
    return from;
}

// Slow TLS handshakes, as fast as they come, from an address a judge device paired from.
void floodKnownFigures()
{
    const QList<QHostAddress> one{QHostAddress(QStringLiteral("127.0.130.7"))};
    connectionFloodFigures("slow TLS handshakes as fast as they come from an address a judge paired from (20 s)",
                           {one, 0, 25000, tlsClientHello(), false, 4000}, one);
}

// Bare TCP connections (nothing sent), as fast as they come, from 1,000 addresses.
void floodTcpFigures()
{
    connectionFloodFigures("bare TCP connections as fast as they come from 1,000 addresses (20 s)",
                           {rotatingAddresses(1000), 0, 25000, {}, false, 4000}, {});
}

// A holder of the join code pairs from 300 addresses, then floods from them
// with slow TLS handshakes as fast as they come.
void floodPairedFigures()
{
    connectionFloodFigures("slow TLS handshakes as fast as they come from 300 addresses it paired from (20 s)",
                           {pairedAddresses300(), 0, 25000, tlsClientHello(), false, 4000}, pairedAddresses300());
}

// A holder of the join code pairs 300 new device codes from one address
// (127.0.120.9), each connection kept open and another new code paired as
// one closes, on a thread of its own, while new tablets that retry pair one
// after another from addresses of their own; beside the same run without it.
void newCodesFigures()
{
    Scenario sc;
    sc.sleepWhileWaiting = true;
    if (!sc.start())
        return;
    const quint16 port = sc.host->mcManager().port();
    std::fprintf(stderr, "300 new device codes paired from one address while new tablets pair (20 s)\n");
    {
        RetryingTablets tablets;
        tablets.port = port;
        tablets.codePrefix = QStringLiteral("QT");
        tablets.subnet = 151;
        tablets.gapMs = kFloodTabletGapMs;
        sc.run("  without the flood", 20, [&] { tablets.tick(); });
        tablets.print();
    }
    std::atomic<bool> stop = false;
    std::atomic<int> answered = 0, refused = 0, made = 0;
    std::unique_ptr<QThread> devices(QThread::create([&] {
        int open = 0;
        everyTenMsUntil(stop, [&] {
            for (; open < 300; ++open) {
                auto* socket = new QSslSocket;
                QSslConfiguration config = QSslConfiguration::defaultConfiguration();
                config.setPeerVerifyMode(QSslSocket::VerifyNone);
                socket->setSslConfiguration(config);
                socket->bind(QHostAddress(QStringLiteral("127.0.120.9")), 0);
                const QString code = QStringLiteral("NC%1").arg(made++);
                QObject::connect(socket, &QSslSocket::encrypted, socket, [socket, code] {
                    socket->write(PacketFramer::frame(writeJoinRequest(QStringLiteral("JUDGE-%1-raw").arg(code), kJoinCode)));
                });
                auto framer = std::make_shared<PacketFramer>();
                auto first = std::make_shared<bool>(true);
                QObject::connect(socket, &QSslSocket::readyRead, socket, [&, socket, code, framer, first] {
                    framer->append(socket->readAll());
                    while (const std::optional<QByteArray> packet = framer->next()) {
                        if (!std::exchange(*first, false)) {
                            if (packet->isEmpty()) // the link's heartbeat
                                socket->write(PacketFramer::frame({}));
                            continue;
                        }
                        if (std::holds_alternative<JoinAnswer>(readJoinAnswer(*packet))) {
                            ++answered;
                            // It speaks, so its code stays bound.
                            socket->write(PacketFramer::frame(
                                NetworkMessage{message::JudgeHello{code}}.encode()));
                        } else {
                            ++refused;
                        }
                    }
                });
                auto gone = std::make_shared<bool>(false);
                const auto leave = [&, socket, gone] {
                    if (std::exchange(*gone, true))
                        return;
                    --open;
                    socket->deleteLater();
                };
                QObject::connect(socket, &QSslSocket::disconnected, socket, leave);
                QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [socket, leave](QAbstractSocket::SocketError) {
                    if (socket->state() == QAbstractSocket::UnconnectedState)
                        leave();
                });
                socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
            }
        });
    }));
    devices->start();
    idleFor(2000);
    RetryingTablets tablets;
    tablets.port = port;
    tablets.gapMs = kFloodTabletGapMs;
    LogCapture log;
    sc.run("  during the flood", 20, [&] { tablets.tick(); });
    const int boundLines = log.count(QStringLiteral("⛔️ Judge link refused"));
    stop = true;
    devices->wait();
    std::fprintf(stderr, "  %d connections opened from one address, %d paired, %d refused; %lld devices paired at the end; "
                         "%d log lines of refusals\n",
                 made.load(), answered.load(), refused.load(),
                 static_cast<long long>(sc.host->mcManager().connectedPeers().size()), boundLines);
    tablets.print();
}

// How the connections of a churn behave.
enum class Churn {
    dropped, // a TLS client's first record, then reset at once
    silent, // nothing sent, left open until the host closes them
    slow, // a TLS client's first record, then nothing, left open until the host closes them
};

// Connections that never pair, from the address a judge device uses
// (127.0.0.1), `perSecond` of them, while that device, which brings its
// key, drops its link and comes back again and again: a try that has not
// paired in 3 s is dropped and the next begins 1 s later; a device that is
// back leaves at once and comes back 1 s later. Beside the same run without
// the churn.
void judgeChurnFigures(int perSecond, Churn kind)
{
    Scenario sc;
    sc.sleepWhileWaiting = true;
    if (!sc.start())
        return;
    HostController& host = *sc.host;
    const quint16 port = host.mcManager().port();
    {
        auto judge = joinJudge(host, QStringLiteral("JC"));
        if (!judge || assignJudge(host, *judge, {EventType::beam}).isNull())
            return;
    }
    spinUntil([&] { return !host.mcManager().peerForJudgeDevice(QStringLiteral("JC")); });
    const auto measure = [&](const char* what) {
        int returns = 0, tries = 0, triesThisReturn = 0;
        QList<double> triesEach, backAfter;
        std::unique_ptr<JudgeMCManager> back;
        QElapsedTimer tryFor, sinceEnd, returnFor;
        sinceEnd.start();
        sc.run(what, 20, [&] {
            if (back && !back->connectedPeers().isEmpty()) {
                triesEach.push_back(triesThisReturn);
                backAfter.push_back(double(returnFor.elapsed()));
                triesThisReturn = 0;
                back.reset();
                sinceEnd.start();
            } else if (back && tryFor.elapsed() > 3000) {
                back.reset();
                sinceEnd.start();
            }
            if (!back && sinceEnd.elapsed() >= 1000
                && !host.mcManager().peerForJudgeDevice(QStringLiteral("JC"))) {
                if (triesThisReturn == 0) {
                    ++returns;
                    returnFor.start();
                }
                ++tries;
                ++triesThisReturn;
                back = std::make_unique<JudgeMCManager>(judgeOptions(QStringLiteral("JC")));
                back->joinHost(QHostAddress(QHostAddress::LocalHost), port);
                tryFor.start();
            }
        });
        std::fprintf(stderr, "  the judge with its key: %lld of %d returns back in, %d tries in all\n",
                     static_cast<long long>(triesEach.size()), returns, tries);
        report("  tries for each return", triesEach);
        report("  a return: first try to paired", backAfter);
    };
    const char* how = kind == Churn::dropped ? "a TLS client's first record, then dropped"
                      : kind == Churn::silent    ? "nothing sent, left open"
                                                 : "a TLS client's first record, then nothing, left open";
    char title[200];
    std::snprintf(title, sizeof title, "connections that never pair from a judge's own address, %d a second (%s; 20 s)",
                  perSecond, how);
    std::fprintf(stderr, "%s\n", title);
    measure("  without the churn");
    bench::ConnectionFlood churn({{QHostAddress(QHostAddress::LocalHost)}, port, perSecond,
                                  kind == Churn::silent ? QByteArray() : tlsClientHello(), kind == Churn::dropped, 4000});
    churn.start();
    idleFor(2000);
    measure("  during the churn");
    churn.stop();
    std::fprintf(stderr, "  %lld connections made by the churn\n", static_cast<long long>(churn.made()));
}

// 62 devices with made-up codes pair from addresses of their own, greet and
// never read again, while the normal judge scores entries with their text
// fields at their bounds (each echoed to every device) for 15 s: the
// judge's round trips, the process's memory, and how many of the devices
// that do not read the host closed.
void unreadFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    const quint16 port = sc.host->mcManager().port();
    std::vector<std::unique_ptr<RawDevice>> stalled;
    for (int i = 0; i < 62; ++i) {
        stalled.push_back(std::make_unique<RawDevice>(port, QHostAddress(QStringLiteral("127.0.60.%1").arg(2 + i))));
        const QString code = QStringLiteral("MU%1").arg(i);
        if (!stalled.back()->pair(*sc.host, code))
            return;
        stalled.back()->send(NetworkMessage{message::JudgeHello{code}}.encode());
        stalled.back()->reading = false;
        stalled.back()->socket.setReadBufferSize(4096);
    }
    const auto [rssBefore, peakBefore] = memoryMB();
    (void)peakBefore;
    LogCapture log;
    QList<double> ms;
    QElapsedTimer clock, running;
    clock.start();
    running.start();
    int n = 0;
    while (running.elapsed() < 15000) {
        ScoreLog s = entry(sc.athletes[n % sc.athletes.size()].id, EventType::vault, QStringLiteral("N1"), 9.0);
        s.judgeID = sc.judgeID;
        // The longest judge name the host takes: the biggest echo it sends.
        s.judgeName = QString(JudgeMessageBounds::maxEntryNameLength, u'n');
        ++n;
        const qint64 t0 = clock.nsecsElapsed();
        sc.judge->send(NetworkMessage{message::Score{sc.meetID, s}});
        if (!spinUntil([&] { return sc.acked.contains(s.id); }, 20000))
            break;
        ms.push_back((clock.nsecsElapsed() - t0) / 1e6);
    }
    const auto [rssAfter, peakAfter] = memoryMB();
    report("while 62 made-up devices never read (scores echoed to all, 15 s)", ms);
    std::fprintf(stderr, "  memory %.0f MB before, %.0f MB after (process peak %.0f MB); %lld devices paired on the host at the end; "
                         "%d closed for leaving messages unread, %d for reading nothing in time\n",
                 rssBefore, rssAfter, peakAfter, static_cast<long long>(sc.host->mcManager().connectedPeers().size()),
                 int(log.count(QStringLiteral("of messages unread"))), int(log.count(QStringLiteral("has taken nothing"))));
}

// Devices from 800 addresses (127.0.x.y) pair with a new device code each,
// 64 at a time, for 60 s: each says one word (a battery report, so that its
// binding stays) and goes. A tablet that paired earlier in the meet and went
// away holds a code of its own meanwhile. The normal judge's round trips
// during it; how many codes were bound and refused; whether the tablet's
// code is still bound to its key, and whether a device without that key
// can take the code afterwards. The devices run on a thread of their own,
// as other machines would.
void bindingsFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    const quint16 port = sc.host->mcManager().port();
    {
        auto tablet = joinJudge(*sc.host, QStringLiteral("TB"));
        if (!tablet)
            return;
        // Its hello handled: the device has used its key, which stays bound.
        tablet->send(NetworkMessage{message::JudgeHello{QStringLiteral("TB")}});
        spinUntil([&] { return sc.host->rememberedDeviceCodes().contains(QStringLiteral("TB")); });
    }
    spinUntil([&] { return !sc.host->mcManager().peerForJudgeDevice(QStringLiteral("TB")); });
    if (!sc.host->isBoundJudgeDevice(QStringLiteral("TB"))) {
        std::fprintf(stderr, "  the tablet's code is not bound\n");
        return;
    }
    std::atomic<bool> stop = false;
    std::atomic<int> answered = 0, refused = 0, noRoom = 0;
    std::unique_ptr<QThread> devices(QThread::create([&] {
        int made = 0, open = 0;
        everyTenMsUntil(stop, [&] {
            for (; open < 64; ++made, ++open) {
                auto* socket = new QSslSocket;
                QSslConfiguration config = QSslConfiguration::defaultConfiguration();
                config.setPeerVerifyMode(QSslSocket::VerifyNone);
                socket->setSslConfiguration(config);
                socket->bind(QHostAddress(QStringLiteral("127.0.%1.%2").arg(110 + made % 800 / 200).arg(2 + made % 200)), 0);
                const QString code = QStringLiteral("B%1").arg(made);
                QObject::connect(socket, &QSslSocket::encrypted, socket, [socket, code] {
                    socket->write(PacketFramer::frame(writeJoinRequest(QStringLiteral("JUDGE-%1-raw").arg(code), kJoinCode)));
                });
                auto framer = std::make_shared<PacketFramer>();
                QObject::connect(socket, &QSslSocket::readyRead, socket, [&, socket, code, framer] {
                    framer->append(socket->readAll());
                    const std::optional<QByteArray> packet = framer->next();
                    if (!packet)
                        return;
                    const auto answer = readJoinAnswer(*packet);
                    if (std::holds_alternative<JoinAnswer>(answer)) {
                        ++answered;
                        socket->write(PacketFramer::frame(
                            NetworkMessage{message::JudgeBattery{QUuid(), code, 80, BatteryState::unplugged}}.encode()));
                    } else {
                        ++refused;
                        if (std::get<HelloError>(answer).reason.contains(QStringLiteral("no room")))
                            ++noRoom;
                    }
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QSslSocket::disconnected, socket, [&, socket] {
                    --open;
                    socket->deleteLater();
                });
                QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [&, socket](QAbstractSocket::SocketError) {
                    if (socket->state() == QAbstractSocket::UnconnectedState) {
                        --open;
                        socket->deleteLater();
                    }
                });
                socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
            }
        });
    }));
    devices->start();
    // The judge's round trips while codes are bound, and once the host
    // refuses new codes for want of room (if it does within the 60 s).
    const double rssBefore = memoryMB().first;
    QElapsedTimer running;
    running.start();
    const QList<double> binding = sc.roundTrips(50, [&] { return noRoom > 0 || running.elapsed() >= 60000; });
    const double boundFor = running.elapsed() / 1000.0;
    const QList<double> refusing = sc.roundTrips(0, [&] { return running.elapsed() >= 60000; });
    stop = true;
    devices->wait();
    report("while devices from 800 addresses pair with new codes (60 s)", binding + refusing);
    char title[160];
    std::snprintf(title, sizeof title, "  of which while codes are bound (%.1f s)", boundFor);
    report(title, binding);
    report("  of which while new codes are refused for want of room", refusing);
    const auto [rssAfter, peak] = memoryMB();
    std::fprintf(stderr, "  memory %.0f MB before, %.0f MB after (process peak %.0f MB)\n", rssBefore, rssAfter, peak);
    const bool kept = sc.host->isBoundJudgeDevice(QStringLiteral("TB"));
    auto keyless = std::make_unique<JudgeMCManager>(loopbackJudgeOptions(QStringLiteral("TB"), kJoinCode));
    keyless->joinHost(QHostAddress(QHostAddress::LocalHost), port);
    spinUntil([&] { return !keyless->connectedPeers().isEmpty() || !keyless->refusal().isEmpty(); });
    std::fprintf(stderr, "  %d codes bound (answered), %d refused (%d for want of room); the tablet's code %s; "
                         "a device without its key %s\n",
                 answered.load(), refused.load(), noRoom.load(), kept ? "still bound" : "forgotten",
                 keyless->connectedPeers().isEmpty() ? "is refused" : "pairs under it");
}

// A paired judge device that is assigned to vault and abuses it, one kind of
// message at a time, each for five seconds at about 2,000 messages a second,
// while a normal judge times its score -> scoreAck round trips: entries under
// a new judge id each (every field at its bound), final results for made-up
// athletes, deductions under new judge ids, corrections of the normal
// judge's entries, and a storm of corrections of its own entry. Reports the
// normal judge's round trips during each, and after all of them what the
// host keeps and its process memory.
void deviceRightsFigures()
{
    Scenario sc;
    if (!sc.start())
        return;
    HostController* host = sc.host.get();
    const QUuid meetID = sc.meetID;
    const QList<Athlete>& athletes = sc.athletes;
    Meet meet = host->meet();
    meet.phase = MeetPhase::live;
    host->setMeet(meet);
    auto rogue = joinJudge(*host, QStringLiteral("RG"));
    if (!rogue)
        return;
    const QUuid rogueID = assignJudge(*host, *rogue, {EventType::vault});
    QObject context;
    int rogueHandled = 0; // the rogue's messages the host has read
    NotificationCenter::instance().observe(LinkNotification::didReceiveNetworkMessage, &context, [&](const Notification& n) {
        if (n.object.value<ReceivedNetworkMessage>().peer.displayName.startsWith(QStringLiteral("JUDGE-RG")))
            ++rogueHandled;
    });
    report("device rights: normal judge round trip, alone", sc.roundTrips(300));

    // The rogue's own entry, and one of the normal judge's, to correct.
    ScoreLog own = entry(athletes[0].id, EventType::vault, QStringLiteral("RG"), 9.0);
    own.judgeID = rogueID;
    rogue->send(NetworkMessage{message::Score{meetID, own}});
    spinUntil([&] { return sc.acked.contains(own.id); });
    const ScoreLog theirs = *std::find_if(host->scoreBook().logs().cbegin(), host->scoreBook().logs().cend(),
                                          [](const ScoreLog& l) { return l.deviceID == QStringLiteral("N1"); });

    const auto atBounds = [&](ScoreLog s) {
        s.judgeName = QString(200, u'n');
        s.correctionReason = QString(500, u'r');
        s.correctedBy = QString(200, u'b');
        for (int i = 0; i < 20; ++i)
            s.corrections.push_back({QUuid::createUuid(), 9, 760000000, QString(500, u'c'), s.judgeID});
        return s;
    };
    struct Phase {
        const char* what;
        std::function<NetworkMessage(int)> make;
    };
    const QList<Phase> phases{
        {"entries under a new judge id each, every field at its bound", [&](int i) {
             ScoreLog s = entry(athletes[i % 600].id, EventType::vault, QStringLiteral("RG"), 9.5);
             s.judgeID = QUuid::createUuid();
             s = atBounds(s);
             return NetworkMessage{message::Score{meetID, s}};
         }},
        {"final results for made-up athletes", [&](int) {
             return NetworkMessage{message::UpdateFinalResult{meetID, QUuid::createUuid(), EventType::vault, 99, false}};
         }},
        {"deductions under a new judge id each", [&](int i) {
             ScoreLog s = entry(athletes[i % 600].id, EventType::vault, QStringLiteral("RG"), 5);
             s.kind = ScoreEntryKind::neutralDeduction;
             s.judgeID = QUuid::createUuid();
             return NetworkMessage{message::Score{meetID, s}};
         }},
        {"corrections of another judge's entry", [&](int i) {
             ScoreLog s = theirs;
             s.deviceID = QStringLiteral("RG");
             s.isCorrected = true;
             s.correctedValue = 23.7 - (i % 10) * 0.1;
             return NetworkMessage{message::ScoreCorrected{meetID, s}};
         }},
        {"a storm of corrections of its own entry", [&](int i) {
             ScoreLog s = own;
             s.isCorrected = true;
             s.correctedValue = 8 + (i % 100) * 0.01;
             return NetworkMessage{message::ScoreCorrected{meetID, s}};
         }},
    };
    const auto [rssBefore, peakBefore] = memoryMB();
    (void)peakBefore;
    for (const Phase& phase : phases) {
        int sent = 0;
        const int handledBefore = rogueHandled;
        QTimer flood;
        flood.setInterval(10);
        QObject::connect(&flood, &QTimer::timeout, [&] {
            for (int k = 0; k < 20; ++k)
                rogue->send(phase.make(sent++));
        });
        QElapsedTimer phaseClock;
        phaseClock.start();
        flood.start();
        const QList<double> during = sc.roundTrips(50, [&] { return phaseClock.elapsed() > 5000; });
        flood.stop();
        char title[160];
        std::snprintf(title, sizeof title, "  during %s (%d sent)", phase.what, sent);
        report(title, during);
        // The rogue sends past its fair share: what waits in the network is
        // read before the next phase.
        spinUntil([&] { return rogueHandled - handledBefore >= sent; }, 30000);
    }
    const auto [rssAfter, peakAfter] = memoryMB();
    // The normal judge goes on scoring the same athletes, so its entry may
    // since have been replaced by its own newer one.
    const ScoreLog* ownNow = host->scoreBook().find(own.id);
    const ScoreLog* theirsNow = host->scoreBook().find(theirs.id);
    const qsizetype snapshotBytes = NetworkMessage{message::SyncState{meetID, std::nullopt, std::nullopt, athletes,
                                                                      host->scoreBook().logs()}}.encode().size();
    std::fprintf(stderr,
                 "device rights: host keeps %lld entries (4,800 loaded + %d), %lld final results; "
                 "the rogue's entry corrected to %.2f, the other judge's %s; entries as JSON %.1f MB; "
                 "process memory %.0f MB before, %.0f MB after (peak %.0f MB)\n",
                 static_cast<long long>(host->scoreBook().logs().size()), int(host->scoreBook().logs().size() - 4800),
                 static_cast<long long>(host->finals().list().size()),
                 ownNow ? ownNow->correctedValue.value_or(-1) : -1,
                 !theirsNow ? "replaced by its own newer entry" : theirsNow->isCorrected ? "corrected" : "untouched",
                 snapshotBytes / 1e6, rssBefore,
                 rssAfter, peakAfter);
}

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    // Every run starts with no device code bound: its devices are new ones.
    QFile::remove(DeviceBindings::defaultPath());
    std::fflush(stdout);
    if (!qEnvironmentVariableIsSet("BENCH_LOG") && !std::freopen("/dev/null", "w", stdout))
        return 1;
    QStringList only;
    for (int i = 1; i < argc; ++i)
        only.push_back(QString::fromLocal8Bit(argv[i]));
    const auto wanted = [&](const char* name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
    if (wanted("flood"))
        floodFigures(); // first, so that the process's peak memory is the flood's
    if (wanted("valid"))
        validFloodFigures();
    if (wanted("pairing"))
        pairingStormFigures();
    if (wanted("greeting"))
        greetingLoopFigures();
    if (wanted("queue")) {
        offlineQueueFigures(600, 600);
        offlineQueueFigures(6000, 6000);
    }
    if (wanted("churn"))
        churnFigures();
    if (wanted("onecode"))
        oneCodeFigures();
    if (wanted("guess"))
        guessFigures();
    if (wanted("rights"))
        deviceRightsFigures();
    if (wanted("rotating"))
        rotatingFigures();
    if (wanted("tlschurn"))
        tlsChurnFigures();
    if (wanted("slowknown"))
        slowKnownFigures();
    if (wanted("slowpaired"))
        slowPaired300Figures();
    if (wanted("slowrotating"))
        slowRotatingFigures();
    if (wanted("floodknown"))
        floodKnownFigures();
    if (wanted("floodtcp"))
        floodTcpFigures();
    if (wanted("floodpaired"))
        floodPairedFigures();
    if (wanted("newcodes"))
        newCodesFigures();
    for (const auto& [name, kind] : {std::pair{"judgechurn", Churn::dropped}, std::pair{"judgesilent", Churn::silent},
                                     std::pair{"judgeslow", Churn::slow}})
        if (wanted(name))
            for (const int perSecond : {2500, 22})
                if (!qEnvironmentVariableIsSet("BENCH_RATE") || qEnvironmentVariableIntValue("BENCH_RATE") == perSecond)
                    judgeChurnFigures(perSecond, kind);
    if (wanted("unread"))
        unreadFigures();
    if (wanted("bindings"))
        bindingsFigures();
    if (wanted("sync")) {
        fullSyncFigures(600);
        fullSyncFigures(6000);
    }
    MeetSnapshotManager().clear();
    return 0;
}
