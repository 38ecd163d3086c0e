#include "player/help_page_view.h"

#include "shared/regular_file.h"

#include <QBuffer>
#include <QImageReader>
#include <QTextDocument>
#include <algorithm>

namespace {
constexpr qint64 ResourceBound = 4 << 20;
// Far more than a page and what it names need; a page that names more is shown without the
// rest. One file can be named under many names, and each name is loaded as a file of its own.
constexpr qint64 LoadedByteBound = qint64{16} << 20;
constexpr qint64 PicturePixelBound = qint64{16} << 20;
} // namespace

QVariant HelpPageView::loadResource(int type, const QUrl& name) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    std::optional<QByteArray> bytes;
    if (url.isLocalFile() && url.host().isEmpty()) {
        bytes = ReadRunDirectoryFile(url.toLocalFile(),
                                     std::min(ResourceBound, LoadedByteBound - loadedBytes_));
    }
    if (bytes) {
        loadedBytes_ += bytes->size();
    }
    if (bytes && type == QTextDocument::ImageResource) {
        return Picture(*bytes);
    }
    // Empty bytes rather than no value: for no value the document would read the file itself.
    return bytes.value_or(QByteArray());
}

// A small file can hold a huge picture: each is decoded here, as long as the pixels of the
// page's pictures stay within their bound.
QVariant HelpPageView::Picture(QByteArray bytes) {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const qint64 pixels = static_cast<qint64>(size.width()) * size.height();
    if (!size.isValid() || pixels > PicturePixelBound - picturePixels_) {
        return QByteArray();
    }
    const QImage picture = reader.read();
    if (picture.isNull()) {
        return QByteArray();
    }
    picturePixels_ += static_cast<qint64>(picture.width()) * picture.height();
    return picture;
}
