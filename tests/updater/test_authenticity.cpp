/*
 * Checks which pairs of program and signature file VerifyMinisignSignature accepts. The fixture
 * writes both into a temporary folder, signs with a key made for the test and passes the trusted
 * comment that PostUpdateTrustedComment builds from a list version. The tests then vary one thing
 * at a time: the signature, the key, the comment, the files themselves, and at the end the tool
 * that signed.
 */
#include "tests/support/hang_guard.h"
#include "tests/updater/minisign_test_key.h"
#include "updater/authenticity.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Authenticity : public ::testing::Test {
  protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Both files are written anew on each call, so a case in a table never sees what the case
    // before it left. The program is always programBytes; a case for another program therefore
    // differs in what was signed, not in what lies on disk.
    bool Verify(const QByteArray& signatureFile, const QString& key,
                const QString& listVersion = QStringLiteral("1.10")) {
        const QString program = Write("updata.exe", programBytes);
        Write("updata.exe.minisig", signatureFile);
        return VerifyMinisignSignature(program, program + ".minisig", key,
                                       PostUpdateTrustedComment(listVersion));
    }
    // Signs the same bytes that Verify writes, with the prehashed algorithm "ED", so the trusted
    // comment is the only thing that varies here.
    QByteArray Signed(const QByteArray& trustedComment) const {
        return maker.Signature(programBytes, "ED", trustedComment);
    }

    QTemporaryDir dir;
    MakerKey maker;
    QByteArray programBytes = "#!/bin/sh\necho post-update\n";
};

// Must equal what PostUpdateTrustedComment gives for "1.10", the default list version of Verify;
// otherwise the good cases would fail as well.
const QByteArray Comment = "file:updata.exe ver:1.10";

TEST_F(Authenticity, OnlyAGoodPrehashedSignatureOfTheTrustedKeyPasses) {
    const MakerKey stranger;
    MakerKey sameIdOtherKey;
    // With the key id copied, comparing ids cannot tell the two keys apart, so this case fails
    // only if the signature itself is checked.
    sameIdOtherKey.keyId = maker.keyId;
    const QByteArray good = Signed(Comment);
    QByteArray otherId = good;
    // The second line is base64 of two algorithm bytes, eight key id bytes and the signature. The
    // first ten bytes are replaced and mid(10) keeps the rest, so only the key id differs from the
    // good file.
    otherId.replace(good.split('\n')[1], ("ED" + QByteArray::fromHex("fedcba9876543210") +
                                          QByteArray::fromBase64(good.split('\n')[1]).mid(10))
                                             .toBase64());
    QByteArray editedComment = good;
    // The comment is edited after signing and the signatures stay as they were, so the one that
    // covers the comment no longer fits.
    editedComment.replace("file:updata.exe", "file:other.exe");
    QByteArray crlf = good;
    crlf.replace("\n", "\r\n");

    // Each failing row spoils one part of an otherwise good set. For "three lines only" the search
    // for a line break starts at size - 2, before the one that ends the file, so the cut removes
    // exactly the fourth line.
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
        {"legacy algorithm", maker.Signature(programBytes, "Ed", Comment), maker.PublicKeyText(),
         false},
        {"another file", maker.Signature(programBytes + "x", "ED", Comment), maker.PublicKeyText(),
         false},
        {"another key", stranger.Signature(programBytes, "ED", Comment), maker.PublicKeyText(),
         false},
        {"same key id, another key", sameIdOtherKey.Signature(programBytes, "ED", Comment),
         maker.PublicKeyText(), false},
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

// A good signature of an older program is no use to a server that wants to roll it back: the
// trusted comment names the list version the program belongs to, and nothing else.
TEST_F(Authenticity, TheTrustedCommentMustNameTheListVersionExactly) {
    // The versions are compared as text, not as numbers: "1.1" and "1.10" are the same number, yet
    // each is refused for the other. Added text fails too, be it a trailing space, a tab with
    // another field after it or a timestamp in front, and so does a change of case.
    const struct {
        QByteArray comment;
        const char* listVersion;
        bool passes;
    } cases[] = {
        {"file:updata.exe ver:1.10", "1.10", true},
        {"file:updata.exe ver:3", "3", true},
        {"file:updata.exe ver:1.09", "1.10", false},
        {"file:updata.exe ver:1.1", "1.10", false},
        {"file:updata.exe ver:1.10", "1.1", false},
        {"file:updata.exe ver:1.10 ", "1.10", false},
        {"file:updata.exe ver:1.10\thashed", "1.10", false},
        {"timestamp:1\tfile:updata.exe", "1.10", false},
        {"timestamp:1\tfile:updata.exe ver:1.10", "1.10", false},
        {"file:UPDATA.EXE ver:1.10", "1.10", false},
        {"", "1.10", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            Verify(Signed(c.comment), maker.PublicKeyText(), QString::fromLatin1(c.listVersion)),
            c.passes)
            << c.comment.toStdString() << " for list version " << c.listVersion;
    }
}

TEST_F(Authenticity, MissingFilesFail) {
    const QByteArray comment = PostUpdateTrustedComment("1.10");
    const QString program = Write("updata.exe", programBytes);
    // Only the program exists at this point; the signature file is written after this check.
    EXPECT_FALSE(
        VerifyMinisignSignature(program, program + ".minisig", maker.PublicKeyText(), comment));
    Write("updata.exe.minisig", Signed(Comment));
    EXPECT_FALSE(VerifyMinisignSignature(dir.filePath("gone.exe"), program + ".minisig",
                                         maker.PublicKeyText(), comment));
    // The same arguments pass once both files are there, which shows that the two failures above
    // came from the missing file and not from the key or the comment.
    EXPECT_TRUE(
        VerifyMinisignSignature(program, program + ".minisig", maker.PublicKeyText(), comment));
}

// A fifo or a folder in the place of either file fails at once: the check never waits on a
// reader or a writer that does not come.
TEST_F(Authenticity, PlacesThatHoldNoRegularFileFailAtOnce) {
    const QByteArray comment = PostUpdateTrustedComment("1.10");
    const QString program = dir.filePath("updata.exe");
    const QString signature = program + ".minisig";
    const struct {
        const char* what;
        const char* odd; // the place that holds no regular file
        bool fifo;       // else a folder
    } cases[] = {
        {"signature is a fifo", "updata.exe.minisig", true},
        {"program is a fifo", "updata.exe", true},
        {"signature is a folder", "updata.exe.minisig", false},
        {"program is a folder", "updata.exe", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before may have left a file, a fifo or a folder at either place. QFile::remove
        // takes away the first two and removeRecursively the folder; without this mkfifo or mkdir
        // would fail because the name is taken.
        QFile::remove(program);
        QFile::remove(signature);
        QDir(program).removeRecursively();
        QDir(signature).removeRecursively();
        const QString odd = dir.filePath(QString::fromUtf8(c.odd));
        // The other place gets its good file, so the odd one is the only reason to fail.
        if (odd == signature) {
            Write("updata.exe", programBytes);
        } else {
            Write("updata.exe.minisig", Signed(Comment));
        }
        ASSERT_TRUE(c.fifo ? ::mkfifo(QFile::encodeName(odd).constData(), 0600) == 0
                           : QDir().mkdir(odd));
        // A plain open of a fifo for reading blocks until a writer comes, and here none does, so
        // the guard has to stand before the call.
        const HangGuard guard(5000, c.what);
        EXPECT_FALSE(VerifyMinisignSignature(program, signature, maker.PublicKeyText(), comment));
    }
}

TEST_F(Authenticity, SignatureOfTheStandardToolPasses) {
    const QString tool = QStandardPaths::findExecutable("minisign");
    if (tool.isEmpty()) {
        GTEST_SKIP() << "the minisign tool is not installed";
    }
    const QString program = Write("updata.exe", programBytes);
    const QString pub = dir.filePath("maker.pub");
    const QString sec = dir.filePath("maker.key");
    // The first run makes a key pair, with -W for a secret key without a password, so that nothing
    // is asked. The second signs with that key and so must come after it; it puts the signature
    // beside the program as updata.exe.minisig.
    for (const QStringList& args :
         {QStringList{"-G", "-W", "-p", pub, "-s", sec},
          QStringList{"-S", "-s", sec, "-t", "file:updata.exe ver:1.10", "-m", program}}) {
        QProcess run;
        run.start(tool, args);
        ASSERT_TRUE(run.waitForFinished(30000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    }
    QFile keyFile(pub);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    // The key text is the second line of the public key file, after its comment line. value(1)
    // gives an empty text if that line is missing, where an index would be out of range.
    const QString key = QString::fromLatin1(keyFile.readAll().split('\n').value(1));
    const QByteArray comment = PostUpdateTrustedComment("1.10");
    EXPECT_TRUE(VerifyMinisignSignature(program, program + ".minisig", key, comment));
    EXPECT_FALSE(VerifyMinisignSignature(program, program + ".minisig", key,
                                         PostUpdateTrustedComment("1.11")));
    // Only the program is overwritten. The signature file still belongs to the earlier bytes, so
    // the check that passed above must now fail.
    Write("updata.exe", programBytes + "# changed\n");
    EXPECT_FALSE(VerifyMinisignSignature(program, program + ".minisig", key, comment));
}

} // namespace
