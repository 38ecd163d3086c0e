#pragma once

#include <QString>

// The run directory's own folder below the user's cache folder, created when missing, with a
// trailing "/".
QString ScratchFolder();
// Where the downloaded update list is kept.
QString ListFilePath();
