#pragma once
// Return in a field outside a dialog's own default handling: in a window
// that is not a dialog (the session flow), or in a group of fields with a
// button of their own inside a sheet (the results service's Save in
// Settings), where the sheet's default would otherwise take the key.

class QAbstractButton;
class QWidget;

namespace corvexa {

// Return or Enter pressed in `field` presses `button` (when it is enabled)
// and goes no further. The handler lives as long as the field.
void returnPresses(QWidget* field, QAbstractButton* button);

} // namespace corvexa
