// One athlete label: name, bib, age category, level and group, centred in
// the label, with a 1-point border inside its edges.

#include <QPainter>

#include <algorithm>

#include "model/Texts.h"
#include "printing/pages/LabelsPrintablePagesView.h"
#include "printing/pages/PageDrawing.h"

namespace corvexa::pages {

namespace {

// What the first pass collects and the second pass draws. The members are filled by position in
// brace lists, so their order here has to match the lists in paintLabelCell().
struct LabelLine {
    QString text;
    QFont font;
    qreal spacingBefore = 0;
    QString trailing; // the group, after the level on the same line
};

} // namespace

// Works in two passes: the lines are first collected and measured, because the widest width and
// the summed height must be known before the block can be centred; then they are drawn downwards
// from its top.
void LabelsPrintablePagesView::paintLabelCell(QPainter& painter, const QRectF& cell, const Athlete& athlete)
{
    painter.fillRect(cell, Qt::white);

    QList<LabelLine> lines;
    lines.push_back({athlete.firstName + u' ' + athlete.lastName, pageFont(11, QFont::Bold), 0, {}});
    if (athlete.bibNumber)
        lines.push_back({QStringLiteral("Bib ") + QString::number(*athlete.bibNumber), pageFont(9, QFont::Medium), 2, {}});
    // Puts the level 1 point below an age category, but 2 points below a name or bib line.
    bool groupStarted = false;
    if (athlete.ageCategory && !athlete.ageCategory->isEmpty()) {
        lines.push_back({*athlete.ageCategory, pageFont(9, QFont::Bold), 2, {}});
        groupStarted = true;
    }
    QString group;
    if (athlete.group && !athlete.group->isEmpty())
        group = QStringLiteral("• ") + localizedText(QStringLiteral("Group Short")) + u' ' + *athlete.group;
    lines.push_back({localizedText(QStringLiteral("Lvl")) + u' ' + labelLevelText(athlete.level),
                     pageFont(8, QFont::Medium), groupStarted ? 1.0 : 2.0, group});

    const QRectF inner = cell.adjusted(4, 4, -4, -4);
    constexpr qreal kGroupGap = 8;
    qreal blockWidth = 0;
    qreal blockHeight = 0;
    for (const LabelLine& line : lines) {
        qreal width = textWidth(line.font, line.text);
        if (!line.trailing.isEmpty())
            width += kGroupGap + textWidth(line.font, line.trailing);
        blockWidth = std::max(blockWidth, width);
        blockHeight += line.spacingBefore + lineHeight(line.font);
    }
    // The cap keeps a long line inside the 4-point padding: with 192 points of room, a block 250
    // wide becomes 192, starts at the left edge of the padding, and drawLine() elides the text.
    blockWidth = std::min(blockWidth, inner.width());
    const qreal left = inner.center().x() - blockWidth / 2;
    qreal y = inner.center().y() - blockHeight / 2;

    for (const LabelLine& line : lines) {
        y += line.spacingBefore;
        const qreal height = lineHeight(line.font);
        const QRectF box(left, y, blockWidth, height);
        if (line.trailing.isEmpty()) {
            drawLine(painter, box, line.text, line.font, ink());
        } else {
            // The level takes its width first and the group gets what remains after the gap. If
            // the level fills the whole box, that remainder is -8 and drawLine() draws nothing for
            // the group.
            const qreal levelWidth = std::min(textWidth(line.font, line.text), box.width());
            drawLine(painter, QRectF(box.left(), y, levelWidth, height), line.text, line.font, ink());
            const qreal groupLeft = box.left() + levelWidth + kGroupGap;
            drawLine(painter, QRectF(groupLeft, y, box.right() - groupLeft, height), line.trailing, line.font, ink());
        }
        y += height;
    }

    ruleBorder(painter, cell, 1);
}

} // namespace corvexa::pages
