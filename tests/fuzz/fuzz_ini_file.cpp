// Any bytes as an INI file: reading never fails, a snapshot reads as IniRead does, writing one
// key changes that key's value and nothing else, so that reading it back gives the value written,
// and writing two keys at once gives what writing them one by one gives.
#include "shared/encoding.h"
#include "shared/ini_file.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_scratch.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool HasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Names that the programs could use: one line, no blanks around them, nothing that the file's
// grammar gives a meaning to.
bool UsableName(const QString& name, bool section) {
    return !name.isEmpty() && name == name.trimmed() && !HasLineBreak(name) &&
           !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char('[')) &&
           !(section && name.contains(QLatin1Char(']')));
}

// The write may change the text of one line or add lines; every byte of the old file outside
// the changed line stays where it was.
bool OnlyOneLineChanged(const QByteArray& before, const QByteArray& after) {
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix]) {
        ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    return !before.mid(prefix, before.size() - prefix - suffix).contains('\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(FuzzScratchTemplate("fuzz_ini_file"));
    FuzzInput input(data, size);
    const QString section = QString::fromUtf8(input.Take());
    const QString key = QString::fromUtf8(input.Take());
    const QString value = QString::fromUtf8(input.Take());
    const QString secondKey = QString::fromUtf8(input.Take());
    const QString secondValue = QString::fromUtf8(input.Take());
    const QByteArray before = input.Rest();

    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(before);
    file.close();

    // The updater reads most of its list through one snapshot; it must agree with IniRead.
    Check(IniSnapshot(path).Value(section, key) == IniRead(path, section, key));
    if (!UsableName(section, true) || !UsableName(key, false) || HasLineBreak(value)) {
        return 0;
    }
    // Both keys at once give the file that writing them one by one gives. Not quite for a file
    // whose encoding the first write changes, nor for one that ends in a bare "\r", which
    // the first write's "\n" turns into a line end of another kind for the second.
    if (UsableName(secondKey, false) && !HasLineBreak(secondValue) && !before.endsWith('\r')) {
        const QString batchPath = dir.filePath(QStringLiteral("batch.ini"));
        QFile::remove(batchPath);
        Check(QFile::copy(path, batchPath));
        Check(IniWriteKeys(batchPath, section, {{key, value}, {secondKey, secondValue}}));
        const QString onePath = dir.filePath(QStringLiteral("one.ini"));
        QFile::remove(onePath);
        Check(QFile::copy(path, onePath));
        Check(IniWrite(onePath, section, key, value));
        const bool sameEncoding = IsUtf8Text(ReadFile(onePath)) == IsUtf8Text(before);
        Check(IniWrite(onePath, section, secondKey, secondValue));
        Check(!sameEncoding || ReadFile(batchPath) == ReadFile(onePath));
    }
    Check(IniWrite(path, section, key, value));
    const QByteArray after = ReadFile(path);
    Check(OnlyOneLineChanged(before, after));
    // The bytes as a whole choose the encoding, and the write can change what they choose (a
    // legacy file whose only other legacy bytes it replaced, a UTF-8 file whose only character
    // from U+0800 on it replaced); the file is then read as that, and so is the value.
    if (IsUtf8Text(before) == IsUtf8Text(after)) {
        Check(IniRead(path, section, key) == value.trimmed());
    }
    return 0;
}
