#pragma once
// Folders and atomic file writes.

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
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

// The steps of a durable write, in order: the bytes written to a temporary
// file beside the file ("<name>.XXXXXX"), that file synced, renamed over the
// file, and the folder synced (the rename made durable).
enum class DurableStep { written, synced, renamed, folderSynced };
// Runs after each step; false stops the write there and leaves the files as
// they stand, as a crash at that instant would (tests only).
using DurableHook = std::function<bool(DurableStep)>;
// Writes the whole file or nothing, owner-only, and durably: only once the
// file's data and the folder's entry are synced does it count as written.
// Large contents are synced a slice at a time, so that a sync asked for
// meanwhile by another file waits for a slice at most. The error text on
// failure (a failed sync included), when the previous file stays whole or,
// past the rename, the new file may not be durable yet; "stopped" when the
// hook stopped the write.
std::optional<QString> writeDurably(const QString& path, QByteArray bytes, const DurableHook& hook = {});

// Removes the temporary files that writes of these files (writeDurably,
// writeAtomically) left beside them when they were cut short: "<name>.XXXXXX",
// six letters or digits after the file's own name. Only those untouched for
// at least `untouchedForMs` (by "now", model/Clock.h) go, so that a write
// still being made by a host that may yet finish it stays. The names of the
// files removed, each logged once in a line.
QStringList removeInterruptedWrites(const QStringList& paths, qint64 untouchedForMs = 0);

// The name a file is kept aside under, beside it:
// "<name>-<why>-<stamp>[-n].<suffix>", the number only past 1; `why` is
// "unreadable" for a file that cannot be read. `stamp` is the UTC time of
// the move (asideStamp); files kept aside together share the stamp and the
// number.
QString asideName(const QFileInfo& file, const QString& stamp, int n,
                  const QString& why = QStringLiteral("unreadable"));
QString asideStamp();

// Moves a file (or whatever stands at the path) that cannot be read aside,
// beside it under "<name>-unreadable-<UTC time>[-n].<suffix>", so that
// nothing written at the path ever replaces it, and makes the move durable.
// The new name, or the error text when it could not be moved.
struct KeptAside {
    QString name;
    QString error;
};
KeptAside keepAside(const QString& path);

} // namespace corvexa::Files
