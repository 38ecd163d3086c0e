#pragma once

class QCoreApplication;

// Loads Qt's own Chinese texts (the standard buttons of message boxes: 是, 否, 确定) for the
// program's lifetime; without the installed translation Qt's English texts stay.
void InstallQtTranslation(QCoreApplication& app);
