#pragma once

#include <QString>

// True only when signaturePath holds a minisign signature of the file at filePath made with
// the prehashed algorithm by the key that publicKey (minisign's public key text, the base64
// line) names, and its trusted comment is signed too. Anything else is false.
bool VerifyMinisignSignature(const QString& filePath, const QString& signaturePath,
                             const QString& publicKey);
