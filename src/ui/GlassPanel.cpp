/*
 * Paints a rounded card in the current background style and holds one content widget inside it.
 * Painting goes from shadow to fill to border, and the fill comes from free functions that work
 * with any painter and rectangle. The style is copied from the settings at construction and again
 * on each change signal, so a repaint reads the copy and not the settings.
 */
#include "ui/GlassPanel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace corvexa {

QList<QColor> hostBackdropColors()
{
    return {QColor(226, 231, 240), QColor(238, 233, 242)};
}

QList<QColor> panelFillColors(BackgroundStyle style, const QColor& windowColor)
{
    switch (style) {
    // No behind-window blur here: a translucent frosted fill.
    case BackgroundStyle::glass: return {QColor(255, 255, 255, 150), QColor(236, 238, 244, 120)};
    case BackgroundStyle::gray: return {windowColor};
    case BackgroundStyle::yellow: return {QColor::fromRgbF(1.0f, 0.8f, 0.0f, 0.18f)};
    case BackgroundStyle::dark: return {QColor::fromRgbF(0, 0, 0, 0.25f)};
    case BackgroundStyle::violet:
        return {QColor::fromRgbF(0.69f, 0.32f, 0.87f, 0.35f), QColor::fromRgbF(0.35f, 0.34f, 0.84f, 0.25f),
                QColor::fromRgbF(0.0f, 0.48f, 1.0f, 0.20f)};
    }
    // Reached only by a value outside the enumeration; it falls back to the plain window colour,
    // so the list is never empty.
    return {windowColor};
}

void paintPanelBackground(QPainter& painter, const QRectF& rect, BackgroundStyle style, const QColor& windowColor)
{
    QPainterPath shape;
    shape.addRoundedRect(rect, GlassPanel::kCornerRadius, GlassPanel::kCornerRadius);
    const QList<QColor> fills = panelFillColors(style, windowColor);
    // A single colour needs no gradient, and leaving here also keeps the division by size - 1
    // below from being a division by zero.
    if (fills.size() == 1) {
        painter.fillPath(shape, fills.first());
        return;
    }
    // The glass frosts from top to bottom; the violet runs corner to corner.
    QLinearGradient gradient(rect.topLeft(), style == BackgroundStyle::glass ? rect.bottomLeft() : rect.bottomRight());
    // Stops are spread evenly: two colours sit at 0 and 1, three at 0, 0.5 and 1.
    for (int i = 0; i < fills.size(); ++i)
        gradient.setColorAt(double(i) / (fills.size() - 1), fills.at(i));
    painter.fillPath(shape, gradient);
}

GlassPanel::GlassPanel(HostSettings& settings, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , settings_(settings)
    , style_(settings.backgroundStyle())
    , layout_(new QVBoxLayout(this))
{
    // The card is inset by 4 on every side, so the extra 2 at the bottom leaves a strip of fill
    // below the content.
    layout_->setContentsMargins(kOuterSpace, kOuterSpace, kOuterSpace, kOuterSpace + 2);
    layout_->setSpacing(0);
    if (content)
        setContent(content);
    connect(&settings_, &HostSettings::backgroundStyleChanged, this, [this] {
        style_ = settings_.backgroundStyle();
        update();
    });
}

void GlassPanel::setContent(QWidget* content)
{
    // Deletion waits for the event loop, so the content can be replaced from within one of its own
    // slots. A null argument leaves the panel empty.
    if (content_)
        content_->deleteLater();
    content_ = content;
    if (content)
        layout_->addWidget(content);
}

void GlassPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kOuterSpace, kOuterSpace, -kOuterSpace, -kOuterSpace);
    // Shadow: black at 15 %, soft, 2 points down; around the panel only, so
    // that a translucent fill shows the backdrop its text is made to read on.
    QPainterPath shape;
    shape.addRoundedRect(card, kCornerRadius, kCornerRadius);
    QPainterPath around;
    around.addRect(QRectF(rect()));
    painter.save();
    // The clip is the widget minus the card, which keeps the halos out from under the fill.
    painter.setClipPath(around.subtracted(shape));
    // Four halos grow by 4.8, 3.6, 2.4 and 1.2 and overlap towards the card. Each has alpha 10 of
    // 255, about 4 %, so the four together reach about 15 % at the card's edge and fade outwards.
    for (int i = 4; i >= 1; --i) {
        QPainterPath halo;
        const qreal grow = i * 1.2;
        halo.addRoundedRect(card.translated(0, 2).adjusted(-grow, -grow, grow, grow), kCornerRadius + grow,
                            kCornerRadius + grow);
        painter.fillPath(halo, QColor(0, 0, 0, 10));
    }
    // Lifts the clip; with it still set, neither the fill nor the border would show inside the
    // card.
    painter.restore();
    paintPanelBackground(painter, card, style_, palette().color(QPalette::Window));
    QPainterPath border;
    // Half a point inwards, so that the 1 wide pen, which is centred on its path, stays within the
    // card's edge.
    border.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.15f), 1));
    painter.drawPath(border);
}

} // namespace corvexa
