#pragma once
// One printed page as a widget.
//
// A page draws itself in points with its top-left corner at (0, 0), through
// paintPage(), on whatever painter it is handed: the widget's own on screen
// (scaled by its zoom), a PDF writer's or a printer's. The print routes call
// paintPage() directly rather than QWidget::render(), which draws through a
// pixmap when the painter belongs to a printer; so text stays text on paper.

#include <QSizeF>
#include <QWidget>

class QPainter;

namespace corvexa::pages {

class PrintedPage : public QWidget {
    Q_OBJECT

public:
    explicit PrintedPage(QSizeF pageSize, QWidget* parent = nullptr);

    // The page in points. Content larger than the page is cut off at its
    // edges; a larger page leaves white below and to the right.
    QSizeF pageSize() const { return pageSize_; }
    void setPageSize(QSizeF size);

    // On-screen scale: 1 shows one point as one pixel.
    qreal zoom() const { return zoom_; }
    void setZoom(qreal zoom);

    // Fills the page white, then draws its content, clipped to the page.
    void paintPage(QPainter& painter) const;

    QSize sizeHint() const override;

protected:
    virtual void paintContent(QPainter& painter) const = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateWidgetSize();

    QSizeF pageSize_;
    qreal zoom_ = 1.0;
};

} // namespace corvexa::pages
