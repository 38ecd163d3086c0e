// Libraries far larger than a family keeps: the catalog's scans let the windows' events run
// between items, however many there are, and the user's clicks in the middle of a scan do no
// harm.
#include "player/main_window.h"
#include "tests/player/catalog_fixture.h"
#include "tests/support/wait_until.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <random>

namespace {

const char* const Marker = "该文件夹下有子目录";
constexpr int ManyStories = 20000;
constexpr int TopFolders = 1000;
constexpr int SubFoldersEach = 4; // 1,000 + 4,000 folders

void MakeEmptyFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// A 0-ms timer that ticks whenever the event loop gets a turn, which during a scan is only
// when the scan lets pending events run.
class EventProbe {
  public:
    explicit EventProbe(std::function<void()> onTick = {}) : onTick_(std::move(onTick)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            ++ticks;
            if (onTick_) {
                onTick_();
            }
        });
        timer_.start();
    }
    int ticks = 0;

  private:
    QTimer timer_;
    std::function<void()> onTick_;
};

class LargeLibraryTest : public CatalogTest {
  protected:
    void MakeFolderTree() {
        for (int i = 0; i < TopFolders; ++i) {
            const QString top =
                run.File(QStringLiteral("文件夹%1").arg(i, 4, 10, QLatin1Char('0')));
            for (int j = 0; j < SubFoldersEach; ++j) {
                const QString sub = top + QStringLiteral("/子%1").arg(j);
                ASSERT_TRUE(QDir().mkpath(sub));
                MakeEmptyFile(sub + QStringLiteral("/故事.mp3"));
            }
        }
    }
    // The most items that one folder item gained between two turns of the event loop.
    static int LargestGap(const QList<int>& childCounts) {
        int gap = 0;
        for (qsizetype k = 1; k < childCounts.size(); ++k) {
            gap = std::max(gap, childCounts[k] - childCounts[k - 1]);
        }
        return gap;
    }
};

TEST_F(LargeLibraryTest, AFolderOfTwentyThousandStoriesLoadsAndUnloadsBetweenEvents) {
    ASSERT_TRUE(QDir().mkpath(run.File(U("故事集"))));
    for (int k = 0; k < ManyStories; ++k) {
        MakeEmptyFile(run.File(U("故事集/故事%1.mp3").arg(k, 5, 10, QLatin1Char('0'))));
    }

    // Marking the folder walks all its stories, letting events run after each.
    EventProbe startUp;
    Start();
    EXPECT_GE(startUp.ticks, ManyStories);
    const int folder = Child(0, "故事集");
    ASSERT_GT(folder, 0);
    EXPECT_EQ(Children(folder), QStringList{U(Marker)});

    QTreeWidgetItem* item = Tree()->Item(folder);
    QList<int> counts;
    auto expansion = std::make_unique<EventProbe>([&] { counts << item->childCount(); });
    ClickBranch(folder);
    expansion.reset(); // the next collapse deletes the item
    EXPECT_EQ(Children(folder).size(), ManyStories);
    EXPECT_TRUE(Tree()->IsExpanded(folder));
    EXPECT_GE(counts.size(), ManyStories);
    EXPECT_LE(LargestGap(counts), 1);

    // The story list of a folder not loaded yet takes all of them.
    ClickBranch(folder);
    EXPECT_FALSE(Tree()->IsExpanded(folder));
    EXPECT_EQ(Children(folder), QStringList{U(Marker)});
    ClickItem(0);
    ClickItem(folder);
    EXPECT_EQ(player->storyList()->count(), ManyStories);
    EXPECT_EQ(player->playlist()->count(), ManyStories);
    EXPECT_EQ(Record(), QStringList{U("0")});

    // A playlist of them all is saved on close and restored at the next start.
    const QString first = player->playlist()->item(0)->text();
    player->mainWindow()->close();
    WAIT_UNTIL(player->mainWindow() == nullptr, 20000);
    EXPECT_EQ(ReadSetting(U("播放列表"), U("总体歌曲数")), QString::number(ManyStories));
    player.reset();
    Start();
    EXPECT_EQ(player->playlist()->count(), ManyStories);
    EXPECT_EQ(player->storyList()->count(), ManyStories);
    EXPECT_EQ(player->state.currentStoryPath, first);
}

TEST_F(LargeLibraryTest, ATreeOfFiveThousandFoldersOpensExpandsAndCollapsesBetweenEvents) {
    MakeFolderTree();
    QList<int> rootCounts;
    EventProbe startUp([&] {
        if (player && player->catalogWindow() && Tree()->Item(0)) {
            rootCounts << Tree()->Item(0)->childCount();
        }
    });
    Start();
    ASSERT_EQ(Children(0).size(), TopFolders);
    EXPECT_GE(rootCounts.size(), TopFolders);
    EXPECT_LE(LargestGap(rootCounts), 2); // a folder item and its marker

    const int first = Child(0, "文件夹0000");
    const int last = Child(0, "文件夹0999");
    ClickBranch(first);
    ASSERT_EQ(Children(first).size(), SubFoldersEach);
    const int sub = Child(first, "子2");
    ClickBranch(sub);
    EXPECT_EQ(Children(sub), QStringList{U("故事.mp3")});
    ClickBranch(last);
    const QStringList record{U("0"), QString::number(first), QString::number(sub),
                             QString::number(last)};
    EXPECT_EQ(Record(), record);

    // A collapse reads the whole tree again and replays the expansions, events running all
    // the while.
    EventProbe collapse;
    ClickBranch(last);
    EXPECT_GE(collapse.ticks, TopFolders);
    EXPECT_FALSE(Tree()->IsExpanded(last));
    EXPECT_EQ(Children(last), QStringList{U(Marker)});
    EXPECT_TRUE(Tree()->IsExpanded(first));
    EXPECT_TRUE(Tree()->IsExpanded(sub));
    EXPECT_EQ(Tree()->CurrentItem(), last);
    EXPECT_EQ(Record(), (QStringList{U("0"), QString::number(first), QString::number(sub)}));

    ClickBranch(0);
    EXPECT_FALSE(Tree()->IsExpanded(0));
    EXPECT_EQ(Children(0).size(), TopFolders);
    EXPECT_EQ(Record(), (QStringList{QString::number(first), QString::number(sub)}));
}

// While the start-up scan and the scans of expansions run, every turn of the event loop brings
// one more of the user's actions: clicks on items and their signs, keys, double-clicks, the
// show/hide button, moves of the main window, the delete command, now and then a close.
TEST_F(LargeLibraryTest, ClicksDuringScansOfALargeTreeDoNoHarm) {
    MakeFolderTree();
    std::mt19937 random(11);
    // A top folder's item as the tree holds it at this moment, or the root.
    const auto anyTopFolder = [&] {
        const QTreeWidgetItem* root = Tree()->Item(0);
        if (root == nullptr || root->childCount() == 0) {
            return 0;
        }
        return Tree()->ItemIndex(root->child(static_cast<int>(random() % root->childCount())));
    };
    int actions = 0;
    const auto act = [&] {
        MainWindow* main = player ? player->mainWindow() : nullptr;
        CatalogWindow* catalog = player ? player->catalogWindow() : nullptr;
        if (main == nullptr) {
            return;
        }
        if (catalog == nullptr || !catalog->isVisible()) {
            QTest::mouseClick(main->catalogButton, Qt::LeftButton);
            return;
        }
        ++actions;
        const int item = anyTopFolder();
        switch (random() % 9) {
        case 0:
            ClickBranch(item);
            break;
        case 1:
            ClickItem(item);
            break;
        case 2:
            PressKeyOn(item, random() % 2 ? Qt::Key_Right : Qt::Key_Left);
            break;
        case 3:
            QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, RowCentre(item));
            break;
        case 4:
            main->move(50 + static_cast<int>(random() % 40), 0);
            break;
        case 5:
            if (catalog->storyList->count() > 0) {
                catalog->storyList->setCurrentRow(0);
                catalog->deleteAction->trigger();
            }
            break;
        case 6:
            QTest::mouseClick(main->catalogButton, Qt::LeftButton);
            break;
        case 7:
            if (catalog->storyList->count() > 0) {
                const QRect row = catalog->storyList->visualItemRect(catalog->storyList->item(0));
                QTest::mouseDClick(catalog->storyList->viewport(), Qt::LeftButton, {},
                                   row.center());
            }
            break;
        default:
            if (random() % 100 == 0) {
                catalog->close();
            }
            break;
        }
    };
    auto user = std::make_unique<EventProbe>(act);
    Start();
    for (int round = 0; round < 20; ++round) {
        if (player->catalogWindow() == nullptr) {
            QTest::mouseClick(player->mainWindow()->catalogButton, Qt::LeftButton);
        }
        Tree()->ExpandItem(anyTopFolder());
    }
    EXPECT_GT(actions, 100);
    user.reset();

    // Once the user stops, the tree is whole: the root's folders, each loaded one with its
    // own four sub-folders, and no expansion recorded twice.
    if (player->catalogWindow() == nullptr) {
        QTest::mouseClick(player->mainWindow()->catalogButton, Qt::LeftButton);
    }
    ASSERT_NE(player->catalogWindow(), nullptr);
    Catalog()->ReloadTree();
    ASSERT_EQ(Children(0).size(), TopFolders);
    const QTreeWidgetItem* root = Tree()->Item(0);
    for (int k = 0; k < root->childCount(); ++k) {
        const QStringList children = Children(Tree()->ItemIndex(root->child(k)));
        EXPECT_TRUE(children == QStringList{U(Marker)} || children.size() == SubFoldersEach)
            << root->child(k)->text(0).toStdString();
    }
    QStringList record = Record();
    record.removeDuplicates();
    EXPECT_EQ(record, Record());
}

} // namespace
