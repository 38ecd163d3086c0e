/*
 * Checks a link's lower-cased scheme against a short list before handing it to the desktop.
 */
#include "player/browser_link.h"

#include <QDesktopServices>
#include <QUrl>

void OpenInBrowser(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(url);
    }
}
