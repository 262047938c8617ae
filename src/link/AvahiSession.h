#pragma once
// A connection to the Avahi daemon on a thread of its own. Callbacks of the
// daemon run on that thread with the session's lock held; users hand their
// results to their own thread with queued calls.

#include <QString>

#include <functional>

struct AvahiClient;
struct AvahiThreadedPoll;

namespace corvexa {

class AvahiSession {
public:
    // Called on the Avahi thread (or inside the constructor) whenever the
    // client is running or has failed.
    using StateHandler = std::function<void(AvahiClient* client, bool running)>;

    explicit AvahiSession(StateHandler handler);
    ~AvahiSession();
    AvahiSession(const AvahiSession&) = delete;
    AvahiSession& operator=(const AvahiSession&) = delete;

    // False when no daemon answered; `error` says why.
    bool isAvailable() const { return client_ != nullptr; }
    QString error() const { return error_; }

    AvahiClient* client() const { return client_; }

    // Serialises work on the Avahi objects with the Avahi thread.
    void lock();
    void unlock();

    // Entered by the client's state callback.
    void handleState(AvahiClient* client, bool running) { handler_(client, running); }

private:

    StateHandler handler_;
    AvahiThreadedPoll* poll_ = nullptr;
    AvahiClient* client_ = nullptr;
    QString error_;
};

} // namespace corvexa
