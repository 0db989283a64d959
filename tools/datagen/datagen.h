#pragma once
// The data generator: every picture, font strip, sound and music module of
// the game, drawn and composed from code into one folder.
#include <string>

void GeneratePictures(const std::string& folder);
// The desktop's icons of the game, laid out as an icon theme's folders.
void GenerateIcons(const std::string& themeFolder);
void GenerateSounds(const std::string& folder);
void GenerateMusic(const std::string& folder);
