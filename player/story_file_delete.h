#pragma once

#include <QString>

// Deletes the story file at path, and nothing else: only when the path's name ends in ".mp3"
// (letter case ignored), names a plain file (links followed) and lies in the run directory or
// below it once its folder is resolved. A link is deleted itself, never its target. Returns
// whether a file was deleted.
bool DeleteStoryFile(const QString& path);
