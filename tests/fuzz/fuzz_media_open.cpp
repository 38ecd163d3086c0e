// Any bytes as a story file: the player opens it, gives a length and stops without failing,
// and the decoder reads, seeks and reads again within what it reported.
#include "player/media/mp3_decoder.h"
#include "player/media/mpg123_player.h"
#include "player/media/stream_volume.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace {

// A second of sound at the highest rate is enough to reach every decoding path of a frame.
constexpr std::size_t MaxFrames = 48000;

AudioOutputChoice SilentOutput() {
    AudioOutputChoice choice;
    choice.kind = AudioOutputChoice::Kind::Silent;
    choice.realTime = false;
    return choice;
}

std::size_t ReadFrames(Mp3Decoder& decoder, std::vector<std::int16_t>& buffer) {
    std::size_t total = 0;
    while (total < MaxFrames) {
        const std::size_t got = decoder.Read(buffer.data(), 1152);
        Check(got <= 1152);
        if (got == 0) {
            break;
        }
        total += got;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(FuzzScratchTemplate("fuzz_media_open"));
    static StreamVolume volume;
    static Mpg123Player player(volume, SilentOutput());
    const QString path = dir.filePath(QStringLiteral("story.mp3"));
    {
        QFile file(path);
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    player.Open(path);
    Check(player.Length() >= 0);
    Check(player.Position() >= 0 && player.Position() <= player.Length());
    player.Stop();

    const std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(path);
    if (decoder) {
        Check(decoder->Rate() > 0 && decoder->Frames() > 0);
        std::vector<std::int16_t> buffer(1152 * Mp3Decoder::Channels);
        ReadFrames(*decoder, buffer);
        decoder->Scan();
        if (decoder->Seek(decoder->Frames() / 2)) {
            ReadFrames(*decoder, buffer);
        }
    }
    return 0;
}
