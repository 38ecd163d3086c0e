#pragma once

#include <QString>

// The installed version as the title and the about page show it: the text of the settings
// file, cut after 32 characters, since the file may hold a value of any length.
QString InstalledVersionText();
