#include "shared/display_name.h"

#include "shared/encoding.h"
#include "shared/file_names.h"

#include <QStringList>
#include <algorithm>

namespace {

// A byte that was no part of valid UTF-8 is held as one code unit U+DC80..U+DCFF.
bool HoldsForeignBytes(QStringView part) {
    for (const QChar c : part) {
        if (c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF) {
            return true;
        }
    }
    return false;
}

} // namespace

QString DisplayName(const QString& name) {
    if (!HoldsForeignBytes(name)) {
        return name;
    }
    QStringList shown;
    for (const QStringView part : QStringView(name).split(u'/')) {
        const std::optional<QString> text =
            HoldsForeignBytes(part) ? DecodeGb18030Strictly(EncodeFileName(part.toString()))
                                    : std::nullopt;
        shown << (text ? *text : part.toString());
    }
    return shown.join(QLatin1Char('/'));
}

QString FindShownPath(const QString& path) {
    const auto exists = [](const QString& p) { return IsRegularFile(p) || IsFolder(p); };
    const bool plain =
        std::all_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (plain || !path.startsWith(u'/') || exists(path)) {
        return path;
    }
    QString found;
    for (const QStringView part : QStringView(path).mid(1).split(u'/')) {
        const QString asIs = found + u'/' + part.toString();
        if (exists(asIs)) {
            found = asIs;
            continue;
        }
        const QString asGb18030 = found + u'/' + DecodeFileName(EncodeGb18030(part.toString()));
        if (!exists(asGb18030)) {
            return path;
        }
        found = asGb18030;
    }
    return found;
}
