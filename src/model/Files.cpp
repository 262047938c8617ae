#include "model/Files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace corvexa::Files {

namespace {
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

} // namespace corvexa::Files
