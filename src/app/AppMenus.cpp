/*
 * Builds the main window's menu bar and ties its items to the work behind them. An item posts a
 * command notification, opens a window through the registry, calls AppCommands, or acts directly
 * on a widget or window. Save and Publish also follow a busy flag of the object doing the work, so
 * they grey out while it runs. An application-wide event filter adds opening menus with Alt and
 * returning the keyboard after Escape; it reads the bar's actions as events arrive, so it can be
 * installed before the menus are filled. The connections hold references to the window, context
 * and commands, which must therefore outlive the menus.
 */
#include "app/AppMenus.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "app/AppCommands.h"
#include "app/HostDashboardView.h"
#include "app/HostMainWindow.h"
#include "display/BroadcastWindowController.h"
#include "host/HostController.h"
#include "host/ResultsPublishing.h"
#include "model/Texts.h"
#include "ui/CommandNotifications.h"
#include "ui/SymbolIcon.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

namespace {

// The menu owns the returned action; callers use the pointer just to connect it. The title is
// translated once, here, so a later language change does not reach it. An empty symbol leaves the
// item without an icon, an empty shortcut without a key.
QAction* addCommand(QMenu* menu, const QString& objectName, const QString& titleKey, const QString& symbol,
                    const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(localizedText(titleKey));
    action->setObjectName(objectName);
    if (!symbol.isEmpty())
        action->setIcon(symbolIcon(symbol));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// The action is also the connection's context, so the connection ends with it. The notification
// name is captured by value because the caller's string may be a temporary.
void posts(QAction* action, const QString& notification)
{
    QObject::connect(action, &QAction::triggered, action, [notification] { postCommandNotification(notification); });
}

// The registry is captured by reference and must outlive the action, while the id is copied.
void opens(QAction* action, WindowRegistry& windows, const QString& id)
{
    QObject::connect(action, &QAction::triggered, action, [&windows, id] { windows.open(id); });
}

// Cut, Copy and Paste act on the focused text field.
void forwardsToFocus(QAction* action, const char* slot)
{
    // The lambda keeps the bare pointer, so `slot` must be a string literal or something that
    // lives as long. The slot is looked up by name when the item is chosen: a focused widget
    // without one is left alone, and a misspelt name still compiles.
    QObject::connect(action, &QAction::triggered, action, [slot] {
        if (QWidget* focus = QApplication::focusWidget())
            QMetaObject::invokeMethod(focus, slot);
    });
}

// While the host writes in the background what the command asked for, the
// command shows it and waits: greyed out, its title saying so.
template <class Worker, class Signal>
void showsWork(QAction* action, Worker& worker, Signal changed, bool (Worker::*busy)() const,
               const QString& idleKey, const QString& busyKey)
{
    // Title and state change when the signal arrives, not at connection time, so the action must
    // start out with its idle title and the worker idle. The worker is asked for its state afresh,
    // which lets the signal come without a usable argument.
    QObject::connect(&worker, changed, action, [action, &worker, busy, idleKey, busyKey] {
        const bool working = (worker.*busy)();
        // Disabling the action also silences its shortcut, so Ctrl+S cannot start a second save
        // while one is being written.
        action->setEnabled(!working);
        action->setText(localizedText(working ? busyKey : idleKey));
    });
}

// Alt pressed and let go alone, in the main window, opens its first menu,
// as on other desktops (Alt with another key, or a click meanwhile, does
// not); Alt and a menu's underlined letter opens that menu.
class AltOpensMenus : public QObject {
public:
    // The bar owns this object, so it goes when the bar goes, and Qt then drops the filter. It
    // watches the whole application because keys are delivered to the focused widget and an open
    // menu is a window of its own.
    AltOpensMenus(QMainWindow& window, QMenuBar* bar)
        : QObject(bar)
        , window_(window)
        , bar_(bar)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    // Returning true swallows the event. Alt down and up alone arms, then opens the first menu.
    // With Alt then F, the F press disarms and matches "&File", so File opens, and the later
    // release of Alt finds nothing armed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            // Where the keyboard was before the menus opened.
            if (isBarMenu(watched)) {
                // An open popup does not change the window's own focus widget, so this still names
                // the field in use. The menu bar is skipped because handing the keyboard back to
                // it would leave the user stuck there.
                QWidget* focus = window_.focusWidget();
                if (focus && !qobject_cast<QMenuBar*>(focus))
                    focusBeforeMenus_ = focus;
            }
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The Escape itself is not swallowed: the menu must still receive it to close.
            if (key->key() == Qt::Key_Escape && isBarMenu(watched))
                leaveBarAfterEscape();
            // The widget a key goes to first holds the keyboard (F10 and Alt
            // too; the key goes on to its parents when it leaves it).
            if (inWindow(watched) && watched == window_.focusWidget() && !qobject_cast<QMenuBar*>(watched))
                focusBeforeMenus_ = static_cast<QWidget*>(watched);
            // Set anew on each key press, so another key disarms it. Alt is masked out of the
            // modifiers because its own press may or may not report it; Ctrl held with Alt leaves
            // a modifier over and does not arm. Auto-repeat does not arm either, so holding Alt
            // down opens nothing.
            armed_ = key->key() == Qt::Key_Alt && !key->isAutoRepeat() && inWindow(watched)
                && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
            // Alt and a menu's underlined letter, when no shortcut took it
            // first (where the menu bar's own mnemonics do not reach).
            if (key->modifiers() == Qt::AltModifier && key->key() != Qt::Key_Alt && inWindow(watched)
                && !QApplication::activePopupWidget()) {
                // QKeySequence::mnemonic turns "&File" into Alt+F, the same form as the sequence
                // built here, so the two compare directly. When two titles share a letter, the
                // first one in the bar wins.
                const QKeySequence pressed(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())));
                for (QAction* menu : bar_->actions()) {
                    if (menu->isVisible() && menu->isEnabled() && QKeySequence::mnemonic(menu->text()) == pressed) {
                        bar_->setActiveAction(menu);
                        // Swallowed so that the focused widget does not also act on the letter.
                        return true;
                    }
                }
            }
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A popup already open means the menus are in use, and the release is left to them.
            if (key->key() == Qt::Key_Alt && armed_ && inWindow(watched) && !QApplication::activePopupWidget()
                && !bar_->actions().isEmpty()) {
                armed_ = false;
                bar_->setActiveAction(bar_->actions().constFirst());
                return true;
            }
            // A release of Alt that was not acted on keeps the flag, because the filter can see
            // the same release first for an object that is not a widget of the window, such as its
            // native window handle, and then for the focused widget.
            if (key->key() != Qt::Key_Alt)
                armed_ = false;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            // Checked for no particular window: Alt held during a click or a wheel turn belongs to
            // that gesture, and letting go of it must not open a menu.
            armed_ = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // One of the menu bar's own menus (not a submenu).
    bool isBarMenu(QObject* watched) const
    {
        const auto* menu = qobject_cast<QMenu*>(watched);
        return menu && bar_->actions().contains(menu->menuAction());
    }

    // Escape in a menu of the bar closes it and leaves the bar holding the
    // keyboard, waiting for a second Escape: one Escape gives the keyboard
    // back to the window, as when the menus were never opened.
    void leaveBarAfterEscape()
    {
        // Runs once the current Escape has been handled and the menu has closed. With the bar as
        // context, the call is dropped if the bar is destroyed first.
        QTimer::singleShot(0, bar_, [this] {
            // A popup is still open, for instance when Escape closed just one level, so the menus
            // keep the keyboard.
            if (QApplication::activePopupWidget())
                return;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // This key passes through eventFilter as well. It is addressed to the bar, which is
            // neither one of its menus nor accepted as the earlier focus, so it neither repeats
            // this step nor overwrites focusBeforeMenus_.
            QCoreApplication::sendEvent(bar_, &escape);
            // Focus is set after the bar has let go. A widget deleted, hidden or disabled
            // meanwhile is passed over.
            if (QWidget* back = focusBeforeMenus_.data(); back && back->isVisible() && back->isEnabled())
                back->setFocus(Qt::PopupFocusReason);
        });
    }

    bool inWindow(QObject* watched) const
    {
        // The widget check comes first because it makes the cast valid. Dialogs and menus are
        // windows of their own, so keys pressed in them do not count.
        return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &window_;
    }

    QMainWindow& window_;
    QMenuBar* bar_;
    // True from a lone press of Alt until its release opens the menu or another key, click or
    // wheel turn cancels it.
    bool armed_ = false;
    // A QPointer, since the widget may be deleted while a menu is open; it then reads as null.
    QPointer<QWidget> focusBeforeMenus_;
};

// A menu's title with its mnemonic: Alt and the letter open it.
QString menuTitle(const QString& titleKey)
{
    QString title = localizedText(titleKey);
    // Literal ampersands are doubled before the mnemonic's own is put in front; the other way
    // round would escape the mnemonic too. "Cut & Paste" becomes "Cut && Paste", then "&Cut &&
    // Paste", opened by Alt+C. An empty title stays empty.
    title.replace(u'&', QStringLiteral("&&"));
    return title.isEmpty() ? title : QStringLiteral("&") + title;
}

} // namespace

// Call once for a window: a second call would add the menus and the event filter again.
void installMenus(QMainWindow& window, AppContext& context, AppCommands& commands)
{
    QMenuBar* bar = window.menuBar();
    WindowRegistry& windows = context.windows;
    new AltOpensMenus(window, bar);

    QMenu* file = bar->addMenu(menuTitle(QStringLiteral("File")));
    file->setObjectName(QStringLiteral("menu-file"));
    QObject::connect(addCommand(file, QStringLiteral("action-new-meet"), QStringLiteral("New Meet"),
                                QStringLiteral("folder.badge.plus"), QKeySequence::New),
                     &QAction::triggered, &commands, &AppCommands::newMeet);
    QAction* saveProject = addCommand(file, QStringLiteral("action-save-project"), QStringLiteral("Save Project"),
                                      QStringLiteral("arrow.down.document"), QKeySequence::Save);
    QObject::connect(saveProject, &QAction::triggered, &commands, &AppCommands::saveProject);
    // The item follows the host's flag, not the click, because saveProject returns as soon as the
    // write has started, or without starting one when it is refused.
    showsWork(saveProject, context.host, &HostController::isSavingProjectChanged, &HostController::isSavingProject,
              QStringLiteral("Save Project"), QStringLiteral("Saving Project…"));
    file->addSeparator();
    posts(addCommand(file, QStringLiteral("action-projects"), QStringLiteral("Projects"), QStringLiteral("book.and.wrench")),
          CommandNotification::openProject);
    file->addSeparator();
    posts(addCommand(file, QStringLiteral("action-import-csv"), QStringLiteral("Import CSV"),
                     QStringLiteral("square.and.arrow.down")),
          CommandNotification::importCSV);
    QObject::connect(addCommand(file, QStringLiteral("action-export-athletes"), QStringLiteral("Export Athletes"),
                                QStringLiteral("arrowshape.turn.up.left")),
                     &QAction::triggered, &commands, &AppCommands::exportAthletes);
    QObject::connect(addCommand(file, QStringLiteral("action-export-score-audit"), QStringLiteral("Export Score Audit"),
                                QStringLiteral("arrowshape.turn.up.left.2")),
                     &QAction::triggered, &commands, &AppCommands::exportScoreAudit);
    file->addSeparator();
    QAction* publish = addCommand(file, QStringLiteral("action-publish-results"), QStringLiteral("Publish Results"),
                                  QStringLiteral("globe.americas"));
    QObject::connect(publish, &QAction::triggered, &commands, &AppCommands::publishResults);
    showsWork(publish, context.host.publishing(), &ResultsPublishing::isPublishingChanged, &ResultsPublishing::isPublishing,
              QStringLiteral("Publish Results"), QStringLiteral("Publishing Results…"));
    QObject::connect(addCommand(file, QStringLiteral("action-open-published-folder"), QStringLiteral("Open Published Folder"),
                                QStringLiteral("folder")),
                     &QAction::triggered, &commands, &AppCommands::openPublishedFolder);
    file->addSeparator();
    posts(addCommand(file, QStringLiteral("action-settings"), QStringLiteral("Settings"), QStringLiteral("gearshape")),
          CommandNotification::openSettings);
    file->addSeparator();
    QAction* quit = addCommand(file, QStringLiteral("action-quit"), QStringLiteral("Quit Corvexa"), {},
                               QKeySequence::Quit);
    // Closes the window instead of quitting the application outright, so the window's close
    // handling runs and can still refuse.
    QObject::connect(quit, &QAction::triggered, &window, [&window] { window.close(); });

    QMenu* edit = bar->addMenu(menuTitle(QStringLiteral("Edit")));
    edit->setObjectName(QStringLiteral("menu-edit"));
    // These names are slots that QLineEdit, QTextEdit and QPlainTextEdit share.
    forwardsToFocus(addCommand(edit, QStringLiteral("action-cut"), QStringLiteral("Cut"), {}, QKeySequence::Cut), "cut");
    forwardsToFocus(addCommand(edit, QStringLiteral("action-copy"), QStringLiteral("Copy"), {}, QKeySequence::Copy),
                    "copy");
    forwardsToFocus(addCommand(edit, QStringLiteral("action-paste"), QStringLiteral("Paste"), {}, QKeySequence::Paste),
                    "paste");
    edit->addSeparator();
    // Keep shortcuts distinct within the window: Qt treats a key held by two enabled actions as
    // ambiguous and triggers neither.
    opens(addCommand(edit, QStringLiteral("action-age-divisions"), QStringLiteral("Age Divisions"),
                     QStringLiteral("calendar.badge.clock"), QKeySequence(QStringLiteral("Shift+Ctrl+D"))),
          windows, QStringLiteral("age-divisions"));
    QObject::connect(addCommand(edit, QStringLiteral("action-create-groups"), QStringLiteral("Create Groups"),
                                QStringLiteral("circle.grid.cross"), QKeySequence(QStringLiteral("Shift+Ctrl+G"))),
                     &QAction::triggered, &commands, &AppCommands::createGroups);
    posts(addCommand(edit, QStringLiteral("action-create-session"), QStringLiteral("Create Session"),
                     QStringLiteral("checkmark.seal.text.page"), QKeySequence(QStringLiteral("Shift+Ctrl+C"))),
          CommandNotification::openSessionConfirmation);
    posts(addCommand(edit, QStringLiteral("action-session-flow"), QStringLiteral("Session Flow"),
                     QStringLiteral("figure.run.square.stack"), QKeySequence(QStringLiteral("Shift+Ctrl+F"))),
          CommandNotification::openSessionsList);

    QMenu* view = bar->addMenu(menuTitle(QStringLiteral("View")));
    view->setObjectName(QStringLiteral("menu-view"));
    posts(addCommand(view, QStringLiteral("action-official-results"), QStringLiteral("Official Results"),
                     QStringLiteral("list.number"), QKeySequence(QStringLiteral("Shift+Ctrl+R"))),
          CommandNotification::openOfficialResults);
    posts(addCommand(view, QStringLiteral("action-awards"), QStringLiteral("Awards"), QStringLiteral("rosette"),
                     QKeySequence(QStringLiteral("Shift+Ctrl+A"))),
          CommandNotification::openAwards);
    posts(addCommand(view, QStringLiteral("action-public-preview"), QStringLiteral("Public Preview"),
                     QStringLiteral("chart.xyaxis.line"), QKeySequence(QStringLiteral("Shift+Ctrl+P"))),
          CommandNotification::openPublicPreview);

    QMenu* windowMenu = bar->addMenu(menuTitle(QStringLiteral("Window")));
    windowMenu->setObjectName(QStringLiteral("menu-window"));
    QAction* minimize = addCommand(windowMenu, QStringLiteral("action-minimize"), QStringLiteral("Minimize"), {},
                                   QKeySequence(QStringLiteral("Ctrl+M")));
    QObject::connect(minimize, &QAction::triggered, &window, [] {
        // Minimizes whichever of the application's windows is active, not necessarily the one
        // holding this menu.
        if (QWidget* active = QApplication::activeWindow())
            active->showMinimized();
    });
    windowMenu->addSeparator();
    // The ids are registry keys, not titles: they are not translated and must match the names the
    // registry knows.
    opens(addCommand(windowMenu, QStringLiteral("action-window-main"), QStringLiteral("Corvexa"), {}), windows,
          QStringLiteral("main-host-window"));
    opens(addCommand(windowMenu, QStringLiteral("action-public-display"), QStringLiteral("Public Display"), {},
                     QKeySequence(QStringLiteral("Shift+Ctrl+B"))),
          windows, QStringLiteral("zelvo-public-display"));
    opens(addCommand(windowMenu, QStringLiteral("action-warmup-timer"), QStringLiteral("Warmup Timer"), {},
                     QKeySequence(QStringLiteral("Shift+Ctrl+T"))),
          windows, QStringLiteral("public-timer"));
    windowMenu->addSeparator();
    QObject::connect(addCommand(windowMenu, QStringLiteral("action-open-scoreboard"), QStringLiteral("Open Scoreboard"),
                                QStringLiteral("display.2"), QKeySequence(QStringLiteral("Shift+Ctrl+O"))),
                     &QAction::triggered, &commands, &AppCommands::openScoreboard);
    // The scoreboard full screen and back: F11 here or on the board (Escape
    // there also leaves it), as the item says; checked while it is.
    QAction* fullScreen = addCommand(windowMenu, QStringLiteral("action-scoreboard-full-screen"),
                                     QStringLiteral("Scoreboard Full Screen"), {}, QKeySequence(Qt::Key_F11));
    fullScreen->setCheckable(true);
    // Null when the window is of another class; the lookup below then finds no board, and the
    // full-screen item goes no further than openScoreboard.
    auto* main = qobject_cast<HostMainWindow*>(&window);
    // Looked up at each use, not kept, because the board may not exist yet when the menus are
    // built.
    const auto scoreboard = [main]() -> BroadcastWindow* {
        return main ? main->dashboard()->broadcastWindow().window() : nullptr;
    };
    QObject::connect(fullScreen, &QAction::triggered, &window, [scoreboard, fullScreen, &commands] {
        if (BroadcastWindow* board = scoreboard()) {
            board->toggleFullScreen();
        } else {
            // Not open yet: it opens, and fills its screen once it is on it.
            commands.openScoreboard();
            // Asked again, since opening may have produced a board. The timer has that board as
            // context, so it is dropped if the board is destroyed, and the check inside keeps a
            // board already full screen from being toggled back.
            if (BroadcastWindow* opened = scoreboard())
                QTimer::singleShot(2 * BroadcastWindowController::kFullScreenDelayMs, opened, [opened] {
                    if (opened->isVisible() && !opened->isFullScreen())
                        opened->toggleFullScreen();
                });
        }
        // Choosing a checkable item flips its mark by itself, so the mark is set back to the
        // board's real state. After the delayed path the board is usually not full screen yet and
        // the mark stays off until the menu is next shown.
        fullScreen->setChecked(scoreboard() && scoreboard()->isFullScreen());
    });
    // Refreshes mark and title on opening, because the board can enter or leave full screen
    // without this item being told.
    QObject::connect(windowMenu, &QMenu::aboutToShow, fullScreen, [scoreboard, fullScreen] {
        BroadcastWindow* board = scoreboard();
        fullScreen->setChecked(board && board->isFullScreen());
        fullScreen->setText(localizedText(board && board->isFullScreen() ? QStringLiteral("Leave Scoreboard Full Screen")
                                                                         : QStringLiteral("Scoreboard Full Screen")));
    });

    // F10 opens the first menu, as on other desktops.
    auto* menus = new QAction(&window);
    menus->setObjectName(QStringLiteral("action-open-menus"));
    menus->setShortcut(QKeySequence(Qt::Key_F10));
    QObject::connect(menus, &QAction::triggered, bar, [bar] {
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().constFirst());
    });
    // This action sits in no menu; its shortcut works because the window itself holds it.
    window.addAction(menus);

    QMenu* help = bar->addMenu(menuTitle(QStringLiteral("Help")));
    help->setObjectName(QStringLiteral("menu-help"));
    posts(addCommand(help, QStringLiteral("action-corvexa-help"), QStringLiteral("Corvexa Help"),
                     QStringLiteral("questionmark.circle")),
          CommandNotification::openHelpOverlay);
    // The address is read from the settings at each click, and one without a scheme opens nothing.
    QObject::connect(addCommand(help, QStringLiteral("action-online-guide"), QStringLiteral("Online Guide"),
                                QStringLiteral("text.book.closed")),
                     &QAction::triggered, &commands, &AppCommands::openOnlineGuide);
}

} // namespace corvexa
