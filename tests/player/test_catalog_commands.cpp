/*
 * Checks what the user's commands in the catalog do: choosing a tree item, double-clicking a
 * story, pressing play, deleting through the context menu, and hiding or showing the window. Two
 * lists run in parallel here, the numbered names in the catalog's story list and the full paths in
 * the player's playlist, and most checks compare both after a command. Files and settings are
 * written before Start(), because the player reads them while starting. Results are read from the
 * lists, the player's state, the fake media's record of calls, the settings file and the disk.
 */
#include "shared/file_search.h"
#include "shared/run_directory.h"
#include "shared/text_helpers.h"
#include "tests/player/catalog_fixture.h"
#include "tests/support/wait_until.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <unistd.h>

namespace {

// The text of the placeholder child that a folder carries until its content is loaded.
const char* const Marker = "该文件夹下有子目录";

class CatalogCommandsTest : public CatalogTest {
  protected:
    QListWidget* Stories() const { return Catalog()->storyList; }
    QListWidget* Paths() const { return player->playlist(); }
    QLabel* Status() const { return player->mainWindow()->statusLabel; }

    // A playlist restored at start, one full path per entry.
    void RestoredPlaylist(const QStringList& paths) {
        // Has to run before Start(), which reads this file. Entries count from 1: two paths give a
        // total of 2 and the keys 歌曲1 and 歌曲2.
        QByteArray text = "[播放列表]\n总体歌曲数=" + QByteArray::number(paths.size()) + "\n";
        for (int k = 0; k < paths.size(); ++k) {
            text += "歌曲" + QByteArray::number(k + 1) + "=" + paths[k].toUtf8() + "\n";
        }
        run.Write(U("设置.ini"), text);
    }
    void ChooseEntry(int row) const {
        QTest::mouseClick(Stories()->viewport(), Qt::LeftButton, {}, EntryCentre(row));
    }
    QPoint EntryCentre(int row) const {
        return Stories()->visualItemRect(Stories()->item(row)).center();
    }
    int EntryNamed(const char* name) const {
        for (int k = 0; k < Stories()->count(); ++k) {
            // The separator is part of the comparison, so "a" does not match "1、ba". A name that
            // itself holds the separator also matches by its last part: "下" would find "1、上、下".
            if (Stories()->item(k)->text().endsWith(U("、") + U(name))) {
                return k;
            }
        }
        return -1;
    }
    // Right button on the story list at a point, then the menu entry.
    void ChooseFromMenu(QAction* action, QPoint at = QPoint(5, 250)) const {
        // The default point lies near the bottom of the list, below the entries of a short list,
        // so the click touches no entry.
        QTest::mouseClick(Stories()->viewport(), Qt::RightButton, {}, at);
        QMenu* menu = Catalog()->contextMenu;
        // The entry can be aimed at only once the menu is on screen; the second wait lets the
        // command's menu close before the test goes on.
        WAIT_UNTIL(menu->isVisible(), 5000);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        WAIT_UNTIL(!menu->isVisible(), 5000);
    }
    void PressCatalogButton() const {
        QTest::mouseClick(player->mainWindow()->catalogButton, Qt::LeftButton);
    }
    // Read back from the settings file, so it shows what was saved and not merely what the window
    // does.
    QString Shown() const { return ReadSetting(U("界面布局"), U("是否显示文件列表窗口")); }
};

// The "*.mp3" names of a folder in the file system's order, by a plain loop.
QStringList StoryNamesOnDisk(const QString& folder) {
    // Lists the folder through QDir, independently of the program's own search, and leaves the
    // order unsorted so that it can be compared with the order the program shows.
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (name.endsWith(U(".mp3"), Qt::CaseInsensitive)) {
            names << name;
        }
    }
    return names;
}

// Six of the seven files count: "c.txt" has another extension, "X.MP3" is accepted despite its
// capitals, and the story in the sub-folder is not looked for.
TEST_F(CatalogCommandsTest, AnUnloadedFolderListsEveryMp3OfItInSearchOrder) {
    for (const char* name : {"a.mp3", "b.mp3", "c.txt", "d.e.mp3", "X.MP3", "q.mp3", "k.mp3"}) {
        run.Write(U("F/") + U(name), "x");
    }
    run.Write(U("F/sub/deep.mp3"), "x");
    Start();
    const int f = Child(0, "F");
    // The marker right after the folder's own index proves that the folder is not loaded yet,
    // which is the case under test.
    ASSERT_EQ(Tree()->ItemText(f + 1), U(Marker));
    const QString treeBefore = Dump();

    ClickItem(f);
    const QString folder = run.File(U("F"));
    QStringList entries;
    QStringList paths;
    for (const QString& name : StoryNamesOnDisk(folder)) {
        // Only the last extension is cut off, so "d.e.mp3" is listed as "d.e"; the playlist keeps
        // the full file name.
        entries << QString::number(entries.size() + 1) + U("、") +
                       QFileInfo(name).completeBaseName();
        paths << folder + U("/") + name;
    }
    EXPECT_EQ(entries.size(), 6);
    EXPECT_EQ(Entries(Stories()), entries);
    EXPECT_EQ(Entries(Paths()), paths);
    EXPECT_EQ(player->state.currentFolder, folder);
    // Filling the list selects nothing, and the unchanged dump below shows that choosing a folder
    // does not load it into the tree.
    EXPECT_EQ(Stories()->currentRow(), -1);
    EXPECT_EQ(Dump(), treeBefore);
}

TEST_F(CatalogCommandsTest, SingleItemChoices) {
    run.MakeFolder(U("OnlySub/inner"));
    for (int k = 0; k < 5; ++k) {
        run.Write(U("Five/s%1.mp3").arg(k), "x");
    }
    run.Write(U("F/x.y.mp3"), "x");
    run.Write(U("F/z.mp3"), "x");
    run.Write(U("第2集.上/s.mp3"), "x");
    run.Write(U("NoDot/s.mp3"), "x");
    Start();
    Catalog()->extensionList->addItem(U("*")); // so that the tree shows x.y.mp3

    // Its marker stands only for a sub-folder: the folder course finds no story.
    ClickItem(Child(0, "OnlySub"));
    EXPECT_EQ(Entries(Stories()), QStringList());
    EXPECT_EQ(Entries(Paths()), QStringList());

    // Five entries are listed first so that the single entries expected below also prove that a
    // choice replaces both lists instead of adding to them.
    ClickItem(Child(0, "Five"));
    ASSERT_EQ(Stories()->count(), 5);
    const int f = Child(0, "F");
    // F must be loaded before its story has an item of its own to click.
    Tree()->ExpandItem(f);
    ClickItem(Child(f, "x.y.mp3"));
    EXPECT_EQ(Entries(Stories()), QStringList{U("1、x.y")});
    EXPECT_EQ(Entries(Paths()), QStringList{run.File(U("F/x.y.mp3"))});
    EXPECT_EQ(player->state.currentFolder, run.File(U("F")));

    // Loaded folders: a "." in the name gives an entry, none gives an empty list.
    const int dotted = Child(0, "第2集.上");
    Tree()->ExpandItem(dotted);
    ClickItem(dotted);
    // The folder's name is treated like a file name and cut at its last dot: "第2集.上" becomes
    // "第2集". The playlist gets the folder's own path, and currentFolder is the folder that
    // contains it.
    EXPECT_EQ(Entries(Stories()), QStringList{U("1、第2集")});
    EXPECT_EQ(Entries(Paths()), QStringList{run.File(U("第2集.上"))});
    EXPECT_EQ(player->state.currentFolder, run.Path());
    const int noDot = Child(0, "NoDot");
    Tree()->ExpandItem(noDot);
    ClickItem(noDot);
    EXPECT_EQ(Entries(Stories()), QStringList());
    EXPECT_EQ(Entries(Paths()), QStringList{run.File(U("NoDot"))});

    // The root is loaded from the start and takes the same course, but currentFolder becomes the
    // run directory itself and not its parent.
    ClickItem(0);
    EXPECT_EQ(Entries(Stories()), QStringList());
    EXPECT_EQ(Entries(Paths()), QStringList{run.Path()});
    EXPECT_EQ(player->state.currentFolder, run.Path());
}

TEST_F(CatalogCommandsTest, DoubleClickPlaysTheSelectedStoryFromItsBeginning) {
    const QStringList stories{run.Write(U("s/小白兔.mp3"), "x"), run.Write(U("s/小狗.mp3"), "x"),
                              run.Write(U("s/小猪.mp3"), "x")};
    RestoredPlaylist(stories);
    Start();
    ASSERT_EQ(Entries(Stories()), (QStringList{U("1、小白兔"), U("2、小狗"), U("3、小猪")}));
    // Starting may already have called stop, so only the difference from here on counts.
    const int stopsBefore = media.stops;

    ChooseEntry(2);
    QTest::mouseDClick(Stories()->viewport(), Qt::LeftButton, {}, EntryCentre(2));
    // The state counts stories from 1, so row 2 gives index 3.
    EXPECT_EQ(player->state.currentStoryIndex, 3);
    EXPECT_EQ(Status()->text(), U("正在播放...小猪"));
    EXPECT_EQ(player->state.currentStoryPath, stories[2]);
    EXPECT_EQ(media.opened, QStringList{stories[2]});
    EXPECT_EQ(media.plays, QList<long long>{-1});
    EXPECT_EQ(media.stops, stopsBefore);
}

TEST_F(CatalogCommandsTest, DoubleClickWithNothingSelected) {
    run.Write(U("F/a.mp3"), "x");
    Start();
    ClickItem(Child(0, "F"));
    ASSERT_EQ(Stories()->count(), 1);
    // The click falls below the only entry, where nothing is selected. The player still goes
    // through the course of playing: index 0, an empty name in the status and an empty path handed
    // to the media component.
    QTest::mouseDClick(Stories()->viewport(), Qt::LeftButton, {}, QPoint(5, 250));
    EXPECT_EQ(player->state.currentStoryIndex, 0);
    EXPECT_EQ(Status()->text(), U("正在播放..."));
    EXPECT_EQ(player->state.currentStoryPath, QString());
    EXPECT_EQ(media.opened, QStringList{QString()});
}

TEST_F(CatalogCommandsTest, PlayWithoutACurrentStoryPlaysThePathOfTheSelectedEntry) {
    // Restored entries, none of them current: no tree item was chosen, so currentFolder
    // names no folder of theirs.
    const QStringList stories{run.Write(U("s/a.mp3"), "x"), run.Write(U("s/b.mp3"), "x")};
    // Story 9 of 2 does not exist, so the start leaves no current story path, and the play button
    // has to fall back on the selected entry.
    run.Write(U("设置.ini"), "[播放列表]\n总体歌曲数=2\n当前播放歌曲=9\n歌曲1=" +
                                 stories[0].toUtf8() + "\n歌曲2=" + stories[1].toUtf8() + "\n");
    run.Write(U("F/X.MP3"), "x");
    Start();
    ASSERT_TRUE(player->state.currentStoryPath.isEmpty());
    ChooseEntry(1);
    QTest::mouseClick(player->mainWindow()->playButton, Qt::LeftButton);
    EXPECT_EQ(media.opened, QStringList{stories[1]});
    EXPECT_EQ(player->state.currentStoryPath, stories[1]);

    // A story whose extension is not ".mp3" in lower case.
    player->state.currentStoryPath.clear();
    // Choosing F replaces the restored entries. The path expected below keeps the capitals of
    // "X.MP3"; a path put together from the shown name and ".mp3" would name no such file where
    // case matters.
    ClickItem(Child(0, "F"));
    ChooseEntry(0);
    QTest::mouseClick(player->mainWindow()->playButton, Qt::LeftButton);
    EXPECT_EQ(media.opened.last(), run.File(U("F/X.MP3")));
    // Playing through the button leaves the index alone: it is still the 9 from the settings.
    EXPECT_EQ(player->state.currentStoryIndex, 9);
}

// Until the start-up has restored the playlist, a choice in the tree would fill the story
// list that the restore then appends to, and shift it against the playlist.
TEST_F(CatalogCommandsTest, AClickInTheTreeDuringTheStartUpChoosesNothing) {
    // A run directory whose name holds a "." gives the root a story-list entry of its own.
    const QString folder = U("故事.盒");
    run.MakeFolder(folder);
    // Must come before Start(), so that the player scans the folder with the dot in its name
    // instead of the one that run set up.
    SetRunDirectory(run.File(folder));
    const QStringList stories{run.Write(folder + U("/a.mp3"), "x"),
                              run.Write(folder + U("/b.mp3"), "x")};
    // Ten folders with a story each give the start-up scan something to work through while events
    // are let in.
    for (int k = 0; k < 10; ++k) {
        run.Write(folder + U("/F%1/s.mp3").arg(k), "x");
    }
    run.Write(folder + U("/设置.ini"),
              "[播放列表]\n总体歌曲数=2\n当前播放歌曲=2\n歌曲1=" + stories[0].toUtf8() +
                  "\n歌曲2=" + stories[1].toUtf8() + "\n");
    bool clickedDuringScan = false;
    auto clicker = std::make_unique<QObject>();
    // Fires when the start-up first handles events. By then player is assigned, since Start() sets
    // it before calling Player::Start(), so the callback can use the tree.
    QTimer::singleShot(0, clicker.get(), [&] {
        // An empty playlist shows that the click came before the restore; without this check the
        // test could pass with a click that came too late.
        clickedDuringScan = player->playlist()->count() == 0;
        ClickItem(0);
        QTest::keyClick(Tree(), Qt::Key_Down);
    });
    Start();
    ASSERT_TRUE(clickedDuringScan);
    EXPECT_EQ(Entries(Stories()), (QStringList{U("1、a"), U("2、b")}));
    EXPECT_EQ(Entries(Paths()), stories);
    // The saved current story 2 is row 1, and the click and the key press have not moved the
    // selection away from it.
    EXPECT_EQ(Stories()->currentRow(), 1);
    EXPECT_EQ(player->state.currentFolder, QString());

    // The delete removes the story that the selected entry names.
    const QString selected = TextAfter(Stories()->currentItem()->text(), U("、"));
    ChooseFromMenu(Catalog()->deleteAction);
    EXPECT_FALSE(QFileInfo::exists(run.File(folder + U("/") + selected + U(".mp3"))));
    // The two results add up as 0 or 1 each, so a sum of 1 means that exactly one of the stories
    // was removed.
    EXPECT_EQ(QFileInfo::exists(stories[0]) + QFileInfo::exists(stories[1]), 1);

    // Once started, a click chooses.
    ClickItem(0);
    // The root's name "故事.盒" is cut at its dot. The same click during the scan would have put this
    // entry ahead of the restored ones.
    EXPECT_EQ(Entries(Stories()), QStringList{U("1、故事")});
}

TEST_F(CatalogCommandsTest, DeleteRemovesTheStoryAndBothEntriesAndKeepsTheNumbers) {
    const QStringList stories{run.Write(U("s/a.mp3"), "x"), run.Write(U("s/b.mp3"), "x"),
                              run.Write(U("s/c.mp3"), "x")};
    run.Write(U("F/f.mp3"), "x");
    RestoredPlaylist(stories);
    Start();
    const int f = Child(0, "F");
    Tree()->ExpandItem(f);
    // Taken with F expanded, to show later that the rebuild of the tree keeps the record although
    // F comes back collapsed.
    const QStringList record = Record();
    ChooseEntry(1);
    QTest::mouseDClick(Stories()->viewport(), Qt::LeftButton, {}, EntryCentre(1));
    ASSERT_EQ(media.opened.last(), stories[1]); // b plays while it is deleted
    // A copy by value, so the delete cannot change it along with the player's state.
    const PlayerState before = player->state;

    // The right button on another entry leaves the selection on 2、b.
    ChooseFromMenu(Catalog()->deleteAction, EntryCentre(2));
    EXPECT_FALSE(QFileInfo::exists(stories[1]));
    EXPECT_TRUE(QFileInfo::exists(stories[0]));
    EXPECT_TRUE(QFileInfo::exists(stories[2]));
    // The entries are not renumbered: "3、c" keeps its 3 although it now stands in row 1.
    EXPECT_EQ(Entries(Stories()), (QStringList{U("1、a"), U("3、c")}));
    EXPECT_EQ(Entries(Paths()), (QStringList{stories[0], stories[2]}));
    EXPECT_EQ(Stories()->currentRow(), -1);
    EXPECT_EQ(player->state.currentFolder, before.currentFolder);
    EXPECT_EQ(player->state.currentStoryIndex, before.currentStoryIndex);
    EXPECT_EQ(player->state.currentStoryPath, before.currentStoryPath);
    EXPECT_EQ(Record(), record);
    EXPECT_TRUE(Tree()->IsExpanded(0));
    EXPECT_EQ(Children(Child(0, "F")), QStringList{U(Marker)}); // rebuilt, only the root open

    // Row 1 now has to lead to c. If only one of the two lists had lost its entry, the row would
    // point at another path.
    ChooseEntry(1);
    QTest::mouseDClick(Stories()->viewport(), Qt::LeftButton, {}, EntryCentre(1));
    EXPECT_EQ(media.opened.last(), stories[2]);
    EXPECT_EQ(Status()->text(), U("正在播放...c"));
}

TEST_F(CatalogCommandsTest, DeleteTakesTheWholeNameAfterTheFirstSeparator) {
    run.Write(U("F/a.mp3"), "x");
    const QString both = run.Write(U("F/上、下.mp3"), "x");
    Start();
    ClickItem(Child(0, "F"));
    // The folder is listed in the file system's order, so the row has to be looked up. The entry's
    // text holds the separator twice, and only the part up to the first one is the number.
    const int row = EntryNamed("上、下");
    ASSERT_GE(row, 0);
    ChooseEntry(row);
    ChooseFromMenu(Catalog()->deleteAction);
    EXPECT_FALSE(QFileInfo::exists(both));
    EXPECT_TRUE(QFileInfo::exists(run.File(U("F/a.mp3"))));
    EXPECT_EQ(Stories()->count(), 1);
}

TEST_F(CatalogCommandsTest, DeleteWithoutSelectionAndAddDoNothing) {
    const QString a = run.Write(U("F/a.mp3"), "x");
    Start();
    ClickItem(Child(0, "F"));
    const QStringList stories = Entries(Stories());
    const QStringList paths = Entries(Paths());

    // Nothing is selected after a choice in the tree, so this delete has no entry to act on. The
    // add command below is tried with an entry selected and changes nothing either.
    ChooseFromMenu(Catalog()->deleteAction);
    ChooseEntry(0);
    ChooseFromMenu(Catalog()->addAction);
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(Entries(Stories()), stories);
    EXPECT_EQ(Entries(Paths()), paths);
    EXPECT_EQ(Stories()->currentRow(), 0);
}

// The entry that the delete acts on is the one the list shows as selected: a Control-click
// that takes the selection off the chosen entry leaves none, though that entry stays current.
TEST_F(CatalogCommandsTest, AnEntryWhoseSelectionTheUserTookOffIsNotDeleted) {
    const QString a = run.Write(U("F/a.mp3"), "x");
    Start();
    ClickItem(Child(0, "F"));
    ChooseEntry(0);
    // In Qt a Control-click on a selected entry takes off the selection but leaves the entry
    // current, so a delete that asked for the current row would still find row 0.
    QTest::mouseClick(Stories()->viewport(), Qt::LeftButton, Qt::ControlModifier, EntryCentre(0));
    ASSERT_TRUE(Stories()->selectedItems().isEmpty());

    ChooseFromMenu(Catalog()->deleteAction);
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(Entries(Stories()), QStringList{U("1、a")});
    QTest::mouseDClick(Stories()->viewport(), Qt::LeftButton, {}, QPoint(5, 250));
    // Index 0 again stands for no selected entry, so playing follows the same rule as deleting.
    EXPECT_EQ(player->state.currentStoryIndex, 0);
}

TEST_F(CatalogCommandsTest, DeleteNeverRemovesAnythingButAStoryFileOfTheRunDirectory) {
    // The folder has to exist, because the climbing path below goes through it and ".." resolves
    // only from a real folder.
    run.MakeFolder(U("s"));
    QTemporaryDir outside;
    const QString victim = outside.filePath(U("victim.mp3"));
    QFile(victim).open(QIODevice::WriteOnly);
    const QString climbing =
        run.Path() + U("/s/../../") + QFileInfo(outside.path()).fileName() + U("/victim.mp3");
    // Guards the set-up: the path leads to the victim only if both temporary folders share a
    // parent. Otherwise the file would survive merely because the path was wrong.
    ASSERT_TRUE(QFileInfo::exists(climbing));
    const QString link = run.File(U("s/link.mp3"));
    ASSERT_EQ(::symlink(victim.toUtf8().constData(), link.toUtf8().constData()), 0);
    run.MakeFolder(U("s/folder.mp3"));
    const QString notes = run.Write(U("s/notes.txt"), "x");
    const QString kept = run.Write(U("s/kept.mp3"), "x");
    // A folder beside the run directory whose name begins with the run directory's name.
    const QString sibling = run.Path() + U("x");
    QDir().mkpath(sibling);
    const QString evil = sibling + U("/evil.mp3");
    QFile(evil).open(QIODevice::WriteOnly);
    const QString intoSibling =
        run.Path() + U("/../") + QFileInfo(run.Path()).fileName() + U("x/evil.mp3");
    ASSERT_TRUE(QFileInfo::exists(intoSibling));
    // Each path breaks one condition, by place, by kind or by extension, except the link, which is
    // itself an entry of the run directory.
    const QStringList paths{climbing, victim, run.File(U("s/folder.mp3")),
                            notes,    link,   intoSibling};
    RestoredPlaylist(paths + QStringList{kept});
    Start();
    ASSERT_EQ(Stories()->count(), 7);

    for (int k = 0; k < paths.size(); ++k) {
        // Row 0 each time, because a delete takes the entry out of both lists even when the file
        // stays. After six rounds only the kept story is left.
        ChooseEntry(0);
        ChooseFromMenu(Catalog()->deleteAction);
    }
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo::exists(evil));
    // This folder lies beside the run directory and not in it, so the test clears it away itself.
    QDir(sibling).removeRecursively();
    EXPECT_TRUE(QFileInfo(run.File(U("s/folder.mp3"))).isDir());
    EXPECT_TRUE(QFileInfo::exists(notes));
    EXPECT_FALSE(QFileInfo(link).isSymLink()); // the link itself is a story file inside
    EXPECT_EQ(Entries(Paths()), QStringList{kept});

    // An entry whose name climbs out of currentFolder deletes the file it stands for only.
    ClickItem(Child(0, "s"));
    const int row = EntryNamed("kept");
    ASSERT_GE(row, 0);
    // Only the shown text is changed; the playlist still holds the path of the kept story. The
    // delete must go by that path, so the kept story goes and the victim stays.
    Stories()->item(row)->setText(U("1、../../") + QFileInfo(outside.path()).fileName() +
                                  U("/victim"));
    ChooseEntry(row);
    ChooseFromMenu(Catalog()->deleteAction);
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_FALSE(QFileInfo::exists(kept));
}

// A file name may hold line breaks; saved in the playlist it must not add lines of its own to
// the settings file. The entry is skipped at the next start, and the rest comes back.
TEST_F(CatalogCommandsTest, AStoryWhoseNameHoldsLineBreaksCannotWriteOtherSettings) {
    const QString a = run.Write(U("F/a.mp3"), "x");
    // Written out unchanged, this name would open a section of its own, set a version there and
    // then set the volume to 99.
    run.Write(U("F/x\n[软件版本]\n版本=9\r[界面布局]\r音量位置=99.mp3"), "x");
    Start();
    ClickItem(Child(0, "F"));
    ASSERT_EQ(Paths()->count(), 2);
    player->mainWindow()->volumeBar->setValue(40);
    QTest::mouseClick(player->mainWindow()->stopButton, Qt::LeftButton);

    EXPECT_EQ(ReadSetting(U("软件版本"), U("版本")), QString());
    EXPECT_EQ(ReadSetting(U("界面布局"), U("音量位置")), U("40"));
    // The saved total still counts both stories, so the next start has to cope with an entry that
    // it cannot use.
    EXPECT_EQ(ReadSetting(U("播放列表"), U("总体歌曲数")), U("2"));
    // The first player has to be gone before the second one starts on the same settings file.
    player.reset();
    Start();
    EXPECT_EQ(Entries(Paths()), QStringList{a});
    EXPECT_EQ(Entries(Stories()), QStringList{U("1、a")});
    EXPECT_EQ(player->mainWindow()->volumeBar->value(), 40);
}

TEST_F(CatalogCommandsTest, CatalogButtonHidesAndShowsAndBringsBackAClosedCatalog) {
    const QStringList stories{run.Write(U("s/a.mp3"), "x"), run.Write(U("s/b.mp3"), "x")};
    RestoredPlaylist(stories);
    Start();
    CatalogWindow* first = Catalog();
    first->move(300, 400);
    // Read back after the move, so that the later comparison does not depend on the place asked
    // for.
    const QPoint place = first->pos();

    PressCatalogButton();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(Shown(), U("假"));
    PressCatalogButton();
    EXPECT_TRUE(first->isVisible());
    // Hiding keeps the window object, and with it the place and the story list.
    EXPECT_EQ(Catalog(), first);
    EXPECT_EQ(first->pos(), place);
    EXPECT_EQ(Shown(), U("真"));
    EXPECT_EQ(Stories()->count(), 2);

    // Closing differs from hiding: the next press builds a new window, docked below the main
    // window, with an empty story list and only the root in its record. The playlist belongs to
    // the player and survives.
    first->close();
    PressCatalogButton();
    ASSERT_NE(Catalog(), nullptr);
    EXPECT_NE(Catalog(), first);
    EXPECT_TRUE(Catalog()->isVisible());
    EXPECT_EQ(Shown(), U("真"));
    const QRect main = player->mainWindow()->frameGeometry();
    EXPECT_EQ(Catalog()->frameGeometry().topLeft(),
              QPoint(main.left(), main.top() + main.height()));
    EXPECT_EQ(Stories()->count(), 0);
    EXPECT_EQ(Entries(Paths()), stories);
    EXPECT_EQ(Record(), QStringList{U("0")});

    // With an empty story list there is no selection: delete removes nothing.
    ChooseFromMenu(Catalog()->deleteAction);
    EXPECT_EQ(Entries(Paths()), stories);
    EXPECT_TRUE(QFileInfo::exists(stories[0]));
}

} // namespace
