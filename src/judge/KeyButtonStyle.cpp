/*
 * Defines the two end looks of each style, blends between them and works out the room they need.
 * The blend is linear, so any easing must already be in the fraction passed in.
 */
#include "judge/KeyButtonStyle.h"

#include <algorithm>

namespace corvexa {

namespace {
qreal mix(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}
} // namespace

KeyLabelLook interpolateLook(const KeyLabelLook& released, const KeyLabelLook& pressed, qreal t)
{
    KeyLabelLook look;
    look.scale = mix(released.scale, pressed.scale, t);
    look.offsetY = mix(released.offsetY, pressed.offsetY, t);
    if (released.shadow || pressed.shadow) {
        // A look without a shadow is the other look's shadow at zero opacity.
        const KeyShadow from = released.shadow.value_or(KeyShadow{0, pressed.shadow->radius, pressed.shadow->dy});
        const KeyShadow to = pressed.shadow.value_or(KeyShadow{0, released.shadow->radius, released.shadow->dy});
        look.shadow = KeyShadow{mix(from.opacity, to.opacity, t), mix(from.radius, to.radius, t), mix(from.dy, to.dy, t)};
    }
    return look;
}

// Takes the larger reach of both states on each side, starting from zero so that negative reaches
// drop out. The shadow moves with the label, so its dy adds to the label's offset. For
// HardwareKeyStyle the released look gives 8 at the sides, 8 - 6 = 2 at the top and 8 + 6 = 14 at
// the bottom; the pressed one reaches only 4 + 1 + 2 = 7 down.
QMarginsF KeyButtonStyle::overhang() const
{
    QMarginsF reach;
    for (const bool pressed : {false, true}) {
        const KeyLabelLook l = look(pressed);
        const qreal down = std::max(qreal(0), l.offsetY);
        const qreal up = std::max(qreal(0), -l.offsetY);
        reach.setTop(std::max(reach.top(), up));
        reach.setBottom(std::max(reach.bottom(), down));
        if (l.shadow) {
            const qreal dy = l.offsetY + l.shadow->dy;
            reach.setLeft(std::max(reach.left(), l.shadow->radius));
            reach.setRight(std::max(reach.right(), l.shadow->radius));
            reach.setTop(std::max(reach.top(), l.shadow->radius - dy));
            reach.setBottom(std::max(reach.bottom(), l.shadow->radius + dy));
        }
    }
    return reach;
}

KeyLabelLook PressableKeyStyle::look(bool pressed) const
{
    return pressed ? KeyLabelLook{0.97, 3, std::nullopt} : KeyLabelLook{1, 0, std::nullopt};
}

KeyLabelLook HardwareKeyStyle::look(bool pressed) const
{
    return pressed ? KeyLabelLook{1, 4, KeyShadow{0.25, 2, 1}} : KeyLabelLook{1, 0, KeyShadow{0.65, 8, 6}};
}

} // namespace corvexa
