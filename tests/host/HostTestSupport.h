#pragma once
// A host controller on a loopback link with real judge ends, meets and
// athletes for the tests, and a recorder of what each judge end receives.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>

#include <memory>

#include "../link/LinkTestSupport.h"
#include "../support/RestoredState.h"
#include "../support/TestSupport.h"
#include "host/HostController.h"
#include "host/HostDurations.h"
#include "host/RememberedAssignments.h"
#include "host/SnapshotAutosaver.h"
#include "link/HostMCManager.h"
#include "link/JudgeMCManager.h"
#include "link/LinkNotifications.h"
#include "model/Log.h"
#include "model/MeetJournal.h"
#include "model/MeetSnapshotManager.h"
#include "model/NotificationCenter.h"
#include "model/Settings.h"

namespace corvexa::testing {

inline Meet testMeet(MeetPhase phase = MeetPhase::setup)
{
    Meet meet;
    meet.id = QUuid::fromString(QStringLiteral("6E1C4C1B-9B0E-4C55-A0F5-2B2D8A0C1001"));
    meet.name = QStringLiteral("Spring Open");
    meet.phase = phase;
    meet.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    return meet;
}

inline Athlete testAthlete(const QString& first, const QString& last, QSet<EventType> events = {EventType::vault})
{
    Athlete a;
    a.id = QUuid::createUuid();
    a.firstName = first;
    a.lastName = last;
    a.club = QStringLiteral("Northside");
    a.level = QStringLiteral("Level 4");
    a.events = events;
    return a;
}

// One message as a judge end received it, with the time of arrival.
struct Arrival {
    NetworkMessage message;
    qint64 atMs = 0;
};

inline QElapsedTimer& testClock()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock;
}

// The kind of message that marks a point in the stream of one link; the
// host answers nothing to it and judge ends do not record it.
inline const QString kMarkerKind = QStringLiteral("testMarker");

inline JudgeLinkOptions withDisplayName(JudgeLinkOptions o, const QString& displayName)
{
    o.displayName = displayName;
    return o;
}

// A judge device joined to the host over TLS on 127.0.0.1; it records every
// message that reaches it from the host.
class JudgeEnd : public QObject {
public:
    JudgeEnd(const QString& deviceID, quint16 port, const QString& displayName = {})
        : JudgeEnd(withDisplayName(loopbackJudgeOptions(deviceID), displayName), port)
    {
    }
    // A judge end with options of its own (another keyring, say).
    JudgeEnd(const JudgeLinkOptions& o, quint16 port)
    {
        manager = std::make_unique<JudgeMCManager>(o);
        NotificationCenter::instance().observe(
            LinkNotification::didReceiveNetworkMessage, this, [this](const Notification& n) {
                const auto r = n.object.value<ReceivedNetworkMessage>();
                if (!manager)
                    return;
                const bool toThisEnd = manager->connectedPeers().contains(r.peer);
                if (const auto* marker = r.message.get<message::Unknown>(); marker && marker->type == kMarkerKind) {
                    if (toThisEnd)
                        ++markersReceived_;
                    else if (r.peer.displayName == manager->myPeerID().displayName) {
                        ++markersSeenByHost_;
                        peerAtHost_ = r.peer;
                    }
                    return;
                }
                if (toThisEnd)
                    received.push_back({r.message, testClock().elapsed()});
            });
        manager->joinHost(QHostAddress(QHostAddress::LocalHost), port);
    }

    // Waits until the host has handled every message this end sent before,
    // and this end holds every message the host sent until then: a marker
    // goes to the host and, once handled there, another comes back on the
    // same ordered link.
    bool roundTrip(HostController& host)
    {
        const int mark = ++markersSent_;
        manager->send(NetworkMessage{message::Unknown{kMarkerKind, {}}});
        if (!waitUntil([&] { return markersSeenByHost_ >= mark; }))
            return false;
        host.mcManager().send(NetworkMessage{message::Unknown{kMarkerKind, {}}}, {peerAtHost_});
        return waitUntil([&] { return markersReceived_ >= mark; });
    }

    bool waitJoined() const
    {
        return waitUntil([this] { return !manager->connectedPeers().isEmpty(); });
    }
    // The greeting of the project's own judge end, which says it marks what
    // waited in its queue; an older judge end (or one written from the
    // messages alone) says nothing of it.
    void hello() { manager->send(NetworkMessage{message::JudgeHello{manager->deviceID(), !older}}); }
    bool older = false;

    QList<MessageType> kinds() const
    {
        QList<MessageType> out;
        for (const Arrival& a : received)
            out.push_back(a.message.type());
        return out;
    }
    template <class T>
    QList<T> payloads() const
    {
        QList<T> out;
        for (const Arrival& a : received)
            if (const T* p = a.message.template get<T>())
                out.push_back(*p);
        return out;
    }
    std::optional<Arrival> first(MessageType type) const
    {
        for (const Arrival& a : received)
            if (a.message.type() == type)
                return a;
        return std::nullopt;
    }
    bool waitFor(MessageType type, int ms = 30000) const
    {
        return waitUntil([&] { return first(type).has_value(); }, ms);
    }
    // Whether the host acknowledged the entry with this id to this end.
    bool acked(const QUuid& scoreID) const
    {
        const auto acks = payloads<message::ScoreAck>();
        return std::any_of(acks.cbegin(), acks.cend(), [&](const message::ScoreAck& a) { return a.scoreID == scoreID; });
    }

    std::unique_ptr<JudgeMCManager> manager;
    QList<Arrival> received;
    // The judge id of the assignment the host gave this end (assignJudge).
    QUuid judgeID;

private:
    int markersSent_ = 0;
    int markersSeenByHost_ = 0;
    int markersReceived_ = 0;
    Peer peerAtHost_;
};

inline const ConnectedJudge* judgeRecord(const HostController& host, const QString& code);

// The judge end greets the host and the director assigns its device to the
// event, as a judge device is set up before it scores; the end keeps the
// judge id of its assignment and forgets what the setup sent it.
inline bool assignJudge(HostController& host, JudgeEnd& judge, EventType event = EventType::vault)
{
    const QString code = judge.manager->deviceID();
    judge.hello();
    if (!waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(host, code);
            return record && record->isOnline && record->peerID;
        }))
        return false;
    host.assignJudgeToEvent(*judgeRecord(host, code), QString(), event);
    judge.judgeID = judgeRecord(host, code)->id;
    if (!judge.roundTrip(host))
        return false;
    judge.received.clear();
    return true;
}

// Settings and snapshot as a fresh installation has them.
inline void resetHostEnvironment()
{
    for (const QString& key : {QStringLiteral("meetWasLiveOnLastLaunch"), QStringLiteral("rememberJudgeDevices"),
                               QStringLiteral("publishedOnlineSlugs"),
                               RememberedAssignments::kKey})
        Settings::remove(key);
    QFile::remove(MeetSnapshotManager().snapshotURL());
    QFile::remove(MeetJournal::journalURL());
    forgetDeviceKeys();
}

// What a restore would find on disk: the snapshot with the score journal's
// records that it does not hold yet.
inline std::optional<MeetSnapshot> durableSnapshot()
{
    std::optional<MeetSnapshot> snapshot = MeetSnapshotManager().load();
    if (!snapshot)
        return std::nullopt;
    return replayJournal(std::move(*snapshot), MeetJournal().read().records).snapshot;
}

// Journals the record through the autosaver's journal thread and waits
// until it is on disk; whether it is.
inline bool journalNow(SnapshotAutosaver& saver, const JournalRecord& record)
{
    std::optional<bool> safe;
    saver.journal({record}, [&safe](bool ok) { safe = ok; });
    saver.finishJournal();
    return safe.value_or(false);
}

// Holds the next journal append before its sync, as a slow disk would,
// until released (at the latest when this goes). The fixture clears the hook
// once the journal's thread is done with it.
struct HeldJournalAppend {
    QSemaphore holding;
    QSemaphore go;
    std::atomic<bool> hold = true;
    HeldJournalAppend()
    {
        MeetJournal::setAppendHook([this] {
            if (!hold.exchange(false))
                return;
            holding.release();
            go.tryAcquire(1, 10000);
        });
    }
    ~HeldJournalAppend() { release(); }
    void release()
    {
        if (go.available() == 0)
            go.release();
    }
};

// Holds every reading of the restore snapshot's files at its start until
// released, and tells on which threads the readings ran (a reading the main
// thread makes holds it too, until released or for ten seconds).
class HeldSnapshotReadings {
public:
    HeldSnapshotReadings()
    {
        // Shared with the readings, which may outlive this by a moment.
        SnapshotAutosaver::setReadHook([state = state_] {
            {
                QMutexLocker lock(&state->mutex);
                state->threads.push_back(QThread::currentThread());
            }
            state->go.tryAcquire(1, 10000);
        });
    }
    ~HeldSnapshotReadings()
    {
        SnapshotAutosaver::setReadHook({});
        state_->go.release(1000); // none stays held
    }
    // Lets the reading held now, or the next one, go.
    void release() { state_->go.release(); }
    QList<QThread*> threads() const
    {
        QMutexLocker lock(&state_->mutex);
        return state_->threads;
    }
    qsizetype started() const { return threads().size(); }

private:
    struct State {
        QMutex mutex;
        QList<QThread*> threads;
        QSemaphore go;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Delays short enough that a test waits for them in a few milliseconds; the
// heartbeat stays out of the way.
inline HostDurations shortDurations()
{
    HostDurations d;
    d.autosaveDebounceMs = 40;
    d.scoreRetryMs = 5;
    d.judgeSyncSpacingMs = 20;
    d.recoverableCheckMs = 10;
    return d;
}

inline std::unique_ptr<HostController> makeHost(const Meet& meet = testMeet(), EventType event = EventType::beam,
                                                const HostDurations& durations = HostDurations{})
{
    return std::make_unique<HostController>(meet, event, loopbackHostOptions(), durations);
}

inline quint16 portOf(const HostController& host)
{
    return host.mcManager().port();
}

inline const ConnectedJudge* judgeRecord(const HostController& host, const QString& code)
{
    for (const ConnectedJudge& j : host.connectedJudges())
        if (j.deviceCode == code)
            return &j;
    return nullptr;
}

// A judge device as the restore snapshot keeps it: id, code, label and events.
inline ConnectedJudgeSnapshot savedJudgeDevice(const QString& code, const QList<EventType>& events = {},
                                               const QString& label = {})
{
    ConnectedJudgeSnapshot device;
    device.id = QUuid::createUuid();
    device.deviceCode = code;
    device.judgeLabel = label;
    device.assignedEvents = events;
    device.isAssigned = !events.isEmpty();
    return device;
}

// Resumes the meet with these devices after the host's own ones, as a restore
// brings them back: offline unless the device is connected now.
inline void restoreJudgeDevices(HostController& host, const QList<ConnectedJudgeSnapshot>& devices)
{
    restoreWith(host, [&](MeetSnapshot& snapshot) { snapshot.judges += devices; });
}

// A fresh host whose roster holds Ada, Bea, Cy and the scratched Dee, with
// the events a test file gives each of them.
class FourAthleteHost : public ::testing::Test {
protected:
    FourAthleteHost(QSet<EventType> adaEvents, QSet<EventType> beaEvents, QSet<EventType> cyEvents,
                    QSet<EventType> deeEvents)
        : ada(testAthlete(QStringLiteral("Ada"), QStringLiteral("Lind"), adaEvents))
        , bea(testAthlete(QStringLiteral("Bea"), QStringLiteral("Moss"), beaEvents))
        , cy(testAthlete(QStringLiteral("Cy"), QStringLiteral("Nord"), cyEvents))
        , scratched(testAthlete(QStringLiteral("Dee"), QStringLiteral("Orr"), deeEvents))
    {
        scratched.isScratched = true;
    }

    void SetUp() override
    {
        resetHostEnvironment();
        host = makeHost();
        host->setAthletes({ada, bea, cy, scratched});
    }

    Athlete ada;
    Athlete bea;
    Athlete cy;
    Athlete scratched;
    std::unique_ptr<HostController> host;
};

// A judge device that joins and greets a host that has no athletes yet, so
// nothing is synced to it: it ends up online in the host's roster with the
// events remembered for its code, and has received nothing.
inline std::unique_ptr<JudgeEnd> joinIdleJudge(HostController& host, const QString& code)
{
    auto judge = std::make_unique<JudgeEnd>(code, portOf(host));
    if (!judge->waitJoined())
        return nullptr;
    judge->hello();
    if (!waitUntil([&] {
            const ConnectedJudge* record = judgeRecord(host, code);
            return record && record->isOnline && record->peerID && host.rememberedDeviceCodes().contains(code)
                && host.judgeSync().judgesPendingFullSync().contains(code);
        }))
        return nullptr;
    judge->received.clear();
    return judge;
}

} // namespace corvexa::testing
