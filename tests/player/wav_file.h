/*
 * Loads a WAV file into memory so that its rate, channels and samples can be examined. ReadWavFile
 * walks the RIFF chunks, takes the format from "fmt " and finishes at "data", so the format has to
 * come first. The result is empty if the file cannot be opened, is not 16-bit PCM or has no data
 * chunk after a format.
 */
#pragma once

#include <QFile>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <optional>
#include <vector>

// A 16-bit PCM WAV file as the player's file output writes it.
struct WavFile {
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples; // interleaved

    long long Frames() const { return channels ? samples.size() / channels : 0; }
    // There is no range check: frame must be below Frames() and channel below channels. In stereo,
    // frame 2 of channel 1 is samples[5].
    std::int16_t At(long long frame, int channel) const {
        return samples[frame * channels + channel];
    }
};

inline std::optional<WavFile> ReadWavFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const auto u16 = [&](qsizetype at) {
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + at));
    };
    const auto u32 = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData() + at));
    };
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    WavFile wav;
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= bytes.size()) {
            if (u16(body) != 1 || u16(body + 14) != 16) {
                return std::nullopt;
            }
            wav.channels = u16(body + 2);
            wav.rate = static_cast<long>(u32(body + 4));
        } else if (id == "data") {
            // The stated size can exceed the bytes present in a cut-off file, so the smaller one
            // counts.
            const qsizetype count = std::min(size, bytes.size() - body) / 2;
            wav.samples.resize(count);
            for (qsizetype i = 0; i < count; ++i) {
                wav.samples[i] = static_cast<std::int16_t>(u16(body + 2 * i));
            }
            return wav.channels > 0 ? std::optional(wav) : std::nullopt;
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}
