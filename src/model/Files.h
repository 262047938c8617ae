#pragma once
// Folders and atomic file writes.

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvexa::Files {

// The "Corvexa" folder of the user's Documents folder (created on demand).
QString documentsFolder();
// The "Corvexa" folder of the per-user application data folder (created on demand).
QString applicationSupportFolder();

enum class Privacy { Shared, OwnerOnly };

// Writes the whole file or nothing: a failed write leaves the previous file
// untouched. Returns the error text on failure.
std::optional<QString> writeAtomically(const QString& path, const QByteArray& bytes, Privacy privacy);

// Files that a user picks or a peer sends are never read past this size.
inline constexpr qint64 kMaxReadSize = 64LL * 1024 * 1024;
// Files the host writes itself and must read back (the restore snapshot, the
// score journal, saved projects): a meet whose roster fits the link's
// 64 MiB packets writes a snapshot several times that size with its scores,
// so these are read up to a bound far above it.
inline constexpr qint64 kMaxStoredFileSize = 8LL * 1024 * 1024 * 1024;

// Reads a whole file of at most `maxSize` bytes; the error text on failure
// (also for a larger file, which is not read).
struct ReadResult {
    std::optional<QByteArray> bytes;
    QString error;
};
ReadResult readAll(const QString& path, qint64 maxSize = kMaxReadSize);

// Makes the folder's entries (a file created or renamed in it) durable; best effort.
void syncFolder(const QString& folder);

} // namespace corvexa::Files
