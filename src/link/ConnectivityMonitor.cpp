/*
 * Turns the state of the computer's network into two flags and one address text, each with its
 * signal. A change reported by QNetworkInformation, or a timer tick when no backend loads, reaches
 * scheduleUpdate, which queues a reading on the event loop. There currentPath judges the
 * interfaces and the backend together, and applyPath stores and publishes the result. Until that
 * loop first runs, the getters return the defaults: connected, not wireless, address unavailable.
 */
#include "link/ConnectivityMonitor.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QTimer>

namespace corvexa {

namespace {

// Interfaces are polled this often when no backend reports changes.
constexpr int pollIntervalMs = 5000;

// Loading is tried once per process and its outcome kept in the static. The instance is asked for
// again on each call, since a load that once worked does not promise that the instance still
// exists.
bool backendLoaded()
{
    static const bool loaded = [] {
        return QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend();
    }();
    return loaded && QNetworkInformation::instance();
}

} // namespace

ConnectivityMonitor::ConnectivityMonitor(QObject* parent)
    : QObject(parent)
{
    if (backendLoaded()) {
        auto* info = QNetworkInformation::instance();
        connect(info, &QNetworkInformation::reachabilityChanged, this, &ConnectivityMonitor::scheduleUpdate);
        connect(info, &QNetworkInformation::transportMediumChanged, this, &ConnectivityMonitor::scheduleUpdate);
    } else {
        poll_ = new QTimer(this);
        poll_->setInterval(pollIntervalMs);
        connect(poll_, &QTimer::timeout, this, &ConnectivityMonitor::scheduleUpdate);
        poll_->start();
    }
    // The first reading comes as an update, like every later one.
    scheduleUpdate();
}

ConnectivityMonitor::~ConnectivityMonitor()
{
    if (poll_)
        poll_->stop();
    // Asked for anew rather than kept from the constructor, so a backend object that is already
    // gone is not touched.
    if (auto* info = QNetworkInformation::instance())
        info->disconnect(this);
}

void ConnectivityMonitor::scheduleUpdate()
{
    // Queued with this object as context: an update still on its way when the
    // monitor goes changes nothing.
    QMetaObject::invokeMethod(
        this, [this] { applyPath(currentPath(systemInterfaces())); }, Qt::QueuedConnection);
}

// Stores and emits in the order connected, wireless, address, so a slot on isConnectedChanged
// still reads the old isWiFi and localAddress. The setters emit even when the value is the same.
void ConnectivityMonitor::applyPath(const NetworkPath& path)
{
    setIsConnected(path.isSatisfied);
    setIsWiFi(path.usesWiFi);
    // The address comes from a fresh interface list, not from the path: a host with only IPv6
    // addresses can be connected and still show the unavailable text.
    setLocalAddress(localIPv4Address(systemInterfaces()).value_or(unavailableText()));
}

QList<InterfaceInfo> ConnectivityMonitor::systemInterfaces()
{
    QList<InterfaceInfo> out;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        InterfaceInfo info;
        info.name = interface.name();
        // IsUp tells only that the interface is enabled; IsRunning is needed too, so that one
        // without a link does not count.
        info.isUp = interface.flags().testFlag(QNetworkInterface::IsUp)
                    && interface.flags().testFlag(QNetworkInterface::IsRunning);
        info.isLoopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack)
                          || interface.type() == QNetworkInterface::Loopback;
        info.isWireless = interface.type() == QNetworkInterface::Wifi;
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            info.addresses.push_back(entry.ip());
        out.push_back(info);
    }
    return out;
}

std::optional<QString> ConnectivityMonitor::localIPv4Address(const QList<InterfaceInfo>& interfaces)
{
    std::optional<QString> firstWired;
    for (const InterfaceInfo& interface : interfaces) {
        if (!interface.isUp || interface.isLoopback || interface.name.isEmpty())
            continue;
        for (const QHostAddress& address : interface.addresses) {
            if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
                continue;
            if (interface.isWireless)
                return address.toString();
            if (!firstWired)
                firstWired = address.toString();
            break;
        }
    }
    return firstWired;
}

NetworkPath ConnectivityMonitor::currentPath(const QList<InterfaceInfo>& interfaces)
{
    NetworkPath path;
    const auto usable = [](const InterfaceInfo& i) { return i.isUp && !i.isLoopback && !i.addresses.isEmpty(); };
    bool anyUsable = false;
    bool wirelessUsable = false;
    for (const auto& i : interfaces) {
        anyUsable = anyUsable || usable(i);
        wirelessUsable = wirelessUsable || (usable(i) && i.isWireless);
    }
    path.isSatisfied = anyUsable;
    path.usesWiFi = wirelessUsable;
    // The backend's word overrides the guess made from the interfaces; Unknown leaves that guess
    // standing.
    if (auto* info = QNetworkInformation::instance()) {
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Disconnected:
            path.isSatisfied = false;
            break;
        // A network without internet access counts as connected too.
        case QNetworkInformation::Reachability::Local:
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Online:
            path.isSatisfied = true;
            break;
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
        // With Ethernet in use while Wi-Fi is also up, the interfaces alone give true and the
        // backend corrects it to false.
        if (info->supports(QNetworkInformation::Feature::TransportMedium)
            && info->transportMedium() != QNetworkInformation::TransportMedium::Unknown)
            path.usesWiFi = info->transportMedium() == QNetworkInformation::TransportMedium::WiFi;
    }
    return path;
}

void ConnectivityMonitor::setIsConnected(bool value)
{
    isConnected_ = value;
    Q_EMIT isConnectedChanged(value);
}

void ConnectivityMonitor::setIsWiFi(bool value)
{
    isWiFi_ = value;
    Q_EMIT isWiFiChanged(value);
}

void ConnectivityMonitor::setLocalAddress(const QString& value)
{
    localAddress_ = value;
    Q_EMIT localAddressChanged(value);
}

} // namespace corvexa
