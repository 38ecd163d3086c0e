// Any public key text and signature file: the check never fails in any other way than saying
// false, and a signature it accepts with the trusted comment it claims stops being accepted
// for any other comment and once the file gains a byte.
#include "tests/fuzz/fuzz_input.h"
#include "tests/fuzz/fuzz_scratch.h"
#include "updater/authenticity.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir(FuzzScratchTemplate("fuzz_minisign"));
    FuzzInput input(data, size);
    const QString publicKey = QString::fromLatin1(input.Take());
    const QByteArray program = input.Take();
    const QByteArray signature = input.Rest();

    const QString programPath = dir.filePath(QStringLiteral("updata.exe"));
    const QString signaturePath = dir.filePath(QStringLiteral("updata.exe.minisig"));
    WriteFile(programPath, program);
    WriteFile(signaturePath, signature);
    // The comment that the signature file claims: only with it can a signature pass.
    QByteArray claimed = signature.split('\n').value(2).mid(qstrlen("trusted comment: "));
    if (claimed.endsWith('\r')) {
        claimed.chop(1);
    }
    if (VerifyMinisignSignature(programPath, signaturePath, publicKey, claimed)) {
        Check(!VerifyMinisignSignature(programPath, signaturePath, publicKey, claimed + ' '));
        Check(claimed.isEmpty() || !VerifyMinisignSignature(programPath, signaturePath, publicKey,
                                                            claimed.left(claimed.size() - 1)));
        WriteFile(programPath, program + '\0');
        Check(!VerifyMinisignSignature(programPath, signaturePath, publicKey, claimed));
    }
    return 0;
}
