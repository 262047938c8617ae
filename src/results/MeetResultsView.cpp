/*
 * Shows the official results as one foldable section per scoring event, at most one of them open,
 * with two CSV exports above. Changes in the host are gathered into a single queued refresh, which
 * updates the meet's name and the export actions and then the sections; a click on a section's
 * header goes straight to the sections. A section's box lasts as long as the list of events stays
 * the same, while its list or empty state is made and removed as the section opens, folds or gains
 * scores. The exports take their rows from the host, not from what is unfolded on screen.
 */
#include "results/MeetResultsView.h"

#include <algorithm>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Places.h"
#include "model/ResultsTable.h"
#include "model/Texts.h"
#include "results/RankedList.h"
#include "results/ResultsWidgets.h"
#include "ui/CsvSave.h"
#include "ui/Dialogs.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

using namespace results;

namespace {

RankedListStyle resultsListStyle()
{
    RankedListStyle style;
    style.headerFont = headlineFont();
    style.placeFont = headlineFont();
    style.nameFont = headlineFont();
    style.subtitleFont = captionFont();
    style.scoreFont = title3Font();
    style.scoreFont.setBold(true);
    style.placeWidth = 28;
    // The two gaps add up: 20 + 8 = 28, which is the 12 and 16 named here. A change of rowGap
    // therefore shifts the distance between groups too.
    style.groupGap = 20; // with the row gap: 12 below a group and 16 between groups
    style.headerGap = 8;
    style.rowGap = 8;
    style.rowPadding = QMargins(16, 8, 16, 8);
    style.rowBackground = true;
    style.secondLine = true; // the club under the name
    style.rowRadius = 14;
    style.margins = QMargins(16, 16, 16, 16);
    return style;
}

// The rows of an event's groups: each group's header, then its athletes
// placed within the group (scores shown alike share a place; a scratched
// athlete, listed last, has none).
QList<RankedListRow> resultRows(const QList<ResultGroup>& groups)
{
    QList<RankedListRow> rows;
    // Stands in on the second line for an athlete without a club, so that the line is not left
    // blank.
    const QString noClub = localizedText(QStringLiteral("Club"));
    const QString scratched = localizedText(QString::fromLatin1(kScratchedPlace));
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const ResultGroup& group = groups.at(g);
        rows.push_back(RankedListModel::headerRow(resultGroupHeader(group), int(g)));
        // A new counter for each group makes the places start again. It is asked row by row in
        // list order, and a scratched athlete is never passed to it, so a scratch takes up no
        // place.
        PlaceCounter places;
        // When a group brings its own places, they are read by the row's index, so that list must
        // be as long as the rows.
        for (qsizetype i = 0; i < group.rows.size(); ++i) {
            const RankedAthlete& ranked = group.rows.at(i);
            // The places the results' placings give; demo rows by their scores.
            const int placed = group.places.isEmpty()
                                   ? (ranked.athlete().isScratched
                                          ? 0
                                          : places.next(ShownScore(ranked.score, ScoreList::officialResults)))
                                   : group.places.at(i);
            // Zero means no place: a scratched demo athlete gets it above, and a place of 0 given
            // by the group is shown the same way.
            const QString place = placed > 0 ? QString::number(placed) : scratched;
            rows.push_back(RankedListModel::athleteRow(ranked, ScoreList::officialResults, place,
                                                       ranked.athlete().club.isEmpty() ? noClub : ranked.athlete().club));
        }
    }
    return rows;
}

} // namespace

// Builds the lasting widgets once. The call of refresh() has to stay last, because it writes to
// the name label, the actions, the export button and the events layout, which must all exist by
// then.
MeetResultsView::MeetResultsView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
{
    setObjectName(QStringLiteral("meet-results"));
    setMinimumSize(900, 420); // its rows scroll: a laptop's screen holds it with the notices under it
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("meet-results-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(24);
    // The content already has its layout here; a layout given to it only after setWidget() could
    // leave the content without a visible size.
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // Command row.
    auto* commands = new QHBoxLayout;
    commands->setSpacing(12);
    auto* cancel = new QPushButton(localizedText(QStringLiteral("Cancel")));
    cancel->setObjectName(QStringLiteral("meet-results-cancel"));
    cancel->setFlat(true);
    // The view does not close itself; it only signals, and whoever shows it has to act on that.
    connect(cancel, &QPushButton::clicked, this, &MeetResultsView::closeRequested);
    export_ = new QToolButton;
    export_->setObjectName(QStringLiteral("meet-results-export"));
    export_->setText(localizedText(QStringLiteral("Export CSV")));
    export_->setIcon(symbolIcon(QStringLiteral("square.and.arrow.up"), Qt::white, 16));
    export_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once, as the button has no action of its own.
    export_->setPopupMode(QToolButton::InstantPopup);
    export_->setStyleSheet(QStringLiteral(
        "QToolButton { background: %1; color: white; border: none; border-radius: 6px; padding: 5px 14px; }"
        "QToolButton:disabled { background: rgba(0, 0, 0, 40); }"
        "QToolButton::menu-indicator { image: none; }").arg(tintFill(Tint::action).name()));
    // setMenu() does not take ownership, so it is the parent given here that deletes the menu with
    // the button.
    auto* menu = new QMenu(export_);
    sessionAction_ = menu->addAction(symbolIcon(QStringLiteral("calendar.badge.clock")), localizedText(QStringLiteral("Session")));
    sessionAction_->setObjectName(QStringLiteral("action-export-session-results"));
    connect(sessionAction_, &QAction::triggered, this, &MeetResultsView::chooseSessionExport);
    fullMeetAction_ = menu->addAction(symbolIcon(QStringLiteral("flag.checkered")), localizedText(QStringLiteral("Full Meet")));
    fullMeetAction_->setObjectName(QStringLiteral("action-export-full-meet-results"));
    connect(fullMeetAction_, &QAction::triggered, this, &MeetResultsView::exportFullMeetCSV);
    export_->setMenu(menu);
    commands->addWidget(cancel);
    commands->addStretch(1);
    commands->addWidget(export_);
    column->addLayout(commands);

    // Title block.
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto* official = label(localizedText(QStringLiteral("OFFICIAL RESULTS")), largeTitleFont());
    official->setAlignment(Qt::AlignCenter);
    // Left empty on purpose: refresh() fills in the meet's name, now and after each change.
    auto* name = label(QString(), title3Font(), QStringLiteral("meet-results-meet-name"));
    name->setAlignment(Qt::AlignCenter);
    meetName_ = name;
    auto* hint = label(localizedText(QStringLiteral("For printable awards, use Awards Center.")), captionFont());
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
    titles->addWidget(official);
    titles->addWidget(name);
    titles->addWidget(hint);
    column->addLayout(titles);

    // No spacing is needed between sections, since each box brings margins of 6 above and below:
    // neighbours stand 6 + 6 = 12 apart.
    eventsLayout_ = new QVBoxLayout;
    eventsLayout_->setSpacing(0);
    column->addLayout(eventsLayout_);
    // Takes up the spare height, so that folded sections stay at the top instead of spreading out.
    column->addStretch(1);

    HostController& host = ctx_.host;
    // The braced list works only while these signals share one signature; a signal with other
    // parameters needs its own connect().
    for (auto signal : {&HostController::athletesChanged, &HostController::scoreLogsChanged,
                        &HostController::finalResultsChanged, &HostController::meetChanged,
                        &HostController::isDemoModeChanged, &HostController::sessionsChanged})
        connect(&host, signal, this, &MeetResultsView::scheduleRefresh);
    refresh();
}

bool MeetResultsView::canExportSession() const
{
    // The namespace must be written out: inside the class the plain name finds this method, which
    // takes no host.
    return corvexa::canExportSession(ctx_.host);
}

bool MeetResultsView::canExportFullMeet() const
{
    return corvexa::canExportFullMeet(ctx_.host);
}

void MeetResultsView::toggleEvent(EventType event)
{
    // With floor open, a click on floor leaves no event open, and a click on another event
    // replaces floor. Holding a single optional is what keeps two sections from being open
    // together.
    expandedEvent_ = expandedEvent_ == event ? std::nullopt : std::optional<EventType>(event);
    // Folding changes the sections only; what can be exported stays as it is.
    refreshSections();
}

void MeetResultsView::chooseSessionExport()
{
    const QList<MeetSession> sessions = ctx_.host.sessionPlan().sessions();
    // Without sessions there is nothing to pick, so a notice is shown and no export follows.
    if (sessions.isEmpty()) {
        ctx_.dialogs.inform(window(), Message{localizedText(QStringLiteral("DEMO MODE")),
                                              localizedText(QStringLiteral("Sessions have not really been created yet in demo mode.")),
                                              localizedText(QStringLiteral("OK")), false});
        return;
    }
    // The picker is a callback set from outside; until one is set, the action ends here without a
    // message.
    if (!sessionPicker_)
        return;
    showSessionPicker_ = true;
    // The choice may be made after this view is gone. The guarded pointer is null by then, and the
    // callback does nothing.
    QPointer<MeetResultsView> self(this);
    sessionPicker_(window(), sessions, [self](const MeetSession& session) {
        if (self)
            self->exportSessionCSV(session);
    });
}

void MeetResultsView::exportSessionCSV(const MeetSession& session)
{
    // Text and file name are both worked out before the save panel opens, so the file holds the
    // results as they stood at the choice, and the session reference is not needed afterwards.
    const QString text = resultsCSV(ctx_.host.results().sessionResultRows(session));
    const QString name = sessionExportName(session);
    showSessionPicker_ = false;
    saveCSVWithPanel(ctx_.dialogs, ctx_.host, window(), name, text);
}

void MeetResultsView::exportFullMeetCSV()
{
    // Made before the panel opens, as in the session export, so scores arriving while the director
    // picks a place do not change the file.
    const QString text = resultsCSV(ctx_.host.results().fullMeetResultRows());
    saveCSVWithPanel(ctx_.dialogs, ctx_.host, window(), fullMeetExportName(ctx_.host.meet().name), text);
}

void MeetResultsView::scheduleRefresh()
{
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    // A zero timer fires once control is back in the event loop, so athletes and score logs
    // changing in one go cost one refresh. With this view as its context, the timer does nothing
    // after the view is deleted.
    QTimer::singleShot(0, this, [this] {
        // A direct refresh() in the meantime clears the flag, and the queued one then has nothing
        // left to do.
        if (refreshQueued_)
            refresh();
    });
}

// Only the open event can have a list, so the first one found is the one on screen. Null while all
// sections are folded or the open one has no groups. The next refresh may discard the widget, so
// the pointer should not be kept.
RankedListView* MeetResultsView::resultsList() const
{
    for (const EventSection& section : sections_)
        if (section.list)
            return section.list;
    return nullptr;
}

// The counterpart of resultsList(): set only while the open event has no groups, and likewise not
// to be kept across a refresh.
QWidget* MeetResultsView::noScoresState() const
{
    for (const EventSection& section : sections_)
        if (section.empty)
            return section.empty;
    return nullptr;
}

// Makes the box with its header only. The box has no parent until refreshSections() adds it to the
// events layout, and the chevron's picture, the list and the empty state are left to
// refreshSection().
MeetResultsView::EventSection MeetResultsView::makeSection(EventType event)
{
    EventSection section;
    section.event = event;
    section.box = new QWidget;
    section.box->setObjectName(QStringLiteral("results-event-") + rawValue(event));
    auto* layout = new QVBoxLayout(section.box);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(0);

    auto* header = new QPushButton;
    header->setObjectName(QStringLiteral("results-event-header-") + rawValue(event));
    header->setCursor(Qt::PointingHandCursor);
    header->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgba(0, 0, 0, 15); border: none; border-radius: 16px; padding: 12px 16px; }"
        "QPushButton:pressed { background: rgba(0, 0, 0, 30); }"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 8, 16, 8);
    auto* title = label(localizedText(displayName(event)).toUpper(), title2Font());
    // Lets clicks through to the button below, so the title and the chevron fold the section just
    // as the space beside them does.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    section.chevron = new QLabel;
    section.chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    headerLayout->addWidget(section.chevron);
    // A push button takes its size hint from its own text and icon, not from a layout inside it,
    // so the height is set by hand. A title 30 high gives 54: 16 for the layout's margins and 8 to
    // spare.
    header->setMinimumHeight(title->sizeHint().height() + 24);
    // The event is captured by value, because the section is a local that is copied out on return.
    connect(header, &QPushButton::clicked, this, [this, event] { toggleEvent(event); });
    layout->addWidget(header);
    return section;
}

// Brings one section in line with the open event and its scores. Folded, it has neither list nor
// empty state; open, it has exactly one of the two. Widgets that still fit are kept, so this can
// be called as often as needed.
void MeetResultsView::refreshSection(EventSection& section)
{
    const bool expanded = expandedEvent_ == section.event;
    // The picture is drawn again only when the direction changes, not on every score.
    if (section.chevronUp != expanded) {
        section.chevron->setPixmap(
            symbolIcon(expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), Qt::black, 18)
                .pixmap(18, 18));
        section.chevronUp = expanded;
    }
    // A folded section does not ask for its groups, so only the open event's results are worked
    // out. The empty list also sends folding down the same removal paths as lost scores.
    const QList<ResultGroup> groups = expanded ? eventResultGroups(ctx_.host, section.event) : QList<ResultGroup>();
    // Relies on makeSection() having given the box a vertical layout; another kind of layout there
    // would make this cast wrong.
    auto* layout = static_cast<QVBoxLayout*>(section.box->layout());

    const bool wantEmpty = expanded && groups.isEmpty();
    if (wantEmpty && !section.empty) {
        section.empty = emptyState(QStringLiteral("results-no-scores"), QStringLiteral("chart.bar.xaxis"), 28,
                                   localizedText(QStringLiteral("No scores recorded yet")),
                                   {localizedText(QStringLiteral("Scores will appear here once judges submit results."))});
        section.empty->setMinimumHeight(180);
        layout->addWidget(section.empty);
    } else if (!wantEmpty && section.empty) {
        layout->removeWidget(section.empty);
        discard(section.empty);
        // Cleared because both noScoresState() and the next refresh take a set pointer for a
        // widget still in place.
        section.empty = nullptr;
    }

    if (!groups.isEmpty()) {
        if (!section.list) {
            section.list = new RankedListView(resultsListStyle(), true);
            section.list->setObjectName(QStringLiteral("results-list"));
            layout->addWidget(section.list);
        }
        // An existing list gets new rows rather than being replaced, so the same widget lives on
        // through score changes.
        section.list->setRows(resultRows(groups));
    } else if (section.list) {
        layout->removeWidget(section.list);
        discard(section.list);
        section.list = nullptr;
    }
}

void MeetResultsView::refresh()
{
    // Cleared first, so that a change signalled during the work below queues another refresh
    // instead of being taken as already covered.
    refreshQueued_ = false;
    meetName_->setText(ctx_.host.meet().name);
    const bool session = canExportSession();
    const bool fullMeet = canExportFullMeet();
    sessionAction_->setEnabled(session);
    fullMeetAction_->setEnabled(fullMeet);
    // The button goes off only when neither export is possible; with one possible, the menu still
    // opens and shows the other disabled.
    export_->setEnabled(session || fullMeet);
    refreshSections();
}

void MeetResultsView::refreshSections()
{
    // The sections stay while the meet's events do; only their contents follow.
    const QList<EventType> events = ctx_.host.scoringEvents();
    // Given both ends of both lists, the comparison covers length and order too: an event added,
    // removed or moved makes the sections new.
    const bool sameEvents = std::equal(events.cbegin(), events.cend(), sections_.cbegin(), sections_.cend(),
                                       [](EventType event, const EventSection& section) { return event == section.event; });
    if (!sameEvents) {
        clearLayout(eventsLayout_);
        // The entries point to widgets in the boxes just cleared from the layout, so they must go
        // before new sections are made.
        sections_.clear();
        for (EventType event : events) {
            sections_.push_back(makeSection(event));
            eventsLayout_->addWidget(sections_.last().box);
        }
    }
    // New sections pass through here as well, which gives them their chevron and contents. The
    // open event is remembered apart from the sections, so it is open again after they were
    // remade; if it left the meet, no section matches and all are folded.
    for (EventSection& section : sections_)
        refreshSection(section);
}

} // namespace corvexa
