// Any update entry, cut and checked against a run directory with links that lead out, in and
// round: no path that the check lets through lies outside the run directory, none names one of
// the programs' own files, a settings file or qt.conf beside them, and none holds a control
// character in the bytes that reach the kernel.
#include "shared/encoding.h"
#include "shared/file_names.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "updater/update_entry.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace {

struct Layout {
    QTemporaryDir root{FuzzScratchTemplate("fuzz_update_entry")};
    QString run = root.filePath(QStringLiteral("run"));
    QString canonicalRun;

    Layout() {
        // Names with a NUL in them are refused, each with a warning that would flood the log.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        QDir(root.path()).mkpath(QStringLiteral("run/sub/deep"));
        QDir(root.path()).mkpath(QStringLiteral("outside"));
        const auto link = [this](const char* target, const char* name) {
            QFile::link(QString::fromUtf8(target), run + QLatin1Char('/') + QLatin1String(name));
        };
        link("../outside", "out");
        link("/tmp", "tmp");
        link("sub", "in");
        link("..", "sub/up");
        link("../..", "sub/deep/upup");
        link("loop_b", "loop_a");
        link("loop_a", "loop_b");
        link("../nowhere", "dangling");
        link("../outside/story.mp3", "sub/story.mp3");
        QFile real(root.filePath(QStringLiteral("outside/real.mp3")));
        real.open(QIODevice::WriteOnly);
        link("../../outside/real.mp3", "sub/real.mp3");
        canonicalRun = QFileInfo(run).canonicalFilePath();
    }
};

bool IsWithin(const QString& root, const QString& path) {
    return path.startsWith(root + QLatin1Char('/'));
}

// Where path really leads: its longest existing head with every link resolved, then the rest,
// which must not climb.
bool LeadsInside(const QString& root, const QString& path) {
    if (!IsWithin(root, path)) {
        return false;
    }
    QString head = path;
    QStringList rest;
    while (!QFileInfo::exists(head) && !QFileInfo(head).isSymLink()) {
        rest.prepend(QFileInfo(head).fileName());
        head = QFileInfo(head).path();
    }
    for (const QString& part : rest) {
        if (part == QLatin1String("..") || part == QLatin1String(".")) {
            return false;
        }
    }
    const QString real = QFileInfo(head).canonicalFilePath();
    return !real.isEmpty() && (real == root || IsWithin(root, real));
}

// On the bytes of the name: a name that the kernel would cut at a NUL counts as what remains.
bool IsProgramFile(const QString& root, const QString& path) {
    const QFileInfo info(path);
    if (info.path() != root) {
        return false;
    }
    QByteArray name = EncodeFileName(info.fileName());
    name.truncate(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
    for (const char* own : {"Tavrin", "Tavrin.exe", "Mirelo", "Mirelo.exe", "Tavrin.ini",
                            "设置.ini", "qt.conf", "qt6.conf"}) {
        if (name.compare(QByteArray(own), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

bool HoldsControlByte(const QString& path) {
    for (const char byte : EncodeFileName(path)) {
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Layout layout;
    const QString entry = DecodeLegacyText(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const UpdateEntry cut = CutUpdateEntry(entry);
    Check(!cut.url.startsWith(QLatin1Char(' ')) && !cut.url.endsWith(QLatin1Char(' ')));

    const QString folder = ResolveInRunDirectory(layout.run, cut.subfolder);
    Check(folder.isEmpty() || folder == layout.canonicalRun ||
          LeadsInside(layout.canonicalRun, folder));
    Check(folder.isEmpty() || !HoldsControlByte(folder));
    const QString target = AllowedDownloadPath(layout.run, EntryRelativePath(cut));
    Check(target.isEmpty() || target == layout.canonicalRun ||
          LeadsInside(layout.canonicalRun, target));
    Check(!IsProgramFile(layout.canonicalRun, target));
    Check(target.isEmpty() || !HoldsControlByte(target));
    return 0;
}
