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

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

#include "app/DashboardState.h"
#include "model/MeetDocumentStore.h"
#include "ui/AppContext.h"
#include "ui/NoticeCard.h"
#include "ui/ViewSlots.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QToolButton;

namespace corvexa {

class BroadcastWindowController;
class ConnectivityMonitor;
class EntryPanel;
class HostHelpOverlay;
class MeetControlView;
class MeetCoordinator;
class ProjectPicker;
class MacSplitView;
class LastingNoticeList;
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
    // The saved projects as the project list shows them (id, name, file);
    // each is decoded only when it is opened.
    const QList<MeetDocumentStore::StoredDocument>& projects() const { return projects_; }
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
    // The tour's overlay while a step shows.
    HostHelpOverlay* helpOverlay() const;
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
    const std::optional<QString>& importErrorMessage() const { return importErrorMessage_; }
    void setImportErrorMessage(const std::optional<QString>& message);
    bool showImportWarning() const { return showImportWarning_; }
    void setShowImportWarning(bool value);
    const QString& importWarningMessage() const { return importWarningMessage_; }
    void setImportWarningMessage(const QString& message) { importWarningMessage_ = message; }
    bool showResumeAlert() const { return showResumeAlert_; }
    // A resume offer is open, or its Resume waits for the snapshot's check
    // (the host keeps the snapshot it offers).
    bool hasPendingSnapshot() const { return hasPendingSnapshot_; }
    bool showNoInternetAlert() const { return showNoInternetAlert_; }
    void setShowNoInternetAlert(bool value);

    // ---- Sheets and alerts ---------------------------------------------------
    // The item sheet, the athlete editor, the settings sheet and the project
    // picker while they are up (none otherwise).
    QDialog* itemSheetWindow() const { return itemSheet_; }
    QDialog* editorSheetWindow() const { return editorSheet_; }
    QDialog* settingsSheetWindow() const { return settingsSheet_; }
    QDialog* projectPickerWindow() const;
    QDialog* noInternetAlertWindow() const { return noInternetAlert_; }

    // Starts or ends the meet as its day allows (START MEET also takes up
    // the session END MEET stopped); nothing otherwise.
    void confirmStartOrEndMeet();
    // The offer to resume a live meet left behind by the last run (or one
    // ended, which says so, or in its setup, that no saved project holds): checked
    // one turn after the dashboard first appears (and on later appearances
    // while no offer is open), by the head of the snapshot; the offer comes
    // on the next turn, while the whole file is checked on a worker, and is
    // withdrawn should the file not decode.
    void checkForUnfinishedMeet();
    // Resumes once the snapshot is decoded (on a worker): at once when the
    // check has ended, else when it ends.
    void resumeLastMeet();
    void discardLastMeet();
    // The CSV file chooser's answer: a file, none (closed), or an error text.
    void handleImporterResult(const std::optional<QString>& file, const std::optional<QString>& error = std::nullopt);
    // Reads the athlete CSV file and replaces the roster (refused while live
    // or when an import may not replace the roster, see refuseAthleteImport).
    // Over a roster that holds athletes it asks first, naming how many go
    // and how many come (Cancel the default).
    void importAthletesCSV(const QString& path);
    // True, with the host's notice, when no project may be opened now: while
    // the meet is live ("End meet first").
    static bool refuseProjectOpen(HostController& host);
    // The actions these refusals name (HostController::postRefusal): their
    // notices go once the action succeeds, and "End meet first" also once
    // the meet is no longer live.
    static inline const QString kOpenProjectAction = QStringLiteral("openProject");
    static inline const QString kImportAthletesAction = QStringLiteral("importAthletes");
    // True, with the host's notice saying why and what to do, when an import
    // may not replace the roster now: while the meet is live, while a session
    // is under way, or while any session lists athletes, which the imported
    // roster would not hold.
    static bool refuseAthleteImport(HostController& host);
    // Hands the edited athlete to the host; a refusal is shown over the
    // editor, which stays open.
    void saveEditedAthlete(const Athlete& athlete);
    // The roster entry with the id as it is stored now, if any.
    std::optional<Athlete> storedAthlete(const QUuid& id) const;

    // "START MEET", "END MEET", "MEET COMPLETED" or "MEET LOCKED" by what
    // the meet's day allows.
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
    EntryPanel* entryPanel() const { return entryPanel_; }
    MeetControlView* meetControl() const { return meetControl_; }
    // Whether a network path exists; made with the dashboard's first
    // appearance and kept while the dashboard lives (none before).
    ConnectivityMonitor* connectivity() const { return connectivity_; }
    // The active-event follower, held while the dashboard lives.
    MeetCoordinator& coordinator() const { return *coordinator_; }
    // The public display window that follows the host's display switch.
    BroadcastWindowController& broadcastWindow() const { return *broadcast_; }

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
    void importErrorMessageChanged();
    void showImportWarningChanged();
    void showResumeAlertChanged();
    void showNoInternetAlertChanged();
    void frameStored(corvexa::HelpFrame target);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A view lent through the registry's slot, or an empty holder.
    template <class Request>
    QWidget* lentView(const QString& slot, const Request& request, const QString& objectName);
    QWidget* makeSetupHeader();
    QWidget* makeGymnastsHeader();
    QWidget* makeToolbar();
    void observeCommands();
    void applyLayout();
    void scheduleRefresh();
    void refresh();
    void placeOverlays();
    void storeFrameNextTurn(HelpFrame target, QWidget* widget);
    // Sheets and alerts follow their state one event-loop turn after it changes.
    void presentItemSheet();
    void presentEditorSheet();
    void presentSettingsSheet();
    void presentProjectPicker();
    void presentConfirm();
    void presentImportChooser();
    void presentImportWarning();
    void presentResumeAlert();
    // Whether a snapshot of a meet in this phase is offered for resuming.
    static bool isOffered(const std::optional<MeetPhase>& phase);
    void presentNoInternetAlert();
    void presentError(const QString& title, const QString& text, QWidget* over);
    QDialog* makeItemSheet(const DashboardSheet& sheet);
    void followConnectivity();
    void updateHelpOverlay();
    static QRect windowRect(const QWidget* widget);

    AppContext& ctx_;
    HostController& host_;

    QList<MeetDocumentStore::StoredDocument> projects_;
    std::optional<DashboardSheet> activeSheet_;
    std::optional<Athlete> editingAthlete_;
    // The athlete as the open editor showed it, so that Save writes only
    // what the director changed over the athlete as stored by then.
    std::optional<Athlete> editorOpenedWith_;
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
    std::optional<QString> importErrorMessage_;
    bool showImportWarning_ = false;
    QString importWarningMessage_;
    bool showResumeAlert_ = false;
    bool hasPendingSnapshot_ = false;
    bool showNoInternetAlert_ = false;
    QHash<HelpFrame, QRect> frames_;
    bool hasAppeared_ = false;
    bool refreshQueued_ = false;

    EntryPanel* entryPanel_ = nullptr;
    MeetControlView* meetControl_ = nullptr;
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
    // Shown while a Resume waits for the snapshot's check.
    QLabel* resumeWaiting_ = nullptr;
    QWidget* noticeBand_ = nullptr;
    NoticeCard::Band noticePlaces_;
    NoticeCard* notice_ = nullptr;
    LastingNoticeList* lasting_ = nullptr;
    QGraphicsOpacityEffect* noticeOpacity_ = nullptr;
    bool noticeWasShown_ = false;
    QPointer<ScratchFloatingPanel> scratch_;
    ConnectivityMonitor* connectivity_ = nullptr;
    QPointer<QDialog> itemSheet_;
    QString itemSheetIdentity_;
    QPointer<QDialog> editorSheet_;
    QPointer<QDialog> settingsSheet_;
    QPointer<QDialog> noInternetAlert_;
    QPointer<ProjectPicker> projectPicker_;
    QPointer<HostHelpOverlay> helpOverlay_;
    BroadcastWindowController* broadcast_ = nullptr;
    MeetCoordinator* coordinator_ = nullptr;
};

} // namespace corvexa
