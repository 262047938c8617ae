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

// Reads a whole file; the error text on failure.
struct ReadResult {
    std::optional<QByteArray> bytes;
    QString error;
};
ReadResult readAll(const QString& path);

} // namespace corvexa::Files
