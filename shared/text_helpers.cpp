/*
 * Cuts texts and turns them into numbers and back, without any state. Input that does not fit gets
 * a fixed result rather than an error, so callers that must tell a missing number from a real 0
 * have to look at the text themselves.
 */
#include "shared/text_helpers.h"

#include <cmath>
#include <limits>

QString TextAfter(const QString& text, const QString& separator) {
    if (text.isEmpty()) {
        return {};
    }
    // An empty separator counts as absent, so the text comes back whole.
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, 0, Qt::CaseInsensitive);
    if (at < 0) {
        return text;
    }
    return text.mid(at + separator.size());
}

QString TextBefore(const QString& text, const QString& separator) {
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, 0, Qt::CaseInsensitive);
    if (at < 0) {
        return {};
    }
    return text.left(at);
}

QString FileNameOfPath(const QString& path, int mode) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (mode == WithExtension) {
        return name;
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a dot gives empty text here: /a/b.c.mp3 gives b.c, /a/b gives nothing.
    return dot < 0 ? QString() : name.left(dot);
}

double TextToReal(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('+') || t[end] == QLatin1Char('-'))) {
        ++end;
    }
    const qsizetype digitsStart = end;
    // isDigit also accepts the digits of other scripts; the bound keeps to 0 to 9.
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
        ++end;
    }
    if (end < t.size() && t[end] == QLatin1Char('.')) {
        ++end;
        while (end < t.size() && t[end].isDigit() && t[end].unicode() < 128) {
            ++end;
        }
    }
    // No digit was found: at most a sign, a dot or both.
    if (end == digitsStart || (end == digitsStart + 1 && t[digitsStart] == QLatin1Char('.'))) {
        return 0.0;
    }
    if (end < t.size() && (t[end] == QLatin1Char('e') || t[end] == QLatin1Char('E'))) {
        qsizetype exp = end + 1;
        if (exp < t.size() && (t[exp] == QLatin1Char('+') || t[exp] == QLatin1Char('-'))) {
            ++exp;
        }
        // An exponent counts only with a digit in it; otherwise end stays ahead of the e, and 7e+
        // reads as 7.
        if (exp < t.size() && t[exp].isDigit() && t[exp].unicode() < 128) {
            while (exp < t.size() && t[exp].isDigit() && t[exp].unicode() < 128) {
                ++exp;
            }
            end = exp;
        }
    }
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    // A number beyond the reals saturates, as one beyond the integers does.
    if (std::isinf(value)) {
        return std::copysign(std::numeric_limits<double>::max(), value);
    }
    return ok && std::isfinite(value) ? value : 0.0;
}

int TruncToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    // The range is checked on the double, since casting one that does not fit an int is undefined
    // behaviour.
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(t);
}

QString IntToText(long long value) {
    return QString::number(value);
}

bool RealsEqual(double a, double b) {
    // The tolerance is absolute, whatever the size of the numbers; a NaN on either side gives
    // false.
    return std::fabs(a - b) <= RealTolerance;
}
