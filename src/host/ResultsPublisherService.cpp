/*
 * Renders a public results document as indented JSON text and stores it under the user's Documents
 * folder. The caller makes the text first, then hands it to save, which finds or creates the
 * folder and writes the file. No state is kept between calls. Encoding trouble is thrown as
 * EncodeError; folder and file trouble comes back as a Result without a path.
 */
#include "host/ResultsPublisherService.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include "model/Files.h"
#include "model/Log.h"
#include "model/PublicSlug.h"

namespace corvexa {

QByteArray ResultsPublisherService::encodeLocalCopy(const MeetPublicPayload& payload)
{
    // The strict writer refuses what JSON cannot hold (a number that is not
    // finite, text that is not UTF-8).
    const Json document = toJson(payload);
    // Called only for its throw; the text is dropped. It must come first, because nlohmann's dump
    // would write a number that is not finite as null.
    dumpJson(document);
    return localCopyText(document);
}

QByteArray ResultsPublisherService::localCopyText(const Json& document)
{
    // Taken into objects whose keys are kept sorted, the text is indented.
    try {
        const nlohmann::json sorted(document);
        const std::string text = sorted.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
        return QByteArray::fromStdString(text);
    } catch (const nlohmann::json::exception& e) {
        // Callers then need to catch only EncodeError, whichever writer refused.
        throw EncodeError(e.what());
    }
}

QString ResultsPublisherService::debugText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode works lazily: the conversion to QString runs it, so hasError means something only
    // afterwards.
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QStringLiteral("nil") : text;
}

ResultsPublisherService::Result ResultsPublisherService::publishedResultsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return {std::nullopt, QStringLiteral("the Documents folder is unknown")};
    const QString path = QDir(documents).filePath(QStringLiteral("PublishedResults"));
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isDir())
            return {std::nullopt, QStringLiteral("“%1” is not a folder").arg(path)};
        return {path, {}};
    }
    if (!QDir().mkpath(path))
        return {std::nullopt, QStringLiteral("cannot create the folder “%1”").arg(path)};
    return {path, {}};
}

QString ResultsPublisherService::fileName(const MeetPublicPayload& payload)
{
    return publicSlug(payload.meet.name, payload.meet.id) + QStringLiteral(".json");
}

ResultsPublisherService::Result ResultsPublisherService::save(const MeetPublicPayload& payload, const QByteArray& bytes)
{
    // Logged before the folder is looked up, so the text survives in the log when the write fails.
    logLine(QStringLiteral("JSON DEBUG:\n") + debugText(bytes));
    const Result folder = publishedResultsFolder();
    if (!folder)
        return folder;
    const QString path = QDir(*folder.path).filePath(fileName(payload));
    // The copy names athletes: owner-only, like every file that does.
    if (const auto error = Files::writeAtomically(path, bytes, Files::Privacy::OwnerOnly))
        return {std::nullopt, *error};
    return {path, {}};
}

} // namespace corvexa
