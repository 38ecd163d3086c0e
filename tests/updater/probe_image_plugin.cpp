// An image format plugin that only says that it ran: at its load it appends a line to the file
// that PROBE_PLUGIN_MARKER names. A program that loads it from its run directory runs code
// that a server could have put there.
#include <QFile>
#include <QImageIOPlugin>

namespace {

__attribute__((constructor)) void ReportLoad() {
    QFile marker(qEnvironmentVariable("PROBE_PLUGIN_MARKER"));
    if (marker.open(QIODevice::Append)) {
        marker.write("loaded\n");
    }
}

} // namespace

class ProbeImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "probe_image_plugin.json")
  public:
    Capabilities capabilities(QIODevice*, const QByteArray&) const override { return {}; }
    QImageIOHandler* create(QIODevice*, const QByteArray&) const override { return nullptr; }
};

#include "probe_image_plugin.moc"
