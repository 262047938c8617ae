/*
 * Keeps the meet's state as one JSON text that replaces the file before it, and reads back either
 * the whole of it or its meet alone. save and load add the fixed path and the log lines to
 * writeFile and decodeFile, which do the work and hand back error texts. decodeFile takes the
 * three big lists out of the text while it is parsed, then joins them to the snapshot decoded from
 * the remaining tree. loadMeet parses a growing piece of the file's head with ValueBuilder and
 * falls back to decodeFile.
 */
#include "model/MeetSnapshotManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/Files.h"
#include "model/Log.h"
#include "model/MeetJournal.h"

#include <nlohmann/json.hpp>

namespace corvexa {

namespace {

// Builds the tree of one JSON value from the library's public stream of
// events; a value that ends before the text does stops the reading there.
class ValueBuilder : public nlohmann::json_sax<Json> {
public:
    explicit ValueBuilder(Json& root)
        : root_(root)
    {
    }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    bool null() override { return put(Json(nullptr)); }
    bool boolean(bool v) override { return put(Json(v)); }
    bool number_integer(number_integer_t v) override { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return put(Json(v)); }
    bool string(string_t& v) override { return put(Json(std::move(v))); }
    bool binary(binary_t& v) override { return put(Json::binary(std::move(v))); }
    // A container is placed empty in its parent first and filled there through the pointer on the
    // stack. For {"a":[1]} the root becomes {}, then root["a"] becomes [], and 1 is appended to
    // that array.
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override
    {
        // Held only until the value arrives. The keys of a nested object may overwrite it, because
        // the parent's slot was already made when that object opened.
        key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception& e) override
    {
        // Returning false ends the parse. A text cut off in the middle of a value arrives here
        // just as a malformed one does.
        failed_ = true;
        error_ = e.what();
        return false;
    }

private:
    // Places the value in the open container (or as the root); where it now lives.
    Json* place(Json&& value)
    {
        // Nothing is open, so this is the outermost value and it becomes the root itself.
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        // A key met again finds its old slot, so the later value replaces the earlier one.
        Json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }
    bool put(Json&& value)
    {
        place(std::move(value));
        return true;
    }
    bool open(Json&& container)
    {
        stack_.push_back(place(std::move(container)));
        return true;
    }
    bool close()
    {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    // The open containers, outermost first. The pointers stay valid because a parent gets no new
    // element while a child of it is open, so its storage cannot move under the child.
    std::vector<Json*> stack_;
    std::string key_;
    bool failed_ = false;
    std::string error_;
};

} // namespace

QString MeetSnapshotManager::snapshotURL() const
{
    return QDir(Files::applicationSupportFolder()).filePath(QString::fromLatin1(fileName));
}

bool MeetSnapshotManager::save(const MeetSnapshot& snapshot) const
{
    // writeFile returns an error text, so having a value here means failure.
    if (const auto error = writeFile(snapshotURL(), snapshot)) {
        logItems(QStringLiteral("❌ Failed to save snapshot:"), *error);
        return false;
    }
    logLine(QStringLiteral("💾 Meet snapshot saved"));
    return true;
}

std::optional<QString> MeetSnapshotManager::writeFile(const QString& path, const MeetSnapshot& snapshot,
                                                      const StepHook& hook)
{
    // A stop asked for by the hook: the files stay as they are now.
    static const QString kStopped = QStringLiteral("stopped");
    // Without a hook every step passes.
    const auto step = [&](WriteStep s) { return !hook || hook(s); };
    QByteArray bytes;
    // Encoding comes before any file is touched, so an exception here leaves the previous file as
    // it was.
    try {
        bytes = encodeText(snapshot);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    if (!step(WriteStep::encoded))
        return kStopped;
    // Passes each file step on to the hook under this class's own name. The encoded step has no
    // counterpart here, since it has already run above.
    return Files::writeDurably(path, std::move(bytes), [&](Files::DurableStep s) {
        switch (s) {
        case Files::DurableStep::written:
            return step(WriteStep::written);
        case Files::DurableStep::synced:
            return step(WriteStep::synced);
        case Files::DurableStep::renamed:
            return step(WriteStep::renamed);
        case Files::DurableStep::folderSynced:
            return step(WriteStep::folderSynced);
        }
        return true;
    });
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
    // Tested here because decodeFile reports a missing file as an error, and that would be logged
    // although having no snapshot is an ordinary state.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString error;
    std::optional<MeetSnapshot> snapshot = decodeFile(path, error);
    if (!snapshot)
        logItems(QStringLiteral("❌ Failed to load snapshot:"), error);
    return snapshot;
}

std::optional<MeetSnapshot> MeetSnapshotManager::decodeFile(const QString& path, QString& error, bool keep)
{
    auto read = Files::readAll(path, Files::kMaxStoredFileSize);
    if (!read.bytes) {
        error = read.error;
        return std::nullopt;
    }
    try {
        // Filled by the callbacks below during the parse, apart from the tree that parseJson
        // returns.
        QList<Athlete> athletes;
        QList<ScoreLog> scoreLogs;
        QList<FinalResult> finalResults;
        TakeItems take;
        take.begin = [&](const std::string& member) {
            // A key seen twice takes its later value.
            if (member == "athletes")
                athletes.clear();
            else if (member == "scoreLogs")
                scoreLogs.clear();
            else if (member == "finalResults")
                finalResults.clear();
        };
        const auto decodeInto = [&](auto& list, const std::string& member, std::size_t index, const Json& item) {
            using Item = typename std::decay_t<decltype(list)>::value_type;
            // The path names the member and the index, so an error points at the very item. An
            // item that does not decode throws out of the parse and ends in the handlers below.
            // This happens before keep is looked at, so a check alone finds the same errors as a
            // load.
            Item decoded = fromJson<Item>(item, jsonpath::index(jsonpath::key({}, member), index));
            if (keep)
                list.push_back(std::move(decoded));
            return true;
        };
        take.item = [&](const std::string& member, std::size_t index, Json& item) {
            if (member == "athletes")
                return decodeInto(athletes, member, index, item);
            if (member == "scoreLogs")
                return decodeInto(scoreLogs, member, index, item);
            if (member == "finalResults")
                return decodeInto(finalResults, member, index, item);
            // Every other member is not taken here and stays in the tree for the snapshot's own
            // decoding.
            return false;
        };
        // The callbacks run inside this call, so the three lists are complete once it returns.
        const Json tree = parseJson(*read.bytes, take);
        read.bytes.reset(); // the text goes before the rest is decoded
        MeetSnapshot snapshot = fromJson<MeetSnapshot>(tree);
        // These replace whatever the tree gave for the three lists. With keep false they are
        // empty.
        snapshot.athletes = std::move(athletes);
        snapshot.scoreLogs = std::move(scoreLogs);
        snapshot.finalResults = std::move(finalResults);
        return snapshot;
    } catch (const DecodeError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

std::optional<Meet> MeetSnapshotManager::loadMeet(QString& error) const
{
    const QString path = snapshotURL();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    // The writer's compact text begins with the meet: {"meet":{...},...
    static constexpr char kOpening[] = "{\"meet\":";
    // Less one for the closing zero of the literal: the opening is 8 characters, so parsing starts
    // at offset 8, on the first character of the meet's value.
    constexpr qsizetype kOpeningSize = qsizetype(sizeof(kOpening) - 1);
    QByteArray head = file.read(64 * 1024);
    if (head.startsWith(kOpening)) {
        for (;;) {
            // The meet's value alone: the reader stops at its end.
            Json meet;
            // Each round starts again at the value's beginning with a new tree, as a parse that
            // broke off cannot be continued. A meet of 100 KiB fails on the first 64 KiB and
            // succeeds once the next piece is added.
            ValueBuilder builder(meet);
            // The last argument, false, lets other text follow the value. Otherwise the comma
            // after the meet would count as an error.
            const bool whole = Json::sax_parse(head.cbegin() + kOpeningSize, head.cend(), &builder,
                                               Json::input_format_t::json, false);
            if (whole && !builder.failed()) {
                try {
                    return fromJson<Meet>(meet, jsonpath::key({}, "meet"));
                } catch (const DecodeError& e) {
                    // The meet was read to its end but has the wrong shape. More text would not
                    // change that, so the error is final.
                    error = e.message();
                    return std::nullopt;
                }
            }
            // A failed parse does not tell a cut-off value from a malformed one, so reading goes
            // on until the file has no more to give.
            if (file.atEnd())
                break; // the meet never ends: decoded whole below, for its error
            head += file.read(1024 * 1024);
        }
    }
    file.close();
    std::optional<MeetSnapshot> snapshot = decodeFile(path, error);
    if (!snapshot)
        return std::nullopt;
    return snapshot->meet;
}

} // namespace corvexa
