/*
 * Measures how well colours stand out from each other and moves a colour towards black or white
 * until it reads on all the backdrops given. Translucent panel fills are first flattened over the
 * window's backdrop, because the ratio is defined for opaque colours. The role colours, the
 * selection fill and the palette's hints all end in the same search, which returns its start
 * colour when that already reaches the ratio.
 */
#include "ui/TextContrast.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "ui/GlassPanel.h"

namespace corvexa {

namespace {

// Undoes the sRGB curve for one channel from 0 to 1, since luminance is a weighted sum of linear
// light. Near black the curve is a straight line.
double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double worstRatio(const QColor& text, const QList<QColor>& backdrops)
{
    // 21 is the highest ratio there is, black on white (1.05 / 0.05), so an empty list of
    // backdrops counts as fully readable.
    double worst = 21;
    for (const QColor& backdrop : backdrops)
        worst = std::min(worst, contrastRatio(text, backdrop));
    return worst;
}

// `color` moved `t` (0..1) of the way towards `target`.
QColor mix(const QColor& color, const QColor& target, double t)
{
    return QColor::fromRgbF(float(color.redF() + (target.redF() - color.redF()) * t),
                            float(color.greenF() + (target.greenF() - color.greenF()) * t),
                            float(color.blueF() + (target.blueF() - color.blueF()) * t));
}

} // namespace

double relativeLuminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composite(const QColor& top, const QColor& under)
{
    const double alpha = top.toRgb().alphaF();
    const QColor t = top.toRgb();
    const QColor u = under.toRgb();
    return QColor::fromRgbF(float(t.redF() * alpha + u.redF() * (1 - alpha)),
                            float(t.greenF() * alpha + u.greenF() * (1 - alpha)),
                            float(t.blueF() * alpha + u.blueF() * (1 - alpha)));
}

QList<QColor> panelBackdrops(BackgroundStyle style, const QColor& window)
{
    // Each stop of the panel's fill over each end of the host backdrop.
    QList<QColor> backdrops;
    for (const QColor& behind : hostBackdropColors())
        for (const QColor& fill : panelFillColors(style, window))
            backdrops.push_back(composite(fill, behind));
    return backdrops;
}

QList<QColor> allPanelBackdrops(const QColor& window)
{
    QList<QColor> backdrops;
    for (const BackgroundStyle style : allRawCases<BackgroundStyle>())
        backdrops += panelBackdrops(style, window);
    return backdrops;
}

QColor readableOnPanels(const QColor& wanted, double ratio)
{
    // The palette is read at each call, so a colour kept by the caller does not follow a later
    // palette change.
    return readableOn(wanted, allPanelBackdrops(QGuiApplication::palette().color(QPalette::Window)), ratio);
}

QColor readableOn(const QColor& wanted, const QList<QColor>& backdrops, double ratio)
{
    // Shown over the first backdrop, as it would be painted.
    const QColor start = QColor((backdrops.isEmpty() ? wanted.toRgb() : composite(wanted, backdrops.first())).rgb());
    if (worstRatio(start, backdrops) >= ratio)
        return start;
    // Towards black on light backdrops, towards white on dark ones.
    double light = 0;
    for (const QColor& backdrop : backdrops)
        light += relativeLuminance(backdrop);
    // Near a luminance of 0.18 black and white stand out equally: 0.23 / 0.05 and 1.05 / 0.23 are
    // both about 4.6. Above it black can reach further, below it white. The mean of the backdrops
    // decides.
    const QColor target = backdrops.isEmpty() || light / backdrops.size() > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    double low = 0;
    double high = 1;
    for (int i = 0; i < 24; ++i) {
        // Halves the range around the smallest move that is enough: low is a step that falls
        // short, high one that reaches the ratio, or still 1 if none has yet.
        const double middle = (low + high) / 2;
        if (worstRatio(mix(start, target, middle), backdrops) >= ratio)
            high = middle;
        else
            low = middle;
    }
    // As it is written out (eight bits a channel), it must still reach the ratio.
    QColor result = QColor(mix(start, target, high).rgb());
    // Rounding can drop the colour just under the ratio, so it goes on in small steps. It ends at
    // the target itself, even if that falls short: on a luminance of 0.2 black gives 5:1, whatever
    // is asked.
    while (worstRatio(result, backdrops) < ratio && high < 1) {
        high = std::min(1.0, high + 0.002);
        result = QColor(mix(start, target, high).rgb());
    }
    return result;
}

QColor panelTextColor(TextRole role, BackgroundStyle style, const QColor& window)
{
    const QList<QColor> backdrops = panelBackdrops(style, window);
    switch (role) {
    case TextRole::primary: return readableOn(QColor(0, 0, 0, 230), backdrops);
    case TextRole::secondary: return readableOn(QColor(0, 0, 0, 160), backdrops);
    case TextRole::caption: return readableOn(QColor(60, 60, 67, 153), backdrops);
    }
    return Qt::black;
}

void useReadablePalette()
{
    // Hints are plain-size text: at 6.5:1 they read over 4.5:1 as drawn and
    // still look lighter than what is typed.
    constexpr double kHintContrast = 6.5;
    QPalette palette = QApplication::palette();
    // The disabled colours are left as they are.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor hint = palette.color(group, QPalette::PlaceholderText);
        palette.setColor(group, QPalette::PlaceholderText,
                         readableOn(hint, {palette.color(group, QPalette::Base)}, kHintContrast));
        palette.setColor(group, QPalette::Highlight,
                         fillUnder(palette.color(group, QPalette::Highlight), palette.color(group, QPalette::HighlightedText)));
    }
    QApplication::setPalette(palette);
}

QColor fillUnder(const QColor& fill, const QColor& text)
{
    // The ratio is the same both ways round, so the text can stand as the backdrop and the fill be
    // the colour that moves. Under white text the fill goes towards black.
    return readableOn(fill, {text}, kPaintedTextContrast);
}

QColor textColorOn(TextRole role, const QColor& background)
{
    const QList<QColor> backdrops{background.toRgb()};
    switch (role) {
    case TextRole::primary: return readableOn(QColor(0, 0, 0, 230), backdrops);
    // On white, black at 160 of 255 flattens to a grey of 95, which is over 4.5:1 and comes back
    // unchanged; a darker background makes it move.
    case TextRole::secondary: return readableOn(QColor(0, 0, 0, 160), backdrops);
    case TextRole::caption: return readableOn(QColor(60, 60, 67, 153), backdrops);
    }
    return Qt::black;
}

} // namespace corvexa
