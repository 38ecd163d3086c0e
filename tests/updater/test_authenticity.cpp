#include "authenticity.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

QByteArray Bytes(const unsigned char* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

const unsigned char* Raw(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

QByteArray SignBytes(const QByteArray& message, const QByteArray& secretKey) {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, Raw(message),
                         static_cast<unsigned long long>(message.size()), Raw(secretKey));
    return Bytes(sig, sizeof sig);
}

// A maker's key pair in minisign's layout, made with libsodium.
struct MakerKey {
    MakerKey() {
        EXPECT_GE(sodium_init(), 0);
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        publicKey = Bytes(pk, sizeof pk);
        secretKey = Bytes(sk, sizeof sk);
        keyId = QByteArray::fromHex("0123456789abcdef");
    }
    QString PublicKeyText() const {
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
        const QByteArray global = SignBytes(sig + trustedComment, secretKey);
        return "untrusted comment: signature from minisign secret key\n" +
               (algorithm + keyId + sig).toBase64() + "\ntrusted comment: " + trustedComment +
               "\n" + global.toBase64() + "\n";
    }

    QByteArray publicKey;
    QByteArray secretKey;
    QByteArray keyId;
};

class Authenticity : public ::testing::Test {
  protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    bool Verify(const QByteArray& signatureFile, const QString& key) {
        const QString program = Write("updata.exe", programBytes);
        Write("updata.exe.minisig", signatureFile);
        return VerifyMinisignSignature(program, program + ".minisig", key);
    }

    QTemporaryDir dir;
    MakerKey maker;
    QByteArray programBytes = "#!/bin/sh\necho post-update\n";
};

TEST_F(Authenticity, OnlyAGoodPrehashedSignatureOfTheTrustedKeyPasses) {
    const MakerKey stranger;
    MakerKey sameIdOtherKey;
    sameIdOtherKey.keyId = maker.keyId;
    QByteArray otherId = maker.Signature(programBytes);
    otherId.replace(maker.Signature(programBytes).split('\n')[1],
                    ("ED" + QByteArray::fromHex("fedcba9876543210") +
                     QByteArray::fromBase64(maker.Signature(programBytes).split('\n')[1]).mid(10))
                        .toBase64());
    QByteArray editedComment = maker.Signature(programBytes);
    editedComment.replace("file:updata.exe", "file:other.exe");
    QByteArray crlf = maker.Signature(programBytes);
    crlf.replace("\n", "\r\n");
    const QByteArray good = maker.Signature(programBytes);

    const struct {
        const char* what;
        QByteArray signature;
        QString key;
        bool passes;
    } cases[] = {
        {"good", good, maker.PublicKeyText(), true},
        {"good, written with CR LF", crlf, maker.PublicKeyText(), true},
        {"good, key given as its whole file", good,
         "untrusted comment: minisign public key\n" + maker.PublicKeyText(), true},
        {"legacy algorithm", maker.Signature(programBytes, "Ed"), maker.PublicKeyText(), false},
        {"another file", maker.Signature(programBytes + "x"), maker.PublicKeyText(), false},
        {"another key", stranger.Signature(programBytes), maker.PublicKeyText(), false},
        {"same key id, another key", sameIdOtherKey.Signature(programBytes), maker.PublicKeyText(),
         false},
        {"key id differs", otherId, maker.PublicKeyText(), false},
        {"trusted comment changed", editedComment, maker.PublicKeyText(), false},
        {"no key", good, QString(), false},
        {"malformed key", good, "RWQ-not-base64!", false},
        {"empty signature file", QByteArray(), maker.PublicKeyText(), false},
        {"three lines only", good.left(good.lastIndexOf('\n', good.size() - 2) + 1),
         maker.PublicKeyText(), false},
        {"not a signature", "hello\nworld\nagain\nand again\n", maker.PublicKeyText(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Verify(c.signature, c.key), c.passes) << c.what;
    }
}

TEST_F(Authenticity, MissingFilesFail) {
    const QString program = Write("updata.exe", programBytes);
    EXPECT_FALSE(VerifyMinisignSignature(program, program + ".minisig", maker.PublicKeyText()));
    Write("updata.exe.minisig", maker.Signature(programBytes));
    EXPECT_FALSE(VerifyMinisignSignature(dir.filePath("gone.exe"), program + ".minisig",
                                         maker.PublicKeyText()));
    EXPECT_TRUE(VerifyMinisignSignature(program, program + ".minisig", maker.PublicKeyText()));
}

TEST_F(Authenticity, SignatureOfTheStandardToolPasses) {
    const QString tool = QStandardPaths::findExecutable("minisign");
    if (tool.isEmpty()) {
        GTEST_SKIP() << "the minisign tool is not installed";
    }
    const QString program = Write("updata.exe", programBytes);
    const QString pub = dir.filePath("maker.pub");
    const QString sec = dir.filePath("maker.key");
    for (const QStringList& args : {QStringList{"-G", "-W", "-p", pub, "-s", sec},
                                    QStringList{"-S", "-s", sec, "-m", program}}) {
        QProcess run;
        run.start(tool, args);
        ASSERT_TRUE(run.waitForFinished(30000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }
    QFile keyFile(pub);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QString key = QString::fromLatin1(keyFile.readAll().split('\n').value(1));
    EXPECT_TRUE(VerifyMinisignSignature(program, program + ".minisig", key));
    Write("updata.exe", programBytes + "# changed\n");
    EXPECT_FALSE(VerifyMinisignSignature(program, program + ".minisig", key));
}

} // namespace
