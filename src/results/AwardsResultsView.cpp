/*
 * Shows the award rankings for one mode and session as a sectioned list, with printing and a print
 * preview. rebuild works the standings out from nothing and showWhole lists them. Later host
 * signals lead through scheduleRefresh to refresh, which first tries followChanges: it takes the
 * score and final changes since the noted revisions and moves single rows. Whenever that cannot be
 * done, rebuild runs instead. shown_ and shownSizes_ mirror the sections in the list model, and
 * row positions are computed from them, so they have to change in step with the model.
 */
#include "results/AwardsResultsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "model/Texts.h"
#include "printing/AwardPages.h"
#include "printing/awards/AwardsPrintPreviewSheet.h"
#include "results/RankedList.h"
#include "results/ResultsWidgets.h"

namespace corvexa {

using namespace results;

namespace {

RankedListStyle awardsListStyle()
{
    RankedListStyle style;
    style.headerFont = headlineFont();
    style.placeFont = styleFont(14);
    style.nameFont = styleFont(14);
    style.scoreFont = styleFont(14, QFont::Bold);
    style.placeWidth = 30;
    style.groupGap = 24;
    style.headerGap = 8;
    style.rowGap = 8;
    style.margins = QMargins(16, 16, 16, 16);
    return style;
}

} // namespace

// mode and session stay fixed for the life of the view. rebuild comes last because it fills the
// title, list, stack and buttons created above it.
AwardsResultsView::AwardsResultsView(AppContext& context, const AwardsMode& mode,
                                     const std::optional<MeetSession>& session, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , mode_(mode)
    , session_(session)
{
    setObjectName(QStringLiteral("awards-results-view"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    // A long title (an event and a long session name) wraps onto a second
    // line and ends with "…" beyond it; the whole text is its tooltip.
    title_ = new ClampedTitleLabel(2);
    title_->setObjectName(QStringLiteral("awards-title"));
    title_->setFont(styleFont(32, QFont::Bold));
    print_ = prominentButton(QStringLiteral("awards-print-button"), localizedText(QStringLiteral("print")),
                             QStringLiteral("printer.fill"));
    // A disabled button ignores its shortcut, so showWhetherAny switches the key off along with
    // the button.
    print_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print_, &QPushButton::clicked, this, [this] { printAwards(); });
    printPreview_ = new QPushButton(localizedText(QStringLiteral("Print Preview")));
    printPreview_->setObjectName(QStringLiteral("awards-print-preview-button"));
    printPreview_->setFont(print_->font());
    printPreview_->setStyleSheet(QStringLiteral(
        "QPushButton { background: white; color: #0a64d6; border: 1px solid rgba(10, 100, 214, 110);"
        " border-radius: 6px; padding: 4px 14px; }"
        "QPushButton:pressed { background: rgba(10, 100, 214, 30); }"
        "QPushButton:disabled { color: rgba(0, 0, 0, 90); border-color: rgba(0, 0, 0, 40); }"));
    connect(printPreview_, &QPushButton::clicked, this, [this] { openPrintPreview(); });
    header->addWidget(title_, 1);
    header->addSpacing(10);
    header->addWidget(printPreview_);
    header->addSpacing(8);
    header->addWidget(print_);
    root->addLayout(header);
    root->addWidget(divider());

    stack_ = new QStackedWidget;
    list_ = new RankedListView(awardsListStyle(), false);
    list_->setObjectName(QStringLiteral("awards-list"));
    list_->listModel()->setPlaceLabels([](int position) { return awardPlaceLabel(position); });
    empty_ = emptyState(QStringLiteral("awards-empty"), QStringLiteral("exclamationmark.triangle"), 28,
                        localizedText(QStringLiteral("no_athletes_available_awards")));
    stack_->addWidget(list_);
    stack_->addWidget(empty_);
    root->addWidget(stack_, 1);

    HostController& host = ctx_.host;
    for (auto signal : {&HostController::athletesChanged, &HostController::finalResultsChanged,
                        &HostController::scoreLogsChanged, &HostController::meetChanged,
                        &HostController::isDemoModeChanged})
        connect(&host, signal, this, &AwardsResultsView::scheduleRefresh);
    rebuild();
}

QString AwardsResultsView::title() const
{
    return awardsTitle(mode_, session_);
}

AwardDivisions AwardsResultsView::groupedResults() const
{
    return corvexa::groupedResults(ctx_.host, mode_, session_);
}

bool AwardsResultsView::isShowingEmptyState() const
{
    return stack_->currentWidget() == empty_;
}

void AwardsResultsView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        if (refreshQueued_)
            refresh();
    });
}

// While rows are followed one by one, the sections are read from the live standings. Otherwise
// they come from demoSections_, which despite its name also holds sections merged from divisions
// with the same title.
QList<AwardGroup> AwardsResultsView::sections() const
{
    if (!followsOneByOne_)
        return demoSections_;
    QList<AwardGroup> out;
    for (const AwardDivision& division : shown_)
        out.push_back({divisionTitle(division), division.ageDivision, standings_.ranking(division)});
    return out;
}

void AwardsResultsView::refresh()
{
    refreshQueued_ = false;
    HostController& host = ctx_.host;
    // Changes can be followed only on the same basis: same demo mode, same scoring events, and a
    // roster the standings hold or can adopt. The order matters, as adoptRoster is tried only
    // after the cheaper checks pass and holdsRoster says no.
    const bool sameMeet = host.isDemoMode() == demoMode_ && host.scoringEvents() == scoringEvents_
                          && (standings_.holdsRoster(host.roster().athletes()) || standings_.adoptRoster(host.roster().athletes()));
    // Merged or demo sections have no row-by-row mapping, so they are rebuilt on every refresh.
    if (!sameMeet || !followsOneByOne_ || !followChanges())
        rebuild();
}

void AwardsResultsView::rebuild()
{
    HostController& host = ctx_.host;
    // The point followChanges counts from next time. Left at older values, it would process
    // changes the new standings already include.
    logsRevision_ = host.scoreBook().revision();
    finalsRevision_ = host.finals().revision();
    scoringEvents_ = host.scoringEvents();
    demoMode_ = host.isDemoMode();
    standings_ = AwardStandings(mode_.event, session_);
    standings_.rebuild(host.results().rankingSources());
    showWhole();
}

// Lists the current standings again in full and decides whether later changes can be followed row
// by row. It does not recompute the standings, so followChanges can call it after updating them.
void AwardsResultsView::showWhole()
{
    const QList<AwardGroup> groups = awardGroups(ctx_.host, standings_);
    const QList<AwardGroup>& sections = groups;
    title_->setTitle(title());

    // The rows follow the standings one by one unless demo results stand
    // in or two divisions share a title (their rows are merged into one
    // section): the listed divisions, in the sections' title order.
    shown_.clear();
    shownSizes_.clear();
    const bool demo = showsDemoAwards(ctx_.host, standings_);
    if (!demo)
        for (const AwardDivision& division : standings_.divisions())
            shown_.push_back(division);
    // Puts shown_ in section order, so that an index into it is also the section's index in the
    // list.
    std::sort(shown_.begin(), shown_.end(), divisionBefore);
    // Fewer sections than divisions means some were merged: three divisions of which two share a
    // title give two sections. With no demo and nothing to list, 0 equals 0 and following stays
    // on; the first move then names a division missing from shown_, which brings followChanges
    // back here.
    followsOneByOne_ = !demo && shown_.size() == sections.size();
    demoSections_.clear();
    if (followsOneByOne_) {
        for (const AwardDivision& division : std::as_const(shown_))
            shownSizes_.push_back(standings_.size(division));
    } else {
        demoSections_ = sections;
        shown_.clear();
    }

    QList<RankedListRow> rows;
    // One row per athlete plus one header per section: sections of 3 and 2 athletes take 7 rows.
    rows.reserve(awardRowCount(sections) + sections.size());
    for (qsizetype s = 0; s < sections.size(); ++s) {
        const AwardGroup& section = sections.at(s);
        rows.push_back(RankedListModel::headerRow(section.title, int(s)));
        for (qsizetype i = 0; i < section.rows.size(); ++i)
            rows.push_back(RankedListModel::athleteRow(section.rows.at(i), ScoreList::awards, QString()));
    }
    list_->setRows(rows);
    showWhetherAny(awardRowCount(groups) > 0);
}

void AwardsResultsView::showWhetherAny(bool any)
{
    print_->setEnabled(any);
    printPreview_->setEnabled(any);
    stack_->setCurrentWidget(any ? static_cast<QWidget*>(list_) : empty_);
}

// Applies the changes since the noted revisions to the standings and the list. Returns true when
// the view is up to date, including when nothing changed or everything was listed again, and false
// when the caller must rebuild.
bool AwardsResultsView::followChanges()
{
    HostController& host = ctx_.host;
    const std::optional<QList<ScoreLogChange>> logChanges = host.scoreBook().changesSince(logsRevision_);
    const std::optional<QList<QUuid>> finalChanges = host.finals().changesSince(finalsRevision_);
    // Without a complete list of changes from both sources, following them could miss some.
    if (!logChanges || !finalChanges)
        return false;
    logsRevision_ = host.scoreBook().revision();
    finalsRevision_ = host.finals().revision();

    // The athletes to work out again, each once, in the order they changed.
    QList<QUuid> athletes;
    // An athlete may appear in several score changes and among the finals too; the set keeps the
    // list free of repeats while the list keeps the order.
    QSet<QUuid> seen;
    const auto add = [&](const QUuid& id) {
        if (!seen.contains(id)) {
            seen.insert(id);
            athletes.push_back(id);
        }
    };
    for (const ScoreLogChange& change : *logChanges)
        add(change.pair.athleteID);
    for (const QUuid& id : *finalChanges)
        add(id);
    if (athletes.isEmpty())
        return true;

    const std::optional<QList<AwardStandings::Move>> moves =
        standings_.update(host.results().rankingSources(), athletes);
    // The standings could not take the update. The revisions have already moved on, which does no
    // harm because the caller's rebuild notes them afresh.
    if (!moves)
        return false;
    // A division coming or going, or demo results standing in again, lists
    // everything again.
    for (const AwardStandings::Move& move : *moves) {
        const qsizetype section = shown_.indexOf(move.division);
        // Checked for all moves before the first row is touched. The loop that edits rows relies
        // on it: section is never -1 there.
        if (section < 0 || standings_.size(move.division) == 0) {
            showWhole();
            return true;
        }
    }
    if (showsDemoAwards(host, standings_)) {
        showWhole();
        return true;
    }

    RankedListModel* model = list_->listModel();
    for (const AwardStandings::Move& move : *moves) {
        const qsizetype section = shown_.indexOf(move.division);
        // Recomputed for each move, since earlier moves may have changed the sizes. With sections
        // of 3 and 2 athletes ahead, the third header is at row (1 + 3) + (1 + 2) = 7 and its
        // first athlete at row 8.
        int first = 0; // the section's header row
        for (qsizetype s = 0; s < section; ++s)
            first += 1 + int(shownSizes_.at(s));
        const auto rowOf = [&](qsizetype place) { return first + 1 + int(place); };
        // Each row is written from its own move: the standings as they stand
        // now may already hold a later mover at that place.
        if (move.from >= 0 && move.to >= 0) {
            // A place taken again: the rows between shift, no row comes or goes.
            model->moveRowWithin(rowOf(move.from), rowOf(move.to), RankedListModel::athleteRow(move.ranked, ScoreList::awards, QString()));
        } else if (move.from >= 0) {
            model->removeRowAt(rowOf(move.from));
            // Kept in step with the model, or the header rows of later sections would be computed
            // wrongly.
            --shownSizes_[section];
        } else {
            model->insertRowAt(rowOf(move.to), RankedListModel::athleteRow(move.ranked, ScoreList::awards, QString()));
            ++shownSizes_[section];
        }
    }
    // A score that ties or unties others changes their places too.
    model->placesMayHaveChanged();
    showWhetherAny(standings_.totalSize() > 0);
    return true;
}

// Groups are worked out from the host at this moment rather than taken from the list, so a change
// whose refresh is still queued is printed too. The empty check covers callers other than the
// button, which is disabled when nothing is listed.
PrintOutcome AwardsResultsView::printAwards()
{
    const QList<AwardGroup> groups = awardGroups(ctx_.host, mode_, session_);
    if (awardRowCount(groups) == 0)
        return PrintOutcome::nothingToPrint;
    const QString heading = title();
    const PageList pages = awardPageViews(heading, toDivisions(groups));
    return printA4Pages(ctx_.dialogs, window(), pages, heading, QStringLiteral("awards-"));
}

AwardsPrintPreviewSheet* AwardsResultsView::openPrintPreview()
{
    // Like printing, the preview gets results worked out when it opens, under the same title as
    // the view.
    return openAwardsPrintPreview(ctx_.dialogs, window(), title(), groupedResults());
}

} // namespace corvexa
