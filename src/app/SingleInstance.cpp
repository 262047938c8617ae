#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "model/Files.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"

namespace corvexa {

namespace {

// The one request a later start sends.
constexpr char kRaiseRequest[] = "raise\n";
// How long a later start waits for the running host's socket, and how long
// the running host keeps a connection that has not sent its request.
constexpr int kConnectMs = 1000;
constexpr int kRequestMs = 2000;

} // namespace

SingleInstance::SingleInstance(const QString& lockPath, QObject* parent)
    : QObject(parent)
    , lock_(lockPath)
    , serverName_(serverNameFor(lockPath))
{
    // Held for as long as the host runs: never stale by age, only when the
    // process that holds it is gone.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultLockPath()
{
    return QDir(Files::applicationSupportFolder()).filePath(QStringLiteral("corvexa-host.lock"));
}

QString SingleInstance::serverNameFor(const QString& lockPath)
{
    const QByteArray path = QFileInfo(lockPath).absoluteFilePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("corvexa-host-") + QString::fromLatin1(digest.left(16));
}

bool SingleInstance::claim()
{
    if (lock_.tryLock(0)) {
        listen();
        return true;
    }
    if (lock_.error() == QLockFile::LockFailedError) {
        askedRunningHost_ = askRunningHostToRaise();
        return false;
    }
    // The lock could not be written (the folder's permissions, a full
    // disk): a host that answers is running all the same; without one, the
    // host starts unguarded rather than not at all.
    if (askRunningHostToRaise()) {
        askedRunningHost_ = true;
        return false;
    }
    logItems(QStringLiteral("⚠️ Single-instance lock not taken, starting without it:"),
             QDir::toNativeSeparators(lock_.fileName()));
    listen();
    return true;
}

void SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the holder of the lock gets here: a socket of that name was left
    // by a host that was killed.
    QLocalServer::removeServer(serverName_);
    if (!server_->listen(serverName_)) {
        logItems(QStringLiteral("⚠️ Later starts cannot reach this host:"), server_->errorString());
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            serve(socket);
    });
}

void SingleInstance::serve(QLocalSocket* socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kRequestMs, socket, [socket] { socket->abort(); });
    const auto read = [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequest) {
                logLine(QStringLiteral("⚠️ Over-long request from another start refused"));
                socket->abort();
            }
            return;
        }
        const QByteArray line = socket->readLine(kMaxRequest + 1);
        if (line == QByteArray(kRaiseRequest)) {
            logLine(QStringLiteral("🪟 Another start of Corvexa Host asked for this window"));
            Q_EMIT raiseRequested();
        } else {
            logLine(QStringLiteral("⚠️ Unknown request from another start ignored"));
        }
        socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // What arrived with the connection.
    if (socket->bytesAvailable() > 0)
        read();
}

bool SingleInstance::askRunningHostToRaise()
{
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kRaiseRequest);
    const bool sent = socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectMs);
    return sent;
}

void tellHostAlreadyRunning(Dialogs& dialogs, bool askedToRaise)
{
    logLine(QStringLiteral("⚠️ Corvexa Host is already running for this user — this start ends without changing "
                           "anything"));
    Message message;
    message.title = localizedText(QStringLiteral("host_already_running_title"));
    message.text = localizedText(askedToRaise ? QStringLiteral("host_already_running_raised")
                                              : QStringLiteral("host_already_running"));
    dialogs.inform(nullptr, message);
}

} // namespace corvexa
