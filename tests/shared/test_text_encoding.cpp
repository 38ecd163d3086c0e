// Which bytes read as UTF-8 and which as GB18030, for update lists and settings alike.
#include "shared/encoding.h"
#include "shared/ini_file.h"
#include "shared/text_helpers.h"
#include "tests/support/temp_run_dir.h"

#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

const struct {
    const char* what;
    QByteArray bytes;
    const char* text;
} Cases[] = {
    // D0 A1 CB B5 is also valid UTF-8, for "С˵": no character of it lies at U+0800 or above.
    {"GBK 小说", "\xD0\xA1\xCB\xB5", "小说"},
    {"UTF-8 小说", "\xE5\xB0\x8F\xE8\xAF\xB4", "小说"},
    {"ASCII", "stories/a.mp3", "stories/a.mp3"},
    {"UTF-8 with BOM", "\xEF\xBB\xBF\xD0\xA1\xCB\xB5", "С˵"},
    {"GBK with \"|\" as second byte", "\x83|\xB9\xCA\xCA\xC2", "億故事"},
    {"GBK 小熊, not UTF-8", "\xD0\xA1\xD0\xDC", "小熊"},
};

TEST(TextEncoding, Utf8OnlyWithABomACharacterFromU0800OrNoHighByte) {
    for (const auto& c : Cases) {
        EXPECT_EQ(DecodeLegacyText(c.bytes), U(c.text)) << c.what;
    }
}

TEST(TextEncoding, UpdateListsAndSettingsChooseAlike) {
    for (const auto& c : Cases) {
        TempRunDir run;
        QByteArray body = c.bytes;
        const bool bom = body.startsWith("\xEF\xBB\xBF");
        if (bom) {
            body.remove(0, 3);
        }
        const QByteArray text = "[upver]\r\nver=2\r\nQuantity=1\r\n[uptest]\r\nUpweb1=" + body +
                                "|story*http://h/f/a.mp3\r\n";
        const QString list = run.Write(U("zqUpdata.ini"), bom ? "\xEF\xBB\xBF" + text : text);
        const QString entry = IniSnapshot(list).Value(U("uptest"), U("Upweb1"));
        EXPECT_EQ(TextBefore(entry, U("|")), U(c.text)) << c.what;
        EXPECT_EQ(IniRead(list, U("uptest"), U("Upweb1")), entry) << c.what;
    }
}

} // namespace
