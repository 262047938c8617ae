#pragma once
// A large, physical-looking key: a rounded cap in its background colour with
// a light upper and a dark lower edge, its title (and an optional subtitle
// under it) centred in its text colour. It presses with PressableKeyStyle
// and runs its action when clicked.
//
// The widget is the cap plus 2 points on every side (the size of the well a
// key sits in), so the pressed cap stays inside it.

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

#include "judge/KeyButton.h"

namespace corvexa {

// A symbol drawn over a key's title.
enum class KeySymbol { none, deleteLeft };

class HardwareKey : public KeyButton {
    Q_OBJECT
public:
    HardwareKey(const QString& title, const std::optional<QString>& subtitle, const QColor& background,
                const QColor& textColor, qreal width, qreal height, std::function<void()> action,
                QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const std::optional<QString>& subtitle() const { return subtitle_; }
    const QColor& background() const { return background_; }
    const QColor& textColor() const { return textColor_; }
    qreal keyWidth() const { return capSize().width(); }
    qreal keyHeight() const { return capSize().height(); }
    void setKeySize(qreal width, qreal height);

    // The symbol, in bold, in the text colour, at a size of 0.28 times the
    // shorter side of the cap.
    KeySymbol symbol() const { return symbol_; }
    void setSymbol(KeySymbol symbol);

    static constexpr qreal cornerRadius = 16;
    // Room on every side between the cap and the widget's edge.
    static constexpr int wellInset = 2;

protected:
    void paintCap(QPainter& painter, const QRectF& cap) override;

private:
    QString title_;
    std::optional<QString> subtitle_;
    QColor background_;
    QColor textColor_;
    std::function<void()> action_;
    KeySymbol symbol_ = KeySymbol::none;
};

} // namespace corvexa
