#pragma once
// Escape and Ctrl+W close a window of its own (Reports, Age Divisions, the
// Warmup Timer, ...), as they close a sheet. Escape closes it only when
// nothing inside took the key first (an open list, a cell being edited).

class QWidget;

namespace corvexa {

// Installs the keys on `window`; they live as long as it does.
void closesOnEscapeAndCtrlW(QWidget* window);

} // namespace corvexa
