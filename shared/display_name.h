#pragma once

#include <QString>

// The text to show for a file name or path as the programs hold it (file_names.h). Names from
// old archives are GBK bytes, which are seldom valid UTF-8: each part between "/" whose bytes
// are not UTF-8 shows as its GB18030 text where those bytes decode cleanly, and any other part
// as it is held. Only the shown text changes; file operations keep the name as held.
QString DisplayName(const QString& name);

// The path as held of the file that a path as DisplayName shows it names: each part that names
// nothing as it is stands for the bytes of its GB18030 text where those do. The path as it is
// when it names a file so, or when no such file is found.
QString FindShownPath(const QString& path);
