#include "shared/display_name.h"

#include "shared/encoding.h"
#include "shared/file_names.h"

#include <QStringList>
#include <algorithm>
#include <climits>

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
    const auto plain = [](QStringView text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    // A path longer than the kernel takes names no file in any form.
    if (plain(path) || !path.startsWith(u'/') || path.size() >= PATH_MAX || exists(path)) {
        return path;
    }
    QString found;
    for (const QStringView part : QStringView(path).mid(1).split(u'/')) {
        found += u'/';
        // ASCII is the same bytes in both forms.
        if (plain(part) || exists(found + part.toString())) {
            found += part;
            continue;
        }
        const QString asGb18030 = DecodeFileName(EncodeGb18030(part.toString()));
        if (!exists(found + asGb18030)) {
            return path;
        }
        found += asGb18030;
    }
    return found;
}
