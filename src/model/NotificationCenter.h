#pragma once
// The process-wide notification center: named notifications with an object
// and user info, delivered to observers on the main thread.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace corvexa {

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& instance();

    // Delivers at once when posted on the main thread, otherwise queues the
    // delivery to the main thread.
    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

    // The observer lives as long as `context`; returns a token for removeObserver.
    quint64 observe(const QString& name, QObject* context, Handler handler);
    void removeObserver(quint64 token);

private:
    NotificationCenter() = default;
    void deliver(const Notification& notification);

    struct Observer {
        quint64 token;
        QString name;
        QPointer<QObject> context;
        Handler handler;
    };
    QList<Observer> observers_;
    quint64 nextToken_ = 1;
};

} // namespace corvexa
