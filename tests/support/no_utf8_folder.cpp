/*
 * Makes, fills, checks and removes a folder whose name is not valid UTF-8. Each path stays a
 * QString until the last step, where EncodeFileName turns it into the raw bytes that
 * std::filesystem, the file streams or access() receive.
 */
#include "tests/support/no_utf8_folder.h"

#include "shared/file_names.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace {
std::filesystem::path Bytes(const QString& path) {
    return EncodeFileName(path).toStdString();
}
} // namespace

// The four bytes pass through DecodeFileName so that EncodeFileName can give them back. path_ is
// declared before made_, so MakeFolder gets a finished path.
NoUtf8Folder::NoUtf8Folder(const QString& parent)
    : path_(parent + u'/' + DecodeFileName("\xB9\xCA\xCA\xC2")), made_(MakeFolder(path_)) {}

NoUtf8Folder::~NoUtf8Folder() {
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(Bytes(path_), ignored);
}

QString NoUtf8Folder::Write(const QString& relative, const QByteArray& bytes) const {
    const std::filesystem::path file = Bytes(File(relative));
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
    return File(relative);
}

QByteArray NoUtf8Folder::Read(const QString& relative) const {
    std::ifstream file(Bytes(File(relative)), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return QByteArray::fromStdString(bytes);
}

bool NoUtf8Folder::Exists(const QString& relative) const {
    std::error_code ignored;
    return std::filesystem::exists(Bytes(File(relative)), ignored);
}

bool NoUtf8Folder::IsExecutable(const QString& relative) const {
    return ::access(EncodeFileName(File(relative)).constData(), X_OK) == 0;
}
