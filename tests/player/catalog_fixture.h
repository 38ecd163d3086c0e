/*
 * Lets the catalog tests run a whole Player on fake media and a recording launcher and drive its
 * catalog tree with simulated mouse and key events. A test writes its files into run, then calls
 * Start(), and only then uses the accessors, since they reach through player, which is null before
 * that. Items are named by index; Child() turns a text into an index, while Children(), Record()
 * and Dump() read the resulting state back as text to compare.
 */
#pragma once

#include "player/catalog_tree_view.h"
#include "player/catalog_window.h"
#include "player/main_window.h"
#include "player/player.h"
#include "shared/settings.h"
#include "tests/support/fake_media.h"
#include "tests/support/list_texts.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/temp_run_dir.h"

#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// googletest finds this overload by argument type and prints strings in failure messages as
// readable text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

inline QString U(const char* text) {
    return QString::fromUtf8(text);
}

// A player started in a temporary run directory, with its catalog driven through its windows.
class CatalogTest : public ::testing::Test {
  protected:
    Player& Start() {
        // The new Player is built before the assignment destroys an old one, so a test that
        // restarts resets player first.
        player = std::make_unique<Player>(media, media, launcher);
        player->Start();
        return *player;
    }
    CatalogWindow* Catalog() const { return player->catalogWindow(); }
    CatalogTreeView* Tree() const { return Catalog()->tree; }
    QStringList Record() const { return Entries(Catalog()->expandedRecord); }

    QStringList Children(int index) const {
        QStringList texts;
        const QTreeWidgetItem* item = Tree()->Item(index);
        for (int k = 0; item && k < item->childCount(); ++k) {
            texts << item->child(k)->text(0);
        }
        return texts;
    }
    QStringList SortedChildren(int index) const {
        QStringList texts = Children(index);
        texts.sort();
        return texts;
    }
    // The index of the child of parent with the text, -1 when there is none.
    int Child(int parent, const char* text) const {
        const QTreeWidgetItem* item = Tree()->Item(parent);
        for (int k = 0; item && k < item->childCount(); ++k) {
            if (item->child(k)->text(0) == U(text)) {
                return Tree()->ItemIndex(item->child(k));
            }
        }
        return -1;
    }
    // Every item with its index, depth, expanded state and text, in display order.
    QString Dump() const {
        QString out;
        for (int k = 0; k < Tree()->topLevelItemCount(); ++k) {
            Dump(Tree()->topLevelItem(k), 0, out);
        }
        return out;
    }

    QPoint RowCentre(int index) const {
        QTreeWidgetItem* item = Tree()->Item(index);
        // Scroll first: the rectangle is in viewport coordinates and would be stale after a
        // scroll.
        Tree()->scrollToItem(item);
        return Tree()->visualItemRect(item).center();
    }
    // A click on the item's expand-collapse sign.
    void ClickBranch(int index) const {
        QTreeWidgetItem* item = Tree()->Item(index);
        Tree()->scrollToItem(item);
        const QRect row = Tree()->visualItemRect(item);
        // The sign lies in the indentation left of the row: with a left edge of 40 and an
        // indentation of 20 the click lands at x = 30.
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                          QPoint(row.left() - Tree()->indentation() / 2, row.center().y()));
    }
    void ClickItem(int index) const {
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, RowCentre(index));
    }
    void PressKeyOn(int index, Qt::Key key) const {
        ClickItem(index);
        QTest::keyClick(Tree(), key);
    }

    TempRunDir run;
    FakeMedia media;
    RecordingLauncher launcher;
    // Declared last so that it is destroyed before the fakes it was given.
    std::unique_ptr<Player> player;

  private:
    void Dump(const QTreeWidgetItem* item, int depth, QString& out) const {
        // The index is part of the line, so equal dumps also prove equal numbering.
        out += QString(depth * 2, QLatin1Char(' ')) + QString::number(Tree()->ItemIndex(item)) +
               (item->isExpanded() ? U(" + ") : U(" - ")) + item->text(0) + QLatin1Char('\n');
        for (int k = 0; k < item->childCount(); ++k) {
            Dump(item->child(k), depth + 1, out);
        }
    }
};
