#pragma once
// Whether the computer has a usable network path, whether it goes over a
// wireless interface, and the host's local IPv4 address, republished on the
// main thread at every change. The host's windows each own one.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QTimer;

namespace corvexa {

// What the monitor needs to know of one network interface.
struct InterfaceInfo {
    QString name;
    bool isUp = false;
    bool isLoopback = false;
    bool isWireless = false;
    QList<QHostAddress> addresses;
};

// One reading of the network path.
struct NetworkPath {
    bool isSatisfied = false;
    bool usesWiFi = false;
};

class ConnectivityMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isWiFi READ isWiFi NOTIFY isWiFiChanged)
    Q_PROPERTY(QString localAddress READ localAddress NOTIFY localAddressChanged)
public:
    explicit ConnectivityMonitor(QObject* parent = nullptr);
    ~ConnectivityMonitor() override;

    bool isConnected() const { return isConnected_; }
    bool isWiFi() const { return isWiFi_; }
    QString localAddress() const { return localAddress_; }

    // The text shown when no address is found.
    static QString unavailableText() { return QStringLiteral("Unavailable"); }

    // The system's interfaces, in the system's order.
    static QList<InterfaceInfo> systemInterfaces();
    // The IPv4 address of the first interface that is up, not loopback and
    // has one, a wireless interface winning over any other.
    static std::optional<QString> localIPv4Address(const QList<InterfaceInfo>& interfaces);
    // The path as the system reports it now (from the network-information
    // backend when one is loaded, else from the interfaces).
    static NetworkPath currentPath(const QList<InterfaceInfo>& interfaces);

    // Applies one path update, as the system's change notification does.
    void applyPath(const NetworkPath& path);

Q_SIGNALS:
    void isConnectedChanged(bool isConnected);
    void isWiFiChanged(bool isWiFi);
    void localAddressChanged(const QString& localAddress);

private:
    void setIsConnected(bool value);
    void setIsWiFi(bool value);
    void setLocalAddress(const QString& value);
    void scheduleUpdate();

    bool isConnected_ = true;
    bool isWiFi_ = false;
    QString localAddress_ = unavailableText();
    QTimer* poll_ = nullptr;
};

} // namespace corvexa
