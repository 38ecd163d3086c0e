#pragma once

#include <QString>
#include <functional>

// Plays one story file at a time. Times are whole milliseconds.
class MediaPlayer {
  public:
    virtual ~MediaPlayer() = default;
    // Returns at once: afterwards Length() and Position() refer to that file, the length as the
    // file's header tells it until the exact count is in. A file that cannot be opened leaves
    // nothing open (length 0, position 0).
    virtual void Open(const QString& path) = 0;
    // From a position >= 0 (a seek), or -1 for the start of the newly opened file.
    virtual void Play(long long fromMs) = 0;
    virtual void Stop() = 0;
    virtual long long Length() const = 0;
    // The time of the sample being heard.
    virtual long long Position() const = 0;
    // Called on a worker thread when Length() has changed after an open. Once this returns, the
    // handler it replaced is no longer running and is never called again.
    virtual void SetLengthChangedHandler(std::function<void()> handler) {
        static_cast<void>(handler);
    }
};

// The volume of one output line, left and right.
class SystemVolume {
  public:
    virtual ~SystemVolume() = default;
    virtual void SelectLine(int line) = 0;
    virtual int FullScale() const = 0;
    virtual void SetVolume(int left, int right) = 0;
};
