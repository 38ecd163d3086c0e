#pragma once

#include <string>

// Lays out a large story library below root: `folders` folders of `stories` empty story files
// each, and `nested` of them carrying a chain of sub-folders `depth` deep, each with `stories`
// stories as well. Returns the number of folders made.
int MakeStoryLibrary(const std::string& root, int folders, int stories, int nested, int depth);
