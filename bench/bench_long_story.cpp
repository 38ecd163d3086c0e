// A long story in the media component: how long its open takes against the exact scan that the
// open no longer waits for, and how soon a stop, a new open or a close ends a running scan.
// The story is a gigabyte of a short fixture's frames, read from the page cache; from a slow
// disk the scan only takes longer, which the open does not wait for either.
#include "player/media/mp3_decoder.h"
#include "player/media/mpg123_player.h"
#include "player/media/stream_volume.h"
#include "tests/player/long_story.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Rounds = 5;
constexpr int Repeats = 28'000; // about 1 GB of a 37 KB story
constexpr auto ScanRunning = std::chrono::milliseconds(100);

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

AudioOutputChoice Unpaced() {
    AudioOutputChoice choice;
    choice.kind = AudioOutputChoice::Kind::Silent;
    choice.realTime = false;
    return choice;
}

// The time that `end` and the player's destruction take while a scan of the story runs.
double EndingARunningScan(const QString& story, const std::function<void(Mpg123Player&)>& end) {
    StreamVolume volume;
    auto player = std::make_unique<Mpg123Player>(volume, Unpaced());
    player->Open(story);
    std::this_thread::sleep_for(ScanRunning);
    const Clock::time_point start = Clock::now();
    end(*player);
    player.reset();
    return Ms(Clock::now() - start);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString shortStory = QStringLiteral(MIRELO_FIXTURES "/stereo_3s.mp3");
    const LongStory story =
        LongStory::Make(shortStory, dir.filePath(QStringLiteral("long.mp3")), Repeats, 0);
    std::vector<double> opens, scans, stops, newOpens, closes;
    for (int round = 0; round < Rounds; ++round) {
        {
            StreamVolume volume;
            Mpg123Player player(volume, Unpaced());
            const Clock::time_point start = Clock::now();
            player.Open(story.path);
            opens.push_back(Ms(Clock::now() - start));
        }
        // What the open cost when it counted the frames itself.
        const Clock::time_point start = Clock::now();
        std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(story.path);
        if (!decoder || !decoder->Scan()) {
            std::fprintf(stderr, "the story does not scan\n");
            return 1;
        }
        scans.push_back(Ms(Clock::now() - start));
        stops.push_back(EndingARunningScan(story.path, [](Mpg123Player& p) { p.Stop(); }));
        newOpens.push_back(
            EndingARunningScan(story.path, [&](Mpg123Player& p) { p.Open(shortStory); }));
        closes.push_back(EndingARunningScan(story.path, [](Mpg123Player&) {}));
    }
    const double open = Median(opens);
    const double scan = Median(scans);
    std::printf("story: %lld minutes, %lld MB\n", story.ExactMs() / 60000,
                static_cast<long long>(QFileInfo(story.path).size() >> 20));
    std::printf("%-52s %8.2f ms vs %8.2f ms scan %9.5fx  (target <= 0.01x)\n", "opening the story",
                open, scan, open / scan);
    std::printf("%-52s %8.2f ms\n", "ending a running scan by a stop", Median(stops));
    std::printf("%-52s %8.2f ms\n", "ending a running scan by a new open", Median(newOpens));
    std::printf("%-52s %8.2f ms  (target <= 1000 ms each)\n", "ending a running scan by a close",
                Median(closes));
    return 0;
}
