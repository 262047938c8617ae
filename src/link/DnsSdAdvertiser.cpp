/*
 * Publishes one named service on a port through the Avahi daemon and renames it when the name is
 * taken. Once the session reports the client running, register_() fills an entry group and commits
 * it; the daemon's later verdict comes back through onGroupState() to handleGroupState(), which
 * may rename and register again. name_ holds the name in use, so a changed name carries over to
 * later registrations.
 */
#include "link/DnsSdAdvertiser.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>

#include "link/AvahiSession.h"
#include "model/Log.h"

namespace corvexa {

namespace {
void onGroupState(AvahiEntryGroup* group, AvahiEntryGroupState state, void* userdata)
{
    static_cast<DnsSdAdvertiser*>(userdata)->handleGroupState(group, int(state));
}
} // namespace

DnsSdAdvertiser::DnsSdAdvertiser(const QString& instanceName, quint16 port, QObject* parent)
    : QObject(parent)
    , name_(instanceName.toUtf8())
    , port_(port)
{
    session_ = std::make_unique<AvahiSession>([this](AvahiClient* client, bool running) {
        if (running)
            register_(client);
        else
            logLine(QStringLiteral("ℹ️ DNS-SD daemon went away; judges can still join by address"));
    });
    if (!session_->isAvailable())
        logLine(QStringLiteral("ℹ️ DNS-SD not available (%1); judges can join by address").arg(session_->error()));
}

DnsSdAdvertiser::~DnsSdAdvertiser()
{
    session_.reset(); // stops the Avahi thread first, then frees the group with the client
}

bool DnsSdAdvertiser::isAvailable() const
{
    return session_ && session_->isAvailable();
}

void DnsSdAdvertiser::register_(AvahiClient* client)
{
    if (!group_)
        group_ = avahi_entry_group_new(client, &onGroupState, this);
    if (!group_) {
        logLine(QStringLiteral("⚠️ DNS-SD announcement failed: %1").arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))));
        return;
    }
    // A group that already holds the service is left as it is, so a repeated running report adds
    // nothing twice.
    if (!avahi_entry_group_is_empty(group_))
        return;
    int error = avahi_entry_group_add_service(group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                              name_.constData(), dnsSdServiceType, nullptr, nullptr, port_, nullptr);
    // The name is already taken on this machine: "Hall" becomes "Hall #2" and the registration is
    // tried again. The failed add left the group empty, so the retry gets past the check above.
    if (error == AVAHI_ERR_COLLISION) {
        char* alternative = avahi_alternative_service_name(name_.constData());
        name_ = alternative;
        avahi_free(alternative);
        register_(client);
        return;
    }
    // Nothing is announced before the commit; a failed add skips it, and its error is the one
    // logged.
    if (error >= 0)
        error = avahi_entry_group_commit(group_);
    if (error < 0)
        logLine(QStringLiteral("⚠️ DNS-SD announcement failed: %1").arg(QString::fromUtf8(avahi_strerror(error))));
}

void DnsSdAdvertiser::handleGroupState(AvahiEntryGroup* group, int state)
{
    if (AvahiEntryGroupState(state) == AVAHI_ENTRY_GROUP_COLLISION) {
        char* alternative = avahi_alternative_service_name(name_.constData());
        name_ = alternative;
        avahi_free(alternative);
        // The reset must come before register_(), which returns early for a group that is not
        // empty and would leave the new name unannounced.
        avahi_entry_group_reset(group);
        register_(avahi_entry_group_get_client(group));
    } else if (AvahiEntryGroupState(state) == AVAHI_ENTRY_GROUP_FAILURE) {
        logLine(QStringLiteral("⚠️ DNS-SD announcement failed: %1")
                    .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))))));
    }
}

} // namespace corvexa
