#pragma once
// The main host window "main-host-window" ("Corvexa", 1200 × 820): the host
// dashboard with the floating scratch panel over it, the menu bar, the
// display-awake switch (on while the window is shown) and the receivers of
// "openProject", "importCSV" and "openSettings", which raise the matching
// floating-panel flags. Closing it ends the application (asking first while
// the meet is live): on this desktop the menu bar lives in this window, so
// nothing would be left to reopen it.

#include <QMainWindow>
#include <QPointer>

#include "app/ScratchFloatingPanel.h"
#include "ui/AppContext.h"

namespace corvexa {

class AppCommands;
class HostDashboardView;
class ScratchFloatingPanel;

class HostMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostMainWindow(AppContext& context, QWidget* parent = nullptr);
    ~HostMainWindow() override;

    HostDashboardView* dashboard() const { return dashboard_; }
    AppCommands& commands() const { return *commands_; }
    // The scratch panel while the flag shows it.
    ScratchFloatingPanel* scratchPanel() const { return scratch_; }

    static inline const QString kStayAwakeReason = QStringLiteral("Judge Scoring Active");

Q_SIGNALS:
    // The director closed the window: the application ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateScratchPanel();
    void placeScratchPanel();

    AppContext& ctx_;
    AppCommands* commands_;
    HostDashboardView* dashboard_;
    QPointer<ScratchFloatingPanel> scratch_;
};

} // namespace corvexa
