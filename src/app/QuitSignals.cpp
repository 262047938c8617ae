/*
 * Turns a process signal into an ordinary exit of the Qt event loop. The handler sends the signal
 * number through a socket pair; the notifier at the other end reads it, logs its name and calls
 * exit. The application object must exist before installation, since it owns the notifier.
 */
#include "app/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "model/Log.h"

namespace corvexa {

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void onQuitSignal(int signal)
{
    // Nothing but write() runs here: logging or calling Qt inside a signal handler could deadlock
    // on a lock the interrupted code holds.
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

QString signalName(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QString::number(signal);
    }
}

} // namespace

void installQuitSignalHandlers()
{
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        logLine(QStringLiteral("⚠️ Quit signals not handled: no socket pair"));
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char byte = 0;
        if (::read(g_pipe[1], &byte, 1) == 1)
            logLine(QStringLiteral("🛑 ") + signalName(byte) + QStringLiteral(" received — quitting"));
        QCoreApplication::exit(0);
    });
    // Installed last, so the handler cannot run before both ends of the pair are open.
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace corvexa
