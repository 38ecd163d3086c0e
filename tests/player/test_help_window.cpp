/*
 * Drives the settings and help window as a user would and checks its layout, texts, menu, links
 * and lifetime. Most tests click the main window's settings button, take the window from the
 * Player and find controls by object name, so those names are part of what is tested. The tests of
 * the maker's details build a HelpWindow directly instead, to choose the details themselves.
 * UrlRecorder catches addresses handed to the desktop, so no browser starts. Files such as
 * help.htm or the settings must be written before the window opens, since it reads them then.
 */
#include "player/help_texts.h"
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
    // Qt calls the handler by its name through the meta-object, so Open must remain a slot that
    // takes a QUrl; a rename would not be caught by the compiler. The file scheme is taken too, so
    // that a local program opened by mistake would show up in the list.
    UrlRecorder() {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
        }
    }
    // Gives back the same four schemes that the constructor took, so that the recorder affects
    // only the test that created it.
    ~UrlRecorder() override {
        for (const char* scheme : {"http", "https", "mailto", "file"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    // Addresses in the order they were opened. It keeps growing until a test clears it.
    QStringList opened;

  public Q_SLOTS:
    void Open(const QUrl& url) { opened << url.toString(); }
};

class HelpWindowTest : public ::testing::Test {
  protected:
    // The Player is already running when a test body starts. Tests can still write settings or
    // help.htm, because the help window is created only by the click.
    void SetUp() override {
        player = std::make_unique<Player>(media, media, launcher);
        player->Start();
    }

    // Looks the button up by object name among all descendants of the main window; a renamed
    // button gives null here.
    QPushButton* SettingsButton() const {
        return player->mainWindow()->findChild<QPushButton*>(U("按钮2"));
    }

    // Returns the window that the player now reports: a new one if none was open, otherwise the
    // one already there. The player keeps ownership.
    HelpWindow* ClickSettings() {
        QTest::mouseClick(SettingsButton(), Qt::LeftButton);
        return player->helpWindow();
    }

    // Waits until the player has forgotten the window. Without the wait, the next ClickSettings
    // could get the old window back instead of a new one. Needs an open window, as the pointer is
    // not checked.
    void CloseHelpWindow() {
        player->helpWindow()->close();
        WAIT_UNTIL(player->helpWindow() == nullptr, 5000);
    }

    // Searches all top-level widgets of the application rather than asking the player, so it also
    // finds a second window that the player no longer points to.
    static QList<QWidget*> HelpWindows() {
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("HelpWindow")) {
                windows << w;
            }
        }
        return windows;
    }

    // The point is in the menu's own coordinates, the same ones that ItemRect and GroupRect are
    // used with.
    static void ClickMenu(HelpWindow* w, QPoint at) {
        QTest::mouseClick(w->findChild<RollUpMenu*>(U("卷帘式菜单1")), Qt::LeftButton, {}, at);
    }

    static QString VersionLabel(HelpWindow* w) { return w->findChild<QLabel*>(U("标签6"))->text(); }

    TempRunDir run;
    FakeMedia media;
    RecordingLauncher launcher;
    // The last member is destroyed first, so the player goes before the media, the launcher and
    // the run directory that it works with.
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
    // The tabs carry plain numbers, one higher than their index: page index 2 is labelled 3.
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
        // geometry() is relative to the parent, so the rectangles mean something only together
        // with this check. For example, the browser's x of -8 puts it 8 pixels beyond the left
        // edge of its tab page.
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
    // The headings are numbered 1, 2, 4 and 5, and some lines end in a space. The comparison is
    // exact, so tidying either one here or in the program breaks the test.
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
    // Text() keeps the CR LF line ends and the blank line at the end, while toPlainText() has bare
    // LF and lacks the last line end. That is why the second check adds one.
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
        // Removed before each case, so that the version from the first one cannot reach the case
        // that has no file.
        QFile::remove(run.File(U("设置.ini")));
        if (c.settings) {
            run.Write(U("设置.ini"), c.settings);
        }
        // Without a version the label keeps its fixed part, up to and including the V, and nothing
        // follows.
        EXPECT_EQ(VersionLabel(ClickSettings()), U(c.label));
        // The label is filled when the window is created, so each case needs a new window.
        CloseHelpWindow();
    }
}

TEST_F(HelpWindowTest, VersionWrittenWhileOpenShowsOnlyAfterReopening) {
    WriteSetting(U("软件版本"), U("版本"), U("1.05"));
    HelpWindow* first = ClickSettings();
    WriteSetting(U("软件版本"), U("版本"), U("1.06"));

    // The second click finds the window open and returns the same one, which still shows 1.05
    // although 1.06 is already in the file.
    EXPECT_EQ(ClickSettings(), first);
    EXPECT_EQ(VersionLabel(first), U("版本： V1.05"));

    CloseHelpWindow();
    EXPECT_EQ(VersionLabel(ClickSettings()), U("版本： V1.06"));
}

TEST_F(HelpWindowTest, TwoClicksGiveOneWindowAndAClosedOneIsCreatedAnew) {
    HelpWindow* first = ClickSettings();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ClickSettings(), first);
    // The same pointer from the player does not prove that there is only one window, so the
    // windows themselves are counted as well.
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
    // The help window has no parent, so Qt does not close or delete it along with the main window.
    // The program has to do that itself.
    player->mainWindow()->close();
    WAIT_UNTIL(player->mainWindow() == nullptr, 5000);
    WAIT_UNTIL(HelpWindows().isEmpty(), 5000);
}

TEST_F(HelpWindowTest, MenuItemChoosesItsPage) {
    HelpWindow* w = ClickSettings();
    auto* menu = w->findChild<RollUpMenu*>(U("卷帘式菜单1"));
    auto* tabs = w->findChild<QTabWidget*>(U("选择夹1"));
    // No item equals the one before it, so from the second click on, each must really change the
    // page. A page left over from the last step cannot pass.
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
    // 20 pixels under the last of the five items, index 4, in the empty part of the menu.
    const QPoint belowItems(menu->width() / 2, menu->ItemRect(4).bottom() + 20);
    // Noted while the items are still unrolled, so that the same spot can be clicked again after
    // they are gone.
    const QPoint whereItem1Was = menu->ItemRect(1).center();

    ClickMenu(w, belowItems);
    // -1 stands for no selection. It is not a page number, so the page chosen before, index 3, has
    // to stay.
    EXPECT_EQ(menu->SelectedItem(), -1);
    EXPECT_EQ(tabs->currentIndex(), 3);

    ClickMenu(w, menu->GroupRect().center()); // rolls the items up
    // The next click shows something only if the items are rolled up; otherwise it would simply
    // choose item 1.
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
    // Holds a help.htm with a different text, so a page opened relative to the working folder
    // would be recognised by its words.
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
    // The working folder belongs to the whole process and elsewhere is deleted when the test ends,
    // so it is put back before the checks.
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
    // Remembered to show at the end that neither click made the view itself move to another page.
    const QUrl page = view->source();

    for (const char* link : {"more", "program"}) {
        const QTextCursor found = view->document()->find(U(link));
        ASSERT_FALSE(found.isNull());
        QTextCursor inside(found);
        // One character into the word, so that the click falls on the link's text and not on its
        // edge.
        inside.setPosition(found.selectionStart() + 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(inside).center());
    }
    // Both links were clicked but only the web address arrives. The recorder also listens for
    // file, so the missing entry means that the program link was not opened.
    EXPECT_EQ(browser.opened, QStringList({U("https://www.example.com/more")}));
    EXPECT_EQ(view->source(), page);
}

// Fills every field with a different value, so that a detail shown on the wrong line is noticed.
// The site has no scheme and the news page has one, which lets the support test check both ways of
// forming an address.
MakerDetails AllDetails() {
    MakerDetails maker;
    maker.postalAddress = U("北京市海淀区某路 1 号");
    maker.postalCode = U("100080");
    maker.mailAddress = U("kf@example.com");
    maker.messenger = U("12345678");
    maker.phone = U("010-12345678");
    maker.person = U("王老师");
    maker.site = U("www.example.com");
    maker.newsPage = U("http://www.example.com/news/");
    return maker;
}

// The details stand on the even lines, 0 to 14, with a line between each two. The line numbers in
// the tests below count in this list.
QStringList SupportLines(HelpWindow& w) {
    return w.findChild<RichEditBox*>(U("超级编辑框6"))->Text().split(U("\r\n"));
}

TEST_F(HelpWindowTest, SupportPageShowsTheMakersDetailsAndItsLinksOpenThem) {
    UrlRecorder browser;
    HelpWindow w(AllDetails());
    w.show();
    // The page has to be the current one, because the hyperlink boxes on it are visible and can be
    // clicked only then.
    w.pages->setCurrentIndex(3);
    const QStringList lines = SupportLines(w);
    const struct {
        int line;
        const char* text;
        const char* box; // the hyperlink box over the line's address, if any
        const char* url;
    } expected[] = {
        {0, "通信地址：北京市海淀区某路 1 号", nullptr, nullptr},
        {2, "邮政编码：100080", nullptr, nullptr},
        {4, "电子邮件：kf@example.com", "超级链接框3", "mailto:kf@example.com"},
        {6, "即时通讯：12345678", nullptr, nullptr},
        {8, "支持电话：010-12345678", nullptr, nullptr},
        {10, "负 责 人：王老师", nullptr, nullptr},
        {12, "软件网站：www.example.com", "超级链接框1", "https://www.example.com"},
        {14, "新版消息：http://www.example.com/news/", "超级链接框2",
         "http://www.example.com/news/"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        // Stops before the indexing below if the text is shorter than expected.
        ASSERT_GT(lines.size(), e.line);
        EXPECT_EQ(lines[e.line], U(e.text));
        if (e.box) {
            auto* box = w.findChild<HyperlinkBox*>(U(e.box));
            EXPECT_TRUE(box->isVisible());
            browser.opened.clear();
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(browser.opened, QStringList({U(e.url)}));
        }
    }
}

TEST_F(HelpWindowTest, SupportPageLeavesOutEveryDetailTheMakerDidNotSet) {
    struct Case {
        const char* name;
        // A pointer to a member of MakerDetails, so that one loop can clear a different field in
        // each case.
        QString MakerDetails::*unset;
        int line;
        const char* box;
    };
    const Case cases[] = {
        {"postal address", &MakerDetails::postalAddress, 0, nullptr},
        {"postal code", &MakerDetails::postalCode, 2, nullptr},
        {"mail", &MakerDetails::mailAddress, 4, "超级链接框3"},
        {"messenger", &MakerDetails::messenger, 6, nullptr},
        {"phone", &MakerDetails::phone, 8, nullptr},
        {"person", &MakerDetails::person, 10, nullptr},
        {"site", &MakerDetails::site, 12, "超级链接框1"},
        {"news page", &MakerDetails::newsPage, 14, "超级链接框2"},
    };
    // The full text is the reference for every case. Its window is gone before the first case
    // builds its own.
    const QStringList all = [] {
        HelpWindow w(AllDetails());
        return SupportLines(w);
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakerDetails maker = AllDetails();
        maker.*c.unset = QString();
        HelpWindow w(maker);
        QStringList lines = SupportLines(w);
        if (lines.size() < all.size()) {
            lines.resize(all.size()); // the text ends at its last detail
        }
        // The detail's line is empty, label and all; every other line stays in its place, under
        // its hyperlink box.
        for (int k = 0; k < all.size(); ++k) {
            EXPECT_EQ(lines[k], k == c.line ? QString() : all[k]) << k;
        }
        for (const char* box : {"超级链接框3", "超级链接框1", "超级链接框2"}) {
            // QByteArray compares the characters, while two plain char pointers would compare
            // addresses. A case without a box gives false for all three, so all of them must
            // remain.
            const bool left = c.box && QByteArray(box) == c.box;
            // These windows are never shown, so isVisible() would be false for every box.
            // isHidden() is true only for a box that was hidden explicitly.
            EXPECT_EQ(w.findChild<HyperlinkBox*>(U(box))->isHidden(), left) << box;
        }
    }

    // The braces matter: with round brackets this line would declare a function instead of a
    // window.
    HelpWindow none{MakerDetails()};
    // Trimmed because line ends may remain when no detail is set.
    EXPECT_TRUE(none.findChild<RichEditBox*>(U("超级编辑框6"))->Text().trimmed().isEmpty());
    for (const char* box : {"超级链接框3", "超级链接框1", "超级链接框2"}) {
        EXPECT_TRUE(none.findChild<HyperlinkBox*>(U(box))->isHidden()) << box;
    }
}

TEST_F(HelpWindowTest, SupportPageOfTheBuildShowsNoPlaceholder) {
    // Opened through the player, so the page shows the details built into the program and not
    // those of AllDetails.
    HelpWindow* w = ClickSettings();
    const QString text = w->findChild<RichEditBox*>(U("超级编辑框6"))->Text();
    EXPECT_FALSE(text.contains(U("待填写"))) << text.toStdString();
    EXPECT_FALSE(text.contains(U("【"))) << text.toStdString();
}

// The help page that the installation lays out beside the programs.
TEST_F(HelpWindowTest, ShippedHelpPageTellsWhatAClickOnAFolderDoesAndAsksNoTrailingSlash) {
    // MIRELO_TEST_SOURCE_DIR must be defined by the build as a string literal, since it is joined
    // to the rest of the path at compile time.
    QFile shipped(QStringLiteral(MIRELO_TEST_SOURCE_DIR "/../player/resources/help.htm"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // Copied into the run directory, so that the shipped page passes through the same loading as
    // an installed one and is checked as the text a reader sees, without its markup.
    run.Write(U("help.htm"), shipped.readAll());
    HelpWindow* w = ClickSettings();
    ClickMenu(w, w->menu->ItemRect(2).center());
    const QString page = w->helpView->toPlainText();

    EXPECT_FALSE(page.contains(U("必须以“/”结尾"))) << "the updater adds a missing \"/\"";
    // A first click on a folder lists its stories; on an expanded folder's own row it does not.
    EXPECT_TRUE(page.contains(U("单击一个还没有展开的文件夹，右边就列出其中的故事")));
    // This wording and the one above are matched exactly, so a change to these sentences in
    // help.htm needs the same change here.
    EXPECT_TRUE(page.contains(U("再单击这个已经展开的文件夹本身，右边不再列出它的故事")));
}

} // namespace

#include "test_help_window.moc"
