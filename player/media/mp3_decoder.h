#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct mpg123_handle_struct;

// One opened MP3 file, decoded to interleaved 16-bit stereo at the file's own rate (mono files
// come out on both channels). Positions are in sample frames.
class Mp3Decoder {
  public:
    static constexpr int Channels = 2;
    // Asked before each read of a scan or a seek, the reads that may go through the whole file:
    // true ends the scan or the seek, as a read error would.
    using Interrupted = std::function<bool()>;

    // Reads only the stream's first frames: the length is what the header tells (the frame count
    // of a Xing or Info frame, or the file size at the first frame's bit rate) until Scan() has
    // counted the frames. Null for anything that is not a playable MP3 file.
    static std::unique_ptr<Mp3Decoder> Open(const QString& path, Interrupted interrupted = {});
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // For a decoder that changes hands between threads.
    void InterruptWhen(Interrupted interrupted);

    long Rate() const { return rate_; }
    long long Frames() const { return frames_; }

    // Parses every frame of the file: afterwards Frames() is exact and a seek finds its frame
    // at once. Reads the whole file, so it belongs on a worker; false when interrupted or the
    // file gave out, with Frames() unchanged.
    bool Scan();
    // The frame that Read() gives next.
    long long Tell() const;
    // Sample-exact; false when the decoder could not get there.
    bool Seek(long long frame);
    // Up to maxFrames frames into out; 0 once the file is done or broken beyond reading.
    std::size_t Read(std::int16_t* out, std::size_t maxFrames);

  private:
    struct Source;
    Mp3Decoder(mpg123_handle_struct* handle, std::unique_ptr<Source> source);

    mpg123_handle_struct* handle_;
    std::unique_ptr<Source> source_;
    long rate_ = 0;
    long long frames_ = 0;
};
