/*
 * Runs the generator: with --icons and a theme folder it writes only the desktop icons; with one
 * folder argument it creates that folder and fills it with pictures, sounds and music, in that
 * order.
 */
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include "datagen.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) {
        GenerateIcons(argv[2]);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n       %s --icons <icon theme folder>\n", argv[0], argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    GeneratePictures(folder);
    GenerateSounds(folder);
    GenerateMusic(folder);
    return 0;
}
