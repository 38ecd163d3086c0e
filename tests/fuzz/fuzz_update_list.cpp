// Any bytes as an update list: the one-pass reading of the list gives each value that the
// updater takes as IniRead gives it, and only a list with a plain number as version is usable.
#include "shared/ini_file.h"
#include "shared/text_helpers.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "updater/update_list.h"
#include "updater/version_decision.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(FuzzScratchTemplate("fuzz_update_list"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = dir.filePath(QStringLiteral("zqUpdata.ini"));
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    const UpdateList list = ReadUpdateList(path);
    Check(list.found);
    Check(list.version == IniRead(path, QStringLiteral("upver"), QStringLiteral("ver")));
    Check(list.quantity == IniRead(path, QStringLiteral("Upver"), QStringLiteral("Quantity")));
    const int count = std::min(EntryCount(list.quantity), 64);
    for (int i = 1; i <= count; ++i) {
        Check(list.Entry(i) ==
              IniRead(path, QStringLiteral("uptest"), QStringLiteral("Upweb") + IntToText(i)));
    }
    for (auto at = list.entries.constBegin(); at != list.entries.constEnd(); ++at) {
        Check(at.key() >= 1 && at.key() <= MaxUpdateEntries);
        Check(at.value() == IniRead(path, QStringLiteral("uptest"),
                                    QStringLiteral("Upweb") + IntToText(at.key())));
    }
    Check(list.Usable() == IsPlainVersion(list.version));
    if (list.Usable()) {
        Check(list.version.size() <= 32 && list.version.count(u'.') <= 1);
    }
    return 0;
}
