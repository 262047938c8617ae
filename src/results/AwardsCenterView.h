#pragma once
// The awards window, shown as a sheet of the dashboard: a header with the
// close button and the "Awards" / "Team Awards" tab picker; the individual
// tab pairs the sidebar (mode and scope) with the individual awards, the
// team tab shows the team awards of the effective level, or an empty state
// when no club has a team.
//
// The window owns the choices its panes share (tab, mode, scope, team level)
// for as long as it is open; they are never corrected when the data under
// them changes: a scope whose session was deleted shows the full meet. Every
// list is worked out again from the host controller when it changes.

#include <QString>
#include <QWidget>

#include <optional>

#include "model/MeetSession.h"
#include "results/AwardsTypes.h"
#include "ui/AppContext.h"

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace corvexa {

class AwardsResultsView;
class AwardsSidebar;
class TeamAwardsResultsView;

class AwardsCenterView : public QWidget {
    Q_OBJECT
public:
    explicit AwardsCenterView(AppContext& context, QWidget* parent = nullptr);

    AwardsCenterTab selectedTab() const { return selectedTab_; }
    void setSelectedTab(AwardsCenterTab tab);
    const AwardsMode& selectedMode() const { return selectedMode_; }
    void setSelectedMode(const AwardsMode& mode);
    const AwardsScope& awardsScope() const { return awardsScope_; }
    void setAwardsScope(const AwardsScope& scope);
    const QString& selectedTeamLevel() const { return selectedTeamLevel_; }
    void setSelectedTeamLevel(const QString& level);

    // The session of the scope, looked up again: none for the full meet or
    // when the session is gone.
    std::optional<MeetSession> scopedSession() const;
    // The level the team tab shows.
    QString effectiveTeamLevel() const;

    AwardsSidebar* sidebar() const { return sidebar_; }
    // The panes as of the last redraw (no team view before the team tab first
    // shows, nor while it shows its empty state).
    AwardsResultsView* resultsView() const { return results_; }
    TeamAwardsResultsView* teamView() const { return team_; }
    bool isShowingTeamEmptyState() const;
    QToolButton* tabButton(AwardsCenterTab tab) const;

    // Redraws now.
    void refresh();

Q_SIGNALS:
    // The close button: the sheet closes.
    void closeRequested();

private:
    void scheduleRefresh();
    void rebuildIndividual();
    void refreshTeam(bool rebuild);

    AppContext& ctx_;
    AwardsMode selectedMode_ = AwardsMode::allAround();
    AwardsCenterTab selectedTab_ = AwardsCenterTab::individual;
    QString selectedTeamLevel_;
    AwardsScope awardsScope_ = AwardsScope::fullMeet();

    QToolButton* individualTab_;
    QToolButton* teamTab_;
    QStackedWidget* tabs_;
    AwardsSidebar* sidebar_;
    QVBoxLayout* resultsSlot_;
    AwardsResultsView* results_ = nullptr;
    QStackedWidget* teamStack_;
    QVBoxLayout* teamSlot_;
    QWidget* teamEmpty_;
    TeamAwardsResultsView* team_ = nullptr;
    bool refreshQueued_ = false;
};

} // namespace corvexa
