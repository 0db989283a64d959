#include "datagen.h"

void GenerateMusic(const std::string&) {}
