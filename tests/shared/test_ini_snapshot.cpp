/*
 * Holds IniSnapshot against IniRead on one awkward GB18030 file: for each section and key both
 * must give the same text. IniRead serves as the reference, so most expected values are not
 * written out, and a few fixed ones follow in case both go wrong together.
 */
#include "shared/encoding.h"
#include "shared/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IniSnapshot, GivesWhatIniReadGives) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content has a key before any header, a key given twice, a section that comes back with
    // spaces in its header, a line without an equals sign and a section with an empty name.
    file.write(EncodeGb18030("orphan=before any section\r\n"
                             "[upver]\r\n ver = 1.10 \r\nVer=2\r\n"
                             "[UpTest]\r\nUpweb1=童话故事|小红帽*http://h/f/a.mp3\r\nnot a key\r\n"
                             "[ upver ]\r\nQuantity=9\r\n"
                             "[]\r\nempty=section\r\n"));
    file.close();

    const IniSnapshot snapshot(path);
    const struct {
        const char* section;
        const char* key;
    } reads[] = {
        {"upver", "ver"},      {"UPVER", "VER"},      {"uptest", "upweb1"},
        {"upver", "Quantity"}, {"uptest", "Upweb01"}, {"", "orphan"},
        {"", "empty"},         {"none", "ver"},       {"uptest", "not a key"},
    };
    for (const auto& r : reads) {
        EXPECT_EQ(
            snapshot.Value(QString::fromUtf8(r.section), QString::fromUtf8(r.key)).toStdString(),
            IniRead(path, QString::fromUtf8(r.section), QString::fromUtf8(r.key)).toStdString())
            << r.section << "/" << r.key;
    }
    EXPECT_EQ(snapshot.Value("UpTest", "Upweb1"),
              QStringLiteral("童话故事|小红帽*http://h/f/a.mp3"));
    // Of ver = 1.10 and Ver=2 the first one counts, and the blanks around it are dropped.
    EXPECT_EQ(snapshot.Value("upver", "ver"), QStringLiteral("1.10"));
    EXPECT_TRUE(IniSnapshot(dir.filePath("missing.ini")).Value("upver", "ver").isEmpty());
}

} // namespace
