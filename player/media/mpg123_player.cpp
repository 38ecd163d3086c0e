/*
 * Plays one story with two threads behind the public methods. Those methods leave their wishes in
 * requests_ under mutex_; Run takes them between chunks, then decodes, scales and writes the
 * samples. RunScans counts the opened file's frames with a decoder of its own and hands that
 * decoder to Run. Open, Play and Stop raise generation_, so progress from an older request is
 * dropped, and a change of scanWanted_ ends a scan that is no longer needed.
 */
#include "player/media/mpg123_player.h"

#include "player/media/mp3_decoder.h"
#include "player/media/stream_volume.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One MPEG frame of output: the gain and any request take effect within this many frames.
constexpr std::size_t ChunkFrames = 1152;

// Rounds to the nearest value, halves away from zero. With an even Scale and half gain, 3 becomes
// 2 and -3 becomes -2, where plain division would give 1 and -1. The gain must lie between 0 and
// Scale for the result to fit 16 bits.
std::int16_t Scaled(std::int16_t sample, int gain) {
    const long long product = static_cast<long long>(sample) * gain;
    const long long half = StreamVolume::Scale / 2;
    return static_cast<std::int16_t>((product + (product < 0 ? -half : half)) /
                                     StreamVolume::Scale);
}

void ApplyGain(std::int16_t* samples, std::size_t frames, int left, int right) {
    if (left == StreamVolume::Scale && right == StreamVolume::Scale) {
        return;
    }
    for (std::size_t i = 0; i < frames; ++i) {
        samples[2 * i] = Scaled(samples[2 * i], left);
        samples[2 * i + 1] = Scaled(samples[2 * i + 1], right);
    }
}

// One line on the terminal when the sound goes, and no more until an output has worked again.
void SayTheSoundIsGone(bool& said) {
    if (!said) {
        std::fputs("Mirelo: no sound output works; the stories play without sound\n", stderr);
        said = true;
    }
}

} // namespace

// Both threads start in this list, so the members they use must be declared before them in the
// class.
Mpg123Player::Mpg123Player(const StreamVolume& volume, AudioOutputChoice output)
    : volume_(volume), outputChoice_(std::move(output)), worker_([this] { Run(); }),
      scanner_([this] { RunScans(); }) {}

Mpg123Player::~Mpg123Player() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        // Ends a running scan, as InterruptDecoder() ends a long seek; otherwise the joins below
        // could wait while a whole file is read.
        ++scanWanted_;
        InterruptDecoder();
    }
    wake_.notify_one();
    scanWake_.notify_one();
    worker_.join();
    scanner_.join();
}

Mp3Decoder::Interrupted Mpg123Player::WorkerInterrupted() {
    // Relaxed order is enough: the flag only cuts a read short, while the requests themselves
    // travel under mutex_.
    return [this] { return decoderInterrupted_.load(std::memory_order_relaxed); };
}

void Mpg123Player::InterruptDecoder() {
    decoderInterrupted_.store(true, std::memory_order_relaxed);
}

void Mpg123Player::Open(const QString& path) {
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(path, WorkerInterrupted());
    // Declared outside the locked block, so that a decoder the worker never took is destroyed
    // after mutex_ is released.
    Requests discarded;
    {
        std::lock_guard lock(mutex_);
        rate_ = decoder ? decoder->Rate() : 0;
        frames_ = decoder ? decoder->Frames() : 0;
        discarded = std::move(requests_);
        requests_ = Requests{};
        requests_.newFile = true;
        requests_.decoder = std::move(decoder);
        progress_ = Progress{};
        ++generation_;
        pending_ = true;
        InterruptDecoder();
        ++scanWanted_;
        scanPending_ = frames_ > 0;
        scanPath_ = path;
    }
    wake_.notify_one();
    scanWake_.notify_one();
}

// Both -1 and 0 start at frame 0, and a time past the end is cut to the last count. At 44100 Hz, 1
// ms gives (44100 + 999) / 1000 = 45 frames, which Position() reads as 1 ms; 44 frames would read
// as 0.
void Mpg123Player::Play(long long fromMs) {
    {
        std::lock_guard lock(mutex_);
        if (frames_ <= 0) {
            return;
        }
        // Rounded up, so that the position right after the seek reads the asked time.
        const long long frame = fromMs <= 0 ? 0 : std::min(frames_, (fromMs * rate_ + 999) / 1000);
        // Only these two fields change: a decoder from an Open() that the worker has not taken yet
        // stays in the request.
        requests_.stop = false;
        requests_.playFrom = frame;
        progress_ = Progress{};
        progress_.running = true;
        progress_.base = frame;
        ++generation_;
        pending_ = true;
        InterruptDecoder();
    }
    wake_.notify_one();
}

void Mpg123Player::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Read before running is cleared, since HeardFrame() then returns stoppedAt itself.
        progress_.stoppedAt = HeardFrame();
        progress_.running = false;
        requests_.stop = true;
        requests_.playFrom = -1;
        ++generation_;
        pending_ = true;
        InterruptDecoder();
        ++scanWanted_;
        scanPending_ = false;
    }
    wake_.notify_one();
}

long long Mpg123Player::Length() const {
    std::lock_guard lock(mutex_);
    return rate_ > 0 ? frames_ * 1000 / rate_ : 0;
}

long long Mpg123Player::Position() const {
    std::lock_guard lock(mutex_);
    return rate_ > 0 ? std::min(HeardFrame(), frames_) * 1000 / rate_ : 0;
}

void Mpg123Player::SetLengthChangedHandler(std::function<void()> handler) {
    // RunScans holds this mutex during the call, so the replacement waits for a running handler. A
    // handler must therefore not call this method.
    std::lock_guard lock(handlerMutex_);
    lengthChanged_ = std::move(handler);
}

// The caller holds mutex_. For a paced output the clock tells what was heard, but never more than
// was written; for others, all that was written counts.
long long Mpg123Player::HeardFrame() const {
    const Progress& p = progress_;
    if (!p.running) {
        return p.stoppedAt;
    }
    const long long last = p.base + p.written;
    if (!p.clockStarted || !p.paced) {
        return last;
    }
    return std::min(last, p.base + ClockFrames());
}

long long Mpg123Player::ClockFrames() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - progress_.clockStart);
    // At 44100 Hz, 50,000 microseconds give 2205 frames.
    return elapsed.count() * rate_ / 1'000'000;
}

void Mpg123Player::Advance(unsigned generation, long long frames, bool paced) {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || !progress_.running) {
        return;
    }
    // The clock starts with the first chunk the output took, not at Play(), so the time spent
    // seeking and opening the output does not count as heard.
    if (!progress_.clockStarted) {
        progress_.clockStarted = true;
        progress_.clockStart = Clock::now();
    }
    progress_.written += frames;
    progress_.paced = paced;
}

// Makes the heard frame the new base, so that samples lost in a failed output are decoded again.
// Returns -1 when a newer request has taken over.
long long Mpg123Player::RestartFromHeard(unsigned generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || !progress_.running) {
        return -1;
    }
    const long long heard = HeardFrame();
    progress_ = Progress{};
    progress_.running = true;
    progress_.base = heard;
    return heard;
}

void Mpg123Player::Run() {
    std::unique_ptr<AudioOutput> output;
    std::unique_ptr<Mp3Decoder> decoder;
    std::vector<std::int16_t> buffer(ChunkFrames * Mp3Decoder::Channels);
    bool playing = false;
    bool soundGoneSaid = false;
    unsigned generation = 0;
    for (;;) {
        Requests requests;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || pending_ || playing; });
            if (quit_) {
                break;
            }
            if (pending_) {
                requests = std::move(requests_);
                requests_ = Requests{};
                pending_ = false;
                // Cleared under the same lock that takes the requests. Cleared later, it could
                // wipe out the interruption of a newer request, and a long seek would run on.
                decoderInterrupted_.store(false, std::memory_order_relaxed);
                generation = generation_;
            }
        }
        // A scanned decoder alone does not stop the output, so the sound goes on through the swap
        // below.
        if (requests.newFile || requests.stop || requests.playFrom >= 0) {
            if (output) {
                output->Stop();
            }
            playing = false;
        }
        if (requests.newFile) {
            decoder = std::move(requests.decoder);
            // The sound server may have come (back) since: the next play tries it again.
            if (output && output->StandsIn()) {
                output.reset();
            }
        }
        // The counted decoder goes on where the other one stood; its seeks find their frame at
        // once, where the other would read its way there.
        if (requests.scanned && decoder) {
            requests.scanned->InterruptWhen(WorkerInterrupted());
            if (requests.scanned->Seek(decoder->Tell())) {
                decoder = std::move(requests.scanned);
            }
        }
        if (requests.playFrom >= 0 && decoder && decoder->Seek(requests.playFrom)) {
            if (!output) {
                output = OpenAudioOutput(outputChoice_);
            }
            if (!output->Start(decoder->Rate())) {
                output = OpenStandInOutput(outputChoice_.realTime);
                output->Start(decoder->Rate());
            }
            if (output->StandsIn()) {
                SayTheSoundIsGone(soundGoneSaid);
            } else {
                soundGoneSaid = false;
            }
            playing = true;
        }
        if (!playing) {
            continue;
        }
        const std::size_t frames = decoder->Read(buffer.data(), ChunkFrames);
        // The progress stays running, so Position() can still climb to the last written frame
        // while a device plays out its queue.
        if (frames == 0) {
            output->Finish();
            playing = false;
            continue;
        }
        ApplyGain(buffer.data(), frames, volume_.Left(), volume_.Right());
        if (!output->Write(buffer.data(), frames)) {
            // The device failed or never was one: go on in silence from what was heard, so
            // that the story still runs its course.
            output = OpenStandInOutput(outputChoice_.realTime);
            output->Start(decoder->Rate());
            SayTheSoundIsGone(soundGoneSaid);
            const long long heard = RestartFromHeard(generation);
            playing = heard >= 0 && decoder->Seek(heard);
            continue;
        }
        Advance(generation, static_cast<long long>(frames), output->PacedLikeADevice());
    }
    if (output) {
        output->Stop();
    }
}

void Mpg123Player::RunScans() {
    for (;;) {
        QString path;
        unsigned wanted = 0;
        {
            std::unique_lock lock(mutex_);
            scanWake_.wait(lock, [&] { return quit_ || scanPending_; });
            if (quit_) {
                break;
            }
            path = scanPath_;
            // Copied together with the path, so that any later Open(), Stop() or shutdown makes
            // the numbers differ.
            wanted = scanWanted_.load();
            scanPending_ = false;
        }
        std::unique_ptr<Mp3Decoder> scanned =
            Mp3Decoder::Open(path, [this, wanted] { return scanWanted_.load() != wanted; });
        if (!scanned || !scanned->Scan()) {
            continue;
        }
        bool changed = false;
        {
            std::lock_guard lock(mutex_);
            // Asked again under the lock: a new file may have been opened since the scan ended,
            // and this count must not replace its length.
            if (scanWanted_.load() != wanted) {
                continue;
            }
            changed = scanned->Frames() != frames_;
            frames_ = scanned->Frames();
            requests_.scanned = std::move(scanned);
            pending_ = true;
        }
        wake_.notify_one();
        if (changed) {
            // mutex_ is free again here, so the handler can call Length().
            std::lock_guard lock(handlerMutex_);
            if (lengthChanged_) {
                lengthChanged_();
            }
        }
    }
}
