#pragma once
// A recessed backdrop panel of the key-pad family: a dark rounded rectangle
// with a faint light line along its upper edge and a dark line along its
// lower edge, casting a deep shadow downwards. It draws only itself: put it
// behind the content it frames (for example in the same grid cell, added
// first).

#include <QWidget>

namespace corvexa {

class RecessedPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit RecessedPanel(qreal cornerRadius, QWidget* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius_;
};

} // namespace corvexa
