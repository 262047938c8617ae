#pragma once
// Owns the public display window. `show` opens it with a new board when
// none is open and otherwise does nothing at all; closing the window, by its
// close button or by the owner, clears `window` and runs `onClose`. Leaving
// full screen puts the window back on the frame it had before entering.
//
// The application makes one controller and hands it to whoever follows the
// display switch (followDisplaySwitch below).

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

#include "display/BroadcastWindow.h"

namespace corvexa {


class HostController;

class BroadcastWindowController : public QObject {
    Q_OBJECT
public:
    using BoardFactory = std::function<QWidget*()>;

    static constexpr int kFullScreenDelayMs = 200;

    explicit BroadcastWindowController(QObject* parent = nullptr);
    ~BroadcastWindowController() override;

    // Opens the display window with the board `makeBoard` builds, unless a
    // window is open: then it returns at once and changes nothing. On a
    // screen other than the main window's it goes full screen there
    // kFullScreenDelayMs after it appears.
    void show(const BoardFactory& makeBoard);

    // The open display window; none when no display is open.
    BroadcastWindow* window() const { return window_; }
    // Forgets the window (the owner does this after closing it).
    void clearWindow() { window_ = nullptr; }
    // The window's frame just before it last entered full screen.
    std::optional<QRect> normalFrame() const { return normalFrame_; }

    // Set by the owner; run when the window closes.
    std::function<void()> onClose;

private:
    QPointer<BroadcastWindow> window_;
    std::optional<QRect> normalFrame_;
};

// The display switch: when the host's isBroadcastingResults becomes true the
// controller's onClose is set to turn it off again one turn later and the
// window is opened with a board for `host`; when it becomes false, the open
// window is closed and forgotten.
void displaySwitchChanged(HostController& host, BroadcastWindowController& controller);
// Connects the host's switch to displaySwitchChanged for the controller's life.
void followDisplaySwitch(HostController& host, BroadcastWindowController& controller);

} // namespace corvexa
