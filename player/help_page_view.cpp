#include "player/help_page_view.h"

#include "shared/regular_file.h"

namespace {
constexpr qint64 ResourceBound = 4 << 20;
} // namespace

QVariant HelpPageView::loadResource(int, const QUrl& name) {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    std::optional<QByteArray> bytes;
    if (url.isLocalFile() && url.host().isEmpty()) {
        bytes = ReadRunDirectoryFile(url.toLocalFile(), ResourceBound);
    }
    // Empty bytes rather than no value: for no value the document would read the file itself.
    return bytes.value_or(QByteArray());
}
