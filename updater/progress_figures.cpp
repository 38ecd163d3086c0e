#include "updater/progress_figures.h"

#include "shared/text_helpers.h"

#include <cmath>

namespace {
int Rounded(double value) {
    return TruncToInt(std::round(value));
}
} // namespace

ProgressFigures ComputeProgress(double totalSize, int32_t received, int64_t fileSize,
                                const QString& displayName) {
    ProgressFigures figures;
    // Before a total is known the division would be by zero, so the bar stays at 0.
    if (!RealsEqual(totalSize, 0.0)) {
        // totalSize is a double, so nothing is truncated here: 512 of 2048 bytes give 25.0.
        const double percent = received / totalSize * 100.0;
        figures.bar = Rounded(percent);
        figures.status = QStringLiteral("正在下载...") + displayName +
                         QStringLiteral("...已完成：") + IntToText(figures.bar) +
                         QStringLiteral("%");
    } else {
        figures.status = QStringLiteral("正在下载...已完成：0%");
    }
    // Halves round away from zero: 1536 bytes are 1.5 and show as 2KB.
    figures.kilobytes = IntToText(Rounded(received / 1024.0)) + QStringLiteral("KB/") +
                        IntToText(Rounded(static_cast<double>(fileSize) / 1024.0)) +
                        QStringLiteral("KB");
    return figures;
}

QString ItemCounterText(int32_t currentItem, qsizetype entryCount) {
    return IntToText(currentItem) + QLatin1Char('/') + IntToText(entryCount);
}
