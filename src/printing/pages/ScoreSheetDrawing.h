#pragma once
// The blank score sheet, drawn the same way on screen and on paper: a title,
// the "Athlete:" / "Level" heading, one boxed line per event with a blank for
// the score, "Overall" and, at the foot, "Date:".

#include <QList>
#include <QRectF>
#include <QString>

#include "model/EventType.h"
#include "ui/PrintPreviewState.h"

class QPainter;

namespace corvexa::pages {

// How a sheet is decorated: on screen thin dividers, outlined event rows and
// short event names; on paper 1.2-point black rules and the full names.
enum class ScoreSheetRendering { screen, printed };

// The event's name on a sheet: the short name on screen, the localized
// display name on paper.
QString scoreSheetEventName(EventType event, ScoreSheetRendering rendering);

// One event line inside `row`: the name in a 100-point column at the left,
// then 8 points on, "__________" at the right; both 8 points in from the
// row's edges.
void scoreSheetEventLine(QPainter& painter, const QRectF& row, const QString& eventName);

// The height of one event row.
qreal scoreSheetEventRowHeight();

// The whole content of one sheet inside `sheet` (16 points in from its
// edges), with the "Date:" line at the sheet's foot.
void paintScoreSheetContent(QPainter& painter, const QRectF& sheet, const QString& title,
                            const QList<EventType>& events, ScoreSheetRendering rendering);

// Where sheet `index` of `layout` lies on the printed 850 × 1100 page: 24
// points of margin, columns of 802 (or two of 389) and sheets 1052 (or 514)
// high, 24 points apart.
QRectF printedScoreSheetRect(ScoreSheetLayout layout, int index);

} // namespace corvexa::pages
