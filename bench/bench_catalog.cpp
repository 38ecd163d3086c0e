// The catalog's folder tree on a large library, each figure against the same directory reads
// done by a plain loop: opening CatalogWindow, expanding one folder of 100 stories, and a
// collapse that replays 20 remembered expansions.
#include "bench/story_library.h"
#include "player/catalog_tree_view.h"
#include "player/catalog_window.h"
#include "shared/run_directory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <string>
#include <vector>

namespace {

// Odd, so that the sorted times have one middle value: index 7 / 2 = 3, with three rounds on each
// side.
constexpr int Rounds = 7;
// The library gives sub-folder chains to one folder more than this: folders 0 to 19 stay expanded,
// and folder 20 is the one that is collapsed and timed.
constexpr int Remembered = 20;

// The reads of one folder load: its folder search and story search, and for each sub-folder
// not beginning with "." a story search through all its names and a folder search up to the
// first name not beginning with ".".
struct RawReads {
    // Returns "." and ".." as well, since both are directories; LoadFolder drops them by their
    // first character. A folder that does not open gives an empty list.
    static std::vector<std::string> Folders(const std::string& path) {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                if (e->d_type == DT_DIR) {
                    names.emplace_back(e->d_name);
                }
            }
            ::closedir(dir);
        }
        return names;
    }
    static int Stories(const std::string& path) {
        int count = 0;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                const size_t n = std::strlen(e->d_name);
                // The length test keeps the pointer from stepping before the start of a short
                // name, and also leaves out a file called just ".mp3". The comparison is
                // case-sensitive.
                count +=
                    e->d_type == DT_REG && n > 4 && std::strcmp(e->d_name + n - 4, ".mp3") == 0;
            }
            ::closedir(dir);
        }
        return count;
    }
    static bool HasFolder(const std::string& path) {
        bool found = false;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* e = ::readdir(dir)) {
                if (e->d_type == DT_DIR && e->d_name[0] != '.') {
                    found = true;
                    break;
                }
            }
            ::closedir(dir);
        }
        return found;
    }
    // For the root of this library the sum is 1000 * 100 stories plus 1 for each of the 21 folders
    // that hold a chain, so 100021; the root has no stories of its own. The benchmark times the
    // reads and drops the sum.
    static long LoadFolder(const std::string& path) {
        long seen = 0;
        for (const std::string& name : Folders(path)) {
            if (name[0] != '.') {
                seen += Stories(path + "/" + name) + HasFolder(path + "/" + name);
            }
        }
        return seen + Stories(path);
    }
};

double Milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Runs both in turns and gives their medians, so that a slow spell hits both.
std::pair<double, double> Medians(const std::function<double()>& ours,
                                  const std::function<double()>& raw) {
    std::vector<double> a;
    std::vector<double> b;
    for (int k = 0; k < Rounds; ++k) {
        a.push_back(ours());
        b.push_back(raw());
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // Each list is sorted on its own, so the two medians may come from different rounds.
    return {a[Rounds / 2], b[Rounds / 2]};
}

// The ratio is ours over raw, so 2.00x means twice the time of the plain reads. The target is only
// printed; missing it does not change the exit code.
void Report(const char* what, std::pair<double, double> figures) {
    std::printf("%-52s %9.2f ms vs %8.2f ms raw  %6.2fx  (target <= 3x)\n", what, figures.first,
                figures.second, figures.first / figures.second);
}

// Searches the direct children only and gives -1 when the parent or the name is missing.
// ExpandItem and CollapseItem ignore -1, so a failed lookup would time an empty call.
int ChildNamed(CatalogTreeView* tree, int parent, const QString& text) {
    const QTreeWidgetItem* item = tree->Item(parent);
    for (int k = 0; item && k < item->childCount(); ++k) {
        if (item->child(k)->text(0) == text) {
            return tree->ItemIndex(item->child(k));
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir library;
    const std::string root = library.path().toStdString();
    // Makes 1000 + 21 * 5 = 1105 folders, since each of the 21 chains adds five levels below its
    // own folder.
    const int folders = MakeStoryLibrary(root, 1000, 100, Remembered + 1, 5);
    SetRunDirectory(library.path());
    std::printf("library: %d folders of 100 stories, %d of them chains 5 deep\n", folders,
                Remembered + 1);
    QWidget owner;
    owner.setGeometry(50, 0, 463, 159);
    owner.show();

    Report("opening CatalogWindow",
           Medians(
               [&] {
                   return Milliseconds([&] {
                       // The window lives inside the timed work, so its destruction counts towards
                       // the figure too.
                       CatalogWindow catalog(&owner);
                       catalog.show();
                       catalog.OnCatalogWindowCreated();
                   });
               },
               [&] { return Milliseconds([&] { RawReads::LoadFolder(root); }); }));

    CatalogWindow catalog(&owner);
    catalog.show();
    catalog.OnCatalogWindowCreated();
    CatalogTreeView* tree = catalog.tree;
    const std::string plain = root + "/folder 999";
    Report("expanding one folder of 100 stories",
           Medians(
               [&] {
                   // Looked up by name in each round and outside the timing, because a collapse
                   // may rebuild the tree and an index from an earlier round may no longer fit.
                   const int f = ChildNamed(tree, 0, QStringLiteral("folder 999"));
                   const double ms = Milliseconds([&] { tree->ExpandItem(f); });
                   tree->CollapseItem(f); // back to unloaded for the next round
                   return ms;
               },
               [&] { return Milliseconds([&] { RawReads::LoadFolder(plain); }); }));

    for (int k = 0; k < Remembered; ++k) {
        tree->ExpandItem(ChildNamed(tree, 0, QStringLiteral("folder %1").arg(k)));
    }
    const QString last = QStringLiteral("folder %1").arg(Remembered);
    Report("collapsing with 20 remembered expansions",
           Medians(
               [&] {
                   tree->ExpandItem(ChildNamed(tree, 0, last));
                   // Looked up again after the expansion, whose handler may have renumbered the
                   // items. Only the collapse is timed.
                   const int f = ChildNamed(tree, 0, last);
                   return Milliseconds([&] { tree->CollapseItem(f); });
               },
               [&] {
                   // The raw counterpart of a rebuild is 21 folder loads: the root once, then each
                   // of the 20 folders left expanded.
                   return Milliseconds([&] {
                       RawReads::LoadFolder(root);
                       for (int k = 0; k < Remembered; ++k) {
                           RawReads::LoadFolder(root + "/folder " + std::to_string(k));
                       }
                   });
               }));
    return 0;
}
