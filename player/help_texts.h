#pragma once

#include "player/maker_details.h"

#include <QString>

// The fixed texts of the help window's pages, lines ended by CR LF.
QString TermsOfUse();
QString InstallationNotes();
// One line per detail with an empty line between, each detail after its label; a detail that is
// not set leaves its line empty, so that every address keeps its place under its hyperlink box.
QString SupportContacts(const MakerDetails& maker);
