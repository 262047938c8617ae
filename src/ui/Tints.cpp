/*
 * Derives the drawn colours from one fixed hue per tint. The text and fill variants start from
 * tintMark, pass through the contrast helpers, and are kept in a cache shared by all of them. The
 * window colour is part of the cache key, so a palette change leads to fresh entries without any
 * clearing. The style sheet builders turn these colours into plain strings, so a string built
 * before a palette change keeps the old colours until it is built again.
 */
#include "ui/Tints.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <functional>

#include "ui/TextContrast.h"

namespace corvexa {

namespace {

QColor windowColor()
{
    return QGuiApplication::palette().color(QPalette::Window);
}

enum class Use { text, panels, fill };

// Each colour is worked out once per window colour: views ask for them as
// they paint every row.
QColor remembered(Tint tint, Use use, const std::function<QColor()>& make)
{
    static QHash<quint64, QColor> made;
    // Window colour above bit 8, tint in bits 4 to 7, use in bits 0 to 3: error (3) with fill (2)
    // ends in 0x32. Either enum growing past 16 values would make keys collide.
    const quint64 key = quint64(windowColor().rgba()) << 8 | quint64(int(tint)) << 4 | quint64(int(use));
    const auto found = made.constFind(key);
    if (found != made.cend())
        return *found;
    const QColor color = make();
    made.insert(key, color);
    return color;
}

// The light surfaces text of a sheet, card or list lies on, each also under
// the pale wash of `mark` a badge of that hue puts behind its text.
QList<QColor> lightSurfaces(const QColor& mark)
{
    const QList<QColor> plain{QColor(Qt::white), windowColor()};
    QList<QColor> surfaces = plain;
    QColor wash = mark;
    wash.setAlphaF(float(kBadgeWashAlpha));
    for (const QColor& surface : plain)
        surfaces.push_back(composite(wash, surface));
    return surfaces;
}

} // namespace

QColor tintMark(Tint tint)
{
    switch (tint) {
    case Tint::action: return {0, 122, 255};
    case Tint::done: return {52, 199, 89};
    case Tint::attention: return {255, 149, 0};
    case Tint::error: return {255, 59, 48};
    case Tint::secondary: return {110, 110, 118};
    }
    return {110, 110, 118};
}

QColor tintText(Tint tint)
{
    return remembered(tint, Use::text, [tint] {
        const QColor mark = tintMark(tint);
        return readableOn(mark, lightSurfaces(mark), kPaintedTextContrast);
    });
}

QColor tintTextOnPanels(Tint tint)
{
    return remembered(tint, Use::panels, [tint] {
        const QColor mark = tintMark(tint);
        QList<QColor> surfaces = allPanelBackdrops(windowColor());
        // A badge's wash over the panel too.
        QColor wash = mark;
        wash.setAlphaF(float(kBadgeWashAlpha));
        // Iterates over a copy, because appending to the list being walked could invalidate its
        // iterators.
        const QList<QColor> panels = surfaces;
        for (const QColor& panel : panels)
            surfaces.push_back(composite(wash, panel));
        return readableOn(mark, surfaces, kPaintedTextContrast);
    });
}

QColor tintFill(Tint tint)
{
    return remembered(tint, Use::fill, [tint] { return fillUnder(tintMark(tint)); });
}

QColor tintFillPressed(Tint tint)
{
    // A factor of 120 divides the HSV value by 1.2, so 240 becomes 200.
    return tintFill(tint).darker(120);
}

QString tintWashCss(Tint tint)
{
    const QColor mark = tintMark(tint);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(mark.red())
        .arg(mark.green())
        .arg(mark.blue())
        .arg(int(kBadgeWashAlpha * 255 + 0.5));
}

QString focusRingCss(const QString& selector, int radius, bool onFill)
{
    // The leading space lets this rule be appended straight after another.
    return QStringLiteral(" %1:focus { border: 2px solid %2; border-radius: %3px; }")
        .arg(selector, onFill ? QStringLiteral("white") : tintText(Tint::action).name())
        .arg(radius);
}

QString filledButtonCss(Tint tint, const QString& extra, const QString& selector)
{
    return QStringLiteral("%1 { background: %2; color: white; border: none; %3 } %1:pressed { background: %4; }")
        .arg(selector, tintFill(tint).name(), extra, tintFillPressed(tint).name());
}

} // namespace corvexa
