#include "datagen.h"

void GenerateSounds(const std::string&) {}
