#include "datagen.h"

void GeneratePictures(const std::string&) {}
