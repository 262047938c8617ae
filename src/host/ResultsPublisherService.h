#pragma once
// The local published copy of the public results document: one JSON file a
// meet slug in the "PublishedResults" folder of the user's Documents folder,
// indented, with the keys of every object sorted and dates in ISO 8601 form,
// written atomically. Copies are never deleted: a renamed meet leaves its
// older copy behind under the old slug.

#include <QByteArray>
#include <QString>

#include <optional>

#include "model/MeetPublicPayload.h"

namespace corvexa {

class ResultsPublisherService {
public:
    // A path, or the description of what failed.
    struct Result {
        std::optional<QString> path;
        QString error;
        explicit operator bool() const { return path.has_value(); }
    };

    // The local copy's text: indented, keys sorted at every level. Throws
    // EncodeError when the document cannot be written as JSON.
    static QByteArray encodeLocalCopy(const MeetPublicPayload& payload);
    // The same text from the document's JSON tree once its compact text was
    // written (which refuses what JSON cannot hold): no second encoding.
    static QByteArray localCopyText(const Json& document);
    // The text as the log shows it: the bytes, or "nil" when they are not UTF-8.
    static QString debugText(const QByteArray& bytes);

    // The folder, made with its parents when nothing stands at its place.
    // Something that is not a folder standing there fails.
    static Result publishedResultsFolder();
    // "<slug>.json" for the document's meet.
    static QString fileName(const MeetPublicPayload& payload);
    // Writes the local copy (its text made by localCopyText) and returns its path.
    static Result save(const MeetPublicPayload& payload, const QByteArray& text);
};

} // namespace corvexa
