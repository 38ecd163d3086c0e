#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

// The byte offsets of the MPEG-1 Layer III frames of a stream that holds nothing else, and
// their sample rate.
inline std::vector<qsizetype> Mpeg1Layer3Frames(const QByteArray& bytes, int* sampleRate) {
    static const int kbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int rates[4] = {44100, 48000, 32000, 0};
    std::vector<qsizetype> offsets;
    for (qsizetype at = 0; at + 4 <= bytes.size();) {
        const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
        if (byte(0) != 0xFF || (byte(1) & 0xFE) != 0xFA) {
            break;
        }
        const int bitrate = kbps[byte(2) >> 4] * 1000;
        const int rate = rates[(byte(2) >> 2) & 3];
        if (bitrate == 0 || rate == 0) {
            break;
        }
        offsets.push_back(at);
        *sampleRate = rate;
        at += 144 * bitrate / rate + ((byte(2) >> 1) & 1);
    }
    return offsets;
}

// A long story made of a short one: its audio frames `repeats` times over, without the Info
// frame that would count them, and then a hole of `holeBytes` that reads as zeros (sparse on
// disk). The header can only tell the length from the file size at the frames' bit rate; only a
// scan finds where the frames end.
struct LongStory {
    QString path;
    long long frames = 0;
    int rate = 0;

    long long ExactMs() const { return rate ? frames * 1152 * 1000 / rate : 0; }

    static LongStory Make(const QString& shortStory, const QString& path, int repeats,
                          qint64 holeBytes) {
        QFile in(shortStory);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        LongStory story{path, 0, 0};
        const std::vector<qsizetype> offsets = Mpeg1Layer3Frames(bytes, &story.rate);
        if (offsets.size() < 2) {
            return story;
        }
        story.frames = static_cast<long long>(offsets.size() - 1) * repeats;
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        const QByteArray audio = bytes.mid(offsets[1]);
        for (int i = 0; i < repeats; ++i) {
            out.write(audio);
        }
        out.resize(out.size() + holeBytes);
        return story;
    }
};
