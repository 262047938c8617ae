/*
 * Shows the meet's sessions in a dialog and turns clicks into changes on the host: preparing,
 * confirming, deploying, editing and deleting. Host signals and the dialog's own actions ask for a
 * queued refresh, which rebuilds the rows from the host's current plan and meet day. A
 * confirmation takes two steps: the sheet stores a pending record, and the session is created or
 * rewritten after the sheet has closed. An edit leaves its session's id behind, and that id
 * decides between the two. Handlers that deploy or edit test the meet day again, since a row may
 * be older than the host's state.
 */
#include "sessions/SessionsListView.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "model/Texts.h"
#include "sessions/SessionConfirmationView.h"
#include "sessions/SessionFlowWindowController.h"
#include "sessions/SessionRules.h"
#include "sessions/SessionWidgets.h"
#include "ui/Dialogs.h"
#include "ui/MeetDayTexts.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

// A white rounded card with a soft shadow, painted inside its own rectangle
// (no graphics effect: an effect around widgets that carry their own
// leaves them blank).
class Card : public QWidget {
public:
    // The blur becomes a spread of a quarter of its value, at least 2: a blur of 20 gives 5, and a
    // blur of 10 gives 2.
    Card(qreal radius, int shadowAlpha, int blur, int offset, QWidget* parent = nullptr)
        : QWidget(parent)
        , radius_(radius)
        , shadowAlpha_(shadowAlpha)
        , spread_(std::max(2, blur / 4))
        , offset_(offset)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The card is inset to leave room for its halo within the widget. With spread 2 and offset
        // 4 the insets are 2 left and right, 1 at the top and 4 at the bottom; the widest halo,
        // moved down by 2 and grown by 2, then ends exactly at the bottom edge.
        const QRectF card = QRectF(rect()).adjusted(spread_, spread_ / 2.0, -spread_, -(spread_ + offset_ / 2.0));
        // The layers run from widest to narrowest and overlap, so the shadow deepens towards the
        // card.
        for (int i = spread_; i >= 1; --i) {
            QPainterPath halo;
            halo.addRoundedRect(card.translated(0, offset_ / 2.0).adjusted(-i, -i, i, i), radius_ + i, radius_ + i);
            // Each layer takes an equal share of the alpha: 15 over 5 layers is 3 each. The floor
            // of 1 keeps a faint shadow from vanishing in the integer division.
            painter.fillPath(halo, QColor(0, 0, 0, std::max(1, shadowAlpha_ / spread_)));
        }
        QPainterPath path;
        path.addRoundedRect(card, radius_, radius_);
        painter.fillPath(path, QColor(255, 255, 255, 245));
    }

private:
    qreal radius_;
    int shadowAlpha_;
    // Serves both as the margin around the card and as the number of halo layers.
    int spread_;
    int offset_;
};

QLabel* dot(const QColor& color)
{
    QPixmap pixmap(16, 16);
    // With a ratio of 2 the 16-pixel picture measures 8 by 8 in painter coordinates, which is why
    // the ellipse and the label use 8. It is set before the painter opens so that the painter
    // takes it up.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, 8, 8));
    // Painting ends explicitly, because the pixmap is handed to the label while the painter is
    // still in scope.
    painter.end();
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("status-dot"));
    label->setPixmap(pixmap);
    label->setFixedSize(8, 8);
    return label;
}

// A label with a symbol, in the caption font, bold.
QWidget* badge(const QString& symbol, const QString& key, const QColor& color, const QString& objectName)
{
    auto* box = new QWidget;
    box->setObjectName(objectName);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* icon = new QLabel;
    icon->setPixmap(symbolIcon(symbol, color, 12).pixmap(12, 12));
    layout->addWidget(icon);
    layout->addWidget(styledLabel(localizedText(key), sizedFont(TextStyle::caption, QFont::Bold), color,
                                  QStringLiteral("badge-text")));
    return box;
}

QString statusText(SessionStage stage)
{
    // Deployed and running read the same to the user. With no default branch, a compiler can warn
    // when a stage is added without a text.
    switch (stage) {
    case SessionStage::planned: return localizedText(QStringLiteral("Planned"));
    case SessionStage::deployed:
    case SessionStage::running: return localizedText(QStringLiteral("Active"));
    case SessionStage::stopped: return localizedText(QStringLiteral("Stopped"));
    case SessionStage::completed: return localizedText(QStringLiteral("Completed"));
    }
    return {};
}

// The dot's colour: a small mark on the sheet, as deep as its text.
QColor statusColor(SessionStage stage)
{
    switch (stage) {
    case SessionStage::planned:
    case SessionStage::stopped: return tintText(Tint::attention);
    case SessionStage::deployed:
    case SessionStage::running: return tintText(Tint::done);
    case SessionStage::completed: return tintText(Tint::secondary);
    }
    return tintText(Tint::secondary);
}

} // namespace

// Builds the widgets once and fills them through refresh(). The host is used by signal handlers
// and clicks long after this returns, so it must outlive the dialog.
SessionsListView::SessionsListView(HostController& host, SessionFlowWindowController& flow, Dialogs& dialogs,
                                   std::function<void()> onOpenGroups, QWidget* parent)
    : QDialog(parent)
    , host_(host)
    , flow_(flow)
    , dialogs_(dialogs)
    , onOpenGroups_(std::move(onOpenGroups))
{
    setObjectName(QStringLiteral("sessions-list"));
    setWindowTitle(localizedText(QStringLiteral("Sessions")));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    root->setSpacing(12);

    // Header.
    auto* header = new QHBoxLayout;
    header->addWidget(styledLabel(localizedText(QStringLiteral("Sessions")), sizedFont(TextStyle::title2, QFont::Bold),
                                  QColor(0, 0, 0, 230)));
    header->addStretch(1);
    // Return closes the list: the button is the sheet's default (a push
    // button drawn flat, as the other sheets' close marks).
    auto* close = new QPushButton(this);
    close->setObjectName(QStringLiteral("sessions-close-button"));
    close->setFlat(true);
    close->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), Qt::black, 20));
    close->setIconSize(QSize(20, 20));
    close->setToolTip(localizedText(QStringLiteral("Close")));
    close->setAccessibleName(localizedText(QStringLiteral("Close")));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    root->addLayout(header);

    // The step guide.
    auto* guide = new QHBoxLayout;
    guide->setSpacing(10);
    const QList<std::pair<QString, QString>> steps{
        {QStringLiteral("circle.grid.cross"), QStringLiteral("sessions.step.1")},
        {QStringLiteral("checkmark.seal.text.page"), QStringLiteral("sessions.step.2")},
        {QStringLiteral("figure.run.square.stack"), QStringLiteral("sessions.step.3")},
    };
    // The order matters: refresh() ticks these rows by position, 0 for groups, 1 for sessions and
    // 2 for a running session.
    for (int i = 0; i < steps.size(); ++i) {
        auto* step = new StepRow(steps.at(i).first, localizedText(steps.at(i).second), false);
        step->setObjectName(QStringLiteral("guide-step-%1").arg(i + 1));
        guide_.push_back(step);
        guide->addWidget(step);
    }
    root->addLayout(guide);
    root->addSpacing(8);

    // The list.
    content_ = new QStackedWidget;
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sessions-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("sessions-page"));
    auto* list = new QVBoxLayout(listPage);
    list->setContentsMargins(6, 4, 6, 12);
    list->setSpacing(12);
    // The two cards start without a title; refresh() gives them one, because it contains the next
    // session's number.
    prepareCard_ = new ActionCard(QStringLiteral("plus.circle.fill"),
                                  localizedText(QStringLiteral(
                                      "First choose the groups for this new session, then come back to confirm it")),
                                  QColor(0, 0, 0, 10), Qt::transparent);
    prepareCard_->setObjectName(QStringLiteral("prepare-groups-card"));
    connect(prepareCard_, &ActionCard::clicked, this, &SessionsListView::prepareGroups);
    confirmCard_ = new ActionCard(
        QStringLiteral("checkmark.seal.text.page"),
        localizedText(QStringLiteral("After preparing groups, confirm the next session so it appears below")),
        QColor(255, 204, 0, 56), QColor(255, 204, 0, 140));
    confirmCard_->setObjectName(QStringLiteral("confirm-session-card"));
    connect(confirmCard_, &ActionCard::clicked, this, [this] { setShowConfirmSessionSheet(true); });
    list->addWidget(prepareCard_);
    list->addWidget(confirmCard_);
    // The session rows have a layout of their own, so a refresh can replace them without
    // disturbing the cards above or the stretch below.
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(12);
    list->addLayout(rowsLayout_);
    list->addStretch(1);
    scroll->setWidget(listPage);
    // This becomes page 0 and the empty state page 1; refresh() switches between them by these
    // numbers.
    content_->addWidget(scroll);
    auto* emptyScroll = new QScrollArea;
    emptyScroll->setWidgetResizable(true);
    emptyScroll->setFrameShape(QFrame::NoFrame);
    // This call also creates emptyPrepare_ and emptyConfirm_, which refresh() uses without a test,
    // so it must come before the first refresh.
    emptyScroll->setWidget(makeEmptyState());
    content_->addWidget(emptyScroll);
    root->addWidget(content_, 1);
    // At least 420 × 300, and never narrower than the step guide.
    setMinimumSize(QSize(420, 300).expandedTo(QSize(root->minimumSize().width(), 0)));
    resize(minimumWidth() + 40, 640);

    // One loop can connect these signals because they share a signature. They all end in the
    // queued refresh, so a host operation that emits several of them costs one rebuild.
    for (auto signal : {&HostController::sessionsChanged, &HostController::persistentGroupsChanged,
                        &HostController::currentSessionStartTimeChanged, &HostController::meetChanged,
                        &HostController::activeSessionIDChanged})
        connect(&host_, signal, this, &SessionsListView::scheduleRefresh);
    // The first fill is made directly, so the dialog has its content before it is shown.
    refresh();
}

QWidget* SessionsListView::makeEmptyState()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("sessions-empty-state"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(6, 40, 6, 12);
    auto* card = new Card(26, 15, 20, 8);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(22);
    layout->addStretch(1);

    auto* emblem = new QLabel;
    emblem->setPixmap(
        symbolIcon(QStringLiteral("square.3.layers.3d.down.right"), QColor(0, 0, 0, 217), 42).pixmap(42, 42));
    emblem->setAlignment(Qt::AlignCenter);
    emblem->setFixedSize(92, 92);
    // The radius is half of the fixed 92-pixel side, which makes the square a circle.
    emblem->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 230); border-radius: 46px;"));
    // A graphics effect can be used on this label because the card around it paints its own
    // shadow; the two effects would otherwise nest.
    auto* emblemShadow = new QGraphicsDropShadowEffect(emblem);
    emblemShadow->setColor(QColor(0, 0, 0, 20));
    emblemShadow->setBlurRadius(12);
    emblemShadow->setOffset(0, 4);
    emblem->setGraphicsEffect(emblemShadow);
    layout->addWidget(emblem, 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* title = styledLabel(localizedText(QStringLiteral("No sessions created yet")), sizedFont(24, QFont::Bold),
                              Qt::black);
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = styledLabel(localizedText(QStringLiteral("Create the session flow first to continue")),
                                 sizedFont(15, QFont::Medium), tintText(Tint::secondary));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    layout->addLayout(texts);

    auto* steps = new QVBoxLayout;
    steps->setSpacing(14);
    steps->setContentsMargins(0, 4, 0, 0);
    emptyPrepare_ = new StepRow(QStringLiteral("circle.grid.cross"),
                                localizedText(QStringLiteral("Create groups for session first")), true);
    emptyPrepare_->setObjectName(QStringLiteral("empty-prepare-step"));
    // This step can be taken at any time, so its chevron and fill are set here once, while those
    // of the confirm step follow the groups in refresh().
    emptyPrepare_->setChevron(true);
    emptyPrepare_->setFill(QColor(0, 0, 0, 10));
    connect(emptyPrepare_, &StepRow::clicked, this, &SessionsListView::prepareGroups);
    emptyConfirm_ = new StepRow(QStringLiteral("checkmark.seal.text.page"),
                                localizedText(QStringLiteral("Then confirm the session")), true);
    emptyConfirm_->setObjectName(QStringLiteral("empty-confirm-step"));
    connect(emptyConfirm_, &StepRow::clicked, this, &SessionsListView::emptyStateConfirm);
    // Kept in no member, since this row is a plain hint that refresh() never changes.
    auto* activate = new StepRow(QStringLiteral("figure.run.square.stack"),
                                 localizedText(QStringLiteral("Come back here to activate it")), false);
    activate->setObjectName(QStringLiteral("empty-activate-step"));
    steps->addWidget(emptyPrepare_);
    steps->addWidget(emptyConfirm_);
    steps->addWidget(activate);
    layout->addLayout(steps);
    layout->addStretch(1);
    outer->addWidget(card, 1);
    return page;
}

// ---- State -------------------------------------------------------------------------

bool SessionsListView::canConfirmNextSession() const
{
    // The card is withheld while a session is being edited or a confirmation waits to be carried
    // out, and until both a start time and at least one group exist.
    return !editingSessionIDForConfirmation_ && !pendingSessionConfirmation_ && host_.currentSessionStartTime()
        && !host_.sessionPlan().groups().isEmpty();
}

bool SessionsListView::canConfirmFromEmptyState() const
{
    // No start time is asked for here, unlike for the card: the confirmation falls back to the
    // current time.
    return !host_.sessionPlan().groups().isEmpty() && host_.meet().phase == MeetPhase::setup;
}

// ---- Operations ------------------------------------------------------------------

void SessionsListView::prepareGroups()
{
    // Cleared before the groups open, so a name left from an earlier round is not proposed for the
    // new session.
    host_.setCurrentEditingSessionName(QString());
    if (onOpenGroups_)
        onOpenGroups_();
}

void SessionsListView::emptyStateConfirm()
{
    // The phase is tested again at the click, because the button's enabled state dates from the
    // last refresh.
    if (host_.meet().phase == MeetPhase::setup)
        setShowConfirmSessionSheet(true);
}

void SessionsListView::setShowConfirmSessionSheet(bool show)
{
    showConfirmSessionSheet_ = show;
    // Asking again for a state already reached opens no second sheet and dismisses nothing.
    if (show && !confirmationSheet_)
        presentConfirmationSheet();
    else if (!show && confirmationSheet_)
        confirmationSheet_->dismiss();
    scheduleRefresh();
}

void SessionsListView::presentConfirmationSheet()
{
    const QString name = proposedSessionName(host_);
    // Name and start are settled once, when the sheet opens, and captured by value. Without a
    // chosen start, the moment of opening is used, however long the sheet stays up.
    const Date start = host_.currentSessionStartTime().value_or(Clock::nowDate());
    auto* sheet = new SessionConfirmationView(
        name, host_.currentSessionStartTime(), host_.sessionPlan().groups(), host_.roster().athletes(),
        [this] { cancelConfirmation(); }, [this, name, start] { stageConfirmation(name, start); }, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    confirmationSheet_ = sheet;
    // The sheet's dismissal: once it has closed, whatever closed it.
    connect(sheet, &QDialog::finished, this, [this] {
        // The flag is cleared here as well, because a sheet closed by its own window controls
        // never passes through setShowConfirmSessionSheet(false).
        showConfirmSessionSheet_ = false;
        // Runs on the next turn of the event loop, after the close has been handled. It also runs
        // after a cancel, where confirmSession() finds nothing pending and returns.
        QTimer::singleShot(0, this, &SessionsListView::confirmSession);
    });
    // open() returns at once, so the outcome arrives through the callbacks and the finished
    // signal, not here.
    sheet->open();
}

void SessionsListView::stageConfirmation(const QString& name, Date start)
{
    // The record must be stored before the sheet is dismissed, because the dismissal sets off
    // confirmSession(), which acts on it. The id of an edited session travels along; without one,
    // a new session will be created.
    pendingSessionConfirmation_ = PendingSessionConfirmation{name, start, editingSessionIDForConfirmation_};
    setShowConfirmSessionSheet(false);
}

void SessionsListView::cancelConfirmation()
{
    // Emptied before the sheet closes, so that the confirmSession() queued by its closing does
    // nothing. The name and start typed for the session are dropped on the host too.
    pendingSessionConfirmation_.reset();
    editingSessionIDForConfirmation_.reset();
    host_.setCurrentEditingSessionName(QString());
    host_.setCurrentSessionStartTime(std::nullopt);
    setShowConfirmSessionSheet(false);
}

void SessionsListView::confirmSession()
{
    // Returning here without a pending record is the normal path after a cancelled or otherwise
    // dismissed sheet.
    if (!pendingSessionConfirmation_)
        return;
    const PendingSessionConfirmation pending = *pendingSessionConfirmation_;
    // The write-back reports false when the edited session no longer exists; the confirmation then
    // creates a new session from the same name and start, so the user's work is kept.
    const bool rewritten = pending.editingSessionID
        && writeBackEditedSession(host_, *pending.editingSessionID, pending.sessionName, pending.startTime,
                                  flow_.eventsSetWhileEditing());
    if (!rewritten)
        host_.createSession(pending.sessionName, pending.startTime);
    // The edit id goes together with the pending record. Left behind, it would keep the confirm
    // card hidden and turn the next confirmation into a rewrite of this session.
    pendingSessionConfirmation_.reset();
    editingSessionIDForConfirmation_.reset();
    host_.setCurrentEditingSessionName(QString());
    host_.setCurrentSessionStartTime(std::nullopt);
    scheduleRefresh();
}

void SessionsListView::deploySession(const MeetSession& session)
{
    // Deploying completes the session that is deployed, running or stopped:
    // never without a word.
    const MeetDay day = host_.meetDay();
    // The row holds the session as it was when the row was built, so the move is tested against
    // the current meet day. Either kind of deploying is enough, since both buttons lead here.
    if (!day.allows(SessionMove::deploy, session) && !day.allows(SessionMove::deployAgain, session))
        return;
    // When nothing would be completed, the question is skipped and the session deploys at once.
    const QList<MeetSession> completed = day.completedByDeploying(session);
    if (!completed.isEmpty()) {
        const MeetSession& other = completed.first();
        const SessionRemainder rest = day.remainderOf(other.id);
        // The names go in through one arg() call, which replaces all markers in a single pass: a
        // session named "Heat %2" keeps its "%2". Markers are matched by number, so %3 may stand
        // before %2 in the text.
        const QString text =
            day.stageOf(other) == SessionStage::stopped
                ? localizedText(QStringLiteral("END MEET stopped “%1” while %3 had not competed. Deploying “%2” "
                                               "completes “%1” as it stands now, and it cannot be deployed again; "
                                               "its athletes who have not competed can still be put into a new "
                                               "session."))
                      .arg(other.name, session.name, quotedGroupNames(rest.groups))
                : localizedText(QStringLiteral("“%1” is the active session. Deploying “%2” completes “%1” as it "
                                               "stands now, and it cannot be deployed again."))
                      .arg(other.name, session.name);
        const int choice = dialogs_.ask(
            this, Question{localizedText(QStringLiteral("Deploy “%1”?")).arg(session.name), text,
                           {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Deploy"))}, 0, 0, 1});
        // The answer is the position of the button, Cancel 0 and Deploy 1, so anything but 1
        // leaves the meet as it is.
        if (choice != 1)
            return;
    }
    // A confirmation in progress is abandoned first. Closing an open sheet queues
    // confirmSession(), and the resets below leave it nothing to create once the deployment is
    // through.
    setShowConfirmSessionSheet(false);
    pendingSessionConfirmation_.reset();
    editingSessionIDForConfirmation_.reset();
    host_.activateSession(session.id);
    scheduleRefresh();
}

void SessionsListView::editSession(const MeetSession& session)
{
    const MeetDay day = host_.meetDay();
    // The edit button is disabled in this case, but the stage may have moved on since the row was
    // built.
    if (!day.allows(SessionMove::regroup, session))
        return;
    // A planned session is not under way yet, so it opens for editing without a question.
    if (day.stageOf(session) == SessionStage::planned) {
        continueEditing(session);
        return;
    }
    // The session deployed or running: its groups are the live ones.
    sessionToEdit_ = session;
    const int choice = dialogs_.ask(
        this, Question{localizedText(QStringLiteral("edit_active_session_title")),
                       localizedText(QStringLiteral("edit_active_session_message")),
                       {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("continue_editing"))}, 0,
                       0, 1});
    // Held just while the question is up, and cleared whichever way it is answered.
    sessionToEdit_.reset();
    if (choice == 1)
        continueEditing(session);
}

void SessionsListView::continueEditing(const MeetSession& session)
{
    // From here until a confirmation, a cancel or a deployment clears it, this id hides the
    // confirm card and makes the next confirmation rewrite this session instead of adding one.
    editingSessionIDForConfirmation_ = session.id;
    flow_.openForEditing(session, host_);
    scheduleRefresh();
}

void SessionsListView::requestDelete(const MeetSession& session)
{
    // deleteSession() takes its target from this member, not from an argument, so it must be set
    // before the answer is acted on.
    sessionToDelete_ = session;
    // A session that takes scores with it says how many; Return cancels either way.
    const qsizetype scores = host_.scoresTakenByDeleting(session.id);
    // With 12 scores at stake the text names the session and the number 12; with none, the shorter
    // text is used.
    const QString text =
        scores > 0
            ? localizedText(QStringLiteral("This will permanently delete “%1” and its %2 scores. The meet goes back "
                                           "to setup without them.\n\nThis action cannot be undone."))
                  .arg(session.name, QString::number(scores))
            : localizedText(QStringLiteral("This will permanently delete this session.\n\nThis action cannot be undone."));
    const int choice = dialogs_.ask(
        this, Question{localizedText(QStringLiteral("Delete Session?")), text,
                       {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Delete"))}, 0, 0, 1});
    if (choice == 1)
        deleteSession();
    // Needed for the cancelled case, where deleteSession() has not run and the session would stay
    // marked.
    sessionToDelete_.reset();
}

void SessionsListView::deleteSession()
{
    // Without a session marked by requestDelete() this does nothing.
    if (sessionToDelete_)
        host_.deleteSession(sessionToDelete_->id);
    sessionToDelete_.reset();
}

// ---- Drawing ---------------------------------------------------------------------------

void SessionsListView::scheduleRefresh()
{
    // Requests made before the queued refresh runs are merged into it: five signals in a row give
    // one rebuild.
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before the rebuild, so a change reported during it queues another refresh
        // instead of being lost.
        refreshQueued_ = false;
        refresh();
    });
}

void SessionsListView::refresh()
{
    const QList<MeetSession>& sessions = host_.sessionPlan().sessions();
    const bool hasGroups = !host_.sessionPlan().groups().isEmpty();
    // Must be set before the rows are built, since makeSessionRow() reads it without a test. One
    // snapshot for the whole pass also keeps the rows consistent with each other.
    day_ = host_.meetDay();
    const bool anyActive = day_->runningSession().has_value();
    guide_.at(0)->setDone(hasGroups);
    guide_.at(1)->setDone(!sessions.isEmpty());
    guide_.at(2)->setDone(anyActive);

    // Both cards speak of the same coming session: with two sessions in the plan, both say 3.
    const QString next = QString::number(nextSessionNumber(host_));
    prepareCard_->setTitle(localizedText(QStringLiteral("Prepare Groups for Session")) + QLatin1Char(' ') + next);
    confirmCard_->setTitle(localizedText(QStringLiteral("Confirm Session")) + QLatin1Char(' ') + next);
    confirmCard_->setVisible(canConfirmNextSession());

    // deleteLater() frees a row only once the event loop gets to it, so the old rows are taken out
    // of the layout and hidden now; otherwise they would linger beside the new ones.
    for (QWidget* row : rows_) {
        rowsLayout_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const MeetSession& session : sessions) {
        QWidget* row = makeSessionRow(session);
        rowsLayout_->addWidget(row);
        rows_.push_back(row);
    }

    emptyPrepare_->setDone(hasGroups);
    emptyConfirm_->setDone(!sessions.isEmpty());
    // Chevron and fill follow the groups alone, while the enabled state below also needs the setup
    // phase. With groups present in a later phase, the row keeps its fill but is dimmed and cannot
    // be clicked.
    emptyConfirm_->setChevron(hasGroups);
    emptyConfirm_->setFill(hasGroups ? QColor(0, 0, 0, 10) : QColor(Qt::transparent));
    const bool confirmEnabled = canConfirmFromEmptyState();
    emptyConfirm_->setEnabled(confirmEnabled);
    // Disabling stops the clicks but does not change the row's colours, which are set explicitly,
    // so the dimming is a separate call.
    emptyConfirm_->setDimmed(!confirmEnabled);

    content_->setCurrentIndex(sessions.isEmpty() ? 1 : 0);
}

// Builds one row for the session's present stage. Nothing in a row is updated later; a change of
// stage shows when refresh() replaces the row.
QWidget* SessionsListView::makeSessionRow(const MeetSession& session)
{
    auto* row = new Card(18, 13, 10, 4);
    row->setObjectName(QStringLiteral("session-row-") + session.id.toString(QUuid::WithoutBraces).toUpper());
    // The id is also kept as a property in its original form, beside the upper-case text in the
    // object name.
    row->setProperty("sessionID", session.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* name = styledLabel(session.name, sizedFont(18, QFont::Bold), QColor(0, 0, 0, 230), QStringLiteral("session-name"));
    // As in the picker, a name containing markup is shown literally.
    name->setTextFormat(Qt::PlainText);
    // A long name wraps rather than pushing the controls out; the whole
    // name is also its tooltip.
    name->setWordWrap(true);
    name->setToolTip(session.name);
    texts->addWidget(name);
    texts->addWidget(styledLabel(session.startTime ? sessionDateText(*session.startTime) : QStringLiteral("No time"),
                                 sizedFont(TextStyle::caption), tintText(Tint::secondary), QStringLiteral("session-time")));
    // The snapshot refresh() took just before, not a fresh one, so this must not be called on its
    // own before a first refresh.
    const MeetDay& day = *day_;
    const SessionStage stage = day.stageOf(session);
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    status->addWidget(dot(statusColor(stage)));
    status->addWidget(styledLabel(statusText(stage), sizedFont(TextStyle::caption, QFont::DemiBold),
                                  tintText(Tint::secondary), QStringLiteral("session-status")));
    auto* edit = new QToolButton;
    edit->setObjectName(QStringLiteral("edit-button"));
    edit->setAutoRaise(true);
    edit->setIcon(symbolIcon(QStringLiteral("pencil"), tintText(Tint::action), 14));
    edit->setToolTip(localizedText(QStringLiteral("Edit")));
    // Only a session whose groups may still change can be edited.
    edit->setEnabled(day.allows(SessionMove::regroup, session));
    // The session is captured by value, because the click comes long after the reference passed in
    // has gone. The copy can grow stale, so editSession() tests the move again.
    connect(edit, &QToolButton::clicked, this, [this, session] { editSession(session); });
    status->addWidget(edit);
    status->addStretch(1);
    texts->addLayout(status);
    // A stopped session says what it has left.
    if (stage == SessionStage::stopped) {
        // Lists the groups that have not competed, the same remainder that the deploy question
        // names when this session would be completed.
        auto* rest = styledLabel(localizedText(QStringLiteral("Still to compete: %1"))
                                     .arg(quotedGroupNames(day.remainderOf(session.id).groups)),
                                 sizedFont(TextStyle::caption), tintText(Tint::secondary),
                                 QStringLiteral("session-remaining"));
        rest->setWordWrap(true);
        texts->addWidget(rest);
    }
    // The texts take the row's free width, so that a stopped session's
    // caption wraps only where the row ends.
    layout->addLayout(texts, 1);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);
    // Captures by reference, which suits a helper called only within this function; the click
    // handler inside it outlives the call and takes its own copy of the session.
    const auto deployButton = [&](const QString& title, const QString& objectName) {
        auto* deploy = new QPushButton(symbolIcon(QStringLiteral("play.fill"), Qt::white, 12), title);
        deploy->setObjectName(objectName);
        // Push buttons in a dialog are auto-default, and a focused one would take over Return;
        // switching that off leaves Return to the close button.
        deploy->setAutoDefault(false);
        deploy->setStyleSheet(filledButtonCss(Tint::done, QStringLiteral("border-radius: 7px; padding: 5px 12px; font-weight: 600;")));
        connect(deploy, &QPushButton::clicked, this, [this, session] { deploySession(session); });
        controls->addWidget(deploy);
    };
    if (day.allows(SessionMove::deploy, session))
        deployButton(localizedText(QStringLiteral("Deploy")), QStringLiteral("deploy-button"));
    if (day.allows(SessionMove::deployAgain, session))
        deployButton(localizedText(QStringLiteral("Deploy Again")), QStringLiteral("deploy-again-button"));
    if (day.allows(SessionMove::remove, session)) {
        auto* trash = new QToolButton;
        trash->setObjectName(QStringLiteral("delete-button"));
        trash->setAutoRaise(true);
        trash->setIcon(symbolIcon(QStringLiteral("trash"), QColor(0, 0, 0, 200), 16));
        trash->setToolTip(localizedText(QStringLiteral("Delete")));
        connect(trash, &QToolButton::clicked, this, [this, session] { requestDelete(session); });
        controls->addWidget(trash);
    }
    // The badge covers the same two stages that the status text calls active. A planned or stopped
    // session gets no badge and is told apart by its status line.
    if (stage == SessionStage::deployed || stage == SessionStage::running)
        controls->addWidget(badge(QStringLiteral("dot.radiowaves.left.and.right"), QStringLiteral("ACTIVE"), tintText(Tint::done),
                                  QStringLiteral("active-badge")));
    if (stage == SessionStage::completed)
        controls->addWidget(badge(QStringLiteral("checkmark.circle.fill"), QStringLiteral("COMPLETED"),
                                  tintText(Tint::secondary), QStringLiteral("completed-badge")));
    layout->addLayout(controls);
    return row;
}

} // namespace corvexa
