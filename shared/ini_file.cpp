#include "shared/ini_file.h"

#include "shared/encoding.h"
#include "shared/regular_file.h"
#include "shared/working_file.h"

#include <QHash>
#include <vector>

namespace {

// Far above any playlist; a larger file is not read, and so never written.
constexpr qint64 MaxIniBytes = 64 * 1024 * 1024;

struct Line {
    QByteArray body;   // without its line end
    QByteArray ending; // "\r\n", "\n" or empty for a last line without one
};

struct Document {
    std::vector<Line> lines;
    bool utf8 = true;
    QByteArray newline = "\n";
};

Document Parse(const QByteArray& bytes) {
    Document doc;
    doc.utf8 = IsUtf8Text(bytes);
    qsizetype start = 0;
    bool sawEnding = false;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        Line line;
        if (end < 0) {
            line.body = bytes.mid(start);
            start = bytes.size();
        } else {
            line.body = bytes.mid(start, end - start);
            line.ending = "\n";
            if (line.body.endsWith('\r')) {
                line.body.chop(1);
                line.ending = "\r\n";
            }
            if (!sawEnding) {
                doc.newline = line.ending;
                sawEnding = true;
            }
            start = end + 1;
        }
        doc.lines.push_back(line);
    }
    return doc;
}

QString Decode(const Document& doc, const QByteArray& bytes) {
    if (doc.utf8) {
        return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    }
    return DecodeGb18030(bytes);
}

QByteArray Encode(const Document& doc, const QString& text) {
    return doc.utf8 ? text.toUtf8() : EncodeGb18030(text);
}

// The section a line opens, or a null string when the line opens none.
QString SectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) {
        return {};
    }
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return name.isNull() ? QStringLiteral("") : name;
}

bool KeyLine(const QString& line, QString* key, QString* value) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) {
        return false;
    }
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return true;
}

bool Same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A section as reads and writes see it: where it starts and ends and the first line of each
// key.
struct SectionIndex {
    int sectionLine = -1;
    int lastLine = -1;
    QHash<QString, int> keyLines; // case-folded key -> line
};

// The first section of the name, read once for any number of keys.
SectionIndex IndexSection(const Document& doc, const QString& section) {
    SectionIndex at;
    bool inside = false;
    for (int i = 0; i < static_cast<int>(doc.lines.size()); ++i) {
        const QString text = Decode(doc, doc.lines[i].body);
        const QString name = SectionName(text);
        if (!name.isNull()) {
            if (inside) {
                break;
            }
            inside = Same(name, section);
            if (inside) {
                at.sectionLine = at.lastLine = i;
            }
            continue;
        }
        if (!inside) {
            continue;
        }
        if (!text.trimmed().isEmpty()) {
            at.lastLine = i;
        }
        QString k, v;
        if (KeyLine(text, &k, &v)) {
            const QString folded = k.toCaseFolded();
            if (!at.keyLines.contains(folded)) { // the first line of a key counts
                at.keyLines.insert(folded, i);
            }
        }
    }
    return at;
}

// Sets one key as a write of its own would: the first line of the key gets the value, or a
// line is added after the section's last non-blank line, or the section is added at the end.
void SetKey(Document& doc, SectionIndex& at, const QString& section, const QString& key,
            const QString& text) {
    // A value must stay on its key's line. One that would break it (a file name may hold line
    // breaks) is written as empty text, which reads as missing, so that it cannot add lines
    // that would read as keys and sections of their own.
    const bool breaksLine = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    const QString value = breaksLine ? QString() : text;
    const auto found = at.keyLines.constFind(key.toCaseFolded());
    if (found != at.keyLines.constEnd()) {
        Line& line = doc.lines[*found];
        const qsizetype eq = line.body.indexOf('=');
        line.body = line.body.left(eq + 1) + Encode(doc, value);
        return;
    }
    const Line keyLine{Encode(doc, key + QLatin1Char('=') + value), doc.newline};
    const bool atEnd = at.sectionLine < 0 || at.lastLine + 1 == static_cast<int>(doc.lines.size());
    // Only a last line that gets a line after it needs an ending.
    if (atEnd && !doc.lines.empty() && doc.lines.back().ending.isEmpty()) {
        doc.lines.back().ending = doc.newline;
    }
    if (at.sectionLine >= 0) {
        doc.lines.insert(doc.lines.begin() + at.lastLine + 1, keyLine);
        ++at.lastLine;
    } else {
        doc.lines.push_back(
            {Encode(doc, QLatin1Char('[') + section + QLatin1Char(']')), doc.newline});
        doc.lines.push_back(keyLine);
        at.lastLine = static_cast<int>(doc.lines.size()) - 1;
        at.sectionLine = at.lastLine - 1;
    }
    at.keyLines.insert(key.toCaseFolded(), at.lastLine);
}

RegularFileRead ReadIniFile(const QString& path) {
    return ReadRegularFileInItsFolder(path, MaxIniBytes);
}

} // namespace

QString IniRead(const QString& path, const QString& section, const QString& key) {
    const RegularFileRead file = ReadIniFile(path);
    if (file.result != RegularFileRead::Read) {
        return {};
    }
    const Document doc = Parse(file.bytes);
    const int keyLine = IndexSection(doc, section).keyLines.value(key.toCaseFolded(), -1);
    if (keyLine < 0) {
        return {};
    }
    QString k, v;
    KeyLine(Decode(doc, doc.lines[keyLine].body), &k, &v);
    return v;
}

bool IniWrite(const QString& path, const QString& section, const QString& key,
              const QString& value) {
    return IniWriteKeys(path, section, {{key, value}});
}

bool IniWriteKeys(const QString& path, const QString& section,
                  const QList<std::pair<QString, QString>>& keys) {
    // Only a file read whole is replaced, and a missing one created: a write after a failed or
    // short read would put the few keys written in place of all the others.
    const RegularFileRead file = ReadIniFile(path);
    if (file.result != RegularFileRead::Read && file.result != RegularFileRead::Missing) {
        return false;
    }
    Document doc = Parse(file.bytes);
    SectionIndex at = IndexSection(doc, section);
    for (const auto& [key, value] : keys) {
        SetKey(doc, at, section, key, value);
    }

    QByteArray out;
    for (const Line& line : doc.lines) {
        out += line.body;
        out += line.ending;
    }
    // A link keeps leading to the file it led to.
    return ReplaceFile(file.result == RegularFileRead::Read ? file.targetPath : path, out);
}

IniSnapshot::IniSnapshot(const QString& path) {
    const RegularFileRead file = ReadIniFile(path);
    failed_ = file.result == RegularFileRead::Failed || file.result == RegularFileRead::Refused;
    if (file.result != RegularFileRead::Read) {
        return;
    }
    const Document doc = Parse(file.bytes);
    // As IniRead: the first section of a name counts, and in it the first line of a key.
    QHash<QString, QString>* current = nullptr;
    for (const Line& line : doc.lines) {
        const QString text = Decode(doc, line.body);
        const QString name = SectionName(text);
        if (!name.isNull()) {
            const QString folded = name.toCaseFolded();
            current = sections_.contains(folded) ? nullptr : &sections_[folded];
            continue;
        }
        QString k, v;
        if (current && KeyLine(text, &k, &v) && !current->contains(k.toCaseFolded())) {
            current->insert(k.toCaseFolded(), v);
        }
    }
}

QStringList IniSnapshot::Keys(const QString& section) const {
    const auto at = sections_.constFind(section.toCaseFolded());
    return at == sections_.constEnd() ? QStringList() : at->keys();
}

QString IniSnapshot::Value(const QString& section, const QString& key) const {
    const auto at = sections_.constFind(section.toCaseFolded());
    return at == sections_.constEnd() ? QString() : at->value(key.toCaseFolded());
}
