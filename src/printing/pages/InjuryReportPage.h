#pragma once
// The blank injury report form: "INJURY REPORT", a divider and nine empty
// boxes in seven rows, on an 850 × 1100 page. It carries no meet data.

#include <QList>
#include <QString>

#include "printing/pages/PrintedPage.h"

namespace corvexa::pages {

struct InjuryField {
    QString caption; // localization key
    qreal boxHeight = 28;
};

// One row of the form: one field across the whole width, or two side by
// side sharing it.
using InjuryRow = QList<InjuryField>;

class InjuryReportPage : public PrintedPage {
    Q_OBJECT

public:
    explicit InjuryReportPage(QWidget* parent = nullptr);

    // The seven rows, top to bottom.
    static QList<InjuryRow> injuryReportFields();
    // One field, and a pair of 28-point fields side by side.
    static InjuryField injuryField(const QString& caption, qreal boxHeight);
    static InjuryRow injuryFieldPair(const QString& first, const QString& second);

    // Where each field's box lies on the page, in row order.
    static QList<QRectF> boxRects();

protected:
    void paintContent(QPainter& painter) const override;
};

} // namespace corvexa::pages
