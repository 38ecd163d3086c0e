#include "player/media/mp3_decoder.h"

#include "shared/file_names.h"

#include <cstdio>
#include <mpg123.h>

Mp3Decoder::Mp3Decoder(mpg123_handle* handle) : handle_(handle) {}

Mp3Decoder::~Mp3Decoder() {
    mpg123_delete(handle_);
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::Open(const QString& path) {
    // Only regular files: a fifo or a device would block the open.
    if (path.isEmpty() || !IsRegularFile(path)) {
        return nullptr;
    }
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) {
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(handle));
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    const QByteArray name = EncodeFileName(path);
    if (mpg123_open_fixed(handle, name.constData(), MPG123_STEREO, MPG123_ENC_SIGNED_16) !=
        MPG123_OK) {
        return nullptr;
    }
    // The header's frame count is only what the encoder meant; the scan counts what is there.
    if (mpg123_scan(handle) != MPG123_OK) {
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

bool Mp3Decoder::Seek(long long frame) {
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

std::size_t Mp3Decoder::Read(std::int16_t* out, std::size_t maxFrames) {
    const std::size_t frameBytes = Channels * sizeof(std::int16_t);
    for (;;) {
        std::size_t done = 0;
        const int result = mpg123_read(handle_, out, maxFrames * frameBytes, &done);
        if (done > 0) {
            return done / frameBytes;
        }
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            return 0;
        }
    }
}
