#include "model/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Clock.h"
#include "model/Log.h"

namespace corvexa::Files {

namespace {
QString errnoText(const char* what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

QString ensured(const QString& base, const QString& name)
{
    const QString path = QDir(base).filePath(name);
    QDir().mkpath(path);
    return path;
}
} // namespace

QString documentsFolder()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QStringLiteral("Corvexa"));
}

QString applicationSupportFolder()
{
    // The generic data folder (~/.local/share) with our own folder in it, so
    // the place does not depend on the running executable's name.
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), QStringLiteral("Corvexa"));
}

std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes, Privacy privacy)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (privacy == Privacy::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return QStringLiteral("cannot restrict the file's permissions");
    }
    // A write that fits in the device's buffer reaches the disk only at the
    // flush; a flush that fails (a full disk) must not be committed.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

ReadResult readAll(const QString& path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    const auto tooLarge = [&](qint64 found) {
        constexpr qint64 kMiB = 1024 * 1024;
        const QString limit = maxSize % kMiB == 0 ? QString::number(maxSize / kMiB) + QStringLiteral(" MiB")
                                                  : QString::number(maxSize) + QStringLiteral(" bytes");
        return ReadResult{std::nullopt,
                          QStringLiteral("the file is larger than %1 (%2 bytes)").arg(limit).arg(found)};
    };
    const qint64 size = file.size();
    if (size > maxSize)
        return tooLarge(size);
    // Read what the file says it holds and one byte more; a file that grew
    // meanwhile (or tells no size, like a pipe) is read on up to one byte
    // past the limit, which tells it from one that fits.
    QByteArray bytes = file.read(size + 1);
    if (bytes.size() > size && file.error() == QFileDevice::NoError)
        bytes += file.read(maxSize + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    if (bytes.size() > maxSize)
        return tooLarge(bytes.size());
    return {std::move(bytes), {}};
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::optional<QString> writeDurably(const QString& path, QByteArray bytes, const DurableHook& hook)
{
    // A stop asked for by the hook: the files stay as they are now.
    static const QString kStopped = QStringLiteral("stopped");
    const auto step = [&](DurableStep s) { return !hook || hook(s); };
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return errnoText("create");
    const auto fail = [&](const char* what) {
        const QString error = errnoText(what);
        ::close(fd);
        ::unlink(temporary.constData());
        return error;
    };
    if (::fchmod(fd, 0600) != 0)
        return fail("fchmod");
    // Written and synced a slice at a time. A sync waits for everything
    // written before it, whoever asks: the score journal's sync, which a
    // judge's acknowledgement waits for, would otherwise wait behind a whole
    // large file (tens of megabytes for a big meet's snapshot) whenever it
    // comes while one is written. This way it waits for a slice at most.
    constexpr qsizetype kSlice = 1024 * 1024;
    qsizetype written = 0;
    qsizetype synced = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(std::min(kSlice, bytes.size() - written)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail("write");
        written += n;
        if (written - synced >= kSlice && written < bytes.size()) {
            if (::fdatasync(fd) != 0)
                return fail("fdatasync");
            synced = written;
        }
    }
    bytes = QByteArray(); // the text's memory goes before the slow part
    if (!step(DurableStep::written)) {
        ::close(fd);
        return kStopped;
    }
    if (::fsync(fd) != 0)
        return fail("fsync");
    if (::close(fd) != 0) {
        const QString error = errnoText("close");
        ::unlink(temporary.constData());
        return error;
    }
    if (!step(DurableStep::synced))
        return kStopped;
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        const QString error = errnoText("rename");
        ::unlink(temporary.constData());
        return error;
    }
    if (!step(DurableStep::renamed))
        return kStopped;
    // The rename is durable only once the folder is synced.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errnoText("open folder");
    if (::fsync(dir) != 0) {
        const QString error = errnoText("fsync folder");
        ::close(dir);
        return error;
    }
    ::close(dir);
    if (!step(DurableStep::folderSynced))
        return kStopped;
    return std::nullopt;
}

QStringList removeInterruptedWrites(const QStringList& paths, qint64 untouchedForMs)
{
    // The files' names, by folder.
    QHash<QString, QStringList> names;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        names[file.absolutePath()].push_back(QRegularExpression::escape(file.fileName()));
    }
    const qint64 now = Clock::now().toMSecsSinceEpoch();
    QStringList removed;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const QRegularExpression temporary(QStringLiteral("^(") + it.value().join(u'|') + QStringLiteral(")\\.[A-Za-z0-9]{6}$"));
        const QDir folder(it.key());
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!temporary.match(entry.fileName()).hasMatch())
                continue;
            // A clock ahead of ours (a network home) counts as touched now.
            if (now - entry.lastModified().toMSecsSinceEpoch() < untouchedForMs)
                continue;
            if (QFile::remove(entry.filePath()))
                removed.push_back(entry.fileName());
        }
    }
    if (!removed.isEmpty())
        logItems(QStringLiteral("🧹 Removed temporary files of interrupted writes:"), QString::number(removed.size()),
                 QStringLiteral("(") + removed.join(QStringLiteral(", ")) + QStringLiteral(")"));
    return removed;
}

QString asideName(const QFileInfo& file, const QString& stamp, int n, const QString& why)
{
    return file.completeBaseName() + u'-' + why + u'-' + stamp
        + (n > 1 ? u'-' + QString::number(n) : QString()) + u'.' + file.suffix();
}

QString asideStamp()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

KeptAside keepAside(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    const QString stamp = asideStamp();
    QString name;
    for (int n = 1; name.isEmpty() || QFileInfo::exists(folder.filePath(name)); ++n)
        name = asideName(info, stamp, n);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(folder.filePath(name)).constData()) != 0)
        return {QString(), errnoText("rename")};
    syncFolder(folder.absolutePath());
    return {name, QString()};
}

} // namespace corvexa::Files
