#pragma once
// The judge link's listening socket. New connections are taken from the
// system a batch at a time, one batch per turn of the event loop, each
// handed on at once with the address of its other end: a flood of
// connections never holds the loop, so the devices already paired are
// heard between batches. What is not taken yet waits in the system's queue
// (when that is full, the system drops new attempts, which costs the host
// nothing, and a device's system tries again on its own).

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;
class QTimer;

namespace corvexa {

class LinkListener : public QObject {
public:
    // Connections taken per turn of the event loop at most.
    static constexpr int acceptsPerTurn = 8;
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

private:
    void takeConnections();

    Handler onConnection_;
    int descriptor_ = -1;
    quint16 port_ = 0;
    QString error_;
    QSocketNotifier* notifier_ = nullptr;
    // Out of descriptors: taking waits a moment instead of spinning.
    QTimer* resume_ = nullptr;
};

} // namespace corvexa
