/*
 * Makes key pairs and signature files in minisign's text layout, so that tests can sign with keys
 * of their own. Each MakerKey draws a random pair when it is built, and Signature uses the secret
 * half twice: for the file and for the trusted comment. The fields are open to change, which lets
 * a test build a key that carries another's id.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <sodium.h>

namespace minisign_test {

inline QByteArray Bytes(const unsigned char* data, size_t size) {
    // The bytes are copied, so callers may pass buffers on their stack.
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The pointer holds only while bytes lives and is not changed.
inline const unsigned char* Raw(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

inline QByteArray SignBytes(const QByteArray& message, const QByteArray& secretKey) {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, Raw(message),
                         static_cast<unsigned long long>(message.size()), Raw(secretKey));
    return Bytes(sig, sizeof sig);
}

// A maker's key pair in minisign's layout, made with libsodium.
struct MakerKey {
    MakerKey() {
        // sodium_init gives 1 when the library is already set up, so only a negative result is a
        // failure.
        EXPECT_GE(sodium_init(), 0);
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        publicKey = Bytes(pk, sizeof pk);
        secretKey = Bytes(sk, sizeof sk);
        keyId = QByteArray::fromHex("0123456789abcdef");
    }
    QString PublicKeyText() const {
        // These are 2 + 8 + 32 = 42 bytes, or 56 characters of Base64.
        return QString::fromLatin1(("Ed" + keyId + publicKey).toBase64());
    }

    // A signature file; algorithm "ED" signs the file's BLAKE2b-512, "Ed" the file itself.
    QByteArray Signature(const QByteArray& file, const QByteArray& algorithm = "ED",
                         const QByteArray& trustedComment = "timestamp:1\tfile:updata.exe") const {
        QByteArray message = file;
        if (algorithm == "ED") {
            unsigned char hash[crypto_generichash_BYTES_MAX];
            crypto_generichash(hash, sizeof hash, Raw(file),
                               static_cast<unsigned long long>(file.size()), nullptr, 0);
            message = Bytes(hash, sizeof hash);
        }
        const QByteArray sig = SignBytes(message, secretKey);
        // The second signature covers the first together with the trusted comment, so neither can
        // be exchanged alone.
        const QByteArray global = SignBytes(sig + trustedComment, secretKey);
        return "untrusted comment: signature from minisign secret key\n" +
               (algorithm + keyId + sig).toBase64() + "\ntrusted comment: " + trustedComment +
               "\n" + global.toBase64() + "\n";
    }

    QByteArray publicKey;
    QByteArray secretKey;
    QByteArray keyId;
};

} // namespace minisign_test

using minisign_test::MakerKey;
