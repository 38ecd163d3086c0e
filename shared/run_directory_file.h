#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of a regular file inside the run directory, at most maxBytes of them. Links are
// followed as long as they end at a regular file inside the run directory. Anything else
// gives nothing, and gives it at once: a file outside, a folder, a fifo or a device (never
// waited on), a file larger than maxBytes.
std::optional<QByteArray> ReadRunDirectoryFile(const QString& path, qint64 maxBytes);
