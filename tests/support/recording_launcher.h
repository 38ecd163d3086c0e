#pragma once

#include "shared/program_launcher.h"

#include <QStringList>

// Records the bare names it is asked to start and starts nothing.
class RecordingLauncher : public ProgramLauncher {
  public:
    void Start(const QString& bareName) override { started << bareName; }
    QStringList started;
};
