/*
 * Lays out athletes on stacked label or card sheets, or draws a page of blank score sheets.
 * Construction first measures the content with contentSize(), which fixes the page size, and then
 * keeps the fields; painting later dispatches on the mode. Sizing and painting split the athletes
 * with the same capacity and start index, so the page is as tall as the sheets drawn on it. A
 * change to one split has to be made to the other.
 */
#include "printing/pages/LabelsPrintablePagesView.h"

#include <QPainter>

#include "printing/SheetSplit.h"
#include "printing/pages/PageDrawing.h"
#include "printing/pages/ScoreSheetDrawing.h"

namespace corvexa::pages {

// The base class is initialised before fields_, so contentSize() reads `fields` before it is moved
// from. It is static because no member exists yet at that point.
LabelsPrintablePagesView::LabelsPrintablePagesView(LabelsPageFields fields, QWidget* parent)
    : PrintedPage(contentSize(fields), parent)
    , fields_(std::move(fields))
{
}

QList<QList<Athlete>> LabelsPrintablePagesView::labelPages() const
{
    return splitIntoSheets(fields_.athletes, fields_.labelTemplate.capacity(), fields_.startIndex);
}

QList<QList<Athlete>> LabelsPrintablePagesView::cardPages() const
{
    return splitIntoSheets(fields_.athletes, fields_.cardTemplate.capacity(), fields_.startIndex);
}

QSizeF LabelsPrintablePagesView::contentSize(const LabelsPageFields& fields)
{
    switch (fields.mode) {
    case ReportTemplate::labels: {
        const auto sheets = splitIntoSheets(fields.athletes, fields.labelTemplate.capacity(), fields.startIndex);
        const QSizeF page = fields.labelTemplate.pageSize;
        // Three sheets of an 850 × 1100 template give a page of 850 × 3300.
        return QSizeF(page.width(), page.height() * qreal(sheets.size()));
    }
    case ReportTemplate::athleteCards: {
        const auto sheets = splitIntoSheets(fields.athletes, fields.cardTemplate.capacity(), fields.startIndex);
        const QSizeF page = fields.cardTemplate.pageSize;
        return QSizeF(page.width(), page.height() * qreal(sheets.size()));
    }
    default: return QSizeF(850, 1100);
    }
}

void LabelsPrintablePagesView::paintContent(QPainter& painter) const
{
    switch (fields_.mode) {
    case ReportTemplate::labels: paintSheets(painter, labelPages(), fields_.labelTemplate.grid(), false); break;
    case ReportTemplate::athleteCards: paintSheets(painter, cardPages(), fields_.cardTemplate.grid(), true); break;
    case ReportTemplate::scoreSheet: paintScoreSheetPage(painter); break;
    case ReportTemplate::signInSheet:
    case ReportTemplate::injuryReport:
    case ReportTemplate::sessionReports: break;
    }
}

void LabelsPrintablePagesView::paintSheets(QPainter& painter, const QList<QList<Athlete>>& sheets,
                                           const SheetGrid& grid, bool cards) const
{
    for (qsizetype s = 0; s < sheets.size(); ++s) {
        const QPointF origin(0, grid.pageSize.height() * qreal(s));
        painter.fillRect(QRectF(origin, grid.pageSize), Qt::white);
        // Only the first sheet has blanks. With a start index of 3 its first athlete goes into
        // cell 3, while the first athlete of the second sheet goes into cell 0. A negative index
        // counts as 0 here.
        const int blanks = s == 0 ? std::max(0, fields_.startIndex) : 0;
        const QList<Athlete>& athletes = sheets.at(s);
        for (qsizetype i = 0; i < athletes.size(); ++i) {
            const QRectF cell = grid.cellRect(blanks + int(i)).translated(origin);
            if (cards)
                paintAthleteCard(painter, cell, athletes.at(i), fields_.signatureDisplayName);
            else
                paintLabelCell(painter, cell, athletes.at(i));
        }
    }
}

void LabelsPrintablePagesView::paintScoreSheetPage(QPainter& painter) const
{
    const int count = rawValue(fields_.scoreSheetLayout);
    for (int i = 0; i < count; ++i) {
        const QRectF sheet = printedScoreSheetRect(fields_.scoreSheetLayout, i);
        painter.fillRect(sheet, Qt::white);
        paintScoreSheetContent(painter, sheet, fields_.scoreSheetTitle, fields_.events, ScoreSheetRendering::printed);
        ruleBorder(painter, sheet, 1.2);
    }
}

QString labelLevelText(const QString& level)
{
    QString text = level;
    // The space is part of the match, so "Level 7" becomes "7" but a bare "Level" stays. Removing
    // comes before trimming because it can expose blanks: with two spaces before the 7, one is
    // left over for the loops below.
    text.remove(QStringLiteral("Level "), Qt::CaseInsensitive);
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace corvexa::pages
