#pragma once
// One line of text that never asks for more width than it is given: a label
// or a button that holds a name a director typed (a meet, a project) shows
// as much of it as fits, ending in "…", and the whole of it in its tooltip,
// so that a long name never pushes a control beside it out of view.

#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

namespace corvexa {

// Sets the text; the widget takes the width its layout gives it (none of
// its own) and elides again whenever that width changes.
void setElidedText(QLabel* label, const QString& text);
void setElidedText(QAbstractButton* button, const QString& text);

// The whole text given to setElidedText, whatever is shown.
QString fullText(const QWidget* widget);

} // namespace corvexa
