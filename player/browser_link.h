#pragma once

class QUrl;

// Opens a web or mail address in the user's own programs. Any other kind of address (a local
// file, a program) is ignored: help.htm sits where downloads land, so its links are not trusted.
void OpenInBrowser(const QUrl& url);
