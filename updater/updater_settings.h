#pragma once

#include <QString>

// The updater's own settings, in Tavrin.ini beside it.
inline constexpr char UpdaterSettingsFileName[] = "Tavrin.ini";

QString UpdaterSettingsFilePath();
// The update server's base address, ending with "/".
QString BaseAddress();
// minisign public key text that the post-update program's signature must match.
QString AuthenticityPublicKey();
QString TransferUserName();
QString TransferPassword();
