#pragma once

#include "player/media/audio_output.h"
#include "player/media/media_player.h"
#include "player/media/mp3_decoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class StreamVolume;

// Plays MP3 files on libmpg123, decoding and writing to the output on a worker thread of its
// own, and counting each opened file's frames on a second one. The calling thread never waits
// on the sound device or on a whole file: it opens files (decoding their headers), posts
// requests and reads the position, each under a short lock.
class Mpg123Player : public MediaPlayer {
  public:
    explicit Mpg123Player(const StreamVolume& volume,
                          AudioOutputChoice output = AudioOutputChoiceFromEnvironment());
    ~Mpg123Player() override;
    Mpg123Player(const Mpg123Player&) = delete;
    Mpg123Player& operator=(const Mpg123Player&) = delete;

    void Open(const QString& path) override;
    void Play(long long fromMs) override;
    void Stop() override;
    long long Length() const override;
    long long Position() const override;
    void SetLengthChangedHandler(std::function<void()> handler) override;

  private:
    using Clock = std::chrono::steady_clock;

    // What the worker is asked to do next; later requests replace earlier ones.
    struct Requests {
        bool newFile = false;
        std::unique_ptr<Mp3Decoder> decoder;
        bool stop = false;
        long long playFrom = -1;             // frame, or -1 for no play
        std::unique_ptr<Mp3Decoder> scanned; // the same file, with its frames counted
    };

    // Where playback stands, in frames. A device sounds what it took as the clock goes, so the
    // heard frame is where the clock has got to since the first write, but never past what was
    // written; from a file or the unpaced silent output it is what was written.
    struct Progress {
        bool running = false;
        long long stoppedAt = 0;
        long long base = 0;
        long long written = 0;
        bool paced = false;
        bool clockStarted = false;
        Clock::time_point clockStart;
    };

    void Run();
    void RunScans();
    // Called by every request of the calling thread: a read of the worker's decoder that is
    // under way (a long seek) gives up, so that the request is served at once.
    void InterruptDecoder();
    Mp3Decoder::Interrupted WorkerInterrupted();
    long long HeardFrame() const;
    long long ClockFrames() const;
    void Advance(unsigned generation, long long frames, bool paced);
    // After an output gave out: what was heard becomes the start of what follows.
    long long RestartFromHeard(unsigned generation);

    const StreamVolume& volume_;
    const AudioOutputChoice outputChoice_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool pending_ = false;
    Requests requests_;
    unsigned generation_ = 0;
    long rate_ = 0;
    long long frames_ = 0;
    Progress progress_;
    std::atomic<bool> decoderInterrupted_{false};

    // The scan asked for last; any other that runs gives up at its next read.
    std::condition_variable scanWake_;
    QString scanPath_;
    bool scanPending_ = false;
    std::atomic<unsigned> scanWanted_{0};

    std::mutex handlerMutex_;
    std::function<void()> lengthChanged_;

    std::thread worker_;
    std::thread scanner_;
};
