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

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

#include "model/Clock.h"
#include "model/Files.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "ui/Dialogs.h"

namespace corvexa {

namespace {

// The one request a later start sends.
constexpr char kRaiseRequest[] = "raise\n";
// How long a lock that cannot be read is taken for one being written.
constexpr qint64 kUnreadableLockMs = 10000;
// The most of a lock file that is read: a lock is a few short lines.
constexpr qint64 kMaxLockBytes = 4096;

// What a lock file says of the host that wrote it: its process, its
// computer's host name and machine id (the lines QLockFile writes).
struct LockInfo {
    qint64 pid = 0;
    QString hostName;
    QByteArray machineID;
};

std::optional<LockInfo> readLockInfo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(kMaxLockBytes).split('\n');
    if (lines.size() < 3)
        return std::nullopt;
    LockInfo info;
    bool number = false;
    info.pid = lines.at(0).toLongLong(&number);
    if (!number || info.pid <= 0)
        return std::nullopt;
    info.hostName = QString::fromUtf8(lines.at(2));
    if (lines.size() > 3)
        info.machineID = lines.at(3).trimmed();
    return info;
}

// Whether the lock was written on another computer: another host name, or
// another machine id (two computers may share a name).
bool writtenElsewhere(const LockInfo& info)
{
    if (!info.hostName.isEmpty() && info.hostName != QSysInfo::machineHostName())
        return true;
    return !info.machineID.isEmpty() && info.machineID != QSysInfo::machineUniqueId();
}

// How long ago the lock file was last written or refreshed, by "now".
// Negative when it was refreshed by a clock ahead of this one.
qint64 lockAgeMs(const QString& path)
{
    const QDateTime written = QFileInfo(path).lastModified();
    if (!written.isValid())
        return 0;
    return Clock::now().toMSecsSinceEpoch() - written.toMSecsSinceEpoch();
}

} // namespace

SingleInstance::SingleInstance(const QString& lockPath, QObject* parent)
    : SingleInstance(lockPath, kRefreshIntervalMs, parent)
{
}

SingleInstance::SingleInstance(const QString& lockPath, int refreshIntervalMs, QObject* parent)
    : QObject(parent)
    , lock_(std::make_unique<QLockFile>(lockPath))
    , serverName_(serverNameFor(lockPath))
{
    // Held for as long as the host runs: never stale by age, only when the
    // process that holds it is gone; another computer's lock is judged by
    // its refreshes (takeOverLeftLock).
    lock_->setStaleLockTime(0);
    refreshTimer_.setInterval(refreshIntervalMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &SingleInstance::refreshLock);
}

SingleInstance::~SingleInstance()
{
    // A lock file that another computer's start took over (this host went
    // unrefreshed past the take-over age, its computer asleep) is that
    // host's now: quitting must not remove it, as releasing ours would.
    // Ours was already removed by that start, so the handle is simply kept
    // to the end of the process, never released.
    if (lock_->isLocked() && !lockStillOurs()) {
        logItems(QStringLiteral("🔒 Single-instance lock left to the host that took it over:"),
                 QDir::toNativeSeparators(lock_->fileName()));
        static QList<QLockFile*>* const kept = new QList<QLockFile*>;
        kept->append(lock_.release());
    }
}

bool SingleInstance::lockStillOurs() const
{
    const std::optional<LockInfo> info = readLockInfo(lock_->fileName());
    return info && info->pid == QCoreApplication::applicationPid() && !writtenElsewhere(*info);
}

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
    leftFilesUntouchedForMs_.reset();
    if (lock_->tryLock(0)) {
        leftFilesUntouchedForMs_ = 0;
        listen();
        startRefreshing();
        return true;
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        askedRunningHost_ = askRunningHostToRaise();
        if (askedRunningHost_ || !takeOverLeftLock())
            return false;
        listen();
        startRefreshing();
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
             QDir::toNativeSeparators(lock_->fileName()));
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
    // No running host of this computer answered. The lock is left by a host
    // that is gone when it cannot be read, was written on another computer
    // and not refreshed for a good while (that host crashed, or this computer
    // was renamed since), or names a process that is not this program (its
    // number was given to another since).
    const QString path = lock_->fileName();
    QString why;
    const std::optional<LockInfo> info = readLockInfo(path);
    if (!info) {
        // A start at the same instant may be between making its lock and
        // writing it: only a lock that stayed unreadable for a while is left.
        if (QFileInfo::exists(path) && qAbs(lockAgeMs(path)) < kUnreadableLockMs)
            return false;
        why = QStringLiteral("unreadable lock");
        leftFilesUntouchedForMs_ = kTakeOverAfterMs; // whose it was is not known
    } else if (writtenElsewhere(*info)) {
        const QString computer = info->hostName.isEmpty() ? QString::fromLatin1(info->machineID) : info->hostName;
        const qint64 age = lockAgeMs(path);
        // A host there refreshes it every few seconds: one refreshed lately
        // runs, and its meet is not this start's to take.
        if (age < kTakeOverAfterMs) {
            otherComputer_ = computer;
            logItems(QStringLiteral("🔒 Single-instance lock held by Corvexa Host on the computer"), computer,
                     QStringLiteral("(refreshed %1 s ago):").arg(qMax<qint64>(age, 0) / 1000),
                     QDir::toNativeSeparators(path));
            return false;
        }
        why = QStringLiteral("written on the computer %1, not refreshed for %2 s").arg(computer).arg(age / 1000);
        leftFilesUntouchedForMs_ = kTakeOverAfterMs;
    } else if (!runsThisProgram(info->pid)) {
        why = QStringLiteral("process %1 is not a Corvexa Host").arg(info->pid);
        leftFilesUntouchedForMs_ = 0; // its host is gone
    } else {
        return false; // a host of this computer that does not answer keeps its lock
    }
    if (!lock_->removeStaleLockFile() || !lock_->tryLock(0)) {
        logItems(QStringLiteral("⚠️ Single-instance lock left behind could not be taken over:"),
                 QDir::toNativeSeparators(path));
        leftFilesUntouchedForMs_.reset();
        return false;
    }
    logItems(QStringLiteral("🔓 Single-instance lock left behind taken over (") + why + QStringLiteral("):"),
             QDir::toNativeSeparators(path));
    return true;
}

void SingleInstance::startRefreshing()
{
    lockLost_ = false;
    refreshTimer_.start();
}

bool SingleInstance::refreshLock()
{
    // Only a lock still this host's: one another computer's start took over
    // meanwhile (this computer asleep past the take-over age) is its own.
    const QString path = lock_->fileName();
    if (!lockStillOurs()) {
        if (!lockLost_) {
            lockLost_ = true;
            const std::optional<LockInfo> info = readLockInfo(path);
            logItems(QStringLiteral("⚠️ Single-instance lock is no longer this host's, not refreshed:"),
                     info ? info->hostName : QStringLiteral("(no lock)"), QDir::toNativeSeparators(path));
        }
        return false;
    }
    // The file system's "now": on a network home, the server's clock.
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0) != 0) {
        if (!lockLost_) {
            lockLost_ = true;
            logItems(QStringLiteral("⚠️ Single-instance lock could not be refreshed:"), QDir::toNativeSeparators(path),
                     QString::fromLocal8Bit(std::strerror(errno)));
        }
        return false;
    }
    lockLost_ = false;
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
    // A connection that has not sent its request is given up after a while;
    // what the start sent before then counts, however late this loop comes
    // to the socket (a busy computer may run the timer first).
    QTimer::singleShot(requestMs_, socket, [socket, read] {
        if (socket->state() == QLocalSocket::ConnectedState)
            socket->waitForReadyRead(0);
        read();
        socket->abort();
    });
    // What arrived with the connection.
    if (socket->bytesAvailable() > 0)
        read();
}

bool SingleInstance::askRunningHostToRaise()
{
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(connectMs_))
        return false;
    socket.write(kRaiseRequest);
    const bool sent = socket.waitForBytesWritten(connectMs_);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectMs_);
    return sent;
}

void tellHostAlreadyRunning(Dialogs& dialogs, bool askedToRaise, const QString& otherComputer)
{
    Message message;
    if (!otherComputer.isEmpty()) {
        logItems(QStringLiteral("⚠️ Corvexa Host is running on the computer"), otherComputer,
                 QStringLiteral("with this data folder — this start ends without changing anything"));
        message.title = localizedText(QStringLiteral("host_running_elsewhere_title"));
        message.text = localizedText(QStringLiteral("host_running_elsewhere")).arg(otherComputer);
        dialogs.inform(nullptr, message);
        return;
    }
    logLine(QStringLiteral("⚠️ Corvexa Host is already running for this user — this start ends without changing "
                           "anything"));
    message.title = localizedText(QStringLiteral("host_already_running_title"));
    message.text = localizedText(askedToRaise ? QStringLiteral("host_already_running_raised")
                                              : QStringLiteral("host_already_running"));
    dialogs.inform(nullptr, message);
}

} // namespace corvexa
