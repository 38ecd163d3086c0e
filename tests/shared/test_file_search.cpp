/*
 * Checks the search for names in a folder by pattern and kind, and the conversion between name
 * bytes and text that it rests on. A FileSearch hands out one name per Next call, without its
 * folder, and an empty text marks the end. The helpers below drain a search into a list, while
 * RawListing, WriteRaw and ReadRaw go straight to the system calls, so that the expected results
 * do not depend on the code under test. Lists are sorted before comparison except where the order
 * itself is tested.
 */
#include "shared/file_names.h"
#include "shared/file_search.h"
#include "tests/support/temp_run_dir.h"

#include <QFile>
#include <QStringList>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// An empty text can serve as the end mark because no directory entry has an empty name. The search
// is taken by reference, so the caller can go on asking it after the end.
QStringList All(FileSearch& search) {
    QStringList names;
    for (QString name = search.Next(); !name.isEmpty(); name = search.Next()) {
        names << name;
    }
    return names;
}

QStringList Search(const QString& pattern, FileSearch::Kind kind) {
    FileSearch search(pattern, kind);
    return All(search);
}

// The names as the file system lists them, by a plain loop.
QStringList RawListing(const QString& folder) {
    QStringList names;
    DIR* dir = ::opendir(folder.toUtf8().constData());
    // A folder that cannot be opened gives a null stream, which ends the loop at once and leaves
    // the list empty. The entries . and .. are not filtered out here.
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        names << QString::fromUtf8(entry->d_name);
    }
    if (dir) {
        ::closedir(dir);
    }
    return names;
}

// ASSERT macros return from the function they stand in, which therefore has to be void. A failure
// here ends WriteRaw but not the test that called it.
void WriteRaw(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
    ::close(fd);
}

// Reads at most 64 bytes, enough for the short contents used here. A file that cannot be opened or
// read gives the same empty result as an empty file.
QByteArray ReadRaw(const QByteArray& path) {
    QByteArray bytes(64, '\0');
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0) {
        return {};
    }
    const ssize_t got = ::read(fd, bytes.data(), static_cast<size_t>(bytes.size()));
    ::close(fd);
    // Cuts off the zero bytes that read did not fill; a failed read returns -1 and leaves nothing.
    bytes.resize(got < 0 ? 0 : got);
    return bytes;
}

TEST(FileSearchTest, FoldersOnlyAndFilesOnlyFollowLinks) {
    TempRunDir run;
    run.MakeFolder(U("书"));
    run.MakeFolder(U(".hidden"));
    run.Write(U("a.mp3"), "a");
    run.Write(U("书/inner.mp3"), "i");
    ::mkfifo(run.File(U("pipe.mp3")).toUtf8().constData(), 0644);
    ::symlink("a.mp3", run.File(U("link.mp3")).toUtf8().constData());
    ::symlink("书", run.File(U("folderlink")).toUtf8().constData());
    ::symlink("missing", run.File(U("dangling.mp3")).toUtf8().constData());

    QStringList folders = Search(run.Path() + U("/*"), FileSearch::FoldersOnly);
    folders.sort();
    // The entries . and .. count as folders, hidden names are not skipped, and folderlink counts
    // because its target is a folder.
    EXPECT_EQ(folders, (QStringList{U("."), U(".."), U(".hidden"), U("folderlink"), U("书")}));
    QStringList files = Search(run.Path() + U("/*"), FileSearch::FilesOnly);
    files.sort();
    // link.mp3 counts through its target. The pipe is no regular file, the dangling link has no
    // target, and inner.mp3 lies one level down, where the search does not go.
    EXPECT_EQ(files, (QStringList{U("a.mp3"), U("link.mp3")}));
}

// The kernel would end the folder's path at a NUL and so search another folder.
TEST(FileSearchTest, AFolderPathHoldingANulFindsNothing) {
    TempRunDir run;
    run.Write(U("书/inner.mp3"), "i");
    // Cut at the NUL, this path would name 书, which exists and holds inner.mp3, so a search that
    // got through would return a name.
    const QString cut = run.File(U("书")) + QChar(0) + U("/more");
    EXPECT_EQ(Search(cut + U("/*"), FileSearch::FilesOnly), QStringList());
    EXPECT_EQ(Search(cut + U("/*"), FileSearch::FoldersOnly), QStringList());
    EXPECT_EQ(Search(run.File(U("书")) + QChar(0) + U("/*"), FileSearch::FilesOnly), QStringList());
}

TEST(FileSearchTest, NamesComeInTheFileSystemsOrderUnsorted) {
    TempRunDir run;
    const QStringList created{U("m.mp3"), U("b.mp3"), U("z.mp3"), U("a.mp3"),
                              U("q.mp3"), U("c.mp3"), U("y.mp3"), U("k.mp3")};
    for (const QString& name : created) {
        run.Write(name, "x");
    }
    run.Write(U("notes.txt"), "x");
    // The order of entries is up to the file system, so it is read here and not written out. The
    // comparison relies on an unchanged folder being listed twice in the same order.
    QStringList expected = RawListing(run.Path());
    expected.removeAll(U("."));
    expected.removeAll(U(".."));
    expected.removeAll(U("notes.txt"));
    EXPECT_EQ(Search(run.Path() + U("/*.mp3"), FileSearch::FilesOnly), expected);
}

TEST(FileSearchTest, PatternIgnoresLetterCase) {
    TempRunDir run;
    for (const char* name : {"X.MP3", "y.Mp3", "z.mp3", "a.mp3x", "mp3", "b.mp3.txt", "故事.MP3"}) {
        run.Write(U(name), "x");
    }
    QStringList found = Search(run.Path() + U("/*.mp3"), FileSearch::FilesOnly);
    found.sort();
    // The pattern has to cover the whole name with its dot: a.mp3x and b.mp3.txt go on after it,
    // and mp3 has no dot.
    EXPECT_EQ(found, (QStringList{U("X.MP3"), U("y.Mp3"), U("z.mp3"), U("故事.MP3")}));
}

// A star may stand for nothing, as in .mp3 against *.mp3, while a question mark takes exactly one
// character, so ac fails a?c. In 第2集.上 the question mark takes 2 and the star takes .上. Letter
// case is ignored beyond ASCII too, as Ä and ä show.
TEST(FileSearchTest, NameMatchesWildcards) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } const cases[] = {
        {"a.mp3", "*", true},          {".", "*", true},
        {"a.mp3", "*.mp3", true},      {".mp3", "*.mp3", true},
        {"a.MP3", "*.mp3", true},      {"a.mp3.bak", "*.mp3", false},
        {"a.b.mp3", "*.mp3", true},    {"mp3", "*.mp3", false},
        {"abc", "a?c", true},          {"ac", "a?c", false},
        {"aXbXc", "a*b*c", true},      {"aXbX", "a*b*c", false},
        {"ÄPFEL.mp3", "äpfel*", true}, {"第2集.上", "第?集*", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameMatches(U(c.name), U(c.pattern)), c.matches) << c.name << " " << c.pattern;
    }
}

TEST(FileSearchTest, EndsAtTheLastNameAndOnRequest) {
    TempRunDir run;
    run.Write(U("a.mp3"), "x");
    run.Write(U("b.mp3"), "x");
    FileSearch search(run.Path() + U("/*.mp3"), FileSearch::FilesOnly);
    EXPECT_FALSE(search.Next().isEmpty());
    // One matching name is still to come at this point, so the empty answer below is due to End
    // and not to an exhausted folder.
    search.End();
    EXPECT_TRUE(search.Next().isEmpty());

    FileSearch whole(run.Path() + U("/*.mp3"), FileSearch::FilesOnly);
    EXPECT_EQ(All(whole).size(), 2);
    // Asking again after the last name must stay empty and not start the listing over.
    EXPECT_TRUE(whole.Next().isEmpty());

    EXPECT_TRUE(Search(run.File(U("missing/*")), FileSearch::FoldersOnly).isEmpty());
}

TEST(FileNamesTest, DecodingAndEncodingGiveTheSameBytesBack) {
    // Malformed sequences must not be read leniently: if C0 AF became a slash, it would be encoded
    // as the single byte 2F and name another path.
    const QByteArray names[] = {
        "plain.mp3",
        "\xE5\xB0\x8F\xE7\x8C\xAA.mp3", // 小猪, valid UTF-8
        "caf\xE9.mp3",                  // Latin-1 byte
        "\xD0\xA1\xBA\xA2.mp3",         // GBK bytes
        "\xC0\xAF",                     // overlong "/"
        "\xED\xA0\x80x",                // an encoded surrogate
        "\xE4\xB8",                     // cut off at the end
        "\xF0\x9F\x98\x80 \xFF\xFE",    // a 4-byte character, then stray bytes
    };
    for (const QByteArray& bytes : names) {
        const QString name = DecodeFileName(bytes);
        EXPECT_EQ(EncodeFileName(name), bytes) << bytes.toHex().constData();
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
    }
    EXPECT_EQ(DecodeFileName("\xE5\xB0\x8F\xE7\x8C\xAA.mp3"), U("小猪.mp3"));
    EXPECT_EQ(EncodeFileName(U("小猪.mp3")), QByteArray("\xE5\xB0\x8F\xE7\x8C\xAA.mp3"));
}

TEST(FileNamesTest, ANameThatIsNotUtf8IsFoundOpenedAndRemoved) {
    TempRunDir run;
    const QByteArray raw = QFile::encodeName(run.Path()) + "/caf\xE9 \xB0\xA2.mp3";
    WriteRaw(raw, "story bytes");

    const QStringList found = Search(run.Path() + U("/*.mp3"), FileSearch::FilesOnly);
    ASSERT_EQ(found.size(), 1);
    const QString path = run.Path() + U("/") + found[0];
    // The found name joined to the folder must give the very bytes written above, with E9 and B0
    // A2 unchanged.
    EXPECT_EQ(EncodeFileName(path), raw);
    EXPECT_EQ(ReadRaw(EncodeFileName(path)), QByteArray("story bytes"));
    EXPECT_TRUE(IsRegularFile(path));
    EXPECT_FALSE(IsFolder(path));
    EXPECT_EQ(ResolvedPath(path), ResolvedPath(run.Path()) + U("/") + found[0]);
    EXPECT_TRUE(RemoveFile(path));
    // Asks the kernel with the raw bytes, so the check does not go through the name conversion.
    EXPECT_NE(::access(raw.constData(), F_OK), 0);
}

} // namespace
