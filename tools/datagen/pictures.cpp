/*
 * Builds all pictures in a fixed order, setting up output before any picture is made and writing
 * the contact sheet last. GenerateIcons writes only the desktop icons into a theme folder.
 */
#include "datagen.h"
#include "pictures_common.h"

void GeneratePictures(const std::string& folder)
{
    pictures::BeginOutput(folder);
    pictures::GenerateCandyPictures();
    pictures::GenerateFontPictures();
    pictures::GenerateStagePictures();
    pictures::GenerateFacePictures();
    pictures::GenerateScreenPictures();
    pictures::WriteContactSheet();
}

void GenerateIcons(const std::string& themeFolder)
{
    pictures::GenerateDesktopIcons(themeFolder);
}
