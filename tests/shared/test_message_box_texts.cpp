#include "shared/dialogs.h"
#include "shared/qt_translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A caption without its access key: "是(&Y)" reads 是, "&Yes" reads Yes.
QString WithoutAccessKey(QString caption) {
    return caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(u'&');
}

struct Seen {
    QStringList buttons;
    bool shown = false;
};

// Shows a message box the way both programs do, reads its buttons and presses the first one.
DialogAnswer ShowAndPressFirst(DialogButtons buttons, Seen& seen) {
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            return;
        }
        reader.stop();
        seen.shown = true;
        const QList<QAbstractButton*> shown = box->buttons();
        for (QAbstractButton* button : shown) {
            seen.buttons << WithoutAccessKey(button->text());
        }
        // The box orders its buttons by the platform's layout; press the first of the given order.
        box->button(buttons == DialogButtons::YesNo ? QMessageBox::Yes : QMessageBox::Ok)->click();
    });
    QTimer::singleShot(10000, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    reader.start();
    MessageBoxDialogs dialogs;
    return dialogs.Show(nullptr, QStringLiteral("文本"), QStringLiteral("提示:"),
                        DialogIcon::Question, buttons);
}

TEST(MessageBoxTexts, StandardButtonsReadInChinese) {
    InstallQtTranslation(*qApp);
    const struct {
        const char* name;
        DialogButtons buttons;
        QStringList texts;
        DialogAnswer pressed;
    } cases[] = {
        {"yes and no",
         DialogButtons::YesNo,
         {QStringLiteral("是"), QStringLiteral("否")},
         DialogAnswer::Yes},
        {"ok", DialogButtons::Ok, {QStringLiteral("确定")}, DialogAnswer::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        EXPECT_EQ(ShowAndPressFirst(c.buttons, seen), c.pressed);
        ASSERT_TRUE(seen.shown);
        QStringList sorted = seen.buttons;
        sorted.sort();
        QStringList expected = c.texts;
        expected.sort();
        EXPECT_EQ(sorted.join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
}

} // namespace
