#pragma once
// Where the game finds its data and keeps its preferences. Run from its build
// folder, both sit beside the executable. Installed under some prefix, the
// data is in the prefix's share folder and the preferences in the player's
// own configuration folder, since the prefix is not the player's to write.
#include <string>

const int kPathSize = 512;

extern char sugarquakeResources[kPathSize];
extern char PreferenceResource[kPathSize];

// The data folder of an installed game, relative to the executable's folder.
extern const char* const kInstalledDataFolder;

void BuildFolderPaths(const char* executablePath);
// Ends the game through the fatal-error hook, naming every place looked in, when
// BuildFolderPaths found the data folder nowhere.
void RequireDataFolder();
// The build folder's Configuration is made at start-up; the player's own
// folder, with any parents it lacks, only once there is something to save.
void MakeConfigurationFolder();
void MakePreferenceFolder();
// For runs that play without a player (headless matches, tests): they read
// the data beside them but must never write over the records kept there.
void KeepNoPreferences();
// Why an installed game found no folder of the player's for its records
// ("HOME is not set" and the like); empty when it found one, or keeps none
// on purpose.
const std::string& NoPlayerFolderReason();

const char* QuickResourceName(const char* name, int number, const char* extension);
// Empty, naming no file, when there is nowhere to keep preferences.
const char* PreferenceData(const char* name, int number, const char* extension);
bool FileExists(const char* path);
