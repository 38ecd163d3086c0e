#pragma once

#include <QString>

// Text after the first occurrence of separator (letter case ignored). A text without the
// separator comes back whole; an empty text gives empty text.
QString TextAfter(const QString& text, const QString& separator);
// Text ahead of the first occurrence of separator (letter case ignored); empty when the
// separator does not occur.
QString TextBefore(const QString& text, const QString& separator);

enum FileNameMode { WithoutExtension = 0, WithExtension = 1 };
// The name part after the last path separator; any mode but 1 drops its last extension.
QString FileNameOfPath(const QString& path, int mode);

// Settings numbers: the leading decimal number of the text, 0 when there is none; one beyond
// the reals gives the largest real of its sign.
double TextToReal(const QString& text);
// Truncation toward zero, clamped to the 32-bit range (not-a-number gives 0).
int TruncToInt(double value);
QString IntToText(long long value);
// Two reals count as equal when they differ by at most 0.0000001.
bool RealsEqual(double a, double b);
constexpr double RealTolerance = 0.0000001;
