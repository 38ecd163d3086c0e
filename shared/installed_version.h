#pragma once

#include <QString>

// The installed data version, the one settings key that both programs share: only the updater
// writes it, after a completed update, with the update list's version text; neither program
// writes a first value. Missing, it reads as empty text.
QString ReadInstalledVersion();
void WriteInstalledVersion(const QString& version);
