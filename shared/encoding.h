#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The programs' own legacy texts are GBK; GB18030 is its superset and encodes all of Unicode.
bool IsValidUtf8(const QByteArray& bytes);
QString DecodeGb18030(const QByteArray& bytes);
QByteArray EncodeGb18030(const QString& text);

// GB18030 text when every byte belongs to a character, nothing otherwise.
std::optional<QString> DecodeGb18030Strictly(const QByteArray& bytes);

// Whether a text from outside (an update list, a settings file) is UTF-8: valid UTF-8 that
// starts with a BOM, holds a character at or above U+0800, or holds no byte above 0x7F. Short
// GBK texts are often valid UTF-8 as well (GBK 小说 reads as UTF-8 "С˵"), but never with a
// character from U+0800 on, as all of CJK is; so any other text is GB18030.
bool IsUtf8Text(const QByteArray& bytes);
// The text as IsUtf8Text chooses (a leading UTF-8 BOM is dropped).
QString DecodeLegacyText(const QByteArray& bytes);
