#include "shared/display_name.h"
#include "shared/file_names.h"

#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

TEST(DisplayName, NamesThatAreNotUtf8ShowAsGb18030WhereTheyDecodeCleanly) {
    const struct {
        const char* what;
        QByteArray bytes;
        const char* shown;
    } cases[] = {
        {"a GBK name", "\xD0\xA1\xD0\xDC.mp3", "小熊.mp3"},
        {"a UTF-8 name", "小熊.mp3", "小熊.mp3"},
        {"GBK bytes that are valid UTF-8 as well", "\xD0\xA1\xCB\xB5", "С˵"},
        {"a path with one GBK folder", "/home/孩子/\xB9\xCA\xCA\xC2/01 \xD0\xA1\xD0\xDC",
         "/home/孩子/故事/01 小熊"},
        {"a GB18030 four-byte character", "\x81\x30\x81\x30\xD0\xDC", "\u0080\u718A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayName(DecodeFileName(c.bytes)), QString::fromUtf8(c.shown)) << c.what;
    }
    // Bytes that are no text in GB18030 either show as they are held.
    for (const QByteArray& bytes :
         {QByteArray("\xFF\xFE.mp3"), QByteArray("a\xD0"), QByteArray("\x81\x30\x81")}) {
        const QString held = DecodeFileName(bytes);
        EXPECT_EQ(DisplayName(held), held) << bytes.toHex().constData();
        EXPECT_EQ(EncodeFileName(held), bytes);
    }
}

} // namespace
