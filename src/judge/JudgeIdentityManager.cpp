/*
 * Remembers the device key each host gave this device, in memory and in a JSON file. The
 * constructor loads the file once; after that lookups use the hash alone, and each accepted key
 * rewrites the whole file. The hash and the order list must hold the same fingerprints, because
 * saving walks the list and looks up each key in the hash.
 */
#include "judge/JudgeIdentityManager.h"

#include <QCryptographicHash>
#include <QFile>

#include "model/Files.h"
#include "model/Json.h"
#include "model/Log.h"

namespace corvexa {

JudgeIdentityManager::JudgeIdentityManager(const QString& key, const QUuid& judgeID, QObject* parent)
    : QObject(parent)
    , key_(key)
    , judgeID_(judgeID)
{
    load();
}

QString JudgeIdentityManager::storePath(const QString& key)
{
    // The key may hold any character; the file is named after its digest.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return Files::applicationSupportFolder() + QStringLiteral("/judge-identity-") + QString::fromLatin1(digest)
        + QStringLiteral(".json");
}

void JudgeIdentityManager::keep(const QString& hostFingerprint, const QString& key)
{
    if (hostFingerprint.isEmpty() || key.isEmpty())
        return;
    // A known host leaves the list first, so renewing its key at 64 hosts evicts nobody: 64
    // becomes 63, then 64 again. A new host at 64 drops the oldest one.
    order_.removeAll(hostFingerprint);
    while (order_.size() >= maxHosts)
        deviceKeys_.remove(order_.takeFirst());
    order_.push_back(hostFingerprint);
    deviceKeys_.insert(hostFingerprint, key);
    save();
}

void JudgeIdentityManager::load()
{
    const QString path = storePath(key_);
    // No file simply means no key was kept yet, so nothing is logged.
    if (!QFile::exists(path))
        return;
    const Files::ReadResult read = Files::readAll(path, 1024 * 1024);
    if (!read.bytes) {
        logLine(QStringLiteral("⚠️ JUDGE identity cannot be read: ") + read.error);
        return;
    }
    try {
        const Json j = parseJson(*read.bytes);
        for (const Json& host : j.at("hosts")) {
            const QString fingerprint = QString::fromStdString(host.at("hostFingerprint").get<std::string>());
            const QString deviceKey = QString::fromStdString(host.at("deviceKey").get<std::string>());
            // For a repeated fingerprint the first entry wins.
            if (fingerprint.isEmpty() || deviceKey.isEmpty() || deviceKeys_.contains(fingerprint))
                continue;
            if (order_.size() >= maxHosts)
                break;
            order_.push_back(fingerprint);
            deviceKeys_.insert(fingerprint, deviceKey);
        }
    } catch (const std::exception&) {
        logLine(QStringLiteral("⚠️ JUDGE identity is unreadable; hosts pair this device as for the first time"));
        // Entries read before the exception are dropped too, so a damaged file never leaves a
        // partial set.
        deviceKeys_.clear();
        order_.clear();
    }
}

void JudgeIdentityManager::save() const
{
    Json hosts = Json::array();
    // Written oldest first, so the eviction order survives a restart.
    for (const QString& fingerprint : order_) {
        Json host = Json::object();
        host["hostFingerprint"] = fingerprint.toStdString();
        host["deviceKey"] = deviceKeys_.value(fingerprint).toStdString();
        hosts.push_back(std::move(host));
    }
    Json j = Json::object();
    j["hosts"] = std::move(hosts);
    if (const auto error = Files::writeAtomically(storePath(key_), dumpJson(j), Files::Privacy::OwnerOnly))
        logLine(QStringLiteral("❌ JUDGE identity could not be saved: ") + *error);
}

} // namespace corvexa
