#pragma once
// One A4 award page (595 × 842 points), on screen and on paper: the title,
// a divider, then each division (or run of one) under its title with one
// row per athlete: the place (medals for the first three), the name and the
// score with two decimals. A page without divisions says "No awards
// available".

#include <QString>

#include "printing/awards/AwardPages.h"
#include "printing/pages/PrintedPage.h"

namespace corvexa {

class AwardsPrintableSinglePage : public pages::PrintedPage {
    Q_OBJECT

public:
    // The sections of one page of a split, top to bottom.
    AwardsPrintableSinglePage(QString title, AwardPage sections, QWidget* parent = nullptr);
    // Whole divisions, in title order.
    AwardsPrintableSinglePage(QString title, const AwardDivisions& divisions, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const AwardPage& sections() const { return sections_; }

    // The texts of one row: place, "First Last", score.
    static QStringList athleteRowTexts(const AwardPageSection& section, int row);

    // Where the content of the page ends, in points from the top: the last
    // row's bottom edge (or the empty-state line's).
    qreal contentBottom() const;

protected:
    void paintContent(QPainter& painter) const override;

private:
    // Lays out the page; paints when `painter` is given.
    qreal layOut(QPainter* painter) const;

    QString title_;
    AwardPage sections_;
};

} // namespace corvexa
