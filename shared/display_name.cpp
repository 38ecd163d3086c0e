#include "shared/display_name.h"

#include "shared/encoding.h"
#include "shared/file_names.h"

#include <QStringList>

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
