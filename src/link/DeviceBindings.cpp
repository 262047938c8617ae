#include "link/DeviceBindings.h"

#include <QFile>

#include "link/LinkHello.h"
#include "model/Clock.h"
#include "model/Files.h"
#include "model/Json.h"
#include "model/Log.h"

namespace corvexa {

DeviceBindings::DeviceBindings(const QString& path)
    : path_(path)
{
    load();
}

QString DeviceBindings::defaultPath()
{
    return Files::applicationSupportFolder() + QStringLiteral("/judge-device-bindings.json");
}

DeviceBindings::Check DeviceBindings::check(const QString& deviceCode, const std::optional<QString>& key) const
{
    const auto it = bindings_.constFind(deviceCode);
    if (it == bindings_.cend())
        return Check::unbound;
    return key && deviceKeyMatches(*key, it->digest) ? Check::matches : Check::refused;
}

std::optional<QString> DeviceBindings::bind(const QString& deviceCode,
                                            const std::function<bool(const QString&)>& isPaired)
{
    if (!bindings_.contains(deviceCode) && bindings_.size() >= maxBindings) {
        // The oldest binding of a device nobody assigned and that is away goes.
        auto oldest = bindings_.end();
        for (auto it = bindings_.begin(); it != bindings_.end(); ++it)
            if (!reserved_.contains(it.key()) && !(isPaired && isPaired(it.key()))
                && (oldest == bindings_.end() || it->boundAt < oldest->boundAt))
                oldest = it;
        if (oldest == bindings_.end())
            return std::nullopt;
        logItems(QStringLiteral("🔑 Judge device binding dropped for room:"), oldest.key());
        bindings_.erase(oldest);
    }
    const QString key = makeDeviceKey();
    bindings_.insert(deviceCode, Binding{deviceKeyDigest(key), Clock::nowDate()});
    save();
    return key;
}

bool DeviceBindings::forget(const QString& deviceCode)
{
    if (!bindings_.remove(deviceCode))
        return false;
    save();
    return true;
}

void DeviceBindings::load()
{
    if (path_.isEmpty() || !QFile::exists(path_))
        return;
    const Files::ReadResult read = Files::readAll(path_);
    if (!read.bytes) {
        logLine(QStringLiteral("⚠️ Judge device bindings cannot be read: ") + read.error);
        return;
    }
    // A file that is not wholly readable binds nothing: every device pairs
    // as for the first time, which is the state before any binding.
    QHash<QString, Binding> loaded;
    try {
        const Json j = parseJson(*read.bytes);
        const Json& devices = j.at("devices");
        if (!devices.is_array())
            throw DecodeError("devices", "not an array");
        for (const Json& device : devices) {
            const QString code = QString::fromStdString(device.at("deviceCode").get<std::string>());
            const QByteArray digest =
                QByteArray::fromHex(QByteArray::fromStdString(device.at("keyDigest").get<std::string>()));
            const double boundAt = device.at("boundAt").get<double>();
            if (code.isEmpty() || digest.size() != 32)
                throw DecodeError("devices", "a binding without a code or digest");
            if (loaded.size() < maxBindings)
                loaded.insert(code, Binding{digest, boundAt});
        }
    } catch (const std::exception&) {
        logLine(QStringLiteral("⚠️ Judge device bindings are unreadable; devices pair as for the first time"));
        return;
    }
    bindings_ = std::move(loaded);
}

void DeviceBindings::save() const
{
    if (path_.isEmpty())
        return;
    Json devices = Json::array();
    for (auto it = bindings_.cbegin(); it != bindings_.cend(); ++it) {
        Json device = Json::object();
        device["deviceCode"] = it.key().toStdString();
        device["keyDigest"] = it->digest.toHex().toStdString();
        device["boundAt"] = it->boundAt;
        devices.push_back(std::move(device));
    }
    Json j = Json::object();
    j["devices"] = std::move(devices);
    if (const auto error = Files::writeAtomically(path_, dumpJson(j), Files::Privacy::OwnerOnly))
        logLine(QStringLiteral("❌ Judge device bindings could not be saved: ") + *error);
}

} // namespace corvexa
