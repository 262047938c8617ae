/*
 * Builds the host's dashboard from four panel cards in nested split views and keeps it in step
 * with the host. Sheets and questions are asked for by setting a piece of state, which emits its
 * signal and queues a present method for the next event-loop turn; that method compares the state
 * with the window that is open. Host changes gather in one queued refresh of the meet button, the
 * badges and the notice places. The help tour works on widget rectangles that are measured after
 * layout, stored by target and announced, so its ring can follow. The header widgets must exist
 * before the first layout and refresh, which use them unchecked.
 */
#include "app/HostDashboardView.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/EntryPanel.h"
#include "app/HostHelpOverlay.h"
#include "app/MeetControlView.h"
#include "app/DashboardSessionSheets.h"
#include "app/PanelCard.h"
#include "app/ProjectPicker.h"
#include "app/ScratchFloatingPanel.h"
#include "display/BroadcastWindowController.h"
#include "host/MeetCoordinator.h"
#include "host/HostController.h"
#include "link/ConnectivityMonitor.h"
#include "model/Json.h"
#include "model/Log.h"
#include "model/MeetDocumentStore.h"
#include "model/NotificationCenter.h"
#include "model/Texts.h"
#include "results/HostScoreReviewView.h"
#include "ui/Tints.h"
#include "ui/CommandNotifications.h"
#include "ui/ElidedText.h"
#include "ui/FloatingPanelManager.h"
#include "ui/LongPressDetector.h"
#include "ui/MacSplitView.h"
#include "ui/LastingNoticeList.h"
#include "ui/NoticeCard.h"
#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"
#include "ui/ViewSlots.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

namespace {

// A guarded pointer, so it turns null by itself when the host is destroyed. Being a function's
// static, it is created at first use.
QPointer<HostController>& activeHost()
{
    static QPointer<HostController> host;
    return host;
}

// captureFrame() stores a rectangle this long after it was measured.
constexpr int kFrameStoreDelayMs = 50;
// Below this available height the meet's panels take half the dashboard.
constexpr int kLowScreenHeight = 900;
constexpr int kIconSize = 18;

// An empty tooltip key leaves the button without a tooltip. With Qt::TabFocus a click does not
// take the keyboard focus, so a field being edited keeps it. The button has no parent until the
// caller puts it in a layout.
QToolButton* headerButton(const QString& objectName, const QString& symbol, const QString& tooltipKey)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(symbolIcon(symbol));
    button->setIconSize(QSize(kIconSize, kIconSize));
    if (!tooltipKey.isEmpty())
        button->setToolTip(localizedText(tooltipKey));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Also makes the badge for a waiting Resume, whose text is replaced afterwards; the look is what
// they share.
QLabel* demoBadge(const QString& objectName)
{
    auto* label = new QLabel(localizedText(QStringLiteral("DEMO MODE")));
    label->setObjectName(objectName);
    QFont caption = label->font();
    caption.setBold(true);
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    label->setFont(caption);
    // Orange, deep enough to read on the panels in every background style.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(readableOnPanels(QColor(0xff, 0x95, 0x00)).name()));
    return label;
}

// For the log only; a rectangle not measured yet reads "nil".
QString rectText(const std::optional<QRect>& r)
{
    if (!r)
        return QStringLiteral("nil");
    return QStringLiteral("(%1, %2, %3, %4)").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height());
}

} // namespace

// The registry may have no view for a slot. A plain widget then takes its place, so a card has
// content to lay out either way. A view that brings its own object name keeps it.
template <class Request>
QWidget* HostDashboardView::lentView(const QString& slot, const Request& request, const QString& objectName)
{
    QWidget* view = ctx_.windows.makeView(slot, request);
    if (!view)
        view = new QWidget;
    if (view->objectName().isEmpty())
        view->setObjectName(objectName);
    return view;
}

// Null until a dashboard has been built and again once its host is destroyed; callers have to
// check. It follows the life of the host, not that of the dashboard.
HostController* activeHostController()
{
    return activeHost().data();
}

// Built from the inside out: panel contents, cards, splits, then what lies over them. Signals are
// connected once the widgets they touch exist.
HostDashboardView::HostDashboardView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , host_(context.host)
    , projects_(MeetDocumentStore::shared().listAll())
{
    setObjectName(QStringLiteral("host-dashboard"));
    // The dashboard built last decides which host activeHostController() returns.
    activeHost() = &host_;

    // The panels' contents: the entry panel is ours; the others are lent by
    // their folders through the registry's view slots (empty until then).
    entryPanel_ = new EntryPanel(ctx_);
    // The list hands the chosen athlete to setEditingAthlete(), which looks up the stored version
    // before the editor opens.
    QWidget* gymnastsSetup = lentView(ViewSlot::gymnastsSetup,
                                      GymnastsSetupRequest{[this](const Athlete& a) { setEditingAthlete(a); }},
                                      QStringLiteral("gymnasts-setup-container"));
    auto* meetColumn = new QWidget;
    auto* meetColumnLayout = new QVBoxLayout(meetColumn);
    meetColumnLayout->setContentsMargins(0, 0, 0, 0);
    meetColumnLayout->setSpacing(3);
    meetControl_ = new MeetControlView(ctx_);
    auto* scoreReview = new HostScoreReviewView(host_, ctx_.settings, &ctx_.dialogs);
    // The meet control keeps the height it needs, and the score review takes the rest of the
    // column.
    meetColumnLayout->addWidget(meetControl_, 0);
    meetColumnLayout->addWidget(scoreReview, 1);
    QWidget* judgeAssignment =
        lentView(ViewSlot::judgeAssignment, PlainViewRequest{}, QStringLiteral("judge-assignment-view"));

    // The header makers also fill members such as setupFocus_, help_ and sessions_, which the
    // layout, the refresh and the help tour read later. The judges' card has no header row of its
    // own.
    auto* setupCard = new PanelCard(ctx_.settings, QStringLiteral("setup"), makeSetupHeader(), entryPanel_);
    auto* gymnastsCard =
        new PanelCard(ctx_.settings, QStringLiteral("gymnasts_setup"), makeGymnastsHeader(), gymnastsSetup);
    auto* meetCard = new PanelCard(ctx_.settings, QStringLiteral("meet_control"), makeToolbar(), meetColumn);
    auto* judgesCard = new PanelCard(ctx_.settings, QStringLiteral("judges"), nullptr, judgeAssignment);
    // card() searches this list by title key. The object names come from the same keys: "judges"
    // gives "card-judges".
    cards_ = {setupCard, gymnastsCard, meetCard, judgesCard};
    for (PanelCard* card : cards_)
        card->setObjectName(QStringLiteral("card-") + card->titleKey());

    setupArea_ = new MacSplitView(Qt::Horizontal, setupCard, gymnastsCard);
    setupArea_->setObjectName(QStringLiteral("setup-area"));
    meetArea_ = new MacSplitView(Qt::Horizontal, meetCard, judgesCard);
    meetArea_->setObjectName(QStringLiteral("meet-area"));
    // The two areas are whole units for applyLayout(), which hides one of them to give the other
    // the full height.
    grid_ = new MacSplitView(Qt::Vertical, setupArea_, meetArea_);
    grid_->setObjectName(QStringLiteral("dashboard-grid"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 0, 6, 6);
    root->setSpacing(4);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    root->addWidget(divider);
    // The grid alone stretches, so extra height goes to the panels and none to the divider or the
    // notice band.
    root->addWidget(grid_, 1);

    // The notice banner: a low strip in a band of its own above the panels,
    // kept whether a notice shows or not, so a notice neither covers a
    // control nor moves one under the pointer when it comes or goes.
    // Beside it, while any is open, the list of notices that last: no
    // passing notice hides one.
    noticePlaces_ = NoticeCard::makeBand(QStringLiteral("notice"), QMargins(0, 2, 0, 0), this, true);
    noticeBand_ = noticePlaces_.band;
    // Index 1 puts the band between the divider at 0 and the grid, which moves to 2.
    root->insertWidget(1, noticeBand_);
    // The cards lie over their places, above the panels, so that a message
    // longer than the band shows whole over them while it stays.
    notice_ = new NoticeCard(host_, this, NoticeCard::Style::strip);
    notice_->placeOver(noticePlaces_.place);
    lasting_ = new LastingNoticeList(host_, this);
    lasting_->placeOver(noticePlaces_.lastingPlace);
    // Stays on the card for good; refresh() animates its opacity when a notice appears.
    noticeOpacity_ = new QGraphicsOpacityEffect(notice_);
    noticeOpacity_->setOpacity(1.0);
    notice_->setGraphicsEffect(noticeOpacity_);

    coordinator_ = new MeetCoordinator(host_, this);
    // The public display window follows the host's display switch: on opens
    // it, off closes it, and closing it by hand turns the switch off.
    broadcast_ = new BroadcastWindowController(this);
    followDisplaySwitch(host_, *broadcast_);
    // Waits one turn like the dashboard's own sheets, and runs for both values of the flag: the
    // same method opens and closes the picker.
    connect(&ctx_.panels, &FloatingPanelManager::showProjectPickerChanged, this,
            [this] { QTimer::singleShot(0, this, &HostDashboardView::presentProjectPicker); });

    // The meet button follows the meet's day: its phase, its sessions and,
    // after END MEET, whether a stopped session has athletes left.
    for (auto signal : {&HostController::meetChanged, &HostController::isDemoModeChanged,
                        &HostController::sessionsChanged, &HostController::activeSessionIDChanged,
                        &HostController::scoreLogsChanged, &HostController::finalResultsChanged})
        connect(&host_, signal, this, &HostDashboardView::scheduleRefresh);
    // Notices refresh at once, while the signals above go through scheduleRefresh(), which folds a
    // burst of them into one pass.
    connect(&host_, &HostController::systemNoticeChanged, this, &HostDashboardView::refresh);
    connect(&host_, &HostController::lastingNoticesChanged, this, &HostDashboardView::refresh);
    observeCommands();
    // A rectangle measured while a step shows moves its ring.
    connect(this, &HostDashboardView::frameStored, this, [this] {
        // Without a tour the rectangle is only stored, ready for when one starts.
        if (helpOverlay_)
            updateHelpOverlay();
    });
    // Takes care of the two session sheets that presentItemSheet() leaves out.
    new DashboardSessionSheets(*this, ctx_);
    // These come last because they touch the focus buttons, the help button, the badges and the
    // notice places made above. The window has not been shown yet, so applyLayout() measures
    // nothing here.
    applyLayout();
    refresh();
}

HostDashboardView::~HostDashboardView()
{
    // The sheets belong to the window; the picker and the views act on us.
    for (QDialog* sheet : {static_cast<QDialog*>(projectPicker_.data()), itemSheet_.data(), editorSheet_.data(),
                           settingsSheet_.data(), noInternetAlert_.data()}) {
        // The pointers are null for sheets that are not open.
        if (sheet) {
            // Disconnected first, so that nothing a sheet emits while it goes reaches a dashboard
            // that is being destroyed. The delete is immediate because a sheet left for the event
            // loop could still act on the dashboard's reference.
            sheet->disconnect(this);
            delete sheet;
        }
    }
}

// ---- Header controls --------------------------------------------------------

QWidget* HostDashboardView::makeSetupHeader()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // No tooltip key is given. The icon set here is replaced by applyLayout(), which shows whether
    // the button expands or returns to the split.
    setupFocus_ = headerButton(QStringLiteral("setup-focus-toggle"), QStringLiteral("rectangle.expand.vertical"), {});
    connect(setupFocus_, &QToolButton::clicked, this, &HostDashboardView::toggleSetupFocus);
    help_ = headerButton(QStringLiteral("help-button"), QStringLiteral("questionmark.circle"), QStringLiteral("Help"));
    // The tour starts at its first step again on each click, even when another step is showing.
    connect(help_, &QToolButton::clicked, this, [this] { setHelpStep(HostHelpStep::importAthletes); });
    // Held 2 s on an empty roster: the demo meet.
    connect(new LongPressDetector(help_), &LongPressDetector::longPressed, this, [this] {
        // Checked when the press is reported: with even one athlete on the roster, holding the
        // button starts no demo.
        if (host_.roster().athletes().isEmpty())
            host_.startDemoMode();
    });
    layout->addWidget(setupFocus_);
    layout->addStretch(1);
    layout->addWidget(help_);
    return row;
}

QWidget* HostDashboardView::makeGymnastsHeader()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Kept as a member because the help tour measures it: reportFrames() stores this button's
    // rectangle as that of the smart filter button.
    labels_ = headerButton(QStringLiteral("labels-button"), QStringLiteral("tag"), QStringLiteral("Labels / Tags"));
    // Opens a window of its own through the registry, not a sheet of the dashboard.
    connect(labels_, &QToolButton::clicked, this, [this] { ctx_.windows.open(QStringLiteral("reports-center")); });
    sessions_ = headerButton(QStringLiteral("sessions-button"), QStringLiteral("figure.run.square.stack"),
                             QStringLiteral("Sessions"));
    connect(sessions_, &QToolButton::clicked, this, [this] { showSheet(DashboardSheetKind::sessionFlow); });
    // Shows text instead of a symbol, so it is built here and not by headerButton(). Nothing else
    // refers to it, so no member keeps it.
    auto* scratch = new QToolButton;
    scratch->setObjectName(QStringLiteral("scratch-button"));
    scratch->setText(localizedText(QStringLiteral("SCR")));
    scratch->setToolTip(localizedText(QStringLiteral("Scratch")));
    QFont small = scratch->font();
    small.setPixelSize(11);
    scratch->setFont(small);
    scratch->setStyleSheet(QStringLiteral(
        "QToolButton { padding: 2px 6px; border-radius: 6px; background: rgba(255, 255, 255, 140);"
        " border: 1px solid rgba(0, 0, 0, 30); }"
        "QToolButton:pressed { background: rgba(0, 0, 0, 40); }")
        + focusRingCss(QStringLiteral("QToolButton"), 6));
    // Asks the panel manager for the scratch panel and does not call setShowScratchSheet() itself.
    connect(scratch, &QToolButton::clicked, this, [this] { ctx_.panels.setShowScratch(true); });
    gymnastsDemo_ = demoBadge(QStringLiteral("gymnasts-demo-badge"));
    assignToEvents_ = headerButton(QStringLiteral("assign-to-events-button"), QStringLiteral("sidebar.left"),
                                   QStringLiteral("Show / Hide Assign to Events"));
    // The click only flips the manager's flag.
    connect(assignToEvents_, &QToolButton::clicked, this,
            [this] { ctx_.panels.setShowGymnastEvents(!ctx_.panels.showGymnastEvents()); });
    // The icon follows the manager's signal and not the click, so it also changes when the panel
    // is shown or hidden from somewhere else.
    connect(&ctx_.panels, &FloatingPanelManager::showGymnastEventsChanged, this, [this] {
        assignToEvents_->setIcon(symbolIcon(ctx_.panels.showGymnastEvents() ? QStringLiteral("sidebar.right")
                                                                            : QStringLiteral("sidebar.left")));
    });
    layout->addWidget(labels_);
    layout->addWidget(sessions_);
    layout->addWidget(scratch);
    layout->addWidget(gymnastsDemo_);
    layout->addStretch(1);
    layout->addWidget(assignToEvents_);
    return row;
}

QWidget* HostDashboardView::makeToolbar()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    meetFocus_ = headerButton(QStringLiteral("meet-focus-toggle"), QStringLiteral("rectangle.expand.vertical"), {});
    connect(meetFocus_, &QToolButton::clicked, this, &HostDashboardView::toggleMeetFocus);
    meetButton_ = new QPushButton;
    meetButton_->setObjectName(QStringLiteral("meet-button"));
    // A click starts or ends nothing by itself. It asks for the confirmation, and presentConfirm()
    // decides from the meet's day at that moment which question fits.
    connect(meetButton_, &QPushButton::clicked, this, [this] { setShowConfirm(true); });
    auto* awards = headerButton(QStringLiteral("awards-button"), QStringLiteral("rosette"), QStringLiteral("Awards Results"));
    connect(awards, &QToolButton::clicked, this, [this] { showSheet(DashboardSheetKind::awards); });
    auto* preview = headerButton(QStringLiteral("public-preview-button"), QStringLiteral("chart.xyaxis.line"),
                                 QStringLiteral("Public Preview"));
    // This button and the results button post the command, which comes back through
    // observeCommands() and opens the sheet there, so the command's other observers hear of the
    // click too. Awards sets its sheet directly.
    connect(preview, &QToolButton::clicked, this,
            [] { postCommandNotification(CommandNotification::openPublicPreview); });
    auto* results = headerButton(QStringLiteral("official-results-button"), QStringLiteral("list.number"),
                                 QStringLiteral("Official Results"));
    connect(results, &QToolButton::clicked, this,
            [] { postCommandNotification(CommandNotification::openOfficialResults); });
    toolbarDemo_ = demoBadge(QStringLiteral("toolbar-demo-badge"));
    // While a Resume waits for its file's check the window shows the meet it
    // had (an empty New Meet at start): this says the unfinished meet is on its way.
    // It takes what room the toolbar has left, shortened with "…" where that
    // is little, so that it never widens the window.
    resumeWaiting_ = demoBadge(QStringLiteral("resume-waiting-badge"));
    // Replaces the "DEMO MODE" text the badge was made with.
    setElidedText(resumeWaiting_, localizedText(QStringLiteral("resume_waiting")));
    resumeWaiting_->setVisible(false);
    layout->addWidget(meetFocus_);
    layout->addWidget(meetButton_);
    layout->addWidget(awards);
    layout->addWidget(preview);
    layout->addWidget(results);
    layout->addWidget(toolbarDemo_);
    // The badge, when shown, takes the room the stretch holds otherwise.
    layout->addWidget(resumeWaiting_, 1);
    // A spacer without a stretch factor: while the waiting badge is hidden it takes up the free
    // width and keeps the buttons to the left, and while the badge shows, the badge's factor of 1
    // wins.
    layout->addStretch(0);
    return row;
}

// ---- Notifications -----------------------------------------------------------

void HostDashboardView::observeCommands()
{
    // The handlers go through the same setters as the buttons, so a command and a click lead to
    // the same state. Windows open a turn later, after the poster of the command has got control
    // back.
    auto& center = NotificationCenter::instance();
    center.observe(CommandNotification::openAwards, this, [this](const Notification&) {
        showSheet(DashboardSheetKind::awards);
    });
    center.observe(CommandNotification::openSessionConfirmation, this, [this](const Notification&) {
        logLine(QStringLiteral("[HostDashboardView] Notification .openSessionConfirmation received"));
        // The active session may be missing; the log then says "nil" and the sheet is asked for
        // all the same.
        const auto active = host_.sessionPlan().activeID();
        logLine(QStringLiteral("[HostDashboardView] setting activeSheet = .sessionConfirmation | sessions.count=")
                + QString::number(host_.sessionPlan().sessions().size()) + QStringLiteral(" currentEditingSessionName=")
                + host_.currentEditingSessionName() + QStringLiteral(" activeSessionID=")
                + (active ? uuidText(*active) : QStringLiteral("nil")));
        setActiveSheet(DashboardSheet{DashboardSheetKind::sessionConfirmation, std::nullopt});
    });
    center.observe(CommandNotification::openSessionsList, this, [this](const Notification&) {
        showSheet(DashboardSheetKind::sessionFlow);
    });
    // Rereads the folder, so a project that was just saved is in the list without the picker being
    // opened again.
    center.observe(CommandNotification::projectSaved, this, [this](const Notification&) { reloadProjects(); });
    center.observe(CommandNotification::openHelpOverlay, this, [this](const Notification&) {
        setHelpStep(HostHelpStep::importAthletes);
    });
    // Sets the flag only; the checks that can refuse an import are made in presentImportChooser(),
    // before a file is chosen.
    center.observe(CommandNotification::importCSV, this, [this](const Notification&) { setIsImportingCSV(true); });
    center.observe(CommandNotification::openSettings, this, [this](const Notification&) { setShowSettings(true); });
    center.observe(CommandNotification::openOfficialResults, this, [this](const Notification&) {
        showSheet(DashboardSheetKind::results);
    });
    center.observe(CommandNotification::openPublicPreview, this, [this](const Notification&) {
        showSheet(DashboardSheetKind::publicPreview);
    });
}

// ---- State -------------------------------------------------------------------

void HostDashboardView::reloadProjects()
{
    // The list is replaced whole and announced even when nothing in the folder changed.
    projects_ = MeetDocumentStore::shared().listAll();
    Q_EMIT projectsChanged();
}

void HostDashboardView::setActiveSheet(const std::optional<DashboardSheet>& sheet)
{
    // Listeners hear of the new value before the sheet exists. Two calls in one turn queue two
    // runs that both see the last value: after awards and then results, the first run opens
    // results and the second finds it open.
    activeSheet_ = sheet;
    Q_EMIT activeSheetChanged();
    QTimer::singleShot(0, this, &HostDashboardView::presentItemSheet);
}

void HostDashboardView::showSheet(DashboardSheetKind kind)
{
    // The commands and buttons name only a kind, so the sheet's second field stays empty.
    setActiveSheet(DashboardSheet{kind, std::nullopt});
}

// No athlete closes the editor: the queued presentEditorSheet() then drops the open sheet without
// saving.
void HostDashboardView::setEditingAthlete(const std::optional<Athlete>& athlete)
{
    // A list hands over its own copy of the athlete, which may not hold what
    // was saved since: the editor works on the athlete as stored.
    editingAthlete_ = athlete ? storedAthlete(athlete->id).value_or(*athlete) : athlete;
    Q_EMIT editingAthleteChanged();
    QTimer::singleShot(0, this, &HostDashboardView::presentEditorSheet);
}

void HostDashboardView::setErrorMessage(const std::optional<QString>& message)
{
    // Only records and announces the message; the alert is presented separately by presentError().
    errorMessage_ = message;
    Q_EMIT errorMessageChanged();
}

// Moves the tour to a step, or ends it when there is none. The overlay is first placed with the
// rectangles known so far; fresh ones are measured a turn later and reach it through frameStored.
void HostDashboardView::setHelpStep(std::optional<HostHelpStep> step)
{
    // Every target of the tour is on screen only in the split layout.
    if (step && (isSetupExpanded_ || isMeetExpanded_)) {
        // Both flags are cleared before a single applyLayout(), so the layout goes straight back
        // to the split.
        isSetupExpanded_ = false;
        isMeetExpanded_ = false;
        applyLayout();
    }
    helpStep_ = step;
    Q_EMIT helpStepChanged();
    updateHelpOverlay();
    // Before the first show the widgets have no final geometry, so there is nothing worth
    // measuring.
    if (hasAppeared_)
        reportFrames();
}

HostHelpOverlay* HostDashboardView::helpOverlay() const
{
    return helpOverlay_;
}

// Creates, moves or removes the overlay to match helpStep_. It runs at each change of step and for
// each rectangle stored while the overlay is open.
void HostDashboardView::updateHelpOverlay()
{
    if (!helpStep_) {
        if (helpOverlay_) {
            // Hidden at once because deleteLater() waits for the event loop. The deletion has to
            // wait, since the end of the tour may be asked for by the overlay's own callback. With
            // the pointer cleared, a new tour makes a new overlay.
            helpOverlay_->hide();
            helpOverlay_->deleteLater();
            helpOverlay_ = nullptr;
        }
        return;
    }
    // A target that has not been measured gives no rectangle; the overlay is shown without one and
    // updated when frameStored arrives.
    const auto target = helpTargetFrame(*helpStep_);
    const std::optional<QRectF> targetF = target ? std::optional<QRectF>(QRectF(*target)) : std::nullopt;
    if (!helpOverlay_) {
        helpOverlay_ = new HostHelpOverlay(*helpStep_, targetF, [this] { advanceHelpStep(); }, this);
        helpOverlay_->setOnEnd([this] { setHelpStep(std::nullopt); });
        // The overlay is in no layout: it gets the dashboard's full area here, and resizeEvent()
        // keeps it that way.
        helpOverlay_->setGeometry(rect());
        helpOverlay_->show();
    } else {
        helpOverlay_->setStep(*helpStep_, targetF);
    }
    // Raised on each update, since notices and the scratch panel are siblings that may have come
    // on top since.
    helpOverlay_->raise();
}

void HostDashboardView::advanceHelpStep()
{
    // After the last step nextHelpStep() has none to give, and passing that on ends the tour.
    // Without a running tour this changes nothing on screen.
    setHelpStep(helpStep_ ? nextHelpStep(*helpStep_) : std::nullopt);
}

// Maps a step to the rectangle its ring goes round. Steps that point at a single button fall back
// on the whole gymnasts panel while the button has not been measured, except createSession, which
// then has no rectangle.
std::optional<QRect> HostDashboardView::helpTargetFrame(HostHelpStep step) const
{
    switch (step) {
    case HostHelpStep::importAthletes: return frame(HelpFrame::setupPanel);
    case HostHelpStep::gymnastSetup: return frame(HelpFrame::gymnastSetup);
    case HostHelpStep::createSession: {
        const auto target = frame(HelpFrame::sessionsButton);
        logLine(QStringLiteral("Step: createSession Frame: ") + rectText(target));
        return target;
    }
    case HostHelpStep::assignSession: {
        const auto target = frame(HelpFrame::assignToEventsButton);
        return target ? target : frame(HelpFrame::gymnastSetup);
    }
    case HostHelpStep::activateSession: {
        const auto target = frame(HelpFrame::smartFilterButton);
        return target ? target : frame(HelpFrame::gymnastSetup);
    }
    case HostHelpStep::assignJudges: return frame(HelpFrame::judgesPanel);
    case HostHelpStep::startMeet: return frame(HelpFrame::meetControlPanel);
    }
    // Reached only by a value outside the listed steps; it then has no target.
    return std::nullopt;
}

void HostDashboardView::toggleSetupFocus()
{
    // The other focus is cleared first, so the two flags are not both set. Pressing the button of
    // an expanded area brings the split back; pressing it while the meet area is expanded goes
    // straight over to the setup area.
    isMeetExpanded_ = false;
    isSetupExpanded_ = !isSetupExpanded_;
    applyLayout();
}

void HostDashboardView::toggleMeetFocus()
{
    // The mirror of toggleSetupFocus(): the setup focus goes before this one flips.
    isSetupExpanded_ = false;
    isMeetExpanded_ = !isMeetExpanded_;
    applyLayout();
}

void HostDashboardView::setExpandedPanel(ExpandedPanel panel)
{
    // Recorded and announced only. applyLayout() goes by isSetupExpanded_ and isMeetExpanded_, not
    // by this value.
    expandedPanel_ = panel;
    Q_EMIT expandedPanelChanged();
}

// The scratch panel exists only while it is shown: showing creates it, hiding destroys it. Asking
// for the state it already has creates no second panel, though the signal is still emitted.
void HostDashboardView::setShowScratchSheet(bool show)
{
    showScratchSheet_ = show;
    if (show && !scratch_) {
        scratch_ = new ScratchFloatingPanel(host_, ctx_.dialogs, this);
        // The panel does not close itself; it asks, and the flag and the widget change together
        // here.
        connect(scratch_, &ScratchFloatingPanel::closeRequested, this, [this] { setShowScratchSheet(false); });
        connect(scratch_, &ScratchFloatingPanel::offsetChanged, this, &HostDashboardView::placeOverlays);
        scratch_->show();
    } else if (!show && scratch_) {
        scratch_->hide();
        // closeRequested comes from this very panel, so it must outlive the current call.
        scratch_->deleteLater();
        scratch_ = nullptr;
    }
    placeOverlays();
    Q_EMIT showScratchSheetChanged();
}

void HostDashboardView::setIsImportingCSV(bool value)
{
    // Only true queues the chooser. presentImportChooser() looks at the flag again, so a request
    // withdrawn within the same turn opens nothing.
    isImportingCSV_ = value;
    Q_EMIT isImportingCSVChanged();
    if (value)
        QTimer::singleShot(0, this, &HostDashboardView::presentImportChooser);
}

void HostDashboardView::setShowSettings(bool value)
{
    showSettings_ = value;
    Q_EMIT showSettingsChanged();
    // Queued for false as well, because presentSettingsSheet() also does the closing.
    QTimer::singleShot(0, this, &HostDashboardView::presentSettingsSheet);
}

void HostDashboardView::setShowConfirm(bool value)
{
    // False just resets the flag, as presentConfirm() does once it is answered; a question already
    // on screen is not closed by it.
    showConfirm_ = value;
    Q_EMIT showConfirmChanged();
    if (value)
        QTimer::singleShot(0, this, &HostDashboardView::presentConfirm);
}

QString HostDashboardView::meetButtonTitle() const
{
    const MeetDay day = host_.meetDay();
    // Asked before the stage, because an ended meet may still be startable: with a stopped session
    // that can go on the title is START MEET, and without one the same stage gives MEET COMPLETED.
    if (day.mayStart())
        return localizedText(QStringLiteral("START MEET"));
    // Each stage is listed and there is no default, so a compiler that warns about unhandled
    // values points here when a stage is added.
    switch (day.stage()) {
    case MeetStage::live: return localizedText(QStringLiteral("END MEET"));
    case MeetStage::locked: return localizedText(QStringLiteral("MEET LOCKED"));
    case MeetStage::preparing:
    case MeetStage::deployed:
    case MeetStage::ended: break;
    }
    return localizedText(QStringLiteral("MEET COMPLETED"));
}

bool HostDashboardView::isMeetButtonEnabled() const
{
    // The same two conditions presentConfirm() checks, so the button can be pressed when there is
    // a question to ask.
    const MeetDay day = host_.meetDay();
    return day.mayStart() || day.mayEnd();
}

// Gives null for a key no card has. showEvent() uses the "judges" card without a check, so that
// key has to stay in step with the constructor.
PanelCard* HostDashboardView::card(const QString& titleKey) const
{
    for (PanelCard* c : cards_)
        if (c->titleKey() == titleKey)
            return c;
    return nullptr;
}

// ---- Help-tour rectangles -----------------------------------------------------

std::optional<QRect> HostDashboardView::frame(HelpFrame target) const
{
    // Nothing stored means not measured yet; helpTargetFrame() relies on this to choose its
    // fallback.
    const auto it = frames_.constFind(target);
    return it == frames_.cend() ? std::nullopt : std::optional<QRect>(*it);
}

// Rounds to whole pixels before comparing, so tiny differences do not move the ring: x 10.4 with
// width 199.6 becomes 10 and 200.
void HostDashboardView::captureFrame(HelpFrame target, const QRectF& measured)
{
    const QRect rounded(int(std::round(measured.x())), int(std::round(measured.y())), int(std::round(measured.width())),
                        int(std::round(measured.height())));
    // An unchanged rectangle is neither stored nor announced, which keeps repeated measuring from
    // updating the overlay for nothing.
    if (frame(target) == rounded)
        return;
    QTimer::singleShot(kFrameStoreDelayMs, this, [this, target, rounded] {
        frames_.insert(target, rounded);
        Q_EMIT frameStored(target);
    });
}

QRect HostDashboardView::windowRect(const QWidget* widget)
{
    // Relative to the top-level window, not to the dashboard. The rectangles in frames_ share
    // these coordinates, so whatever is added to that map must be measured the same way.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

void HostDashboardView::reportFrames(bool judgesOnly)
{
    // Waits a turn so that pending layout work is done first; measured straight after
    // applyLayout(), the widgets would still have their old places.
    QTimer::singleShot(0, this, [this, judgesOnly] {
        const QList<QPair<HelpFrame, QWidget*>> targets{
            {HelpFrame::judgesPanel, card(QStringLiteral("judges"))},
            {HelpFrame::meetControlPanel, card(QStringLiteral("meet_control"))},
            {HelpFrame::setupPanel, card(QStringLiteral("setup"))},
            {HelpFrame::gymnastSetup, card(QStringLiteral("gymnasts_setup"))},
            {HelpFrame::sessionsButton, sessions_},
            {HelpFrame::assignToEventsButton, assignToEvents_},
            {HelpFrame::smartFilterButton, labels_},
        };
        for (const auto& [target, widget] : targets) {
            if (judgesOnly && target != HelpFrame::judgesPanel)
                continue;
            // A widget in a hidden area is skipped and keeps the rectangle stored last. This is
            // why the tour returns to the split before it measures.
            if (widget && widget->isVisibleTo(window()))
                captureFrame(target, windowRect(widget));
        }
    });
}

void HostDashboardView::storeFrameNextTurn(HelpFrame target, QWidget* widget)
{
    // Unlike captureFrame(), this stores without the extra delay and announces the rectangle even
    // if it is unchanged. The widget must still exist in the next turn; both callers pass one that
    // lives as long as the dashboard.
    QTimer::singleShot(0, this, [this, target, widget] {
        if (!widget->isVisibleTo(window()))
            return;
        frames_.insert(target, windowRect(widget));
        Q_EMIT frameStored(target);
    });
}

// ---- Layout and refresh ---------------------------------------------------------

void HostDashboardView::applyLayout()
{
    // With neither flag set both areas show; with the setup flag only the setup area, with the
    // meet flag only the meet area. If both were set, the setup area would win, so one area is
    // visible in any case.
    const bool showSetup = isSetupExpanded_ || !isMeetExpanded_;
    const bool showMeet = !isSetupExpanded_;
    setupArea_->setVisible(showSetup);
    meetArea_->setVisible(showMeet);
    // Queued because the split view has to take in the two areas' new visibility before its
    // divider is placed.
    if (showSetup && showMeet) // back to the split: the divider starts again at 60 %
        QTimer::singleShot(0, grid_, [grid = grid_] { grid->applyDividerRule(false); });
    setupFocus_->setIcon(symbolIcon(isSetupExpanded_ ? QStringLiteral("rectangle.compress.vertical")
                                                     : QStringLiteral("rectangle.expand.vertical")));
    meetFocus_->setIcon(symbolIcon(isMeetExpanded_ ? QStringLiteral("rectangle.compress.vertical")
                                                   : QStringLiteral("rectangle.expand.vertical")));
    // The tour needs the split layout, so its button is offered only there.
    help_->setVisible(!isSetupExpanded_ && !isMeetExpanded_);
    Q_EMIT layoutChanged();
    // A change of focus measures the judges' panel only; the other targets are measured at the
    // first show and at each change of tour step.
    if (hasAppeared_)
        reportFrames(true);
}

void HostDashboardView::scheduleRefresh()
{
    // One refresh is enough for a burst: five host signals in one turn lead to a single pass,
    // which reads the host's final state.
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh(), so a change signalled during the refresh queues another one
        // and is not lost.
        refreshQueued_ = false;
        refresh();
    });
}

void HostDashboardView::refresh()
{
    // The button offers what the meet's day allows: START MEET also after
    // END MEET while a session it stopped can go on.
    const MeetDay day = host_.meetDay();
    meetButton_->setText(meetButtonTitle());
    QString symbol;
    QColor tint;
    // The same order as in meetButtonTitle(): whether the meet may start is asked before its
    // stage, so icon, tint and title agree. The last branch takes what can neither start nor end
    // and is not locked.
    if (day.mayStart()) {
        symbol = QStringLiteral("play.fill");
        tint = QColor(0x58, 0x56, 0xd6);
    } else if (day.mayEnd()) {
        symbol = QStringLiteral("stop.fill");
        tint = QColor(0xff, 0x3b, 0x30);
    } else if (day.stage() == MeetStage::locked) {
        symbol = QStringLiteral("lock.fill");
        tint = QColor(0x8e, 0x8e, 0x93);
    } else {
        symbol = QStringLiteral("checkmark.seal.fill");
        tint = QColor(0x8e, 0x8e, 0x93);
    }
    // The white title reads on the tint, deepened as far as needed; a
    // completed or locked meet still says so, at full strength, though the
    // button cannot be pressed.
    tint = fillUnder(tint);
    meetButton_->setIcon(symbolIcon(symbol, Qt::white, 14));
    meetButton_->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: 600; border-radius: 6px;"
                                              " padding: 4px 12px; background: %1; }")
                                   .arg(tint.name())
                               + focusRingCss(QStringLiteral("QPushButton"), 6, true));
    meetButton_->setEnabled(isMeetButtonEnabled());
    meetButton_->setProperty("statusText", !isMeetButtonEnabled());
    gymnastsDemo_->setVisible(host_.isDemoMode());
    toolbarDemo_->setVisible(host_.isDemoMode());
    const bool noticeShown = host_.systemNotice().has_value();
    // Fades only when a notice appears where none was. A notice that replaces another keeps full
    // opacity, and so does one still showing at the next refresh.
    if (noticeShown && !noticeWasShown_) {
        // The banner fades in (ease-out, 0.3 s).
        auto* fade = new QPropertyAnimation(noticeOpacity_, "opacity", notice_);
        fade->setDuration(300);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        // The animation deletes itself when it ends; until then the card is its parent.
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    noticeWasShown_ = noticeShown;
    // The two places are told separately whether they hold something, since a lasting notice can
    // be open while no passing one shows, and the other way round.
    noticePlaces_.showPlaces(noticeShown, !host_.lastingNotices().isEmpty());
    placeOverlays();
}

void HostDashboardView::placeOverlays()
{
    // The scratch panel is centred and then shifted by its settled offset and the drag in
    // progress. In a dashboard of 1000 by 700, a panel of 300 by 200 starts at (350, 250); an
    // offset of (20, 0) puts it at (370, 250).
    if (scratch_) {
        const QSize size = scratch_->sizeHint();
        const QPoint centre((width() - size.width()) / 2, (height() - size.height()) / 2);
        scratch_->setGeometry(QRect(centre + scratch_->offset() + scratch_->dragOffset(), size));
        scratch_->raise();
    }
    // Raised after the scratch panel; the other way round, the panel would cover the tour.
    if (helpOverlay_) // above everything, the notice included
        helpOverlay_->raise();
}

void HostDashboardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again when a hidden window returns, so the one-time work is guarded. It
    // waits for the first show because the screen and the widgets' places are not settled in the
    // constructor.
    if (!hasAppeared_) {
        hasAppeared_ = true;
        // On a laptop's low screen the meet's panels (the judges' cards, the
        // scores) get half the height, not 40 %.
        if (const QScreen* screen = this->screen(); screen && screen->availableGeometry().height() < kLowScreenHeight) {
            // An available height of 860, for example, is under the limit of 900 and gives the
            // setup area half the height. The rule is applied a turn later, after the first
            // layout.
            grid_->setFirstShare(0.5);
            QTimer::singleShot(0, grid_, [grid = grid_] { grid->applyDividerRule(false); });
        }
        // followConnectivity() connects to this monitor, so it has to be created first.
        connectivity_ = new ConnectivityMonitor(this);
        followConnectivity();
        reportFrames();
        // These two targets are not in the list of reportFrames(), so they are measured here,
        // once.
        storeFrameNextTurn(HelpFrame::assignJudgesButton, card(QStringLiteral("judges"))->titleLabel());
        storeFrameNextTurn(HelpFrame::startMeetButton, meetButton_);
    }
    // Runs after each show, not just the first; checkForUnfinishedMeet() itself returns while an
    // offer is open or its Resume is waiting. Queued, so the window is up before a question
    // appears over it.
    QTimer::singleShot(0, this, &HostDashboardView::checkForUnfinishedMeet);
    placeOverlays();
}

void HostDashboardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The overlay and the scratch panel are in no layout, so a new size has to be passed on to
    // them by hand.
    if (helpOverlay_)
        helpOverlay_->setGeometry(rect());
    placeOverlays();
}

} // namespace corvexa
