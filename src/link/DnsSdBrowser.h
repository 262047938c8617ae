#pragma once
// Looks for hosts announced as "_corvexa-meet._tcp" on the local network and
// reports each instance name once when it has an IPv4 address, and again when
// it is gone. Without an Avahi daemon it logs one line and reports nothing.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

struct AvahiClient;
struct AvahiServiceBrowser;

namespace corvexa {

class AvahiSession;

class DnsSdBrowser : public QObject {
    Q_OBJECT
public:
    explicit DnsSdBrowser(QObject* parent = nullptr);
    ~DnsSdBrowser() override;

    // Starts (or restarts) looking; every instance still announced is reported anew.
    void start();
    void stop();
    bool isAvailable() const;

    // Entered on the Avahi thread.
    void handleRunning(AvahiClient* client);
    void handleNew(const QString& name, int interface, int protocol, const QByteArray& type, const QByteArray& domain);
    void handleResolved(const QString& name, const QHostAddress& address, quint16 port);
    void handleRemoved(const QString& name);

Q_SIGNALS:
    void found(const QString& name, const QHostAddress& address, quint16 port);
    void lost(const QString& name);

private:
    void startLocked(AvahiClient* client);

    std::unique_ptr<AvahiSession> session_;
    AvahiServiceBrowser* browser_ = nullptr; // Avahi thread, under the session's lock
    bool wanted_ = false;                    // under the session's lock
    // Main thread: announcements seen per name, and the names reported as found.
    QHash<QString, int> sightings_;
    QHash<QString, bool> reported_;
};

} // namespace corvexa
