/*
 * Ties the host's roster to the list on screen and guards the removal of athletes. Roster rows go
 * into the model, through the search proxy and on to the view; search text goes to the proxy, and
 * the count is read from it afterwards. Changes of the roster or the meet queue one refresh for
 * the next turn of the event loop. Deletions asked for in the view come back to deleteAthletes,
 * which may refuse or ask before it calls the host.
 */
#include "roster/AthleteListContainer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "host/HostController.h"
#include "model/Log.h"
#include "model/Texts.h"
#include "roster/AthleteFilterProxy.h"
#include "roster/AthleteListModel.h"
#include "roster/AthleteListView.h"
#include "roster/RosterTexts.h"
#include "ui/AppContext.h"
#include "ui/Dialogs.h"
#include "ui/FloatingPanelManager.h"
#include "ui/SymbolIcon.h"
#include "ui/WindowRegistry.h"

namespace corvexa {

AthleteListContainer::AthleteListContainer(AppContext& context, AthleteSelection& selection, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
    , host_(context.host)
    , model_(new AthleteListModel(this))
    , proxy_(new AthleteFilterProxy(this))
    , list_(nullptr)
    , filterButton_(new QToolButton)
    , search_(new QLineEdit)
    , count_(new QLabel)
{
    setObjectName(QStringLiteral("athlete-list-container"));
    // The view is built on both models once the proxy has its source; list_ is null until then and
    // must not be used earlier.
    proxy_->setSourceModel(model_);
    list_ = new AthleteListView(*model_, *proxy_, selection);
    list_->setOnDeleteIDs([this](const QSet<QUuid>& ids) { deleteAthletes(ids); });

    filterButton_->setObjectName(QStringLiteral("athlete-filter-button"));
    filterButton_->setAutoRaise(true);
    filterButton_->setIcon(symbolIcon(QStringLiteral("line.3.horizontal.decrease.circle")));
    filterButton_->setIconSize(QSize(18, 18));
    filterButton_->setToolTip(localizedText(QStringLiteral("Filter athletes")));
    connect(filterButton_, &QToolButton::clicked, this, &AthleteListContainer::openFilters);

    search_->setObjectName(QStringLiteral("athlete-search"));
    search_->setPlaceholderText(localizedText(QStringLiteral("Search athlete, club, level…")));
    // textChanged covers typing and setSearchText alike, so both filter the list. The count comes
    // second because it reads the rows the proxy has left.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        proxy_->setSearchText(text);
        refreshCount();
    });

    count_->setObjectName(QStringLiteral("athlete-count"));
    QFont caption = count_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    count_->setFont(caption);
    count_->setStyleSheet(QStringLiteral("color: black;"));

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(filterButton_);
    searchRow->addWidget(search_, 1);
    // The panel's card pads its content already: no margin of our own, and
    // the rows close together, so that on a laptop's screen the list keeps
    // its rows without the window growing past the screen.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(searchRow);
    column->addWidget(list_, 1);
    column->addWidget(count_, 0, Qt::AlignHCenter);

    connect(&host_, &HostController::athletesChanged, this, &AthleteListContainer::scheduleRefresh);
    // The meet matters to the list because its federation decides whether a missing membership ID
    // is marked.
    connect(&host_, &HostController::meetChanged, this, &AthleteListContainer::scheduleRefresh);
    connect(&ctx_.panels, &FloatingPanelManager::showAthleteFilterChanged, this, [this] {
        logLine(QStringLiteral("Filter toggled: ")
                + (ctx_.panels.showAthleteFilter() ? QStringLiteral("true") : QStringLiteral("false")));
    });
    refresh();
}

void AthleteListContainer::setOnEdit(EditAction action)
{
    list_->setOnEdit(std::move(action));
}

QString AthleteListContainer::searchText() const
{
    return search_->text();
}

void AthleteListContainer::setSearchText(const QString& text)
{
    search_->setText(text);
}

// Goes to the roster itself, not to the proxy's rows, so it is up to date even while a refresh is
// still queued. The key is lowered once here because matchesKey expects it in lower case.
QList<Athlete> AthleteListContainer::filteredAthletes() const
{
    QList<Athlete> shown;
    const QString key = search_->text().toLower();
    for (const Athlete& athlete : host_.roster().athletes())
        if (AthleteFilterProxy::matchesKey(athlete, key))
            shown.push_back(athlete);
    return shown;
}

// The checks run from outright refusal to question: active session, live meet, then scores and
// results held. The roster is touched in the last line alone, so each early return leaves it
// unchanged.
void AthleteListContainer::deleteAthletes(const QSet<QUuid>& ids)
{
    // Each refusal goes once its cause is gone: the session no longer
    // active, the meet no longer live.
    if (host_.sessionPlan().activeID()) {
        host_.postRefusal(localizedText(QStringLiteral("You cannot remove athletes while a session is active.")),
                          HostController::kRemoveAthletesAction);
        return;
    }
    // The judges of a live meet score the roster as it stands.
    if (host_.meet().phase == MeetPhase::live) {
        host_.refuseWhileLive(HostController::kRemoveAthletesAction,
                              localizedText(QStringLiteral("You cannot remove athletes while the meet is live.")));
        return;
    }
    // Athletes who hold scores or results take them out of the official
    // results and the awards: never without a word.
    QStringList names;
    // Names are gathered from the roster, so an id no longer in it adds none and doesn't count in
    // the title.
    for (const Athlete& athlete : host_.roster().athletes())
        if (ids.contains(athlete.id))
            names.push_back(athlete.firstName + QLatin1Char(' ') + athlete.lastName);
    const QList<ScoreLog>& logs = host_.scoreBook().logs();
    // Scratch entries are not scores: of three logs for an athlete, one of them a scratch, two are
    // counted.
    const qsizetype scores = std::count_if(logs.cbegin(), logs.cend(), [&ids](const ScoreLog& log) {
        return log.kind != ScoreEntryKind::scratch && ids.contains(log.athleteID);
    });
    const QList<FinalResult>& results = host_.finals().list();
    // The finals they hold, by the rule every results list reads.
    const qsizetype finals = std::count_if(results.cbegin(), results.cend(), [&](const FinalResult& result) {
        // The address comparison counts a result only if it is the very record that find returns
        // for its athlete and apparatus, so two records for the same pair count once at most. It
        // needs the store's own list: in a copy the addresses would differ. A record without a
        // final score is left out.
        return ids.contains(result.athleteID) && host_.finals().find(result.athleteID, result.apparatus) == &result
            && FinalResults::finalOf(result).has_value();
    });
    // Athletes who hold nothing are removed without a question, and so are ids that match no one
    // in the roster, even if logs remain for them.
    if (!names.isEmpty() && (scores > 0 || finals > 0)) {
        const QString holdings =
            localizedText(QStringLiteral("%1 and %2"))
                .arg(countedText(scores, QStringLiteral("%1 score"), QStringLiteral("%1 scores")),
                     countedText(finals, QStringLiteral("%1 final result"), QStringLiteral("%1 final results")));
        const QString title = names.size() == 1
            ? localizedText(QStringLiteral("Delete “%1”?")).arg(names.first())
            : localizedText(QStringLiteral("Delete %1 Athletes?")).arg(names.size());
        // Name and holdings go in through one arg call, which fills both places at once; with two
        // calls, a name containing "%2" would be taken for a place to fill.
        const QString text =
            (names.size() == 1 ? localizedText(QStringLiteral("“%1” holds %2.")).arg(names.first(), holdings)
                               : localizedText(QStringLiteral("These %1 athletes hold %2.")).arg(names.size()).arg(holdings))
            + QLatin1Char(' ')
            + localizedText(QStringLiteral("Deleting takes them out of the official results and the awards.\n\n"
                                           "This action cannot be undone."));
        const int choice = ctx_.dialogs.ask(
            window(), Question{title, text,
                               {localizedText(QStringLiteral("Cancel")), localizedText(QStringLiteral("Delete"))}, 0, 0, 1});
        // The answer is compared with the position of the button: 0 is Cancel, 1 is Delete.
        // Whatever isn't 1 leaves the roster alone.
        if (choice != 1)
            return;
    }
    host_.removeAthletes(ids);
}

void AthleteListContainer::openFilters()
{
    ctx_.windows.open(QStringLiteral("pro-filters"));
}

QString AthleteListContainer::countText() const
{
    return count_->text();
}

// Several signals in one turn, such as athletesChanged followed by meetChanged, cost one refresh.
void AthleteListContainer::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Reset first, so a change signalled while the refresh runs can queue the next one.
        refreshQueued_ = false;
        refresh();
    });
}

void AthleteListContainer::refresh()
{
    // The federation is not part of an athlete's row, so setRows alone would see equal rows and
    // leave the warning marks as they were. The count follows once the proxy has the new rows.
    model_->setMeetFederationActive(host_.meet().federation.has_value());
    model_->setRows(host_.roster().athletes());
    refreshCount();
}

void AthleteListContainer::refreshCount()
{
    // The namespace is spelled out because the member countText hides the free function of that
    // name.
    count_->setText(corvexa::countText(QStringLiteral("%lld athletes"), proxy_->rowCount()));
}

} // namespace corvexa
