/*
 * Builds the texts of the help window as CR LF lines. Two are fixed; SupportContacts assembles the
 * third from the maker's details, and its line positions matter because the help window lays
 * hyperlink boxes over three of them.
 */
#include "player/help_texts.h"

#include <QStringList>
#include <utility>

namespace {
// Every line ended by CR LF, the last one too.
QString Lines(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}
} // namespace

QString TermsOfUse() {
    return Lines({
        QStringLiteral("Mirelo 使用许可"),
        QString(),
        QStringLiteral(
            "1. 本软件可以自由传播和使用：您可以把它复制给亲友，也可以在任何电脑上安装。"),
        QString(),
        QStringLiteral("2. 本软件播放的故事和儿歌收集自互联网，其著作权归原作者所有。因这些作品"
                       "产生的任何争议，与本软件的制作者无关，制作者不承担任何责任。如果您是作品"
                       "的权利人，希望撤下某个作品，请通过“技术支持”页上的方式与我们联系。"),
        QString(),
        QStringLiteral(
            "3. 新版本的消息由制作者发布，请留意制作者的网站，或以电子邮件向制作者索取。"),
        QString(),
        QStringLiteral("4. 使用本软件即表示您已阅读并接受以上各条。"),
    });
}

QString InstallationNotes() {
    return Lines({
        QStringLiteral("1.运行环境 "),
        QStringLiteral("简体中文Windows 操作系统：Windows 95/98/Me 或 Windows NT 4.0/2000/XP。"),
        QString(),
        QStringLiteral("2.硬件环境 "),
        QStringLiteral(" CPU：奔腾 500MMX 以上"),
        QStringLiteral("内存：256 MB以上"),
        QStringLiteral("硬盘空间：200M"),
        QStringLiteral("显卡：标准 VGA，24 位真彩色"),
        QStringLiteral("其它：鼠标"),
        QString(),
        QStringLiteral("4. 安装："),
        QStringLiteral("按照提示将软件解压缩到指定的目录即可。"),
        QString(),
        QStringLiteral("5.卸载 "),
        QStringLiteral("依次进入\"开始/程序/Mirelo\"，选择\"卸载Mirelo\"即自动卸载。"),
        QString(),
    });
}

QString SupportContacts(const MakerDetails& maker) {
    const std::pair<const char*, const QString&> details[] = {
        {"通信地址：", maker.postalAddress}, {"邮政编码：", maker.postalCode},
        {"电子邮件：", maker.mailAddress},   {"即时通讯：", maker.messenger},
        {"支持电话：", maker.phone},         {"负 责 人：", maker.person},
        {"软件网站：", maker.site},          {"新版消息：", maker.newsPage},
    };
    QStringList lines;
    for (const auto& [label, detail] : details) {
        // An unset detail still adds its empty line, so the list is empty for the first detail
        // alone and the spacing stays even.
        if (!lines.isEmpty()) {
            lines << QString();
        }
        lines << (detail.isEmpty() ? QString() : QString::fromUtf8(label) + detail);
    }
    // Trailing empty lines lie below the last address, so dropping them moves nothing; with no
    // detail set the text is empty.
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return Lines(lines);
}
