#include "player/hyperlink_box.h"

#include "player/browser_link.h"

#include <QMouseEvent>

HyperlinkBox::HyperlinkBox(const QString& caption, const QUrl& url, QWidget* parent)
    : QLabel(caption, parent), url_(url) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(url.toString());
    // Opaque, so that it covers the same address in the text below it.
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("color: #1f5fd6; text-decoration: underline; background: white;"));
}

void HyperlinkBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        OpenInBrowser(url_);
    }
}
