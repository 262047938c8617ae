#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSysInfo>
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
// How long a lock that cannot be read is taken for one being written.
constexpr qint64 kUnreadableLockMs = 10000;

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
        if (askedRunningHost_ || !takeOverLeftLock())
            return false;
        listen();
        return true;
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

namespace {

// Whether the process is a run of this program: the file it runs has this
// program's name. A process that is gone, or that this user may not look
// at, is none.
bool runsThisProgram(qint64 pid)
{
    if (pid <= 0)
        return false;
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (exe.isEmpty())
        return false;
    // A program replaced on disk since it started shows as "… (deleted)".
    QString name = QFileInfo(exe).fileName();
    name.remove(QRegularExpression(QStringLiteral(" \\(deleted\\)$")));
    return name == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

bool SingleInstance::takeOverLeftLock()
{
    // No running host answered. The lock is left by a host that is gone when
    // it cannot be read, was written under another host name (a computer
    // renamed since, say by DHCP, after a crash), or names a process that is
    // not this program (its number was given to another since).
    qint64 pid = 0;
    QString hostName;
    QString appName;
    QString why;
    if (!lock_.getLockInfo(&pid, &hostName, &appName)) {
        // A start at the same instant may be between making its lock and
        // writing it: only a lock that stayed unreadable for a while is left.
        const QDateTime written = QFileInfo(lock_.fileName()).lastModified();
        if (written.isValid() && qAbs(written.msecsTo(QDateTime::currentDateTimeUtc())) < kUnreadableLockMs)
            return false;
        why = QStringLiteral("unreadable lock");
    }
    else if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName())
        why = QStringLiteral("written under the host name ") + hostName;
    else if (!runsThisProgram(pid))
        why = QStringLiteral("process %1 is not a Corvexa Host").arg(pid);
    else
        return false; // a host of this computer that does not answer keeps its lock
    if (!lock_.removeStaleLockFile() || !lock_.tryLock(0)) {
        logItems(QStringLiteral("⚠️ Single-instance lock left behind could not be taken over:"),
                 QDir::toNativeSeparators(lock_.fileName()));
        return false;
    }
    logItems(QStringLiteral("🔓 Single-instance lock left behind taken over (") + why + QStringLiteral("):"),
             QDir::toNativeSeparators(lock_.fileName()));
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
