#include "player/catalog_tree_view.h"
#include "player/catalog_window.h"
#include "player/list_box.h"
#include "shared/file_search.h"
#include "shared/run_directory.h"
#include "shared/text_helpers.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

const QString MarkerText = QStringLiteral("该文件夹下有子目录");
const QLatin1Char Separator('/');

// Picture numbers of the items; the form supplies no pictures to draw.
constexpr int NoPicture = -1;
constexpr int RootPicture = 2;
constexpr int FolderPicture = 1;
constexpr int FolderSelectedPicture = 3;

} // namespace

QString PathPart(const QString& path, const QString& kind) {
    const QString name = path.mid(path.lastIndexOf(Separator) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (kind == QStringLiteral("完整名")) {
        return name;
    }
    if (kind == QStringLiteral("文件名")) {
        return dot < 0 ? name : name.left(dot);
    }
    if (kind == QStringLiteral("扩展名")) {
        return dot < 0 ? QString() : name.mid(dot + 1);
    }
    return {};
}

QString CatalogWindow::ItemPath(int index) const {
    QString path = tree->ItemText(index);
    for (int up = tree->ItemParent(index); up >= 0; up = tree->ItemParent(up)) {
        path = tree->ItemText(up) + Separator + path;
    }
    return path;
}

bool CatalogWindow::MarkerFollows(int index) const {
    return index > 0 && tree->ItemText(index + 1) == MarkerText;
}

// One tree operation runs at a time. The scans let pending window events run, and a handler
// that runs then must not change the tree under the running scan: the items and their
// indexes, the scratch list and the record stay those of the running operation. So while one
// runs, the tree ignores the user's expansions and collapses, and a reload asked for by the
// delete command waits until the operation has ended. Expansions by command inside the
// operation (the root, the replay of the record) are part of it and go ahead.
bool CatalogWindow::RunTreeOperation(const std::function<bool()>& work) {
    ++treeOperations_;
    tree->SetUserChangesBlocked(true);
    if (!work()) {
        return false;
    }
    if (--treeOperations_ > 0) {
        return true;
    }
    tree->SetUserChangesBlocked(false);
    if (reloadPending_) {
        reloadPending_ = false;
        return RunTreeOperation([this] { return BuildAndExpandRoot(); });
    }
    return true;
}

void CatalogWindow::ReloadTree() {
    if (treeOperations_ > 0) {
        reloadPending_ = true;
        return;
    }
    (void)RunTreeOperation([this] { return BuildAndExpandRoot(); });
}

bool CatalogWindow::LetPendingEventsRun() {
    const QPointer<CatalogWindow> alive(this);
    QCoreApplication::processEvents();
    return !alive.isNull();
}

bool CatalogWindow::BuildAndExpandRoot() {
    if (!BuildCatalogTree()) {
        return false;
    }
    const QPointer<CatalogWindow> alive(this);
    tree->ExpandItem(0);
    return !alive.isNull();
}

bool CatalogWindow::BuildCatalogTree() {
    tree->DeleteAllItems();
    const QString root = RunDirectory();
    tree->AddItem(-1, root, RootPicture, RootPicture);
    return ScanFolder(root + Separator, 0);
}

bool CatalogWindow::ScanFolder(const QString& folder, int parentIndex) {
    scratchList->clear();
    FileSearch folders(folder + QLatin1Char('*'), FileSearch::FoldersOnly);
    for (QString name = folders.Next(); !name.isEmpty(); name = folders.Next()) {
        if (!name.startsWith(QLatin1Char('.')) &&
            name.compare(QLatin1String("recycled"), Qt::CaseInsensitive) != 0) {
            scratchList->addItem(name);
        }
        if (!LetPendingEventsRun()) {
            return false;
        }
    }
    folders.End();
    const int count = scratchList->count();
    for (int k = 1; k <= count; ++k) {
        const QString name = ListEntry(scratchList, k - 1);
        const int folderIndex =
            tree->AddItem(parentIndex, name, FolderPicture, FolderSelectedPicture);
        if (!MarkIfHasContent(folder + name + Separator, folderIndex) || !LetPendingEventsRun()) {
            return false;
        }
    }
    return ListStoryFiles(folder, parentIndex, Listing::Stories);
}

bool CatalogWindow::MarkIfHasContent(const QString& folder, int folderIndex) {
    if (!ListStoryFiles(folder, folderIndex, Listing::Marker)) {
        return false;
    }
    // Any sub-folder but a "." one counts, "recycled" included; no events run here.
    FileSearch folders(folder + QLatin1Char('*'), FileSearch::FoldersOnly);
    for (QString name = folders.Next(); !name.isEmpty(); name = folders.Next()) {
        if (!name.startsWith(QLatin1Char('.'))) {
            if (!tree->HasChild(folderIndex)) {
                tree->AddItem(folderIndex, MarkerText, NoPicture, NoPicture);
            }
            break;
        }
    }
    return true;
}

bool CatalogWindow::ListStoryFiles(const QString& folder, int parentIndex, Listing mode) {
    FileSearch files(folder + QStringLiteral("*.mp3"), FileSearch::FilesOnly);
    for (QString name = files.Next(); !name.isEmpty(); name = files.Next()) {
        if (mode == Listing::Stories) {
            if (IsAcceptedStory(name)) {
                tree->AddItem(parentIndex, PathPart(folder + name, QStringLiteral("完整名")),
                              NoPicture, NoPicture);
            }
        } else if (!tree->HasChild(parentIndex) && IsAcceptedStory(name)) {
            tree->AddItem(parentIndex, MarkerText, NoPicture, NoPicture);
        }
        if (!LetPendingEventsRun()) {
            return false;
        }
    }
    return true;
}

// The text after the name's first "." is tested, letter case ignored as by the search that
// found the name: a.b.mp3 is tested with "b.mp3", X.MP3 with "MP3".
bool CatalogWindow::IsAcceptedStory(const QString& name) const {
    const QString extension = name.mid(name.indexOf(QLatin1Char('.')) + 1);
    for (int k = 0; k < extensionList->count(); ++k) {
        const QString accepted = ListEntry(extensionList, k);
        if (accepted == QLatin1String("*") ||
            accepted.compare(extension, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

int CatalogWindow::RecordRow(int index) const {
    const QString entry = IntToText(index);
    for (int k = 0; k < expandedRecord->count(); ++k) {
        if (ListEntry(expandedRecord, k) == entry) {
            return k;
        }
    }
    return -1;
}

void CatalogWindow::OnTreeItemExpanding(int index) {
    (void)RunTreeOperation([this, index] {
        if (MarkerFollows(index)) {
            tree->DeleteItem(index + 1);
            if (!ScanFolder(ItemPath(index) + Separator, index)) {
                return false;
            }
        }
        if (RecordRow(index) < 0) {
            expandedRecord->addItem(IntToText(index));
        }
        return true;
    });
}

void CatalogWindow::OnTreeItemCollapsed(int index) {
    (void)RunTreeOperation([this, index] {
        delete expandedRecord->takeItem(RecordRow(index));
        if (!BuildCatalogTree()) {
            return false;
        }
        const QPointer<CatalogWindow> alive(this);
        if (index > 0) {
            tree->ExpandItem(0);
        }
        const int recorded = expandedRecord->count();
        for (int k = 1; alive && k <= recorded; ++k) {
            tree->ExpandItem(ListEntry(expandedRecord, k - 1).toInt());
        }
        if (!alive) {
            return false;
        }
        tree->SetCurrentItem(index);
        return true;
    });
}
