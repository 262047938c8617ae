#include "DrawnContrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace corvexa::testing {

namespace {

constexpr int kTile = 32;
constexpr double kLargeOrIcon = 3.0;
constexpr double kText = 4.5;

const std::array<double, 256>& linear()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

double luminance(QRgb c)
{
    const auto& l = linear();
    return 0.2126 * l[size_t(qRed(c))] + 0.7152 * l[size_t(qGreen(c))] + 0.0722 * l[size_t(qBlue(c))];
}

double ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Stands out from `background`: lighter or darker by a little, or of
// another hue even at the same lightness.
bool standsOut(QRgb pixel, QRgb background)
{
    const int diff = std::max({std::abs(qRed(pixel) - qRed(background)), std::abs(qGreen(pixel) - qGreen(background)),
                               std::abs(qBlue(pixel) - qBlue(background))});
    return diff >= 28 || ratio(luminance(pixel), luminance(background)) >= 1.12;
}

// The most common colour of a rectangle (channels to 4 bits, then the mean
// of that bucket's real colours).
QRgb dominant(const QImage& image, const QRect& rect)
{
    QHash<uint, std::array<qint64, 4>> buckets; // r, g, b, count
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb c = line[x];
            auto& b = buckets[(uint(qRed(c)) >> 4) << 8 | (uint(qGreen(c)) >> 4) << 4 | (uint(qBlue(c)) >> 4)];
            b[0] += qRed(c);
            b[1] += qGreen(c);
            b[2] += qBlue(c);
            ++b[3];
        }
    }
    std::array<qint64, 4> best{0, 0, 0, 0};
    for (const auto& b : std::as_const(buckets))
        if (b[3] > best[3])
            best = b;
    if (best[3] == 0)
        return qRgb(255, 255, 255);
    return qRgb(int(best[0] / best[3]), int(best[1] / best[3]), int(best[2] / best[3]));
}

struct Mark {
    QRect box;
    double ratio;
    bool shape = false; // a solid shape read whole: a word of its own
};

void read(const QImage& image, const QRect& area, int depth, bool shapes, std::vector<Mark>& marks)
{
    const QRect rect = area.intersected(image.rect());
    if (rect.width() < 3 || rect.height() < 3)
        return;
    const int w = rect.width();
    const int h = rect.height();
    const int tilesX = (w + kTile - 1) / kTile;
    const int tilesY = (h + kTile - 1) / kTile;
    std::vector<QRgb> tileBackground(size_t(tilesX * tilesY));
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx)
            tileBackground[size_t(ty * tilesX + tx)] =
                dominant(image, QRect(rect.left() + tx * kTile, rect.top() + ty * kTile, kTile, kTile).intersected(rect));
    const auto backgroundAt = [&](int x, int y) { return tileBackground[size_t((y / kTile) * tilesX + x / kTile)]; };
    const auto pixel = [&](int x, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(rect.top() + y))[rect.left() + x];
    };

    std::vector<char> ink(size_t(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[size_t(y * w + x)] = standsOut(pixel(x, y), backgroundAt(x, y)) ? 1 : 0;

    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (ink[size_t(start)] != 1)
            continue;
        // One mark: the 8-connected run of standing-out pixels.
        int count = 0;
        int left = w, top = h, right = -1, bottom = -1;
        double best = 1;
        stack.assign(1, start);
        ink[size_t(start)] = 2;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w;
            const int y = at / w;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            best = std::max(best, ratio(luminance(pixel(x, y)), luminance(backgroundAt(x, y))));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && ink[size_t(ny * w + nx)] == 1) {
                        ink[size_t(ny * w + nx)] = 2;
                        stack.push_back(ny * w + nx);
                    }
                }
        }
        const int bw = right - left + 1;
        const int bh = bottom - top + 1;
        // Specks, and what runs into the edge of the place (a neighbour's
        // frame, a rounded corner of a fill) are not marks of their own.
        // Dots (of an "i", a "j", a full stop) are too small to ever show
        // their ink whole; the letters beside them are read.
        if (count < 3 || (bw <= 2 && bh <= 2) || left == 0 || top == 0 || right == w - 1 || bottom == h - 1)
            continue;
        // Rules and frames: long lines one or two pixels thick.
        if ((bw <= 2 && bh > 24) || (bh <= 2 && bw > 24))
            continue;
        const QRect box(rect.left() + left, rect.top() + top, bw, bh);
        // A fill (a badge, a pill, a selected cell, a filled circle): read
        // what lies on it. A glyph as dense as a ring with a cross in it
        // (about two thirds ink) is still a glyph.
        if (bw >= 8 && bh >= 8 && count * 4 >= bw * bh * 3) {
            if (depth < 3)
                read(image, box.adjusted(1, 1, -1, -1), depth + 1, shapes, marks);
            if (shapes)
                marks.push_back({box, best, true});
            continue;
        }
        marks.push_back({box, best});
    }
}

bool isLarge(const QFont& font)
{
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    return points >= 18 || (points >= 14 && font.bold());
}

QString describe(const QWidget* widget, const QString& text)
{
    QString line = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        line += QLatin1Char('#') + widget->objectName();
    if (!text.isEmpty())
        line += QStringLiteral(" \"") + text.left(40) + QLatin1Char('"');
    return line;
}

QString plain(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

void addItemRegions(QAbstractItemView* view, QWidget* window, QList<TextRegion>& regions)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const QRect viewport = view->viewport()->rect();
    auto* tree = qobject_cast<QTreeView*>(view);
    std::vector<QModelIndex> parents{view->rootIndex()};
    int budget = 400;
    while (!parents.empty() && budget > 0) {
        const QModelIndex parent = parents.back();
        parents.pop_back();
        for (int row = 0; row < model->rowCount(parent) && budget > 0; ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QRect cell = view->visualRect(index).intersected(viewport);
                if (cell.isEmpty())
                    continue;
                --budget;
                const QString text = index.data(Qt::DisplayRole).toString();
                const QString name = view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className())
                                                                  : view->objectName();
                regions.push_back({name + QStringLiteral(" row %1 \"%2\"").arg(row).arg(text.left(40)),
                                   QRect(view->viewport()->mapTo(window, cell.topLeft()), cell.size()), kText});
            }
            const QModelIndex first = model->index(row, 0, parent);
            if (tree && tree->isExpanded(first))
                parents.push_back(first);
        }
    }
}

} // namespace

DrawnContrast drawnContrast(const QImage& image, const QRect& rect, bool shapes)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    std::vector<Mark> marks;
    read(rgb, rect, 0, shapes, marks);
    // Glyphs into words: side by side on one line, no more than a space
    // apart. A round glyph (an "o", a "0", an "&") never covers a whole
    // pixel with its ink, so a word reads at its strongest pixel, the colour
    // it is painted with.
    const size_t n = marks.size();
    std::vector<size_t> word(n);
    for (size_t i = 0; i < n; ++i)
        word[i] = i;
    const auto root = [&](size_t i) {
        while (word[i] != i)
            i = word[i] = word[word[i]];
        return i;
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (marks[i].shape || marks[j].shape)
                continue;
            const QRect& a = marks[i].box;
            const QRect& b = marks[j].box;
            const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
            const int shorter = std::min(a.height(), b.height());
            const int taller = std::max(a.height(), b.height());
            const int gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right()) - 1;
            if (overlap * 2 >= shorter && gap <= std::max(2, taller * 2 / 3))
                word[root(i)] = root(j);
        }
    QHash<size_t, std::pair<double, QRect>> words;
    for (size_t i = 0; i < n; ++i) {
        auto& w = words[root(i)];
        w.first = std::max(w.first, marks[i].ratio);
        w.second |= marks[i].box;
    }
    DrawnContrast result;
    result.marks = int(words.size());
    for (const auto& [ratio, box] : std::as_const(words))
        // A lone stroke one or two pixels wide (an "l", a "1") falls between
        // two pixel columns and never shows its ink whole.
        if (box.width() > 2 && ratio < result.ratio) {
            result.ratio = ratio;
            result.glyph = box;
        }
    return result;
}

QList<TextRegion> textRegions(QWidget* window)
{
    QList<TextRegion> regions;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->isVisible() || (widget != window && !widget->isVisibleTo(window)) || widget->isWindow() != (widget == window))
            continue;
        const QRect visible = widget->visibleRegion().boundingRect();
        if (visible.isEmpty())
            continue;
        // `margin`: how far around the place its surround is read, so that
        // what fills the place to its edge still counts.
        const auto place = [&](const QRect& local, int margin = 0) {
            const QRect shown = local.adjusted(-margin, -margin, margin, margin)
                                    .intersected(visible.adjusted(-margin, -margin, margin, margin));
            return QRect(widget->mapTo(window, shown.topLeft()), shown.size()).intersected(window->rect());
        };
        if (widget->property("statusMark").toBool()) {
            regions.push_back({describe(widget, QString()), place(widget->rect(), 3), kLargeOrIcon, true});
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = plain(label->text()).trimmed();
            const bool picture = !label->pixmap().isNull();
            if (text.isEmpty() && !picture)
                continue;
            const double required = picture || isLarge(label->font()) ? kLargeOrIcon : kText;
            // A text may fill its label to the edge: its surround is read
            // from just outside.
            regions.push_back({describe(label, text), place(label->contentsRect(), text.isEmpty() ? 0 : 2), required,
                               text.isEmpty()});
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // A disabled button is not read, unless its title tells a state.
            if ((!button->isEnabled() && !button->property("statusText").toBool()) || (button->text().isEmpty() && button->icon().isNull()))
                continue;
            QRect local = button->rect().adjusted(3, 3, -3, -3);
            if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
                QStyleOptionButton option;
                option.initFrom(button);
                local = button->style()->subElementRect(qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents
                                                                                          : QStyle::SE_RadioButtonContents,
                                                        &option, button);
                if (button->text().isEmpty())
                    continue;
            }
            const double required = button->text().isEmpty() || isLarge(button->font()) ? kLargeOrIcon : kText;
            regions.push_back({describe(button, button->text()), place(local), required, button->text().isEmpty()});
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            // A field that cannot be changed now (locked, read only) still
            // shows what it holds; its hint alone is not read then.
            if (field->text().isEmpty() && (field->placeholderText().isEmpty() || !field->isEnabled()))
                continue;
            regions.push_back({describe(field, field->text().isEmpty() ? field->placeholderText() : field->text()),
                               place(field->rect().adjusted(3, 3, -3, -3)), kText});
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (combo->isEditable() || combo->currentText().isEmpty())
                continue;
            regions.push_back({describe(combo, combo->currentText()), place(combo->rect().adjusted(3, 3, -3, -3)), kText});
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            if (!qobject_cast<QHeaderView*>(view) && view->isEnabled())
                addItemRegions(view, window, regions);
        }
    }
    return regions;
}

QStringList unreadableText(QWidget* window)
{
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.devicePixelRatio();
    QStringList faults;
    for (const TextRegion& region : textRegions(window)) {
        const QRect rect(QPointF(region.rect.topLeft()) .toPoint() * scale, region.rect.size() * scale);
        const DrawnContrast drawn = drawnContrast(image, rect, region.shapes);
        if (drawn.ratio + 1e-9 < region.required)
            faults.push_back(QStringLiteral("%1: %2:1 (needs %3:1) at %4,%5 %6x%7")
                                 .arg(region.what)
                                 .arg(drawn.ratio, 0, 'f', 2)
                                 .arg(region.required, 0, 'f', 1)
                                 .arg(drawn.glyph.x())
                                 .arg(drawn.glyph.y())
                                 .arg(drawn.glyph.width())
                                 .arg(drawn.glyph.height()));
    }
    return faults;
}

} // namespace corvexa::testing
