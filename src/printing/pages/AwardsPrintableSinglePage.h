#pragma once
// One A4 award page (595 × 842 points): the whole title in bold (wrapped, and
// set smaller when it needs more than two lines), a divider, then
// each division of the page in title order with its ranked athletes, or
// "No awards available" when the page holds none.
//
//   24-point margins, 12 points between the title, the divider and the
//   divisions; a division is its title in the headline style, then one row
//   per athlete, 6 points apart and 4 below the last: the place (medal or
//   number) centred in a 30-point slot, the first and last name, and the
//   score with two decimals, bold, at the right margin.
//
// Places are the ones the section carries from its whole division: equal
// scores share a place, also across the pages of a long division.
// Used on screen (the awards print preview) and on paper (the print route
// paints paintPage() onto a PDF writer or a printer).

#include <QString>

#include "printing/AwardPageSplit.h"
#include "printing/pages/PrintedPage.h"

class QPainter;

namespace corvexa::pages {

class AwardsPrintableSinglePage : public PrintedPage {
    Q_OBJECT

public:
    // A page of the given sections (already split).
    AwardsPrintableSinglePage(const QString& title, const AwardPage& sections, QWidget* parent = nullptr);
    // A page of whole divisions.
    AwardsPrintableSinglePage(const QString& title, const AwardDivisions& divisions, QWidget* parent = nullptr);

    static QSizeF a4() { return QSizeF(595, 842); }

    const QString& title() const { return title_; }
    const AwardPage& sections() const { return sections_; }

    // One division: its title, then its rows, drawn from `top` between the
    // page's margins. Returns the height it took.
    qreal divisionSection(QPainter& painter, qreal top, const AwardSection& section) const;
    // One athlete row of `section` (index within the section's rows) in `box`.
    void athleteRow(QPainter& painter, const QRectF& box, const AwardSection& section, qsizetype index) const;
    // The place label and the score that row shows.
    static QString placeLabel(const AwardSection& section, qsizetype index);
    static QString scoreLabel(const AwardSection& section, qsizetype index);

    // Draws a place label centred in `box`: a medal as a picture of the
    // colour emoji (PDF writers cannot embed colour glyphs, so a medal drawn
    // as text would print blank), a number as text.
    static void drawPlaceLabel(QPainter& painter, const QRectF& box, const QString& label, const QFont& font);

    // Heights of the parts, for the layout and its tests.
    static qreal rowHeight();
    static qreal sectionTitleHeight();

protected:
    void paintContent(QPainter& painter) const override;

private:
    QString title_;
    AwardPage sections_;
};

} // namespace corvexa::pages
