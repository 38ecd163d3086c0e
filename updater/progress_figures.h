#pragma once

#include <QString>
#include <cstdint>

// What the progress display shows for one tick of the file queue.
struct ProgressFigures {
    QString status;    // 标签1
    int bar = 0;       // 进度条, may exceed 100 when more arrives than announced
    QString kilobytes; // 透明标签1
};

// totalSize: the last size the component reported (0 before any); received: bytes of the
// current transfer; fileSize: bytes of the file the transfer writes (0 when there is none).
ProgressFigures ComputeProgress(double totalSize, int32_t received, int64_t fileSize,
                                const QString& displayName);

// The item counter "current/N".
QString ItemCounterText(int32_t currentItem, qsizetype entryCount);
