#pragma once
// The results service's key, kept in a secret store: the desktop keychain
// (through QtKeychain) in the application, memory in tests. The key is read
// from the store once, on first need, and then held for the run; it is
// never written to the settings file or any other file, nor logged.
//
// When no keychain answers a store, the key is kept for this run only and
// the director is told once (`keptForThisRunOnly`).

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "host/ResultsPublishing.h"

namespace corvexa {

// A named-secret store.
class SecretBackend {
public:
    enum class Status { ok, notFound, unavailable };
    virtual ~SecretBackend() = default;
    virtual void read(const QString& name, QObject* context, std::function<void(Status, const QString& value)> done) = 0;
    virtual void write(const QString& name, const QString& value, QObject* context, std::function<void(Status)> done) = 0;
    virtual void remove(const QString& name, QObject* context, std::function<void(Status)> done) = 0;
};

// The desktop keychain (Secret Service or KWallet), service "Corvexa Host".
class KeychainSecretBackend : public SecretBackend {
public:
    void read(const QString& name, QObject* context, std::function<void(Status, const QString&)> done) override;
    void write(const QString& name, const QString& value, QObject* context, std::function<void(Status)> done) override;
    void remove(const QString& name, QObject* context, std::function<void(Status)> done) override;
};

class ResultsServiceKeyStore : public QObject, public ResultsServiceKeySource {
    Q_OBJECT
public:
    static inline const QString kSecretName = QStringLiteral("resultsServiceKey");

    explicit ResultsServiceKeyStore(SecretBackend& backend, QObject* parent = nullptr);

    void fetchKey(QObject* context, std::function<void(const QString& key)> done) override;
    void storeKey(const QString& key, QObject* context, std::function<void(bool persistent)> done) override;

    // Reads the key from the store unless it has been read.
    void load();
    bool isLoaded() const { return key_.has_value(); }
    // A key is held (false until loaded).
    bool hasKey() const { return key_ && !key_->isEmpty(); }
    // The last key given could not be kept beyond this run.
    bool isKeptForThisRunOnly() const { return runOnly_; }

Q_SIGNALS:
    // The key was read, stored or removed.
    void changed();
    // The first time a key could not be kept beyond this run.
    void keptForThisRunOnly();

private:
    SecretBackend& backend_;
    std::optional<QString> key_;
    bool loading_ = false;
    bool runOnly_ = false;
    bool toldRunOnly_ = false;
    QList<std::function<void()>> waiting_;
};

} // namespace corvexa
