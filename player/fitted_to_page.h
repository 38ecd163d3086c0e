#pragma once

#include <QEvent>
#include <QWidget>
#include <algorithm>

// A scroll area placed on a tab page at its form position may reach past the page's edges; the
// part beyond becomes a blank margin, so that all of its content can still be scrolled into view.
template <typename ScrollArea> class FittedToPage : public ScrollArea {
  public:
    explicit FittedToPage(QWidget* page) : ScrollArea(page) { page->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == this->parentWidget() && event->type() == QEvent::Resize) {
            const QRect page = this->parentWidget()->rect();
            const QRect own = this->geometry();
            this->setViewportMargins(
                std::max(0, page.left() - own.left()), std::max(0, page.top() - own.top()),
                std::max(0, own.right() - page.right()), std::max(0, own.bottom() - page.bottom()));
        }
        return ScrollArea::eventFilter(watched, event);
    }
};
