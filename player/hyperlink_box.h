#pragma once

#include <QLabel>
#include <QUrl>

// A caption that opens its address in the user's browser when clicked.
class HyperlinkBox : public QLabel {
    Q_OBJECT
  public:
    HyperlinkBox(const QString& caption, const QUrl& url, QWidget* parent);
    QUrl Url() const { return url_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QUrl url_;
};
