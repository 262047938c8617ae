/*
 * Previews a meet's public results as a header, a row of event chips and a table, and starts their
 * publishing. The first show calls loadPayload, which keeps a document in payload_, picks an event
 * and runs refreshHeader, refreshChips and refreshSection to redraw from it. A chip click changes
 * only the selected event and the table. publishOrUpdate checks the meet and the rows, hands the
 * work to the publishing service and marks the view as waiting; the host's resultsPublished signal
 * then reloads the document if a path came back. Other host signals refresh the header alone, so
 * the table keeps its snapshot until the next load.
 */
#include "display/PublicResultsPreviewView.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "host/ResultsPublisherService.h"
#include "host/ResultsPublishing.h"
#include "model/ShownScore.h"
#include "model/Texts.h"
#include "ui/ElidedText.h"
#include "ui/Dialogs.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

// Shown in place of a score that is absent.
const QString kDash = QStringLiteral("\u2014");

QString eventName(EventType event)
{
    return localizedText(displayName(event));
}

// Made without a parent; the layout it is added to gives it one, and with that an owner.
QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    return line;
}

QLabel* secondaryLabel(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.95);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
    return label;
}

// A placeholder of a missing content: a symbol, a title and a description.
// A label with a small symbol in front; the returned row shows or hides both.
QWidget* withSymbol(const QString& symbol, QLabel* label)
{
    // The layout makes this row the label's parent. refreshHeader relies on that: it reaches the
    // row through parentWidget() to hide the symbol together with the text.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* icon = new QLabel;
    icon->setPixmap(symbolIcon(symbol, tintText(Tint::secondary), 14).pixmap(14, 14));
    layout->addWidget(icon);
    layout->addWidget(label);
    return row;
}

QPixmap placeholderSymbol(const QString& symbol)
{
    return symbolIcon(symbol, tintMark(Tint::secondary), 44).pixmap(44, 44);
}

// Builds a page centred vertically by equal stretches above and below. The labels become children
// of the page, but the caller may keep its pointers and change them later, as the section
// placeholder does with its icon, title and text.
QWidget* placeholder(const QString& objectName, QLabel* icon, QLabel* title, QLabel* text)
{
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
    column->addWidget(text);
    column->addStretch(1);
    return page;
}

// The locale's short date pattern with the month written out short and the
// year in full: the medium form, "Mar 8, 2025" or "8 Mar 2025".
QString mediumDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The lookarounds accept only a whole run of one or two letters. "M" and "MM" become "MMM",
    // while a run of three or four is left as it is; without them, part of "MMMM" would match and
    // the pattern would grow.
    static const QRegularExpression month(QStringLiteral("(?<!M)M{1,2}(?!M)"));
    // The same guard for the year: "yy" becomes "yyyy", and an existing "yyyy" is not taken for
    // two short years.
    static const QRegularExpression year(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(month, QStringLiteral("MMM"));
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

// The rows of one block; the column titles sit as their cells do.
class PreviewTableModel : public RecordTableModel<PublicResultRow> {
public:
    using RecordTableModel<PublicResultRow>::RecordTableModel;

    // Only the alignment of horizontal titles is decided here; other roles go to the base model.
    // The section numbers follow the column list in the view's constructor, so 0 is the centred
    // position and 4 the right-aligned score. Moving a column there means changing them here.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
            if (section == 0)
                return int(Qt::AlignCenter);
            if (section == 4)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return RecordTableModel<PublicResultRow>::headerData(section, orientation, role);
    }
};

} // namespace

PublicResultsPreviewView::PublicResultsPreviewView(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , ctx_(context)
{
    setObjectName(QStringLiteral("public-results-preview"));
    setMinimumSize(900, 420); // its rows scroll: a laptop's screen holds it with the notices under it
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QWidget;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 14, 16, 14);
    headerRow->setSpacing(12);
    // Creates the labels and the button that refreshHeader writes to, so it has to run before the
    // first refresh.
    buildHeader(headerRow);
    root->addWidget(header);
    root->addWidget(divider());

    body_ = new QStackedWidget;
    body_->setObjectName(QStringLiteral("preview-body"));
    auto* noDocumentTitle = new QLabel(localizedText(QStringLiteral("No Results Yet")));
    auto* noDocumentText = new QLabel(localizedText(QStringLiteral("Generate or publish results to preview them here.")));
    auto* noDocumentIcon = new QLabel;
    noDocumentIcon->setPixmap(placeholderSymbol(QStringLiteral("list.number")));
    // Page 0 of the body is the placeholder and the content added further down is page 1.
    // refreshChips switches by these numbers, so the order of adding matters.
    body_->addWidget(placeholder(QStringLiteral("preview-no-document"), noDocumentIcon, noDocumentTitle, noDocumentText));

    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("preview-chips"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    chipRow_ = new QWidget;
    chipLayout_ = new QHBoxLayout(chipRow_);
    chipLayout_->setContentsMargins(16, 8, 16, 8);
    chipLayout_->setSpacing(8);
    // This stretch stays the last item of the row and pushes the chips to the left. refreshChips
    // inserts in front of it and leaves it in place when clearing.
    chipLayout_->addStretch(1);
    strip->setWidget(chipRow_);
    contentColumn->addWidget(strip);
    contentColumn->addWidget(divider());

    section_ = new QStackedWidget;
    section_->setObjectName(QStringLiteral("preview-section"));
    sectionTitle_ = new QLabel;
    sectionTitle_->setObjectName(QStringLiteral("preview-section-title"));
    sectionText_ = new QLabel;
    sectionText_->setObjectName(QStringLiteral("preview-section-text"));
    sectionIcon_ = new QLabel;
    // Page 0 of the section stack; the table becomes page 1. refreshSection switches between them
    // by number.
    section_->addWidget(placeholder(QStringLiteral("preview-no-block"), sectionIcon_, sectionTitle_, sectionText_));

    // Each column pairs a title with a function that answers for a row and a role; an empty
    // QVariant leaves that role to the view's default. The last column has neither title nor
    // function and only fills the leftover width. The function after the list identifies a row by
    // its athlete's ID.
    table_ = new PreviewTableModel(
        {
            {QStringLiteral("Pos"),
             [](const PublicResultRow& r, int role) -> QVariant {
                 if (role == Qt::DisplayRole)
                     return QString::number(r.position);
                 if (role == Qt::TextAlignmentRole)
                     return int(Qt::AlignCenter);
                 return {};
             }},
            {QStringLiteral("Athlete"),
             [](const PublicResultRow& r, int role) -> QVariant {
                 if (role == Qt::DisplayRole)
                     return QString(r.athlete.firstName + QLatin1Char(' ') + r.athlete.lastName);
                 return {};
             }},
            {QStringLiteral("Club"),
             [](const PublicResultRow& r, int role) -> QVariant {
                 return role == Qt::DisplayRole ? QVariant(r.athlete.club) : QVariant();
             }},
            {QStringLiteral("Level"),
             [](const PublicResultRow& r, int role) -> QVariant {
                 return role == Qt::DisplayRole ? QVariant(r.athlete.level) : QVariant();
             }},
            {QStringLiteral("Score"),
             [](const PublicResultRow& r, int role) -> QVariant {
                 // An absent score yields the dash, so the cell is not blank.
                 if (role == Qt::DisplayRole)
                     return scoreText(r.score);
                 if (role == Qt::TextAlignmentRole)
                     return int(Qt::AlignRight | Qt::AlignVCenter);
                 return {};
             }},
            {QString(), {}},
        },
        [](const PublicResultRow& r) { return r.athlete.id; }, this);
    tableView_ = new QTableView;
    tableView_->setObjectName(QStringLiteral("preview-table"));
    tableView_->setModel(table_);
    // The table is for reading only: with no selection and no focus, clicks and keys leave no
    // highlight.
    tableView_->setSelectionMode(QAbstractItemView::NoSelection);
    tableView_->setFocusPolicy(Qt::NoFocus);
    tableView_->setShowGrid(false);
    tableView_->setFrameShape(QFrame::NoFrame);
    tableView_->setWordWrap(false);
    tableView_->setTextElideMode(Qt::ElideRight);
    tableView_->verticalHeader()->hide();
    QHeaderView* columns = tableView_->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    // Works with the fixed mode above: the sixth, empty column takes the spare width, so the five
    // real ones keep theirs in a wide window.
    columns->setStretchLastSection(true);
    // Pixel widths for the first five columns, in the order of the model's list; the loop below
    // sets exactly these five.
    const int widths[] = {60, 240, 200, 100, 100};
    for (int i = 0; i < 5; ++i)
        tableView_->setColumnWidth(i, widths[i]);
    // The titles keep the cells' small side margin, so each stands over its column.
    columns->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgba(120, 120, 128, 20); border: none;"
                                          " padding: 8px 4px; color: %1; font-weight: 600; }")
                               .arg(tintText(Tint::secondary).name()));
    section_->addWidget(tableView_);
    contentColumn->addWidget(section_, 1);
    body_->addWidget(content);
    root->addWidget(body_, 1);

    // These three signals can arrive in quick succession, so they go through the scheduled
    // refresh, which merges them.
    connect(&ctx_.host, &HostController::publicUploadStatesChanged, this,
            &PublicResultsPreviewView::scheduleHeaderRefresh);
    connect(&ctx_.host, &HostController::meetChanged, this, &PublicResultsPreviewView::scheduleHeaderRefresh);
    connect(&ctx_.host, &HostController::isPublishingChanged, this, &PublicResultsPreviewView::scheduleHeaderRefresh);
    // A publish of this view's that wrote its copy: the preview shows the meet as it stands now.
    connect(&ctx_.host, &HostController::resultsPublished, this, [this](const std::optional<QString>& path) {
        // A publish this view did not start leaves the previewed document alone.
        if (!awaitingPublish_)
            return;
        // Cleared whether or not the publish succeeded, so one request answers to one result.
        awaitingPublish_ = false;
        // Without a path the old document and the selected event stay, and only the header is
        // redrawn.
        if (path) {
            hasEverPublished_ = true;
            loadPayload();
        }
        refreshHeader();
    });

    // No document is loaded yet, so these calls put the header, the chips and the section into
    // their empty state. The document is made on the first show.
    refreshHeader();
    refreshChips();
    refreshSection();
}

// Builds the header's widgets without their changing texts, which refreshHeader supplies. The
// title and status line take the spare width between the close and publish buttons.
void PublicResultsPreviewView::buildHeader(QHBoxLayout* row)
{
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("preview-close"));
    close->setAutoRaise(true);
    close->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), tintMark(Tint::secondary), 22));
    close->setIconSize(QSize(22, 22));
    close->setToolTip(localizedText(QStringLiteral("Close")));
    connect(close, &QToolButton::clicked, this, &PublicResultsPreviewView::dismiss);
    // Aligned to the top, so the button stays level with the title and not with the middle of the
    // two-line block.
    row->addWidget(close, 0, Qt::AlignTop);

    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(4);
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("preview-title"));
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    titleBlock->addWidget(title_);
    auto* status = new QHBoxLayout;
    status->setSpacing(10);
    location_ = secondaryLabel(QStringLiteral("preview-location"));
    updated_ = secondaryLabel(QStringLiteral("preview-updated"));
    badge_ = new QLabel;
    badge_->setObjectName(QStringLiteral("preview-badge"));
    QFont badgeFont = badge_->font();
    badgeFont.setPointSizeF(badgeFont.pointSizeF() * 0.9);
    badgeFont.setWeight(QFont::DemiBold);
    badge_->setFont(badgeFont);
    // Its place is kept while it is hidden, so the header keeps its height
    // and nothing under it moves when a publish brings the badge.
    QSizePolicy keepPlace = badge_->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    badge_->setSizePolicy(keepPlace);
    status->addWidget(withSymbol(QStringLiteral("mappin.and.ellipse"), location_));
    status->addWidget(withSymbol(QStringLiteral("clock"), updated_));
    status->addWidget(badge_);
    status->addStretch(1);
    titleBlock->addLayout(status);
    row->addLayout(titleBlock, 1);

    publish_ = new QPushButton;
    publish_->setObjectName(QStringLiteral("preview-publish"));
    publish_->setDefault(true);
    publish_->setMinimumHeight(30);
    // While a publish runs the button takes no click and says so in its
    // title, the only sign of the upload: on the grey of what cannot be done
    // now, its white title reads like any text.
    publish_->setStyleSheet(filledButtonCss(Tint::action, QStringLiteral("border-radius: 7px; padding: 5px 14px; font-weight: 600;"))
                            + QStringLiteral("QPushButton:disabled { background: %1; color: white; }")
                                  .arg(tintFill(Tint::secondary).name()));
    connect(publish_, &QPushButton::clicked, this, &PublicResultsPreviewView::publishOrUpdate);
    row->addWidget(publish_, 0, Qt::AlignVCenter);
}

void PublicResultsPreviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and do not load anything. The flag limits loading from here to the first real
    // show, so hiding and showing the view again keeps the document.
    if (!loadedOnShow_ && !event->spontaneous()) {
        loadedOnShow_ = true;
        loadPayload();
    }
}

void PublicResultsPreviewView::dismiss()
{
    // The view may sit inside a dialog or in a plain window. Rejecting a dialog ends it with its
    // rejected result; other windows are simply closed.
    if (auto* sheet = qobject_cast<QDialog*>(window()))
        sheet->reject();
    else
        window()->close();
}

// ---- The document ---------------------------------------------------------------

void PublicResultsPreviewView::loadPayload()
{
    // A snapshot of the meet: scores entered afterwards appear in the table only after another
    // load.
    payload_ = ctx_.host.results().makePublicPayload();
    const QList<PublicEventResults>& blocks = payload_->events;
    // With no blocks the earlier selection is kept; refreshSection then finds no match and shows
    // its placeholder.
    if (!blocks.isEmpty()) {
        const bool hasAllAround = std::any_of(blocks.cbegin(), blocks.cend(), [](const PublicEventResults& b) {
            return b.event == EventType::allAround;
        });
        // All-around wins wherever it stands in the list, otherwise the first block is taken. This
        // runs on each load, so a successful publish from this view also moves the selection back
        // from, say, the third chip to all-around.
        selectedEvent_ = hasAllAround ? EventType::allAround : blocks.first().event;
    }
    refreshHeader();
    refreshChips();
    refreshSection();
}

// Sets the check mark of every chip anew, matching by object name. A checkable button flips itself
// when clicked, so a click on the chip already selected would otherwise leave no chip highlighted.
void PublicResultsPreviewView::selectEvent(EventType event)
{
    selectedEvent_ = event;
    // The chips stay (one of them may be the sender); only the highlight moves.
    for (QToolButton* chip : chipRow_->findChildren<QToolButton*>())
        chip->setChecked(chip->objectName() == QStringLiteral("preview-chip-") + rawValue(event));
    refreshSection();
}

// Runs its checks in order: the meet must have been renamed, then the document must hold a result.
// Each failure tells the user and stops before anything is changed. The view waits for a result
// only if the service reports that the publish was started.
void PublicResultsPreviewView::publishOrUpdate()
{
    if (!ctx_.host.isMeetRenamed()) {
        ctx_.dialogs.inform(this, Message{localizedText(QStringLiteral("rename_meet_first_title")),
                                          localizedText(QStringLiteral("rename_meet_before_publishing")),
                                          localizedText(QStringLiteral("ok"))});
        return;
    }
    // Looks at the document on screen, not at the live meet. Blocks without rows do not count:
    // three events that are all empty are refused, and so is a view with no document.
    const bool hasRows = payload_ && std::any_of(payload_->events.cbegin(), payload_->events.cend(),
                                                 [](const PublicEventResults& b) { return !b.results.isEmpty(); });
    if (!hasRows) {
        ctx_.dialogs.inform(this, Message{localizedText(QStringLiteral("No Results Yet")),
                                          localizedText(QStringLiteral("no_results_to_publish")),
                                          localizedText(QStringLiteral("OK"))});
        return;
    }
    // An update when this meet's results were online before this publish,
    // whichever sheet (or command) put them there.
    wasUpdated_ = wasPublishedOnline();
    // The document is made and written on a worker; the button shows it.
    if (ctx_.host.publishing().publishResults())
        awaitingPublish_ = true;
    // Called directly, so the button reflects the publish without waiting for the next turn.
    refreshHeader();
}

// ---- The header -------------------------------------------------------------------

bool PublicResultsPreviewView::hasPublishedCopy() const
{
    // Without a results folder there can be no copy, so the path is not dereferenced.
    const ResultsPublisherService::Result folder = ResultsPublisherService::publishedResultsFolder();
    if (!folder)
        return false;
    // The copy is the file named after the meet's slug, and the disk is asked on each call. A
    // directory of that name does not count.
    return QFileInfo(QDir(*folder.path).filePath(ctx_.host.results().publicSlug() + QStringLiteral(".json"))).isFile();
}

bool PublicResultsPreviewView::wasPublishedOnline() const
{
    // Accepted by the service in this run; or, before any upload of this
    // meet in this run, a copy left by an earlier one (its "Update Live").
    const QString slug = ctx_.host.results().publicSlug();
    // Checked first, so an upload accepted in this run counts as online even if the local copy has
    // since gone.
    if (ctx_.host.publishing().wasAcceptedOnline(slug))
        return true;
    // Any recorded upload of this meet in this run overrides the evidence of the file. With a copy
    // on disk and no upload yet the answer is true; once an upload has failed and none was
    // accepted, it is false, so the next success reads as published and not as updated.
    return !ctx_.host.publishing().publicUploadStates().contains(slug) && hasPublishedCopy();
}

// Combines the file on disk, this run's upload state and wasUpdated_ into one value. refreshHeader
// takes the badge's visibility, mark, text and colours from it.
PublicResultsPreviewView::Badge PublicResultsPreviewView::badge() const
{
    // Comes before the upload state: without a local copy no badge is shown, whatever the service
    // reports.
    if (!hasPublishedCopy())
        return Badge::none;
    const auto& states = ctx_.host.publishing().publicUploadStates();
    const QString slug = ctx_.host.results().publicSlug();
    const auto state = states.constFind(slug);
    if (state == states.cend()) // nothing sent in this run: online if an earlier run's upload was taken
        return ctx_.host.publishing().wasAcceptedOnline(slug) ? Badge::published : Badge::savedLocally;
    switch (*state) {
    // wasUpdated_ was fixed before the publish began. Asked now, wasPublishedOnline would already
    // be true for a first upload, and it would be called an update.
    case PublicUploadState::accepted: return wasUpdated_ ? Badge::updated : Badge::published;
    case PublicUploadState::refused:
    case PublicUploadState::failed:
        // An earlier upload's failure no longer stands once the next publish starts.
        return ctx_.host.publishing().publishingSlug() == slug ? Badge::savedLocally : Badge::failed;
    // Until the service has answered, the local copy is all that can be claimed.
    case PublicUploadState::sending: return Badge::savedLocally;
    }
    // Reached only by a value outside the cases above; it claims no more than the local copy.
    return Badge::savedLocally;
}

// Returns an empty text for no badge, which is not seen because refreshHeader hides the label
// then.
QString PublicResultsPreviewView::badgeText() const
{
    switch (badge()) {
    case Badge::none: return {};
    case Badge::savedLocally: return localizedText(QStringLiteral("saved_locally"));
    case Badge::published: return localizedText(QStringLiteral("Published successfully"));
    case Badge::updated: return localizedText(QStringLiteral("live_updated_successfully"));
    case Badge::failed: return localizedText(QStringLiteral("publish_upload_failed"));
    }
    return {};
}

QString PublicResultsPreviewView::publishButtonText() const
{
    // Follows the local copy and not the upload's outcome, so the title offers an update even
    // after a failed upload. The button's icon in refreshHeader uses the same test.
    return localizedText(hasPublishedCopy() ? QStringLiteral("update_live") : QStringLiteral("publish"));
}

QString PublicResultsPreviewView::scoreText(const std::optional<double>& score)
{
    // Tests whether a score exists, not its value: a score of 0 is formatted as a number, and only
    // a missing one gives the dash.
    return score ? shownScoreText(*score, ScoreList::publicResults) : kDash;
}

QString PublicResultsPreviewView::formattedTime(Date date)
{
    const QLocale locale;
    // Converted to local time before it is split, so the date and the time both belong to the
    // viewer's zone, also around midnight.
    const QDateTime local = dateTimeFromDate(date).toLocalTime();
    // The short time without seconds (some locales' short form carries them).
    static const QRegularExpression seconds(QStringLiteral("[:.]ss"));
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    // The separator goes together with the seconds: "HH:mm:ss" becomes "HH:mm", with no colon left
    // at the end. A pattern without seconds is unchanged.
    timeFormat.remove(seconds);
    return locale.toString(local.date(), mediumDateFormat(locale)) + QStringLiteral(", ")
        + locale.toString(local.time(), timeFormat);
}

void PublicResultsPreviewView::scheduleHeaderRefresh()
{
    // One queued refresh serves all requests made before it runs, and it reads the state as it is
    // then.
    if (headerRefreshPending_)
        return;
    headerRefreshPending_ = true;
    QTimer::singleShot(0, this, [this] { refreshHeader(); });
}

void PublicResultsPreviewView::refreshHeader()
{
    // Cleared on direct calls too. A refresh queued earlier still runs then and merely redraws the
    // same header again.
    headerRefreshPending_ = false;
    // The document's own name comes first, so the header agrees with the table under it even if
    // the meet is renamed meanwhile. The live name serves until a document exists.
    setElidedText(title_, payload_ ? payload_->meet.name : ctx_.host.meet().name);
    const QString location = payload_ ? payload_->meet.location.value_or(QString()) : QString();
    // Hides the whole row, symbol included, when the location is missing or empty; hiding the
    // label alone would leave the pin standing by itself.
    location_->parentWidget()->setVisible(!location.isEmpty());
    location_->setText(location);
    // The time shown is when the document was generated, not when it was uploaded, so without a
    // document the row is hidden.
    updated_->parentWidget()->setVisible(payload_.has_value());
    if (payload_)
        updated_->setText(localizedText(QStringLiteral("Updated %@"))
                              .replace(QStringLiteral("%@"), formattedTime(payload_->generatedAt)));

    const bool copy = hasPublishedCopy();
    const Badge shown = badge();
    // A hidden badge still takes up its place, by the size policy set in buildHeader.
    badge_->setVisible(shown != Badge::none);
    // Only a failure gets the cross. A copy that is merely saved locally has the tick too, and its
    // grey tint sets it apart from a finished upload.
    badge_->setText(QStringLiteral("%1 %2").arg(shown == Badge::failed ? QStringLiteral("✕") : QStringLiteral("✓"),
                                               badgeText()));
    // Three tints for the visible states: grey for saved locally, the error tint for a failure and
    // the done tint for both published and updated.
    const Tint tint = shown == Badge::savedLocally ? Tint::secondary : shown == Badge::failed ? Tint::error : Tint::done;
    badge_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 4px 10px; }")
                              .arg(tintText(tint).name(), tintWashCss(tint)));
    // While a publish is under way the button shows it and waits for it.
    const bool publishing = ctx_.host.publishing().isPublishing();
    // Asks whether any publish is under way, not just this view's, so the button also waits for
    // one started elsewhere.
    publish_->setEnabled(!publishing);
    // Its title is then the only sign that an upload runs.
    publish_->setProperty("statusText", publishing);
    publish_->setToolTip(publishing ? localizedText(QStringLiteral("Writing the results document…")) : QString());
    // While publishing, the fixed title replaces the choice between publish and update, which
    // returns with the refresh after the publish ends.
    publish_->setText(publishing ? localizedText(QStringLiteral("Publishing…")) : publishButtonText());
    publish_->setIcon(symbolIcon(copy ? QStringLiteral("arrow.trianglehead.clockwise.icloud")
                                      : QStringLiteral("icloud.and.arrow.up"),
                                 Qt::white, 16));
}

// ---- Chips and the selected block ---------------------------------------------------

void PublicResultsPreviewView::refreshChips()
{
    // Stops at one item, the trailing stretch. Taking index 0 each time works because the rest
    // move up.
    while (chipLayout_->count() > 1) {
        QLayoutItem* item = chipLayout_->takeAt(0);
        if (QWidget* chip = item->widget()) {
            // Hidden at once because deleteLater destroys the chip only when control returns to
            // the event loop; until then it would still be drawn beside the new ones.
            chip->hide();
            chip->deleteLater();
        }
        // takeAt hands over the layout item but does not delete it, and the item does not own its
        // widget, so the two are disposed of separately.
        delete item;
    }
    // Chooses the page before the early return, so a view without a document shows the
    // placeholder.
    body_->setCurrentIndex(payload_ ? 1 : 0);
    if (!payload_)
        return;
    // Counts up from the left, which keeps the chips in the document's order and in front of the
    // stretch.
    int at = 0;
    for (const PublicEventResults& block : payload_->events) {
        auto* chip = new QToolButton;
        // selectEvent rebuilds this name from the raw event value to find the chip to highlight,
        // so both places must use the same prefix.
        chip->setObjectName(QStringLiteral("preview-chip-") + rawValue(block.event));
        chip->setCheckable(true);
        chip->setChecked(block.event == selectedEvent_);
        chip->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Two lines: the event's name, then the number of its rows. The count is put in by
        // replacing the placeholder text, because "%lld" is not a marker that QString::arg
        // understands.
        chip->setText(eventName(block.event) + QLatin1Char('\n')
                      + localizedText(QStringLiteral("%lld results"))
                            .replace(QStringLiteral("%lld"), QString::number(block.results.size())));
        chip->setStyleSheet(QStringLiteral(
            "QToolButton { border: 1px solid rgba(110, 110, 118, 51); border-radius: 10px; padding: 8px 12px;"
            " background: transparent; }"
            "QToolButton:checked { border: 1px solid rgb(0, 122, 255); background: rgba(0, 122, 255, 38); }"));
        // The click handler keeps its own copy, since the block belongs to payload_ and is gone
        // once a new document is loaded.
        const EventType event = block.event;
        connect(chip, &QToolButton::clicked, this, [this, event] { selectEvent(event); });
        chipLayout_->insertWidget(at++, chip);
        chip->show();
    }
}

// Shows one of three states: no matching block, a block without rows, or the table. The first two
// share a single placeholder page, so each sets its icon, its title and the visibility of its
// text.
void PublicResultsPreviewView::refreshSection()
{
    const PublicEventResults* block = nullptr;
    if (payload_)
        for (const PublicEventResults& b : payload_->events)
            if (b.event == selectedEvent_) {
                // Points into payload_, which nothing in this method replaces, so it stays valid
                // to the end. The first match wins.
                block = &b;
                break;
            }
    if (!block) {
        sectionIcon_->setPixmap(placeholderSymbol(QStringLiteral("tray")));
        sectionTitle_->setText(localizedText(QStringLiteral("No Event Selected")));
        sectionText_->clear();
        sectionText_->hide();
        // Emptied although the table's page is about to be hidden, so the model keeps no rows of
        // an earlier event.
        table_->setRows({});
        section_->setCurrentIndex(0);
        return;
    }
    if (block->results.isEmpty()) {
        sectionIcon_->setPixmap(placeholderSymbol(QStringLiteral("list.bullet.rectangle")));
        sectionTitle_->setText(localizedText(QStringLiteral("No Results for %@"))
                                   .replace(QStringLiteral("%@"), eventName(block->event)));
        sectionText_->setText(localizedText(QStringLiteral("Scores will appear here once judges finish scoring.")));
        // Needed because the branch above may have hidden this label on an earlier call.
        sectionText_->show();
        table_->setRows({});
        section_->setCurrentIndex(0);
        return;
    }
    // The rows are set before the page is switched, so the table never appears with the previous
    // event's results.
    table_->setRows(block->results);
    section_->setCurrentIndex(1);
}

} // namespace corvexa
