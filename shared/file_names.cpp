/*
 * Carries file names between the kernel's bytes and QString without loss and wraps the POSIX calls
 * that use them. DecodeFileName reads valid UTF-8 as text and holds each other byte as one lone
 * low surrogate; EncodeFileName turns these back, so a decoded name gives its original bytes
 * again. The file operations go through KernelPath, which refuses a path holding a NUL. Those that
 * open or change files leave the reason for a failure in errno, EINVAL for such a path.
 */
#include "shared/file_names.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Byte 0xC4 is held as U+DCC4. Valid UTF-8 cannot encode surrogates, so no real character
// collides.
constexpr char16_t EscapeBase = 0xDC00;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at data[i], or 0 when none starts there.
int ValidSequenceLength(const unsigned char* data, qsizetype i, qsizetype size,
                        char32_t* codePoint) {
    const unsigned char lead = data[i];
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    // 0xC0 and 0xC1 could start only overlong forms, so they count as foreign bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + length > size) {
        return 0;
    }
    for (int k = 1; k < length; ++k) {
        if (!IsContinuation(data[i + k])) {
            return 0;
        }
        value = (value << 6) | (data[i + k] & 0x3F);
    }
    // E0 80 80 yields 0, an overlong form. ED B2 80 yields U+DC80: if accepted, it would be
    // written back as the single byte 80 and name another file.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *codePoint = value;
    return length;
}

void AppendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out.append(static_cast<char>(c));
    } else if (c < 0x800) {
        out.append(static_cast<char>(0xC0 | (c >> 6)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+5C0F becomes E5 B0 8F.
        out.append(static_cast<char>(0xE0 | (c >> 12)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (c >> 18)));
        out.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool Stat(const QString& path, struct stat* info) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    return bytes && ::stat(bytes->constData(), info) == 0;
}

bool Refused() {
    errno = EINVAL;
    return false;
}

} // namespace

QString DecodeFileName(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size && data[i] < 0x80) {
        ++i;
    }
    if (i == size) {
        return QString::fromLatin1(bytes);
    }
    QString text = QString::fromLatin1(bytes.constData(), i);
    while (i < size) {
        char32_t c = 0;
        const int length = ValidSequenceLength(data, i, size, &c);
        if (length == 0) {
            // Only one byte is used up, so reading resumes at the next: C4 E3 becomes U+DCC4
            // U+DCE3.
            text.append(QChar(static_cast<char16_t>(EscapeBase + data[i])));
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
        } else {
            text.append(QChar(static_cast<char16_t>(c)));
        }
        i += length;
    }
    return text;
}

QByteArray EncodeFileName(const QString& name) {
    QByteArray out;
    out.reserve(name.size());
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = name.at(i).unicode();
        if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            out.append(static_cast<char>(unit - EscapeBase));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                   QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            // The pair is consumed whole, so its second half never meets the test for held bytes:
            // U+1F480 is D83D DC80, and DC80 alone would mean byte 80.
            AppendUtf8(out, QChar::surrogateToUcs4(unit, name.at(i + 1).unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate outside the held range has no UTF-8 form.
            AppendUtf8(out, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

bool IsFolder(const QString& path) {
    struct stat info {};
    return Stat(path, &info) && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const QString& path) {
    struct stat info {};
    return Stat(path, &info) && S_ISREG(info.st_mode);
}

bool IsSymbolicLink(const QString& path) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it.
    return bytes && ::lstat(bytes->constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

qint64 FileSize(const QString& path) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    struct stat info {};
    // 0 stands for a failed call as well as for an empty file.
    return bytes && ::stat(bytes->constData(), &info) == 0 ? static_cast<qint64>(info.st_size) : 0;
}

QString ResolvedPath(const QString& path) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    if (!bytes) {
        return {};
    }
    // realpath allocates the result, which has to be freed. It fails when a part of the path does
    // not exist, and the empty answer then makes LiesInside say no.
    char* resolved = ::realpath(bytes->constData(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    QString text = DecodeFileName(resolved);
    std::free(resolved);
    return text;
}

std::optional<QByteArray> KernelPath(const QString& path) {
    QByteArray bytes = EncodeFileName(path);
    // A C string ends at its first NUL, so the kernel would see a shorter path and touch another
    // file.
    if (bytes.contains('\0')) {
        return std::nullopt;
    }
    return bytes;
}

int OpenFile(const QString& path, int flags, mode_t mode) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    if (!bytes) {
        errno = EINVAL;
        return -1;
    }
    // The caller owns the descriptor; mode matters only when flags create a file.
    return ::open(bytes->constData(), flags, mode);
}

bool RenameFile(const QString& from, const QString& to) {
    const std::optional<QByteArray> source = KernelPath(from);
    const std::optional<QByteArray> target = KernelPath(to);
    if (!source || !target) {
        return Refused();
    }
    // An existing target file is replaced; across file systems the call fails.
    return ::rename(source->constData(), target->constData()) == 0;
}

bool RemoveFile(const QString& path) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    return bytes ? ::unlink(bytes->constData()) == 0 : Refused();
}

bool MakeFolder(const QString& path) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    // The umask takes bits from 0777; an existing path or a missing parent folder makes the call
    // fail.
    return bytes ? ::mkdir(bytes->constData(), 0777) == 0 : Refused();
}

bool RemoveEmptyFolder(const QString& path) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    return bytes ? ::rmdir(bytes->constData()) == 0 : Refused();
}

bool AllowExecution(const QString& path) {
    const std::optional<QByteArray> bytes = KernelPath(path);
    if (!bytes) {
        return Refused();
    }
    struct stat info {};
    // 07777 drops the file type and keeps the other permissions: 0644 becomes 0755.
    return ::stat(bytes->constData(), &info) == 0 &&
           ::chmod(bytes->constData(), (info.st_mode & 07777) | S_IXUSR | S_IXGRP | S_IXOTH) == 0;
}

bool HoldsControlCharacter(const QString& name) {
    // In UTF-8 the bytes of characters beyond ASCII are 0x80 or higher, so none is mistaken for a
    // control character.
    const QByteArray bytes = EncodeFileName(name);
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

bool LiesInside(const QString& folder, const QString& path) {
    if (folder.isEmpty() || path.isEmpty()) {
        return false;
    }
    if (path == folder) {
        return true;
    }
    // The slash keeps "/run2/a" out of "/run"; the root already ends in one. Only text is
    // compared, so links and ".." must be resolved beforehand.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}
