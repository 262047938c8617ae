#include "model/MeetSnapshotManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/Files.h"
#include "model/Log.h"
#include "model/MeetJournal.h"

#include <nlohmann/json.hpp>

namespace corvexa {

QString MeetSnapshotManager::snapshotURL() const
{
    return QDir(Files::applicationSupportFolder()).filePath(QString::fromLatin1(fileName));
}

bool MeetSnapshotManager::save(const MeetSnapshot& snapshot) const
{
    const QString path = snapshotURL();
    QByteArray bytes;
    try {
        bytes = encodeText(snapshot);
    } catch (const std::exception& e) {
        logItems(QStringLiteral("❌ Failed to save snapshot:"), QString::fromUtf8(e.what()));
        return false;
    }
    if (const auto error = Files::writeAtomically(path, bytes, Files::Privacy::OwnerOnly)) {
        logItems(QStringLiteral("❌ Failed to save snapshot:"), *error);
        return false;
    }
    logLine(QStringLiteral("💾 Meet snapshot saved"));
    return true;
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
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString error;
    std::optional<MeetSnapshot> snapshot = decodeFile(path, error);
    if (!snapshot)
        logItems(QStringLiteral("❌ Failed to load snapshot:"), error);
    return snapshot;
}

std::optional<MeetSnapshot> MeetSnapshotManager::decodeFile(const QString& path, QString& error)
{
    const auto read = Files::readAll(path);
    if (!read.bytes) {
        error = read.error;
        return std::nullopt;
    }
    try {
        return decodeText<MeetSnapshot>(*read.bytes);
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
    constexpr qsizetype kOpeningSize = qsizetype(sizeof(kOpening) - 1);
    QByteArray head = file.read(64 * 1024);
    if (head.startsWith(kOpening)) {
        for (;;) {
            // The meet's value alone: the reader stops at its end.
            Json meet;
            nlohmann::detail::json_sax_dom_parser<Json> builder(meet, false);
            const bool whole = Json::sax_parse(head.cbegin() + kOpeningSize, head.cend(), &builder,
                                               nlohmann::detail::input_format_t::json, false);
            if (whole && !builder.is_errored()) {
                try {
                    return fromJson<Meet>(meet, jsonpath::key({}, "meet"));
                } catch (const DecodeError& e) {
                    error = e.message();
                    return std::nullopt;
                }
            }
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
