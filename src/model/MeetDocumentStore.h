#pragma once
// The folder of project files and the reading and writing of meet documents.
// Main thread only; all file work is synchronous.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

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

    // A saved project as the project list shows it, with the file it was
    // read from (a copied or renamed file need not carry its meet's name).
    struct StoredDocument {
        QString path;
        QUuid id;
        QString name;
    };
    // Every project of the folder whose file extension is exactly "cvx", in
    // listing order, read only as far as its id and name (which a document
    // written here carries first): projects are decoded when opened, with
    // load(). A file without a readable id and name, or that is not a JSON
    // object, is skipped with one log line.
    QList<StoredDocument> listAll() const;
    // One file's id and name, read the same way; no value (the error text in
    // `error`) when they cannot be read.
    static std::optional<StoredDocument> readSummary(const QString& path, QString& error);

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

private:
    // The paths of the folder's project files, in listing order.
    QStringList projectFiles() const;
};

} // namespace corvexa
