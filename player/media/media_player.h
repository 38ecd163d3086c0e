#pragma once

#include <QString>

// Plays one story file at a time. Times are whole milliseconds.
class MediaPlayer {
  public:
    virtual ~MediaPlayer() = default;
    // Synchronous: afterwards Length() and Position() refer to that file. A file that cannot
    // be opened leaves nothing open (length 0, position 0).
    virtual void Open(const QString& path) = 0;
    // From a position >= 0 (a seek), or -1 for the start of the newly opened file.
    virtual void Play(long long fromMs) = 0;
    virtual void Stop() = 0;
    virtual long long Length() const = 0;
    // The time of the sample being heard.
    virtual long long Position() const = 0;
};

// The volume of one output line, left and right.
class SystemVolume {
  public:
    virtual ~SystemVolume() = default;
    virtual void SelectLine(int line) = 0;
    virtual int FullScale() const = 0;
    virtual void SetVolume(int left, int right) = 0;
};
