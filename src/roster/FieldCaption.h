#pragma once
// A form field under its name. A placeholder names an empty field only; the
// caption above keeps naming it once it is filled.

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace corvexa {

// The caption (a buddy of `field`, so its mnemonic and screen readers find
// the field) over `field`, or over `row` when the field sits in a row of its
// own (a field with a button beside it). The caption's object name is the
// field's followed by "-caption".
inline QVBoxLayout* captionedField(const QString& caption, QWidget* field, QLayout* row = nullptr)
{
    auto* label = new QLabel(caption);
    label->setObjectName(field->objectName() + QStringLiteral("-caption"));
    label->setBuddy(field);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    small.setWeight(QFont::Medium);
    label->setFont(small);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(label);
    if (row)
        column->addLayout(row);
    else
        column->addWidget(field);
    return column;
}

} // namespace corvexa
