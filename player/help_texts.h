#pragma once

#include <QString>

// The fixed texts of the help window's pages, lines ended by CR LF.
QString TermsOfUse();
QString InstallationNotes();
QString SupportContacts();

// The maker's addresses, web addresses without their "https://". A maker fills these in (and the
// marked fields of SupportContacts) before shipping; example.com stands where none is known.
QString MakerMailAddress();
QString MakerSiteAddress();
QString MakerForumAddress();
