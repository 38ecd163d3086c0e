/*
 * Checks the catalog's tree: which folders and stories it shows, how folders load when expanded,
 * and how it is rebuilt when one is collapsed. An unloaded folder has one marker child; expanding
 * replaces it with the folder's content and adds the folder's index to the record, and collapsing
 * takes that index out, rebuilds the tree from disk and expands the recorded folders again. Scans
 * let events through, so some tests click or close windows while one is running. The last tests
 * cover the tree widget alone and the splitting of paths.
 */
#include "shared/file_names.h"
#include "shared/file_search.h"
#include "tests/player/catalog_fixture.h"
#include "tests/support/wait_until.h"

#include <QFrame>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The placeholder child of a folder that is not loaded yet; comparing with it tells an unloaded
// folder from a loaded or an empty one.
const char* const Marker = "该文件夹下有子目录";

using CatalogTreeTest = CatalogTest;

TEST_F(CatalogTreeTest, FormControlsCarryTheirNamesPlacesAndContent) {
    Start();
    CatalogWindow* w = Catalog();
    EXPECT_EQ(w->windowTitle(), U("故事目录"));
    EXPECT_EQ(w->size(), QSize(463, 295));
    EXPECT_TRUE(w->isVisible());
    struct Place {
        const char* name;
        QRect geometry;
        bool visible;
    } const places[] = {
        {"目录树型框", {0, 0, 177, 264}, true},       {"外形框1", {176, 0, 6, 264}, true},
        {"列表框2", {182, 0, 275, 264}, true},        {"外形框2", {0, 264, 458, 2}, true},
        {"目录树型框记录", {104, 40, 64, 64}, false}, {"列表框1", {104, 104, 64, 56}, false},
        {"扩展名列表", {104, 160, 64, 56}, false},
    };
    for (const Place& p : places) {
        // The controls are looked up by object name, so the names are part of what is checked, the
        // hidden lists included.
        const auto* control = w->findChild<QWidget*>(U(p.name));
        ASSERT_NE(control, nullptr) << p.name;
        EXPECT_EQ(control->geometry(), p.geometry) << p.name;
        EXPECT_EQ(control->isVisible(), p.visible) << p.name;
        EXPECT_TRUE(control->isEnabled()) << p.name;
    }
    EXPECT_TRUE(Tree()->font().bold());
    EXPECT_EQ(Tree()->font().pixelSize(), 12);
    EXPECT_EQ(Entries(w->findChild<QListWidget*>(U("扩展名列表"))), QStringList{U("mp3")});
    EXPECT_EQ(w->findChild<QListWidget*>(U("列表框2"))->count(), 0);

    const auto* menu = w->findChild<QMenu*>(U("右键菜单"));
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        entries << action->text();
    }
    EXPECT_EQ(entries, (QStringList{U("添加"), U("删除")}));
    EXPECT_FALSE(menu->isVisible());

    // Docked at creation directly below MainWindow with width 463.
    const QRect main = player->mainWindow()->frameGeometry();
    // The frame geometry is used because the catalog has to sit below the whole window, title bar
    // included.
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(main.left(), main.top() + main.height()));
    EXPECT_EQ(w->width(), 463);
}

TEST_F(CatalogTreeTest, RunDirectoryWithoutFoldersOrStoriesGivesTheRootAlone) {
    run.Write(U("notes.txt"), "x");
    Start();
    EXPECT_EQ(Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Tree()->ItemText(0), run.Path());
    EXPECT_EQ(Tree()->ItemParent(0), -1);
    EXPECT_FALSE(Tree()->HasChild(0));
    // An index without an item gives an empty text, which other tests use to show that an item is
    // gone.
    EXPECT_EQ(Tree()->ItemText(1), QString());
    EXPECT_TRUE(Tree()->Item(0)->icon(0).isNull());
}

TEST_F(CatalogTreeTest, RootHoldsItsFoldersWithMarkersThenItsStoriesInSearchOrder) {
    // Created in an unsorted order, so that a tree that sorted its stories would show up below.
    const QStringList stories{U("m.mp3"), U("b.mp3"), U("z.mp3"), U("a.mp3"), U("y.mp3")};
    for (const QString& name : stories) {
        run.Write(name, "x");
    }
    run.Write(U("童话/小白兔.mp3"), "x");
    run.Write(U("儿歌/数鸭子.mp3"), "x");
    run.Write(U("notes.txt"), "x");
    Start();

    const QStringList children = Children(0);
    ASSERT_EQ(children.size(), 7);
    // The two folders come first, in whatever order the file system gives, so they are sorted
    // before the comparison; the five stories after them are compared in order.
    QStringList folders = children.mid(0, 2);
    folders.sort();
    EXPECT_EQ(folders, (QStringList{U("儿歌"), U("童话")}));
    QStringList searched;
    // The program's own search gives the expected order; an empty name ends it.
    FileSearch search(run.Path() + U("/*.mp3"), FileSearch::FilesOnly);
    for (QString name = search.Next(); !name.isEmpty(); name = search.Next()) {
        searched << name;
    }
    EXPECT_EQ(children.mid(2), searched);
    QStringList sorted = searched;
    sorted.sort();
    // If the file system happened to list the names sorted, the comparison above could not tell
    // search order from sorted order.
    EXPECT_NE(searched, sorted) << "the file system listed the names sorted; the test proves less";

    for (const char* folder : {"童话", "儿歌"}) {
        const int f = Child(0, folder);
        // A folder's marker is added right after the folder, so it has the next index.
        EXPECT_EQ(Tree()->ItemText(f + 1), U(Marker)) << folder;
        EXPECT_EQ(Children(f), QStringList{U(Marker)}) << folder;
        EXPECT_EQ(Catalog()->ItemPath(f), run.File(U(folder)));
        EXPECT_FALSE(Tree()->IsExpanded(f));
    }
    EXPECT_TRUE(Tree()->IsExpanded(0));
    EXPECT_EQ(Record(), QStringList{U("0")});
    EXPECT_EQ(Catalog()->ItemPath(Child(0, "a.mp3")), run.File(U("a.mp3")));
}

TEST_F(CatalogTreeTest, FoldersAndFilesThatTheTreeLeavesOut) {
    for (const char* hidden : {"recycled", "Recycled", "RECYCLED", ".git", ".cache"}) {
        run.Write(U(hidden) + U("/s.mp3"), "x");
    }
    run.MakeFolder(U("onlyRecycled/RECYCLED"));
    run.MakeFolder(U("onlyDotFolder/.hidden"));
    run.MakeFolder(U("empty"));
    run.Write(U("twoDots/c.d.mp3"), "x");
    run.Write(U("capitals/X.MP3"), "x");
    run.Write(U("x.mp3"), "x");
    run.Write(U("a.b.mp3"), "x");
    run.Write(U("Y.MP3"), "x");
    Start();

    // "a.b.mp3" is left out because of its second dot, while "Y.MP3" is accepted despite its
    // capitals. Folders named "recycled" in any case or starting with a dot are missing. Capitals
    // sort first, hence "Y.MP3" at the front.
    EXPECT_EQ(SortedChildren(0),
              (QStringList{U("Y.MP3"), U("capitals"), U("empty"), U("onlyDotFolder"),
                           U("onlyRecycled"), U("twoDots"), U("x.mp3")}));
    struct Expected {
        const char* folder;
        bool marker;
    } const folders[] = {{"onlyRecycled", true},
                         {"capitals", true},
                         {"onlyDotFolder", false},
                         {"empty", false},
                         {"twoDots", false}};
    for (const Expected& e : folders) {
        const int f = Child(0, e.folder);
        EXPECT_EQ(Children(f), e.marker ? QStringList{U(Marker)} : QStringList()) << e.folder;
    }

    // The marker of a folder holding only "recycled" leads to nothing.
    const int onlyRecycled = Child(0, "onlyRecycled");
    Tree()->ExpandItem(onlyRecycled);
    EXPECT_EQ(Children(onlyRecycled), QStringList());
    // The expansion is recorded even though loading found nothing, so the root and this folder
    // make two entries.
    EXPECT_EQ(Record(), (QStringList{U("0"), QString::number(onlyRecycled)}));
    // A folder without content cannot be expanded and is never loaded.
    Tree()->ExpandItem(Child(0, "empty"));
    EXPECT_FALSE(Tree()->IsExpanded(Child(0, "empty")));
    EXPECT_EQ(Record().size(), 2);

    const int capitals = Child(0, "capitals");
    ClickBranch(capitals);
    EXPECT_EQ(Children(capitals), QStringList{U("X.MP3")});
}

TEST_F(CatalogTreeTest, StarInTheExtensionListAcceptsEveryFileTheSearchFinds) {
    run.Write(U("a.b.mp3"), "x");
    run.Write(U("x.mp3"), "x");
    run.Write(U("notes.txt"), "x");
    run.Write(U("twoDots/c.d.mp3"), "x");
    Start();
    EXPECT_EQ(SortedChildren(0), (QStringList{U("twoDots"), U("x.mp3")}));

    Catalog()->extensionList->addItem(U("*"));
    // Extensions are applied while a folder is scanned, so the new entry shows only after a
    // rescan.
    PressKeyOn(0, Qt::Key_Left); // the collapse rebuilds the tree from disk
    // "notes.txt" is still missing: the star widens what is accepted among the files the search
    // finds, and the search does not deliver it.
    EXPECT_EQ(SortedChildren(0), (QStringList{U("a.b.mp3"), U("twoDots"), U("x.mp3")}));
    EXPECT_EQ(Children(Child(0, "twoDots")), QStringList{U(Marker)});
    EXPECT_FALSE(Tree()->IsExpanded(0));
}

TEST_F(CatalogTreeTest, UserAndCommandExpansionsLoadAFolderOnceAndRecordItOnce) {
    run.Write(U("F/s1.mp3"), "x");
    run.Write(U("F/G/g.mp3"), "x");
    run.Write(U("H/h.mp3"), "x");
    Start();
    const int f = Child(0, "F");

    ClickBranch(f);
    EXPECT_TRUE(Tree()->IsExpanded(f));
    // The index of the deleted marker is not given to one of the loaded items; they get new
    // numbers.
    EXPECT_EQ(Tree()->ItemText(f + 1), QString()); // the marker is gone
    ASSERT_EQ(Children(f).size(), 2);
    EXPECT_EQ(Children(f), (QStringList{U("G"), U("s1.mp3")}));
    const int g = Child(f, "G");
    EXPECT_EQ(Children(g), QStringList{U(Marker)});
    EXPECT_EQ(Record(), (QStringList{U("0"), QString::number(f)}));

    // Expanding H and collapsing it replays F's entry, which adds no second one.
    const int h = Child(0, "H");
    // The double-click expands H just as the click on F's sign did, so all ways of expanding lead
    // to the same loading and recording.
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, RowCentre(h));
    EXPECT_EQ(Children(h), QStringList{U("h.mp3")});
    EXPECT_EQ(Record(), (QStringList{U("0"), QString::number(f), QString::number(h)}));
    // The collapse rebuilds the tree. The indexes f and h stay valid, because the root's content
    // is numbered before F is loaded again.
    PressKeyOn(h, Qt::Key_Left);
    EXPECT_EQ(Record(), (QStringList{U("0"), QString::number(f)}));
    EXPECT_TRUE(Tree()->IsExpanded(f));
    EXPECT_EQ(Children(f), (QStringList{U("G"), U("s1.mp3")}));
    // H has its marker back, so the next expansion will read the folder from disk again.
    EXPECT_EQ(Children(h), QStringList{U(Marker)});
    EXPECT_EQ(Tree()->CurrentItem(), h);
}

TEST_F(CatalogTreeTest, CollapsingTheLastExpandedFolderRestoresTheTreeBeforeIt) {
    run.Write(U("F/s1.mp3"), "x");
    run.Write(U("F/G/g.mp3"), "x");
    run.Write(U("F/G/K/k.mp3"), "x");
    run.Write(U("top.mp3"), "x");
    Start();
    const int f = Child(0, "F");
    Tree()->ExpandItem(f);
    const int g = Child(f, "G");
    // The dump holds the indexes too, so the comparison at the end also demands that the rebuilt
    // items get the same numbers.
    const QString before = Dump();

    PressKeyOn(g, Qt::Key_Right);
    EXPECT_EQ(SortedChildren(g), (QStringList{U("K"), U("g.mp3")}));
    Tree()->ExpandItem(Child(g, "K"));
    // The folders are collapsed in the reverse order of their expansion, K before G, so that each
    // collapse undoes the latest entry in the record.
    PressKeyOn(Child(g, "K"), Qt::Key_Minus);
    PressKeyOn(g, Qt::Key_Minus);

    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Tree()->CurrentItem(), g);
    EXPECT_EQ(Record(), (QStringList{U("0"), QString::number(f)}));
}

TEST_F(CatalogTreeTest, CollapsingTheRootReplaysTheOtherExpansionsAndMakesTheRootCurrent) {
    run.Write(U("F/s1.mp3"), "x");
    run.Write(U("H/h.mp3"), "x");
    Start();
    const int f = Child(0, "F");
    Tree()->ExpandItem(f);

    ClickBranch(0);
    EXPECT_FALSE(Tree()->IsExpanded(0));
    // Only the root's entry leaves the record. F is expanded again although the collapsed root
    // hides it.
    EXPECT_EQ(Record(), QStringList{QString::number(f)});
    EXPECT_TRUE(Tree()->IsExpanded(f));
    EXPECT_EQ(Children(f), QStringList{U("s1.mp3")});
    EXPECT_EQ(Children(Child(0, "H")), QStringList{U(Marker)});
    EXPECT_EQ(Tree()->CurrentItem(), 0);

    ClickBranch(0); // expanding it again appends its entry at the end
    // The record keeps the order of expansion and not that of the indexes, so the root now comes
    // after F.
    EXPECT_EQ(Record(), (QStringList{QString::number(f), U("0")}));
}

TEST_F(CatalogTreeTest, TheRootsFirstFolderNamedLikeTheMarkerIsAFolderLikeAnyOther) {
    // A marker is recognised by its text at the index after its folder. For the root that is index
    // 1, which here belongs to a real folder of the same name.
    run.Write(U(Marker) + U("/x.mp3"), "x");
    run.Write(U("a.mp3"), "x");
    Start();
    // At index 1, right after the root, it is no marker: the root's content shows once.
    EXPECT_EQ(Tree()->ItemText(1), U(Marker));
    EXPECT_EQ(Children(0), (QStringList{U(Marker), U("a.mp3")}));
    // The folder has a marker of its own below it, with the same text but another index.
    EXPECT_EQ(Children(1), QStringList{U(Marker)});
    Tree()->ExpandItem(1);
    EXPECT_EQ(Children(1), QStringList{U("x.mp3")});

    // Choosing the root takes the course of a loaded folder, not that of one with its marker.
    ClickItem(0);
    // Empty, whereas the course for a folder with a marker would list "a.mp3" as a story here.
    EXPECT_EQ(Entries(Catalog()->storyList), QStringList());
    EXPECT_EQ(Entries(player->playlist()), QStringList{run.Path()});
}

TEST_F(CatalogTreeTest, OnlyTheLeftButtonChoosesAnItem) {
    run.Write(U("A/a.mp3"), "x");
    run.Write(U("B/b.mp3"), "x");
    Start();
    const int a = Child(0, "A");
    const int b = Child(0, "B");
    ClickItem(a);
    ASSERT_EQ(Tree()->CurrentItem(), a);
    // The starting point is checked first, because the loop proves something only if A is already
    // chosen.
    ASSERT_EQ(Entries(Catalog()->storyList), QStringList{U("1、a")});

    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button);
        QTest::mouseClick(Tree()->viewport(), button, {}, RowCentre(b));
        // Current item, selection, story list and currentFolder are all checked, since a choice
        // changes each of them.
        EXPECT_EQ(Tree()->CurrentItem(), a);
        EXPECT_EQ(Tree()->selectedItems(), QList<QTreeWidgetItem*>{Tree()->Item(a)});
        EXPECT_EQ(Entries(Catalog()->storyList), QStringList{U("1、a")});
        EXPECT_EQ(player->state.currentFolder, run.File(U("A")));
    }
    ClickItem(b);
    EXPECT_EQ(Entries(Catalog()->storyList), QStringList{U("1、b")});
}

// With the keyboard alone: the tree takes the focus without choosing, the arrow keys choose.
TEST_F(CatalogTreeTest, TheKeyboardAloneChoosesAnItem) {
    run.Write(U("A/a.mp3"), "x");
    Start();
    Catalog()->activateWindow();
    Tree()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Tree()->CurrentItem(), -1);
    // With nothing current, the first Down goes to the root; it takes the second to reach A.
    QTest::keyClick(Tree(), Qt::Key_Down); // the root item
    QTest::keyClick(Tree(), Qt::Key_Down);
    EXPECT_EQ(Tree()->CurrentItem(), Child(0, "A"));
    EXPECT_EQ(Entries(Catalog()->storyList), QStringList{U("1、a")});
    EXPECT_EQ(player->state.currentFolder, run.File(U("A")));
}

TEST_F(CatalogTreeTest, ANameThatIsNotUtf8IsShownAndItsPathOpensTheFile) {
    run.MakeFolder(U("F"));
    // The byte E9 followed by a dot is not valid UTF-8, so the name is put together as raw bytes
    // and the file created with the system call instead of through a QString.
    const QByteArray raw = QFile::encodeName(run.File(U("F"))) + "/caf\xE9.mp3";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    Start();
    const int f = Child(0, "F");
    EXPECT_EQ(Children(f), QStringList{U(Marker)}); // it counts as an accepted story
    Tree()->ExpandItem(f);
    ASSERT_EQ(Children(f).size(), 1);
    const QString path = Catalog()->ItemPath(Tree()->ItemIndex(Tree()->Item(f)->child(0)));
    EXPECT_TRUE(path.startsWith(U("caf"), Qt::CaseInsensitive) || path.contains(U("/caf")));
    // The shown text may differ from the raw name, but encoding the path must give back the very
    // bytes on disk, or the file could not be opened.
    EXPECT_EQ(EncodeFileName(path), raw);
    EXPECT_TRUE(IsRegularFile(path));
    EXPECT_TRUE(RemoveFile(path)); // the temporary folder's own clean-up cannot name it
}

TEST_F(CatalogTreeTest, DraggedAwayItStaysUntilMainWindowMoves) {
    Start();
    CatalogWindow* w = Catalog();
    w->move(300, 400);
    // Lets any pending move events run, so that an unwanted return to the docked place would show
    // here.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(300, 400));

    player->mainWindow()->move(120, 30);
    WAIT_EQ(player->mainWindow()->frameGeometry().left(), 120, 5000);
    const QRect main = player->mainWindow()->frameGeometry();
    // The catalog follows through events, so its place is waited for and not read at once.
    WAIT_EQ(w->frameGeometry().topLeft(), QPoint(main.left(), main.top() + main.height()), 5000);
    EXPECT_EQ(w->width(), player->mainWindow()->width());
}

TEST_F(CatalogTreeTest, AClosedCatalogIgnoresMovesAndIsBuiltAnewOnTheNextShow) {
    run.Write(U("F/s1.mp3"), "x");
    Start();
    // The expansion and the extra extension are state of this window; the checks at the end show
    // that neither reaches the new one.
    Tree()->ExpandItem(Child(0, "F"));
    Catalog()->extensionList->addItem(U("*"));
    Catalog()->close();
    WAIT_UNTIL(Catalog() == nullptr, 5000);

    // There is no catalog to move along now, so the main window's move has to do without one.
    player->mainWindow()->move(200, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(Catalog(), nullptr);

    QTest::mouseClick(player->mainWindow()->catalogButton, Qt::LeftButton);
    ASSERT_NE(Catalog(), nullptr);
    EXPECT_TRUE(Catalog()->isVisible());
    EXPECT_EQ(Catalog()->width(), 463);
    const QRect main = player->mainWindow()->frameGeometry();
    EXPECT_EQ(Catalog()->frameGeometry().topLeft(),
              QPoint(main.left(), main.top() + main.height()));
    EXPECT_EQ(Children(Child(0, "F")), QStringList{U(Marker)});
    EXPECT_EQ(Record(), QStringList{U("0")});
    EXPECT_EQ(Entries(Catalog()->extensionList), QStringList{U("mp3")});
}

// Events that a scan lets through must not change the tree under it.
TEST_F(CatalogTreeTest, TheUsersCollapseDuringAScanIsIgnoredAndAReloadWaitsForIt) {
    // Forty stories give the scan enough to do for events to be let in before it ends.
    for (int k = 0; k < 40; ++k) {
        run.Write(U("F/s%1.mp3").arg(k), "x");
    }
    run.Write(U("H/h.mp3"), "x");
    Start();
    const int f = Child(0, "F");
    const int h = Child(0, "H");
    bool ran = false;
    // Runs only when something handles events, which here is the scan inside ExpandItem(); the
    // flag proves that it did.
    QTimer::singleShot(0, Tree(), [&] {
        // Outside a scan this would collapse the root and rebuild the tree, deleting the very
        // items that the scan is filling.
        ClickBranch(0);
        PressKeyOn(h, Qt::Key_Right);
        ran = true;
    });
    Tree()->ExpandItem(f);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Tree()->IsExpanded(0));
    // All forty are there, so the scan ended normally in spite of the events in between.
    EXPECT_EQ(Children(f).size(), 40);
    EXPECT_EQ(Children(h), QStringList{U(Marker)});
    EXPECT_EQ(Record(), (QStringList{U("0"), QString::number(f)}));

    // The delete command's reload, asked for during a scan, runs once the scan has ended.
    bool loadedDuringScan = false;
    QTimer::singleShot(0, Tree(), [&] {
        Catalog()->ReloadTree();
        // ReloadTree() has returned, yet F still shows its forty stories: the reload has only been
        // noted.
        loadedDuringScan = Children(f).size() == 40;
    });
    ClickBranch(h);
    EXPECT_TRUE(loadedDuringScan);
    EXPECT_TRUE(Tree()->IsExpanded(0));
    EXPECT_FALSE(Tree()->IsExpanded(h));
    // After the postponed reload only the root is open again, but the record keeps F and H, unlike
    // after a collapse.
    EXPECT_EQ(Children(f), QStringList{U(Marker)});
    EXPECT_EQ(Children(h), QStringList{U(Marker)});
    EXPECT_EQ(Record(), (QStringList{U("0"), QString::number(f), QString::number(h)}));
}

TEST_F(CatalogTreeTest, WindowsClosedDuringAScanEndItSafely) {
    for (int k = 0; k < 20; ++k) {
        run.Write(U("F/s%1.mp3").arg(k), "x");
    }
    Start();
    // The close arrives while ExpandItem() is still on the call stack, so the scan has to stop
    // without using the window's items again.
    QTimer::singleShot(0, Catalog(), [this] { Catalog()->close(); });
    Tree()->ExpandItem(Child(0, "F"));
    WAIT_UNTIL(Catalog() == nullptr, 5000);
    // The second half needs a new player, and the old one has to be gone before Start() builds it.
    player.reset();

    // MainWindow closed while the start-up scan runs.
    auto closer = std::make_unique<QObject>();
    QTimer::singleShot(0, closer.get(), [this] {
        if (player && player->mainWindow()) {
            player->mainWindow()->close();
        }
    });
    Start();
    WAIT_UNTIL(player->mainWindow() == nullptr, 5000);
    EXPECT_EQ(Catalog(), nullptr);
}

TEST(CatalogTreeViewTest, HandsOutIndexesAsAddedAndRaisesItsEvents) {
    CatalogTreeView tree(nullptr);
    QSignalSpy chosen(&tree, &CatalogTreeView::selectionChosen);
    QSignalSpy collapsed(&tree, &CatalogTreeView::collapsedItem);
    QList<bool> expandedWhenRaised;
    // Records the state at the moment of the event: false means that it is raised before the item
    // opens, while its content can still be loaded.
    QObject::connect(&tree, &CatalogTreeView::expandingItem, &tree,
                     [&](int index) { expandedWhenRaised << tree.IsExpanded(index); });

    EXPECT_EQ(tree.AddItem(-1, U("root"), 2, 2), 0);
    EXPECT_EQ(tree.AddItem(0, U("a"), 1, 3), 1);
    EXPECT_EQ(tree.AddItem(1, U("a's first"), -1, -1), 2);
    EXPECT_EQ(tree.AddItem(0, U("b"), 1, 3), 3);
    // A parent that does not exist adds nothing and uses up no number: the next item added gets 4,
    // right after 3.
    EXPECT_EQ(tree.AddItem(42, U("under nothing"), 1, 3), -1);
    EXPECT_EQ(tree.ItemParent(2), 1);
    EXPECT_EQ(tree.ItemParent(0), -1);
    EXPECT_EQ(tree.ItemText(4), QString());
    EXPECT_EQ(tree.ItemText(-1), QString());

    tree.DeleteItem(1); // with its child; the numbers are not handed out again
    EXPECT_EQ(tree.ItemText(1), QString());
    EXPECT_EQ(tree.ItemText(2), QString());
    EXPECT_EQ(tree.AddItem(3, U("b's first"), -1, -1), 4);

    tree.ExpandItem(3);
    tree.ExpandItem(3);  // expanded already
    tree.ExpandItem(4);  // no children
    tree.ExpandItem(-1); // no item
    // Four calls raise one event: the second finds the item open, the third has no children to
    // show and the last names no item.
    EXPECT_EQ(expandedWhenRaised, QList<bool>{false});
    EXPECT_TRUE(tree.IsExpanded(3));
    tree.CollapseItem(3);
    ASSERT_EQ(collapsed.size(), 1);
    EXPECT_EQ(collapsed[0][0].toInt(), 3);
    EXPECT_FALSE(tree.IsExpanded(3));

    tree.SetCurrentItem(4);
    EXPECT_EQ(tree.CurrentItem(), 4);
    // Making an item current from the program is not a choice by the user, so it raises nothing.
    EXPECT_EQ(chosen.size(), 0);

    tree.DeleteAllItems();
    EXPECT_EQ(tree.CurrentItem(), -1);
    // Deleting everything starts the numbering again at 0, unlike deleting a single item. Recorded
    // indexes can therefore fit again after a rebuild.
    EXPECT_EQ(tree.AddItem(-1, U("again"), 2, 2), 0);
    EXPECT_EQ(tree.ItemText(3), QString());
}

TEST(CatalogTreeViewTest, TheUsersChoiceRaisesSelectionChosenOnce) {
    CatalogTreeView tree(nullptr);
    tree.resize(177, 264);
    tree.AddItem(-1, U("root"), 2, 2);
    tree.AddItem(0, U("a"), 1, 3);
    tree.show();
    // The root has to be open, or its child would have no row to click.
    tree.ExpandItem(0);
    QSignalSpy chosen(&tree, &CatalogTreeView::selectionChosen);
    tree.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.CurrentItem(), -1); // the keyboard focus makes nothing current

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(tree.Item(1)).center());
    EXPECT_EQ(tree.CurrentItem(), 1);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      tree.visualItemRect(tree.Item(1)).center());
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(tree.CurrentItem(), 0);
    // Two events for three actions: the first click and the Up key count, while the second click
    // on the current item does not.
    EXPECT_EQ(chosen.size(), 2);
}

// The extension starts after the last dot, so "a.b.mp3" splits into "a.b" and "mp3". Without a dot
// the extension is empty and the name stays whole, a path without a folder is taken as the name,
// and an unknown kind gives an empty text.
TEST(PathPartTest, KindsOfPathPart) {
    struct Case {
        const char* path;
        const char* kind;
        const char* part;
    } const cases[] = {
        {"/run/书/小猪.mp3", "完整名", "小猪.mp3"},
        {"/run/书/a.b.mp3", "文件名", "a.b"},
        {"/run/书/a.b.mp3", "扩展名", "mp3"},
        {"/run/书/readme", "扩展名", ""},
        {"/run/书/readme", "文件名", "readme"},
        {"x.mp3", "完整名", "x.mp3"},
        {"/run/书/x.mp3", "其他", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathPart(U(c.path), U(c.kind)), U(c.part)) << c.path << " " << c.kind;
    }
}

} // namespace
