#pragma once
// The content of the main window: the host dashboard with the floating
// scratch panel over it while FloatingPanelManager.showScratch is set (a new
// card each time, empty and at the centre), and the receivers of
// "openProject", "importCSV" and "openSettings", which raise the matching
// floating-panel flags. When it comes on screen it records the host
// controller in the flags object.

#include <QPointer>
#include <QWidget>

#include "app/ScratchFloatingPanel.h"
#include "ui/AppContext.h"

namespace corvexa {

class HostDashboardView;

class HostMainView : public QWidget {
    Q_OBJECT
public:
    explicit HostMainView(AppContext& context, QWidget* parent = nullptr);

    HostDashboardView* dashboard() const { return dashboard_; }
    // The scratch panel while the flag shows it.
    ScratchFloatingPanel* scratchPanel() const { return scratch_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScratchPanel();
    void placeScratchPanel();

    AppContext& ctx_;
    HostDashboardView* dashboard_;
    QPointer<ScratchFloatingPanel> scratch_;
    // Where the keyboard was when the panel opened (SCR itself, when it was
    // reached by the keyboard): it goes back there when the panel closes.
    QPointer<QWidget> focusBeforeScratch_;
};

} // namespace corvexa
