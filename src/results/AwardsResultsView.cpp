#include "results/AwardsResultsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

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
    empty_ = emptyState(QStringLiteral("awards-empty"), QStringLiteral("exclamationmark.triangle"), 28,
                        localizedText(QStringLiteral("no_athletes_available_awards")));
    stack_->addWidget(list_);
    stack_->addWidget(empty_);
    root->addWidget(stack_, 1);

    HostController& host = ctx_.host;
    for (auto signal : {&HostController::athletesChanged, &HostController::finalResultsChanged,
                        &HostController::scoreLogsChanged, &HostController::meetChanged,
                        &HostController::isDemoModeChanged, &HostController::sessionsChanged})
        connect(&host, signal, this, &AwardsResultsView::scheduleRefresh);
    refresh();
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

void AwardsResultsView::refresh()
{
    refreshQueued_ = false;
    const QList<AwardGroup> groups = awardGroups(ctx_.host, mode_, session_);
    sections_ = screenSections(groups);
    const bool any = awardRowCount(groups) > 0;
    const QString heading = title();
    title_->setTitle(heading);
    print_->setEnabled(any);
    printPreview_->setEnabled(any);

    QList<RankedListRow> rows;
    rows.reserve(awardRowCount(sections_) + sections_.size());
    for (qsizetype s = 0; s < sections_.size(); ++s) {
        const AwardGroup& section = sections_.at(s);
        rows.push_back(RankedListModel::headerRow(section.title, int(s)));
        for (qsizetype i = 0; i < section.rows.size(); ++i) {
            rows.push_back(RankedListModel::athleteRow(section.rows.at(i), awardPlaceLabel(i)));
        }
    }
    list_->setRows(rows);
    stack_->setCurrentWidget(any ? static_cast<QWidget*>(list_) : empty_);
}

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
    return openAwardsPrintPreview(ctx_.dialogs, window(), title(), groupedResults());
}

} // namespace corvexa
