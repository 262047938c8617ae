/*
 * Passes a URL to the installed handler, or to QDesktopServices while that is empty; both
 * functions share one function-local static.
 */
#include "ui/ExternalUrls.h"

#include <QDesktopServices>

namespace corvexa {

namespace {
std::function<bool(const QUrl&)>& handler()
{
    static std::function<bool(const QUrl&)> h;
    return h;
}
} // namespace

bool openExternalUrl(const QUrl& url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}

void setExternalUrlHandlerForTesting(std::function<bool(const QUrl&)> h)
{
    handler() = std::move(h);
}

} // namespace corvexa
