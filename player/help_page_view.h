#pragma once

#include <QTextBrowser>

// The view of help.htm. The page comes with the maker's updates, so what it names may be
// anything: only regular files of the run directory are read, each up to a bound and all of
// them together up to another, pictures are decoded up to a bound on their pixels, and
// nothing else is loaded, neither here nor by the document's own fallbacks.
class HelpPageView : public QTextBrowser {
    Q_OBJECT
  public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override;

  private:
    QVariant Picture(QByteArray bytes);

    qint64 loadedBytes_ = 0;   // of the files read so far, the page's own included
    qint64 picturePixels_ = 0; // of the pictures decoded so far
};
