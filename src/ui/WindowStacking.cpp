#include "ui/WindowStacking.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace corvexa {

namespace {

constexpr const char* kDisplayProperty = "corvexaDisplayWindow";
constexpr const char* kPlacedProperty = "corvexaPlacedInsideScreen";

QPointer<QWidget>& mainWindowRef()
{
    static QPointer<QWidget> window;
    return window;
}

QList<QPointer<QWidget>>& displayWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// A window a director must answer: modal, on screen, not a display itself.
bool mustStayAboveDisplays(const QWidget* window)
{
    return window && window->isWindow() && window->windowModality() != Qt::NonModal && !isDisplayWindow(window)
        && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip;
}

// The stay-on-top hint set on a window that is about to be mapped, without
// making it anew (QWidget::setWindowFlags would hide it).
void setStaysOnTop(QWidget* window)
{
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    const Qt::WindowFlags flags = window->windowFlags() | Qt::WindowStaysOnTopHint;
    if (QWindow* handle = window->windowHandle()) {
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
}

class StackingFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        keepKeyboardWithTheDirector(watched, event);
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (mustStayAboveDisplays(widget) && anyDisplayWindowVisible()) {
                setStaysOnTop(widget);
                // Once it is mapped: to the front, with the keyboard.
                QTimer::singleShot(0, widget, [widget] {
                    widget->raise();
                    widget->activateWindow();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A display window that comes on screen or goes full screen leaves the
    // keyboard where it was: should the platform make it the active window
    // for that (the next window activated, before any key or click of the
    // director's), the window the director worked in gets it back. A
    // display window the director clicks or switches to afterwards keeps it.
    void keepKeyboardWithTheDirector(QObject* watched, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            arriving_ = nullptr;
            return;
        case QEvent::WindowActivate:
            break;
        case QEvent::Show:
        case QEvent::WindowStateChange:
            if (watched->isWidgetType() && isDisplayWindow(static_cast<QWidget*>(watched))) {
                auto* display = static_cast<QWidget*>(watched);
                arriving_ = display;
                // Activated at once, before this event reached the filter.
                QTimer::singleShot(0, display, [this, display] { giveBack(display); });
            }
            return;
        default:
            return;
        }
        if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow())
            return;
        auto* window = static_cast<QWidget*>(watched);
        if (isDisplayWindow(window)) {
            giveBack(window);
            arriving_ = nullptr;
            return;
        }
        arriving_ = nullptr;
        if (window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            director_ = window;
    }

    void giveBack(QWidget* display)
    {
        if (display != arriving_ || QApplication::activeWindow() != display)
            return;
        arriving_ = nullptr;
        // Before any window was activated under this filter: the main window.
        QWidget* director = director_ ? director_.data() : mainWindowRef().data();
        if (director && director->isVisible() && director != display)
            director->activateWindow();
    }

    QPointer<QWidget> director_; // the window the director worked in last
    QPointer<QWidget> arriving_; // a display window just shown, no input since
};

// Every window comes on screen inside its screen's available area.
class ScreenFittingFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow())
                keepInsideScreen(widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

// A desktop's title bar and borders: what a window's frame is taken to add
// before any window has been on screen to tell (the main window at start).
constexpr QSize kAssumedDecorations(2, 38);

// The size the window manager's decorations add around a window's client
// area; before the window's first showing they are not known yet, and the
// main window's are taken instead, or a desktop's usual ones.
QSize decorationsOf(const QWidget* window, const QWidget* main)
{
    QSize extra = window->frameGeometry().size() - window->geometry().size();
    if (extra.isNull() && main && main != window && main->isVisible())
        extra = main->frameGeometry().size() - main->geometry().size();
    if (extra.isNull() && !window->isVisible())
        extra = kAssumedDecorations;
    return extra;
}

// One filter of the kind on the application, however often it is asked for.
template <typename Filter>
void installApplicationFilterOnce()
{
    static QPointer<Filter> filter;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new Filter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace

void installScreenFitting()
{
    installApplicationFilterOnce<ScreenFittingFilter>();
}

void keepInsideScreen(QWidget* window)
{
    if (!window || !window->isWindow() || isDisplayWindow(window))
        return;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return;
    default:
        break;
    }
    if (window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize extra = decorationsOf(window, mainWindow());
    const QRect frame(window->pos(), window->size() + extra);
    if (available.contains(frame))
        return;
    const QRect fitted = fitInside(frame, available, (window->minimumSize() + extra).boundedTo(available.size()));
    const QSize client = fitted.size() - extra;
    if (client != window->size())
        window->resize(client);
    window->move(fitted.topLeft());
}

void installWindowStacking()
{
    installApplicationFilterOnce<StackingFilter>();
}

void markAsDisplayWindow(QWidget* window)
{
    if (!window)
        return;
    window->setProperty(kDisplayProperty, true);
    // It faces the hall: shown without taking the keyboard.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    auto& windows = displayWindows();
    windows.removeAll(nullptr);
    if (!windows.contains(window))
        windows.push_back(window);
    installWindowStacking();
}

bool isDisplayWindow(const QWidget* window)
{
    return window && window->property(kDisplayProperty).toBool();
}

bool anyDisplayWindowVisible()
{
    const auto& windows = displayWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QPointer<QWidget>& w) { return w && w->isVisible(); });
}

void setMainWindow(QWidget* window)
{
    mainWindowRef() = window;
}

QWidget* mainWindow()
{
    if (QWidget* main = mainWindowRef().data())
        return main;
    return QApplication::activeWindow();
}

int chooseDisplayScreen(const QList<QRect>& screens, const QRect& mainFrame)
{
    if (screens.isEmpty())
        return -1;
    auto overlap = [&mainFrame](const QRect& screen) {
        const QRect shared = screen.intersected(mainFrame);
        return shared.isEmpty() ? qint64(0) : qint64(shared.width()) * shared.height();
    };
    auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    int best = 0;
    for (int i = 1; i < screens.size(); ++i) {
        const qint64 o = overlap(screens.at(i));
        const qint64 bestOverlap = overlap(screens.at(best));
        if (o < bestOverlap || (o == bestOverlap && area(screens.at(i)) > area(screens.at(best))))
            best = i;
    }
    return best;
}

QScreen* displayScreen(const QWidget* main)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return nullptr;
    if (!main)
        main = mainWindow();
    if (screens.size() == 1 || !main || !main->isVisible())
        return main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    QList<QRect> geometries;
    for (QScreen* screen : screens)
        geometries.push_back(screen->geometry());
    const int chosen = chooseDisplayScreen(geometries, main->frameGeometry());
    return chosen < 0 ? QGuiApplication::primaryScreen() : screens.at(chosen);
}

void placeOnDisplayScreen(QWidget* window)
{
    QScreen* screen = window ? displayScreen() : nullptr;
    if (!screen)
        return;
    window->setScreen(screen);
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(screen->availableGeometry().center());
    window->move(fitInside(frame, screen->availableGeometry()).topLeft());
}

QRect fitInside(const QRect& frame, const QRect& available, const QSize& minimum)
{
    if (!available.isValid())
        return frame;
    QSize size = frame.size().boundedTo(available.size()).expandedTo(minimum);
    QRect fitted(frame.topLeft(), size);
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

void placeInsideScreen(QWidget* window)
{
    if (!window || !window->isWindow() || isDisplayWindow(window))
        return;
    const QWidget* main = mainWindow();
    QScreen* screen = nullptr;
    if (main && main != window && main->isVisible())
        screen = main->screen();
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The window manager's decorations count: they lie around the client area.
    const QSize extra = decorationsOf(window, main);
    QRect frame(window->pos(), window->size() + extra);
    if (!window->property(kPlacedProperty).toBool()) {
        window->setProperty(kPlacedProperty, true);
        // First opening: centred on the main window, or on the screen.
        frame.moveCenter(main && main != window && main->isVisible() ? main->frameGeometry().center()
                                                                     : available.center());
    }
    const QRect fitted = fitInside(frame, available, (window->minimumSize() + extra).boundedTo(available.size()));
    const QSize client = fitted.size() - extra;
    if (client != window->size())
        window->resize(client);
    window->move(fitted.topLeft());
}

} // namespace corvexa
