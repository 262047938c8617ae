/*
 * Paints a title and a minutes-and-seconds text as one centred block on black. setContent stores
 * the values and asks for a repaint; paintEvent then gets one scale from textScale and applies it
 * to both fonts and the gap, so their proportions hold at different layer sizes.
 */
#include "display/CountdownLayer.h"

#include <QMouseEvent>
#include <QPainter>

#include "display/DisplayFonts.h"
#include "display/EffectPalette.h"

namespace corvexa {

QString countdownText(qint64 seconds)
{
    // Minutes are not carried into hours: 754 gives 12:34 and 3600 gives 60:00.
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(seconds / 60),
                             static_cast<long long>(seconds % 60));
}

CountdownLayer::CountdownLayer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("countdown-layer"));
    // Qt does not clear the background of an opaque widget, so paintEvent must fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void CountdownLayer::setContent(const QString& title, qint64 seconds, bool isWarmupMode)
{
    title_ = title;
    seconds_ = seconds;
    isWarmupMode_ = isWarmupMode;
    update();
}

QColor CountdownLayer::digitsColor() const
{
    return isWarmupMode_ ? NamedColor::yellow() : QColor(Qt::white);
}

double CountdownLayer::textScale() const
{
    const QFontMetricsF title(displayFont(kTitleSize, QFont::Bold));
    const QFontMetricsF digits(monospacedDisplayFont(kDigitsSize));
    const double widest = std::max(title.horizontalAdvance(title_), digits.horizontalAdvance(digitsText()));
    const double tallest = title.height() + kLineSpacing + digits.height();
    // Text may take 92% of each side: if the wider line measures 2000 on a layer 1000 wide, the
    // scale is at most 0.46.
    const double room = 0.92;
    double scale = 1;
    if (widest > 0)
        scale = std::min(scale, room * width() / widest);
    if (tallest > 0)
        scale = std::min(scale, room * height() / tallest);
    // The floor keeps the font sizes positive even when the layer has no size yet.
    return std::max(scale, 0.05);
}

void CountdownLayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double scale = textScale();
    const QFont titleFont = displayFont(kTitleSize * scale, QFont::Bold);
    const QFont digitsFont = monospacedDisplayFont(kDigitsSize * scale);
    // Measured again at the scaled size, because pixel sizes are rounded and the heights are not
    // exact multiples of the full-size ones.
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF digitsMetrics(digitsFont);
    const double total = titleMetrics.height() + kLineSpacing * scale + digitsMetrics.height();
    double y = (height() - total) / 2;
    p.setFont(titleFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, y, width(), titleMetrics.height()), Qt::AlignCenter, title_);
    y += titleMetrics.height() + kLineSpacing * scale;
    p.setFont(digitsFont);
    p.setPen(digitsColor());
    p.drawText(QRectF(0, y, width(), digitsMetrics.height()), Qt::AlignCenter, digitsText());
}

void CountdownLayer::mousePressEvent(QMouseEvent* event)
{
    // The countdown covers the banner below it: a click changes nothing.
    event->accept();
}

} // namespace corvexa
