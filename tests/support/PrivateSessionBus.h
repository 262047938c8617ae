#pragma once
// A private D-Bus session daemon for one test, and a stand-in screen-saver
// service on it that records Inhibit and UnInhibit calls.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

#include "TestSupport.h"

namespace corvexa::testing {

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        daemon_.start();
        if (!daemon_.waitForStarted(30000))
            return;
        waitUntil([this] { return daemon_.canReadLine(); });
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    QString address() const { return address_; }

    // A new connection to the bus under a name unique to this bus.
    QDBusConnection connect(const QString& name)
    {
        const QString unique = name + QString::number(quintptr(this));
        names_.push_back(unique);
        return QDBusConnection::connectToBus(address_, unique);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// A service object on the bus that records every call and answers through
// a handler (no reply value when the handler gives none).
class FakeDbusService : public QDBusVirtualObject {
public:
    struct Call {
        QString member;
        QVariantList arguments;
    };
    using Handler = std::function<QVariantList(const Call&)>;

    explicit FakeDbusService(Handler handler = {})
        : handler_(std::move(handler))
    {
    }

    QList<Call> calls;
    QList<Call> callsTo(const QString& member) const
    {
        QList<Call> out;
        for (const Call& c : calls)
            if (c.member == member)
                out.push_back(c);
        return out;
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        Call call{message.member(), message.arguments()};
        calls.push_back(call);
        connection.send(message.createReply(handler_ ? handler_(call) : QVariantList()));
        return true;
    }

private:
    Handler handler_;
};

// The desktop's screen saver: Inhibit answers 42, 43, ...
inline std::unique_ptr<FakeDbusService> makeFakeScreenSaver()
{
    auto cookie = std::make_shared<uint>(41);
    return std::make_unique<FakeDbusService>([cookie](const FakeDbusService::Call& call) -> QVariantList {
        if (call.member == QStringLiteral("Inhibit"))
            return {QVariant::fromValue(++*cookie)};
        return {};
    });
}

// The GNOME session manager: Inhibit answers 7.
inline std::unique_ptr<FakeDbusService> makeFakeGnomeSessionManager()
{
    return std::make_unique<FakeDbusService>([](const FakeDbusService::Call& call) -> QVariantList {
        if (call.member == QStringLiteral("Inhibit"))
            return {QVariant::fromValue(uint(7))};
        return {};
    });
}

// Registers `service` on its own connection of the bus under the name and path.
inline bool registerFakeService(PrivateSessionBus& bus, FakeDbusService* service, const QString& name,
                                const QString& path)
{
    QDBusConnection connection = bus.connect(QStringLiteral("service-") + name);
    return connection.isConnected() && connection.registerVirtualObject(path, service)
        && connection.registerService(name);
}

} // namespace corvexa::testing
