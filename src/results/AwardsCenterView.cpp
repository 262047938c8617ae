/*
 * Holds the awards window's choices (tab, mode, scope and team level) and builds the panes that
 * show them. A setter stores its choice and then replaces or refreshes the panes that depend on
 * it. Host signals are gathered by scheduleRefresh into one refresh, which updates the sidebar,
 * replaces the individual pane if the scoped session has changed, and updates the team pane if its
 * tab is selected. Panes are built for a fixed session, so a different one means a new view put
 * into resultsSlot_ or teamSlot_.
 */
#include "results/AwardsCenterView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "results/AwardsResultsView.h"
#include "results/AwardsSidebar.h"
#include "results/ResultsWidgets.h"
#include "results/TeamAwards.h"
#include "results/TeamAwardsResultsView.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

using namespace results;

namespace {

// Two of these at 110 pixels fill the 220 pixel picker exactly.
QToolButton* segment(const QString& objectName, const QString& text)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedWidth(110);
    return button;
}

// Tells whether a pane built for one session can go on serving the other. Id, name and athlete
// list count; a change to another part of the session still compares as the same. Two empty values
// are equal and mean the full meet.
bool sameSession(const std::optional<MeetSession>& a, const std::optional<MeetSession>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->id == b->id && a->name == b->name && a->athleteIDs == b->athleteIDs);
}

} // namespace

AwardsCenterView::AwardsCenterView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
{
    setObjectName(QStringLiteral("awards-center"));
    setMinimumSize(900, 420); // its rows scroll: a laptop's screen holds it with the notices under it
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Header bar: close, the tab picker centred, a box as wide as the close button.
    auto* bar = new QWidget;
    // 40 for the contents plus the 10 above and 8 below set as margins: 58 in all.
    bar->setFixedHeight(40 + 18);
    auto* header = new QHBoxLayout(bar);
    header->setContentsMargins(16, 10, 16, 8);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("awards-close-button"));
    close->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), tintText(Tint::secondary), 20));
    close->setIconSize(QSize(20, 20));
    close->setAutoRaise(true);
    close->setToolTip(localizedText(QStringLiteral("Close")));
    connect(close, &QToolButton::clicked, this, &AwardsCenterView::closeRequested);
    individualTab_ = segment(QStringLiteral("awards-tab-individual"), localizedText(QStringLiteral("Awards")));
    teamTab_ = segment(QStringLiteral("awards-tab-team"), localizedText(QStringLiteral("Team Awards")));
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(individualTab_);
    group->addButton(teamTab_);
    individualTab_->setChecked(true);
    // clicked, unlike toggled, is not sent by setChecked, so setSelectedTab can check the button
    // itself without being called back.
    connect(individualTab_, &QToolButton::clicked, this, [this] { setSelectedTab(AwardsCenterTab::individual); });
    connect(teamTab_, &QToolButton::clicked, this, [this] { setSelectedTab(AwardsCenterTab::team); });
    auto* picker = new QWidget;
    picker->setObjectName(QStringLiteral("awards-tab-picker"));
    picker->setFixedWidth(220);
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    segments->addWidget(individualTab_);
    segments->addWidget(teamTab_);
    picker->setStyleSheet(QStringLiteral(
        "QToolButton { padding: 4px 0; border: 1px solid rgba(0, 0, 0, 40); background: rgba(255, 255, 255, 160); }"
        "QToolButton:checked { background: #0a64d6; color: white; }"));
    auto* balance = new QWidget;
    balance->setFixedWidth(close->sizeHint().width());
    header->addWidget(close);
    header->addStretch(1);
    header->addWidget(picker);
    header->addStretch(1);
    header->addWidget(balance);
    root->addWidget(bar);
    root->addWidget(divider());

    tabs_ = new QStackedWidget;
    auto* individual = new QWidget;
    auto* individualLayout = new QHBoxLayout(individual);
    individualLayout->setContentsMargins(0, 0, 0, 0);
    individualLayout->setSpacing(0);
    sidebar_ = new AwardsSidebar;
    connect(sidebar_, &AwardsSidebar::modeChosen, this, &AwardsCenterView::setSelectedMode);
    connect(sidebar_, &AwardsSidebar::scopeChosen, this, &AwardsCenterView::setAwardsScope);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 40);"));
    resultsSlot_ = new QVBoxLayout;
    resultsSlot_->setContentsMargins(0, 0, 0, 0);
    individualLayout->addWidget(sidebar_);
    individualLayout->addWidget(line);
    individualLayout->addLayout(resultsSlot_, 1);

    teamStack_ = new QStackedWidget;
    auto* teamPane = new QWidget;
    teamSlot_ = new QVBoxLayout(teamPane);
    teamSlot_->setContentsMargins(0, 0, 0, 0);
    teamEmpty_ = emptyState(QStringLiteral("team-awards-empty"), QStringLiteral("person.3"), 40,
                            localizedText(QStringLiteral("No team awards available")),
                            {localizedText(QStringLiteral("At least 3 athletes from the same club are required."))});
    teamStack_->addWidget(teamPane);
    teamStack_->addWidget(teamEmpty_);
    tabs_->addWidget(individual);
    tabs_->addWidget(teamStack_);
    root->addWidget(tabs_, 1);

    HostController& host = ctx_.host;
    // sessionsChanged matters here because the scope is kept as an id: a renamed or deleted
    // session, or one with other athletes, has to reach the panes through refresh.
    for (auto signal : {&HostController::athletesChanged, &HostController::finalResultsChanged,
                        &HostController::scoreLogsChanged, &HostController::meetChanged,
                        &HostController::isDemoModeChanged, &HostController::sessionsChanged})
        connect(&host, signal, this, &AwardsCenterView::scheduleRefresh);
    // Must come before refresh. With no results view yet, refresh compares an empty session with
    // the full meet's empty session, finds them equal and would build nothing.
    rebuildIndividual();
    refresh();
}

QToolButton* AwardsCenterView::tabButton(AwardsCenterTab tab) const
{
    return tab == AwardsCenterTab::individual ? individualTab_ : teamTab_;
}

// Works for clicks and for calls from code; the exclusive group unchecks the other button. The
// team pane is brought up to date here because refresh skips it while its tab is not selected.
void AwardsCenterView::setSelectedTab(AwardsCenterTab tab)
{
    selectedTab_ = tab;
    tabButton(tab)->setChecked(true);
    tabs_->setCurrentIndex(tab == AwardsCenterTab::individual ? 0 : 1);
    refreshTeam(false);
}

void AwardsCenterView::setSelectedMode(const AwardsMode& mode)
{
    const bool changed = !(mode == selectedMode_);
    selectedMode_ = mode;
    if (changed)
        rebuildIndividual();
}

// The individual pane is rebuilt first, so the session check in refresh finds it current and does
// not build it twice. refresh then passes the new scope to the sidebar.
void AwardsCenterView::setAwardsScope(const AwardsScope& scope)
{
    const bool changed = !(scope == awardsScope_);
    awardsScope_ = scope;
    if (changed) {
        rebuildIndividual();
        refresh();
    }
}

// Often reached from the team view's own levelChosen signal, so the view that refreshTeam discards
// may be the sender still being handled.
void AwardsCenterView::setSelectedTeamLevel(const QString& level)
{
    const bool changed = level != selectedTeamLevel_;
    selectedTeamLevel_ = level;
    if (changed)
        refreshTeam(true);
}

std::optional<MeetSession> AwardsCenterView::scopedSession() const
{
    if (!awardsScope_.sessionID)
        return std::nullopt;
    for (const MeetSession& session : ctx_.host.sessionPlan().sessions())
        if (session.id == *awardsScope_.sessionID)
            return session;
    return std::nullopt;
}

QString AwardsCenterView::effectiveTeamLevel() const
{
    // Qualified because the member of the same name hides the free function.
    return corvexa::effectiveTeamLevel(ctx_.host, scopedSession(), selectedTeamLevel_);
}

bool AwardsCenterView::isShowingTeamEmptyState() const
{
    return teamStack_->currentWidget() == teamEmpty_;
}

void AwardsCenterView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refresh() clears the flag, so a timer still waiting from before it does
        // nothing.
        if (refreshQueued_)
            refresh();
    });
}

// Replaces the individual pane outright, since mode and session are given to the view on
// construction.
void AwardsCenterView::rebuildIndividual()
{
    if (results_) {
        resultsSlot_->removeWidget(results_);
        discard(results_);
    }
    results_ = new AwardsResultsView(ctx_, selectedMode_, scopedSession());
    resultsSlot_->addWidget(results_);
}

// Brings the team pane in line with scope, level and data. With rebuild false, a view already
// showing the right session and level is kept and refreshed; with rebuild true a new one is made
// whenever there are teams to show.
void AwardsCenterView::refreshTeam(bool rebuild)
{
    const std::optional<MeetSession> session = scopedSession();
    // A team view of the scope follows the changes itself; what it holds
    // answers whether there are teams and which level comes first, without
    // working the teams out again.
    const bool following = !rebuild && team_ && sameSession(team_->session(), session);
    if (following)
        team_->refresh();
    // The costlier question to the host is skipped when the refreshed view already reports teams.
    if (!(following && team_->hasTeams()) && !hasTeamAwards(ctx_.host, session)) {
        if (team_) {
            teamSlot_->removeWidget(team_);
            discard(team_);
            team_ = nullptr;
        }
        teamStack_->setCurrentWidget(teamEmpty_);
        return;
    }
    // With no level chosen, the first level of the refreshed view applies. If it was showing level
    // 5 and level 4 now comes first, the levels differ below and a new view is built for 4.
    const QString level = following && selectedTeamLevel_.isEmpty() && !team_->levels().isEmpty()
                              ? team_->levels().first()
                              : effectiveTeamLevel();
    if (rebuild || !team_ || team_->shownLevel() != level || !sameSession(team_->session(), session)) {
        if (team_) {
            teamSlot_->removeWidget(team_);
            discard(team_);
        }
        team_ = new TeamAwardsResultsView(ctx_, session, level);
        connect(team_, &TeamAwardsResultsView::levelChosen, this, &AwardsCenterView::setSelectedTeamLevel);
        teamSlot_->addWidget(team_);
    }
    // Index 0 is the pane around teamSlot_, added before the empty state.
    teamStack_->setCurrentIndex(0);
}

void AwardsCenterView::refresh()
{
    refreshQueued_ = false;
    sidebar_->update(ctx_.host.scoringEvents(), ctx_.host.sessionPlan().sessions(), awardsScope_);
    // Covers a scoped session that was edited or deleted. After a deletion scopedSession() is
    // empty, so the pane is rebuilt for the full meet while awardsScope_ keeps the old id.
    if (!sameSession(results_ ? results_->session() : std::nullopt, scopedSession()))
        rebuildIndividual();
    // The team pane is worked out when its tab shows, not while it is hidden.
    if (selectedTab_ == AwardsCenterTab::team)
        refreshTeam(false);
}

} // namespace corvexa
