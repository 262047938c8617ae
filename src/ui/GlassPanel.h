#pragma once
// The shared panel look of the host window: a rounded card (radius 12) with
// a thin white border and a soft shadow, whose background follows the
// director's background style and changes at once when the style does.
// The content sits inside with 4 points of outer space on every side.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "ui/HostSettings.h"

class QPainter;
class QVBoxLayout;

namespace corvexa {

// The soft gradient behind the host window's panels, top-left to bottom-right.
QList<QColor> hostBackdropColors();
// The fill colours of a style's panel background (a plain fill: one; a
// gradient: its stops), before they meet the window behind.
QList<QColor> panelFillColors(BackgroundStyle style, const QColor& windowColor);
// Paints the panel background of a style into a rounded rectangle.
void paintPanelBackground(QPainter& painter, const QRectF& rect, BackgroundStyle style, const QColor& windowColor);

class GlassPanel : public QWidget {
    Q_OBJECT
public:
    explicit GlassPanel(HostSettings& settings, QWidget* content = nullptr, QWidget* parent = nullptr);

    // Replaces the content (the panel takes ownership).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // The style the panel paints now.
    BackgroundStyle paintedStyle() const { return style_; }

    static constexpr qreal kCornerRadius = 12;
    static constexpr int kOuterSpace = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HostSettings& settings_;
    BackgroundStyle style_;
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
};

} // namespace corvexa
