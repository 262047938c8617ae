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
// Everything is worked out again from the host controller whenever it
// publishes a change; printing works it out again at that moment.

#include <QList>
#include <QWidget>

#include <optional>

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
    const QList<AwardGroup>& sections() const { return sections_; }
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

    void refresh();

private:
    void scheduleRefresh();

    AppContext& ctx_;
    AwardsMode mode_;
    std::optional<MeetSession> session_;
    QList<AwardGroup> sections_;
    results::ClampedTitleLabel* title_;
    QPushButton* print_;
    QPushButton* printPreview_;
    QStackedWidget* stack_;
    RankedListView* list_;
    QWidget* empty_;
    bool refreshQueued_ = false;
};

} // namespace corvexa
