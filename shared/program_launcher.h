#pragma once

#include <QString>

// Starts a program by its bare name without waiting for it.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    virtual void Start(const QString& bareName) = 0;
};

// Looks in the run directory first, then in the folders of PATH, never in the current folder.
// In each folder the exact name comes first, then the name without a trailing ".exe", so
// "Mirelo.exe" starts the run directory's Mirelo before any program on PATH. A start that
// fails does nothing visible.
class SystemProgramLauncher : public ProgramLauncher {
  public:
    void Start(const QString& bareName) override;
};

// The full path that SystemProgramLauncher would start, or empty text when there is none.
QString ResolveProgram(const QString& bareName);
