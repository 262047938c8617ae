#pragma once
// The application's windows by identifier.
//
// add(id, factory) declares a window; open(id) makes it on first use (the
// factory runs once), sets its objectName to the identifier, then shows,
// raises and activates it; opening an open window raises the same widget.
// Closing a window (its close button or close(id)) only hides it: the next
// open shows the same widget again, so a window that starts afresh does so in
// its showEvent. The registry owns the windows and deletes them, last made
// first, when it goes away.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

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

    // Makes, shows, raises and activates the window; nullptr for an unknown
    // identifier (logged).
    QWidget* open(const QString& id);
    // The window when it has been made, shown or not.
    QWidget* find(const QString& id) const;
    // Made and visible.
    bool isOpen(const QString& id) const;
    // Closes (hides) the window through its close event; nothing when not open.
    void close(const QString& id);

Q_SIGNALS:
    void opened(const QString& id);

private:
    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<QWidget>> windows_;
    QList<QString> madeOrder_;
};

} // namespace corvexa
