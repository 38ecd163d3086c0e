/*
 * Builds a folder tree of empty files on disk, counting each folder as it is filled.
 */
#include "bench/story_library.h"

#include <filesystem>
#include <fstream>

namespace {

void FillFolder(const std::filesystem::path& folder, int stories) {
    std::filesystem::create_directories(folder);
    for (int s = 0; s < stories; ++s) {
        std::ofstream(folder / ("story " + std::to_string(s) + ".mp3"));
    }
}

} // namespace

int MakeStoryLibrary(const std::string& root, int folders, int stories, int nested, int depth) {
    int made = 0;
    for (int f = 0; f < folders; ++f) {
        std::filesystem::path folder =
            std::filesystem::path(root) / ("folder " + std::to_string(f));
        FillFolder(folder, stories);
        ++made;
        // Each pass goes one level deeper, as in "folder 0/level 1/level 2". With 1000 folders, 20
        // nested and depth 5, made ends at 1100.
        for (int d = 0; f < nested && d < depth; ++d) {
            folder /= "level " + std::to_string(d + 1);
            FillFolder(folder, stories);
            ++made;
        }
    }
    return made;
}
