#include "ui/SymbolIcon.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace corvexa {

namespace {

enum class Circle { none, outline, filled };

struct Glyph {
    QString text;
    Circle circle = Circle::none;
};

const QHash<QString, Glyph>& glyphs()
{
    static const QHash<QString, Glyph> table{
        {QStringLiteral("questionmark.circle"), {QStringLiteral("?"), Circle::outline}},
        {QStringLiteral("xmark.circle.fill"), {QStringLiteral("✕"), Circle::filled}},
        {QStringLiteral("checkmark.circle.fill"), {QStringLiteral("✓"), Circle::filled}},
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
        {QStringLiteral("play.fill"), {QStringLiteral("▶")}},
        {QStringLiteral("stop.fill"), {QStringLiteral("■")}},
        {QStringLiteral("stop.circle"), {QStringLiteral("■"), Circle::outline}},
        {QStringLiteral("checkmark.seal.fill"), {QStringLiteral("✔")}},
        {QStringLiteral("lock.fill"), {QStringLiteral("⊗")}},
        {QStringLiteral("calendar.badge.clock"), {QStringLiteral("⌛")}},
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
        {QStringLiteral("printer"), {QStringLiteral("🖨")}}, // no font here draws U+2399
        {QStringLiteral("person.text.rectangle.fill"), {QStringLiteral("▣")}},
        {QStringLiteral("checklist.checked"), {QStringLiteral("☑")}},
        {QStringLiteral("doc.text.fill"), {QStringLiteral("▦")}},
        {QStringLiteral("cross.case.fill"), {QStringLiteral("✚")}},
        {QStringLiteral("rectangle.stack.fill"), {QStringLiteral("❏")}},
        {QStringLiteral("trash"), {QStringLiteral("✗")}},
        {QStringLiteral("magnifyingglass"), {QStringLiteral("⌕")}},
        {QStringLiteral("line.3.horizontal.decrease.circle"), {QStringLiteral("≡"), Circle::outline}},
        {QStringLiteral("timer"), {QStringLiteral("◷")}},
        {QStringLiteral("wifi"), {QStringLiteral("◠")}},
        {QStringLiteral("wifi.slash"), {QStringLiteral("⊘")}},
        {QStringLiteral("person.crop.circle.badge.exclamationmark"), {QStringLiteral("!"), Circle::outline}},
        {QStringLiteral("calendar.badge.exclamationmark"), {QStringLiteral("!"), Circle::outline}},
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
    return glyphs().contains(name);
}

QIcon symbolIcon(const QString& name, const QColor& color, int size)
{
    const Glyph glyph = glyphs().value(name, Glyph{QStringLiteral("•")});
    QIcon icon;
    for (int scale : {1, 2}) {
        const int px = size * scale;
        QPixmap pixmap(px, px);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QColor glyphColor = color;
        const QRectF box(0.5 * scale, 0.5 * scale, px - scale, px - scale);
        if (glyph.circle == Circle::filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(box);
            glyphColor = color.lightness() > 160 ? QColor(Qt::black) : QColor(Qt::white);
        } else if (glyph.circle == Circle::outline) {
            painter.setPen(QPen(color, 1.4 * scale));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(scale, scale, -scale, -scale));
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(static_cast<int>(px * (glyph.circle == Circle::none ? 0.85 : 0.6)));
        font.setBold(glyph.circle != Circle::none);
        painter.setFont(font);
        painter.setPen(glyphColor);
        painter.drawText(QRectF(0, 0, px, px), Qt::AlignCenter, glyph.text);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace corvexa
