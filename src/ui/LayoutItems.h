#pragma once
// Emptying the layouts that views rebuild on every refresh.

class QLayout;
class QWidget;

namespace corvexa {

// Takes the items out of `layout`, all but its last `keepTrailing` (a closing
// stretch, say); their widgets go on the next turn of the event loop (one of
// them may be sending the signal that led here).
void clearLayout(QLayout* layout, int keepTrailing = 0);
// Hides `widget` and deletes it on the next turn of the event loop.
void discard(QWidget* widget);

} // namespace corvexa
