#pragma once

#include <QString>

// The most entries one update list may bring; a larger Quantity is read as this many.
inline constexpr int MaxUpdateEntries = 10000;

// Versions compare as decimal numbers: newer only by more than 0.0000001, where a difference
// that is 0.0000001 only through binary rounding is not more.
bool ListIsNewer(double remoteVersion, double localVersion);

// The number of entries that a Quantity text asks for: truncated toward zero, 0 when it is
// not positive, at most MaxUpdateEntries.
int EntryCount(const QString& quantity);
