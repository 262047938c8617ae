/*
 * Shows one level's teams and keeps the rows in step with the host. Host signals queue a single
 * refresh, which brings the standings up to date, settles the level to show, refills the picker
 * and passes the teams to showEntries. That method compares them with the rows it holds by club
 * and rebuilds only those that differ. Outside demo mode the standings are carried from one
 * refresh to the next together with the revision of the final results they reflect; demo mode
 * drops that link, so the next normal refresh starts over.
 */
#include "results/TeamAwardsResultsView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "model/ShownScore.h"
#include "model/Texts.h"
#include "printing/AwardPageSplit.h"
#include "printing/AwardPages.h"
#include "results/ResultsWidgets.h"
#include "results/TeamAwards.h"
#include "results/TeamAwardsPrintPage.h"
#include "ui/LayoutItems.h"
#include "ui/Tints.h"

namespace corvexa {

using namespace results;

TeamAwardsResultsView::TeamAwardsResultsView(AppContext& context, const std::optional<MeetSession>& session,
                                             const QString& selectedLevel, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , session_(session)
    , selectedLevel_(selectedLevel)
{
    setObjectName(QStringLiteral("team-awards-view"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 0);
    header->addWidget(label(localizedText(QStringLiteral("Team Awards")), largeTitleFont()));
    header->addStretch(1);
    levelGroup_ = new QWidget;
    levelGroup_->setObjectName(QStringLiteral("team-level-group"));
    auto* group = new QHBoxLayout(levelGroup_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(8);
    auto* levelLabel = label(localizedText(QStringLiteral("Level")), headlineFont());
    levelLabel->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
    picker_ = new QComboBox;
    picker_->setObjectName(QStringLiteral("team-level-picker"));
    picker_->setFixedWidth(120);
    // activated fires only when the user picks an item, not when code sets the index. The view
    // does not change its own level here; it only reports the choice.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (!updatingPicker_ && index >= 0)
            Q_EMIT levelChosen(picker_->itemText(index));
    });
    group->addWidget(levelLabel);
    group->addWidget(picker_);
    header->addWidget(levelGroup_);
    print_ = prominentButton(QStringLiteral("team-print-button"), localizedText(QStringLiteral("Print")),
                             QStringLiteral("printer.fill"));
    // Prints the level and teams of the last redraw, so the paper matches the screen even if a
    // refresh is still queued.
    connect(print_, &QPushButton::clicked, this, [this] { printTeamAwards(shownLevel_, entries_); });
    header->addWidget(print_);
    root->addLayout(header);
    root->addWidget(divider());

    stack_ = new QStackedWidget;
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("team-rows"));
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(16, 8, 16, 16);
    listLayout_->setSpacing(20);
    scroll->setWidget(list_);
    // The headline is left blank here because it names the level; refresh() fills it in through
    // the label found below.
    empty_ = emptyState(QStringLiteral("team-level-empty"), QStringLiteral("person.3"), 40, QString(),
                        {localizedText(QStringLiteral("At least 3 athletes from the same club are required."))});
    emptyHeadline_ = empty_->findChild<QLabel*>(QStringLiteral("team-level-empty-headline"));
    // The scroll area has to be added first: refresh() reaches it as widget(0).
    stack_->addWidget(scroll);
    stack_->addWidget(empty_);
    root->addWidget(stack_, 1);

    HostController& host = ctx_.host;
    // One change in the host may raise several of these signals, so they go through the queue and
    // not straight to refresh().
    for (auto signal : {&HostController::athletesChanged, &HostController::finalResultsChanged,
                        &HostController::isDemoModeChanged, &HostController::sessionsChanged})
        connect(&host, signal, this, &TeamAwardsResultsView::scheduleRefresh);
    // Must come last, since refresh() uses the picker, the stack, the list layout and the headline
    // built above.
    refresh();
}

bool TeamAwardsResultsView::isShowingEmptyState() const
{
    return stack_->currentWidget() == empty_;
}

void TeamAwardsResultsView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    // A zero timer runs once control is back in the event loop, so a burst of signals costs one
    // refresh. If refresh() is called directly in the meantime it clears the flag, and the timer
    // then finds nothing to do.
    QTimer::singleShot(0, this, [this] {
        if (refreshQueued_)
            refresh();
    });
}

namespace {

// Compares everything a row prints, plus the athletes' ids, in order. The place is left out on
// purpose: it can change when another team moves, and showEntries updates it without rebuilding
// the row.
bool sameTeam(const TeamAwardEntry& a, const TeamAwardEntry& b)
{
    if (a.club != b.club || a.total != b.total || a.athletes.size() != b.athletes.size())
        return false;
    for (qsizetype i = 0; i < a.athletes.size(); ++i) {
        const Athlete& x = a.athletes.at(i).athlete();
        const Athlete& y = b.athletes.at(i).athlete();
        if (x.id != y.id || x.firstName != y.firstName || x.lastName != y.lastName
            || a.athletes.at(i).score != b.athletes.at(i).score)
            return false;
    }
    return true;
}

} // namespace

void TeamAwardsResultsView::refresh()
{
    refreshQueued_ = false;
    HostController& host = ctx_.host;
    QStringList levels;
    QList<TeamAwardEntry> entries;
    // A chosen level wins even if it is not among the listed ones; the view then shows its empty
    // state for that level.
    const auto shownOf = [this](const QStringList& listed) {
        return !selectedLevel_.isEmpty() ? selectedLevel_ : (listed.isEmpty() ? QString() : listed.first());
    };
    if (host.isDemoMode()) {
        // Demo scores stand in for athletes without results: worked out whole.
        follows_ = false;
        const TeamAwardsByLevel awards = host.results().teamAwards(session_);
        levels = teamLevels(awards);
        entries = awards.value(shownOf(levels));
        // A level may be present with an empty list, so having keys is not enough to say that
        // there are teams.
        anyTeams_ = std::any_of(awards.cbegin(), awards.cend(),
                                [](const QList<TeamAwardEntry>& teams) { return !teams.isEmpty(); });
    } else {
        // The standings follow the final results that changed since they
        // last looked, unless the roster changed in what counts.
        const TeamStandings::SumOf sumOf = [&host](const QUuid& id) { return host.finals().finalSum(id); };
        // No value here means the changes cannot be followed, either because the standings are not
        // following yet or because the final results cannot list them; both lead to a full rebuild
        // below.
        const std::optional<QList<QUuid>> changes =
            follows_ ? host.finals().changesSince(finalsRevision_) : std::nullopt;
        // adoptRoster is tried only when the standings do not already hold this roster. If it also
        // returns false, the standings are rebuilt.
        const bool sameRoster =
            follows_ && (standings_.holdsRoster(host.roster().athletes()) || standings_.adoptRoster(host.roster().athletes()));
        // Taken after the changes were read with the old revision. Storing it earlier would make
        // changesSince compare the revision with itself and miss the updates.
        finalsRevision_ = host.finals().revision();
        if (!changes || !sameRoster) {
            standings_ = TeamStandings(session_);
            standings_.rebuild(host.roster().athletes(), sumOf);
            follows_ = true;
        } else if (!changes->isEmpty()) {
            // Reached only with a known list of changed athletes and a usable roster. An empty
            // list leaves the standings untouched.
            standings_.update(*changes, sumOf);
        }
        levels = standings_.levels();
        entries = standings_.entries(shownOf(levels));
        anyTeams_ = standings_.hasTeams();
    }
    shownLevel_ = shownOf(levels);

    // The picker is filled again only when the levels changed.
    updatingPicker_ = true;
    if (levels != levels_ || picker_->count() != levels.size()) {
        levels_ = levels;
        picker_->clear();
        picker_->addItems(levels_);
    }
    // indexOf gives -1 for a chosen level that is not listed, which leaves the picker without a
    // selection.
    picker_->setCurrentIndex(int(levels_.indexOf(shownLevel_)));
    updatingPicker_ = false;
    levelGroup_->setVisible(!levels_.isEmpty());
    // Has to run before the stack is switched, because it sets entries_, which decides between the
    // list and the empty state.
    showEntries(entries);
    emptyHeadline_->setText(localizedText(QStringLiteral("No team awards for Level")) + u' ' + shownLevel_);
    stack_->setCurrentWidget(entries_.isEmpty() ? empty_ : stack_->widget(0));
}

void TeamAwardsResultsView::showEntries(const QList<TeamAwardEntry>& entries)
{
    // Only the teams whose club, athletes or total changed are made again;
    // the others keep their rows and take their new place.
    QSet<QString> kept;
    QList<QWidget*> order;
    const QList<int> places = teamPlaces(entries);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TeamAwardEntry& entry = entries.at(i);
        // Rows are keyed by club, so this relies on a club appearing at most once in the list.
        auto row = teamRows_.find(entry.club);
        if (row == teamRows_.end() || !sameTeam(row->shown, entry)) {
            if (row != teamRows_.end()) {
                listLayout_->removeWidget(row->widget);
                discard(row->widget);
            }
            // Inserting under the same club replaces the old record. The new widget is not in the
            // layout yet, so the order check further down fails and the layout is filled again.
            row = teamRows_.insert(entry.club, makeTeamRow(entry));
        }
        // Done for kept rows as well, since a team's place can move while its own total stays the
        // same.
        const QString place = awardPlaceLabel(places.at(i) - 1);
        if (row->place->text() != place)
            row->place->setText(place);
        kept.insert(entry.club);
        order.push_back(row->widget);
    }
    for (auto row = teamRows_.begin(); row != teamRows_.end();) {
        if (kept.contains(row.key())) {
            ++row;
            continue;
        }
        listLayout_->removeWidget(row->widget);
        discard(row->widget);
        // erase returns the next row, so the loop must not advance on this path.
        row = teamRows_.erase(row);
    }
    // The layout should hold one item per row plus the closing stretch. On the first call it holds
    // none, so the stretch is added even when there are no teams.
    bool inOrder = listLayout_->count() == order.size() + 1;
    for (qsizetype i = 0; inOrder && i < order.size(); ++i)
        inOrder = listLayout_->itemAt(int(i))->widget() == order.at(i);
    if (!inOrder) {
        // The rows stay; only their places in the layout (and the stretch
        // after them) are taken out and put back in order.
        while (QLayoutItem* item = listLayout_->takeAt(0))
            delete item;
        for (QWidget* widget : std::as_const(order))
            listLayout_->addWidget(widget);
        listLayout_->addStretch(1);
    }
    // Kept for the Print button and for choosing the empty state.
    entries_ = entries;
}

TeamAwardsResultsView::TeamRow TeamAwardsResultsView::makeTeamRow(const TeamAwardEntry& entry)
{
    auto* team = new QWidget;
    team->setObjectName(QStringLiteral("team-row"));
    auto* layout = new QVBoxLayout(team);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The place is left blank because it depends on the other teams; showEntries writes it through
    // the label returned below.
    auto* top = rankedRow(QString(), entry.club, shownScoreText(entry.total, ScoreList::awards), headlineFont());
    layout->addWidget(top);
    for (const RankedAthlete& pair : entry.athletes) {
        auto* line = rankedRow(QString(), QStringLiteral("• ") + pair.athlete().firstName + u' ' + pair.athlete().lastName,
                               shownScoreText(pair.score, ScoreList::awards), subheadlineFont());
        // Athletes have no place of their own inside a team, so the slot that rankedRow provides
        // is hidden.
        line->findChild<QLabel*>(QStringLiteral("place"))->hide();
        QFont regular = subheadlineFont();
        line->findChild<QLabel*>(QStringLiteral("score"))->setFont(regular);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
        layout->addWidget(line);
    }
    // The entry is stored with the row as the reference sameTeam compares against on the next
    // refresh.
    return {team, top->findChild<QLabel*>(QStringLiteral("place")), entry};
}

PrintOutcome TeamAwardsResultsView::printTeamAwards(const QString& level, const QList<TeamAwardEntry>& entries)
{
    const PageList pages = teamAwardPages(level, entries);
    // Returns before any dialog is involved when the level has no teams.
    if (pages.empty())
        return PrintOutcome::nothingToPrint;
    return printA4Pages(ctx_.dialogs, window(), pages, TeamAwardsPrintPage::pageTitle(level),
                        QStringLiteral("team-awards-") + fileNameSafe(level) + u'-');
}

} // namespace corvexa
