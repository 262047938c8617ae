/*
 * Draws the report kinds as checkable cards in a grid that adapts to the panel's width, with a
 * button below that asks for the report. A click on a card goes to setSelectedTemplate, which
 * records the kind, updates the check marks and emits a signal. The button's enabled state is
 * worked out separately in setCanGenerate, which reads the recorded kind. Resizing leads to
 * placeCards, which moves the cards when the number of columns changes.
 */
#include "printing/ReportTemplatePanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "model/Texts.h"
#include "printing/ScreenText.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

constexpr int kCardHeight = 130;
constexpr int kCardMinWidth = 160;
constexpr int kGridSpacing = 18;
constexpr int kSymbolSize = 34;
constexpr qreal kCardRadius = 22;

// The chosen card's fill, under its white title and symbol.
QColor accentColor()
{
    return tintFill(Tint::action);
}

} // namespace

ReportTemplateCard::ReportTemplateCard(ReportTemplate kind, QWidget* parent)
    : QAbstractButton(parent)
    , kind_(kind)
{
    setObjectName(QStringLiteral("template-card-") + rawValue(kind));
    setText(title(kind));
    setCheckable(true);
    // The panel keeps the choice exclusive itself, in setSelectedTemplate.
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title(kind));
}

QSize ReportTemplateCard::sizeHint() const
{
    return QSize(kCardMinWidth + 40, kCardHeight);
}

QSize ReportTemplateCard::minimumSizeHint() const
{
    return QSize(kCardMinWidth, kCardHeight);
}

void ReportTemplateCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool chosen = isChecked();
    QPainterPath shape;
    // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
    painter.fillPath(shape, chosen ? accentColor() : secondaryFill(0.08));
    QColor border = chosen ? accentColor() : QColor(0, 0, 0, 13);
    // A chosen card already has the accent border, so the focus colour is shown on the others
    // alone.
    if (hasFocus() && !chosen)
        border = accentColor().lighter(140);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);

    const QColor ink = chosen ? QColor(Qt::white) : palette().color(QPalette::WindowText);
    const QFont titleFont = screenFont(ScreenTextStyle::headline);
    const QFontMetricsF metrics(titleFont);
    // The title wraps onto as many lines as it needs, centred.
    const qreal textWidth = width() - 24;
    QStringList lines;
    {
        QTextLayout layout(text(), titleFont);
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine returns an invalid line once the text is used up, which ends the loop. Each
        // piece is copied out as a string because the layout is gone after this block; trimming
        // drops the space left at a wrap, which would shift the centring.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(textWidth);
            lines.push_back(text().mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    const qreal titleHeight = metrics.lineSpacing() * qreal(lines.size());
    // Symbol, gap of 14 and title are centred as one block. With two lines of 20 the block is 34 +
    // 14 + 40 = 88 high, so in a card of 130 it starts at 21.
    const qreal blockHeight = kSymbolSize + 14 + titleHeight;
    qreal y = (height() - blockHeight) / 2;
    const QIcon icon = symbolIcon(systemImage(kind_), ink, kSymbolSize);
    icon.paint(&painter, QRect(int((width() - kSymbolSize) / 2), int(y), kSymbolSize, kSymbolSize));
    y += kSymbolSize + 14;
    painter.setFont(titleFont);
    painter.setPen(ink);
    for (const QString& line : lines) {
        // Word wrap doesn't break inside a word, so a single word wider than the card is shortened
        // with an ellipsis.
        painter.drawText(QRectF(12, y, textWidth, metrics.lineSpacing()), Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics.elidedText(line, Qt::ElideRight, textWidth));
        y += metrics.lineSpacing();
    }
}

ReportTemplatePanel::ReportTemplatePanel(QWidget* parent)
    : QWidget(parent)
    , grid_(new QWidget)
    , gridLayout_(new QGridLayout(grid_))
    , generate_(new QPushButton(localizedText(QStringLiteral("Generate Report"))))
{
    setObjectName(QStringLiteral("report-template-panel"));
    setMinimumSize(420, 520);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(24);

    auto* heading = new QLabel(localizedText(QStringLiteral("Templates")));
    heading->setObjectName(QStringLiteral("templates-heading"));
    QFont bold = screenFont(ScreenTextStyle::title3);
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);

    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setHorizontalSpacing(kGridSpacing);
    gridLayout_->setVerticalSpacing(kGridSpacing);
    for (ReportTemplate kind : allRawCases<ReportTemplate>()) {
        auto* card = new ReportTemplateCard(kind, grid_);
        // A click on the card already chosen would uncheck it; setSelectedTemplate runs after the
        // toggle and checks it again.
        connect(card, &QAbstractButton::clicked, this, [this, kind] { setSelectedTemplate(kind); });
        cards_.push_back(card);
    }
    column->addWidget(grid_);
    column->addStretch(1);

    generate_->setObjectName(QStringLiteral("generate-report"));
    generate_->setEnabled(false);
    generate_->setDefault(true);
    QFont large = generate_->font();
    large.setPointSizeF(large.pointSizeF() * 1.15);
    large.setWeight(QFont::DemiBold);
    generate_->setFont(large);
    generate_->setMinimumHeight(36);
    generate_->setStyleSheet(filledButtonCss(Tint::action, QStringLiteral("border-radius: 8px; padding: 6px 18px;"))
                             + QStringLiteral("QPushButton:disabled { background: #b9d3f5; color: #f4f7fb; }"));
    connect(generate_, &QPushButton::clicked, this, &ReportTemplatePanel::generateRequested);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(generate_);
    column->addLayout(buttonRow);
    placeCards();
}

ReportTemplateCard* ReportTemplatePanel::card(ReportTemplate kind) const
{
    for (ReportTemplateCard* c : cards_)
        if (c->kind() == kind)
            return c;
    return nullptr;
}

// Leaves the Generate button alone, so setCanGenerate has to be called after a choice for the
// button to become enabled.
void ReportTemplatePanel::setSelectedTemplate(ReportTemplate kind)
{
    selected_ = kind;
    for (ReportTemplateCard* c : cards_)
        c->setChecked(c->kind() == kind);
    Q_EMIT selectedTemplateChanged();
}

void ReportTemplatePanel::setCanGenerate(bool canGenerate)
{
    // Disabled only while no kind is chosen: blank score sheets and the
    // coaches' or judges' sign-in sheets need no athlete, and a label or
    // card job without athletes opens the preview's placeholder.
    generate_->setEnabled(selected_.has_value());
    // canGenerate affects just the hint, not whether the button can be pressed.
    generate_->setToolTip(selected_ && !canGenerate
                              ? localizedText(QStringLiteral("Select one or more athletes from the list."))
                              : QString());
}

void ReportTemplatePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

void ReportTemplatePanel::placeCards()
{
    // The 56 is the column's left and right margin of 28 each.
    const int available = std::max(kCardMinWidth, width() - 56);
    // n cards need n × 160 + (n − 1) × 18 pixels, so adding one gap to the width lets it be
    // divided by 178. A panel 600 wide has 544 available, and 562 / 178 gives 3 columns.
    const int columns = std::max(1, (available + kGridSpacing) / (kCardMinWidth + kGridSpacing));
    if (columns == columns_)
        return;
    columns_ = columns;
    // removeWidget takes the card out of the layout without deleting it, so it can be added again
    // at its new cell.
    for (ReportTemplateCard* c : cards_)
        gridLayout_->removeWidget(c);
    // A grid layout doesn't forget columns it once had. Going from 3 to 2, the empty third would
    // keep its stretch and take a share of the width.
    for (int c = 0; c < gridLayout_->columnCount(); ++c)
        gridLayout_->setColumnStretch(c, 0);
    // Fills row by row: with 3 columns, the card at index 4 lands in row 1, column 1.
    for (qsizetype i = 0; i < cards_.size(); ++i)
        gridLayout_->addWidget(cards_.at(i), int(i) / columns, int(i) % columns);
    for (int c = 0; c < columns; ++c)
        gridLayout_->setColumnStretch(c, 1);
}

} // namespace corvexa
