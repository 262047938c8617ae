#pragma once
// The team awards of one level for one scope: a header with "Team Awards",
// the level picker and Print, then every club with a team in that level,
// best first, with its place, total and the three athletes that make it;
// or the level's empty state.
//
// The awards window supplies the scope's session and the level to show and
// builds a new view when they change; a level picked here is handed back
// through levelChosen(). The view keeps the team standings between changes:
// a final result moves only its athlete, and only the teams that changed are
// drawn again (demo meets are worked out whole).

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

#include "model/MeetSession.h"
#include "model/TeamAwardEntry.h"
#include "model/TeamStandings.h"
#include "printing/routes/VectorPdfRoute.h"
#include "ui/AppContext.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace corvexa {

class TeamAwardsResultsView : public QWidget {
    Q_OBJECT
public:
    TeamAwardsResultsView(AppContext& context, const std::optional<MeetSession>& session,
                          const QString& selectedLevel, QWidget* parent = nullptr);

    const std::optional<MeetSession>& session() const { return session_; }
    // As of the last redraw.
    const QStringList& levels() const { return levels_; }
    const QString& shownLevel() const { return shownLevel_; }
    const QList<TeamAwardEntry>& shownEntries() const { return entries_; }
    bool isShowingEmptyState() const;
    QComboBox* levelPicker() const { return picker_; }
    QPushButton* printButton() const { return print_; }

    // Prints `entries` of `level` on A4 pages; nothing without entries.
    PrintOutcome printTeamAwards(const QString& level, const QList<TeamAwardEntry>& entries);

    // Brings the teams up to the host's state, following the final results
    // that changed where it can.
    void refresh();
    // Whether any level has a team, as of the last redraw.
    bool hasTeams() const { return anyTeams_; }

Q_SIGNALS:
    // The director picked a level in the picker.
    void levelChosen(const QString& level);

private:
    struct TeamRow {
        QWidget* widget = nullptr;
        QLabel* place = nullptr;
        TeamAwardEntry shown;
    };
    void scheduleRefresh();
    void showEntries(const QList<TeamAwardEntry>& entries);
    TeamRow makeTeamRow(const TeamAwardEntry& entry);

    AppContext& ctx_;
    std::optional<MeetSession> session_;
    QString selectedLevel_;
    QStringList levels_;
    QString shownLevel_;
    QList<TeamAwardEntry> entries_;
    TeamStandings standings_;
    bool anyTeams_ = false;
    bool follows_ = false;        // the standings follow the final results' changes
    quint64 finalsRevision_ = 0;  // the final results', as last followed
    QHash<QString, TeamRow> teamRows_; // by club
    QWidget* levelGroup_;
    QComboBox* picker_;
    QPushButton* print_;
    QStackedWidget* stack_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QWidget* empty_;
    QLabel* emptyHeadline_;
    bool refreshQueued_ = false;
    bool updatingPicker_ = false;
};

} // namespace corvexa
