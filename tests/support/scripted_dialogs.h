/*
 * Replaces real message boxes in tests: Show records each box in shown, then hands out the oldest
 * queued answer. Answers must be queued before the code that asks runs.
 */
#pragma once

#include "shared/dialogs.h"

#include <QList>
#include <deque>

// Answers message boxes from a queue ("the next question is answered Yes") and records them.
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        QString text;
        QString title;
        DialogIcon icon;
        DialogButtons buttons;
    };

    void Answer(DialogAnswer answer) { answers_.push_back(answer); }

    DialogAnswer Show(QWidget*, const QString& text, const QString& title, DialogIcon icon,
                      DialogButtons buttons) override {
        shown.append({text, title, icon, buttons});
        // Without a queued answer a YesNo box gets No and another box gets Ok, so an unscripted
        // question is declined rather than left waiting.
        if (answers_.empty()) {
            return buttons == DialogButtons::YesNo ? DialogAnswer::No : DialogAnswer::Ok;
        }
        const DialogAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    QList<Shown> shown;

  private:
    std::deque<DialogAnswer> answers_;
};
