#include "player/media/mp3_decoder.h"

#include "shared/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <mpg123.h>
#include <unistd.h>

// The file the decoder reads, through a descriptor of its own.
struct Mp3Decoder::Source {
    int fd = -1;
    Interrupted interrupted;
    // Only the long reads ask: a scan, and a seek that may read its way far into the file.
    bool interruptible = false;
    bool wasInterrupted = false;

    ~Source() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    static mpg123_ssize_t ReadFrom(void* self, void* buffer, size_t bytes) {
        auto* source = static_cast<Source*>(self);
        // Once told, the rest of that scan or seek fails without asking again.
        if (source->interruptible &&
            (source->wasInterrupted || (source->interrupted && source->interrupted()))) {
            source->wasInterrupted = true;
            errno = EINTR;
            return -1;
        }
        for (;;) {
            const ssize_t got = ::read(source->fd, buffer, bytes);
            if (got >= 0 || errno != EINTR) {
                return got;
            }
        }
    }
    static off_t SeekIn(void* self, off_t offset, int whence) {
        return ::lseek(static_cast<Source*>(self)->fd, offset, whence);
    }
};

Mp3Decoder::Mp3Decoder(mpg123_handle* handle, std::unique_ptr<Source> source)
    : handle_(handle), source_(std::move(source)) {}

Mp3Decoder::~Mp3Decoder() {
    mpg123_delete(handle_);
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::Open(const QString& path, Interrupted interrupted) {
    auto source = std::make_unique<Source>();
    source->fd = OpenRegularFile(path);
    if (source->fd < 0) {
        return nullptr;
    }
    source->interrupted = std::move(interrupted);
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) {
        return nullptr;
    }
    Source* io = source.get();
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(handle, std::move(source)));
    // Tags are not shown; skipping them keeps a huge one from being read in at the open.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_SKIP_ID3V2, 0.0);
    if (mpg123_replace_reader_handle(handle, &Source::ReadFrom, &Source::SeekIn, nullptr) !=
            MPG123_OK ||
        mpg123_format_none(handle) != MPG123_OK) {
        return nullptr;
    }
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_handle(handle, io) != MPG123_OK) {
        return nullptr;
    }
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &decoder->rate_, &channels, &encoding) != MPG123_OK ||
        decoder->rate_ <= 0 || channels != Channels || encoding != MPG123_ENC_SIGNED_16) {
        return nullptr;
    }
    decoder->frames_ = mpg123_length(handle);
    if (decoder->frames_ <= 0) {
        return nullptr;
    }
    return decoder;
}

void Mp3Decoder::InterruptWhen(Interrupted interrupted) {
    source_->interrupted = std::move(interrupted);
}

bool Mp3Decoder::Scan() {
    source_->interruptible = true;
    const int result = mpg123_scan(handle_);
    source_->interruptible = false;
    // The scan may take a read that failed for the end of the stream.
    if (result != MPG123_OK || source_->wasInterrupted) {
        return false;
    }
    const off_t frames = mpg123_length(handle_);
    if (frames <= 0) {
        return false;
    }
    frames_ = frames;
    return true;
}

long long Mp3Decoder::Tell() const {
    return mpg123_tell(handle_);
}

bool Mp3Decoder::Seek(long long frame) {
    source_->interruptible = true;
    const bool reached = mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
    source_->interruptible = false;
    if (source_->wasInterrupted) {
        // Whatever the decoder made of the failed read, the next seek starts afresh; should the
        // file not open again, every later seek fails.
        source_->wasInterrupted = false;
        mpg123_close(handle_);
        if (::lseek(source_->fd, 0, SEEK_SET) == 0) {
            mpg123_open_handle(handle_, source_.get());
        }
        return false;
    }
    return reached;
}

std::size_t Mp3Decoder::Read(std::int16_t* out, std::size_t maxFrames) {
    const std::size_t frameBytes = Channels * sizeof(std::int16_t);
    for (;;) {
        std::size_t done = 0;
        // The size is in bytes: 1152 frames ask for 1152 * 4 = 4608.
        const int result = mpg123_read(handle_, out, maxFrames * frameBytes, &done);
        // Samples that come along with an end or error code still count; a later call returns the
        // 0.
        if (done > 0) {
            return done / frameBytes;
        }
        // A new format may be announced before any samples come, so an empty read with that code
        // is tried again.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            return 0;
        }
    }
}
