#pragma once
// The host's listening end of the judge link: TLS over TCP, pairing with the
// meet's join code, and packets to and from every paired peer.
//
// A connection counts as a peer only once its hello has carried the right
// join code; until then it is nobody's business but this class's, and it
// gets little: a few seconds to start TLS and to finish it, ten to say
// hello, packets of a few KiB, and a place among a bounded number of
// unpaired connections. An address holds a few of those places at most and
// opens only so many connections a second; when places run out, the
// connection that has made the least progress (and has made none for the
// longest) goes, so a judge whose TLS and hello are under way is not the
// one dropped (TLS counts as started once a whole first record has come).
//
// Over all addresses together, strangers (addresses no judge device has
// paired from) open only so many connections a second (those that have
// tried nothing lately from an allowance of their own first, so that a new
// device is not crowded out by strangers that keep coming), and only so
// many TLS handshakes are under way at once; a connection whose first
// record is in waits for a place, and a handshake under way that has had
// its turn gives its place to the one waiting longest (a device on the
// meet's network finishes well within it; one that only sent its first
// record never does). When places run out, a waiting connection that came
// last goes before those that waited longer, so a device that retries is
// not always the one dropped.
//
// A device that has paired before is known by its address and comes back
// first, one connection at a time: that connection is not counted with the
// strangers', its handshake starts before theirs and takes the place of the
// handshake under way the longest that is not another known device's when
// none is free, and it is the last to go for room. While a stranger's
// connection waits, known devices' handshakes hold half the places at most,
// and known devices' connections are shielded from going for room only
// while they hold half the unpaired places at most. An address whose
// connection with that priority ends without pairing after it began TLS
// (its TLS timed out, say) loses it until a device pairs from there again;
// its connections meanwhile are a stranger's. One that never sent anything
// costs the address nothing, and while such a one holds the priority the
// address's connections past its allowance stand by, the first to start TLS
// taking the priority over. So a device sitting on a judge's old address
// can neither keep a new tablet out nor flood the host past the strangers'
// bounds, and silent strangers on a judge's address do not keep it out.
//
// A device that holds a key of this host names itself before TLS, with a
// token of its key as its client hello's server name (DeviceToken): such a
// connection goes before every other, whatever strangers do from its
// address. Past its address's allowance, a known address's connection
// stands by and is looked at when its first record is in; its handshake
// starts first and takes the place of any other that is not such a
// device's, and it is the last to go for room. Each token is taken once.
//
// What the bounds refuse is told in one line a minute per kind, with how
// many there were, so a flood writes little to the log.
//
// Join codes are guessed slowly (JoinAttemptGuard), per address and over
// all addresses: a hello that must wait is held, one per address and a
// bounded number in all, and the held ones are checked in turn, those of a
// device the director has assigned first: a hello that names its code and
// carries the key the code is bound to (the name alone is anybody's to give).
//
// A judge device code is bound to a key at its first pairing with this host
// (DeviceBindings): the answer to that hello gives the device the key, and a
// later hello for the code pairs only when it carries that key. Any other
// is answered with the reason and closed, and counts as a wrong guess like a
// wrong join code; the device that holds the code keeps its connection, and
// the host hears of the attempt (deviceKeyRefused). A binding made for a
// connection that closes before the device has sent anything is forgotten
// again, as the device may never have read its key. Past the bindings'
// bound, a new code takes the place of a code nobody keeps
// (setBindingsKept); when all are kept it is refused, and the host hears of
// it when that begins (bindingRoomRanOut).
//
// Paired connections are bounded in number, a judge device code has one
// connection at a time (a device that connects again with its key replaces
// its earlier connection, which goes at once with what was queued for it), and a device
// the director has assigned always finds a place: when places are full, a
// device nobody assigned gives up its own. Each
// paired connection is read at a fair share while other devices are talking
// too: so many packets a second and so much of the main thread's time
// (charged by whoever handles its messages), with some room for a burst.
// What a device sends past its share waits in the network.
//
// What waits to be sent to devices that do not read is bounded per device
// and in all: a device that leaves more than a few MiB of messages unread
// (beyond the full sync it is taking), or lets what was sent to it lie for
// some seconds, is closed, and so is the one leaving the most when all of
// them together leave too much. It gets a full sync when it greets again.
//
// The link has a heartbeat of its own, below the protocol's messages: every
// few seconds the host sends each paired device an empty packet, which the
// device's end answers with one. Any packet from the device is a sign of
// life and ends the wait as the answer does. A device that stops reading (a
// hung tablet, whose connection stays open) answers none, and is closed once
// it has left an ask unanswered for a while after the host handed it to the
// network; while bytes still wait at the host the bound above decides. Only
// a device that has answered an ask on its connection is held to this: one
// that leaves its first ask unanswered (a judge end without the heartbeat,
// of an earlier version or written from the messages alone) is asked no more
// and keeps its link, which the bounds on what it sends and what it leaves
// unread judge as any device's.

#include <QHash>
#include <QHostAddress>
#include <QTimer>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include "link/DeviceBindings.h"
#include "link/JoinAttemptGuard.h"
#include "link/LinkHello.h"
#include "link/PacketFramer.h"
#include "link/PeerState.h"
#include "link/TlsIdentity.h"
#include "model/Peer.h"

class QSslSocket;

namespace corvexa {

class LinkListener;
class PeerConnection;

struct HostLinkOptions {
    QHostAddress listenAddress = QHostAddress(QHostAddress::Any);
    // 0 asks for any free port.
    quint16 port = 48650;
    // When `port` is taken and the host listens on another one, that port
    // becomes the port of the settings, so the judges find the host there
    // again after a restart (set by fromSettings).
    bool keepChosenPort = false;
    QString joinCode;
    // Announce the host by DNS-SD.
    bool advertise = true;
    // A connection whose hello has not arrived by then is closed.
    int helloTimeoutMs = 10000;
    // A connection that has sent nothing by then (its TLS never started) is closed.
    int tlsStartTimeoutMs = 3000;
    // Connections that have not paired yet; a new one past this closes the
    // one that has made the least progress, taken from the address holding
    // the most places, so strangers can never keep a judge out.
    int maxUnpairedConnections = 64;
    // Of those, the most one address may hold; a newcomer past this closes
    // the least advanced of that address's own.
    int maxUnpairedPerAddress = 8;
    // New connections an address may open: a burst of this many, then this
    // many a second; past that they are closed as they come.
    int connectionBurstPerAddress = 32;
    int connectionsPerSecondPerAddress = 16;
    // New connections over all addresses together from addresses where no
    // judge device has paired: a burst of this many, then this many a
    // second; past that they are closed as they come. Addresses that have
    // tried nothing for a minute have a like allowance of their own before
    // they share this one, so a new device is not crowded out by strangers
    // that keep coming back. Devices that have paired before come back from
    // their own addresses past these bounds (a dropped network brings every
    // judge back at once).
    int connectionBurst = 64;
    int connectionsPerSecond = 32;
    // TLS handshakes under way at once, over all addresses. A connection
    // whose first record is in waits for a place, a known device's (one
    // connection at a time per address) first; when every place is taken, a
    // known device's takes the place of the handshake under way the longest
    // that is not another known device's. Known devices' handshakes hold at
    // most half the places while strangers' wait.
    int maxHandshakes = 16;
    // A handshake under way this long gives its place to a connection that
    // waits for one: a device on the meet's network finishes in a fraction
    // of it, and places turn over as fast as strangers may connect.
    int handshakeTurnMs = 500;
    // A handshake under way that has not finished by then is closed.
    int tlsHandshakeTimeoutMs = 3000;
    // Paired connections at most (a meet has a few dozen judge devices).
    // When they are full, a new device takes the place of one nobody
    // assigned from the address holding the most places, when that address
    // holds more than the newcomer's: one address never keeps the devices
    // of others out.
    int maxPairedConnections = 64;
    // A paired connection's share, which holds while another paired device
    // has sent something lately (alone, a device may use the whole link):
    // packets a second after a burst, and milliseconds of main-thread work a
    // second after a burst. A judge sends a score every few seconds.
    int devicePacketsPerSecond = 1000;
    int devicePacketBurst = 1000;
    int deviceWorkMsPerSecond = 250;
    int deviceWorkBurstMs = 250;
    // "Lately" for the share above.
    int deviceActiveWindowMs = 1000;
    // How join codes guessed from one address are slowed.
    JoinGuardOptions joinGuard;
    // The largest packet taken before pairing (a hello is well under 1 KiB).
    quint32 helloPacketLimit = 4096;
    // The largest packet taken from a paired judge device.
    quint32 judgePacketLimit = PacketFramer::judgeToHostLimit;
    // The largest packet sent to a paired device; a larger one is not sent
    // (HostMCManager tells of it).
    quint32 hostPacketLimit = PacketFramer::hostToJudgeLimit;
    // Bytes a paired device may leave untaken (it stopped reading) before its
    // connection is closed, beyond the largest packet sent to it since it
    // last took everything: room for the messages that follow a full sync.
    qint64 unsentLimit = 128 * 1024 * 1024;
    // Bytes of ordinary messages (echoes of scores, acks, states) a device
    // may leave untaken beyond the bulky packets (a full sync) it is taking.
    qint64 echoUnsentLimit = 4 * 1024 * 1024;
    // The same over all paired devices together; past it the device leaving
    // the most is closed.
    qint64 totalEchoUnsentLimit = 48 * 1024 * 1024;
    // A device that has taken nothing of what waits for it for this long is closed.
    qint64 unreadLimitMs = 15000;
    // The link's heartbeat: each paired device is asked this often, and one
    // that has not answered within heartbeatAnswerMs of the host handing the
    // ask to the network is closed. How often the host looks (the times are
    // measured by SteadyClock).
    int heartbeatMs = 5000;
    int heartbeatAnswerMs = 15000;
    int heartbeatCheckMs = 1000;
    // Hellos waiting for their turn to be checked, over all addresses.
    int maxHeldHellos = 16;
    // Where the device codes' bindings are kept; empty: DeviceBindings::defaultPath().
    QString deviceBindingsPath;
    // Device codes bound at most.
    qsizetype maxDeviceBindings = DeviceBindings::maxBindings;

    // Port and join code from the host's settings (the code is made on first use).
    static HostLinkOptions fromSettings();
};

class HostLinkServer : public QObject {
    Q_OBJECT
public:
    HostLinkServer(const QString& displayName, const HostLinkOptions& options, QObject* parent = nullptr);
    ~HostLinkServer() override;

    bool isListening() const;
    // The port actually listened on (0 when not listening).
    quint16 port() const;
    QString displayName() const { return displayName_; }
    QString joinCode() const { return options_.joinCode; }
    // The largest packet sent to a paired peer.
    quint32 packetSendLimit() const { return options_.hostPacketLimit; }
    // SHA-256 of the host certificate, for the director to compare on a judge device.
    QString certificateFingerprint() const;
    // Prepares the TLS side of the link: the host's certificate and key,
    // read (or made, at the first start) and the TLS library started. The
    // port is listened on from construction; this is done on the first
    // connection, or before when asked (the application asks once its
    // window is drawn, so that the window does not wait for it). False when
    // the host has no certificate: the link then stops listening, with a
    // log line. Once prepared, nothing more.
    bool prepareTls();

    // Paired peers, in the order they were accepted.
    QList<Peer> connectedPeers() const;
    bool isConnected(const Peer& peer) const;

    // Writes one packet to each of the peers in turn; the first error text, if any.
    std::optional<QString> send(const QByteArray& packet, const QList<Peer>& peers);

    // Drops a paired peer's connection (its state change follows).
    void disconnectPeer(const Peer& peer);

    // Bytes written to a paired peer that the network has not taken yet.
    qint64 unsentBytes(const Peer& peer) const;

    // Connections accepted that have not paired (yet).
    int unpairedCount() const { return int(unpaired_.size()); }
    // Paired devices whose answer to the link's heartbeat is awaited.
    int heartbeatsAwaited() const;
    // Paired devices that left their first ask unanswered, asked no more.
    int devicesWithoutHeartbeat() const;
    // Of those, the ones whose TLS handshake is under way, and the ones whose
    // first record is in and that wait for a place to start it.
    int handshakesUnderWay() const;
    int handshakesWaiting() const;

    // Whether the judge device code is bound to a key on this host: a device
    // that pairs with it must bring that key.
    bool isBoundDevice(const QString& deviceCode) const { return bindings_.isBound(deviceCode); }
    // The codes whose binding never makes room for a new code, asked for
    // when room must be made; the codes paired now are kept besides. Without
    // one, only those are.
    void setBindingsKept(std::function<DeviceBindings::Kept()> kept) { bindingsKept_ = std::move(kept); }
    // Forgets the code's binding, so that the next device to pair with it
    // gets a new key; false when it had none.
    bool forgetDevice(const QString& deviceCode);
    // The bindings as this host keeps them: what became of an unreadable
    // file, and which codes were bound anew since.
    const DeviceBindings& deviceBindings() const { return bindings_; }
    // Waits for the writes of the bindings asked for so far.
    void finishBindingWrites() { bindings_.finishWrites(); }

    // Main-thread time spent on what the peer sent, counted against its share.
    void chargeWork(const Peer& peer, qint64 nanoseconds);

    // Whether the device code keeps a place among the paired (the director
    // has assigned it); such a device is never kept out by unassigned ones,
    // and its hello, when it carries the key the code is bound to, is
    // checked first when hellos wait their turn. Without one, no device
    // keeps a place.
    void setPlaceReservation(std::function<bool(const QString& deviceCode)> keepsPlace);

    // Wrong join codes over all addresses have reached their bound lately.
    bool isJoinCodeBeingGuessed() const { return guessing_; }
    // Hellos waiting for their turn to be checked.
    int heldHelloCount() const;

    // The address of a connection's other end as the link's bounds count it
    // (an IPv4 address mapped into IPv6 counts as the IPv4 one).
    static QString addressKey(const QHostAddress& address);

Q_SIGNALS:
    void peerStateChanged(const corvexa::Peer& peer, corvexa::PeerState state);
    void packetReceived(const corvexa::Peer& peer, const QByteArray& packet);
    // Everything written to the peer has been handed to the network.
    void peerDrained(const corvexa::Peer& peer);
    // Wrong join codes over all addresses reached their bound (true), or
    // their bound has gone unused for a while since (false).
    void joinCodeGuessingChanged(bool underWay);
    // A hello for a bound device code came without its key, from the address.
    void deviceKeyRefused(const QString& deviceCode, const QString& address);
    // A new device code was refused, as every binding the bound allows is
    // kept; told when refusals begin, and again only once room was made since.
    void bindingRoomRanOut(const QString& deviceCode);

private:
    // A connection that has not paired: first only its socket, waiting for
    // the other end to start TLS; then its connection, waiting for the hello.
    // A connection whose first record is in but whose handshake waits for a
    // place is `tlsWaiting`; one whose handshake is under way, `tlsStarted`.
    enum class Progress { accepted, tlsWaiting, tlsStarted, encrypted, helloHeld };
    struct Unpaired {
        QSslSocket* socket = nullptr;
        PeerConnection* connection = nullptr;
        QString address;
        Progress progress = Progress::accepted;
        qint64 progressAt = 0;
        qint64 acceptedAt = 0;
        // Comes from a known device's address and holds its priority.
        bool priority = false;
        // Its first record named a device code bound here, with a token made
        // from that code's key (DeviceToken): a device of this host's own.
        bool keyed = false;
        // Taken from the strangers' allowance, or from the newcomers'.
        bool fromStrangers = false;
        bool fromNewcomers = false;
        // Taken from the allowance of addresses trying again a second or more after their last try.
        bool fromSpaced = false;
        // A hello that waits its turn.
        QByteArray heldHello;
        // The held hello is a device's the director has assigned: it names
        // the device's code and carries the key that code is bound to.
        bool heldForAssignedDevice = false;
    };
    // A paired connection's share of packets and main-thread time.
    struct Share {
        double packets = 0;
        double workMs = 0;
        qint64 refilledAt = 0;
        qint64 lastPacketAt = -1;
    };
    // A paired connection's place: the address it paired from, and its heartbeat.
    struct Place {
        QString address;
        // When the last ask was sent, and since when an ask waits for its
        // answer with nothing left at the host to send (-1: none waits).
        qint64 askedAt = 0;
        qint64 waitingSince = -1;
        // The device has answered an ask: its end has the heartbeat, and
        // silence closes it.
        bool answers = false;
        // The device left its first ask unanswered: it is asked no more.
        bool withoutHeartbeat = false;
    };
    // Refusals of one kind, told in one line at most once a minute, with how
    // many there were since the line before.
    struct Refusals {
        int count = 0;
        qint64 loggedAt = -1;
        // Counts one refused at `now`: how many the line due now tells, or 0
        // when no line is due yet.
        int note(qint64 now);
    };
    // New connections from one address.
    struct Arrivals {
        double tokens = 0;
        qint64 refilledAt = 0;
        // Connections refused past the address's rate since the last line about it.
        int refused = 0;
        // When the address last tried to connect (-1: not lately).
        qint64 lastAt = -1;
    };
    // A connection standing by: only its descriptor, until it speaks.
    struct Standby {
        int descriptor = -1;
        QString address;
        qint64 at = 0;
    };
    // The stamps of a device code's tokens taken lately: one is taken once,
    // and none at or before `floor`.
    struct TokenStamps {
        qint64 floor = -1;
        QList<qint64> taken;
    };
    // An address a judge device has paired from.
    struct KnownAddress {
        // When a device last paired from it (on SteadyClock).
        qint64 pairedAt = 0;
        // Its connections come back first, one at a time; lost when one
        // ends without pairing, until a device pairs from there again.
        bool priority = true;
    };
    // How a refusal is logged.
    enum class Tell { onceAMinute, each, never };

    static QString addressOf(const Unpaired& entry);
    void listen();
    // A new connection from the address (as addressKey gives it).
    void accept(int descriptor, const QString& address);
    // Takes a connection the bounds admit among the unpaired.
    void take(int descriptor, const QString& address, Unpaired entry);
    // Keeps a connection past its address's allowance standing by: its
    // address is a known device's.
    void standBy(int descriptor, const QString& address);
    // Those standing by whose first record carries a device's token are
    // taken; those that started TLS take their address's priority from a
    // holder that has sent nothing; those gone, not speaking TLS, silent past
    // their time or finding no priority to take are closed.
    void checkStandbys();
    // Whether the address may open one more connection now (and, unless the
    // connection comes with a known device's priority, whether all strangers
    // may); notes in `entry` which allowances it was taken from.
    bool admitArrival(const QString& address, bool priority, Unpaired& entry);
    // Gives back what a connection took of the allowances: it ended by its
    // own end's close before the host did any TLS work for it.
    void giveBackArrival(const Unpaired& entry);
    // The connections the bucket holds at `now`.
    static double arrivalsAt(const Arrivals& arrivals, int burst, int perSecond, qint64 now);
    // Takes one connection from the bucket at `now`; false when it is empty.
    static bool takeArrival(Arrivals& arrivals, int burst, int perSecond, qint64 now);
    void rememberKnownAddress(const QString& address);
    // A new connection from the address comes with a known device's
    // priority: a device has paired from there, no connection from there
    // lost the priority since, and none holds it now.
    bool priorityFor(const QString& address) const;
    // How an unpaired connection ended without pairing.
    enum class Ending {
        // It started TLS and the host closed it (its time ran out, it was
        // closed for room, its hello was refused), or its TLS handshake had begun.
        costly,
        // The host closed it before it had sent its first record.
        silent,
        // Its own end closed it before the host began its TLS handshake: it
        // cost the host nothing.
        free,
    };
    // Takes the unpaired connection at `index` out of the list. One that
    // held its address's priority takes it with it when it ended costly;
    // one that ended free gives back what it took of the allowances.
    Unpaired takeUnpaired(qsizetype index, Ending ending = Ending::costly);
    // The unpaired connection holding the address's priority, or -1.
    qsizetype priorityHolder(const QString& address) const;
    // The connection at `index`, from a known device's address, has started
    // TLS: it takes the address's priority from a connection that has sent
    // nothing (which is closed for it). Whether it did; `index` follows it.
    bool takePriorityFromSilentHolder(qsizetype& index);
    // What has come of the connection's first record, read without taking it.
    static QByteArray peekFirstRecord(int descriptor);
    // Whether the first record names a device code bound here with a token
    // of its key that was not taken before (it is taken now).
    bool carriesDeviceToken(const QByteArray& firstRecord);
    // Takes a connection standing by at once when its first record carries
    // a device's token; whether it did.
    bool takeKeyedStandby(const Standby& standby);
    // Starts the handshake of the unpaired connection at `index`, whose first record is in.
    void beginHandshake(qsizetype index);
    // Starts waiting handshakes while there are places (soon, not now).
    void scheduleHandshakes();
    // Starts waiting handshakes in their order while there are places, or
    // places that handshakes under way must give up.
    void startWaitingHandshakes();
    // The waiting connection whose handshake goes next, or -1.
    qsizetype nextWaitingHandshake() const;
    // Handshake places known devices' connections may hold while strangers'
    // wait (half of them), and how many they hold.
    int priorityHandshakeShare() const;
    int priorityHandshakesUnderWay() const;
    // The handshake under way that gives its place to the waiting one at
    // `next`, with the reason, or -1.
    std::pair<qsizetype, QString> placeForHandshake(qsizetype next) const;
    // Closes unpaired connections past their time (measured on SteadyClock),
    // lets handshakes past their turn make room, and looks again soon.
    void checkUnpairedTimes();
    void noteProgress(QSslSocket* socket, Progress progress);
    // The unpaired connection to close for a newcomer from the address, or -1.
    qsizetype evictionCandidate(const QString& address) const;
    int unpairedFrom(const QString& address) const;
    void checkJoinCode(PeerConnection* connection, const QByteArray& packet);
    // Checks the held hellos whose turn has come; looks again later for the rest.
    void checkHeldHellos();
    // Whether held hello a goes before held hello b.
    bool heldBefore(const Unpaired& a, const Unpaired& b);
    // The display name's device code keeps a place.
    bool keepsPlace(const QString& displayName) const;
    // The hello names a device code that keeps a place and carries the key
    // that code is bound to.
    bool isAssignedDevicesHello(const JoinRequest& join) const;
    // A wrong join code or device key from the address: slows its next
    // attempts and counts towards the bound over all addresses.
    void noteWrongGuess(const QString& address);
    // The paired connection to close for a device that keeps a place, or -1.
    qsizetype placeToFree() const;
    // The paired connection to close for a newcomer from the address that
    // keeps no place: one nobody assigned, from the address holding the most
    // places when it holds more than the newcomer's; or -1.
    qsizetype placeFromCrowdedAddress(const QString& address) const;
    // Asks every paired device to answer, and closes those that have left an ask unanswered too long.
    void checkHeartbeats();
    // Tells a change of the guessing state, and looks again until it ends.
    void updateGuessing();
    // Closes paired connections that leave too much unread, each alone and all together.
    void boundUnread();
    void pair(PeerConnection* connection, const JoinRequest& join, const QString& who);
    // Answers with the reason and closes an unpaired connection.
    void refuseWithAnswer(PeerConnection* connection, const QString& reason);
    // Milliseconds the connection waits before its next packet (0: take it now).
    qint64 shareWait(PeerConnection* connection);
    // Another paired device than this one has sent something lately.
    bool othersActive(PeerConnection* connection) const;
    void refill(Share& share) const;
    void startTls(QSslSocket* socket);
    qsizetype unpairedIndex(const QSslSocket* socket) const;
    qsizetype unpairedIndex(const PeerConnection* connection) const;
    void handlePacket(PeerConnection* connection, const QByteArray& packet);
    void handleHello(PeerConnection* connection, const QByteArray& packet);
    void handleClosed(PeerConnection* connection);
    PeerConnection* connectionOf(const Peer& peer) const;
    // Logs (as `tell` says) and closes an unpaired connection.
    void refuse(qsizetype index, const QString& who, const QString& reason, Tell tell = Tell::onceAMinute);
    // Logs a line of a kind told once a minute, when its turn has come,
    // with how many there were since the line before.
    void tellOnceAMinute(const QString& kind, const QString& line);

    QString displayName_;
    HostLinkOptions options_;
    std::optional<TlsIdentity> identity_;
    // Made by prepareTls (a configuration made at all starts the TLS library).
    std::optional<QSslConfiguration> tlsConfiguration_;
    bool tlsFailed_ = false;
    LinkListener* server_ = nullptr;
    // In the order they were accepted, oldest first.
    QList<Unpaired> unpaired_;
    QList<std::pair<Peer, PeerConnection*>> paired_;
    QHash<PeerConnection*, Share> shares_;
    QHash<PeerConnection*, Place> places_;
    QHash<QString, Arrivals> arrivals_;
    // New connections from addresses no device has paired from, all together.
    Arrivals strangerArrivals_;
    // The like allowance of strangers that have tried nothing lately, so
    // that a new device is not crowded out by strangers that keep coming.
    Arrivals newcomerArrivals_;
    // The like allowance of addresses that try again a second or more after
    // their last try, as a device does whose first try failed.
    Arrivals spacedArrivals_;
    // Addresses a judge device has paired from.
    QHash<QString, KnownAddress> knownAddresses_;
    // Refusals past addresses' own rates, over all addresses; and past the
    // strangers' allowance.
    Refusals addressRateRefusals_;
    Refusals strangerRefusals_;
    // Lines told once a minute, by kind.
    QHash<QString, Refusals> toldOnceAMinute_;
    // Looks now and then for unpaired connections past their time.
    QTimer* unpairedTimer_ = nullptr;
    bool handshakesScheduled_ = false;
    JoinAttemptGuard guard_;
    DeviceBindings bindings_;
    // Paired connections whose device code was bound for them, until the
    // device sends its first packet.
    QHash<PeerConnection*, QString> freshBindings_;
    // Hellos refused for want of their code's key.
    Refusals keyRefusals_;
    std::function<DeviceBindings::Kept()> bindingsKept_;
    // New codes refused for want of room.
    Refusals roomRefusals_;
    // Hellos refused while their address was slowed, since the last line about it.
    QHash<QString, int> slowedRefusals_;
    std::function<bool(const QString&)> keepsPlace_;
    QTimer* heldTimer_ = nullptr;
    QTimer* guessingTimer_ = nullptr;
    // Looks now and then whether a device has left what was sent to it for too long.
    QTimer* unreadTimer_ = nullptr;
    // Runs the heartbeat while devices are paired.
    QTimer* heartbeatTimer_ = nullptr;
    // The stamps of tokens taken, by device code.
    QHash<QString, TokenStamps> tokenStamps_;
    // Connections standing by, oldest first, and what looks at them while there are any.
    QList<Standby> standbys_;
    QTimer* standbyTimer_ = nullptr;
    bool guessing_ = false;
    // Gives the memory of closed paired connections back to the system a
    // moment after the last of them closed (the allocator keeps it otherwise).
    QTimer* giveBackMemory_ = nullptr;
};

} // namespace corvexa
