/*
 * Keeps a log of score changes on disk and replays it over a snapshot. Each record is framed by
 * its length and a checksum, so parseJournal can tell where the whole records end and leaves a
 * torn tail out. Appending writes at that end, remembered in goodSize_, and reports success only
 * after a sync; cutTo and clear drop records and have to keep goodSize_ in step with the file. On
 * replay, changeOf turns a record back into a score change, a ScoreBook decides what it does, and
 * the outcome is written into the snapshot.
 */
#include "model/MeetJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Files.h"
#include "model/Json.h"
#include "model/Log.h"
#include "model/ResultRow.h"
#include "model/ScoreRule.h"

namespace corvexa {

namespace {

// Four bytes of payload length, then eight bytes of checksum: 12 bytes ahead of each payload.
constexpr qsizetype kHeaderSize = 4 + 8;

// These texts are what the file holds. If one is changed, records already written with the old
// text no longer decode, and parseJournal stops at the first of them.
const char* kindText(JournalRecord::Kind kind)
{
    switch (kind) {
    case JournalRecord::Kind::score:
        return "score";
    case JournalRecord::Kind::deduction:
        return "deduction";
    case JournalRecord::Kind::correction:
        return "correction";
    case JournalRecord::Kind::scratch:
        return "scratch";
    case JournalRecord::Kind::finalize:
        return "finalize";
    case JournalRecord::Kind::places:
        return "places";
    case JournalRecord::Kind::choice:
        return "choice";
    }
    return "score";
}

// Compares against kindText, so the two directions share one set of texts. A new kind must also be
// added to this list, or its records could be written but not read back.
std::optional<JournalRecord::Kind> kindOf(const std::string& text)
{
    for (auto kind : {JournalRecord::Kind::score, JournalRecord::Kind::deduction, JournalRecord::Kind::correction,
                      JournalRecord::Kind::scratch, JournalRecord::Kind::finalize, JournalRecord::Kind::places,
                      JournalRecord::Kind::choice})
        if (text == kindText(kind))
            return kind;
    return std::nullopt;
}

// Only the first eight bytes of the SHA-256 are kept; parseJournal has to compare the same number.
QByteArray checkOf(const QByteArray& payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha256).left(8);
}

JournalRecord decodePayload(const QByteArray& payload)
{
    // The checks with contains come first because j is const: there, operator[] on a missing key
    // is undefined behaviour, not an exception. Whatever is thrown here makes parseJournal end the
    // valid part of the file before this record.
    const Json j = parseJson(payload);
    if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string())
        throw DecodeError("kind", "missing or not a string");
    const auto kind = kindOf(j["kind"].get<std::string>());
    if (!kind)
        throw DecodeError("kind", "unknown value");
    if (!j.contains("meetID") || !j.contains("entry"))
        throw DecodeError({}, "missing meetID or entry");
    JournalRecord record;
    record.kind = *kind;
    record.meetID = fromJson<QUuid>(j["meetID"], "meetID");
    record.entry = fromJson<ScoreLog>(j["entry"], "entry");
    // The flag is demanded only for the kind that encodeJournalPayload writes it for.
    if (record.kind == JournalRecord::Kind::scratch) {
        if (!j.contains("scratched") || !j["scratched"].is_boolean())
            throw DecodeError("scratched", "missing or not a bool");
        record.scratched = j["scratched"].get<bool>();
    }
    if (record.kind == JournalRecord::Kind::choice) {
        if (!j.contains("entryCounts") || !j["entryCounts"].is_boolean())
            throw DecodeError("entryCounts", "missing or not a bool");
        record.entryCounts = j["entryCounts"].get<bool>();
    }
    // What the score book decided by; absent in older journals.
    const ObjectReader r(j, {});
    record.device = r.optional<QString>("device").value_or(QString());
    record.place = r.optional<JudgeSlot>("place");
    record.judging = r.optional<QStringList>("judging").value_or(QStringList());
    record.at = r.optional<Date>("at");
    return record;
}

// Reads errno, so it has to be called before close, ftruncate or anything else that may overwrite
// it.
QString errnoText(const char* what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

ScoreChange changeOf(const JournalRecord& record)
{
    ScoreChange change;
    switch (record.kind) {
    case JournalRecord::Kind::score:
    case JournalRecord::Kind::deduction:
    case JournalRecord::Kind::scratch:
        change.kind = ScoreChange::Kind::entry;
        break;
    case JournalRecord::Kind::correction:
        // A device's correction names the device; the director's, and every
        // correction of an older journal, put the entry as it was recorded.
        change.kind = record.device.isEmpty() ? ScoreChange::Kind::hostCorrection : ScoreChange::Kind::correction;
        break;
    case JournalRecord::Kind::finalize:
        change.kind = ScoreChange::Kind::finalize;
        break;
    case JournalRecord::Kind::places:
        // No change of a score: the replay takes the places itself.
        break;
    case JournalRecord::Kind::choice:
        change.kind = ScoreChange::Kind::choice;
        change.entryCounts = record.entryCounts;
        break;
    }
    change.entry = record.entry;
    // An undated record without a device takes the device named in its entry. A correction does
    // not, because an empty device there marks the director's own, and neither does a dated
    // record, where an empty device is kept as empty.
    change.device = record.device.isEmpty() && record.kind != JournalRecord::Kind::correction && !record.at
        ? record.entry.deviceID
        : record.device;
    change.place = record.place;
    change.judging = record.judging;
    change.at = record.at;
    return change;
}

JournalRecord recordOf(const ScoreChange& change, const QUuid& meetID)
{
    JournalRecord record;
    switch (change.kind) {
    case ScoreChange::Kind::entry:
        // One kind of change becomes one of three kinds of record, chosen by the kind of its
        // entry; changeOf folds all three back into an entry change.
        record.kind = change.entry.kind == ScoreEntryKind::neutralDeduction ? JournalRecord::Kind::deduction
            : change.entry.kind == ScoreEntryKind::scratch                  ? JournalRecord::Kind::scratch
                                                                            : JournalRecord::Kind::score;
        break;
    case ScoreChange::Kind::correction:
    case ScoreChange::Kind::hostCorrection:
        record.kind = JournalRecord::Kind::correction;
        break;
    case ScoreChange::Kind::finalize:
        record.kind = JournalRecord::Kind::finalize;
        break;
    case ScoreChange::Kind::choice:
        record.kind = JournalRecord::Kind::choice;
        record.entryCounts = change.entryCounts;
        break;
    }
    record.meetID = meetID;
    record.entry = change.entry;
    // Both kinds of correction share one record kind, and only an empty device tells changeOf that
    // it was the host's. So the device is dropped here even if the change carries one.
    record.device = change.kind == ScoreChange::Kind::hostCorrection ? QString() : change.device;
    record.place = change.place;
    record.judging = change.judging;
    record.at = change.at;
    return record;
}

QByteArray encodeJournalPayload(const JournalRecord& record)
{
    Json j = Json::object();
    j["kind"] = kindText(record.kind);
    j["meetID"] = toJson(record.meetID);
    j["entry"] = toJson(record.entry);
    // From here on a key is written only when it applies or holds something. decodePayload reads
    // an absent optional key as the same empty value, so the two functions must change together.
    if (record.kind == JournalRecord::Kind::scratch)
        j["scratched"] = record.scratched;
    if (record.kind == JournalRecord::Kind::choice)
        j["entryCounts"] = record.entryCounts;
    if (!record.device.isEmpty())
        j["device"] = toJson(record.device);
    if (record.place)
        j["place"] = toJson(*record.place);
    if (!record.judging.isEmpty())
        j["judging"] = toJson(record.judging);
    if (record.at)
        j["at"] = toJson(*record.at);
    return dumpJson(j);
}

QByteArray encodeJournalRecord(const JournalRecord& record)
{
    const QByteArray payload = encodeJournalPayload(record);
    QByteArray out;
    out.reserve(kHeaderSize + payload.size());
    // Highest byte first, whatever the machine's own order: a payload of 300 bytes is stored as 0,
    // 0, 1, 44, and the record takes 312 bytes.
    const auto length = quint32(payload.size());
    out.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    out.append(checkOf(payload));
    out.append(payload);
    return out;
}

JournalContents parseJournal(const QByteArray& bytes)
{
    // Walks from record to record and stops at the first that is cut short, damaged or
    // undecodable; nothing behind it is looked at. With 400 bytes, of which the first record takes
    // 312, a second header announcing 200 bytes has only 76 left after it, so validBytes is 312
    // and ignoredBytes 88.
    JournalContents contents;
    qsizetype at = 0;
    while (bytes.size() - at >= kHeaderSize) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
        // The bytes are read as unsigned and widened before the shift, so a first byte of 128 or
        // more cannot turn into a negative length.
        const qint64 length = (qint64(p[0]) << 24) | (qint64(p[1]) << 16) | (qint64(p[2]) << 8) | qint64(p[3]);
        // Zero is refused as well, so a stretch of zero bytes at the end does not pass for empty
        // records.
        if (length == 0 || length > MeetJournal::kMaxRecordSize || bytes.size() - at - kHeaderSize < length)
            break;
        const QByteArray payload = bytes.mid(at + kHeaderSize, length);
        if (checkOf(payload) != bytes.mid(at + 4, 8))
            break;
        try {
            contents.records.push_back(decodePayload(payload));
        } catch (const std::exception&) {
            break;
        }
        // Moves on only after the record has been decoded, so validBytes never includes one that
        // failed.
        at += kHeaderSize + length;
    }
    contents.validBytes = at;
    contents.ignoredBytes = bytes.size() - at;
    return contents;
}

namespace {

// The snapshot's results finalize the finals the book made, at their value.
void finalizeMade(MeetSnapshot& snapshot, const ScoreBook& book, const QSet<AthleteEventKey>& touched, Date at)
{
    if (touched.isEmpty())
        return;
    QHash<AthleteEventKey, qsizetype> positions;
    for (qsizetype i = 0; i < snapshot.finalResults.size(); ++i) {
        const FinalResult& result = snapshot.finalResults.at(i);
        // Keeps the first position when results share athlete and event: with the same key at 2
        // and 5, the second pass looks up 2 and stores it again.
        positions.insert({result.athleteID, result.apparatus}, positions.value({result.athleteID, result.apparatus}, i));
    }
    for (const AthleteEventKey& key : touched) {
        // Asked of the book as it stands after the whole replay, since records later than the one
        // that touched the key may have changed its final. Without a final the snapshot's result
        // is left alone.
        const std::optional<double> made = book.madeFinal(key);
        if (!made)
            continue;
        const auto found = positions.constFind(key);
        if (found != positions.cend()) {
            FinalResult& result = snapshot.finalResults[*found];
            if (result.isFinalized && result.finalScore == *made)
                continue;
            // Only the value and the flag change; the result keeps its id, timestamp and session.
            result.finalScore = *made;
            result.isFinalized = true;
            continue;
        }
        // With no active session the meet's own id serves as the session id. Appending does not
        // shift the indices in positions, and a set holds each key once, so no result is added
        // twice.
        FinalResult result;
        result.id = QUuid::createUuid();
        result.athleteID = key.athleteID;
        result.apparatus = key.event;
        result.finalScore = *made;
        result.timestamp = at;
        result.sessionID = snapshot.activeSessionID.value_or(snapshot.meet.id);
        result.neutralDeduction = neutralDeductionFor(key.athleteID, key.event, book.entriesOf(key.athleteID, key.event));
        result.isFinalized = true;
        snapshot.finalResults.push_back(result);
    }
}

// The device holds the place on the event from then on.
void holdPlace(MeetSnapshot& snapshot, const QString& device, EventType event, JudgeSlot slot)
{
    // A device holds one place per event, so its earlier one is emptied before the new one is set.
    // With X in A and B free, a score X gives from B leaves A empty and X in B. Whoever held the
    // new place is replaced.
    QStringList& places = snapshot.judgePlaces[rawValue(event)];
    while (places.size() < 2)
        places.push_back(QString());
    for (QString& holder : places)
        if (holder == device)
            holder.clear();
    places[slot == JudgeSlot::A ? 0 : 1] = device;
}

// The event's places are these from then on (slot A first); false when the
// snapshot held them so already.
bool setPlaces(MeetSnapshot& snapshot, EventType event, const QStringList& holders)
{
    if (event == EventType::unassigned)
        return false;
    // value() yields an empty text for a missing holder, so a shorter list still gives two places.
    // A device named for both keeps slot A.
    QStringList places{holders.value(0), holders.value(1)};
    if (places.at(1) == places.at(0))
        places[1].clear();
    const QString key = rawValue(event);
    const QStringList before = snapshot.judgePlaces.value(key, {QString(), QString()});
    if (QStringList{before.value(0), before.value(1)} == places)
        return false;
    // Two free places are stored as no key at all, which the lookup above reads as the same pair
    // of empty texts.
    if (places.at(0).isEmpty() && places.at(1).isEmpty())
        snapshot.judgePlaces.remove(key);
    else
        snapshot.judgePlaces.insert(key, places);
    return true;
}

// The devices that hold the event's places judge it: the director put them
// on it (a device holds places on the event it is on only), which the
// snapshot, written before, does not know yet.
void judgeOn(MeetSnapshot& snapshot, EventType event, const QStringList& holders)
{
    // A device removed before holds no place: one holding a place was
    // assigned again since.
    snapshot.removedDevices.removeIf([&](const QString& code) { return holders.contains(code); });
    // Judges without a device code are passed over, because an empty holder stands for a free
    // place and would match them.
    for (ConnectedJudgeSnapshot& judge : snapshot.judges)
        if (!judge.deviceCode.isEmpty() && holders.contains(judge.deviceCode)) {
            // Replaces the judge's earlier events instead of adding to them.
            judge.assignedEvents = {event};
            judge.isAssigned = true;
        }
}

} // namespace

ReplayOutcome replayJournal(MeetSnapshot snapshot, const QList<JournalRecord>& records)
{
    ReplayOutcome outcome;
    // The book starts from what the snapshot already holds, so a record that had gone into it
    // before it was saved can come out as held and is not applied a second time.
    ScoreBook book = ScoreBook::ofSnapshot(snapshot);
    // Holds a list of positions per id, so that a scratch reaches every athlete entry with that
    // id.
    QHash<QUuid, QList<qsizetype>> athletesByID;
    for (qsizetype i = 0; i < snapshot.athletes.size(); ++i)
        athletesByID[snapshot.athletes[i].id].push_back(i);
    // The athletes and events whose final a finalize may have made.
    QSet<AthleteEventKey> finals;
    // The time given to results that finalizeMade has to create: that of the last applied record
    // with a date, or the snapshot's own when there is none.
    Date last = snapshot.savedAt;

    for (const JournalRecord& record : records) {
        if (record.meetID != snapshot.meet.id) {
            ++outcome.otherMeet;
            continue;
        }
        // The places are no score change: not counted among the changes.
        if (record.kind == JournalRecord::Kind::places) {
            if (setPlaces(snapshot, record.entry.apparatus, record.judging))
                judgeOn(snapshot, record.entry.apparatus, record.judging);
            continue;
        }
        const ScoreChange change = changeOf(record);
        const AthleteEventKey key{record.entry.athleteID, record.entry.apparatus};
        // Both questions have to be put before apply changes the book, or there would be nothing
        // to compare the outcome with.
        const bool wasWaiting = book.isWaiting(key);
        const std::optional<double> wasMade = book.madeFinal(key);
        const ScoreChangeOutcome done = book.apply(change);
        // A choice whose question is closed was made already.
        bool held = done.outcome == ScoreOutcome::duplicate
            || (record.kind == JournalRecord::Kind::choice && done.outcome == ScoreOutcome::ignored);
        // A finalize is judged by its effect, which replaces the test above. It is held if it was
        // waiting and still waits, or if the final stood at the same value before: 9.5 followed by
        // 9.5 is held, 9.5 followed by 9.6 is applied.
        if (record.kind == JournalRecord::Kind::finalize)
            held = (done.waiting && wasWaiting) || (wasMade && done.finalAfter && *wasMade == *done.finalAfter);
        if (held) {
            ++outcome.held;
            continue;
        }
        ++outcome.applied;
        last = record.at.value_or(last);
        if (done.finalAfter)
            finals.insert(key);
        // The record has been counted as applied, but one the book did not store changes neither
        // scratch flags nor places.
        if (done.outcome != ScoreOutcome::stored)
            continue;
        if (record.kind == JournalRecord::Kind::scratch)
            for (qsizetype i : athletesByID.value(record.entry.athleteID))
                snapshot.athletes[i].isScratched = record.scratched;
        if (record.kind == JournalRecord::Kind::score && !record.device.isEmpty() && record.place && done.stored) {
            holdPlace(snapshot, record.device, record.entry.apparatus, *record.place);
            // Nothing of a removed device is stored: it was assigned again since.
            snapshot.removedDevices.removeAll(record.device);
        }
    }
    // finalizeMade needs both the book and the snapshot, so the two are moved into the outcome
    // only after it.
    book.exportTo(snapshot);
    finalizeMade(snapshot, book, finals, last);
    outcome.snapshot = std::move(snapshot);
    outcome.book = std::move(book);
    return outcome;
}

QString MeetJournal::journalURL()
{
    return QDir(Files::applicationSupportFolder()).filePath(QString::fromLatin1(fileName));
}

namespace {
// Kept inside a function so that it exists at first use, whatever the order in which globals are
// built. appendEncoded calls it after the write and before the sync.
std::function<void()>& appendHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void MeetJournal::setAppendHook(std::function<void()> hook)
{
    appendHook() = std::move(hook);
}

std::optional<QString> MeetJournal::append(const JournalRecord& record)
{
    return append(QList<JournalRecord>{record});
}

std::optional<QString> MeetJournal::append(const QList<JournalRecord>& records, qint64* startsAt)
{
    QByteArray bytes;
    // The whole batch is encoded before the file is opened, so a record that cannot be encoded
    // leaves nothing written. The batch then goes out with a single sync.
    try {
        for (const JournalRecord& record : records)
            bytes += encodeJournalRecord(record);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return appendEncoded(bytes, startsAt);
}

std::optional<QString> MeetJournal::appendEncoded(const QByteArray& bytes, qint64* startsAt)
{
    const QString path = journalURL();
    const QByteArray native = QFile::encodeName(path);
    // Asked before open can create the file; the answer decides whether the folder is synced at
    // the end.
    const bool existed = ::access(native.constData(), F_OK) == 0;
    // Opened without O_APPEND, because on Linux that flag makes pwrite ignore its offset, and the
    // bytes have to land where the whole records end.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return errnoText("open");
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const QString error = errnoText("fstat");
        ::close(fd);
        return error;
    }
    // Owner-only, also when an older file was made otherwise.
    if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        const QString error = errnoText("fchmod");
        ::close(fd);
        return error;
    }
    // Where the whole records end: known from the last call, else (another
    // run's file, or a file changed behind this object) found by reading it.
    if (!goodSize_ || *goodSize_ != qint64(st.st_size)) {
        // A file longer than the remembered size needs no reading: at 312 remembered and 400
        // found, the extra 88 bytes are cut off below. One that is shorter, or whose size is not
        // remembered, is parsed to find the end.
        if (!goodSize_ || *goodSize_ > qint64(st.st_size))
            goodSize_ = read().validBytes;
        if (qint64(st.st_size) != *goodSize_ && ::ftruncate(fd, off_t(*goodSize_)) != 0) {
            const QString error = errnoText("ftruncate");
            ::close(fd);
            return error;
        }
    }
    const qint64 start = *goodSize_;
    qsizetype written = 0;
    // pwrite may take fewer bytes than asked or be interrupted by a signal, so it is repeated from
    // where it got to.
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + written, size_t(bytes.size() - written), off_t(start + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString error = errnoText("write");
            // Takes back a partly written batch, so goodSize_ still holds. If even that fails, the
            // size is forgotten and the next call finds the end by parsing.
            if (::ftruncate(fd, off_t(start)) != 0)
                goodSize_.reset();
            ::close(fd);
            return error;
        }
        written += n;
    }
    if (appendHook())
        appendHook()();
    // Until this returns the bytes may exist only in memory. A failed sync is treated like a
    // failed write: the batch is cut off again and the caller gets the error.
    if (::fdatasync(fd) != 0) {
        const QString error = errnoText("fdatasync");
        if (::ftruncate(fd, off_t(start)) != 0)
            goodSize_.reset();
        ::close(fd);
        return error;
    }
    ::close(fd);
    // Moved forward only now, so the errors above leave it at the old end or unset.
    goodSize_ = start + bytes.size();
    if (startsAt)
        *startsAt = start;
    // Syncing a file does not secure its name in the folder, so a file just created needs the
    // folder synced too.
    if (!existed)
        Files::syncFolder(QFileInfo(path).absolutePath());
    return std::nullopt;
}

namespace {
// Asked at each step of a cut; when it answers false, cutTo returns at that point, leaving things
// as an interruption there would.
std::function<bool(MeetJournal::CutStep)>& cutHook()
{
    static std::function<bool(MeetJournal::CutStep)> hook;
    return hook;
}
} // namespace

void MeetJournal::setCutHook(std::function<bool(CutStep)> hook)
{
    cutHook() = std::move(hook);
}

namespace {
std::function<void(const QString&)>& cutSyncHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void cutSynced(const QString& path)
{
    if (cutSyncHook())
        cutSyncHook()(path);
}
} // namespace

void MeetJournal::setCutSyncHook(std::function<void(const QString&)> hook)
{
    cutSyncHook() = std::move(hook);
}

qint64 MeetJournal::position()
{
    if (!goodSize_)
        goodSize_ = read().validBytes;
    return *goodSize_;
}

bool MeetJournal::cutTo(qint64 position)
{
    // Written with this-> because the parameter hides the method of the same name.
    const qint64 end = this->position();
    if (position <= 0)
        return true;
    // Nothing would remain, so the file is emptied in place instead of being replaced.
    if (position >= end)
        return clear();
    // The records after the position, read back and checked: a torn tail
    // past them is left out.
    const QString path = journalURL();
    // The position must be the start of a record, since the tail is parsed from its first byte.
    // With records ending at 312, 500 and 900, a cut to 312 keeps the 588 bytes of the last two.
    QFile file(path);
    QByteArray tail;
    if (file.open(QIODevice::ReadOnly) && file.seek(position))
        tail = file.read(end - position);
    file.close();
    if (tail.size() != end - position) {
        logItems(QStringLiteral("❌ Failed to cut the score journal:"), QStringLiteral("cannot read its records"));
        goodSize_.reset();
        return false;
    }
    tail.truncate(qsizetype(parseJournal(tail).validBytes));
    const auto stop = [](CutStep step) { return cutHook() && !cutHook()(step); };
    // The temporary file sits beside the journal because rename replaces a file in one step only
    // within one file system. mkostemp writes the name it chose over the X's.
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        logItems(QStringLiteral("❌ Failed to cut the score journal:"), errnoText("create"));
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0;
    for (qsizetype written = 0; ok && written < tail.size();) {
        const ssize_t n = ::write(fd, tail.constData() + written, size_t(tail.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? n : 0;
    }
    // The contents have to be on disk before the rename; otherwise a power cut could leave the
    // journal's name on an incomplete file.
    ok = ok && ::fdatasync(fd) == 0;
    const QString error = ok ? QString() : errnoText("write");
    ::close(fd);
    if (ok)
        cutSynced(QString::fromLocal8Bit(temporary));
    // Leaves the old journal in use and the temporary file in the folder, as an interruption
    // between the two steps would.
    if (ok && stop(CutStep::written))
        return false;
    if (ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ok = false;
        logItems(QStringLiteral("❌ Failed to cut the score journal:"), errnoText("rename"));
    } else if (!ok) {
        logItems(QStringLiteral("❌ Failed to cut the score journal:"), error);
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return false;
    }
    // The journal's name now stands for the shorter file, so the size must follow at once, before
    // the hook can end the call.
    goodSize_ = tail.size();
    if (stop(CutStep::renamed))
        return true;
    // Makes the rename itself last through a power cut.
    Files::syncFolder(QFileInfo(path).absolutePath());
    cutSynced(QFileInfo(path).absolutePath());
    return true;
}

bool MeetJournal::clear()
{
    // Emptied and synced, as a cut that keeps records is: after a power cut
    // the old records must not come back over the newer snapshot that holds
    // them. The file stays where it is, so its folder needs no sync.
    const QString path = journalURL();
    // Opened without O_CREAT: a missing journal is already empty and counts as success.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            goodSize_ = 0;
            return true;
        }
        logItems(QStringLiteral("❌ Failed to empty the score journal:"), errnoText("open"));
        // The size on disk is no longer certain, so the next append has to find it again.
        goodSize_.reset();
        return false;
    }
    QString error;
    if (::ftruncate(fd, 0) != 0)
        error = errnoText("truncate");
    else if (::fdatasync(fd) != 0)
        error = errnoText("fdatasync");
    ::close(fd);
    if (!error.isEmpty()) {
        logItems(QStringLiteral("❌ Failed to empty the score journal:"), error);
        goodSize_.reset();
        return false;
    }
    cutSynced(path);
    goodSize_ = 0;
    return true;
}

void MeetJournal::remove()
{
    QFile::remove(journalURL());
    // Should the file still be there, the next append finds it longer than 0 and empties it before
    // writing.
    goodSize_ = 0;
}

JournalContents MeetJournal::read() const
{
    const QString path = journalURL();
    // Having no journal is an ordinary state, so it gives empty contents without a log line.
    if (!QFileInfo::exists(path))
        return {};
    const auto bytes = Files::readAll(path, Files::kMaxStoredFileSize);
    if (!bytes.bytes) {
        logItems(QStringLiteral("❌ Failed to read the score journal:"), bytes.error);
        return {};
    }
    return parseJournal(*bytes.bytes);
}

} // namespace corvexa
