#pragma once
// A button drawn as a key cap. The cap has a size of its own and sits
// centred in the button's contents rectangle; the margins around it leave
// room for the cap to move and cast its shadow when pressed. The button's
// KeyButtonStyle gives the cap's look pressed and released, and every change
// of the pressed state eases (ease-out, 0.08 s) from the present look to the
// new one. Subclasses draw the cap itself.

#include <QAbstractButton>
#include <QSizeF>

#include <memory>

#include "judge/KeyButtonStyle.h"

class QGraphicsDropShadowEffect;
class QVariantAnimation;

namespace corvexa {

class KeyButton : public QAbstractButton {
    Q_OBJECT
public:
    KeyButton(std::unique_ptr<KeyButtonStyle> style, QSizeF capSize, QWidget* parent = nullptr);
    ~KeyButton() override;

    const KeyButtonStyle& keyStyle() const { return *style_; }

    QSizeF capSize() const { return capSize_; }
    void setCapSize(QSizeF size);

    // Where the cap is drawn when released: centred in the contents rectangle.
    QRectF capRect() const;

    // The look at this moment, and how far (0 released, 1 pressed) the
    // change between the looks has gone.
    KeyLabelLook currentLook() const;
    qreal pressProgress() const { return progress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Draws the cap into `cap` (the painter already carries the look's
    // offset and scale).
    virtual void paintCap(QPainter& painter, const QRectF& cap) = 0;

    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void animateTo(qreal target);
    void applyShadow();

    std::unique_ptr<KeyButtonStyle> style_;
    QSizeF capSize_;
    qreal progress_ = 0;
    QVariantAnimation* animation_ = nullptr;
    QGraphicsDropShadowEffect* shadow_ = nullptr;
};

} // namespace corvexa
