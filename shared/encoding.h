#pragma once

#include <QByteArray>
#include <QString>

// The programs' own legacy texts are GBK; GB18030 is its superset and encodes all of Unicode.
bool IsValidUtf8(const QByteArray& bytes);
QString DecodeGb18030(const QByteArray& bytes);
QByteArray EncodeGb18030(const QString& text);

// UTF-8 when the bytes are valid UTF-8 (a leading BOM is dropped), otherwise GB18030.
QString DecodeLegacyText(const QByteArray& bytes);
