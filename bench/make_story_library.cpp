// Writes a large story library into the folder given, for trying the catalog by hand.
#include "bench/story_library.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_story_library FOLDER\n");
        return 2;
    }
    const int made = MakeStoryLibrary(argv[1], 1000, 100, 20, 5);
    std::printf("%d folders of 100 stories in %s\n", made, argv[1]);
    return 0;
}
