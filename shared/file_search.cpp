#include "shared/file_search.h"

#include "shared/file_names.h"

#include <optional>
#include <sys/stat.h>

namespace {

char16_t Folded(QChar c) {
    return QChar::toCaseFolded(c.unicode());
}

// The pattern case-folded; the name is folded as it is read. Going back only to the last "*"
// seen is enough for a pattern of "*" and "?", and keeps the match linear in practice.
bool Matches(const QString& name, const QString& pattern) {
    if (pattern == QLatin1String("*")) {
        return true;
    }
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            // The star first stands for nothing; its place is kept so that a later mismatch can
            // widen it.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') ||
                                          pattern.at(p).unicode() == Folded(name.at(n)))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // Lets the last star take one more character and retries. For "*.mp3" and "a.mp.mp3"
            // the try at the first dot fails at "3", and the star grows until it covers "a.mp".
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" finds "a"; a leftover "?" still fails.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

bool NameMatches(const QString& name, const QString& pattern) {
    return Matches(name, pattern.toCaseFolded());
}

FileSearch::FileSearch(const QString& pattern, Kind kind) : kind_(kind) {
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    QString folder = slash < 0 ? QStringLiteral(".") : pattern.left(slash);
    if (folder.isEmpty()) {
        folder = QStringLiteral("/");
    }
    namePattern_ = pattern.mid(slash + 1).toCaseFolded();
    const std::optional<QByteArray> bytes = KernelPath(folder);
    folder_ = bytes ? ::opendir(bytes->constData()) : nullptr;
}

FileSearch::~FileSearch() {
    End();
}

void FileSearch::End() {
    if (folder_ != nullptr) {
        ::closedir(folder_);
        // Cleared so that a second End, or the destructor after Next reached the end, does not
        // close the folder twice.
        folder_ = nullptr;
    }
}

QString FileSearch::Next() {
    while (folder_ != nullptr) {
        const dirent* entry = ::readdir(folder_);
        if (entry == nullptr) {
            End();
            break;
        }
        if (!IsWanted(entry)) {
            continue;
        }
        QString name = DecodeFileName(entry->d_name);
        if (Matches(name, namePattern_)) {
            return name;
        }
    }
    return {};
}

bool FileSearch::IsWanted(const dirent* entry) const {
    unsigned char type = entry->d_type;
    // Some file systems report no type, and a link must be judged by its target, so both need a
    // stat. A link whose target is missing is skipped.
    if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat info {};
        if (::fstatat(::dirfd(folder_), entry->d_name, &info, 0) != 0) {
            return false;
        }
        type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    return kind_ == FoldersOnly ? type == DT_DIR : type == DT_REG;
}
