#include "results/TeamAwardsResultsView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "host/HostController.h"
#include "model/Texts.h"
#include "printing/AwardPageSplit.h"
#include "printing/AwardPages.h"
#include "results/ResultsWidgets.h"
#include "results/TeamAwards.h"
#include "results/TeamAwardsPrintPage.h"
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
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        if (!updatingPicker_ && index >= 0)
            Q_EMIT levelChosen(picker_->itemText(index));
    });
    group->addWidget(levelLabel);
    group->addWidget(picker_);
    header->addWidget(levelGroup_);
    print_ = prominentButton(QStringLiteral("team-print-button"), localizedText(QStringLiteral("Print")),
                             QStringLiteral("printer.fill"));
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
    empty_ = emptyState(QStringLiteral("team-level-empty"), QStringLiteral("person.3"), 40, QString(),
                        {localizedText(QStringLiteral("At least 3 athletes from the same club are required."))});
    emptyHeadline_ = empty_->findChild<QLabel*>(QStringLiteral("team-level-empty-headline"));
    stack_->addWidget(scroll);
    stack_->addWidget(empty_);
    root->addWidget(stack_, 1);

    HostController& host = ctx_.host;
    for (auto signal : {&HostController::athletesChanged, &HostController::finalResultsChanged,
                        &HostController::isDemoModeChanged, &HostController::sessionsChanged})
        connect(&host, signal, this, &TeamAwardsResultsView::scheduleRefresh);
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
    QTimer::singleShot(0, this, [this] {
        if (refreshQueued_)
            refresh();
    });
}

void TeamAwardsResultsView::refresh()
{
    refreshQueued_ = false;
    const TeamAwardsByLevel awards = ctx_.host.teamAwards(session_);
    levels_ = teamLevels(awards);
    shownLevel_ = !selectedLevel_.isEmpty() ? selectedLevel_ : (levels_.isEmpty() ? QString() : levels_.first());
    entries_ = awards.value(shownLevel_);

    updatingPicker_ = true;
    picker_->clear();
    picker_->addItems(levels_);
    picker_->setCurrentIndex(int(levels_.indexOf(shownLevel_)));
    updatingPicker_ = false;
    levelGroup_->setVisible(!levels_.isEmpty());

    clearLayout(listLayout_);
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        const TeamAwardEntry& entry = entries_.at(i);
        auto* team = new QWidget;
        team->setObjectName(QStringLiteral("team-row"));
        auto* layout = new QVBoxLayout(team);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* top = rankedRow(awardPlaceLabel(i), entry.club, entry.total, headlineFont());
        layout->addWidget(top);
        for (const RankedAthlete& pair : entry.athletes) {
            auto* line = rankedRow(QString(), QStringLiteral("• ") + pair.athlete.firstName + u' ' + pair.athlete.lastName,
                                   pair.score, subheadlineFont());
            line->findChild<QLabel*>(QStringLiteral("place"))->hide();
            QFont regular = subheadlineFont();
            line->findChild<QLabel*>(QStringLiteral("score"))->setFont(regular);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
            layout->addWidget(line);
        }
        listLayout_->addWidget(team);
    }
    listLayout_->addStretch(1);
    emptyHeadline_->setText(localizedText(QStringLiteral("No team awards for Level")) + u' ' + shownLevel_);
    stack_->setCurrentWidget(entries_.isEmpty() ? empty_ : stack_->widget(0));
}

PrintOutcome TeamAwardsResultsView::printTeamAwards(const QString& level, const QList<TeamAwardEntry>& entries)
{
    const QList<QList<TeamAwardEntry>> pageEntries = teamPrintPages(entries);
    if (pageEntries.isEmpty())
        return PrintOutcome::nothingToPrint;
    PageList pages;
    qsizetype first = 0;
    for (const QList<TeamAwardEntry>& page : pageEntries) {
        pages.push_back(std::make_unique<TeamAwardsPrintPage>(level, page, first));
        first += page.size();
    }
    return printA4Pages(ctx_.dialogs, window(), pages, TeamAwardsPrintPage::pageTitle(level),
                        QStringLiteral("team-awards-") + fileNameSafe(level) + u'-');
}

} // namespace corvexa
