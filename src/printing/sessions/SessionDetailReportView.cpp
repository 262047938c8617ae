/*
 * Builds the on-screen report of one session once, in the constructor, from a row the view keeps
 * for itself. The bar stays fixed at the top while the header and the sections scroll below it,
 * and a section is created only when the row has data for it. Small helpers make the labels, count
 * rows and grey boxes, created without a parent and owned by the widget tree once a layout takes
 * them in. Back only emits a signal, so leaving the page is up to whoever listens, while Print
 * hands the stored row to the plain-text route.
 */
#include "printing/sessions/SessionDetailReportView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Texts.h"
#include "printing/ScreenText.h"
#include "printing/sessions/CoachStartTable.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

namespace {

// A section of the report: a light grey box with rounded corners.
class SectionBox : public QFrame {
public:
    explicit SectionBox(QWidget* parent = nullptr)
        : QFrame(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(8);
    }
    // The cast holds because the constructor installs a QVBoxLayout; giving the box another kind
    // of layout would break it.
    QVBoxLayout* column() { return static_cast<QVBoxLayout*>(layout()); }

protected:
    // Replaces QFrame's own painting, so a frame shape set on the box would not show.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(box, secondaryFill(0.08));
    }
};

// The label has no parent yet: the caller must put it into a layout, which hands it to that
// layout's widget. Its text can be selected with the mouse unless the caller turns that off, as
// makeBar does.
QLabel* label(const QString& text, ScreenTextStyle style, const QColor& color = Qt::black)
{
    auto* l = new QLabel(text);
    styleLabel(l, style, color);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QWidget* countRow(const QString& name, int count)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label(name, ScreenTextStyle::subheadline));
    // Takes up the spare width, which pushes the count to the right edge so that the counts of
    // successive rows line up there.
    layout->addStretch(1);
    // The number format goes through the translation table under the key "%lld", then the
    // placeholder is replaced by the digits.
    layout->addWidget(label(localizedText(QStringLiteral("%lld")).replace(QStringLiteral("%lld"), QString::number(count)),
                            ScreenTextStyle::subheadline));
    return row;
}

} // namespace

// The `session` argument is moved from before the body runs, so the body and the make functions
// must read session_. Dialogs is held by reference and has to outlive the view, since Print uses
// it later.
SessionDetailReportView::SessionDetailReportView(SessionReportRow session, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , session_(std::move(session))
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("session-detail-report"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeBar());
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 30);"));
    layout->addWidget(rule);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("session-detail-content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(makeHeader());
    if (!session_.coachStartLines.isEmpty())
        column->addWidget(makeCoachStartSection());
    if (!session_.eventBreakdown.isEmpty() || !session_.groupBreakdown.isEmpty())
        column->addWidget(makeBreakdownSection());
    // Collects spare height below the last section; without it the sections would be spread over a
    // tall window.
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("session-detail-scroll"));
    // Lets the content follow the width of the viewport, which is how the club column of the table
    // gets wider with the window. Narrower than the content's minimum, the horizontal scroll bar
    // appears.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // QScrollArea takes ownership here and wants the content's layout already in place, so this
    // comes after the column is filled.
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
}

QWidget* SessionDetailReportView::makeBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("session-detail-bar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 8, 10, 8);

    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("session-detail-back"));
    back->setText(QStringLiteral("‹ ") + localizedText(QStringLiteral("Session Reports")));
    back->setAutoRaise(true);
    back->setToolTip(localizedText(QStringLiteral("Back")));
    // Must come after setText, which replaces a button's shortcut with the mnemonic of the new
    // text, or clears it when there is none.
    back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    connect(back, &QToolButton::clicked, this, &SessionDetailReportView::backRequested);
    layout->addWidget(back);

    auto* title = label(session_.name, ScreenTextStyle::headline);
    title->setObjectName(QStringLiteral("session-detail-title"));
    title->setAlignment(Qt::AlignCenter);
    // Undoes the mouse selection that label() switches on.
    title->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(title, 1);

    auto* print = new QPushButton(localizedText(QStringLiteral("Print")));
    print->setObjectName(QStringLiteral("session-detail-print"));
    print->setIcon(symbolIcon(QStringLiteral("printer")));
    print->setShortcut(QKeySequence::Print);
    // The lambda picks the overload without arguments, as printReport is overloaded, and drops the
    // PrintOutcome.
    connect(print, &QPushButton::clicked, this, [this] { printReport(); });
    layout->addWidget(print);
    return bar;
}

QWidget* SessionDetailReportView::makeHeader() const
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("session-detail-header"));
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QFont bold = screenFont(ScreenTextStyle::title2);
    bold.setBold(true);
    auto* name = label(session_.name, ScreenTextStyle::title2);
    // Set after label() has applied the title2 style, so that the bold variant is the font that
    // stays.
    name->setFont(bold);
    name->setWordWrap(true);
    layout->addWidget(name);
    layout->addWidget(label(localizedText(QStringLiteral("Athletes: %@"))
                                .replace(QStringLiteral("%@"), QString::number(session_.totalAthletes)),
                            ScreenTextStyle::subheadline, secondaryTextColor()));
    if (session_.startTime)
        layout->addWidget(label(sessionStartText(*session_.startTime), ScreenTextStyle::caption, secondaryTextColor()));
    return header;
}

QWidget* SessionDetailReportView::makeCoachStartSection() const
{
    auto* box = new SectionBox;
    box->setObjectName(QStringLiteral("coach-start-section"));
    box->column()->addWidget(label(localizedText(QStringLiteral("Coach Start Sheet")), ScreenTextStyle::headline));
    // The table gets its own list of lines, already merged and sorted by makeRow, and shows them
    // in that order.
    box->column()->addWidget(new CoachStartTable(session_.coachStartLines));
    return box;
}

// Called when at least one of the two breakdowns has entries; each half checks its own list, so a
// lone half appears without an empty heading for the other.
QWidget* SessionDetailReportView::makeBreakdownSection() const
{
    auto* box = new SectionBox;
    box->setObjectName(QStringLiteral("breakdown-section"));
    if (!session_.eventBreakdown.isEmpty()) {
        box->column()->addWidget(label(localizedText(QStringLiteral("By Event")), ScreenTextStyle::headline));
        for (const SessionEventBreakdown& entry : session_.eventBreakdown)
            box->column()->addWidget(countRow(localizedText(displayName(entry.event)), entry.athleteCount));
    }
    if (!session_.groupBreakdown.isEmpty()) {
        auto* heading = label(localizedText(QStringLiteral("By Group")), ScreenTextStyle::headline);
        // Adds 8 above the heading to the box's spacing of 8, so that the groups stand 16 apart
        // from the event rows.
        heading->setContentsMargins(0, 8, 0, 0);
        box->column()->addWidget(heading);
        for (const SessionReportRow::GroupCount& entry : session_.groupBreakdown)
            box->column()->addWidget(countRow(entry.name, entry.athleteCount));
    }
    return box;
}

} // namespace corvexa
