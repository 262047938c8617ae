#include "model/Files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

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

ReadResult readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    return {std::move(bytes), {}};
}

} // namespace corvexa::Files
