#include "player/help_window.h"
#include "player/hyperlink_box.h"
#include "player/main_window.h"
#include "player/player.h"
#include "player/rich_edit_box.h"
#include "player/roll_up_menu.h"
#include "shared/settings.h"
#include "tests/support/fake_media.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/temp_run_dir.h"
#include "tests/support/wait_until.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// Stands in for the user's browser and mail program.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    UrlRecorder() {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
        }
    }
    ~UrlRecorder() override {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QStringList opened;

  public Q_SLOTS:
    void Open(const QUrl& url) { opened << url.toString(); }
};

class HelpWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        player = std::make_unique<Player>(media, media, launcher);
        player->Start();
    }

    QPushButton* SettingsButton() const {
        return player->mainWindow()->findChild<QPushButton*>(U("按钮2"));
    }

    HelpWindow* ClickSettings() {
        QTest::mouseClick(SettingsButton(), Qt::LeftButton);
        return player->helpWindow();
    }

    void CloseHelpWindow() {
        player->helpWindow()->close();
        WAIT_UNTIL(player->helpWindow() == nullptr, 5000);
    }

    static QList<QWidget*> HelpWindows() {
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("HelpWindow")) {
                windows << w;
            }
        }
        return windows;
    }

    static void ClickMenu(HelpWindow* w, QPoint at) {
        QTest::mouseClick(w->findChild<RollUpMenu*>(U("卷帘式菜单1")), Qt::LeftButton, {}, at);
    }

    static QString VersionLabel(HelpWindow* w) { return w->findChild<QLabel*>(U("标签6"))->text(); }

    TempRunDir run;
    FakeMedia media;
    RecordingLauncher launcher;
    std::unique_ptr<Player> player;
};

TEST_F(HelpWindowTest, FormHasItsCaptionPlaceSizeAndControls) {
    HelpWindow* w = ClickSettings();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), U("Mirelo设置"));
    EXPECT_EQ(w->size(), QSize(469, 339));
    EXPECT_EQ(w->pos(), QPoint(50, 50));
    EXPECT_EQ(w->palette().color(w->backgroundRole()), QColor(Qt::white));
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_FALSE(w->isModal());

    auto* tabs = w->findChild<QTabWidget*>(U("选择夹1"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(tabs->tabText(k), QString::number(k + 1));
    }

    struct Control {
        const char* name;
        int page; // -1: on the window itself
        QRect geometry;
    };
    const Control controls[] = {
        {"卷帘式菜单1", -1, {0, 8, 96, 304}},    {"选择夹1", -1, {100, 8, 364, 304}},
        {"超级编辑框1", 0, {0, 8, 350, 288}},    {"超级编辑框5", 1, {0, 8, 350, 296}},
        {"超文本浏览框1", 2, {-8, 0, 358, 304}}, {"超级编辑框6", 3, {0, 8, 350, 296}},
        {"超级链接框3", 3, {60, 88, 88, 24}},    {"超级链接框1", 3, {60, 216, 136, 16}},
        {"超级链接框2", 3, {60, 248, 224, 16}},  {"图片框2", 4, {48, 88, 40, 40}},
        {"标签5", 4, {104, 88, 136, 24}},        {"标签6", 4, {128, 120, 104, 24}},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        auto* control = w->findChild<QWidget*>(U(c.name));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.geometry);
        EXPECT_EQ(control->parentWidget(), c.page < 0 ? w : tabs->widget(c.page));
        EXPECT_TRUE(control->isEnabled());
    }

    auto* menu = w->findChild<RollUpMenu*>(U("卷帘式菜单1"));
    EXPECT_EQ(menu->Group(), U("软件帮助"));
    EXPECT_EQ(menu->Items(), QStringList({U("许可协议"), U("安装与卸载"), U("软件使用"),
                                          U("技术支持"), U("关于")}));
    EXPECT_EQ(w->findChild<QLabel*>(U("标签5"))->text(), U("M i r e l o"));
    EXPECT_FALSE(w->findChild<QLabel*>(U("图片框2"))->pixmap().isNull());
    EXPECT_FALSE(w->findChild<RichEditBox*>(U("超级编辑框1"))->Text().isEmpty());
}

TEST_F(HelpWindowTest, InstallationNotesAreTheFixedTextByteForByte) {
    const QByteArray expected =
        "1.运行环境 \r\n"
        "简体中文Windows 操作系统：Windows 95/98/Me 或 Windows NT 4.0/2000/XP。\r\n"
        "\r\n"
        "2.硬件环境 \r\n"
        " CPU：奔腾 500MMX 以上\r\n"
        "内存：256 MB以上\r\n"
        "硬盘空间：200M\r\n"
        "显卡：标准 VGA，24 位真彩色\r\n"
        "其它：鼠标\r\n"
        "\r\n"
        "4. 安装：\r\n"
        "按照提示将软件解压缩到指定的目录即可。\r\n"
        "\r\n"
        "5.卸载 \r\n"
        "依次进入\"开始/程序/Mirelo\"，选择\"卸载Mirelo\"即自动卸载。\r\n"
        "\r\n";
    auto* box = ClickSettings()->findChild<RichEditBox*>(U("超级编辑框5"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text().toUtf8(), expected);
    // What the user sees holds the same lines.
    EXPECT_EQ(box->toPlainText() + U("\n"),
              QString::fromUtf8(expected).replace(U("\r\n"), U("\n")));
}

TEST_F(HelpWindowTest, AboutPageShowsTheInstalledVersion) {
    struct Case {
        const char* name;
        const char* settings; // null: no settings file
        const char* label;
    };
    const Case cases[] = {
        {"version 1.05", "[软件版本]\r\n版本=1.05\r\n", "版本： V1.05"},
        {"no settings file", nullptr, "版本： V"},
        {"no version key", "[界面布局]\r\n音量位置=40\r\n", "版本： V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(run.File(U("设置.ini")));
        if (c.settings) {
            run.Write(U("设置.ini"), c.settings);
        }
        EXPECT_EQ(VersionLabel(ClickSettings()), U(c.label));
        CloseHelpWindow();
    }
}

TEST_F(HelpWindowTest, VersionWrittenWhileOpenShowsOnlyAfterReopening) {
    WriteSetting(U("软件版本"), U("版本"), U("1.05"));
    HelpWindow* first = ClickSettings();
    WriteSetting(U("软件版本"), U("版本"), U("1.06"));

    EXPECT_EQ(ClickSettings(), first);
    EXPECT_EQ(VersionLabel(first), U("版本： V1.05"));

    CloseHelpWindow();
    EXPECT_EQ(VersionLabel(ClickSettings()), U("版本： V1.06"));
}

TEST_F(HelpWindowTest, TwoClicksGiveOneWindowAndAClosedOneIsCreatedAnew) {
    HelpWindow* first = ClickSettings();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ClickSettings(), first);
    EXPECT_EQ(HelpWindows().size(), 1);
    EXPECT_TRUE(first->isVisible());
    // MainWindow stays usable beside it.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    CloseHelpWindow();
    EXPECT_TRUE(HelpWindows().isEmpty());
    HelpWindow* second = ClickSettings();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(HelpWindows().size(), 1);
}

TEST_F(HelpWindowTest, ClosesWithTheProgram) {
    ClickSettings();
    player->mainWindow()->close();
    WAIT_UNTIL(player->mainWindow() == nullptr, 5000);
    WAIT_UNTIL(HelpWindows().isEmpty(), 5000);
}

TEST_F(HelpWindowTest, MenuItemChoosesItsPage) {
    HelpWindow* w = ClickSettings();
    auto* menu = w->findChild<RollUpMenu*>(U("卷帘式菜单1"));
    auto* tabs = w->findChild<QTabWidget*>(U("选择夹1"));
    for (int item : {3, 1, 4, 0, 2}) {
        ClickMenu(w, menu->ItemRect(item).center());
        EXPECT_EQ(menu->SelectedItem(), item);
        EXPECT_EQ(tabs->currentIndex(), item);
    }
}

TEST_F(HelpWindowTest, ClickThatLeavesNoItemSelectedKeepsThePage) {
    HelpWindow* w = ClickSettings();
    auto* menu = w->findChild<RollUpMenu*>(U("卷帘式菜单1"));
    auto* tabs = w->findChild<QTabWidget*>(U("选择夹1"));
    ClickMenu(w, menu->ItemRect(3).center());
    const QPoint belowItems(menu->width() / 2, menu->ItemRect(4).bottom() + 20);
    const QPoint whereItem1Was = menu->ItemRect(1).center();

    ClickMenu(w, belowItems);
    EXPECT_EQ(menu->SelectedItem(), -1);
    EXPECT_EQ(tabs->currentIndex(), 3);

    ClickMenu(w, menu->GroupRect().center()); // rolls the items up
    ASSERT_TRUE(menu->RolledUp());
    ClickMenu(w, whereItem1Was);
    EXPECT_EQ(menu->SelectedItem(), -1);
    EXPECT_EQ(tabs->currentIndex(), 3);

    ClickMenu(w, menu->GroupRect().center()); // and down again
    ClickMenu(w, menu->ItemRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST_F(HelpWindowTest, HelpPageIsTheRunDirectorysEvenFromAnotherWorkingFolder) {
    run.Write(U("help.htm"), "<html><body><p>page of the run folder</p></body></html>");
    QTemporaryDir elsewhere;
    QFile other(elsewhere.filePath(U("help.htm")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<html><body><p>page of the working folder</p></body></html>");
    other.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));

    HelpWindow* w = ClickSettings();
    auto* menu = w->findChild<RollUpMenu*>(U("卷帘式菜单1"));
    ClickMenu(w, menu->ItemRect(2).center());
    QDir::setCurrent(before);

    auto* view = w->findChild<QTextBrowser*>(U("超文本浏览框1"));
    EXPECT_EQ(w->findChild<QTabWidget*>(U("选择夹1"))->currentWidget(), view->parentWidget());
    EXPECT_EQ(view->source(), QUrl::fromLocalFile(run.File(U("help.htm"))));
    EXPECT_TRUE(view->toPlainText().contains(U("page of the run folder")));
}

TEST_F(HelpWindowTest, LinksOpenOutsideTheProgram) {
    UrlRecorder browser;
    run.Write(U("help.htm"), "<html><body><p><a href=\"https://www.example.com/more\">more</a></p>"
                             "<p><a href=\"file:///bin/sh\">program</a></p></body></html>");
    HelpWindow* w = ClickSettings();
    auto* menu = w->findChild<RollUpMenu*>(U("卷帘式菜单1"));
    ClickMenu(w, menu->ItemRect(2).center());
    auto* view = w->findChild<QTextBrowser*>(U("超文本浏览框1"));
    const QUrl page = view->source();

    for (const char* link : {"more", "program"}) {
        const QTextCursor found = view->document()->find(U(link));
        ASSERT_FALSE(found.isNull());
        QTextCursor inside(found);
        inside.setPosition(found.selectionStart() + 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(inside).center());
    }
    EXPECT_EQ(browser.opened, QStringList({U("https://www.example.com/more")}));
    EXPECT_EQ(view->source(), page);

    struct Box {
        const char* name;
        const char* url;
    };
    const Box boxes[] = {{"超级链接框3", "mailto:kf@example.com"},
                         {"超级链接框1", "https://www.example.com"},
                         {"超级链接框2", "https://www.example.com/forum/"}};
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        browser.opened.clear();
        ClickMenu(w, menu->ItemRect(3).center());
        QTest::mouseClick(w->findChild<HyperlinkBox*>(U(box.name)), Qt::LeftButton);
        EXPECT_EQ(browser.opened, QStringList({U(box.url)}));
    }
}

} // namespace

#include "test_help_window.moc"
