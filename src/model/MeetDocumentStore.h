#pragma once
// The folder of project files and the reading and writing of meet documents.
// Main thread only; all file work is synchronous.

#include <QList>
#include <QString>

#include <optional>

#include "model/MeetDocument.h"

namespace corvexa {

class MeetDocumentStore {
public:
    // The one store every user shares.
    static MeetDocumentStore& shared();

    // The "Corvexa" folder of the user's Documents folder, created when
    // missing (a failure to create it is ignored; the path is returned).
    QString documentsFolder() const;

    // Every document of the folder whose file extension is exactly "cvx", in
    // listing order. A file that cannot be read or decoded is skipped with
    // one log line; a folder that cannot be listed gives an empty list.
    QList<MeetDocument> loadAll() const;

    // The same documents with the file each was read from (a copied or
    // renamed file need not carry its meet's name).
    struct StoredDocument {
        QString path;
        MeetDocument document;
    };
    QList<StoredDocument> listAll() const;

    // One document file; no value, with one log line, when it cannot be read
    // or decoded.
    std::optional<MeetDocument> load(const QString& path) const;

    // Writes the document atomically with owner-only permissions (it holds
    // children's medical and contact details): the previous file stays whole
    // when the write fails. The error text on failure.
    std::optional<QString> save(const MeetDocument& document, const QString& path) const;

    // A project's file name: the meet's name with every space and every path
    // separator replaced by "_", plus ".cvx".
    static QString fileName(const QString& meetName);

    // The project's file inside the documents folder.
    QString projectPath(const QString& meetName) const;

    static constexpr const char* kExtension = "cvx";
};

} // namespace corvexa
