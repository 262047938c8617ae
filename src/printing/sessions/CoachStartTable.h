#pragma once
// The coach start sheet as a table: a grey bold heading line ("CLUB/GYM",
// "LEVEL", "START EVENT", "ATHLETES") and one white line per coach start
// line, in a monospaced 12-point font, each line closed by a thin rule,
// vertical dividers between the columns and a rounded border around all.
// The club column takes the width the fixed columns (140, 140 and 90
// points, each with 8 of leading padding) leave; a club too long for it is
// cut with an ellipsis and shown whole in the tooltip.

#include <QList>
#include <QStringList>
#include <QWidget>

#include "printing/sessions/SessionReportRow.h"

namespace corvexa {

class CoachStartTable : public QWidget {
    Q_OBJECT

public:
    explicit CoachStartTable(QList<SessionReportRow::CoachStartLine> lines, QWidget* parent = nullptr);

    // The texts of every row, the heading first.
    QList<QStringList> rowTexts() const;
    static QStringList headingTexts();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    qreal rowHeight() const;
    // The four cell rectangles of row `index` (0 = heading).
    QList<QRectF> cellRects(int index) const;

    QList<SessionReportRow::CoachStartLine> lines_;
};

} // namespace corvexa
