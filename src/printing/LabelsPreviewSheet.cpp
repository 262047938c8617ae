/*
 * Shows a live preview of a print job under a bar of options that changes with the report kind.
 * Inputs and options are kept apart and joined by job(), which both the preview and the printing
 * read. A control calls its setter, which stores the value, brings the bar into line and has the
 * pages rebuilt on the next turn of the event loop. The sign-in audience is the exception: it
 * lives in the shared PrintPreviewState, whose change signal triggers the rebuild.
 */
#include "printing/LabelsPreviewSheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "model/Texts.h"
#include "printing/ScreenText.h"
#include "printing/pages/InjuryReportPage.h"
#include "printing/pages/ScoreSheetGrid.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {

// The column starts at this width and never gets narrower; wider pages stretch it.
constexpr int kColumnWidth = 850;

// The preview's frame: white, outlined by a rounded black line.
class PreviewFrame : public QWidget {
public:
    explicit PreviewFrame(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(outline, Qt::white);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawPath(outline);
    }
};

// A caption and a control side by side.
QWidget* titled(const QString& captionKey, QWidget* control, const QString& objectName)
{
    // The box has no parent yet; the caller's layout adopts it. Caption and control share it, so
    // hiding the box hides both.
    auto* box = new QWidget;
    box->setObjectName(objectName);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* caption = new QLabel(localizedText(captionKey));
    caption->setBuddy(control);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    caption->setPalette(palette);
    row->addWidget(caption);
    row->addWidget(control);
    return box;
}

QComboBox* picker(const QString& objectName, int width)
{
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->setMinimumWidth(width);
    // The box grows with its longest entry, while the minimum width keeps short entries from
    // making it narrow.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

} // namespace

LabelsPreviewSheet::LabelsPreviewSheet(PrintPreviewState& previewState, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , previewState_(previewState)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("labels-preview-sheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(16, 16, 16, 16);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("preview-option-bar"));
    // The bar has to be in the layout before buildOptionBar() runs: this makes it a child of the
    // sheet, and the bar is found there by its object name.
    layout->addWidget(bar);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    layout->addWidget(divider);

    auto* frame = new PreviewFrame;
    frame->setObjectName(QStringLiteral("preview-area"));
    auto* frameLayout = new QVBoxLayout(frame);
    // The margin keeps the white scroll area from painting over the straight edges of the frame's
    // outline.
    frameLayout->setContentsMargins(4, 4, 4, 4);
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("preview-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Resizing lets the column fill the height of the viewport, but its fixed width holds, so a
    // narrower viewport scrolls sideways instead of squeezing the pages.
    scroll_->setWidgetResizable(true);
    QPalette white = scroll_->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    scroll_->setPalette(white);
    scroll_->viewport()->setAutoFillBackground(true);
    scroll_->viewport()->setPalette(white);
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("preview-pages"));
    column_->setAutoFillBackground(true);
    column_->setPalette(white);
    column_->setFixedWidth(kColumnWidth);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    scroll_->setWidget(column_);
    frameLayout->addWidget(scroll_);
    layout->addWidget(frame, 1);

    // The controls must exist before updateOptionBar() below sets their values and visibility.
    buildOptionBar();

    // A change of the shared audience from anywhere, this sheet included, leads to a rebuild
    // through this signal.
    connect(&previewState_, &PrintPreviewState::signInModeChanged, this, &LabelsPreviewSheet::scheduleRefresh);
    updateOptionBar();
    rebuildPreview();
}

void LabelsPreviewSheet::buildOptionBar()
{
    auto* bar = findChild<QWidget*>(QStringLiteral("preview-option-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    print_ = new QPushButton(symbolIcon(QStringLiteral("printer")), localizedText(QStringLiteral("Print")));
    print_->setObjectName(QStringLiteral("preview-print"));
    print_->setShortcut(QKeySequence::Print);
    // The tooltip names the shortcut in the platform's own notation, for example "Print (Ctrl+P)".
    print_->setToolTip(localizedText(QStringLiteral("Print")) + QStringLiteral(" (")
                       + QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText) + u')');
    connect(print_, &QPushButton::clicked, this, [this] { printDocument(); });
    row->addWidget(print_);

    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("preview-title"));
    styleLabel(title_, ScreenTextStyle::headline, Qt::black);
    row->addWidget(title_);
    row->addStretch(1);

    // The sign-in audience as a segmented control.
    audience_ = new QWidget;
    audience_->setObjectName(QStringLiteral("audience-picker"));
    audience_->setFixedWidth(260);
    auto* segments = new QHBoxLayout(audience_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    audienceButtons_ = new QButtonGroup(this);
    audienceButtons_->setExclusive(true);
    // A position in this list is the button's id. updateOptionBar() finds the button by the
    // numeric value of the mode, so the order here must match the values of SignInMode.
    const QList<SignInMode> modes{SignInMode::athletes, SignInMode::coaches, SignInMode::judges};
    for (qsizetype i = 0; i < modes.size(); ++i) {
        auto* segment = new QToolButton;
        segment->setObjectName(QStringLiteral("audience-") + rawValue(modes.at(i)));
        segment->setText(title(modes.at(i)));
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Only the outer corners are rounded, so the segments read as one control: the first gets
        // the left pair, the last the right pair, the middle one none.
        const QString radius = i == 0 ? QStringLiteral("border-top-left-radius: 6px; border-bottom-left-radius: 6px;")
                             : i == modes.size() - 1
                                 ? QStringLiteral("border-top-right-radius: 6px; border-bottom-right-radius: 6px;")
                                 : QString();
        segment->setStyleSheet(
            QStringLiteral("QToolButton { color: black; background: #ececef; border: 1px solid #c8c8cc; padding: 4px 8px; ")
            + radius + QStringLiteral(" } QToolButton:checked { background: white; font-weight: 600; }"));
        audienceButtons_->addButton(segment, int(i));
        segments->addWidget(segment);
    }
    // The list is captured by value because the handler outlives this function.
    connect(audienceButtons_, &QButtonGroup::idClicked, this, [this, modes](int id) {
        if (!updatingControls_)
            setLocalSignInMode(modes.at(id));
    });
    row->addWidget(audience_);

    layoutBox_ = picker(QStringLiteral("layout-picker"), 160);
    // Entries are added in the order of allScoreSheetLayouts(), since the handler turns an index
    // back into a layout through the same list. The box is filled before the connection is made,
    // so the selection of the first entry does not reach the setter.
    for (ScoreSheetLayout layout : allScoreSheetLayouts())
        layoutBox_->addItem(QStringLiteral("%1 per page").arg(rawValue(layout)), rawValue(layout));
    connect(layoutBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means that nothing is selected and has no layout to look up.
        if (!updatingControls_ && index >= 0)
            setScoreSheetLayout(allScoreSheetLayouts().at(index));
    });
    layoutPicker_ = titled(QStringLiteral("Layout"), layoutBox_, QStringLiteral("layout-option"));
    row->addWidget(layoutPicker_);

    templateBox_ = picker(QStringLiteral("template-picker"), 180);
    // As with the layouts, the entries must keep the order of all(), because the index is the only
    // link back to the template.
    for (const pages::LabelTemplate& t : pages::LabelTemplate::all())
        templateBox_->addItem(t.name);
    connect(templateBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!updatingControls_ && index >= 0)
            setLabelTemplate(pages::LabelTemplate::all().at(index));
    });
    templatePicker_ = titled(QStringLiteral("Template"), templateBox_, QStringLiteral("template-option"));
    row->addWidget(templatePicker_);

    // "#%lld": the number sign before the position, shown from 1.
    startBox_ = new QSpinBox;
    startBox_->setObjectName(QStringLiteral("start-stepper"));
    const QString format = localizedText(QStringLiteral("#%lld"));
    // The text around the placeholder is split between prefix and suffix, and the box puts the
    // number in between. For "#%lld" the placeholder is at 1, giving the prefix "#" and an empty
    // suffix; the 4 skips the length of "%lld". A translation without the placeholder becomes the
    // prefix whole.
    const qsizetype at = format.indexOf(QStringLiteral("%lld"));
    startBox_->setPrefix(at < 0 ? format : format.left(at));
    startBox_->setSuffix(at < 0 ? QString() : format.mid(at + 4));
    startBox_->setFont(monospacedFont(screenFont(ScreenTextStyle::body).pointSizeF()));
    startBox_->setMinimum(1);
    connect(startBox_, &QSpinBox::valueChanged, this, [this](int value) {
        // The box counts from 1 and the job from 0, so #13 is stored as 12.
        if (!updatingControls_)
            setStartIndex(value - 1);
    });
    auto* start = new QWidget;
    start->setObjectName(QStringLiteral("start-control"));
    auto* startRow = new QHBoxLayout(start);
    startRow->setContentsMargins(0, 0, 0, 0);
    startRow->setSpacing(6);
    auto* startCaption = new QLabel(localizedText(QStringLiteral("Start at label")));
    styleLabel(startCaption, ScreenTextStyle::caption, Qt::black);
    startCaption->setBuddy(startBox_);
    startRow->addWidget(startCaption);
    startRow->addWidget(startBox_);
    startControl_ = start;
    row->addWidget(startControl_);

    cardBox_ = picker(QStringLiteral("card-template-picker"), 220);
    // The order of all() matters here too: the handler looks the card template up by index.
    for (const pages::AthleteCardTemplate& t : pages::AthleteCardTemplate::all())
        cardBox_->addItem(t.name);
    connect(cardBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!updatingControls_ && index >= 0)
            setCardTemplate(pages::AthleteCardTemplate::all().at(index));
    });
    cardPicker_ = titled(QStringLiteral("Card Template"), cardBox_, QStringLiteral("card-template-option"));
    row->addWidget(cardPicker_);
}

void LabelsPreviewSheet::setInputs(PreviewInputs inputs)
{
    // The kinds are compared before the move overwrites the old inputs. The clamp comes after it,
    // because the limit depends on the new kind.
    const bool kindChanged = inputs.mode != inputs_.mode;
    inputs_ = std::move(inputs);
    if (kindChanged)
        clampStartIndex();
    updateOptionBar();
    scheduleRefresh();
}

void LabelsPreviewSheet::resetOptions()
{
    // Only the options go back to their first choices; the inputs stay. The audience is taken from
    // the shared state and not reset.
    job_.scoreSheetLayout = ScoreSheetLayout::one;
    job_.labelTemplate = pages::LabelTemplate::all().first();
    job_.startIndex = 0;
    job_.cardTemplate = pages::AthleteCardTemplate::all().first();
    localSignInMode_ = previewState_.signInMode();
    updateOptionBar();
    scheduleRefresh();
}

void LabelsPreviewSheet::setLocalSignInMode(SignInMode mode)
{
    localSignInMode_ = mode;
    // No refresh is scheduled here: the rebuild comes from the signal of the shared state.
    previewState_.setSignInMode(mode);
    updateOptionBar();
}

void LabelsPreviewSheet::setScoreSheetLayout(ScoreSheetLayout layout)
{
    job_.scoreSheetLayout = layout;
    updateOptionBar();
    scheduleRefresh();
}

void LabelsPreviewSheet::setLabelTemplate(const pages::LabelTemplate& labelTemplate)
{
    job_.labelTemplate = labelTemplate;
    // A smaller sheet may not have the chosen position: index 25 on a sheet of 10 labels becomes
    // 9. This comes before updateOptionBar(), which shows the index.
    clampStartIndex();
    updateOptionBar();
    scheduleRefresh();
}

void LabelsPreviewSheet::setStartIndex(int index)
{
    // An index below 0 becomes 0, and one past the sheet becomes its last position. For kinds
    // without a start position the limit is 0, so the result is 0.
    job_.startIndex = std::clamp(index, 0, std::max(0, maxStartIndex()));
    updateOptionBar();
    scheduleRefresh();
}

void LabelsPreviewSheet::setCardTemplate(const pages::AthleteCardTemplate& cardTemplate)
{
    job_.cardTemplate = cardTemplate;
    clampStartIndex();
    updateOptionBar();
    scheduleRefresh();
}

int LabelsPreviewSheet::maxStartIndex() const
{
    switch (inputs_.mode) {
    // The last position counted from 0: a capacity of 30 gives 29. A capacity of 0 counts as 1 and
    // gives 0, so the limit is never negative.
    case ReportTemplate::labels: return std::max(1, job_.labelTemplate.capacity()) - 1;
    case ReportTemplate::athleteCards: return std::max(1, job_.cardTemplate.capacity()) - 1;
    default: return 0;
    }
}

void LabelsPreviewSheet::clampStartIndex()
{
    // Other kinds leave the index alone, so a start position chosen for labels survives a switch
    // to the sign-in sheet and back.
    if (inputs_.mode == ReportTemplate::labels || inputs_.mode == ReportTemplate::athleteCards)
        job_.startIndex = std::min(job_.startIndex, maxStartIndex());
}

PreviewJob LabelsPreviewSheet::job() const
{
    // The stored job supplies the options; the content and the kind are copied in on each call.
    // The audience comes from the shared state and not from localSignInMode_, which only drives
    // the selected segment.
    PreviewJob job = job_;
    job.athletes = inputs_.athletes;
    job.coaches = inputs_.coaches;
    job.judges = inputs_.judges;
    job.events = inputs_.events;
    job.mode = inputs_.mode;
    job.sessionName = inputs_.sessionName;
    job.meetDate = inputs_.meetDate;
    job.signInMode = previewState_.signInMode();
    return job;
}

PrintOutcome LabelsPreviewSheet::printDocument()
{
    // The job is put together anew, so printing uses the current options even while a refresh of
    // the preview is still pending.
    return printPreviewJob(dialogs_, window(), job());
}

void LabelsPreviewSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The shared audience may have changed since the last show, and the change signal only
    // rebuilds the pages, so the selected segment is brought into line here.
    localSignInMode_ = previewState_.signInMode();
    updateOptionBar();
}

void LabelsPreviewSheet::updateOptionBar()
{
    // Setting values below makes the boxes emit their change signals. The flag has the handlers
    // ignore them; otherwise each would call its setter, which calls this method again.
    updatingControls_ = true;
    const ReportTemplate mode = inputs_.mode;
    title_->setVisible(mode != ReportTemplate::scoreSheet);
    title_->setText(localizedText(mode == ReportTemplate::labels ? QStringLiteral("Label Preview") : QStringLiteral("Preview")));
    audience_->setVisible(mode == ReportTemplate::signInSheet);
    // The lookup gives null when no button has this id, and the selection then stays as it is.
    if (QAbstractButton* segment = audienceButtons_->button(int(localSignInMode_)))
        segment->setChecked(true);
    layoutPicker_->setVisible(mode == ReportTemplate::scoreSheet);
    layoutBox_->setCurrentIndex(int(allScoreSheetLayouts().indexOf(job_.scoreSheetLayout)));
    templatePicker_->setVisible(mode == ReportTemplate::labels);
    templateBox_->setCurrentIndex(int(pages::LabelTemplate::all().indexOf(job_.labelTemplate)));
    startControl_->setVisible(mode == ReportTemplate::labels || mode == ReportTemplate::athleteCards);
    // The maximum is set before the value, because a spin box limits a value to its current range.
    // With 30 labels and index 12 the range becomes 1 to 30 and the box shows 13; under an older,
    // lower maximum the 13 would be cut.
    startBox_->setMaximum(std::max(0, maxStartIndex()) + 1);
    startBox_->setValue(job_.startIndex + 1);
    cardPicker_->setVisible(mode == ReportTemplate::athleteCards);
    cardBox_->setCurrentIndex(int(pages::AthleteCardTemplate::all().indexOf(job_.cardTemplate)));
    updatingControls_ = false;
}

void LabelsPreviewSheet::scheduleRefresh()
{
    // Several changes in one turn of the event loop share one rebuild, so setting three options in
    // a row builds the pages once.
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct rebuild in the meantime clears the flag, and the timer then has nothing left to
        // do.
        if (refreshPending_)
            rebuildPreview();
    });
}

void LabelsPreviewSheet::refreshNow()
{
    // Rebuilds before returning, for callers that need the pages at once.
    rebuildPreview();
}

QList<QWidget*> LabelsPreviewSheet::previewPages() const
{
    // The sheet owns these widgets; the pointers hold only until the next rebuild deletes them.
    return pages_;
}

void LabelsPreviewSheet::rebuildPreview()
{
    refreshPending_ = false;
    // Deleting a layout item does not delete its widget, so the old pages are deleted through
    // their own list. The loop after it empties the layout of what remains, such as the stretch
    // from the previous rebuild.
    for (QWidget* page : std::as_const(pages_))
        delete page;
    pages_.clear();
    while (QLayoutItem* item = columnLayout_->takeAt(0))
        delete item;

    const PreviewJob current = job();
    auto adopt = [this](PageList list, Qt::Alignment align) {
        for (auto& page : list) {
            // Ownership passes from the page list to the column, which becomes the parent when the
            // widget enters the layout. The pointer is also kept in pages_ so that the next
            // rebuild can delete it.
            QWidget* widget = page.release();
            columnLayout_->addWidget(widget, 0, align);
            pages_.push_back(widget);
        }
    };
    switch (current.mode) {
    case ReportTemplate::labels:
        columnLayout_->setSpacing(40);
        adopt(labelPageViews(current), Qt::AlignHCenter);
        break;
    case ReportTemplate::athleteCards:
        columnLayout_->setSpacing(40);
        adopt(cardPageViews(current), Qt::AlignHCenter);
        break;
    case ReportTemplate::signInSheet:
        columnLayout_->setSpacing(16);
        adopt(signInPreview(current), Qt::AlignLeft);
        break;
    case ReportTemplate::scoreSheet: {
        columnLayout_->setSpacing(12);
        auto* grid = new pages::ScoreSheetGrid(current.scoreSheetLayout, current.events, scoreSheetTitle());
        grid->setObjectName(QStringLiteral("score-sheet-grid"));
        columnLayout_->addWidget(grid, 0, Qt::AlignHCenter);
        // Pages made here directly must be listed as well, or they would stay in the column after
        // the next rebuild and be left out of the width below.
        pages_.push_back(grid);
        break;
    }
    case ReportTemplate::injuryReport: {
        columnLayout_->setSpacing(16);
        auto* page = new pages::InjuryReportPage;
        columnLayout_->addWidget(page, 0, Qt::AlignLeft);
        pages_.push_back(page);
        break;
    }
    // Session reports add no page, which leaves the column blank.
    case ReportTemplate::sessionReports: break;
    }
    // The stretch takes up the spare height, so a short preview stays at the top instead of
    // spreading out.
    columnLayout_->addStretch(1);
    // The column is as wide as its widest page (a score-sheet page with its
    // shadow is wider than a label sheet), so no page is cut at the right:
    // a window narrower than that scrolls sideways.
    int widest = kColumnWidth;
    // Both widths count because a page may state only one: a plain widget without a layout has a
    // size hint of -1, and only its minimum width tells how wide it is.
    for (const QWidget* page : std::as_const(pages_))
        widest = std::max({widest, page->minimumWidth(), page->sizeHint().width()});
    column_->setFixedWidth(widest);
}

} // namespace corvexa
