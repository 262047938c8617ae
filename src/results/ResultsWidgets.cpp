/*
 * Builds the small Qt widgets from which larger views are put together. The free functions return
 * new widgets without a parent, so the caller owns each one until a layout or parent takes it.
 * Their texts come from label() and their fonts from styleFont(), directly or through the named
 * font helpers. ClampedTitleLabel instead draws its own text: linesFor() breaks the title into
 * lines for both heightForWidth() and paintEvent(), so the height asked for and the lines drawn
 * agree.
 */
#include "results/ResultsWidgets.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "printing/ElidedLabel.h"
#include "ui/SymbolIcon.h"
#include "ui/Tints.h"

namespace corvexa::results {

QFont styleFont(qreal pixelSize, QFont::Weight weight)
{
    // A copy taken at the time of the call: a later change of the application font does not reach
    // fonts already made.
    QFont font = QApplication::font();
    // The fraction is dropped, so 12.8 gives 12. The size must be at least 1, since Qt refuses a
    // pixel size of 0.
    font.setPixelSize(int(pixelSize));
    font.setWeight(weight);
    return font;
}

QLabel* label(const QString& text, const QFont& font, const QString& objectName)
{
    auto* l = new QLabel(text);
    l->setFont(font);
    // QLabel guesses the format by default, so a name such as "<b>Ann</b>" would lose its tags and
    // turn bold.
    l->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain line frame is drawn in the foreground colour, so "color" sets the line itself: black
    // at 40 of 255, about 16 %.
    line->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 40);"));
    return line;
}

QWidget* emptyState(const QString& objectName, const QString& symbol, int symbolSize, const QString& headline,
                    const QStringList& lines)
{
    auto* box = new QWidget;
    box->setObjectName(objectName);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(12);
    // Matched by an equal stretch after the last line; the two share the spare height and keep the
    // column in the middle.
    layout->addStretch(1);
    auto* icon = new QLabel;
    icon->setPixmap(symbolIcon(symbol, tintText(Tint::secondary), symbolSize).pixmap(symbolSize, symbolSize));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* head = label(headline, headlineFont(), objectName + QStringLiteral("-headline"));
    head->setAlignment(Qt::AlignCenter);
    head->setWordWrap(true);
    head->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
    layout->addWidget(head);
    for (const QString& text : lines) {
        auto* line = label(text, subheadlineFont());
        line->setAlignment(Qt::AlignCenter);
        line->setWordWrap(true);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(tintText(Tint::secondary).name()));
        layout->addWidget(line);
    }
    layout->addStretch(1);
    return box;
}

QPushButton* prominentButton(const QString& objectName, const QString& text, const QString& symbol)
{
    auto* button = new QPushButton(symbolIcon(symbol, Qt::white, 16), text);
    button->setObjectName(objectName);
    button->setFont(headlineFont());
    // A style sheet replaces the native look of the button, so the pressed and disabled states
    // need rules of their own to be told apart.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #0a64d6; color: white; border: none; border-radius: 6px; padding: 5px 14px; }"
        "QPushButton:pressed { background: #0850ab; }"
        "QPushButton:disabled { background: rgba(0, 0, 0, 40); color: rgba(255, 255, 255, 200); }"));
    return button;
}

QWidget* rankedRow(const QString& place, const QString& name, const QString& score, const QFont& font)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* placeLabel = label(place, font, QStringLiteral("place"));
    // The same width for "4" and "12", so names start at the same x in rows stacked above each
    // other.
    placeLabel->setFixedWidth(30);
    placeLabel->setAlignment(Qt::AlignCenter);
    auto* nameLabel = label(name, font, QStringLiteral("name"));
    QFont bold = font;
    bold.setBold(true);
    auto* scoreLabel = label(score, bold, QStringLiteral("score"));
    layout->addWidget(placeLabel);
    // Only the name stretches, which pushes the score to the right edge.
    layout->addWidget(nameLabel, 1);
    layout->addWidget(scoreLabel);
    return row;
}

ClampedTitleLabel::ClampedTitleLabel(int maxLines, QWidget* parent)
    : QLabel(parent)
    , maxLines_(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A newly built policy lacks this flag; it is set to agree with hasHeightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedTitleLabel::setTitle(const QString& title)
{
    setText(title);
    setToolTip(title);
    // A new title may need another number of lines, so the layout has to ask for the height again;
    // update() repaints even when the size stays the same.
    updateGeometry();
    update();
}

QStringList ClampedTitleLabel::linesFor(int width) const
{
    // Before the label has a width, the whole title on one line.
    if (width <= 0)
        return text().isEmpty() ? QStringList() : QStringList{text()};
    return ElidedLabel::wrappedLines(text(), font(), width, maxLines_);
}

// The margins come off before wrapping and go back on after. With a line spacing of 16, no margins
// and two lines, the height is 32; an empty title still takes one line, 16.
int ClampedTitleLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int lines = std::max<int>(1, int(linesFor(width - m.left() - m.right()).size()));
    return lines * QFontMetrics(font()).lineSpacing() + m.top() + m.bottom();
}

// Prefers the whole title on one line, with a pixel to spare; at a narrower width,
// heightForWidth() gives the height.
QSize ClampedTitleLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 1 + m.left() + m.right(), metrics.lineSpacing() + m.top() + m.bottom()};
}

// Room for one wide letter and the ellipsis, whatever the title, so a long title does not keep its
// layout from shrinking.
QSize ClampedTitleLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("W…")) + m.left() + m.right(),
            QFontMetrics(font()).lineSpacing() + m.top() + m.bottom()};
}

void ClampedTitleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const QStringList lines = linesFor(area.width());
    const int spacing = QFontMetrics(font()).lineSpacing();
    // Centres the block of lines: in a height of 48, two lines of 16 start 8 below the top. When
    // the area is too low the offset is negative, and the block sticks out evenly above and below.
    int y = area.top() + (area.height() - int(lines.size()) * spacing) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(area.left(), y, area.width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += spacing;
    }
}

} // namespace corvexa::results
