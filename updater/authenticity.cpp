/*
 * Checks a file against a detached minisign signature with libsodium, and builds the trusted
 * comment that ties a program to a list version. The key and the signature file are decoded first
 * and their key ids matched; only then is the file hashed and the signature over that hash
 * verified. A second signature covers the trusted comment, which must also equal the caller's
 * text. Helpers report failure as false or an empty array, and each failure makes the whole check
 * false.
 */
#include "updater/authenticity.h"

#include "shared/file_names.h"
#include "shared/regular_file.h"

#include <QByteArray>
#include <QList>
#include <cerrno>
#include <sodium.h>
#include <unistd.h>

namespace {

constexpr qsizetype AlgorithmBytes = 2;
constexpr qsizetype KeyIdBytes = 8;
// Key and signature share a 10-byte head of algorithm and key id: 10 + 32 gives 42 bytes for the
// key, 10 + 64 gives 74 for the signature.
constexpr qsizetype PublicKeyBytes = AlgorithmBytes + KeyIdBytes + crypto_sign_PUBLICKEYBYTES;
constexpr qsizetype SignatureBytes = AlgorithmBytes + KeyIdBytes + crypto_sign_BYTES;
constexpr qsizetype HashBytes = crypto_generichash_BYTES_MAX; // BLAKE2b-512
// A signature file is four short lines; anything far larger is not one.
constexpr qint64 MaxSignatureFileBytes = 64 * 1024;
constexpr qint64 HashChunkBytes = 64 * 1024;

const QByteArray UntrustedPrefix = QByteArrayLiteral("untrusted comment: ");
const QByteArray TrustedPrefix = QByteArrayLiteral("trusted comment: ");

// Empty means failure: a character outside base64 or a decoded length other than expectedSize is
// refused, so callers may slice the result at fixed offsets.
QByteArray DecodeBase64(const QByteArray& text, qsizetype expectedSize) {
    const auto result =
        QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return result && result.decoded.size() == expectedSize ? result.decoded : QByteArray();
}

// The key is the base64 line; a pasted key file with its comment line is accepted too.
QByteArray DecodePublicKey(const QString& text) {
    QByteArray line;
    for (const QByteArray& candidate : text.toLatin1().split('\n')) {
        const QByteArray t = candidate.trimmed();
        // The prefix is trimmed like the candidate, so a comment line with nothing after its colon
        // is still skipped. With several other lines the last one wins.
        if (!t.isEmpty() && !t.startsWith(UntrustedPrefix.trimmed())) {
            line = t;
        }
    }
    const QByteArray key = DecodeBase64(line, PublicKeyBytes);
    return key.startsWith("Ed") ? key : QByteArray();
}

struct SignatureFile {
    QByteArray signature; // algorithm, key id, signature
    QByteArray trustedComment;
    QByteArray globalSignature;
};

// On false, out may be partly filled and must not be used.
bool ReadSignatureFile(const QString& path, SignatureFile* out) {
    const RegularFileRead file = ReadRegularFileInItsFolder(path, MaxSignatureFileBytes);
    if (file.result != RegularFileRead::Read) {
        return false;
    }
    QList<QByteArray> lines = file.bytes.split('\n');
    for (QByteArray& line : lines) {
        // Only the carriage return goes; other trailing blanks in the trusted comment are signed
        // and have to stay.
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    // A final newline yields a fifth, empty element, so more than four lines are accepted.
    if (lines.size() < 4 || !lines[0].startsWith(UntrustedPrefix) ||
        !lines[2].startsWith(TrustedPrefix)) {
        return false;
    }
    out->signature = DecodeBase64(lines[1], SignatureBytes);
    out->trustedComment = lines[2].mid(TrustedPrefix.size());
    out->globalSignature = DecodeBase64(lines[3], crypto_sign_BYTES);
    return !out->signature.isEmpty() && !out->globalSignature.isEmpty();
}

// The program may be large: it is hashed as it is read. A fifo or a device is never opened.
bool HashFile(const QString& path, unsigned char* hash) {
    const int fd = IsRegularFile(path) ? OpenRegularFile(path) : -1;
    if (fd < 0) {
        return false;
    }
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, HashBytes);
    QByteArray chunk(HashChunkBytes, Qt::Uninitialized);
    ssize_t got = 0;
    while ((got = ::read(fd, chunk.data(), static_cast<size_t>(chunk.size()))) != 0) {
        // A signal that interrupts the read is no failure; the same chunk is asked for again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            return false;
        }
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                                  static_cast<unsigned long long>(got));
    }
    ::close(fd);
    return crypto_generichash_final(&state, hash, HashBytes) == 0;
}

const unsigned char* Bytes(const QByteArray& bytes, qsizetype offset = 0) {
    return reinterpret_cast<const unsigned char*>(bytes.constData() + offset);
}

} // namespace

bool VerifyMinisignSignature(const QString& filePath, const QString& signaturePath,
                             const QString& publicKey, const QByteArray& trustedComment) {
    // A repeated call returns 1, not an error, so each verification may initialise the library
    // itself.
    if (sodium_init() < 0) {
        return false;
    }
    const QByteArray key = DecodePublicKey(publicKey);
    SignatureFile sig;
    if (key.isEmpty() || !ReadSignatureFile(signaturePath, &sig)) {
        return false;
    }
    // Only the prehashed algorithm; the legacy one signs the whole file unhashed.
    if (!sig.signature.startsWith("ED") ||
        sig.signature.mid(AlgorithmBytes, KeyIdBytes) != key.mid(AlgorithmBytes, KeyIdBytes)) {
        return false;
    }
    // Points into key's buffer, so key must stay alive and unchanged until the last verification.
    const unsigned char* rawKey = Bytes(key, AlgorithmBytes + KeyIdBytes);
    const QByteArray rawSignature = sig.signature.mid(AlgorithmBytes + KeyIdBytes);
    unsigned char hash[HashBytes];
    if (!HashFile(filePath, hash) ||
        crypto_sign_verify_detached(Bytes(rawSignature), hash, HashBytes, rawKey) != 0) {
        return false;
    }
    // The second signature covers the 64 raw signature bytes followed by the comment, without the
    // 10-byte head. A comment taken from another file's signature therefore fails.
    const QByteArray global = rawSignature + sig.trustedComment;
    return crypto_sign_verify_detached(Bytes(sig.globalSignature), Bytes(global),
                                       static_cast<unsigned long long>(global.size()),
                                       rawKey) == 0 &&
           sig.trustedComment == trustedComment;
}

// The version enters as text and is compared byte for byte: 1.5 and 1.50 give different comments
// although they are equal as numbers.
QByteArray PostUpdateTrustedComment(const QString& listVersion) {
    return QByteArrayLiteral("file:updata.exe ver:") + listVersion.toUtf8();
}
