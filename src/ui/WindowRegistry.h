#pragma once
// The application's windows by identifier.
//
// add(id, factory) declares a window; open(id) makes it on first use (the
// factory runs once), sets its objectName to the identifier, fits it inside
// its screen's available area, then shows, raises and activates it; opening an open window raises the same widget.
// Closing a window (its close button or close(id)) only hides it: the next
// open shows the same widget again, so a window that starts afresh does so in
// its showEvent. The registry owns the windows and deletes them, last made
// first, when it goes away.
//
// It also holds the views that other folders lend to the application's
// slots (the dashboard's sheets and panel contents, see ui/ViewSlots.h):
// addView(slot, factory) declares one, makeView(slot, request) builds a new
// one each time, or returns nullptr while no folder has declared the slot
// (the holder then stays empty). The request type is part of the slot's
// contract; a request of another type builds nothing.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <any>
#include <functional>

namespace corvexa {

class WindowRegistry : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    explicit WindowRegistry(QObject* parent = nullptr);
    ~WindowRegistry() override;

    // Declares (or replaces the factory of) a window. A window already made
    // keeps its widget.
    void add(const QString& id, Factory factory);
    bool isDeclared(const QString& id) const { return factories_.contains(id); }
    // Every declared window, sorted.
    QStringList ids() const;

    // Makes, shows, raises and activates the window; nullptr for an unknown
    // identifier (logged).
    QWidget* open(const QString& id);
    // The window when it has been made, shown or not.
    QWidget* find(const QString& id) const;
    // Made and visible.
    bool isOpen(const QString& id) const;
    // Closes (hides) the window through its close event; nothing when not open.
    void close(const QString& id);

    // ---- Lent views ---------------------------------------------------------
    template <class Request>
    void addView(const QString& slot, std::function<QWidget*(const Request&)> factory)
    {
        views_.insert(slot, [factory = std::move(factory)](const std::any& request) -> QWidget* {
            const Request* typed = std::any_cast<Request>(&request);
            return typed && factory ? factory(*typed) : nullptr;
        });
    }
    bool hasView(const QString& slot) const { return views_.contains(slot); }
    template <class Request>
    QWidget* makeView(const QString& slot, const Request& request) const
    {
        const auto it = views_.constFind(slot);
        return it == views_.cend() ? nullptr : (*it)(std::any(request));
    }

Q_SIGNALS:
    void opened(const QString& id);

private:
    QHash<QString, std::function<QWidget*(const std::any&)>> views_;
    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<QWidget>> windows_;
    QList<QString> madeOrder_;
};

} // namespace corvexa
