#pragma once

#include "player/maker_details.h"

#include <QWidget>

class HyperlinkBox;
class QLabel;
class QTabWidget;
class QTextBrowser;
class RichEditBox;
class RollUpMenu;

// The player's window of documentation; controls carry their form names.
class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(const MakerDetails& maker = BuiltInMakerDetails());

    static constexpr int PageCount = 5;

    RollUpMenu* menu;        // 卷帘式菜单1
    QTabWidget* pages;       // 选择夹1
    RichEditBox* termsBox;   // 超级编辑框1, page 0
    RichEditBox* installBox; // 超级编辑框5, page 1
    QTextBrowser* helpView;  // 超文本浏览框1, page 2
    RichEditBox* supportBox; // 超级编辑框6, page 3
    HyperlinkBox* mailLink;  // 超级链接框3, page 3
    HyperlinkBox* siteLink;  // 超级链接框1, page 3
    HyperlinkBox* forumLink; // 超级链接框2, page 3
    QLabel* iconBox;         // 图片框2, page 4
    QLabel* nameLabel;       // 标签5, page 4
    QLabel* versionLabel;    // 标签6, page 4
};
