/*
 * Owns an Avahi client and the threaded poll that runs its callbacks. The constructor creates both
 * before starting the thread; on a failure it undoes what it has built, leaving both pointers null
 * and the reason in error_.
 */
#include "link/AvahiSession.h"

#include <avahi-client/client.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

namespace corvexa {

namespace {
void onClientState(AvahiClient* client, AvahiClientState state, void* userdata)
{
    auto* self = static_cast<AvahiSession*>(userdata);
    if (state == AVAHI_CLIENT_S_RUNNING)
        self->handleState(client, true);
    else if (state == AVAHI_CLIENT_FAILURE)
        self->handleState(client, false);
}
} // namespace

AvahiSession::AvahiSession(StateHandler handler)
    : handler_(std::move(handler))
{
    poll_ = avahi_threaded_poll_new();
    if (!poll_) {
        error_ = QStringLiteral("cannot start the Avahi event thread");
        return;
    }
    int error = 0;
    // Avahi may call onClientState before this returns, while client_ is still null, so handlers
    // must use the client passed to them.
    client_ = avahi_client_new(avahi_threaded_poll_get(poll_), AvahiClientFlags(0),
                               &onClientState, this, &error);
    if (!client_) {
        error_ = QString::fromUtf8(avahi_strerror(error));
        avahi_threaded_poll_free(poll_);
        poll_ = nullptr;
        return;
    }
    if (avahi_threaded_poll_start(poll_) < 0) {
        error_ = QStringLiteral("cannot start the Avahi event thread");
        avahi_client_free(client_);
        client_ = nullptr;
        avahi_threaded_poll_free(poll_);
        poll_ = nullptr;
    }
}

AvahiSession::~AvahiSession()
{
    // The thread stops first so that no callback runs during the teardown, and the client goes
    // before the poll it is attached to. This must not run on the Avahi thread or with the lock
    // held.
    if (poll_)
        avahi_threaded_poll_stop(poll_);
    if (client_)
        avahi_client_free(client_); // frees its groups, browsers and resolvers too
    if (poll_)
        avahi_threaded_poll_free(poll_);
}

void AvahiSession::lock()
{
    // Callbacks already hold the lock and must not take it again.
    if (poll_)
        avahi_threaded_poll_lock(poll_);
}

void AvahiSession::unlock()
{
    if (poll_)
        avahi_threaded_poll_unlock(poll_);
}

} // namespace corvexa
