#pragma once
// How a key button's label looks pressed and released. A KeyButton eases
// between the two looks over 0.08 s whenever its pressed state changes.
//
//   PressableKeyStyle  pressed: scaled to 0.97 about its centre, 3 points down
//   HardwareKeyStyle   pressed: 4 points down, black shadow 25 %, radius 2, 1 down
//                      released: black shadow 65 %, radius 8, 6 down

#include <QMarginsF>

#include <optional>

namespace corvexa {

// A black shadow under the label.
struct KeyShadow {
    qreal opacity = 0;
    qreal radius = 0;
    qreal dy = 0;
    friend bool operator==(const KeyShadow&, const KeyShadow&) = default;
};

// The label's transform and shadow at one moment.
struct KeyLabelLook {
    qreal scale = 1;
    qreal offsetY = 0;
    std::optional<KeyShadow> shadow;
    friend bool operator==(const KeyLabelLook&, const KeyLabelLook&) = default;
};

// The look a fraction `t` (0 released, 1 pressed) of the way between two looks.
KeyLabelLook interpolateLook(const KeyLabelLook& released, const KeyLabelLook& pressed, qreal t);

class KeyButtonStyle {
public:
    virtual ~KeyButtonStyle() = default;
    virtual KeyLabelLook look(bool pressed) const = 0;

    // How far the label and its shadow can reach beyond the label's own
    // rectangle, in either state (the room a button keeps around it).
    QMarginsF overhang() const;

    // Length of the change between the two looks.
    static constexpr int animationMs = 80;
};

class PressableKeyStyle final : public KeyButtonStyle {
public:
    KeyLabelLook look(bool pressed) const override;
};

class HardwareKeyStyle final : public KeyButtonStyle {
public:
    KeyLabelLook look(bool pressed) const override;
};

} // namespace corvexa
