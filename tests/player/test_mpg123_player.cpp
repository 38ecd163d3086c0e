#include "player/media/mp3_decoder.h"
#include "player/media/mpg123_player.h"
#include "player/media/stream_volume.h"
#include "shared/file_names.h"
#include "tests/player/long_story.h"
#include "tests/player/wav_file.h"
#include "tests/support/wait_until.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>
#include <vector>

namespace {

QString Fixture(const char* name) {
    return QStringLiteral(MIRELO_TEST_FIXTURES "/") + QString::fromUtf8(name);
}

// An upper limit, not a delay: qWaitFor returns as soon as its condition holds, so only a failing
// wait takes the full 15 seconds.
constexpr int WaitMs = 15000;
constexpr int Full = StreamVolume::Scale;
// An MPEG frame is 1152 samples per channel, whereas WavFile counts its frames as single sample
// times.
constexpr long long MpegFrame = 1152;

// What the process writes to its standard error while one of these lives, libraries included.
class StandardErrorCapture {
  public:
    StandardErrorCapture() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~StandardErrorCapture() { Restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    QStringList Lines() {
        Restore();
        std::rewind(file_);
        QByteArray text;
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) {
            text.append(buffer, static_cast<qsizetype>(got));
        }
        return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
    }

  private:
    void Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    std::FILE* file_ = std::tmpfile();
    int saved_ = -1;
};

// Needs no sound device and still moves the position in real time, which the tests that wait on
// Position rely on.
AudioOutputChoice Silent() {
    return ParseAudioOutputChoice(QStringLiteral("null"));
}

// With nothing open both values are 0 and this is true at once, so the result means something only
// for a story that did open.
bool PlayedToEnd(const MediaPlayer& player) {
    return QTest::qWaitFor([&] { return player.Position() == player.Length(); }, WaitMs);
}

// Plays a story from a position into a WAV file with the given channel volumes.
WavFile PlayToWav(const QString& story, long long fromMs, int left = Full, int right = Full) {
    QTemporaryDir dir;
    const QString wavPath = dir.filePath(QStringLiteral("out.wav"));
    {
        // The inner scope destroys the player before the file is read back, so the reader does not
        // meet a half-written WAV. The volume is declared first and therefore outlives the player.
        StreamVolume volume;
        volume.SetVolume(left, right);
        Mpg123Player player(volume, ParseAudioOutputChoice(QStringLiteral("file:") + wavPath));
        player.Open(story);
        player.Play(fromMs);
        EXPECT_TRUE(PlayedToEnd(player));
    }
    std::optional<WavFile> wav = ReadWavFile(wavPath);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would not
    // compile here. A failed read yields a default WavFile, so a caller that divides by its rate
    // has to check the rate first.
    EXPECT_TRUE(wav.has_value());
    return wav.value_or(WavFile{});
}

// The frame of `whole` at which `part` begins, searched around `expected`.
long long OffsetIn(const WavFile& whole, const WavFile& part, long long expected) {
    // Slides `part` along channel 0 of `whole` and keeps the offset with the smallest sum of
    // squared differences. The first 256 frames of `part` are left out, so a start that differs
    // from the unbroken run does not spoil the match. The result still refers to frame 0 of
    // `part`, since both sides skip the same amount.
    constexpr long long Skip = 256;
    constexpr long long Window = 2048;
    long long best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    // Four MPEG frames each way, 4608 sample frames, is wider than the one frame the seek test
    // permits, so a seek that lands somewhat too far off is still found and measured.
    for (long long k = std::max(0LL, expected - 4 * MpegFrame); k <= expected + 4 * MpegFrame;
         ++k) {
        // Leaving the loop is enough, as a larger k would fit even less. If not even the first k
        // fits, for instance because `part` has fewer than 2304 frames, the result stays -1.
        if (k + Skip + Window > whole.Frames() || Skip + Window > part.Frames()) {
            break;
        }
        double distance = 0;
        for (long long i = Skip; i < Skip + Window; ++i) {
            const double d = whole.At(k + i, 0) - part.At(i, 0);
            distance += d * d;
        }
        // Strictly smaller, so among equal matches the earliest offset wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = k;
        }
    }
    return best;
}

TEST(Mpg123Player, OpenGivesTheExactLengthAndPositionZero) {
    struct Case {
        const char* name;
        long long length;
    };
    const Case cases[] = {{"stereo_3s.mp3", 3000}, {"mono_2s.mp3", 2000}, {"id3v2_3s.mp3", 3000}};
    StreamVolume volume;
    Mpg123Player player(volume, Silent());
    // One player opens all three in turn, so a length kept from the previous file would show.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.Open(Fixture(c.name));
        EXPECT_EQ(player.Length(), c.length);
        EXPECT_EQ(player.Position(), 0);
    }
}

// The total of a long story comes from its header at the open; the scan that counts its frames
// comes after, and playback goes on through the correction. Before the scan, the length is
// the file's size at the frames' bit rate, counting a hole of a gigabyte after the frames.
TEST(Mpg123Player, ALongStoryOpensWithTheHeadersTotalAndTheScanCorrectsIt) {
    QTemporaryDir dir;
    const LongStory story = LongStory::Make(
        Fixture("stereo_3s.mp3"), dir.filePath(QStringLiteral("long.mp3")), 400, 1LL << 30);
    const long long headerMs = QFileInfo(story.path).size() * 8 / 96; // 96 kbit/s: about 25 h
    StreamVolume volume;
    Mpg123Player player(volume, Silent());
    player.Open(story.path);
    EXPECT_NEAR(player.Length(), headerMs, headerMs / 100);
    player.Play(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Length() < headerMs / 2; }, WaitMs));
    EXPECT_NEAR(player.Length(), story.ExactMs(), 30);
    const long long heard = player.Position();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() > heard; }, WaitMs));
    // Far into the story, once counted.
    player.Play(player.Length() - 300);
    EXPECT_TRUE(PlayedToEnd(player));
}

// A seek that the header's total allows but that lies past the story's end, asked for before
// the scan has counted the frames: the position never runs past the counted total, and a later
// seek plays on.
TEST(Mpg123Player, ASeekPastTheEndThatTheHeaderAllowsLeavesThePlayerWorking) {
    QTemporaryDir dir;
    const LongStory story = LongStory::Make(
        Fixture("stereo_3s.mp3"), dir.filePath(QStringLiteral("long.mp3")), 400, 1LL << 30);
    StreamVolume volume;
    Mpg123Player player(volume, Silent());
    player.Open(story.path);
    const long long header = player.Length();
    ASSERT_GT(header, 10 * story.ExactMs());
    player.Play(header / 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Length() < header; }, WaitMs));
    EXPECT_NEAR(player.Length(), story.ExactMs(), 30);
    EXPECT_LE(player.Position(), player.Length());
    player.Play(player.Length() - 300);
    EXPECT_TRUE(PlayedToEnd(player));
}

// A stop or a new open ends the scan of the story before: its count never comes in.
TEST(Mpg123Player, AStopOrANewOpenEndsTheRunningScan) {
    QTemporaryDir dir;
    const LongStory story = LongStory::Make(
        Fixture("stereo_3s.mp3"), dir.filePath(QStringLiteral("long.mp3")), 400, 1LL << 30);
    struct Case {
        const char* name;
        std::function<void(Mpg123Player&)> end;
        long long lengthAfter; // 0: the long story's header total
    };
    const Case cases[] = {
        {"stop", [](Mpg123Player& p) { p.Stop(); }, 0},
        {"new open", [](Mpg123Player& p) { p.Open(Fixture("mono_2s.mp3")); }, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamVolume volume;
        Mpg123Player player(volume, Silent());
        player.Open(story.path);
        const long long header = player.Length();
        c.end(player);
        const long long expected = c.lengthAfter ? c.lengthAfter : header;
        EXPECT_EQ(player.Length(), expected);
        // Longer than the whole scan takes.
        QTest::qWait(1500);
        EXPECT_EQ(player.Length(), expected);
    }
}

// What a stop, a new open or a close request does to a running scan: the scan asks before each
// read of the file and ends at the first read after it is told to, Frames() left as it was.
TEST(Mp3Decoder, AScanEndsAtTheFirstReadAfterItIsInterrupted) {
    QTemporaryDir dir;
    const LongStory story = LongStory::Make(
        Fixture("stereo_3s.mp3"), dir.filePath(QStringLiteral("long.mp3")), 200, 1LL << 20);
    int asked = 0;
    int askedOnceTold = 0;
    constexpr int ToldAt = 50;
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(story.path, [&] {
        ++asked;
        askedOnceTold += asked >= ToldAt ? 1 : 0;
        return asked >= ToldAt;
    });
    ASSERT_TRUE(decoder);
    const long long headerFrames = decoder->Frames();
    EXPECT_EQ(asked, 0); // the open reads what it needs without asking
    EXPECT_FALSE(decoder->Scan());
    EXPECT_EQ(askedOnceTold, 1);
    EXPECT_EQ(decoder->Frames(), headerFrames);

    std::unique_ptr<Mp3Decoder> whole = Mp3Decoder::Open(story.path);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(whole->Scan());
    EXPECT_EQ(whole->Frames(), story.frames * MpegFrame);
}

// A long seek gives up when told to, and the next one lands.
TEST(Mp3Decoder, AnInterruptedSeekLeavesTheNextOneWorking) {
    QTemporaryDir dir;
    const LongStory story =
        LongStory::Make(Fixture("stereo_3s.mp3"), dir.filePath(QStringLiteral("long.mp3")), 200, 0);
    bool told = true;
    std::unique_ptr<Mp3Decoder> decoder = Mp3Decoder::Open(story.path, [&] { return told; });
    ASSERT_TRUE(decoder);
    const long long farFrame = decoder->Frames() - 10 * MpegFrame;
    EXPECT_FALSE(decoder->Seek(farFrame));
    told = false;
    ASSERT_TRUE(decoder->Seek(farFrame));
    EXPECT_EQ(decoder->Tell(), farFrame);
    std::vector<std::int16_t> samples(MpegFrame * Mp3Decoder::Channels);
    EXPECT_EQ(decoder->Read(samples.data(), MpegFrame), std::size_t(MpegFrame));
}

TEST(Mpg123Player, OpensAFileWhoseNameIsNotUtf8) {
    QTemporaryDir dir;
    // The bytes D6 ED cannot be UTF-8, since ED is no continuation byte. The name stays a byte
    // array on its way to the copy, so no text conversion can alter it there.
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xD0\xA1\xD6\xED.mp3"; // GBK bytes
    ASSERT_TRUE(std::filesystem::copy_file(
        QFile::encodeName(Fixture("stereo_3s.mp3")).toStdString(), name.toStdString()));
    StreamVolume volume;
    Mpg123Player player(volume, Silent());
    // The decoded QString must still lead Open back to the very same bytes on disk.
    player.Open(DecodeFileName(name));
    EXPECT_EQ(player.Length(), 3000);
}

TEST(Mpg123Player, LengthIsWhatPlaysOutIncludingACutFile) {
    for (const char* name : {"stereo_3s.mp3", "mono_2s.mp3", "id3v2_3s.mp3", "truncated.mp3"}) {
        SCOPED_TRACE(name);
        StreamVolume volume;
        Mpg123Player player(volume, Silent());
        player.Open(Fixture(name));
        const WavFile wav = PlayToWav(Fixture(name), -1);
        ASSERT_GT(wav.rate, 0);
        EXPECT_EQ(wav.channels, 2);
        // The cut file's header tells the uncut length; the scan after the open corrects it.
        const long long played = wav.Frames() * 1000 / wav.rate;
        WAIT_EQ(player.Length(), played, WaitMs);
    }
}

TEST(Mpg123Player, WhatCannotBePlayedOpensNothing) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder.mp3"));
    const QString paths[] = {QString(), Fixture("not_mp3.mp3"), dir.filePath("missing.mp3"),
                             dir.filePath("folder.mp3"), dir.path() + "/.mp3"};
    StreamVolume volume;
    Mpg123Player player(volume, Silent());
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // A good story is playing before each bad path is opened, so a length, position or
        // playback left over from it would show in the checks below.
        player.Open(Fixture("stereo_3s.mp3"));
        player.Play(-1);
        player.Open(path);
        EXPECT_EQ(player.Length(), 0);
        EXPECT_EQ(player.Position(), 0);
        // Play and Stop stay allowed with nothing open and must leave the position at 0, even when
        // a start time is given.
        player.Play(-1);
        player.Play(1000);
        EXPECT_EQ(player.Position(), 0);
        player.Stop();
        EXPECT_EQ(player.Position(), 0);
    }
}

TEST(Mpg123Player, SeekLandsWithinOneMpegFrameOfTheAskedTime) {
    struct Case {
        const char* name;
        long long fromMs;
    };
    const Case cases[] = {{"stereo_3s.mp3", 1234}, {"mono_2s.mp3", 700}, {"id3v2_3s.mp3", 2001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WavFile whole = PlayToWav(Fixture(c.name), -1);
        const WavFile part = PlayToWav(Fixture(c.name), c.fromMs);
        // At 44100 Hz, for example, 1234 ms comes to frame 54419.
        const long long expected = c.fromMs * whole.rate / 1000;
        const long long found = OffsetIn(whole, part, expected);
        // 1152 frames last about 26 ms at 44100 Hz. A -1 from OffsetIn fails here as well whenever
        // `expected` is above 1151.
        EXPECT_LE(std::llabs(found - expected), MpegFrame) << "found at frame " << found;
        // Playback after a seek must reach the very end of the story: it has just as many frames
        // as `whole` has left from `found` on.
        EXPECT_EQ(part.Frames(), whole.Frames() - found);
    }
}

TEST(Mpg123Player, VolumeIsAGainOnEachChannel) {
    struct Case {
        int left;
        int right;
    };
    // On a full scale of 65535 this is 19660.
    const int third = Full * 3 / 10;
    // Left and right differ in each pair, so swapped or mixed channels would fail.
    const Case cases[] = {{0, Full}, {Full, 0}, {third, Full}, {Full, third}, {0, third}};
    const WavFile reference = PlayToWav(Fixture("stereo_3s.mp3"), -1);
    ASSERT_GT(reference.Frames(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "/" << c.right);
        const WavFile wav = PlayToWav(Fixture("stereo_3s.mp3"), -1, c.left, c.right);
        ASSERT_EQ(wav.Frames(), reference.Frames());
        const int gains[] = {c.left, c.right};
        int worst = 0;
        for (long long f = 0; f < wav.Frames(); ++f) {
            for (int ch = 0; ch < 2; ++ch) {
                const double wanted = reference.At(f, ch) * double(gains[ch]) / Full;
                // Adding 0.5 before the cut to int rounds to the nearest step, so a sample may
                // miss the exact product by less than 1.5. A sample of 10000 at gain 19660 of
                // 65535 should be about 2999.9, and 2999, 3000 or 3001 pass.
                worst = std::max(worst, int(std::abs(wav.At(f, ch) - wanted) + 0.5));
            }
        }
        EXPECT_LE(worst, 1);
    }
}

// The position is what was heard: on the silent output, the one standing in for a module that
// does not open, and a live module that takes audio as fast as it comes ("dummy" does).
TEST(Mpg123Player, LiveOutputsGoAtThePaceOfTheClock) {
    for (const char* output : {"null", "no-such-module", "../modules/evil", "dummy"}) {
        SCOPED_TRACE(output);
        StreamVolume volume;
        Mpg123Player player(volume, ParseAudioOutputChoice(QString::fromLatin1(output)));
        player.Open(Fixture("mono_2s.mp3"));
        QElapsedTimer clock;
        // Started before Play, so the measured time covers at least all the playing.
        clock.start();
        player.Play(-1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() >= 400; }, WaitMs));
        // The position may run ahead of the clock by 50 ms at most. Counting audio as handed over
        // instead of heard would break this on an output that swallows it at once.
        EXPECT_LE(player.Position(), clock.elapsed() + 50);
        ASSERT_TRUE(PlayedToEnd(player));
        // The two-second story may not end before 1950 ms have passed.
        EXPECT_GE(clock.elapsed() + 50, player.Length());
        // Over and done: a seek plays again.
        player.Play(1500);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() >= 1700; }, WaitMs));
    }
}

// Whatever the default order finds on this machine, a real device or none, the story plays in
// real time and the player ends cleanly. Muted, for machines with sound.
TEST(Mpg123Player, TheSystemDefaultOutputPlaysOrStandsInWithSilence) {
#ifdef __SANITIZE_ADDRESS__
    // The sound libraries that the default order loads keep caches and are unloaded again, so
    // their leaks cannot be told apart from ours.
    GTEST_SKIP() << "not under AddressSanitizer";
#endif
    StreamVolume volume;
    // Set before the player exists, so no sound gets out even at the start.
    volume.SetVolume(0, 0);
    Mpg123Player player(volume, ParseAudioOutputChoice(QString()));
    player.Open(Fixture("mono_2s.mp3"));
    player.Play(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() > 0; }, WaitMs));
    player.Play(1000);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(PlayedToEnd(player));
    // The remaining second must take at least 700 ms. The slack is wider than for the silent
    // outputs, and the clock starts only after Play has returned.
    EXPECT_GE(clock.elapsed() + 300, player.Length() - 1000);
    player.Stop();
}

// Once the sound is there again (the sound server started late, or came back after it died),
// the next story is heard: a file output stands for the sound server here. Its folder is
// missing at first, or the file leads to a device that takes nothing.
TEST(Mpg123Player, TheNextOpenTriesTheRealOutputAgain) {
    struct Case {
        const char* name;
        bool failsAtWrite;
    };
    for (const Case c : {Case{"not there yet", false}, Case{"died", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("sound"));
        const QString wavPath = folder + QStringLiteral("/out.wav");
        if (c.failsAtWrite) {
            QDir().mkpath(folder);
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), wavPath));
        }
        {
            StreamVolume volume;
            Mpg123Player player(volume, ParseAudioOutputChoice(QStringLiteral("file:") + wavPath));
            player.Open(Fixture("stereo_3s.mp3"));
            player.Play(2500);
            ASSERT_TRUE(PlayedToEnd(player));
            QFile::remove(wavPath);
            QDir().mkpath(folder);
            player.Open(Fixture("stereo_3s.mp3"));
            player.Play(2000);
            ASSERT_TRUE(PlayedToEnd(player));
        }
        const std::optional<WavFile> wav = ReadWavFile(wavPath);
        ASSERT_TRUE(wav.has_value());
        EXPECT_NEAR(wav->Frames() * 1000 / wav->rate, 1000, 30);
    }
}

// Finding the sound output prints nothing; one that fails for good says so in one line, once,
// however many stories follow.
TEST(Mpg123Player, OutputsSayNothingUnlessTheyFailForGoodAndThenOneLine) {
    struct Case {
        const char* output;
        int lines; // -1: none on a machine with sound, one without
    };
    QTemporaryDir dir;
    const QString missing = QStringLiteral("file:") + dir.filePath(QStringLiteral("no/out.wav"));
    std::vector<Case> cases = {{"null", 0}, {"no-such-module", 1}, {"/lib/evil", 1}};
#ifndef __SANITIZE_ADDRESS__
    // The sound libraries that the system default loads leak their caches when unloaded.
    cases.push_back({"", -1});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        StandardErrorCapture capture;
        {
            StreamVolume volume;
            Mpg123Player player(volume, ParseAudioOutputChoice(QString::fromUtf8(c.output)));
            for (int i = 0; i < 3; ++i) {
                player.Open(Fixture("mono_2s.mp3"));
                player.Play(1800);
                EXPECT_TRUE(PlayedToEnd(player));
            }
        }
        const QStringList lines = capture.Lines();
        if (c.lines >= 0) {
            EXPECT_EQ(lines.size(), c.lines) << lines.join(u'\n').toStdString();
        } else {
            EXPECT_LE(lines.size(), 1) << lines.join(u'\n').toStdString();
        }
        for (const QString& line : lines) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("Mirelo: "))) << line.toStdString();
        }
    }
    StandardErrorCapture capture;
    {
        StreamVolume volume;
        Mpg123Player player(volume, ParseAudioOutputChoice(missing));
        player.Open(Fixture("mono_2s.mp3"));
        player.Play(1800);
        EXPECT_TRUE(PlayedToEnd(player));
    }
    EXPECT_EQ(capture.Lines().size(), 1);
}

TEST(Mpg123Player, StopHoldsThePositionAndPlayGoesOnFromAnyPoint) {
    StreamVolume volume;
    Mpg123Player player(volume, Silent());
    player.Open(Fixture("stereo_3s.mp3"));
    player.Play(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() >= 200; }, WaitMs));
    player.Stop();
    const long long stoppedAt = player.Position();
    QTest::qWait(150);
    EXPECT_EQ(player.Position(), stoppedAt);
    EXPECT_EQ(player.Length(), 3000);

    player.Play(2500);
    // Read with no wait in between: the new position is in force once Play returns.
    EXPECT_EQ(player.Position(), 2500);
    ASSERT_TRUE(PlayedToEnd(player));
    QTest::qWait(100);
    EXPECT_EQ(player.Position(), 3000);
    player.Play(1000);
    // A range, because playback may move on between the calls.
    EXPECT_GE(player.Position(), 1000);
    EXPECT_LT(player.Position(), 2000);
}

// A stop keeps where playback stood: what was heard before it, not the start of the story, so
// that the tick after a stop still shows the stopped time and bar.
TEST(Mpg123Player, StopKeepsThePositionItStoppedAt) {
    for (long long fromMs : {-1LL, 1500LL}) {
        SCOPED_TRACE(fromMs);
        StreamVolume volume;
        Mpg123Player player(volume, Silent());
        player.Open(Fixture("stereo_3s.mp3"));
        player.Play(fromMs);
        const long long start = std::max(0LL, fromMs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() >= start + 300; }, WaitMs));
        const long long before = player.Position();
        player.Stop();
        const long long after = player.Position();
        EXPECT_GE(after, before);
        EXPECT_LE(after, before + 100);
        EXPECT_LT(after, player.Length());
    }
}

TEST(Mpg123Player, OpeningWhilePlayingEndsTheOldStoryAtOnce) {
    StreamVolume volume;
    Mpg123Player player(volume, Silent());
    player.Open(Fixture("stereo_3s.mp3"));
    player.Play(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() >= 300; }, WaitMs));
    player.Open(Fixture("mono_2s.mp3"));
    EXPECT_EQ(player.Length(), 2000);
    EXPECT_EQ(player.Position(), 0);
    // If the old story were still being played, its progress would lift the position above 0
    // during this wait.
    QTest::qWait(150);
    EXPECT_EQ(player.Position(), 0);
    player.Play(-1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.Position() >= 100; }, WaitMs));
    EXPECT_LT(player.Position(), 1500);
}

TEST(Mpg123Player, RapidOpenPlayStopCycles) {
    const char* names[] = {"stereo_3s.mp3", "mono_2s.mp3", "truncated.mp3", "not_mp3.mp3",
                           "id3v2_3s.mp3"};
    StreamVolume volume;
    Mpg123Player player(volume, Silent());
    for (int i = 0; i < 50; ++i) {
        // Index 3 is the file that is no mp3, so every fifth cycle runs Play and Stop with nothing
        // open.
        player.Open(Fixture(names[i % 5]));
        player.Play(-1);
        if (i % 3 == 0) {
            // A second Play without a Stop, while the first may be running. The latest start asked
            // for is 48 * 37 = 1776 ms.
            player.Play(i * 37);
        }
        if (i % 7 == 0) {
            QTest::qWait(5);
        }
        player.Stop();
    }
    // After all the cycles the same player must still play the last 100 ms of a story to its end.
    player.Open(Fixture("mono_2s.mp3"));
    player.Play(1900);
    EXPECT_TRUE(PlayedToEnd(player));
}

TEST(Mpg123Player, DestroyedWhilePlaying) {
    for (int i = 0; i < 5; ++i) {
        StreamVolume volume;
        Mpg123Player player(volume, Silent());
        player.Open(Fixture("stereo_3s.mp3"));
        // Nothing is asserted: the destructor has to end the running playback by itself, and the
        // test passes if that neither crashes nor hangs.
        player.Play(i * 100);
    }
}

TEST(AudioOutputChoice, ReadsTheEnvironmentValue) {
    using Kind = AudioOutputChoice::Kind;
    struct Case {
        const char* value;
        Kind kind;
        const char* name;
    };
    // What follows "file:" is taken whole, spaces included. A word that is neither "null" nor a
    // file becomes a module name.
    const Case cases[] = {{"", Kind::SystemDefault, ""},
                          {"null", Kind::Silent, ""},
                          {"file:/tmp/a b.wav", Kind::WavFile, "/tmp/a b.wav"},
                          {"alsa", Kind::Module, "alsa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const AudioOutputChoice choice = ParseAudioOutputChoice(QString::fromUtf8(c.value));
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.name, QString::fromUtf8(c.name));
        EXPECT_TRUE(choice.realTime);
    }
}

TEST(StreamVolume, SetsItsOwnLineWithinFullScale) {
    StreamVolume volume;
    EXPECT_EQ(volume.FullScale(), 65535);
    volume.SetVolume(100, 200);
    EXPECT_EQ(volume.Left(), 100);
    EXPECT_EQ(volume.Right(), 200);
    // Out-of-range values are clamped, not refused: -5 becomes 0 and 70000 becomes 65535.
    volume.SetVolume(-5, 70000);
    EXPECT_EQ(volume.Left(), 0);
    EXPECT_EQ(volume.Right(), 65535);
    volume.SelectLine(2);
    volume.SetVolume(7, 7);
    // Still 0 from the clamping above: a volume set while another line is selected is dropped.
    EXPECT_EQ(volume.Left(), 0);
    volume.SelectLine(StreamVolume::OwnStreamLine);
    volume.SetVolume(7, 8);
    EXPECT_EQ(volume.Left(), 7);
    EXPECT_EQ(volume.Right(), 8);
}

} // namespace
