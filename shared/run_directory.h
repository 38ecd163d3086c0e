#pragma once

#include <QString>

// The folder of the running program, without a trailing separator.
QString RunDirectory();
// Tests run the programs' code in a temporary run directory.
void SetRunDirectory(const QString& folder);
// RunDirectory() + "/" + name.
QString RunPath(const QString& name);
