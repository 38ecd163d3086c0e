/*
 * Checks how the raw bytes of a file name become text for the screen and how that text leads back
 * to the file. The first test turns byte strings into held names with DecodeFileName and compares
 * what DisplayName makes of them. The second puts GBK and UTF-8 names on one path of real folders
 * and has FindShownPath look the shown text up there. Found paths are compared as encoded bytes,
 * because names of different bytes can show as the same text.
 */
#include "shared/display_name.h"
#include "shared/file_names.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

// Stands in the global namespace beside QString, where googletest finds it by argument-dependent
// lookup and so prints failed values as text.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

TEST(DisplayName, NamesThatAreNotUtf8ShowAsGb18030WhereTheyDecodeCleanly) {
    // UTF-8 goes first: D0 A1 CB B5 could be two GBK characters, but it reads as U+0421 and U+02F5
    // and stays so. In the path case 孩子 is UTF-8 and 故事 is GBK, so one encoding for the whole path
    // would garble one of them.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* shown;
    } cases[] = {
        {"a GBK name", "\xD0\xA1\xD0\xDC.mp3", "小熊.mp3"},
        {"a UTF-8 name", "小熊.mp3", "小熊.mp3"},
        {"GBK bytes that are valid UTF-8 as well", "\xD0\xA1\xCB\xB5", "С˵"},
        {"a path with one GBK folder", "/home/孩子/\xB9\xCA\xCA\xC2/01 \xD0\xA1\xD0\xDC",
         "/home/孩子/故事/01 小熊"},
        {"a GB18030 four-byte character", "\x81\x30\x81\x30\xD0\xDC", "\u0080\u718A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayName(DecodeFileName(c.bytes)), QString::fromUtf8(c.shown)) << c.what;
    }
    // Bytes that are no text in GB18030 either show as they are held.
    for (const QByteArray& bytes :
         {QByteArray("\xFF\xFE.mp3"), QByteArray("a\xD0"), QByteArray("\x81\x30\x81")}) {
        const QString held = DecodeFileName(bytes);
        EXPECT_EQ(DisplayName(held), held) << bytes.toHex().constData();
        // Bytes that could not be decoded must survive in the held name, or it would no longer
        // lead to the file.
        EXPECT_EQ(EncodeFileName(held), bytes);
    }
}

// A saved playlist holds names as they are shown; the files are found by their bytes again.
TEST(DisplayName, AShownPathFindsTheFileOfItsOriginalBytes) {
    QTemporaryDir dir;
    const QByteArray root = EncodeFileName(dir.path());
    const QByteArray gbkFolder = root + "/\xB9\xCA\xCA\xC2";          // 故事
    const QByteArray mixed = gbkFolder + "/\xE5\xAD\xA9\xE5\xAD\x90"; // 孩子, in UTF-8
    ASSERT_EQ(::mkdir(gbkFolder.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(mixed.constData(), 0755), 0);
    const QByteArray files[] = {gbkFolder + "/\xD0\xA1\xD0\xDC.mp3", // 小熊
                                mixed + "/\xD0\xA1\xD0\xDC.mp3", root + "/plain.mp3"};
    for (const QByteArray& file : files) {
        const int fd = ::open(file.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QString base = dir.path();
    const struct {
        const char* what;
        QString shown;
        QByteArray found;
    } cases[] = {
        {"a GBK folder and file", base + QString::fromUtf8("/故事/小熊.mp3"), files[0]},
        {"a UTF-8 folder between GBK ones", base + QString::fromUtf8("/故事/孩子/小熊.mp3"),
         files[1]},
        {"a name that is there as it is", base + QString::fromUtf8("/plain.mp3"), files[2]},
        {"a name that is nowhere", base + QString::fromUtf8("/故事/大熊.mp3"),
         EncodeFileName(base) + "/故事/大熊.mp3"},
    };
    // The name that is nowhere comes back as it was given, with 故事 in UTF-8 bytes although a GBK
    // folder of that name exists.
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeFileName(FindShownPath(c.shown)), c.found) << c.what;
        EXPECT_EQ(FindShownPath(DisplayName(DecodeFileName(c.found))), DecodeFileName(c.found))
            << c.what;
    }
    // rmdir takes only empty folders, so the files go first, then the inner folder, then the outer
    // one.
    for (const QByteArray& file : files) {
        ::unlink(file.constData());
    }
    ::rmdir(mixed.constData());
    ::rmdir(gbkFolder.constData());
}

} // namespace
