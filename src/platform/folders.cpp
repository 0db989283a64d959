/*
 * Works out, from the executable's path, where the game's data lives and where its preferences are
 * kept, and builds file names inside those folders. BuildFolderPaths must run first: it fills both
 * path globals and the shared keeping mode and diagnostic strings, which RequireDataFolder, the
 * folder makers, NoPlayerFolderReason and PreferenceData read later. A Sugarquake-Data folder
 * beside the executable wins, with preferences in Configuration beside it. Otherwise the installed
 * share folder is used, with preferences in the player's configuration folder, or nowhere if none
 * is found. Each name builder returns its own static buffer, which the next call to that builder
 * overwrites.
 */
#include "platform/folders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/SDLU.h"

char sugarquakeResources[kPathSize] = "";
char PreferenceResource[kPathSize] = "";
const char* const kInstalledDataFolder = "../share/games/sugarquake/Sugarquake-Data";

namespace {

// Beside the executable, in the player's XDG folder, or not kept at all; PreferenceData and both
// folder makers branch on it.
enum class Keeping { kBesideExecutable, kInPlayerFolder, kNothing };

Keeping s_keeping = Keeping::kBesideExecutable;
// The places looked in, when none of them held the data.
std::string s_missingData;
// Why an installed game has no folder of the player's to keep records in.
std::string s_noPlayerFolder;
// Separate buffers let a resource name and a preference name be held at once.
char s_resourceNameBuffer[kPathSize];
char s_preferenceNameBuffer[kPathSize];

bool IsFolder(const char* path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// A path that does not fit would name some other folder.
bool Fits(int length)
{
    // snprintf returns the length it wanted, and a negative value on error; a length equal to
    // kPathSize already lost the terminator, hence the strict test.
    return length >= 0 && length < kPathSize;
}

// The XDG configuration home, else ~/.config; relative values are ignored,
// as they would put the records wherever the game happened to be started.
bool FindPlayerFolder(char* folder, std::string* why)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // An absolute XDG_CONFIG_HOME ends the search even when its path is too long; HOME is not
    // tried then. The reason is set beforehand and only matters when Fits fails.
    if (configHome != nullptr && configHome[0] == '/') {
        *why = "the path XDG_CONFIG_HOME names is too long";
        return Fits(std::snprintf(folder, kPathSize, "%s/sugarquake/", configHome));
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        *why = "the path HOME names is too long";
        return Fits(std::snprintf(folder, kPathSize, "%s/.config/sugarquake/", home));
    }
    *why = home == nullptr ? "HOME is not set" : home[0] == '\0' ? "HOME is empty" : "HOME is not a full path";
    return false;
}

const char* BuildName(char* buffer, const char* prefix, const char* name, int number, const char* extension)
{
    // Number 0 means no suffix: name "Save" with ".txt" gives prefix + "Save.txt", and with number
    // 2 gives "Save_2.txt".
    const int length = number != 0
                           ? std::snprintf(buffer, kPathSize, "%s%s_%d%s", prefix, name, number, extension)
                           : std::snprintf(buffer, kPathSize, "%s%s%s", prefix, name, extension);
    // A cut-off path would name some other file; an empty one names none.
    if (!Fits(length))
        buffer[0] = '\0';
    return buffer;
}

}  // namespace

void BuildFolderPaths(const char* executablePath)
{
    // Everything is reset, so a second call does not keep the first call's outcome.
    sugarquakeResources[0] = '\0';
    PreferenceResource[0] = '\0';
    s_keeping = Keeping::kBesideExecutable;
    s_missingData.clear();
    s_noPlayerFolder.clear();
    const char* lastSlash = std::strrchr(executablePath, '/');
    // A bare name with no slash leaves both paths empty and records nothing missing, so
    // RequireDataFolder does not stop the game.
    if (lastSlash == nullptr)
        return;
    // For "/opt/bin/game" this is 8, covering "/opt/bin".
    const int folderLength = static_cast<int>(lastSlash - executablePath);

    char installed[kPathSize];
    const bool installedFits = Fits(std::snprintf(installed, kPathSize, "%.*s/%s/", folderLength, executablePath,
                                                  kInstalledDataFolder));
    const bool besideFits = Fits(std::snprintf(sugarquakeResources, kPathSize, "%.*s/Sugarquake-Data/",
                                               folderLength, executablePath));
    // The preferences path is set before the data search, since it stands only when the data is
    // found beside the executable.
    std::snprintf(PreferenceResource, kPathSize, "%.*s/Configuration/", folderLength, executablePath);
    if (besideFits && IsFolder(sugarquakeResources))
        return;

    if (installedFits && IsFolder(installed)) {
        std::snprintf(sugarquakeResources, kPathSize, "%s", installed);
        std::string why;
        s_keeping = FindPlayerFolder(PreferenceResource, &why) ? Keeping::kInPlayerFolder : Keeping::kNothing;
        if (s_keeping == Keeping::kNothing) {
            PreferenceResource[0] = '\0';
            s_noPlayerFolder = why;
        }
        return;
    }
    // Both places are named, for the fatal message RequireDataFolder builds.
    s_missingData = std::string(sugarquakeResources) + " and " + installed;
}

void RequireDataFolder()
{
    if (!s_missingData.empty())
        SDLU_Fatal(("Sugarquake-Data is missing: looked in " + s_missingData).c_str());
}

void KeepNoPreferences()
{
    s_keeping = Keeping::kNothing;
    PreferenceResource[0] = '\0';
    s_noPlayerFolder.clear();
}

const std::string& NoPlayerFolderReason()
{
    return s_noPlayerFolder;
}

void MakeConfigurationFolder()
{
    // Failure, for instance because the folder already exists, is ignored.
    if (s_keeping == Keeping::kBesideExecutable && PreferenceResource[0] != '\0')
        mkdir(PreferenceResource, 0755);
}

// Private to the player, as the XDG rules ask of folders made on their behalf.
void MakePreferenceFolder()
{
    if (s_keeping != Keeping::kInPlayerFolder)
        return;
    const std::string path = PreferenceResource;
    // Each prefix ending at a slash is made in turn, e.g. "/home/p", then "/home/p/.config", then
    // the game's own folder; ones already there fail harmlessly, and any made here are private to
    // the player too.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

const char* QuickResourceName(const char* name, int number, const char* extension)
{
    return BuildName(s_resourceNameBuffer, sugarquakeResources, name, number, extension);
}

const char* PreferenceData(const char* name, int number, const char* extension)
{
    // Without a place to keep preferences, the name is empty.
    if (s_keeping == Keeping::kNothing) {
        s_preferenceNameBuffer[0] = '\0';
        return s_preferenceNameBuffer;
    }
    return BuildName(s_preferenceNameBuffer, PreferenceResource, name, number, extension);
}

bool FileExists(const char* path)
{
    // Existence is tested by opening for reading, so a file that cannot be read counts as absent.
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}
