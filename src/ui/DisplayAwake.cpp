/*
 * Takes and gives back an idle inhibit on the session bus, with asynchronous calls so the caller
 * does not wait for the desktop. enable() sends the request through callInhibit(), whose reply
 * handler stores the cookie together with the service that gave it, and disable() hands both to
 * release(). While a reply is outstanding pending_ is set, and disable() only leaves a note in
 * releaseWhenAnswered_ for the handler to act on.
 */
#include "ui/DisplayAwake.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "model/Log.h"

namespace corvexa {

namespace {
const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kGnomeService = QStringLiteral("org.gnome.SessionManager");
const QString kGnomePath = QStringLiteral("/org/gnome/SessionManager");
constexpr quint32 kGnomeInhibitIdle = 8;

void logEnabled() { logLine(QStringLiteral("🔋 Stay Awake ENABLED (macOS)")); }
void logFailed() { logLine(QStringLiteral("⚠️ Failed to enable Stay Awake (macOS)")); }
void logDisabled() { logLine(QStringLiteral("🌙 Stay Awake DISABLED (macOS)")); }
} // namespace

DbusDisplayAwake::DbusDisplayAwake(QDBusConnection bus, QString applicationName, QObject* parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , applicationName_(std::move(applicationName))
{
}

DbusDisplayAwake::~DbusDisplayAwake()
{
    // Sends the release without reading the answer: the watcher made in release() is a child of
    // this object and goes with it.
    if (cookie_ != 0)
        release(heldService_, cookie_);
}

void DbusDisplayAwake::enable(const QString& reason)
{
    // With a request on its way, this takes back an earlier disable(): enable, disable, enable
    // before the answer ends with the one cookie kept, under the first call's reason.
    if (cookie_ != 0 || pending_) {
        releaseWhenAnswered_ = false;
        return;
    }
    if (!bus_.isConnected()) {
        logLine(QStringLiteral("⚠️ Display awake: no session bus"));
        fail();
        return;
    }
    pending_ = true;
    releaseWhenAnswered_ = false;
    callInhibit(Service::screenSaver, reason);
}

void DbusDisplayAwake::disable()
{
    if (pending_) {
        releaseWhenAnswered_ = true;
        return;
    }
    if (cookie_ == 0)
        return;
    release(heldService_, cookie_);
    // Cleared without waiting for the answer, so an enable() right after this asks for a new
    // inhibit.
    cookie_ = 0;
    logDisabled();
}

void DbusDisplayAwake::callInhibit(Service service, const QString& reason)
{
    QDBusMessage call;
    if (service == Service::screenSaver) {
        call = QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                                              QStringLiteral("Inhibit"));
        call << applicationName_ << reason;
    } else {
        call = QDBusMessage::createMethodCall(kGnomeService, kGnomePath, kGnomeService, QStringLiteral("Inhibit"));
        // The argument types form the D-Bus signature, hence quint32(0) where a plain 0 would go
        // out as a signed integer.
        call << applicationName_ << quint32(0) << reason << kGnomeInhibitIdle;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, service, reason] {
        watcher->deleteLater();
        const QDBusPendingReply<quint32> reply = *watcher;
        if (reply.isError()) {
            const QDBusError error = reply.error();
            // Only the first service falls back, so there are at most two tries. pending_ stays
            // set across the second, so enable() sends nothing more and a disable() meanwhile is
            // still honoured.
            if (service == Service::screenSaver && error.type() == QDBusError::ServiceUnknown) {
                callInhibit(Service::gnome, reason);
                return;
            }
            logLine(QStringLiteral("⚠️ Display awake: ") + error.name() + QStringLiteral(" ") + error.message());
            pending_ = false;
            fail();
            return;
        }
        pending_ = false;
        const quint32 cookie = reply.value();
        if (releaseWhenAnswered_) {
            // The window went away while the inhibit was on its way.
            releaseWhenAnswered_ = false;
            // The cookie goes back to the service that issued it; cookie_ and heldService_ are
            // left alone, as nothing is held.
            release(service, cookie);
            Q_EMIT settled();
            return;
        }
        cookie_ = cookie;
        heldService_ = service;
        logEnabled();
        Q_EMIT settled();
    });
}

void DbusDisplayAwake::release(Service service, quint32 cookie)
{
    QDBusMessage call = service == Service::screenSaver
        ? QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService,
                                         QStringLiteral("UnInhibit"))
        : QDBusMessage::createMethodCall(kGnomeService, kGnomePath, kGnomeService, QStringLiteral("Uninhibit"));
    call << cookie;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher] {
        watcher->deleteLater();
        if (watcher->isError())
            logLine(QStringLiteral("⚠️ Display awake release: ") + watcher->error().message());
    });
}

void DbusDisplayAwake::fail()
{
    releaseWhenAnswered_ = false;
    logFailed();
    Q_EMIT settled();
}

} // namespace corvexa
