#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

struct mpg123_handle_struct;

// One opened MP3 file, decoded to interleaved 16-bit stereo at the file's own rate (mono files
// come out on both channels). Positions are in sample frames.
class Mp3Decoder {
  public:
    static constexpr int Channels = 2;

    // Scans the whole file so that the length is exact; null for anything that is not a
    // playable MP3 file.
    static std::unique_ptr<Mp3Decoder> Open(const QString& path);
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    long Rate() const { return rate_; }
    long long Frames() const { return frames_; }

    // Sample-exact; false when the decoder could not get there.
    bool Seek(long long frame);
    // Up to maxFrames frames into out; 0 once the file is done or broken beyond reading.
    std::size_t Read(std::int16_t* out, std::size_t maxFrames);

  private:
    explicit Mp3Decoder(mpg123_handle_struct* handle);

    mpg123_handle_struct* handle_;
    long rate_ = 0;
    long long frames_ = 0;
};
