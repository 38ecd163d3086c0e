#pragma once

// Qt looks for plugins also in folders of the program's own folder (imageformats/, platforms/,
// ...) and takes a plugin there whatever its file name; downloads land in that folder. Called
// before the application object is made, this leaves Qt's own plugin folder as the only one.
void KeepPluginsToQtsOwnFolder();
