#include "updater/update_list.h"

#include "shared/encoding.h"
#include "shared/regular_file.h"
#include "updater/transfer_component.h"
#include "updater/version_decision.h"

#include <QStringView>

namespace {

constexpr qsizetype MaxVersionLength = 32;
constexpr qsizetype EntryKeyDigits = 5; // MaxUpdateEntries has five
constexpr QChar ByteOrderMark(0xFEFF);

bool Same(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The number of a key "Upweb" + decimal digits without a leading zero, or 0 for any other key
// and for numbers beyond MaxUpdateEntries.
int EntryNumber(QStringView key) {
    const QStringView prefix = u"upweb";
    if (key.size() <= prefix.size() || key.size() > prefix.size() + EntryKeyDigits ||
        !Same(key.left(prefix.size()), prefix) || key[prefix.size()] == u'0') {
        return 0;
    }
    int number = 0;
    for (const QChar c : key.mid(prefix.size())) {
        if (c < u'0' || c > u'9') {
            return 0;
        }
        number = number * 10 + (c.unicode() - u'0');
    }
    return number <= MaxUpdateEntries ? number : 0;
}

enum class Section { Other, Version, Entries };

} // namespace

bool UpdateList::Usable() const {
    return found && IsPlainVersion(version);
}

QString UpdateList::Entry(int number) const {
    return entries.value(number);
}

UpdateList ReadUpdateList(const QString& path) {
    UpdateList list;
    const RegularFileRead file = ReadRegularFileInItsFolder(path, MaxListTransferBytes);
    if (file.result != RegularFileRead::Read) {
        return list;
    }
    const QByteArray& bytes = file.bytes;
    list.found = true;
    // Decoded as IniRead decodes: the whole file is UTF-8 or GB18030, and in UTF-8 a byte order
    // mark is dropped at the start of any line. Neither encoding has "\n" inside a character,
    // so decoding the whole text and then cutting it into lines gives the same lines.
    const bool utf8 = IsUtf8Text(bytes);
    const QString text = utf8 ? QString::fromUtf8(bytes) : DecodeGb18030(bytes);
    // As IniRead: the first section of a name counts, and in it the first line of a key.
    Section in = Section::Other;
    bool versionSectionSeen = false;
    bool entrySectionSeen = false;
    bool versionSeen = false;
    bool quantitySeen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            end = text.size();
        }
        QStringView line = QStringView(text).mid(start, end - start);
        start = end + 1;
        if (utf8 && line.startsWith(ByteOrderMark)) {
            line = line.mid(1);
        }
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QStringView name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            in = Section::Other;
            if (Same(name, u"upver")) {
                in = versionSectionSeen ? Section::Other : Section::Version;
                versionSectionSeen = true;
            } else if (Same(name, u"uptest")) {
                in = entrySectionSeen ? Section::Other : Section::Entries;
                entrySectionSeen = true;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (in == Section::Other || eq < 0) {
            continue;
        }
        const QStringView key = line.left(eq).trimmed();
        const QStringView value = line.mid(eq + 1).trimmed();
        if (in == Section::Version) {
            if (!versionSeen && Same(key, u"ver")) {
                versionSeen = true;
                list.version = value.toString();
            } else if (!quantitySeen && Same(key, u"quantity")) {
                quantitySeen = true;
                list.quantity = value.toString();
            }
            continue;
        }
        const int number = EntryNumber(key);
        if (number > 0 && !list.entries.contains(number)) {
            list.entries.insert(number, value.toString());
        }
    }
    return list;
}

bool IsPlainVersion(const QString& text) {
    if (text.isEmpty() || text.size() > MaxVersionLength || text.count(u'.') > 1) {
        return false;
    }
    bool digit = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c != u'.') {
            return false;
        }
    }
    return digit;
}
