/*
 * Holds one key in memory over an asynchronous secret store. The first request starts a read and
 * queues its callback; the answer fills the key, runs the queue and announces the change, and
 * later requests are served from memory. Storing changes the memory copy first and the backend
 * after, so readers need not wait for the backend.
 */
#include "display/ResultsServiceKeyStore.h"

#include <QPointer>

#include <qt6keychain/keychain.h>

#include "model/Log.h"

namespace corvexa {

namespace {

// Entries are found under this name, so changing it would leave keys already stored out of reach.
const QString kKeychainService = QStringLiteral("Corvexa Host");

SecretBackend::Status statusOf(const QKeychain::Job& job)
{
    switch (job.error()) {
    case QKeychain::NoError: return SecretBackend::Status::ok;
    case QKeychain::EntryNotFound: return SecretBackend::Status::notFound;
    default: return SecretBackend::Status::unavailable;
    }
}

// Runs `done` when the job finishes, unless `context` has gone by then.
void whenFinished(QKeychain::Job* job, QObject* context, std::function<void(QKeychain::Job&)> done)
{
    // With the context as receiver, destroying it breaks the connection and the callback is
    // dropped. A missing entry is an ordinary answer and is not logged.
    QObject::connect(job, &QKeychain::Job::finished, context, [done = std::move(done)](QKeychain::Job* finished) {
        if (finished->error() != QKeychain::NoError && finished->error() != QKeychain::EntryNotFound)
            logLine(QStringLiteral("🔑 Keychain: ") + finished->errorString());
        done(*finished);
    });
    // The job deletes itself after finishing, so callbacks must not keep the reference they are
    // given.
    job->setAutoDelete(true);
    job->start();
}

} // namespace

void KeychainSecretBackend::read(const QString& name, QObject* context, std::function<void(Status, const QString&)> done)
{
    auto* job = new QKeychain::ReadPasswordJob(kKeychainService);
    job->setKey(name);
    whenFinished(job, context, [done = std::move(done)](QKeychain::Job& finished) {
        const Status status = statusOf(finished);
        done(status, status == Status::ok ? static_cast<QKeychain::ReadPasswordJob&>(finished).textData() : QString());
    });
}

void KeychainSecretBackend::write(const QString& name, const QString& value, QObject* context,
                                  std::function<void(Status)> done)
{
    auto* job = new QKeychain::WritePasswordJob(kKeychainService);
    job->setKey(name);
    job->setTextData(value);
    whenFinished(job, context, [done = std::move(done)](QKeychain::Job& finished) { done(statusOf(finished)); });
}

void KeychainSecretBackend::remove(const QString& name, QObject* context, std::function<void(Status)> done)
{
    auto* job = new QKeychain::DeletePasswordJob(kKeychainService);
    job->setKey(name);
    whenFinished(job, context, [done = std::move(done)](QKeychain::Job& finished) {
        const Status status = statusOf(finished);
        // An entry that was not there is as good as removed.
        done(status == Status::notFound ? Status::ok : status);
    });
}

ResultsServiceKeyStore::ResultsServiceKeyStore(SecretBackend& backend, QObject* parent)
    : QObject(parent)
    , backend_(backend)
{
}

void ResultsServiceKeyStore::load()
{
    // An empty key also counts as read, so a read that found nothing is not repeated.
    if (key_ || loading_)
        return;
    loading_ = true;
    backend_.read(kSecretName, this, [this](SecretBackend::Status status, const QString& value) {
        loading_ = false;
        // A key given while the read was on its way stands.
        if (!key_)
            key_ = status == SecretBackend::Status::ok ? value : QString();
        // The queue is emptied before it runs, so a callback that calls back into this object
        // cannot disturb the loop.
        const auto waiting = std::exchange(waiting_, {});
        for (const auto& run : waiting)
            run();
        Q_EMIT changed();
    });
}

void ResultsServiceKeyStore::fetchKey(QObject* context, std::function<void(const QString& key)> done)
{
    QPointer<QObject> guard(context);
    auto deliver = [this, guard, done = std::move(done)] {
        if (guard)
            done(key_.value_or(QString()));
    };
    if (key_) {
        deliver();
        return;
    }
    // Queued before loading, so that a backend answering at once still finds the callback.
    waiting_.push_back(std::move(deliver));
    load();
}

void ResultsServiceKeyStore::storeKey(const QString& key, QObject* context, std::function<void(bool persistent)> done)
{
    // Set before the backend is asked: a fetch from now on gets the new key, and a read still
    // under way will not replace it.
    key_ = key;
    Q_EMIT changed();
    QPointer<QObject> guard(context);
    auto finished = [this, guard, keeps = !key.isEmpty(), done = std::move(done)](SecretBackend::Status status) {
        runOnly_ = keeps && status != SecretBackend::Status::ok;
        // The flag is not reset, so the signal comes at most once per store object.
        if (runOnly_ && !toldRunOnly_) {
            toldRunOnly_ = true;
            Q_EMIT keptForThisRunOnly();
        }
        // Announced a second time because whether the key lasts is known only now.
        Q_EMIT changed();
        if (guard && done)
            done(!runOnly_);
    };
    if (key.isEmpty())
        backend_.remove(kSecretName, this, std::move(finished));
    else
        backend_.write(kSecretName, key, this, std::move(finished));
}

} // namespace corvexa
