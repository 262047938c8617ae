/*
 * Finds, lists, loads and saves the project files of one folder. Two ways of reading share the
 * loop in readEach: loadAll decodes whole documents, while listAll runs a streaming parser that
 * gives up once it has the id and name. Both take their paths from projectFiles, and a file that
 * fails costs a log line, not the rest of the list. The store holds no data between calls, so each
 * listing looks at the folder afresh.
 */
#include "model/MeetDocumentStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/Files.h"
#include "model/Log.h"

#include <nlohmann/json.hpp>

namespace corvexa {

namespace {

// Reads and decodes one file; the error text on failure.
std::optional<MeetDocument> readDocument(const QString& path, QString& error)
{
    const auto read = Files::readAll(path, Files::kMaxStoredFileSize);
    if (!read.bytes) {
        error = read.error;
        return std::nullopt;
    }
    // Failures become an error text here because readEach has no handler of its own: an exception
    // let through would end the loop over the remaining files.
    try {
        return decodeText<MeetDocument>(*read.bytes);
    } catch (const DecodeError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// What `read` gives for each file, in order; a file it cannot read is
// skipped with a log line.
template <class T>
QList<T> readEach(const QStringList& paths, std::optional<T> (*read)(const QString&, QString&))
{
    QList<T> out;
    for (const QString& path : paths) {
        QString error;
        if (std::optional<T> item = read(path, error))
            out.push_back(std::move(*item));
        else
            logItems(QStringLiteral("⚠️ Skipped project file"), QFileInfo(path).fileName() + u':', error);
    }
    return out;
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
    return readEach(projectFiles(), &readDocument);
}

QList<MeetDocumentStore::StoredDocument> MeetDocumentStore::listAll() const
{
    return readEach(projectFiles(), &MeetDocumentStore::readSummary);
}

QStringList MeetDocumentStore::projectFiles() const
{
    const QDir folder(documentsFolder());
    if (!folder.exists())
        return {};
    QStringList paths;
    // Hidden entries too, in the order the folder lists them.
    const auto entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    // suffix() is what follows the last dot, and the comparison minds case: "Cup.2.cvx" is taken,
    // "Cup.CVX" is not.
    for (const QFileInfo& entry : entries)
        if (entry.suffix() == QLatin1String(kExtension))
            paths.push_back(entry.filePath());
    return paths;
}

namespace {

// Reads the top level of a JSON object as far as its "id" and "name": a
// stream of events, no tree, stopped as soon as both are known or the text
// shows it is no document.
class SummaryReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> refusal; // the text is no document: why
    std::optional<std::string> syntaxError; // the text ended or broke off

    bool done() const { return id && name; }

    // A callback that returns false ends the parse. Values that are not texts reach scalar as a
    // null pointer, which it refuses only in the place of the id or name.
    bool null() override { return scalar(nullptr); }
    bool boolean(bool) override { return scalar(nullptr); }
    bool number_integer(number_integer_t) override { return scalar(nullptr); }
    bool number_unsigned(number_unsigned_t) override { return scalar(nullptr); }
    bool number_float(number_float_t, const string_t&) override { return scalar(nullptr); }
    bool string(string_t& text) override { return scalar(&text); }
    bool binary(binary_t&) override { return scalar(nullptr); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    // Remembers keys of the outermost object only. In {"a":{"id":"x"},"id":"y"} the inner id
    // arrives at depth 2 and leaves key_ at "a", so x is not taken for the meet's id.
    bool key(string_t& k) override
    {
        if (depth_ == 1)
            key_ = k;
        return true;
    }
    // Also called when the text simply ends too soon, as a head cut off at 64 KiB does, so the
    // error counts only once the whole file has been parsed.
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override
    {
        syntaxError = e.what();
        return false;
    }

private:
    bool isWanted() const { return depth_ == 1 && (key_ == "id" || key_ == "name"); }
    bool refuse(std::string why)
    {
        refusal = std::move(why);
        return false;
    }
    // Both checks look at the depth before it rises: an array at depth 0 is refused, and so is an
    // object or array given as the id or name at depth 1.
    bool open(bool object)
    {
        if (depth_ == 0 && !object)
            return refuse("not a JSON object");
        if (isWanted())
            return refuse("\"" + *key_ + "\" is not a text");
        ++depth_;
        return true;
    }
    bool close()
    {
        --depth_;
        return true;
    }
    bool scalar(const std::string* text)
    {
        if (depth_ == 0)
            return refuse("not a JSON object");
        if (!isWanted())
            return true;
        if (!text)
            return refuse("\"" + *key_ + "\" is not a text");
        std::optional<std::string>& slot = *key_ == "id" ? id : name;
        // If a key is repeated, the first value stays.
        if (!slot)
            slot = *text;
        // False once both are known, which stops the parser early on success.
        return !done();
    }

    // The number of containers open around the current value: 0 outside the text's root, 1
    // directly inside the root object.
    int depth_ = 0;
    std::optional<std::string> key_;
};

} // namespace

std::optional<MeetDocumentStore::StoredDocument> MeetDocumentStore::readSummary(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // A document written here carries its id and name in its first bytes;
    // only a file written otherwise is read further.
    constexpr qint64 kHead = 64 * 1024;
    QByteArray bytes = file.read(kHead);
    const auto read = [&bytes] {
        SummaryReader reader;
        // The result is not looked at, since an early stop on success returns false just as a
        // failure does; the reader's own fields tell the two apart. The final false lets text
        // follow the first JSON value.
        nlohmann::json::sax_parse(bytes.cbegin(), bytes.cend(), &reader, nlohmann::json::input_format_t::json, false);
        return reader;
    };
    SummaryReader reader = read();
    // A refusal is final, as more text cannot undo it. Otherwise the rest of the file is added and
    // everything is parsed again from the start with a new reader, because the parser cannot
    // resume where it broke off.
    if (!reader.done() && !reader.refusal && !file.atEnd()) {
        bytes += file.readAll();
        reader = read();
    }
    if (!reader.done()) {
        if (reader.refusal)
            error = QString::fromStdString(*reader.refusal);
        else if (reader.syntaxError)
            error = QString::fromStdString(*reader.syntaxError);
        else
            error = QStringLiteral("no \"id\" or no \"name\"");
        return std::nullopt;
    }
    const std::optional<QUuid> id = parseUuid(QString::fromStdString(*reader.id));
    if (!id) {
        error = QStringLiteral("\"id\" is not a UUID");
        return std::nullopt;
    }
    return StoredDocument{path, *id, QString::fromStdString(*reader.name)};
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
        // Encoding is finished in memory before the path is touched, so an exception here leaves
        // the stored file as it was.
        bytes = encodeText(document);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return Files::writeAtomically(path, bytes, Files::Privacy::OwnerOnly);
}

QString MeetDocumentStore::fileName(const QString& meetName)
{
    // "Spring Cup 1/2" becomes "Spring_Cup_1_2.cvx". Left in, the slash would make projectPath
    // point into a subfolder.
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
