/*
 * Keeps a table from device code to key digest in memory and mirrors it to a JSON file. Lookups go
 * by code, by the key itself or by a token made from the key; bind and forget change the table,
 * mark the tag index stale and ask for a save. Saves run on a worker with a copy of the table, one
 * at a time, while the table itself is changed only by the caller's thread. A file that fails to
 * load is moved aside first, and if that fails, saving stays off for the life of the object.
 */
#include "link/DeviceBindings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

#include "link/LinkHello.h"
#include "model/Clock.h"
#include "model/Json.h"
#include "model/Log.h"

namespace corvexa {

namespace {
// One hook for the whole process, shared by all tables. The worker reads it without a lock, so it
// must be set while no write is running.
Files::DurableHook& writeHook()
{
    static Files::DurableHook hook;
    return hook;
}
} // namespace

// A bound of 0 or less becomes 1, so there is always room for one binding once the old one may go.
DeviceBindings::DeviceBindings(const QString& path, qsizetype bound)
    : path_(path)
    , bound_(std::max<qsizetype>(1, bound))
{
    load();
}

DeviceBindings::~DeviceBindings()
{
    finishWrites();
}

QString DeviceBindings::defaultPath()
{
    return Files::applicationSupportFolder() + QStringLiteral("/judge-device-bindings.json");
}

void DeviceBindings::setWriteHook(Files::DurableHook hook)
{
    writeHook() = std::move(hook);
}

// A missing key is refused just as a wrong one is, once the code is bound; only an unbound code
// lets a device in without a key.
DeviceBindings::Check DeviceBindings::check(const QString& deviceCode, const std::optional<QString>& key) const
{
    const auto it = bindings_.constFind(deviceCode);
    if (it == bindings_.cend())
        return Check::unbound;
    return key && deviceKeyMatches(*key, it->digest) ? Check::matches : Check::refused;
}

std::optional<QString> DeviceBindings::codeOfToken(const DeviceToken& token) const
{
    // The index is rebuilt on the first lookup after a change, so several binds in a row cost one
    // rebuild. Code that changes a digest or removes a binding must set tagsStale_, or tokens are
    // looked up in the old index.
    if (std::exchange(tagsStale_, false)) {
        byTag_.clear();
        for (auto it = bindings_.cbegin(); it != bindings_.cend(); ++it)
            byTag_.insert(deviceTokenTag(it->digest), it.key());
    }
    const auto code = byTag_.constFind(token.tag);
    if (code == byTag_.cend())
        return std::nullopt;
    const auto binding = bindings_.constFind(*code);
    // The tag is a short, openly sent prefix of a hash and only picks the candidate; the MAC check
    // against the full digest proves that the sender holds the key.
    if (binding == bindings_.cend() || !deviceTokenMatches(token, binding->digest))
        return std::nullopt;
    return *code;
}

std::optional<QString> DeviceBindings::bind(const QString& deviceCode, const std::function<Kept()>& kept,
                                            const QStringList& formerCodes)
{
    // A code that is already bound takes a new key without needing room, even when the table is
    // full.
    if (!bindings_.contains(deviceCode) && bindings_.size() >= bound_) {
        // The oldest binding of a code that is not kept goes.
        const Kept keep = kept ? kept() : Kept{};
        // Staying at end() means nothing may go, either because keep.all skips the search or
        // because each code is kept. With A bound at 10, B at 20 and C at 30, and A kept, B goes.
        auto oldest = bindings_.end();
        if (!keep.all)
            for (auto it = bindings_.begin(); it != bindings_.end(); ++it)
                if (!keep.codes.contains(it.key()) && (oldest == bindings_.end() || it->boundAt < oldest->boundAt))
                    oldest = it;
        if (oldest == bindings_.end()) {
            refusing_ = true;
            return std::nullopt;
        }
        logItems(QStringLiteral("🔑 Judge device binding dropped for room:"), oldest.key());
        boundAnew_.remove(oldest.key());
        bindings_.erase(oldest);
    }
    // Set only past the refusal above, which leaves the table as it was.
    tagsStale_ = true;
    refusing_ = false;
    const QString key = makeDeviceKey();
    QStringList former = formerCodes;
    // The code being bound is not its own former code. Duplicates go before the cut, so they take
    // none of the places, and the cut drops the oldest since the list runs newest first.
    former.removeAll(deviceCode);
    former.removeDuplicates();
    if (former.size() > maxFormerCodes)
        former.resize(maxFormerCodes);
    // Replaces an earlier binding of the same code, whose key stops matching from here on. Only
    // the digest stays; the returned string is the one chance to hand the key to the device.
    bindings_.insert(deviceCode, Binding{deviceKeyDigest(key), Clock::nowDate(), former});
    if (lost_ && !freed_.contains(deviceCode))
        boundAnew_.insert(deviceCode);
    saveSoon();
    return key;
}

// Walks the tables, since they are ordered by code and not by key. Live bindings are asked before
// freed ones, and freed ones from the newest back, so a key resolves to the code it held last.
std::optional<QString> DeviceBindings::codeOfKey(const QString& key) const
{
    if (key.isEmpty())
        return std::nullopt;
    for (auto it = bindings_.cbegin(); it != bindings_.cend(); ++it)
        if (deviceKeyMatches(key, it->digest))
            return it.key();
    for (auto it = retired_.crbegin(); it != retired_.crend(); ++it)
        if (deviceKeyMatches(key, it->second))
            return it->first;
    return std::nullopt;
}

bool DeviceBindings::forget(const QString& deviceCode, Forget why)
{
    boundAnew_.remove(deviceCode);
    // Noted even when the code has no binding, so that a later bind of it is not marked as bound
    // anew.
    if (lost_ && why == Forget::freed)
        freed_.insert(deviceCode);
    // The digest must be copied to the retired list before the binding is removed below. An undone
    // binding is not retired, so its key is no longer recognised.
    if (const auto it = bindings_.constFind(deviceCode); it != bindings_.cend() && why == Forget::freed) {
        if (retired_.size() >= bound_)
            retired_.removeFirst();
        retired_.push_back({deviceCode, it->digest});
    }
    if (!bindings_.remove(deviceCode))
        return false;
    tagsStale_ = true;
    refusing_ = false;
    saveSoon();
    return true;
}

void DeviceBindings::load()
{
    if (path_.isEmpty() || !QFileInfo::exists(path_))
        return;
    const Files::ReadResult read = Files::readAll(path_);
    if (!read.bytes) {
        logLine(QStringLiteral("⚠️ Judge device bindings cannot be read: ") + read.error);
        keepLostFileAside();
        return;
    }
    // A file that is not wholly readable binds nothing: every device pairs
    // as for the first time, which is the state before any binding.
    QHash<QString, Binding> loaded;
    // Entries gather in a local table that replaces bindings_ only after the last one has been
    // read, so one bad entry leaves nothing half loaded.
    try {
        const Json j = parseJson(*read.bytes);
        const Json& devices = j.at("devices");
        if (!devices.is_array())
            throw DecodeError("devices", "not an array");
        // A file written under a larger bound fails here as well and goes aside whole: 1025
        // entries against a bound of 1024 load none.
        if (qsizetype(devices.size()) > bound_)
            throw DecodeError("devices", "more bindings than the host keeps");
        for (const Json& device : devices) {
            const QString code = QString::fromStdString(device.at("deviceCode").get<std::string>());
            const QByteArray digest =
                QByteArray::fromHex(QByteArray::fromStdString(device.at("keyDigest").get<std::string>()));
            const double boundAt = device.at("boundAt").get<double>();
            // A SHA-256 digest has 32 bytes, 64 hex digits in the file. fromHex skips characters
            // that are not hex, so damaged text shows up here as a wrong size.
            if (code.isEmpty() || digest.size() != 32)
                throw DecodeError("devices", "a binding without a code or digest");
            // Written since devices paired again under new codes; absent before.
            QStringList former;
            // Former codes are optional: a missing or mistyped list is passed over and does not
            // fail the file.
            if (const auto it = device.find("formerCodes"); it != device.end() && it->is_array())
                for (const Json& c : *it)
                    if (c.is_string() && former.size() < maxFormerCodes)
                        former.push_back(QString::fromStdString(c.get<std::string>()));
            loaded.insert(code, Binding{digest, boundAt, former});
        }
    } catch (const std::exception&) {
        logLine(QStringLiteral("⚠️ Judge device bindings are unreadable; devices pair as for the first time"));
        keepLostFileAside();
        return;
    }
    bindings_ = std::move(loaded);
    tagsStale_ = true;
}

void DeviceBindings::keepLostFileAside()
{
    const QFileInfo info(path_);
    Lost lost{QDir::toNativeSeparators(info.absolutePath()), info.fileName(), QString()};
    // Whatever stands at the path goes aside, a folder too: the bindings
    // written from now on must never replace it.
    const Files::KeptAside aside = Files::keepAside(path_);
    if (aside.name.isEmpty()) {
        logItems(QStringLiteral("❌ Failed to keep the unreadable judge device bindings aside:"), info.fileName(),
                 aside.error);
        logLine(QStringLiteral("⚠️ Judge device bindings are kept in memory only until the host quits"));
        writable_ = false;
    } else {
        logItems(QStringLiteral("🗃️ Unreadable judge device bindings kept aside as:"), aside.name);
        lost.keptAs = aside.name;
    }
    lost_ = lost;
}

// The flag is raised even when a write is running, and its completion looks at it. Three changes
// during one write thus lead to a single further write holding all three.
void DeviceBindings::saveSoon()
{
    if (path_.isEmpty() || !writable_)
        return;
    writeAsked_ = true;
    if (!writing_)
        startWrite();
}

void DeviceBindings::startWrite()
{
    // Lowered before the table is copied, so a change made after the copy raises it again and is
    // not missed.
    writeAsked_ = false;
    writing_ = true;
    // The bindings as they stand (a shared copy): the worker encodes and writes them.
    writer_.run<std::optional<QString>>([path = path_, bindings = bindings_] { return writeFile(path, bindings); },
                                        [this](std::optional<QString> error) {
                                            // A failed write is logged and not retried by itself;
                                            // the table stays in memory, and the next change
                                            // writes it whole.
                                            writing_ = false;
                                            if (error)
                                                logLine(QStringLiteral("❌ Judge device bindings could not be saved: ")
                                                        + *error);
                                            if (writeAsked_)
                                                startWrite();
                                        });
}

void DeviceBindings::finishWrites()
{
    // The wait comes first, so the write below cannot run beside the worker's on the same file.
    // Lowering writeAsked_ keeps the completion still to come from writing the same state again.
    writer_.waitForDone();
    // What was asked for after the write under way is written here and now;
    // the worker's word on the earlier write still comes by the event loop.
    if (writeAsked_) {
        writeAsked_ = false;
        if (const auto error = writeFile(path_, bindings_))
            logLine(QStringLiteral("❌ Judge device bindings could not be saved: ") + *error);
    }
}

// Runs on the worker as well as on the caller's thread, so it is static and works only on its
// arguments and the shared hook. Returns the error, or none on success.
std::optional<QString> DeviceBindings::writeFile(const QString& path, const QHash<QString, Binding>& bindings)
{
    Json devices = Json::array();
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        Json device = Json::object();
        device["deviceCode"] = it.key().toStdString();
        device["keyDigest"] = it->digest.toHex().toStdString();
        device["boundAt"] = it->boundAt;
        if (!it->formerCodes.isEmpty()) {
            Json former = Json::array();
            for (const QString& code : it->formerCodes)
                former.push_back(code.toStdString());
            device["formerCodes"] = std::move(former);
        }
        devices.push_back(std::move(device));
    }
    Json j = Json::object();
    j["devices"] = std::move(devices);
    return Files::writeDurably(path, dumpJson(j), writeHook());
}

} // namespace corvexa
