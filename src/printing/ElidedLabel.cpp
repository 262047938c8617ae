/*
 * Breaks a fixed text into lines for the current width and draws them from the top of the widget
 * down. One wrapping routine serves the height calculation, the painting and the tooltip, so they
 * agree on where lines break. The tooltip is worked out again on each resize.
 */
#include "printing/ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "printing/pages/PageDrawing.h"

namespace corvexa {

// A limit of 0 or less counts as 1.
ElidedLabel::ElidedLabel(QString text, int maxLines, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , maxLines_(std::max(1, maxLines))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QStringList ElidedLabel::wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines)
{
    if (text.isEmpty() || width <= 0)
        return {};
    const QList<std::pair<int, int>> spans = pages::lineBreaks(text, font, width);

    QStringList lines;
    for (qsizetype i = 0; i < spans.size() && i < maxLines; ++i) {
        // The last permitted line takes all the remaining text, not just its own span, so that
        // there is something to elide. With five spans and a limit of 2, the first line is span 0
        // and the second is everything from span 1 on, its line breaks folded into spaces, cut to
        // the width.
        if (i == maxLines - 1 && spans.size() > maxLines)
            lines.push_back(
                QFontMetricsF(font).elidedText(text.mid(spans.at(i).first).simplified(), Qt::ElideRight, width));
        else
            lines.push_back(text.mid(spans.at(i).first, spans.at(i).second).trimmed());
    }
    return lines;
}

QStringList ElidedLabel::linesFor(qreal width) const
{
    return wrappedLines(text_, font(), width, maxLines_);
}

QStringList ElidedLabel::shownLines() const
{
    return linesFor(width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The hint is one unwrapped line up to 480 wide; a longer text wraps within 480. Rounding up,
    // 100.3 to 101, leaves room for the last fraction.
    const int w = int(std::ceil(std::min<qreal>(metrics.horizontalAdvance(text_), 480)));
    return QSize(w, heightForWidth(w));
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(40, int(std::ceil(QFontMetricsF(font()).lineSpacing())));
}

int ElidedLabel::heightForWidth(int width) const
{
    // An empty text has no lines but still takes the height of one.
    const qsizetype lines = std::max<qsizetype>(1, linesFor(width).size());
    return int(std::ceil(QFontMetricsF(font()).lineSpacing() * qreal(lines)));
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    qreal y = 0;
    const QStringList lines = shownLines();
    for (const QString& line : lines) {
        painter.drawText(QRectF(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QStringList lines = shownLines();
    const bool cut = !lines.isEmpty() && lines.last().endsWith(QChar(0x2026));
    setToolTip(cut ? text_ : QString());
}

} // namespace corvexa
