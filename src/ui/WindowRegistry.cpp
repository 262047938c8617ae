#include "ui/WindowRegistry.h"

#include "model/Log.h"
#include "ui/WindowStacking.h"

namespace corvexa {

WindowRegistry::WindowRegistry(QObject* parent)
    : QObject(parent)
{
    // Every window, sheet and alert of the application comes on screen inside it.
    installScreenFitting();
}

WindowRegistry::~WindowRegistry()
{
    for (auto it = madeOrder_.crbegin(); it != madeOrder_.crend(); ++it)
        delete windows_.value(*it).data();
}

void WindowRegistry::add(const QString& id, Factory factory)
{
    factories_.insert(id, std::move(factory));
}

QStringList WindowRegistry::ids() const
{
    QStringList declared = factories_.keys();
    declared.sort();
    return declared;
}

QWidget* WindowRegistry::open(const QString& id)
{
    QWidget* window = find(id);
    if (!window) {
        const auto factory = factories_.constFind(id);
        if (factory == factories_.cend() || !*factory) {
            logLine(QStringLiteral("❌ Unknown window: ") + id);
            return nullptr;
        }
        window = (*factory)();
        if (!window)
            return nullptr;
        window->setObjectName(id);
        windows_.insert(id, window);
        madeOrder_.removeAll(id);
        madeOrder_.push_back(id);
    }
    // Closing only hides: the registry owns the window.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Inside the screen's available area, whatever its default size.
    if (!window->isVisible())
        placeInsideScreen(window);
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    // The hall's windows never take the keyboard from the director's.
    if (!isDisplayWindow(window))
        window->activateWindow();
    Q_EMIT opened(id);
    return window;
}

QWidget* WindowRegistry::find(const QString& id) const
{
    return windows_.value(id).data();
}

bool WindowRegistry::isOpen(const QString& id) const
{
    const QWidget* window = find(id);
    return window && window->isVisible();
}

void WindowRegistry::close(const QString& id)
{
    if (QWidget* window = find(id); window && window->isVisible())
        window->close();
}

} // namespace corvexa
