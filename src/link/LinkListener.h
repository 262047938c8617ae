#pragma once
// The judge link's listening socket. New connections are taken from the
// system on a thread of the listener's own, which drops at once those whose
// other end has gone already and hands the rest to the owner's thread, a
// batch per turn of its event loop, each with the address of its other
// end: a flood of connections never holds the loop, so the devices already
// paired are heard between batches, and the system's work of taking and
// closing the flood's connections is not done on the loop's thread. At
// most `waitingMax` taken connections wait for the loop; what is not taken
// yet waits in the system's queue (when that is full, the system drops new
// attempts, which costs the host nothing, and a device's system tries again
// on its own).

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QSocketNotifier;
class QThread;

namespace corvexa {

class LinkListener : public QObject {
public:
    // Connections handed on per turn of the event loop at most.
    static constexpr int acceptsPerTurn = 8;
    // Connections taken and waiting for the loop at most.
    static constexpr int waitingMax = 64;
    // Connections given back and waiting for the thread to close them at
    // most; past it the loop closes them itself, so that a listener kept
    // from running never holds the process's descriptors.
    static constexpr int closingMax = 256;
    // Connections the system keeps waiting to be taken.
    static constexpr int queueLength = 1024;

    // `onConnection` takes over the descriptor (non-blocking, closed on exec).
    using Handler = std::function<void(int descriptor, const QHostAddress& peer)>;
    explicit LinkListener(Handler onConnection, QObject* parent = nullptr);
    ~LinkListener() override;

    // Listens on the address and port (0: any free port); false with
    // errorString() when the system refuses.
    bool listen(const QHostAddress& address, quint16 port);
    bool isListening() const { return descriptor_ >= 0; }
    quint16 port() const { return port_; }
    QString errorString() const { return error_; }
    void close();

    // Closes a descriptor it handed on, on the listener's thread (closing a
    // connection costs the system a round with its other end).
    void closeLater(int descriptor);

    // Whether the other end of a connection has closed or reset it.
    static bool isClosedByPeer(int descriptor);

private:
    void run();
    void takeConnections();

    Handler onConnection_;
    int descriptor_ = -1;
    quint16 port_ = 0;
    QString error_;
    // The two threads share no lock: a thread holding one while the system
    // puts it aside would hold the loop. Connections taken go to the loop through a pipe (`handOff_`,
    // readable while any wait), those to close come back through another
    // (`closing_`); `waiting_` counts those handed off and not yet read.
    int handOff_[2] = {-1, -1};
    int closing_[2] = {-1, -1};
    // Wakes the listener's thread: room again, or stop.
    int wakeThread_ = -1;
    std::atomic<int> waiting_ = 0;
    std::atomic<int> closingWaiting_ = 0;
    std::atomic<bool> stop_ = false;
    QSocketNotifier* notifier_ = nullptr;
    QThread* thread_ = nullptr;
};

} // namespace corvexa
