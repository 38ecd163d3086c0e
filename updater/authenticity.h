#pragma once

#include <QByteArray>
#include <QString>

// True only when signaturePath holds a minisign signature of the file at filePath made with
// the prehashed algorithm by the key that publicKey (minisign's public key text, the base64
// line) names, and its signed trusted comment reads exactly trustedComment. Anything else is
// false, a place that holds no regular file among it (a fifo is never waited on).
bool VerifyMinisignSignature(const QString& filePath, const QString& signaturePath,
                             const QString& publicKey, const QByteArray& trustedComment);

// The trusted comment of the post-update program that belongs to the update list of version
// listVersion: "file:updata.exe ver:" and the list's version text. A signature of an older
// program names an older version, so a server cannot roll the program back.
QByteArray PostUpdateTrustedComment(const QString& listVersion);
