#pragma once
// The judge device codes this host has bound to a device key. A device code
// is bound at its first pairing with this host: the host gives the device a
// new key in its answer, and from then on a hello for that code pairs only
// with that key. The host keeps the SHA-256 of each key, never the key, in a
// file of the application data folder that only the user may read, so the
// bindings outlive a restart and a Resume. Forgetting a code (the director
// removed its device) lets the next device that pairs with it bind it anew.
//
// The host marks the codes of the devices the director has assigned as
// reserved: they are the last to lose their binding when room runs out.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace corvexa {

class DeviceBindings {
public:
    // Bindings kept at most; past this, binding a new code forgets the oldest
    // binding of a code that is neither reserved nor paired now.
    static constexpr qsizetype maxBindings = 1024;

    // Reads the bindings kept at `path`; an empty path keeps them in memory only.
    explicit DeviceBindings(const QString& path);

    // "judge-device-bindings.json" in the application data folder.
    static QString defaultPath();

    enum class Check {
        unbound,  // no key is bound to the code: the device pairs for the first time
        matches,  // the key is the bound one
        refused,  // a key is bound to the code, and none or another was given
    };
    Check check(const QString& deviceCode, const std::optional<QString>& key) const;

    bool isBound(const QString& deviceCode) const { return bindings_.contains(deviceCode); }
    bool isReserved(const QString& deviceCode) const { return reserved_.contains(deviceCode); }
    qsizetype size() const { return bindings_.size(); }

    // Binds the code to a new key and keeps it; the key, or none when every
    // binding is reserved or paired and none may go for it. `isPaired` tells
    // which codes are paired now.
    std::optional<QString> bind(const QString& deviceCode, const std::function<bool(const QString&)>& isPaired);
    // Forgets the code's binding; false when it had none.
    bool forget(const QString& deviceCode);
    // The codes of the devices the director has assigned now.
    void setReserved(const QSet<QString>& deviceCodes) { reserved_ = deviceCodes; }

private:
    struct Binding {
        QByteArray digest;
        double boundAt = 0;
    };
    void load();
    void save() const;

    QString path_;
    QHash<QString, Binding> bindings_;
    QSet<QString> reserved_;
};

} // namespace corvexa
