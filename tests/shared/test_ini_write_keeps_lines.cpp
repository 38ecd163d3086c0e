#include "ini_file.h"
#include "temp_run_dir.h"

#include <gtest/gtest.h>

namespace {

struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

// A write adds a line ending only to a last line that gets a line after it.
const WriteCase Cases[] = {
    {"KeyAddedToEarlierSection", "[a]\r\nx=1\r\n[b]\r\ny=2", "a", "k", "v",
     "[a]\r\nx=1\r\nk=v\r\n[b]\r\ny=2"},
    {"KeyAddedToLastSection", "[a]\r\nx=1", "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n"},
    {"SectionAdded", "[a]\nx=1", "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
    {"KeyChangedBeforeLastLine", "[a]\nk=1\ny=2", "a", "k", "22", "[a]\nk=22\ny=2"},
};

class IniWriteKeepsLines : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteKeepsLines, OnlyTheKeyChanges) {
    const WriteCase& c = GetParam();
    TempRunDir run;
    const QString path = run.Write(QStringLiteral("t.ini"), c.before);
    ASSERT_TRUE(IniWrite(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                         QString::fromUtf8(c.value)));
    EXPECT_EQ(run.Read(QStringLiteral("t.ini")), c.after);
    EXPECT_EQ(IniRead(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key)),
              QString::fromUtf8(c.value));
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWriteKeepsLines, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
