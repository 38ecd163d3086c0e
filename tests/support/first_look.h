#pragma once

#include <QByteArray>
#include <functional>

// Runs action once, on the thread that makes it, right after the first look of the program at
// the file path: a status query (stat, statx) or an open, whatever its result. The look has
// then seen the file as it was before action. One armed path at a time; looks that action makes
// itself do not count. Only a test program built with first_look.cpp has it.
class FirstLook {
  public:
    FirstLook(const QByteArray& path, std::function<void()> action);
    ~FirstLook();
    FirstLook(const FirstLook&) = delete;
    FirstLook& operator=(const FirstLook&) = delete;

    // Whether the look has come, and action has run.
    bool Happened() const;
};
