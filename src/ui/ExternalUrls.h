#pragma once
// Opening a web page, a folder or a mail link in the desktop's own program.
// Tests install a handler so nothing is ever opened for real.

#include <QUrl>

#include <functional>

namespace corvexa {

// Opens the address with QDesktopServices (or the test handler); false when
// it could not be opened.
bool openExternalUrl(const QUrl& url);

// Replaces the opener; an empty function restores QDesktopServices.
void setExternalUrlHandlerForTesting(std::function<bool(const QUrl&)> handler);

} // namespace corvexa
