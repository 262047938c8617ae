#include "model/MeetDocumentStore.h"

#include <QDir>
#include <QFileInfo>

#include "model/Files.h"
#include "model/Log.h"

namespace corvexa {

namespace {

// Reads and decodes one file; the error text on failure.
std::optional<MeetDocument> readDocument(const QString& path, QString& error)
{
    const auto read = Files::readAll(path);
    if (!read.bytes) {
        error = read.error;
        return std::nullopt;
    }
    try {
        return decodeText<MeetDocument>(*read.bytes);
    } catch (const DecodeError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

} // namespace

MeetDocumentStore& MeetDocumentStore::shared()
{
    static MeetDocumentStore store;
    return store;
}

QString MeetDocumentStore::documentsFolder() const
{
    return Files::documentsFolder();
}

QList<MeetDocument> MeetDocumentStore::loadAll() const
{
    QList<MeetDocument> documents;
    for (StoredDocument& stored : listAll())
        documents.push_back(std::move(stored.document));
    return documents;
}

QList<MeetDocumentStore::StoredDocument> MeetDocumentStore::listAll() const
{
    const QDir folder(documentsFolder());
    if (!folder.exists())
        return {};
    QList<StoredDocument> documents;
    // Hidden entries too, in the order the folder lists them.
    const auto entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix() != QLatin1String(kExtension))
            continue;
        QString error;
        if (auto document = readDocument(entry.filePath(), error))
            documents.push_back({entry.filePath(), std::move(*document)});
        else
            logItems(QStringLiteral("⚠️ Skipped project file"), entry.fileName() + u':', error);
    }
    return documents;
}

std::optional<MeetDocument> MeetDocumentStore::load(const QString& path) const
{
    QString error;
    auto document = readDocument(path, error);
    if (!document)
        logItems(QStringLiteral("❌ Failed to load project file"), QFileInfo(path).fileName() + u':', error);
    return document;
}

std::optional<QString> MeetDocumentStore::save(const MeetDocument& document, const QString& path) const
{
    QByteArray bytes;
    try {
        bytes = encodeText(document);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return Files::writeAtomically(path, bytes, Files::Privacy::OwnerOnly);
}

QString MeetDocumentStore::fileName(const QString& meetName)
{
    QString name = meetName;
    name.replace(u' ', u'_');
    name.replace(u'/', u'_');
    return name + u'.' + QLatin1String(kExtension);
}

QString MeetDocumentStore::projectPath(const QString& meetName) const
{
    return QDir(documentsFolder()).filePath(fileName(meetName));
}

} // namespace corvexa
