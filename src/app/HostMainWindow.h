#pragma once
// The main host window "main-host-window" ("Corvexa", 1200 × 820): the main
// view (the dashboard with its floating scratch panel), the menu bar, and the
// display-awake switch, held while the window is shown. Closing it ends the
// application (asking first while the meet is live): on this desktop the menu
// bar lives in this window, so nothing would be left to reopen it. Outside a
// live meet, changes that no saved project has are never dropped unasked.

#include <QMainWindow>
#include <QPointer>
#include <QWindow>

#include "app/HostMainView.h"
#include "ui/AppContext.h"

namespace corvexa {

class AppCommands;

class HostMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostMainWindow(AppContext& context, QWidget* parent = nullptr);
    ~HostMainWindow() override;

    HostMainView* mainView() const { return view_; }
    HostDashboardView* dashboard() const { return view_->dashboard(); }
    ScratchFloatingPanel* scratchPanel() const { return view_->scratchPanel(); }
    AppCommands& commands() const { return *commands_; }

    static inline const QString kStayAwakeReason = QStringLiteral("Judge Scoring Active");

Q_SIGNALS:
    // The director closed the window: the application ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Holds back the desktop's close of the window while its closing
    // questions are up (see closeEvent).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Outside a live meet, closing with changes that no saved project has
    // asks Save / Don't Save / Cancel; false when the window is to stay.
    bool keepsUnsavedChanges();
    void enableStayAwake();
    void disableStayAwake();

    AppContext& ctx_;
    AppCommands* commands_;
    HostMainView* view_;
    // The window closes once the save under way is written.
    bool closeAfterSave_ = false;
    // Quit while live was answered; the window waits for a save to close.
    bool liveQuitConfirmed_ = false;
    // The close under way, asking its questions: a second close that comes
    // meanwhile (the window's close button pressed while a question is up)
    // is left to the first one's answer.
    bool closing_ = false;
    // The desktop window whose closes are held back meanwhile.
    QPointer<QWindow> watchedWindow_;
};

} // namespace corvexa
