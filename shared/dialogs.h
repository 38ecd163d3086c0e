/*
 * Separates asking the user from how the question is shown: code holding a Dialogs gets a
 * DialogAnswer from whichever subclass it was given.
 */
#pragma once

#include <QString>

class QWidget;

enum class DialogIcon { None, Question };
enum class DialogButtons { Ok, YesNo };
enum class DialogAnswer { Ok, Yes, No };

// Message boxes and questions. An empty title leaves the platform's default title.
class Dialogs {
  public:
    // Virtual, so that an implementation can be deleted through a Dialogs pointer.
    virtual ~Dialogs() = default;
    virtual DialogAnswer Show(QWidget* parent, const QString& text, const QString& title,
                              DialogIcon icon, DialogButtons buttons) = 0;
};

class MessageBoxDialogs : public Dialogs {
  public:
    DialogAnswer Show(QWidget* parent, const QString& text, const QString& title, DialogIcon icon,
                      DialogButtons buttons) override;
};
