#pragma once
// The host dashboard that fills the main window: four titled panel cards in
// split views ("setup" and "gymnasts_setup" above, "meet_control" and
// "judges" below) with a setup-focused and a meet-focused layout, the header
// controls and the meet-control toolbar, the host's notice banner, the
// help tour's state and target rectangles, the item sheet state, and the
// receivers of the nine dashboard command notifications.
//
// The receivers live with the dashboard whatever its layout, so a menu
// command never goes unheard; "openHelpOverlay" and the help button first
// return to the split layout, where every tour target is on screen.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

#include "app/DashboardState.h"
#include "model/MeetDocument.h"
#include "ui/AppContext.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QToolButton;

namespace corvexa {

class ConnectivityMonitor;
class MacSplitView;
class NoticeCard;
class PanelCard;
class ScratchFloatingPanel;

// The host controller of the last dashboard made; none before the first.
HostController* activeHostController();

class HostDashboardView : public QWidget {
    Q_OBJECT
public:
    explicit HostDashboardView(AppContext& context, QWidget* parent = nullptr);
    ~HostDashboardView() override;

    // ---- State -------------------------------------------------------------
    const QList<MeetDocument>& projects() const { return projects_; }
    void reloadProjects();

    const std::optional<DashboardSheet>& activeSheet() const { return activeSheet_; }
    void setActiveSheet(const std::optional<DashboardSheet>& sheet);
    // Shows one of the sheets that carry nothing.
    void showSheet(DashboardSheetKind kind);

    const std::optional<Athlete>& editingAthlete() const { return editingAthlete_; }
    void setEditingAthlete(const std::optional<Athlete>& athlete);
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(const std::optional<QString>& message);

    std::optional<HostHelpStep> helpStep() const { return helpStep_; }
    void setHelpStep(std::optional<HostHelpStep> step);
    // The next step; after the last the tour ends.
    void advanceHelpStep();
    // The rectangle the tour points at for a step, with its fallbacks.
    std::optional<QRect> helpTargetFrame(HostHelpStep step) const;

    bool isSetupExpanded() const { return isSetupExpanded_; }
    bool isMeetExpanded() const { return isMeetExpanded_; }
    // Clears the meet focus, then flips the setup focus (and the other way round).
    void toggleSetupFocus();
    void toggleMeetFocus();
    ExpandedPanel expandedPanel() const { return expandedPanel_; }
    void setExpandedPanel(ExpandedPanel panel);
    DashboardLayout dashboardLayout() const { return dashboardLayout_; }

    bool showScratchSheet() const { return showScratchSheet_; }
    void setShowScratchSheet(bool show);
    bool isImportingCSV() const { return isImportingCSV_; }
    void setIsImportingCSV(bool value);
    bool showSettings() const { return showSettings_; }
    void setShowSettings(bool value);
    bool showConfirm() const { return showConfirm_; }
    void setShowConfirm(bool value);

    // "START MEET", "END MEET", "MEET COMPLETED" or "MEET LOCKED" by phase.
    QString meetButtonTitle() const;
    bool isMeetButtonEnabled() const;

    // ---- Help-tour rectangles ----------------------------------------------
    std::optional<QRect> frame(HelpFrame target) const;
    // Rounds the measured rectangle (halves away from zero) and stores it
    // 0.05 s later, unless it equals the stored one.
    void captureFrame(HelpFrame target, const QRectF& measured);
    // Measures the tour targets of the panels and header buttons on the next
    // event-loop turn (the judges panel only when `judgesOnly`).
    void reportFrames(bool judgesOnly = false);

    PanelCard* card(const QString& titleKey) const;
    // Whether a network path exists; made with the dashboard's first
    // appearance and kept while the dashboard lives (none before).
    ConnectivityMonitor* connectivity() const { return connectivity_; }

Q_SIGNALS:
    void projectsChanged();
    void activeSheetChanged();
    void editingAthleteChanged();
    void errorMessageChanged();
    void helpStepChanged();
    void layoutChanged();
    void expandedPanelChanged();
    void showScratchSheetChanged();
    void isImportingCSVChanged();
    void showSettingsChanged();
    void showConfirmChanged();
    void frameStored(corvexa::HelpFrame target);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeSetupHeader();
    QWidget* makeGymnastsHeader();
    QWidget* makeToolbar();
    void observeCommands();
    void applyLayout();
    void scheduleRefresh();
    void refresh();
    void placeOverlays();
    void storeFrameNextTurn(HelpFrame target, QWidget* widget);
    static QRect windowRect(const QWidget* widget);

    AppContext& ctx_;
    HostController& host_;

    QList<MeetDocument> projects_;
    std::optional<DashboardSheet> activeSheet_;
    std::optional<Athlete> editingAthlete_;
    std::optional<QString> errorMessage_;
    std::optional<HostHelpStep> helpStep_;
    bool isSetupExpanded_ = false;
    bool isMeetExpanded_ = false;
    ExpandedPanel expandedPanel_ = ExpandedPanel::normal;
    DashboardLayout dashboardLayout_ = DashboardLayout::normal;
    bool showScratchSheet_ = false;
    bool isImportingCSV_ = false;
    bool showSettings_ = false;
    bool showConfirm_ = false;
    QHash<HelpFrame, QRect> frames_;
    bool hasAppeared_ = false;
    bool refreshQueued_ = false;

    MacSplitView* grid_ = nullptr;
    MacSplitView* setupArea_ = nullptr;
    MacSplitView* meetArea_ = nullptr;
    QList<PanelCard*> cards_;
    QToolButton* setupFocus_ = nullptr;
    QToolButton* help_ = nullptr;
    QToolButton* labels_ = nullptr;
    QToolButton* sessions_ = nullptr;
    QToolButton* assignToEvents_ = nullptr;
    QLabel* gymnastsDemo_ = nullptr;
    QToolButton* meetFocus_ = nullptr;
    QPushButton* meetButton_ = nullptr;
    QLabel* toolbarDemo_ = nullptr;
    QWidget* noticeBand_ = nullptr;
    NoticeCard* notice_ = nullptr;
    QGraphicsOpacityEffect* noticeOpacity_ = nullptr;
    QPointer<ScratchFloatingPanel> scratch_;
    ConnectivityMonitor* connectivity_ = nullptr;
};

} // namespace corvexa
