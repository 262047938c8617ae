/*
 * Turns Avahi's announcements of the service type into one found() per instance name, and one
 * lost() when its last announcement goes. onBrowse() hands a new announcement to handleNew(),
 * which starts a resolver; the answer reaches handleResolved() through onResolved(). These run on
 * the Avahi thread and queue their changes to the sighting counts and reported names to the
 * object's own thread, so those need no lock. browser_ and wanted_ are guarded by the session's
 * lock instead.
 */
#include "link/DnsSdBrowser.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>

#include "link/AvahiSession.h"
#include "link/DnsSdAdvertiser.h"
#include "model/Log.h"

namespace corvexa {

namespace {

void onResolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                const char* name, const char*, const char*, const char*, const AvahiAddress* address, uint16_t port,
                AvahiStringList*, AvahiLookupResultFlags, void* userdata)
{
    auto* self = static_cast<DnsSdBrowser*>(userdata);
    if (event == AVAHI_RESOLVER_FOUND && address && name && address->proto == AVAHI_PROTO_INET) {
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(text, sizeof text, address);
        self->handleResolved(QString::fromUtf8(name), QHostAddress(QString::fromLatin1(text)), port);
    }
    // Freed after its first event, found or failed: handleNew() keeps no pointer to it, so nothing
    // else would free it before the client goes.
    avahi_service_resolver_free(resolver);
}

void onBrowse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
              const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* userdata)
{
    auto* self = static_cast<DnsSdBrowser*>(userdata);
    // Events about the browser as a whole, such as the end of the first batch, carry no name.
    if (!name)
        return;
    if (event == AVAHI_BROWSER_NEW)
        self->handleNew(QString::fromUtf8(name), interface, protocol, QByteArray(type ? type : ""),
                        QByteArray(domain ? domain : ""));
    else if (event == AVAHI_BROWSER_REMOVE)
        self->handleRemoved(QString::fromUtf8(name));
}

} // namespace

DnsSdBrowser::DnsSdBrowser(QObject* parent)
    : QObject(parent)
{
    session_ = std::make_unique<AvahiSession>([this](AvahiClient* client, bool running) {
        if (running)
            handleRunning(client);
        else
            logLine(QStringLiteral("ℹ️ DNS-SD daemon went away; join the host by address"));
    });
    if (!session_->isAvailable())
        logLine(QStringLiteral("ℹ️ DNS-SD not available (%1); join the host by address").arg(session_->error()));
}

DnsSdBrowser::~DnsSdBrowser()
{
    // Ends the session while the object is still whole, since its callbacks use it; by member
    // order session_ would go after the two hashes.
    session_.reset();
}

bool DnsSdBrowser::isAvailable() const
{
    return session_->isAvailable();
}

void DnsSdBrowser::start()
{
    stop();
    if (!session_->isAvailable())
        return;
    session_->lock();
    // Stays set when the attempt below fails, so handleRunning() can start the browser once the
    // client runs.
    wanted_ = true;
    startLocked(session_->client());
    session_->unlock();
}

void DnsSdBrowser::stop()
{
    if (session_->isAvailable()) {
        session_->lock();
        wanted_ = false;
        if (browser_)
            avahi_service_browser_free(browser_);
        browser_ = nullptr;
        session_->unlock();
    }
    sightings_.clear();
    reported_.clear();
}

void DnsSdBrowser::handleRunning(AvahiClient* client)
{
    // The check of browser_ keeps a repeated running report from making a second browser, which
    // would count each announcement twice.
    if (wanted_ && !browser_)
        startLocked(client);
}

void DnsSdBrowser::startLocked(AvahiClient* client)
{
    browser_ = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, dnsSdServiceType, nullptr,
                                         AvahiLookupFlags(0), &onBrowse, this);
    if (!browser_)
        logLine(QStringLiteral("⚠️ DNS-SD browsing failed: %1")
                    .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))));
}

void DnsSdBrowser::handleNew(const QString& name, int interface, int protocol, const QByteArray& type,
                             const QByteArray& domain)
{
    avahi_service_resolver_new(avahi_service_browser_get_client(browser_), interface, protocol,
                               name.toUtf8().constData(), type.constData(), domain.constData(), AVAHI_PROTO_INET,
                               AvahiLookupFlags(0), &onResolved, this);
    // Counts announcements, not hosts: one instance seen on two interfaces counts 2. The resolver
    // answers in a later callback on this same thread, so this increment is queued ahead of the
    // work handleResolved() queues.
    QMetaObject::invokeMethod(this, [this, name] { sightings_[name] += 1; }, Qt::QueuedConnection);
}

void DnsSdBrowser::handleResolved(const QString& name, const QHostAddress& address, quint16 port)
{
    QMetaObject::invokeMethod(
        this,
        [this, name, address, port] {
            // An answer is dropped when the name has gone meanwhile or is already reported: of two
            // interfaces that resolve, the first alone gives found().
            if (sightings_.value(name) <= 0 || reported_.value(name))
                return;
            reported_[name] = true;
            Q_EMIT found(name, address, port);
        },
        Qt::QueuedConnection);
}

void DnsSdBrowser::handleRemoved(const QString& name)
{
    QMetaObject::invokeMethod(
        this,
        [this, name] {
            // From a count of 2, the first removal leaves 1 and the name stays; the second leaves
            // 0 and it goes. A name with no entry drops to -1 and is cleared the same way.
            if (--sightings_[name] > 0)
                return;
            sightings_.remove(name);
            // take() gives false for a name that never resolved, so lost() is told only after a
            // found().
            if (reported_.take(name))
                Q_EMIT lost(name);
        },
        Qt::QueuedConnection);
}

} // namespace corvexa
