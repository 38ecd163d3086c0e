/*
 * Kills a separate writer process with SIGKILL at random moments and checks that the settings file
 * it was rewriting still holds, line by line, an old value or a complete new one. The file is
 * built once for each combination of encoding and newline, and the state that one kill leaves is
 * the baseline for the next round. Each round compares the raw bytes with that baseline and also
 * with what ReadSetting returns.
 */
#include "shared/encoding.h"
#include "shared/settings.h"
#include "tests/support/temp_run_dir.h"

#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

constexpr int StoryKeys = 6;
constexpr int KillRounds = 40;

struct FileForm {
    const char* name;
    bool utf8;
    const char* newline;
};

void PrintTo(const FileForm& form, std::ostream* out) {
    *out << form.name;
}

QByteArray Encode(const FileForm& form, const QString& text) {
    return form.utf8 ? text.toUtf8() : EncodeGb18030(text);
}

QString KeyName(int k) {
    return QStringLiteral("歌曲%1").arg(k);
}

// A settings file big enough that a write takes a while, with lines of every kind around the keys
// that the writer changes.
QList<QByteArray> InitialLines(const FileForm& form) {
    // The 6 in 总体歌曲数 is written out and does not follow StoryKeys.
    QStringList lines{QStringLiteral("; 设置"),     QStringLiteral("[软件版本]"),
                      QStringLiteral("版本=1.05"),  QStringLiteral(""),
                      QStringLiteral("[界面布局]"), QStringLiteral("  音量位置 = 30  "),
                      QStringLiteral("[播放列表]"), QStringLiteral("总体歌曲数=6")};
    for (int k = 1; k <= StoryKeys; ++k) {
        lines << KeyName(k) + QStringLiteral("=/故事/第%1集.mp3").arg(k);
    }
    lines << QStringLiteral("当前播放歌曲=2") << QStringLiteral("[其它]");
    // A filler line is about 100 bytes in UTF-8 and 70 in GB18030, so the file comes to roughly
    // 300 KB or 210 KB.
    for (int i = 0; i < 3000; ++i) {
        lines << QStringLiteral("填充%1=%2").arg(i).arg(QString(30, QChar(u'字')));
    }
    QList<QByteArray> encoded;
    for (const QString& line : lines) {
        encoded << Encode(form, line);
    }
    return encoded;
}

QByteArray Join(const QList<QByteArray>& lines, const char* newline) {
    QByteArray bytes;
    for (const QByteArray& line : lines) {
        bytes += line + newline;
    }
    return bytes;
}

// The key whose line this is, 0 for any other line.
int StoryKeyOfLine(const FileForm& form, const QByteArray& line) {
    for (int k = 1; k <= StoryKeys; ++k) {
        // The "=" belongs to the prefix, or 歌曲1 would also claim the line of 歌曲10 once there were
        // that many keys.
        if (line.startsWith(Encode(form, KeyName(k) + QLatin1Char('=')))) {
            return k;
        }
    }
    return 0;
}

// A value the writer can have written for key k: "w<n>-<k>-" and (n mod 7) * 40 x's, n ≡ k-1.
bool WriterValue(const QString& value, int k) {
    // For n = 8 the key is 8 mod 6 + 1 = 3 and the tail 8 mod 7 = 1 times 40 x's. A value cut
    // short has the wrong number of x's and is refused.
    static const QRegularExpression form(QStringLiteral("^w(\\d+)-(\\d+)-(x*)$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch()) {
        return false;
    }
    const long long n = m.captured(1).toLongLong();
    return m.captured(2).toInt() == k && n % StoryKeys == k - 1 &&
           m.captured(3).size() == (n % 7) * 40;
}

class SettingsCrashSafety : public ::testing::TestWithParam<FileForm> {};

TEST_P(SettingsCrashSafety, KilledWriterLeavesOldOrNewValueOfEveryKey) {
    const FileForm form = GetParam();
    TempRunDir run;
    const QList<QByteArray> initial = InitialLines(form);
    run.Write(QString::fromUtf8(SettingsFileName), Join(initial, form.newline));

    QList<QByteArray> before = initial;
    // The fixed seed repeats the same delays on each run, though where in a write the kill lands
    // still depends on scheduling.
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int round = 0; round < KillRounds; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(QStringLiteral(SETTINGS_WRITE_LOOP), {run.Path(), QString::number(StoryKeys)});
        ASSERT_TRUE(writer.waitForStarted(10000));
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().constData();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        // Proves that the signal ended the writer; one that had quit by itself would make the
        // round meaningless.
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);

        const QByteArray bytes = run.Read(QString::fromUtf8(SettingsFileName));
        ASSERT_TRUE(bytes.endsWith(form.newline));
        // No multi-byte character of UTF-8 or GB18030 contains the byte 0x0A, so the raw bytes can
        // be split. The final newline leaves one empty piece, which is dropped.
        QList<QByteArray> after = bytes.split('\n');
        after.removeLast();
        for (QByteArray& line : after) {
            if (qstrcmp(form.newline, "\r\n") == 0) {
                ASSERT_TRUE(line.endsWith('\r'));
                line.chop(1);
            }
        }
        // With equal counts, lines can be compared by index below.
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            // The key is taken from the old line, so a line whose key was damaged is still held to
            // that key.
            const int k = StoryKeyOfLine(form, before[i]);
            if (k == 0) {
                ASSERT_EQ(after[i], before[i]) << "line " << i;
                continue;
            }
            const QString value = ReadSetting(QStringLiteral("播放列表"), KeyName(k));
            // Rebuilding the line from the value read shows that the file holds nothing else on
            // it, such as the tail of a longer value.
            ASSERT_EQ(after[i], Encode(form, KeyName(k) + QLatin1Char('=') + value));
            ASSERT_TRUE(after[i] == before[i] || WriterValue(value, k))
                << "line " << i << ": " << value.toStdString();
        }
        // The writer said ready after its first write, which sets key 1.
        ASSERT_TRUE(WriterValue(ReadSetting(QStringLiteral("播放列表"), KeyName(1)), 1));
        before = after;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, SettingsCrashSafety,
                         ::testing::Values(FileForm{"Utf8Lf", true, "\n"},
                                           FileForm{"Gb18030CrLf", false, "\r\n"}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
