/*
 * Converts between GB18030 bytes and QString through iconv and chooses the encoding of texts from
 * outside. Convert does the GB18030 work in both directions, skipping bytes it cannot read and
 * reporting that through lossy. Decoding goes by way of UTF-32, four bytes a character, which
 * QString takes directly. DecodeLegacyText joins the two halves: IsUtf8Text picks the encoding,
 * then the matching decoder runs.
 */
#include "shared/encoding.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace {

QByteArray Convert(const char* to, const char* from, const QByteArray& input, bool* lossy) {
    QByteArray output;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (lossy) {
            *lossy = true;
        }
        return output;
    }
    // Four bytes out for each byte in covers ASCII to UTF-32: 10 bytes get 56.
    output.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char* out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            const auto used = out - output.data();
            output.resize(output.size() * 2);
            // Resizing may move the buffer, so the write position is rebuilt from its offset.
            out = output.data() + used;
            outLeft = static_cast<size_t>(output.size() - used);
            continue;
        }
        // An invalid or cut-off sequence: skip one byte so the rest still decodes.
        if (lossy) {
            *lossy = true;
        }
        ++in;
        --inLeft;
    }
    output.resize(out - output.data());
    iconv_close(cd);
    return output;
}

} // namespace

bool IsValidUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error instead of a wait for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString DecodeGb18030(const QByteArray& bytes) {
    // Naming the byte order keeps iconv from writing a byte order mark first.
    const QByteArray utf32 = Convert("UTF-32LE", "GB18030", bytes, nullptr);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(utf32.constData()),
                             utf32.size() / 4);
}

std::optional<QString> DecodeGb18030Strictly(const QByteArray& bytes) {
    bool lossy = false;
    const QByteArray utf32 = Convert("UTF-32LE", "GB18030", bytes, &lossy);
    if (lossy) {
        return std::nullopt;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(utf32.constData()),
                             utf32.size() / 4);
}

QByteArray EncodeGb18030(const QString& text) {
    return Convert("GB18030", "UTF-8", text.toUtf8(), nullptr);
}

bool IsUtf8Text(const QByteArray& bytes) {
    bool high = false;
    bool fromU0800 = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        high = high || byte >= 0x80;
        // In valid UTF-8 a lead byte from 0xE0 on starts a character from U+0800 on.
        fromU0800 = fromU0800 || byte >= 0xE0;
    }
    if (!high) {
        return true;
    }
    // fromU0800 alone proves nothing, since GBK bytes can be 0xE0 or higher too; the whole must be
    // valid as well.
    return (bytes.startsWith("\xEF\xBB\xBF") || fromU0800) && IsValidUtf8(bytes);
}

QString DecodeLegacyText(const QByteArray& bytes) {
    if (IsUtf8Text(bytes)) {
        QByteArray body = bytes;
        if (body.startsWith("\xEF\xBB\xBF")) {
            body.remove(0, 3);
        }
        return QString::fromUtf8(body);
    }
    return DecodeGb18030(bytes);
}
