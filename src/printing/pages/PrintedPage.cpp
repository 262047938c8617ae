/*
 * Shows a page on screen and draws it on other painters through one path. paintEvent() applies the
 * zoom and calls paintPage(), which sets up the clip and hands over to the subclass's
 * paintContent(). The widget's fixed size is derived from page size and zoom, so a change to
 * either calls updateWidgetSize() before repainting.
 */
#include "printing/pages/PrintedPage.h"

#include <QPainter>

#include <cmath>

namespace corvexa::pages {

PrintedPage::PrintedPage(QSizeF pageSize, QWidget* parent)
    : QWidget(parent)
    , pageSize_(pageSize)
{
    // With this set Qt does not clear the background, so paintEvent() must cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateWidgetSize();
}

void PrintedPage::setPageSize(QSizeF size)
{
    pageSize_ = size;
    updateWidgetSize();
    update();
}

void PrintedPage::setZoom(qreal zoom)
{
    if (zoom <= 0)
        return;
    zoom_ = zoom;
    updateWidgetSize();
    update();
}

void PrintedPage::paintPage(QPainter& painter) const
{
    const QRectF page(QPointF(0, 0), pageSize_);
    painter.save();
    painter.fillRect(page, Qt::white);
    // Intersecting keeps a clip the caller has already set.
    painter.setClipRect(page, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintContent(painter);
    painter.restore();
}

QSize PrintedPage::sizeHint() const
{
    return QSize(int(std::ceil(pageSize_.width() * zoom_)), int(std::ceil(pageSize_.height() * zoom_)));
}

void PrintedPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.scale(zoom_, zoom_);
    paintPage(painter);
}

void PrintedPage::updateWidgetSize()
{
    setFixedSize(sizeHint());
}

} // namespace corvexa::pages
