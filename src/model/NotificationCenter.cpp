/*
 * Hands named notifications to the handlers registered under the same name. post moves a call from
 * another thread to the application's thread, and deliver then runs the handlers one after
 * another. The observer list has no lock, so observe and removeObserver belong on that thread too.
 */
#include "model/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>

namespace corvexa {

NotificationCenter& NotificationCenter::instance()
{
    static NotificationCenter* center = [] {
        auto* c = new NotificationCenter;
        // Queued calls run in the thread this object belongs to, so it must belong to the
        // application's.
        if (auto* app = QCoreApplication::instance())
            c->moveToThread(app->thread());
        return c;
    }();
    return *center;
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    Notification n{name, object, userInfo};
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The notification is captured by value, because the caller's arguments may be gone when
        // the queued call runs.
        QMetaObject::invokeMethod(this, [this, n] { deliver(n); }, Qt::QueuedConnection);
        return;
    }
    deliver(n);
}

quint64 NotificationCenter::observe(const QString& name, QObject* context, Handler handler)
{
    const quint64 token = nextToken_++;
    observers_.push_back({token, name, context, std::move(handler)});
    // Takes the entry off the list when the context dies. An observer without a context is stored
    // but not called, since deliver skips it.
    if (context)
        connect(context, &QObject::destroyed, this, [this, token] { removeObserver(token); });
    return token;
}

void NotificationCenter::removeObserver(quint64 token)
{
    observers_.removeIf([token](const Observer& o) { return o.token == token; });
}

void NotificationCenter::deliver(const Notification& notification)
{
    // Observers may add or remove observers while being called: walk a copy
    // and skip those removed meanwhile.
    const QList<Observer> snapshot = observers_;
    for (const auto& o : snapshot) {
        // The context is looked at anew on each turn, as an earlier handler may have destroyed it.
        // The copied list also keeps a handler alive while it removes itself, and an observer
        // added meanwhile first hears the next notification.
        if (o.name != notification.name || !o.context)
            continue;
        const bool stillThere = std::any_of(observers_.cbegin(), observers_.cend(),
                                            [&](const Observer& x) { return x.token == o.token; });
        if (stillThere)
            o.handler(notification);
    }
}

} // namespace corvexa
