#pragma once
// Where windows go and what lies above what.
//
// The display windows face the audience: the broadcast display ("Corvexa
// Display", above ordinary windows), the "Public Display" and the warmup
// timer. They open on the screen that does not hold the main window when
// there are two, and they never hide what a director must answer: while a
// display window is up, every alert, sheet, file panel or print dialog that
// comes on screen (any modal window that is not itself a display window)
// gets the same stay-on-top level and is raised above the displays.
//
// Every other window opens inside the available area of its screen, never
// larger than that area and never partly off it.

#include <QList>
#include <QRect>

class QScreen;
class QWidget;

namespace corvexa {

// Marks `window` as a display window and starts the stacking rule (once per
// application). Call before the window is first shown.
void markAsDisplayWindow(QWidget* window);
bool isDisplayWindow(const QWidget* window);
// A display window is visible now.
bool anyDisplayWindowVisible();

// Starts the stacking rule for the application (idempotent).
void installWindowStacking();

// Of `screens` (their geometries), the index of the one a display window
// should open on, given the main window's frame: the screen that overlaps it
// least (ties: the larger screen, then the first). 0 with one screen; -1
// with none.
int chooseDisplayScreen(const QList<QRect>& screens, const QRect& mainFrame);
// The screen for a display window while `mainWindow` (may be null: the
// application's main window as registered, else the active window) is where
// it is.
QScreen* displayScreen(const QWidget* mainWindow = nullptr);
// Puts a display window on displayScreen(), centred in its available area.
void placeOnDisplayScreen(QWidget* window);
// The window the alerts and display placement are relative to.
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// `frame` moved (and shrunk when larger) so it lies inside `available`,
// never below `minimum`.
QRect fitInside(const QRect& frame, const QRect& available, const QSize& minimum = QSize(0, 0));
// Sizes and places a top-level window inside its screen's available area
// (the main window's screen when it has none yet); centred on the main
// window when it has not been placed before.
void placeInsideScreen(QWidget* window);
// A top-level window (a dialog, a sheet, a window of its own) that does not
// lie inside its screen's available area is made smaller (never below its
// least size) and moved into it; one that fits is left where it is. Display
// windows, full-screen and maximized windows, menus and tips are left alone.
void keepInsideScreen(QWidget* window);
// Applies keepInsideScreen to every window as it comes on screen
// (idempotent; the window registry starts it).
void installScreenFitting();

} // namespace corvexa
