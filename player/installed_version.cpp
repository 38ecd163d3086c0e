/*
 * Gives the installed version as display text, cut to its first 32 characters without splitting a
 * surrogate pair.
 */
#include "player/installed_version.h"

#include "shared/installed_version.h"

namespace {

constexpr int ShownVersionCharacters = 32;

// A character outside the BMP counts once and is kept whole.
QString FirstCharacters(const QString& text, int count) {
    qsizetype end = 0;
    for (int characters = 0; end < text.size() && characters < count; ++characters) {
        // A high surrogate without its partner, as at the end of the text, counts as one
        // character.
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                          text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

} // namespace

QString InstalledVersionText() {
    return FirstCharacters(ReadInstalledVersion(), ShownVersionCharacters);
}
