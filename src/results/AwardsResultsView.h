#pragma once
// The individual awards of one award mode (an event or the all-around) and
// one scope (a session, or the full meet): a header with the title, the
// Print Preview button (the award pages' preview sheet) and the Print button
// (Ctrl+P), then one section per award division with its
// athletes, medal places and scores, or an empty state. The sections are one
// list view over a model (a header row per section, a painted row per
// athlete), so a meet of thousands opens at once. A title too long for the
// header wraps onto a second line and is shortened with "…" beyond it; its
// whole text is its tooltip.
//
// The awards window builds a new view for every change of mode or scope.
// The view keeps the standings between changes: a score or a final result
// moves only its athlete's row (the rows between shift by one place, each
// place label following its position and the scores above it: equal scores
// share a place), so a score costs the same in a meet of any size. A change of the roster, the scoring events or demo mode, or a
// division coming or going, lists everything again. Printing works the
// awards out afresh at that moment.

#include <QList>
#include <QWidget>

#include <optional>

#include "model/AwardStandings.h"
#include "model/MeetSession.h"
#include "printing/AwardPageSplit.h"
#include "printing/routes/VectorPdfRoute.h"
#include "results/AwardsTypes.h"
#include "results/IndividualAwards.h"
#include "ui/AppContext.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace corvexa {
namespace results {
class ClampedTitleLabel;
}

class AwardsPrintPreviewSheet;
class RankedListView;

class AwardsResultsView : public QWidget {
    Q_OBJECT
public:
    AwardsResultsView(AppContext& context, const AwardsMode& mode, const std::optional<MeetSession>& session,
                      QWidget* parent = nullptr);

    const AwardsMode& mode() const { return mode_; }
    const std::optional<MeetSession>& session() const { return session_; }

    // The header text, and the divisions to print (fresh on every call).
    QString title() const;
    AwardDivisions groupedResults() const;

    // What the screen shows, as of the last redraw.
    QList<AwardGroup> sections() const;
    bool isShowingEmptyState() const;
    QPushButton* printButton() const { return print_; }
    QPushButton* printPreviewButton() const { return printPreview_; }
    results::ClampedTitleLabel* titleLabel() const { return title_; }
    // The sections as listed: header rows and athlete rows.
    RankedListView* list() const { return list_; }

    // The Print command: the award pages through the print dialog.
    PrintOutcome printAwards();
    // The Print Preview command: the award pages' preview sheet over the
    // awards window, with the title and the divisions as they stand.
    AwardsPrintPreviewSheet* openPrintPreview();

    // Brings the list up to the host's state: row by row where it can,
    // otherwise whole.
    void refresh();

private:
    void scheduleRefresh();
    // Works the standings out again and lists them whole.
    void rebuild();
    void showWhole();
    // The list, or the empty state, and the print buttons by whether any
    // athlete is ranked.
    void showWhetherAny(bool any);
    // Moves the rows of the athletes whose entries or final results changed
    // since the list was last brought up to date; false when it cannot
    // follow them one by one.
    bool followChanges();

    AppContext& ctx_;
    AwardsMode mode_;
    std::optional<MeetSession> session_;
    AwardStandings standings_;
    QList<EventType> scoringEvents_;  // as the standings were built
    bool demoMode_ = false;           // as the standings were built
    quint64 logsRevision_ = 0;        // the score book's, as last followed
    quint64 finalsRevision_ = 0;      // the final results', as last followed
    // The divisions listed, in their order on screen, and how many athlete
    // rows each has there; empty while the rows cannot follow the standings
    // one by one (demo results, two divisions of one title).
    QList<AwardDivision> shown_;
    QList<qsizetype> shownSizes_;
    QList<AwardGroup> demoSections_;  // the sections, while they do not follow one by one
    bool followsOneByOne_ = false;
    results::ClampedTitleLabel* title_;
    QPushButton* print_;
    QPushButton* printPreview_;
    QStackedWidget* stack_;
    RankedListView* list_;
    QWidget* empty_;
    bool refreshQueued_ = false;
};

} // namespace corvexa
