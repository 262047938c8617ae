#pragma once
// A recessed well behind a key: a very dark rounded rectangle with a dark
// line along its lower edge and a faint light line along its upper edge.
// The judge keypad puts one behind each key and each judge button; a key
// placed in it as a child is drawn on top.

#include <QWidget>

namespace corvexa {

class KeyWell : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit KeyWell(qreal cornerRadius, QWidget* parent = nullptr);

    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal cornerRadius_;
};

} // namespace corvexa
