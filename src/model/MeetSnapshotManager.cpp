#include "model/MeetSnapshotManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/Files.h"
#include "model/Log.h"
#include "model/MeetJournal.h"

namespace corvexa {

QString MeetSnapshotManager::snapshotURL() const
{
    return QDir(Files::applicationSupportFolder()).filePath(QString::fromLatin1(fileName));
}

bool MeetSnapshotManager::save(const MeetSnapshot& snapshot) const
{
    const QString path = snapshotURL();
    QByteArray bytes;
    try {
        bytes = encodeText(snapshot);
    } catch (const std::exception& e) {
        logItems(QStringLiteral("❌ Failed to save snapshot:"), QString::fromUtf8(e.what()));
        return false;
    }
    if (const auto error = Files::writeAtomically(path, bytes, Files::Privacy::OwnerOnly)) {
        logItems(QStringLiteral("❌ Failed to save snapshot:"), *error);
        return false;
    }
    logLine(QStringLiteral("💾 Meet snapshot saved"));
    return true;
}

void MeetSnapshotManager::clear() const
{
    QFile::remove(snapshotURL());
    // The journal's records belong to the snapshot: they go with it.
    QFile::remove(MeetJournal::journalURL());
    logLine(QStringLiteral("🗑 Snapshot cleared"));
}

std::optional<MeetSnapshot> MeetSnapshotManager::load() const
{
    const QString path = snapshotURL();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const auto read = Files::readAll(path);
    if (!read.bytes) {
        logItems(QStringLiteral("❌ Failed to load snapshot:"), read.error);
        return std::nullopt;
    }
    try {
        return decodeText<MeetSnapshot>(*read.bytes);
    } catch (const DecodeError& e) {
        logItems(QStringLiteral("❌ Failed to load snapshot:"), e.message());
    } catch (const std::exception& e) {
        logItems(QStringLiteral("❌ Failed to load snapshot:"), QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

} // namespace corvexa
