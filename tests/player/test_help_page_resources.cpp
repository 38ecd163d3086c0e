/*
 * Checks what the help page may load: regular files inside the run directory, bounded in size per
 * file and in total per page. The fixture puts one small picture inside the run directory and the
 * same one outside it. A test writes help.htm and whatever it names, then starts a Player through
 * OpenHelpPage. It next asks the view's loadResource directly, or looks at what the document kept
 * after layout. The files must exist before OpenHelpPage runs, because the page and its pictures
 * are read there.
 */
#include "player/help_window.h"
#include "player/main_window.h"
#include "player/player.h"
#include "shared/run_directory.h"
#include "tests/support/fake_media.h"
#include "tests/support/no_utf8_folder.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/temp_run_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// 4 << 20 is 4,194,304 bytes. The limit is inclusive: the first test expects a file of exactly
// this size to load and one a single byte longer to be refused.
constexpr qint64 Bound = 4 << 20;

// help.htm comes with the maker's updates: what it names may be anything.
class HelpPageResourcesTest : public ::testing::Test {
  protected:
    // Both places get the same picture, so a refusal of the outside one can only come from where
    // it lies. The bytes are read back from the saved file because the tests compare loaded sizes
    // with the encoded PNG, not with the 4x4 pixels.
    HelpPageResourcesTest() {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(outside.filePath(U("outside.png")), "PNG");
        picture.save(run.File(U("inside.png")), "PNG");
        pictureBytes = run.Read(U("inside.png"));
    }

    // Starts a fresh Player and opens its help window on page index 2, the help page. The view
    // returned belongs to that window, so it must not be used once player is reset or replaced.
    QTextBrowser* OpenHelpPage() {
        player = std::make_unique<Player>(media, media, launcher);
        player->Start();
        QTest::mouseClick(player->mainWindow()->settingsButton, Qt::LeftButton);
        HelpWindow* w = player->helpWindow();
        w->pages->setCurrentIndex(2);
        // Laying the page out asks for its pictures.
        w->helpView->document()->size();
        // Layout has already asked for the pictures by now, so the tests can look at the
        // document's resources without waiting.
        return w->helpView;
    }
    // Makes a file of an exact size without building its content in memory: it is created empty
    // and then extended. A failed ASSERT here ends only this helper, not the test that called it.
    void Sized(const QString& relative, qint64 size) const {
        QFile file(run.Write(relative, QByteArray()));
        ASSERT_TRUE(file.resize(size));
    }
    // QFile::link takes the existing file first and the name of the new link second, the reverse
    // of this helper's parameters.
    void Link(const QString& relative, const QString& target) const {
        ASSERT_TRUE(QFile::link(target, run.File(relative)));
    }
    // Opening a fifo for reading normally blocks until a writer appears, and none does here. A
    // loader that opened it before checking the file type would hang the test instead of failing
    // it.
    void Fifo(const QString& relative) const {
        ASSERT_EQ(::mkfifo(QFile::encodeName(run.File(relative)).constData(), 0600), 0);
    }

    QTemporaryDir outside;
    TempRunDir run;
    // Its size also serves as a marker: in the first test, a case that expects this size is one
    // that must decode as a picture.
    QByteArray pictureBytes;
    FakeMedia media;
    RecordingLauncher launcher;
    // Declared last so that it is destroyed first, while the media, the launcher and the
    // directories are still there.
    std::unique_ptr<Player> player;
};

TEST_F(HelpPageResourcesTest, OnlyRegularFilesOfTheRunDirectoryWithinTheBoundAreLoaded) {
    run.Write(U("sub/inner.png"), pictureBytes);
    Link(U("link-in.png"), run.File(U("inside.png")));
    Link(U("link-out.png"), outside.filePath(U("outside.png")));
    // Reading /dev/zero never reaches an end, so a size check that relied on reading to the end of
    // the file would not return.
    Link(U("link-zero"), U("/dev/zero"));
    Sized(U("bound.png"), Bound);
    Sized(U("over.png"), Bound + 1);
    run.MakeFolder(U("folder"));
    Fifo(U("fifo"));
    run.Write(U("help.htm"), "<p>help</p>");
    QTextBrowser* view = OpenHelpPage();

    // Goes up from the run directory and down into the outside one by its folder name, which
    // reaches the picture when both temporary directories share a parent.
    const QString climbing = U("../") + QFileInfo(outside.path()).fileName() + U("/outside.png");
    const struct {
        QString name;
        qint64 loaded; // -1: nothing
    } cases[] = {
        {U("inside.png"), pictureBytes.size()},
        {U("sub/inner.png"), pictureBytes.size()},
        {run.File(U("inside.png")), pictureBytes.size()},
        {U("link-in.png"), pictureBytes.size()},
        {U("bound.png"), Bound},
        {U("over.png"), -1},
        {outside.filePath(U("outside.png")), -1},
        {QUrl::fromLocalFile(outside.filePath(U("outside.png"))).toString(), -1},
        {climbing, -1},
        {U("link-out.png"), -1},
        {U("folder"), -1},
        {U("missing.png"), -1},
        {U("data:image/png;base64,") + QString::fromLatin1(pictureBytes.toBase64()), -1},
        {U("qrc:/player/icon.svg"), -1},
        {U("fifo"), -1},
        {U("/dev/zero"), -1},
        {U("link-zero"), -1},
        {U("sub/../inside.png"), pictureBytes.size()},
        // A host names another machine's file, even when the rest reads as a local path.
        {U("file:/") + run.File(U("inside.png")), -1},
        {U("file://localhost") + run.File(U("inside.png")), -1},
        // The kernel would read a name cut at the NUL: inside.png.
        {U("inside.png%00"), -1},
        {U("inside.png%00.txt"), -1},
    };
    for (const auto& c : cases) {
        // The data: case carries the whole picture in base64, so the name is cut to 60 characters
        // in failure messages.
        SCOPED_TRACE(c.name.left(60).toStdString());
        // An empty answer that is no null variant: the document loads nothing itself.
        const QVariant resource =
            view->loadResource(QTextDocument::StyleSheetResource, QUrl(c.name));
        EXPECT_FALSE(resource.isNull());
        EXPECT_EQ(resource.toByteArray().size(), c.loaded < 0 ? 0 : c.loaded);
        // A picture comes decoded, and only from a file that was read and holds one.
        const QVariant picture = view->loadResource(QTextDocument::ImageResource, QUrl(c.name));
        EXPECT_FALSE(picture.isNull());
        // bound.png separates the two requests: as a style sheet it gives its 4,194,304 bytes, but
        // those bytes are no picture, so the image request must give an empty answer.
        EXPECT_EQ(picture.typeId() == QMetaType::QImage, c.loaded == pictureBytes.size());
        EXPECT_TRUE(picture.typeId() == QMetaType::QImage || picture.toByteArray().isEmpty());
    }
}

// An installation unpacked from an old archive into a folder whose name is GBK bytes.
TEST_F(HelpPageResourcesTest, APageInARunDirectoryWhoseNameIsNoUtf8ShowsWithItsPictures) {
    const NoUtf8Folder folder(run.Path());
    ASSERT_TRUE(folder.Made());
    // Must come before OpenHelpPage, so that the page and its pictures are looked for in this
    // folder and not in the fixture's directory.
    SetRunDirectory(folder.Path());
    folder.Write(U("help.htm"), "<p>help of the old archive</p><img src=\"sub/inner.png\">");
    folder.Write(U("sub/inner.png"), pictureBytes);
    folder.Write(U("inside.png"), pictureBytes);
    QTextBrowser* view = OpenHelpPage();

    EXPECT_TRUE(view->toPlainText().contains(U("help of the old archive")));
    // sub/../inside.png climbs but ends inside the folder, so it loads. What counts is where a
    // name ends up, not whether it contains two dots.
    for (const char* name : {"sub/inner.png", "inside.png", "sub/../inside.png"}) {
        SCOPED_TRACE(name);
        const QVariant picture = view->loadResource(QTextDocument::ImageResource, QUrl(U(name)));
        EXPECT_EQ(picture.typeId(), QMetaType::QImage);
    }
    // The folder that holds the run directory stays outside it.
    EXPECT_TRUE(view->loadResource(QTextDocument::ImageResource, QUrl(U("../inside.png")))
                    .toByteArray()
                    .isEmpty());
}

TEST_F(HelpPageResourcesTest, APageNamingDevicesAndFifosShowsAtOnceWithoutThem) {
    Fifo(U("fifo"));
    // inside.png comes after the device and the fifo, so it shows only if neither of them stops
    // the loading. The device is named a second time as a CSS background, which reaches the loader
    // by another way than an img tag.
    const QByteArray page = "<p>before</p><img src=\"/dev/zero\"><img src=\"fifo\">"
                            "<img src=\"inside.png\"><p style=\"background-image: url(/dev/zero)\">"
                            "after</p>";
    run.Write(U("help.htm"), page);
    QTextBrowser* view = OpenHelpPage();
    EXPECT_TRUE(view->toPlainText().contains(U("before")));
    EXPECT_TRUE(view->toPlainText().contains(U("after")));
    // The document keeps the picture that it has decoded, or else the bytes it was given.
    const auto picture = [view](const char* name) {
        const QVariant kept =
            view->document()->resource(QTextDocument::ImageResource, QUrl(U(name)));
        switch (kept.typeId()) {
        case QMetaType::QImage:
            return kept.value<QImage>();
        case QMetaType::QPixmap:
            return kept.value<QPixmap>().toImage();
        default:
            // Empty bytes give a null image, so a refused name and a file without a picture look
            // the same to the checks below.
            return QImage::fromData(kept.toByteArray());
        }
    };
    EXPECT_EQ(picture("inside.png").size(), QSize(4, 4));
    EXPECT_TRUE(picture("fifo").isNull());
    EXPECT_TRUE(picture("/dev/zero").isNull());
}

// A small file can hold a big picture, and a page can name one file under many names: the
// pictures of a page are decoded up to a bound on their pixels, not only on their files.
TEST_F(HelpPageResourcesTest, ThePicturesOfAPageAreDecodedWithinABoundOnTheirPixels) {
    QImage big(1000, 1000, QImage::Format_RGB32);
    big.fill(Qt::blue);
    big.save(run.File(U("big.png")), "PNG");
    // Keeps the file bound out of the result: 40 copies below 64 KiB come to less than 2.5 MiB, so
    // only a bound on pixels can stop them.
    ASSERT_LT(QFileInfo(run.File(U("big.png"))).size(), 64 * 1024);
    constexpr int Copies = 40;
    QByteArray page = "<p><img src=\"inside.png\"></p>";
    for (int k = 0; k < Copies; ++k) {
        // The query makes each address a different resource for the document, while all of them
        // name the same file.
        page += "<img src=\"big.png?" + QByteArray::number(k) + "\">";
    }
    run.Write(U("help.htm"), page);
    QTextBrowser* view = OpenHelpPage();
    const auto decoded = [view](const QString& name) {
        const QVariant kept = view->document()->resource(QTextDocument::ImageResource, QUrl(name));
        switch (kept.typeId()) {
        case QMetaType::QImage:
            return kept.value<QImage>().size();
        case QMetaType::QPixmap:
            return kept.value<QPixmap>().size();
        default:
            return QImage::fromData(kept.toByteArray()).size();
        }
    };
    // Named first on the page, so it is decoded before the big copies use up the allowance.
    EXPECT_EQ(decoded(U("inside.png")), QSize(4, 4));
    qint64 pixels = 0;
    int shown = 0;
    for (int k = 0; k < Copies; ++k) {
        const QSize size = decoded(U("big.png?%1").arg(k));
        // A refused copy has the size 0x0 and adds nothing. The cast comes before the
        // multiplication so that the product is computed in 64 bits.
        pixels += static_cast<qint64>(size.width()) * size.height();
        shown += size.isEmpty() ? 0 : 1;
    }
    // Without this lower limit, a loader that refused every picture would pass.
    EXPECT_GE(shown, 1);
    // 16 << 20 is 16,777,216 pixels. Each copy has 1,000,000, so at most 16 of the 40 may be
    // decoded.
    EXPECT_LE(pixels, qint64{16} << 20);
}

// Nor can one file named under many names fill the memory with its copies.
TEST_F(HelpPageResourcesTest, APageLoadsFilesWithinABoundOnTheirBytes) {
    // One sheet is 19 bytes of rule and 1,048,576 spaces, well below the bound for a single file.
    // Forty of them exceed 16 MiB, so at most 15 whole copies fit under the limit checked at the
    // end.
    run.Write(U("big.css"), "p { color: blue; }\n" + QByteArray(1 << 20, ' '));
    constexpr int Copies = 40;
    QByteArray page = "<html><head>";
    for (int k = 0; k < Copies; ++k) {
        page += "<link rel=\"stylesheet\" href=\"big.css?" + QByteArray::number(k) + "\">";
    }
    run.Write(U("help.htm"), page + "</head><body><p>help</p></body></html>");
    QTextBrowser* view = OpenHelpPage();
    EXPECT_TRUE(view->toPlainText().contains(U("help")));
    qint64 bytes = 0;
    for (int k = 0; k < Copies; ++k) {
        const QVariant kept = view->document()->resource(QTextDocument::StyleSheetResource,
                                                         QUrl(U("big.css?%1").arg(k)));
        bytes += kept.toByteArray().size();
    }
    EXPECT_GE(bytes, 1 << 20);
    EXPECT_LE(bytes, qint64{16} << 20);
}

TEST_F(HelpPageResourcesTest, AHelpPageThatIsNoRegularFileOfTheRunDirectoryShowsNothing) {
    QFile elsewhere(outside.filePath(U("outside.htm")));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write("<p>not the maker's</p>");
    elsewhere.close();
    const struct {
        const char* name;
        // Each case builds help.htm under the same name, so the making is put off until the loop
        // reaches it.
        std::function<void()> make;
    } cases[] = {
        {"fifo", [this] { Fifo(U("help.htm")); }},
        {"over the bound",
         [this] { run.Write(U("help.htm"), "<p>" + QByteArray(Bound, 'x') + "</p>"); }},
        {"link out", [this] { Link(U("help.htm"), outside.filePath(U("outside.htm"))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither a link nor a fifo can be created over an existing name. Removing a link takes
        // away the link itself and leaves its target.
        QFile::remove(run.File(U("help.htm")));
        c.make();
        EXPECT_EQ(OpenHelpPage()->toPlainText(), QString());
        // OpenHelpPage builds the new Player before the assignment destroys the old one. Resetting
        // here keeps two of them from being alive at once.
        player.reset();
    }
}

} // namespace
