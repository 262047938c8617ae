/*
 * Lists the meet's sessions in a dialog and swaps in the report of the one chosen. pages_ holds
 * the list page at index 0 and, while a report is open, the report behind it; inside the list
 * page, content_ switches between the empty state and the list. Host signals go through
 * scheduleRefresh to refresh, which rebuilds rows_ and the list items from it. An item carries the
 * row's id rather than the row, so choosing one leads to showDetail, which looks the row up in
 * rows_. The report's backRequested signal leads to showList, which drops the report page again.
 */
#include "printing/sessions/SessionReportsView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "printing/ElidedLabel.h"
#include "printing/EmptyStateView.h"
#include "printing/ScreenText.h"
#include "printing/sessions/SessionDetailReportView.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {

// Item data role holding the row's QUuid; refresh writes it, and reads it back to restore the
// current item.
constexpr int kIdRole = Qt::UserRole + 1;

} // namespace

// makeRoot has to run before refresh, because it creates the list_, content_ and emptyState_ that
// refresh works on. The first refresh is called directly, not scheduled, so rows() is filled as
// soon as the constructor returns.
SessionReportsView::SessionReportsView(HostController& host, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent)
    , host_(host)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("session-reports"));
    setWindowTitle(localizedText(QStringLiteral("Session Reports")));
    setMinimumSize(860, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget;
    pages_->addWidget(makeRoot());
    layout->addWidget(pages_);

    connect(&host_, &HostController::sessionsChanged, this, &SessionReportsView::scheduleRefresh);
    connect(&host_, &HostController::athletesChanged, this, &SessionReportsView::scheduleRefresh);
    refresh();
}

// Builds the list page but leaves it unfilled. Widgets are created without a parent here; the
// layouts and stacks they are added to take them over, and the page itself passes to pages_ in the
// constructor.
QWidget* SessionReportsView::makeRoot()
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget;
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 10, 10, 10);
    auto* title = new QLabel(localizedText(QStringLiteral("Session Reports")));
    title->setObjectName(QStringLiteral("session-reports-title"));
    QFont bold = screenFont(ScreenTextStyle::title3);
    bold.setBold(true);
    title->setFont(bold);
    barLayout->addWidget(title, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("session-reports-close"));
    close->setAutoRaise(true);
    close->setIcon(symbolIcon(QStringLiteral("xmark.circle.fill"), secondaryTextColor(), 20));
    close->setIconSize(QSize(20, 20));
    close->setToolTip(localizedText(QStringLiteral("Close")));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    barLayout->addWidget(close);
    column->addWidget(bar);

    content_ = new QStackedWidget;
    emptyState_ = new EmptyStateView(QStringLiteral("calendar.badge.exclamationmark"),
                                     QStringLiteral("No sessions created yet"),
                                     QStringLiteral("Create sessions first to view this report"));
    emptyState_->setObjectName(QStringLiteral("session-reports-empty"));
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("session-reports-list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries are several text lines tall, so scrolling by whole items would jump.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setStyleSheet(QStringLiteral("QListWidget { border: none; }"
                                        "QListWidget::item { border-bottom: 1px solid #e3e3e8; }"
                                        "QListWidget::item:selected { background: #dbe8fb; }"));
    // Connected to both signals so that the mouse and the keyboard open a report. Where the
    // platform activates on a single click, both arrive for one click; the second showDetail then
    // replaces the page the first one added.
    auto open = [this](QListWidgetItem* item) {
        if (item)
            showDetail(item->data(kIdRole).toUuid());
    };
    connect(list_, &QListWidget::itemClicked, this, open);
    connect(list_, &QListWidget::itemActivated, this, open);
    content_->addWidget(emptyState_);
    content_->addWidget(list_);
    column->addWidget(content_, 1);
    return root;
}

// The localized text carries a "%lld" placeholder, which QString::arg does not understand, so it
// is replaced by hand: "Athletes: %lld" with 12 athletes gives "Athletes: 12".
QString SessionReportsView::athletesLine(const SessionReportRow& row)
{
    return localizedText(QStringLiteral("Athletes: %lld")).replace(QStringLiteral("%lld"), QString::number(row.totalAthletes));
}

// Joins one "level -> event" piece per assignment, in the row's order: levels 4 and 5 on events
// displayed as Vault and Bars give "4 -> Vault  •  5 -> Bars".
QString SessionReportsView::startSummary(const SessionReportRow& row)
{
    QStringList pieces;
    for (const SessionReportRow::StartAssignment& a : row.startAssignments)
        pieces.push_back(a.level + QStringLiteral(" -> ") + localizedText(displayName(a.event)));
    return pieces.join(QStringLiteral("  •  "));
}

QWidget* SessionReportsView::makeEntry(const SessionReportRow& row) const
{
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("session-entry"));
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(10, 4, 12, 4);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    line->addLayout(column, 1);
    auto* chevron = new QLabel(QStringLiteral("›"));
    styleLabel(chevron, ScreenTextStyle::title3, secondaryTextColor());
    line->addWidget(chevron);

    auto* name = new QLabel(row.name);
    name->setObjectName(QStringLiteral("session-entry-name"));
    name->setFont(screenFont(ScreenTextStyle::headline));
    column->addWidget(name);

    auto* info = new QHBoxLayout;
    info->setSpacing(12);
    auto* athletes = new QLabel(athletesLine(row));
    athletes->setObjectName(QStringLiteral("session-entry-athletes"));
    styleLabel(athletes, ScreenTextStyle::caption, secondaryTextColor());
    info->addWidget(athletes);
    // Sessions without a start time get no label at all, so the line holds just the athlete count.
    if (row.startTime) {
        auto* start = new QLabel(sessionStartText(*row.startTime));
        start->setObjectName(QStringLiteral("session-entry-start"));
        styleLabel(start, ScreenTextStyle::caption, secondaryTextColor());
        info->addWidget(start);
    }
    info->addStretch(1);
    column->addLayout(info);

    if (!row.startAssignments.isEmpty()) {
        auto* summary = new ElidedLabel(startSummary(row), 2);
        summary->setObjectName(QStringLiteral("session-entry-summary"));
        summary->setFont(screenFont(ScreenTextStyle::caption2));
        QPalette palette = summary->palette();
        palette.setColor(QPalette::WindowText, secondaryTextColor());
        summary->setPalette(palette);
        column->addWidget(summary);
    }
    return entry;
}

// Collapses a burst of signals into one rebuild: the zero timer fires once control is back in the
// event loop, and calls made until then return early. With this as the timer's context, nothing
// runs after the dialog is destroyed.
void SessionReportsView::scheduleRefresh()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refreshing, so a change signalled during the refresh can queue another
        // one.
        refreshPending_ = false;
        refresh();
    });
}

void SessionReportsView::refresh()
{
    rows_ = buildRows(host_.sessionPlan().sessions(), host_.roster().athletes());
    // Remembered as an id because clear() below deletes the items. A null id stands for no current
    // item.
    const QUuid current = list_->currentItem() ? list_->currentItem()->data(kIdRole).toUuid() : QUuid();
    list_->clear();
    for (const SessionReportRow& row : rows_) {
        auto* item = new QListWidgetItem(list_);
        item->setData(kIdRole, row.id);
        // The item has no text of its own, since the entry widget draws it, so assistive tools are
        // given the name here.
        item->setData(Qt::AccessibleTextRole, row.name);
        QWidget* entry = makeEntry(row);
        // The list sizes a row from its item, not from the widget placed on it.
        item->setSizeHint(entry->sizeHint());
        list_->setItemWidget(item, entry);
        if (row.id == current)
            list_->setCurrentItem(item);
    }
    // The cast gives both branches of the conditional a common pointer type.
    content_->setCurrentWidget(rows_.isEmpty() ? static_cast<QWidget*>(emptyState_) : list_);
}

bool SessionReportsView::showDetail(const QUuid& rowId)
{
    const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const SessionReportRow& r) { return r.id == rowId; });
    if (row == rows_.end())
        return false;
    // The old page stays in pages_ until the event loop deletes it, and the stack drops it then.
    // The new page is made current below, so the old one is not seen meanwhile.
    if (detail_)
        detail_->deleteLater();
    detail_ = new SessionDetailReportView(*row, dialogs_);
    connect(detail_, &SessionDetailReportView::backRequested, this, &SessionReportsView::showList);
    pages_->addWidget(detail_);
    pages_->setCurrentWidget(detail_);
    return true;
}

void SessionReportsView::showList()
{
    pages_->setCurrentIndex(0);
    if (detail_) {
        pages_->removeWidget(detail_);
        // Deferred because this usually runs inside the report's own backRequested signal, where
        // deleting the sender at once would pull it away mid-call.
        detail_->deleteLater();
        // The QPointer would clear itself only on the actual deletion, which is still to come.
        detail_ = nullptr;
    }
    list_->setFocus();
}

SessionDetailReportView* SessionReportsView::detail() const
{
    return detail_ && pages_->currentWidget() == detail_ ? detail_.data() : nullptr;
}

} // namespace corvexa
