#pragma once
// The on-screen page of blank score sheets in the print preview: the caption
// "Score Sheets" above an 850 × 1100 page with rounded corners and a soft
// shadow, holding 1, 2 or 4 outlined sheets. The printed page is drawn by
// LabelsPrintablePagesView.

#include <QList>
#include <QString>
#include <QWidget>

#include "model/EventType.h"
#include "ui/PrintPreviewState.h"

namespace corvexa::pages {

class ScoreSheetGrid : public QWidget {
    Q_OBJECT

public:
    ScoreSheetGrid(ScoreSheetLayout layout, QList<EventType> events, QString title, QWidget* parent = nullptr);

    ScoreSheetLayout sheetLayout() const { return layout_; }
    void setSheetLayout(ScoreSheetLayout layout);
    const QList<EventType>& events() const { return events_; }
    void setEvents(const QList<EventType>& events);
    void setTitle(const QString& title);

    // The on-screen sheet height: 900, 500 or 340 for one, two or four per
    // page; 980, 620 or 460 with five events or more.
    static qreal scoreSheetHeight(ScoreSheetLayout layout, qsizetype eventCount);
    // The on-screen column width: 778, or 389 for four per page.
    static qreal columnWidth(ScoreSheetLayout layout);
    // Sheet `index` on the 850 × 1100 page.
    static QRectF sheetRect(ScoreSheetLayout layout, qsizetype eventCount, int index);

    // Where the page lies in the widget.
    QRectF pageRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resizeToContent();

    ScoreSheetLayout layout_;
    QList<EventType> events_;
    QString title_;
};

} // namespace corvexa::pages
