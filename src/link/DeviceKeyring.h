#pragma once
// Where a judge device keeps the keys hosts gave it: one per host, known by
// the SHA-256 fingerprint of the host's certificate. The device sends a
// host its key in every later hello; a host it has no key for gives it one.

#include <QHash>
#include <QString>

namespace corvexa {

class DeviceKeyring {
public:
    virtual ~DeviceKeyring() = default;
    // The key the host gave this device; empty when it gave none.
    virtual QString keyFor(const QString& hostFingerprint) const = 0;
    // Keeps the key the host gave, in place of an earlier one.
    virtual void keep(const QString& hostFingerprint, const QString& key) = 0;

    // The fingerprint of the host last met at `where` (its address and
    // port) while this keyring lives, so that the device can name itself
    // with that host's key before TLS (DeviceToken); empty when none.
    QString hostMetAt(const QString& where) const { return metAt_.value(where); }
    void noteHostMetAt(const QString& where, const QString& hostFingerprint)
    {
        if (!metAt_.contains(where) && metAt_.size() >= maxPlacesMet)
            metAt_.clear();
        metAt_.insert(where, hostFingerprint);
    }
    static constexpr qsizetype maxPlacesMet = 64;

private:
    QHash<QString, QString> metAt_;
};

// Keeps the keys for as long as it lives.
class MemoryDeviceKeyring : public DeviceKeyring {
public:
    QString keyFor(const QString& hostFingerprint) const override { return keys_.value(hostFingerprint); }
    void keep(const QString& hostFingerprint, const QString& key) override { keys_.insert(hostFingerprint, key); }

private:
    QHash<QString, QString> keys_;
};

} // namespace corvexa
