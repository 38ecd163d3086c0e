// Story and folder names from old archives, whose bytes are GBK and not UTF-8, as the catalog
// shows them and as its commands reach their files.
#include "shared/file_names.h"
#include "shared/run_directory.h"
#include "tests/player/catalog_fixture.h"
#include "tests/support/no_utf8_folder.h"
#include "tests/support/wait_until.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray GbkStories = "\xB9\xCA\xCA\xC2"; // 故事
const QByteArray GbkBear = "\xD0\xA1\xD0\xDC";    // 小熊
const QByteArray NotGb18030 = "\xFF\xFE\xFF\xFE"; // no text in any encoding

// The text that a list or tree draws for an entry of the given text.
QString Shown(const QAbstractItemView* view, const QString& text) {
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view->itemDelegate());
    return delegate ? delegate->displayText(text, view->locale()) : text;
}

// The names that assistive tools read for the entries that a list or tree shows.
QStringList AccessibleNames(QAbstractItemView* view) {
    QStringList names;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(view);
    for (int k = 0; node && k < node->childCount(); ++k) {
        names << node->child(k)->text(QAccessible::Name);
    }
    return names;
}

class LegacyStoryNamesTest : public CatalogTest {
  protected:
    void SetUp() override {
        const QByteArray folder = QFile::encodeName(run.Path()) + "/" + GbkStories;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        for (const QByteArray& name : {GbkBear + ".mp3", NotGb18030 + ".mp3"}) {
            const int fd = ::open((folder + "/" + name).constData(), O_CREAT | O_WRONLY, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        folderPath_ = DecodeFileName(folder);
        bearPath_ = DecodeFileName(folder + "/" + GbkBear + ".mp3");
    }
    // The temporary folder's own clean-up cannot name these.
    void TearDown() override {
        const QByteArray folder = EncodeFileName(folderPath_);
        for (const QByteArray& name : {GbkBear + ".mp3", NotGb18030 + ".mp3"}) {
            ::unlink((folder + "/" + name).constData());
        }
        ::rmdir(folder.constData());
    }
    QListWidget* Stories() const { return Catalog()->storyList; }
    int EntryOf(const QString& path) const {
        return static_cast<int>(Entries(player->playlist()).indexOf(path));
    }
    QPoint EntryCentre(int row) const {
        return Stories()->visualItemRect(Stories()->item(row)).center();
    }

    QString folderPath_;
    QString bearPath_;
};

TEST_F(LegacyStoryNamesTest, GbkNamesShowAsTheirTextAndTheCommandsReachTheOriginalFiles) {
    Start();
    ASSERT_EQ(Tree()->Item(0)->childCount(), 1);
    const int folder = Tree()->ItemIndex(Tree()->Item(0)->child(0));
    ASSERT_EQ(Catalog()->ItemPath(folder), folderPath_);
    EXPECT_EQ(Shown(Tree(), Tree()->ItemText(folder)), U("故事"));

    ClickItem(folder);
    ASSERT_EQ(Stories()->count(), 2);
    const int bear = EntryOf(bearPath_);
    ASSERT_GE(bear, 0);
    EXPECT_EQ(Shown(Stories(), Stories()->item(bear)->text()),
              QString::number(bear + 1) + U("、小熊"));
    // Bytes that are no GB18030 text either are shown as before.
    const int other = 1 - bear;
    EXPECT_EQ(Shown(Stories(), Stories()->item(other)->text()), Stories()->item(other)->text());
    // Assistive tools read what is shown.
    EXPECT_TRUE(AccessibleNames(Tree()).contains(U("故事")))
        << AccessibleNames(Tree()).join(u'|').toStdString();
    QStringList shownEntries;
    for (int k = 0; k < Stories()->count(); ++k) {
        shownEntries << Shown(Stories(), Stories()->item(k)->text());
    }
    EXPECT_EQ(AccessibleNames(Stories()), shownEntries);

    QTest::mouseClick(Stories()->viewport(), Qt::LeftButton, {}, EntryCentre(bear));
    QTest::mouseDClick(Stories()->viewport(), Qt::LeftButton, {}, EntryCentre(bear));
    EXPECT_EQ(player->mainWindow()->statusLabel->text(), U("正在播放...小熊"));
    ASSERT_FALSE(media.opened.isEmpty());
    EXPECT_EQ(EncodeFileName(media.opened.last()), EncodeFileName(bearPath_));

    QTest::mouseClick(Stories()->viewport(), Qt::RightButton, {}, EntryCentre(bear));
    QMenu* menu = Catalog()->contextMenu;
    WAIT_UNTIL(menu->isVisible(), 5000);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(Catalog()->deleteAction).center());
    WAIT_UNTIL(!menu->isVisible(), 5000);
    struct stat info {};
    EXPECT_NE(::stat(EncodeFileName(bearPath_).constData(), &info), 0) << "the story is deleted";
    EXPECT_EQ(::stat((EncodeFileName(folderPath_) + "/" + NotGb18030 + ".mp3").constData(), &info),
              0);
}

// The settings file holds such a name as the text it shows; after a restart the playlist
// names the original file again.
TEST_F(LegacyStoryNamesTest, ASavedPlaylistPlaysTheOriginalFileAfterARestart) {
    Start();
    ClickItem(Tree()->ItemIndex(Tree()->Item(0)->child(0)));
    const int bear = EntryOf(bearPath_);
    ASSERT_GE(bear, 0);
    QTest::mouseClick(Stories()->viewport(), Qt::LeftButton, {}, EntryCentre(bear));
    QTest::mouseDClick(Stories()->viewport(), Qt::LeftButton, {}, EntryCentre(bear));
    QTest::mouseClick(player->mainWindow()->stopButton, Qt::LeftButton);
    player.reset();
    EXPECT_EQ(ReadSetting(U("播放列表"), U("歌曲%1").arg(bear + 1)),
              run.Path() + U("/故事/小熊.mp3"));

    Start();
    ASSERT_EQ(Stories()->count(), 2);
    EXPECT_EQ(EncodeFileName(player->state.currentStoryPath), EncodeFileName(bearPath_));
    QTest::mouseClick(player->mainWindow()->playButton, Qt::LeftButton);
    ASSERT_FALSE(media.opened.isEmpty());
    EXPECT_EQ(EncodeFileName(media.opened.last()), EncodeFileName(bearPath_));
}

// The player installed in a folder whose name is GBK bytes, as unpacked from an old archive: its
// stories are listed, played, kept in the playlist over a restart and deleted there.
TEST_F(CatalogTest, TheStoriesOfARunDirectoryWhoseNameIsNoUtf8PlayAndDelete) {
    const NoUtf8Folder folder(run.Path());
    ASSERT_TRUE(folder.Made());
    SetRunDirectory(folder.Path());
    const QString bear = folder.Write(U("小熊.mp3"), "");
    const QString tigers = folder.Write(U("儿歌/两只老虎.mp3"), "");
    Start();
    ASSERT_EQ(Catalog()->ItemPath(0), folder.Path());
    EXPECT_EQ(SortedChildren(0), (QStringList{U("儿歌"), U("小熊.mp3")}));
    QListWidget* stories = Catalog()->storyList;
    const auto centre = [&stories](int row) {
        return stories->visualItemRect(stories->item(row)).center();
    };
    ClickItem(Child(0, "小熊.mp3"));
    ASSERT_EQ(Entries(stories), QStringList{U("1、小熊")});
    QTest::mouseClick(stories->viewport(), Qt::LeftButton, {}, centre(0));
    QTest::mouseDClick(stories->viewport(), Qt::LeftButton, {}, centre(0));
    ASSERT_FALSE(media.opened.isEmpty());
    EXPECT_EQ(EncodeFileName(media.opened.last()), EncodeFileName(bear));
    QTest::mouseClick(player->mainWindow()->stopButton, Qt::LeftButton);
    player.reset();

    Start();
    EXPECT_EQ(EncodeFileName(player->state.currentStoryPath), EncodeFileName(bear));
    ClickItem(Child(0, "儿歌"));
    ASSERT_EQ(Entries(stories = Catalog()->storyList), QStringList{U("1、两只老虎")});
    QTest::mouseClick(stories->viewport(), Qt::LeftButton, {}, centre(0));
    QTest::mouseDClick(stories->viewport(), Qt::LeftButton, {}, centre(0));
    EXPECT_EQ(EncodeFileName(media.opened.last()), EncodeFileName(tigers));
    QTest::mouseClick(stories->viewport(), Qt::RightButton, {}, centre(0));
    QMenu* menu = Catalog()->contextMenu;
    WAIT_UNTIL(menu->isVisible(), 5000);
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(Catalog()->deleteAction).center());
    WAIT_UNTIL(!menu->isVisible(), 5000);
    EXPECT_FALSE(folder.Exists(U("儿歌/两只老虎.mp3"))) << "the story is deleted";
    EXPECT_TRUE(folder.Exists(U("小熊.mp3")));
}

} // namespace
