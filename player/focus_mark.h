#pragma once

#include <Qt>

// Whether a control that gets the focus marks it, as desktop controls do: when the focus came by
// the keyboard. A focus given back as its window becomes active again, or as a pop-up closes,
// keeps the mark that the control showed before.
inline bool FocusMarkShown(bool shownBefore, Qt::FocusReason reason) {
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return shownBefore;
    default:
        return false;
    }
}
