#pragma once
// The backdrop of a panel of keys: a rounded slab shading from a lighter
// grey at the top to a darker one at the bottom, with a faint light outline
// and a dark one, casting a soft shadow downwards. It draws only itself: put
// it behind the keys (for example in the same grid cell, added first).

#include <QWidget>

namespace corvexa {

class KeyboardPanelBackground : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardPanelBackground(QWidget* parent = nullptr);

    static constexpr qreal cornerRadius = 22;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvexa
