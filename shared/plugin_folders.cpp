#include "shared/plugin_folders.h"

#include "shared/file_names.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>

void KeepPluginsToQtsOwnFolder() {
    // Before the application object exists, Qt takes a change of the plugin folders as a change
    // of the folders it finds at that time, and makes it again once the object exists. The
    // program's folder is among those only through QT_PLUGIN_PATH, so it is named there for the
    // moment: then leaving it out takes it out for good.
    const QString programFolder =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
    const bool hadPluginPath = qEnvironmentVariableIsSet("QT_PLUGIN_PATH");
    const QByteArray pluginPath = qgetenv("QT_PLUGIN_PATH");
    qputenv("QT_PLUGIN_PATH", EncodeFileName(programFolder));
    QCoreApplication::setLibraryPaths({QLibraryInfo::path(QLibraryInfo::PluginsPath)});
    if (hadPluginPath) {
        qputenv("QT_PLUGIN_PATH", pluginPath);
    } else {
        qunsetenv("QT_PLUGIN_PATH");
    }
}
