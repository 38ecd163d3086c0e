/*
 * Checks the updater's images as they come out of the Qt resources. Each test first registers the
 * resources and then decodes them with Qt. GifFrames also walks the animation's raw bytes, because
 * frame delays, transparency flags and rectangles are wanted exactly as the file stores them.
 */
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QRect>
#include <gtest/gtest.h>

// The art lives in the static updater library; its resources are registered by hand.
static void LoadArt() {
    // The macro declares a function and cannot be used inside a namespace, which keeps LoadArt
    // outside the one below.
    Q_INIT_RESOURCE(updater);
}

namespace {

struct GifFrame {
    QRect rect;
    // -1 stays when no graphic control came before the image.
    int delayCs = -1;
    bool transparent = false;
    int disposal = -1;
};

// Walks the blocks of a GIF file and gives each image with its graphic control.
QList<GifFrame> GifFrames(const QByteArray& gif) {
    QList<GifFrame> frames;
    auto byte = [&](qsizetype i) { return static_cast<unsigned char>(gif.at(i)); };
    // Low byte first: 0E 01 gives 14 + 256 = 270.
    auto word = [&](qsizetype i) { return byte(i) | byte(i + 1) << 8; };
    // Each sub-block is a length byte and that many bytes. A zero length ends the chain, and the
    // result is the index just after it.
    auto skipSubBlocks = [&](qsizetype i) {
        while (i < gif.size() && byte(i) != 0) {
            i += byte(i) + 1;
        }
        return i + 1;
    };
    // A 6-byte signature and a 7-byte screen descriptor come first. A global colour table may
    // follow, with up to 3 * (2 << 7) = 768 bytes.
    qsizetype i = 13;
    if (byte(10) & 0x80) {
        i += 3 * (2 << (byte(10) & 7));
    }
    GifFrame next;
    while (i < gif.size() && byte(i) != 0x3B) {
        if (byte(i) == 0x21) {
            if (byte(i + 1) == 0xF9) {
                next.disposal = byte(i + 3) >> 2 & 7;
                next.transparent = byte(i + 3) & 1;
                next.delayCs = word(i + 4);
            }
            i = skipSubBlocks(i + 2);
        } else if (byte(i) == 0x2C) {
            next.rect = QRect(word(i + 1), word(i + 3), word(i + 5), word(i + 7));
            const int packed = byte(i + 9);
            i += 10;
            if (packed & 0x80) {
                i += 3 * (2 << (packed & 7));
            }
            // The extra 1 passes the code size byte that precedes the image data.
            i = skipSubBlocks(i + 1);
            frames << next;
            // A graphic control holds for one image, so nothing may carry over.
            next = GifFrame();
        } else {
            break; // not a GIF block: the walk stops and the counts will not match
        }
    }
    return frames;
}

TEST(UpdaterArt, IconComesInEightSquareSizesWithAlpha) {
    LoadArt();
    for (int size : {16, 24, 32, 48, 64, 72, 96, 128}) {
        SCOPED_TRACE(size);
        const QImage icon(QStringLiteral(":/updater/icon_%1.png").arg(size));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(icon.depth(), 32);
        EXPECT_TRUE(icon.hasAlphaChannel());
    }
}

TEST(UpdaterArt, DownloadAnimationHasThirteenFullFramesAndLoops) {
    LoadArt();
    QFile file(QStringLiteral(":/updater/download.gif"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray gif = file.readAll();
    EXPECT_TRUE(gif.startsWith("GIF89a"));

    const QList<GifFrame> frames = GifFrames(gif);
    ASSERT_EQ(frames.size(), 13);
    for (int k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(frames[k].rect, QRect(0, 0, 270, 40));
        EXPECT_TRUE(frames[k].transparent);
        // The first frame stands for 0.2 s, the last for 0.5 s and those between for 0.12 s.
        EXPECT_EQ(frames[k].delayCs, k == 0 ? 20 : k == 12 ? 50 : 12);
    }

    QImageReader reader(QStringLiteral(":/updater/download.gif"));
    EXPECT_EQ(reader.size(), QSize(270, 40));
    EXPECT_EQ(reader.loopCount(), -1); // without end
    const QImage first = reader.read();
    EXPECT_EQ(first.pixelColor(0, 0).alpha(), 0);
    QMovie movie(QStringLiteral(":/updater/download.gif"));
    EXPECT_TRUE(movie.isValid());
    EXPECT_EQ(movie.frameCount(), 13);
}

} // namespace
