// Opens an MP3 file in the player's media component and decodes it whole into the silent output
// as fast as the decoder allows; prints the story's length in ms and the CPU seconds it took.
#include "player/media/mpg123_player.h"
#include "player/media/stream_volume.h"

#include <QString>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.mp3\n", argv[0]);
        return 2;
    }
    AudioOutputChoice unpaced;
    unpaced.kind = AudioOutputChoice::Kind::Silent;
    unpaced.realTime = false;
    StreamVolume volume;
    const double start = CpuSeconds();
    long long length = 0;
    {
        Mpg123Player player(volume, unpaced);
        player.Open(QString::fromLocal8Bit(argv[1]));
        length = player.Length();
        player.Play(-1);
        // Bounded: a decoder that stopped short of the length would hold the position still.
        long long last = -1;
        for (int still = 0; player.Position() < length && still < 200;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const long long now = player.Position();
            still = now == last ? still + 1 : 0;
            last = now;
        }
        if (player.Position() < length) {
            std::fprintf(stderr, "decoding stopped at %lld of %lld ms\n", player.Position(),
                         length);
            return 1;
        }
    }
    if (length <= 0) {
        std::fprintf(stderr, "%s did not open\n", argv[1]);
        return 1;
    }
    std::printf("%lld %.6f\n", length, CpuSeconds() - start);
    return 0;
}
