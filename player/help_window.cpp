/*
 * Builds the help window: a menu at the left and five tab pages with the terms of use, the
 * installation notes, a hypertext view, the support contacts, and the program's name and version.
 * The constructor lays everything out once at fixed positions. On the support page the text's line
 * spacing and the positions of the hyperlink boxes form one layout, so neither can change alone.
 */
#include "player/help_window.h"

#include "player/browser_link.h"
#include "player/fitted_to_page.h"
#include "player/help_page_view.h"
#include "player/help_texts.h"
#include "player/hyperlink_box.h"
#include "player/rich_edit_box.h"
#include "player/roll_up_menu.h"
#include "shared/form_control.h"

#include <QIcon>
#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextFrame>

namespace {

RichEditBox* TextPage(QWidget* page, const char* name, QRect geometry, const QString& text) {
    auto* box = Place<RichEditBox>(page, name, geometry);
    box->SetText(text);
    return box;
}

// The support text and the hyperlink boxes share one font, and the text is placed so that the
// e-mail, web-site and news addresses lie under the boxes, which cover them.
QFont SupportFont(QFont font) {
    // A size in pixels keeps the characters in step with the pixel positions of the boxes,
    // whatever the screen's resolution.
    font.setPixelSize(10);
    return font;
}

// Must run after the text is set, since the line height is merged into the blocks that exist then.
// Five full-width characters of 10 pixels after the margin of 10 end at 60, the left edge of the
// boxes.
void LineUpUnderLinks(RichEditBox* box) {
    constexpr int LineHeight = 16;
    constexpr int FirstLineTop = 16;
    constexpr int LabelLeft = 10; // a label of five characters then ends where the boxes begin
    box->setFont(SupportFont(box->font()));
    QTextFrameFormat frame = box->document()->rootFrame()->frameFormat();
    frame.setTopMargin(FirstLineTop);
    frame.setLeftMargin(LabelLeft);
    box->document()->rootFrame()->setFrameFormat(frame);
    QTextCursor cursor(box->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat lines;
    lines.setLineHeight(LineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(lines);
}

} // namespace

HelpWindow::HelpWindow(const MakerDetails& maker) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Mirelo设置"));
    setWindowIcon(QIcon(QStringLiteral(":/player/icon.svg")));
    setFixedSize(469, 339);
    move(50, 50);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);

    menu = Place<RollUpMenu>(this, "卷帘式菜单1", QRect(0, 8, 96, 304), QStringLiteral("软件帮助"),
                             QStringList{QStringLiteral("许可协议"), QStringLiteral("安装与卸载"),
                                         QStringLiteral("软件使用"), QStringLiteral("技术支持"),
                                         QStringLiteral("关于")});
    pages = Place<QTabWidget>(this, "选择夹1", QRect(100, 8, 364, 304));
    QWidget* page[PageCount];
    for (int k = 0; k < PageCount; ++k) {
        page[k] = new QWidget;
        page[k]->setAutoFillBackground(true);
        pages->addTab(page[k], QString::number(k + 1));
    }

    termsBox = TextPage(page[0], "超级编辑框1", QRect(0, 8, 350, 288), TermsOfUse());
    installBox = TextPage(page[1], "超级编辑框5", QRect(0, 8, 350, 296), InstallationNotes());
    // The view starts 8 pixels left of its page; FittedToPage turns that overhang into a blank
    // margin of 8, so the content there can still be seen.
    helpView = Place<FittedToPage<HelpPageView>>(page[2], "超文本浏览框1", QRect(-8, 0, 358, 304));
    helpView->setFrameShape(QFrame::NoFrame);
    // With this off the view does not follow links itself: a click only emits anchorClicked, which
    // goes to OpenInBrowser.
    helpView->setOpenLinks(false);
    connect(helpView, &QTextBrowser::anchorClicked, this, OpenInBrowser);
    supportBox = TextPage(page[3], "超级编辑框6", QRect(0, 8, 350, 296), SupportContacts(maker));
    LineUpUnderLinks(supportBox);
    mailLink = Place<HyperlinkBox>(page[3], "超级链接框3", QRect(60, 88, 88, 24), maker.mailAddress,
                                   MailUrl(maker.mailAddress));
    siteLink = Place<HyperlinkBox>(page[3], "超级链接框1", QRect(60, 216, 136, 16), maker.site,
                                   WebUrl(maker.site));
    forumLink = Place<HyperlinkBox>(page[3], "超级链接框2", QRect(60, 248, 224, 16), maker.newsPage,
                                    WebUrl(maker.newsPage));
    for (HyperlinkBox* link : {mailLink, siteLink, forumLink}) {
        link->setFont(SupportFont(link->font()));
        link->setHidden(link->text().isEmpty()); // no address of the maker's to open
    }

    iconBox = Place<QLabel>(page[4], "图片框2", QRect(48, 88, 40, 40));
    iconBox->setPixmap(QIcon(QStringLiteral(":/player/icon.svg")).pixmap(QSize(40, 40)));
    nameLabel = Place<QLabel>(page[4], "标签5", QRect(104, 88, 136, 24));
    nameLabel->setText(QStringLiteral("M i r e l o"));
    QFont name = nameLabel->font();
    name.setBold(true);
    name.setPointSizeF(name.pointSizeF() * 1.4);
    nameLabel->setFont(name);
    nameLabel->setStyleSheet(QStringLiteral("color: #7b5cff;"));
    versionLabel = Place<QLabel>(page[4], "标签6", QRect(128, 120, 104, 24));
    versionLabel->setTextFormat(Qt::PlainText); // the version comes from the settings file
    versionLabel->setText(QStringLiteral("版本：V01.01"));

    pages->setCurrentIndex(0);
    menu->SetSelectedItem(0);
}
