/*
 * Turns a symbol name into an icon that is painted from a font glyph when something first asks for
 * it. A lookup in a fixed table gives the text and the kind of circle, and an icon engine keeps
 * these with the colour and the size. Each request to paint, to get a pixmap or to measure goes
 * through one helper, which makes the missing drawings and then leaves the answer to an ordinary
 * pixmap icon. The drawings are kept for the life of the engine, since nothing they depend on
 * changes after construction.
 */
#include "ui/SymbolIcon.h"

#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <utility>

namespace corvexa {

namespace {

// Decides more than the ring or disc: a glyph with a circle is also drawn smaller and bold, so
// that it fits inside and still stands out.
enum class Circle { none, outline, filled };

// The circle has a default so that a table entry can give the text alone. The text may be empty:
// "circle" has none and draws just its ring.
struct Glyph {
    QString text;
    Circle circle = Circle::none;
};

const QHash<QString, Glyph>& glyphs()
{
    // Built once, on the first call, and shared from then on. Entries go in by order and a later
    // one replaces an earlier one of the same name, so "chevron.down" gives ⌄, the last one
    // listed, and not ▾.
    static const QHash<QString, Glyph> table{
        {QStringLiteral("questionmark.circle"), {QStringLiteral("?"), Circle::outline}},
        {QStringLiteral("xmark.circle.fill"), {QStringLiteral("✕"), Circle::filled}},
        {QStringLiteral("checkmark.circle.fill"), {QStringLiteral("✓"), Circle::filled}},
        {QStringLiteral("info.circle.fill"), {QStringLiteral("i"), Circle::filled}},
        {QStringLiteral("minus.circle.fill"), {QStringLiteral("−"), Circle::filled}},
        {QStringLiteral("plus.circle.fill"), {QStringLiteral("+"), Circle::filled}},
        {QStringLiteral("rectangle.expand.vertical"), {QStringLiteral("⊞")}},
        {QStringLiteral("rectangle.compress.vertical"), {QStringLiteral("⊟")}},
        {QStringLiteral("tag"), {QStringLiteral("▤")}},
        {QStringLiteral("tag.fill"), {QStringLiteral("▤")}},
        {QStringLiteral("figure.run.square.stack"), {QStringLiteral("☰")}},
        {QStringLiteral("sidebar.left"), {QStringLiteral("◧")}},
        {QStringLiteral("sidebar.right"), {QStringLiteral("◨")}},
        {QStringLiteral("rosette"), {QStringLiteral("✪")}},
        {QStringLiteral("chart.xyaxis.line"), {QStringLiteral("↗")}},
        {QStringLiteral("list.number"), {QStringLiteral("№")}},
        // The public results preview.
        {QStringLiteral("tray"), {QStringLiteral("⊔")}},
        {QStringLiteral("list.bullet.rectangle"), {QStringLiteral("☰")}},
        {QStringLiteral("mappin.and.ellipse"), {QStringLiteral("◉")}},
        {QStringLiteral("clock"), {QStringLiteral("◷")}},
        {QStringLiteral("icloud.and.arrow.up"), {QStringLiteral("⇪")}},
        {QStringLiteral("arrow.trianglehead.clockwise.icloud"), {QStringLiteral("↻")}},
        {QStringLiteral("play.fill"), {QStringLiteral("▶")}},
        {QStringLiteral("stop.fill"), {QStringLiteral("■")}},
        {QStringLiteral("stop.circle"), {QStringLiteral("■"), Circle::outline}},
        {QStringLiteral("checkmark.seal.fill"), {QStringLiteral("✔")}},
        {QStringLiteral("lock.fill"), {QStringLiteral("⊗")}},
        {QStringLiteral("calendar.badge.clock"), {QStringLiteral("◷")}},
        {QStringLiteral("circle.grid.cross"), {QStringLiteral("✣")}},
        {QStringLiteral("checkmark.seal.text.page"), {QStringLiteral("☑")}},
        {QStringLiteral("folder.badge.plus"), {QStringLiteral("✚")}},
        {QStringLiteral("arrow.down.document"), {QStringLiteral("⤓")}},
        {QStringLiteral("book.and.wrench"), {QStringLiteral("❏")}},
        {QStringLiteral("square.and.arrow.down"), {QStringLiteral("⇩")}},
        {QStringLiteral("square.and.arrow.up"), {QStringLiteral("⇧")}},
        {QStringLiteral("arrowshape.turn.up.left"), {QStringLiteral("↰")}},
        {QStringLiteral("arrowshape.turn.up.left.2"), {QStringLiteral("↶")}},
        {QStringLiteral("gearshape"), {QStringLiteral("⚙")}},
        {QStringLiteral("text.book.closed"), {QStringLiteral("✍")}},
        {QStringLiteral("display.2"), {QStringLiteral("❐")}},
        {QStringLiteral("person.3"), {QStringLiteral("☺")}},
        {QStringLiteral("sparkles"), {QStringLiteral("✦")}},
        {QStringLiteral("folder"), {QStringLiteral("▰")}},
        {QStringLiteral("globe.americas"), {QStringLiteral("◎")}},
        {QStringLiteral("printer"), {QStringLiteral("▤")}},
        {QStringLiteral("printer.fill"), {QStringLiteral("▤")}},
        {QStringLiteral("receipt"), {QStringLiteral("≣")}},
        {QStringLiteral("seal"), {QStringLiteral("✸")}},
        {QStringLiteral("exclamationmark.triangle"), {QStringLiteral("⚠")}},
        {QStringLiteral("exclamationmark.triangle.fill"), {QStringLiteral("⚠")}},
        {QStringLiteral("flag.checkered"), {QStringLiteral("⚑")}},
        {QStringLiteral("chevron.up"), {QStringLiteral("▴")}},
        {QStringLiteral("chevron.down"), {QStringLiteral("▾")}},
        {QStringLiteral("chart.bar.xaxis"), {QStringLiteral("▥")}},
        {QStringLiteral("hourglass"), {QStringLiteral("◷")}},
        {QStringLiteral("pencil"), {QStringLiteral("✎")}},
        {QStringLiteral("person.text.rectangle.fill"), {QStringLiteral("▣")}},
        {QStringLiteral("checklist.checked"), {QStringLiteral("☑")}},
        {QStringLiteral("doc.text.fill"), {QStringLiteral("▦")}},
        {QStringLiteral("cross.case.fill"), {QStringLiteral("✚")}},
        // The roster's lists and forms.
        {QStringLiteral("button.horizontal.fill"), {QStringLiteral("≡")}},
        {QStringLiteral("person.fill.xmark"), {QStringLiteral("✘")}},
        {QStringLiteral("exclamationmark.triangle.fill"), {QStringLiteral("⚠")}},
        {QStringLiteral("infinity"), {QStringLiteral("∞")}},
        {QStringLiteral("checkmark.circle"), {QStringLiteral("✓"), Circle::outline}},
        {QStringLiteral("xmark.circle"), {QStringLiteral("✕"), Circle::outline}},
        {QStringLiteral("circle"), {QString(), Circle::outline}},
        {QStringLiteral("figure.gymnastics"), {QStringLiteral("☥")}},
        {QStringLiteral("person.2"), {QStringLiteral("☺")}},
        {QStringLiteral("creditcard"), {QStringLiteral("▭")}},
        {QStringLiteral("envelope.fill"), {QStringLiteral("✉")}},
        {QStringLiteral("battery.0"), {QStringLiteral("▯")}},
        {QStringLiteral("battery.25"), {QStringLiteral("▂")}},
        {QStringLiteral("battery.50"), {QStringLiteral("▄")}},
        {QStringLiteral("battery.75"), {QStringLiteral("▆")}},
        {QStringLiteral("battery.100"), {QStringLiteral("█")}},
        {QStringLiteral("battery.100.bolt"), {QStringLiteral("ϟ")}},
        {QStringLiteral("ellipsis.circle"), {QStringLiteral("⋯"), Circle::outline}},
        {QStringLiteral("person.and.background.dotted"), {QStringLiteral("⚇")}},
        {QStringLiteral("square.grid.2x2"), {QStringLiteral("▦")}},
        {QStringLiteral("pencil"), {QStringLiteral("✎")}},
        {QStringLiteral("rectangle.stack.fill"), {QStringLiteral("❏")}},
        {QStringLiteral("trash"), {QStringLiteral("✗")}},
        {QStringLiteral("magnifyingglass"), {QStringLiteral("⌕")}},
        {QStringLiteral("line.3.horizontal.decrease.circle"), {QStringLiteral("≡"), Circle::outline}},
        {QStringLiteral("timer"), {QStringLiteral("◷")}},
        {QStringLiteral("wifi"), {QStringLiteral("◠")}},
        {QStringLiteral("wifi.slash"), {QStringLiteral("⊘")}},
        {QStringLiteral("display"), {QStringLiteral("▭")}},
        {QStringLiteral("paperplane.fill"), {QStringLiteral("➤")}},
        {QStringLiteral("coat"), {QStringLiteral("⚖")}},
        {QStringLiteral("eraser.line.dashed"), {QStringLiteral("⌫")}},
        {QStringLiteral("lock.open"), {QStringLiteral("⊙")}},
        {QStringLiteral("arrow.right"), {QStringLiteral("→")}},
        {QStringLiteral("chevron.down"), {QStringLiteral("⌄")}},
        {QStringLiteral("list.bullet.rectangle.portrait"), {QStringLiteral("☰")}},
        {QStringLiteral("clock.arrow.circlepath"), {QStringLiteral("↻")}},
        {QStringLiteral("clock.badge.checkmark"), {QStringLiteral("◔")}},
        // The session views.
        {QStringLiteral("chevron.right"), {QStringLiteral("›")}},
        {QStringLiteral("pencil"), {QStringLiteral("✎")}},
        {QStringLiteral("dot.radiowaves.left.and.right"), {QStringLiteral("◉")}},
        {QStringLiteral("square.3.layers.3d.down.right"), {QStringLiteral("❒")}},
        {QStringLiteral("calendar"), {QStringLiteral("▦")}},
        {QStringLiteral("exclamationmark.triangle.fill"), {QStringLiteral("⚠")}},
        {QStringLiteral("minus.circle"), {QStringLiteral("−"), Circle::outline}},
        {QStringLiteral("checkmark.circle"), {QStringLiteral("✓"), Circle::outline}},
        {QStringLiteral("square.grid.2x2"), {QStringLiteral("▦")}},
    };
    return table;
}

} // namespace

bool hasSymbol(const QString& name)
{
    // An exact match, capitals included. It lets a caller tell a known name from one that would
    // get the fallback dot.
    return glyphs().contains(name);
}

namespace {

// The symbol drawn at `size` × `scale` pixels.
QPixmap drawSymbol(const Glyph& glyph, const QColor& color, int size, int scale)
{
    // The pixmap keeps a device pixel ratio of 1, so the painter works in real pixels and each
    // length below has to be multiplied by the scale by hand.
    const int px = size * scale;
    QPixmap pixmap(px, px);
    // A new pixmap holds undefined pixels; without this fill they would show around the glyph.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor glyphColor = color;
    // Half a unit is left free on each side so that the smoothed edge is not cut off. Size 18 at
    // scale 1 gives a box at 0.5 that is 17 wide; at scale 2 it starts at 1 and is 34 wide, the
    // same shape doubled.
    const QRectF box(0.5 * scale, 0.5 * scale, px - scale, px - scale);
    if (glyph.circle == Circle::filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(box);
        // The glyph lies on the disc here, so it takes black or white instead of the icon's
        // colour, which would vanish on it. The default colour (30, 30, 30) has lightness 30 and
        // gets a white glyph; a grey of 200 is over 160 and gets a black one.
        glyphColor = color.lightness() > 160 ? QColor(Qt::black) : QColor(Qt::white);
    } else if (glyph.circle == Circle::outline) {
        painter.setPen(QPen(color, 1.4 * scale));
        painter.setBrush(Qt::NoBrush);
        // The pen straddles the path, so the ring is drawn further in than the disc. At size 18
        // and scale 1 the path starts at 1.5 and the stroke of 1.4 reaches out to 0.8, still
        // inside the pixmap.
        painter.drawEllipse(box.adjusted(scale, scale, -scale, -scale));
    }
    QFont font(QStringLiteral("DejaVu Sans"));
    // The cast cuts the fraction off. For 18 pixels a bare glyph gets 15 (15.3) and one in a
    // circle 10 (10.8); for 36 pixels they get 30 and 21.
    font.setPixelSize(static_cast<int>(px * (glyph.circle == Circle::none ? 0.85 : 0.6)));
    font.setBold(glyph.circle != Circle::none);
    painter.setFont(font);
    painter.setPen(glyphColor);
    painter.drawText(QRectF(0, 0, px, px), Qt::AlignCenter, glyph.text);
    // The painter has to let go of the pixmap before it is handed out; a pixmap should not be
    // copied while it is being painted on.
    painter.end();
    return pixmap;
}

// The icon of a symbol, drawn when it is first shown and only at the
// scales shown (1× and, for a larger request, 2×): the glyphs' fonts cost
// their lookups when an icon is drawn, and most icons (menus, buttons of
// panels not open) are not drawn at start. Each drawing goes into a plain
// icon, which gives every size and mode as an icon of the two pixmaps does.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(Glyph glyph, QColor color, int size)
        : glyph_(std::move(glyph))
        , color_(color)
        , size_(size)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units, while the choice of drawing depends on real pixels:
        // 18 × 18 on a screen of ratio 2 counts as 36 × 36 and brings in the larger drawing. A
        // painter without a device counts as ratio 1.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        drawnFor(rect.size() * ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // The size is compared as it comes, with no scale applied.
        return drawnFor(size).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Here the size is taken as not yet scaled: it is multiplied to choose the drawing, then
        // passed on unscaled together with the scale, so that the scale is not applied twice.
        return drawnFor(size * scale).pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // Measuring draws too. The plain icon knows just the pixmaps it holds, so without the
        // drawings it would report an empty size, or the small one for a large request.
        return drawnFor(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // Answered without drawing anything. The two sizes must stay those that drawSymbol gives
        // at scales 1 and 2.
        return {QSize(size_, size_), QSize(2 * size_, 2 * size_)};
    }
    // The copy takes the drawings and their flags together, so it does not draw again what is
    // already there. The inner icon is shared until one side adds a pixmap, which detaches it.
    QIconEngine* clone() const override { return new SymbolIconEngine(*this); }
    QString key() const override { return QStringLiteral("corvexa-symbol"); }
    // The inner icon is empty until the first request, but this one can always be drawn, so it
    // must not pass for a null icon.
    bool isNull() override { return false; }

private:
    // The icon holding the drawings a request of `pixels` needs.
    QIcon& drawnFor(const QSize& pixels)
    {
        // The small drawing is made whatever the size asked for, so a first request of 36 pixels
        // on an 18 pixel icon makes both.
        if (!drawn1x_) {
            icon_.addPixmap(drawSymbol(glyph_, color_, size_, 1));
            drawn1x_ = true;
        }
        // One side over the base size is enough: 18 × 18 stays with the small drawing, 18 × 19
        // adds the large one. There is no third step, so requests beyond twice the size are served
        // from the large one.
        if (!drawn2x_ && (pixels.width() > size_ || pixels.height() > size_)) {
            icon_.addPixmap(drawSymbol(glyph_, color_, size_, 2));
            drawn2x_ = true;
        }
        return icon_;
    }

    Glyph glyph_;
    QColor color_;
    int size_;
    QIcon icon_;
    // Set once and not cleared; they keep a drawing from being added to the icon a second time.
    bool drawn1x_ = false;
    bool drawn2x_ = false;
};

} // namespace

QIcon symbolIcon(const QString& name, const QColor& color, int size)
{
    // The icon takes ownership of the engine. Nothing is drawn yet, and the colour is fixed here:
    // another colour needs a new icon. The fallback dot has no circle.
    return QIcon(new SymbolIconEngine(glyphs().value(name, Glyph{QStringLiteral("•")}), color, size));
}

} // namespace corvexa
