/*
 * Checks how the game's shell finds its data and record folders and how it reacts to the platform,
 * by calling the shell's functions and checking strings, files on disk and globals.
 * BuildFolderPaths sets the state the path builders read, so each path test calls it first.
 * FolderLayout builds folders under a temporary root, points HOME and XDG_CONFIG_HOME into it, and
 * restores both afterwards. Tests that must end the process, through Error or a change of user,
 * run inside death tests. The key, fade and hook tests patch SDL's key array, the millisecond
 * source and the repaint hook, then put them back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "flow/run.h"
#include "headless.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "platform/keypoll.h"
#include "prefs/prefs.h"
#include "present/screen.h"
#include "render/graphics.h"
#include "shell/hooks.h"
#include "shell/main.h"

TEST(FolderPaths, BuiltBesideTheExecutable)
{
    // The executable's folder, "/opt/games/", gets "Sugarquake-Data/" for resources and
    // "Configuration/" for preferences, even though neither folder exists on disk here.
    BuildFolderPaths("/opt/games/sugarquake");
    EXPECT_STREQ(sugarquakeResources, "/opt/games/Sugarquake-Data/");
    EXPECT_STREQ(PreferenceResource, "/opt/games/Configuration/");
    // A resource name is type, underscore, number, then the extension. With an empty extension
    // nothing follows the number. For a preference name with 0, no number appears at all.
    EXPECT_STREQ(QuickResourceName("PICT", 1000, ".jpg"), "/opt/games/Sugarquake-Data/PICT_1000.jpg");
    EXPECT_STREQ(QuickResourceName("snd", 128, ".wav"), "/opt/games/Sugarquake-Data/snd_128.wav");
    EXPECT_STREQ(QuickResourceName("mod", 130, ""), "/opt/games/Sugarquake-Data/mod_130");
    EXPECT_STREQ(PreferenceData("Preferences", 0, ".ini"), "/opt/games/Configuration/Preferences.ini");
}

TEST(FolderPaths, NoFolderMeansNamesRelativeToTheCurrentFolder)
{
    // A path with no slash has no folder part, so both folders are empty and names come out bare.
    BuildFolderPaths("sugarquake");
    EXPECT_STREQ(sugarquakeResources, "");
    EXPECT_STREQ(QuickResourceName("PICT", 200, ".png"), "PICT_200.png");
    EXPECT_STREQ(PreferenceData("Preferences", 0, ".ini"), "Preferences.ini");
}

TEST(FolderPaths, EachBuilderKeepsItsOwnBuffer)
{
    BuildFolderPaths("/g/x");
    const char* resource = QuickResourceName("PICT", 1, ".png");
    const char* preference = PreferenceData("Preferences", 0, ".ini");
    EXPECT_NE(resource, preference);
    EXPECT_STREQ(resource, "/g/Sugarquake-Data/PICT_1.png");
    // The builder hands back the same buffer on every call. A pointer kept from an earlier call
    // now reads the newer name, so a caller must copy a result before building another.
    EXPECT_EQ(QuickResourceName("PICT", 2, ".png"), resource);
}

TEST(FolderPaths, OverlongNamesNameNoFile)
{
    // A 500-character folder makes any name too long for the builder. It then answers with an
    // empty string, and FileExists reports that empty name as absent.
    const std::string deep = "/" + std::string(500, 'd') + "/sugarquake";
    BuildFolderPaths(deep.c_str());
    EXPECT_STREQ(QuickResourceName("PICT", 19762005, ".png"), "");
    EXPECT_FALSE(FileExists(QuickResourceName("PICT", 19762005, ".png")));
}

// A game laid out on disk as a build folder, an installed prefix, both or
// neither, with the player's environment set as each case needs.
class FolderLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = MakeTemporaryFolder();
        ASSERT_FALSE(root.empty());
        // The variables are saved with a separate set flag, so tear-down can tell an unset
        // variable from one set to an empty string.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
    }
    void TearDown() override
    {
        for (const SavedVariable& variable : saved)
            SetVariable(variable.name, variable.set ? variable.value.c_str() : nullptr);
        // Rebuilding from a bare name leaves no later test with paths into the removed temporary
        // root.
        BuildFolderPaths("sugarquake");
        RemoveFolder(root);
    }

    static void SetVariable(const char* name, const char* value)
    {
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The executable's folder exists too: the data is found through it.
    void MakeInstalledGame() const
    {
        MakeFolders("usr/games");
        MakeFolders("usr/share/games/sugarquake/Sugarquake-Data");
    }
    void MakeFolders(const std::string& path) const
    {
        // Each parent is made before its child, as mkdir -p would. For "usr/games" that is
        // root/usr, then root/usr/games. Failures, such as a folder that is already there, are
        // ignored.
        for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            mkdir((root + "/" + path.substr(0, slash)).c_str(), 0755);
        mkdir((root + "/" + path).c_str(), 0755);
    }

    struct SavedVariable {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<SavedVariable> saved;
    std::string root;
};

TEST_F(FolderLayout, DataBesideTheExecutableKeepsThePreferencesThereToo)
{
    // With data beside the executable, preferences stay beside it in build/Configuration, even
    // though HOME is set.
    MakeFolders("build/Sugarquake-Data");
    // An installed copy under the same folder does not draw the game away.
    MakeFolders("share/games/sugarquake/Sugarquake-Data");
    setenv("HOME", (root + "/home").c_str(), 1);
    BuildFolderPaths((root + "/build/sugarquake").c_str());
    EXPECT_EQ(std::string(sugarquakeResources), root + "/build/Sugarquake-Data/");
    EXPECT_EQ(std::string(PreferenceData("Preferences", 0, ".ini")), root + "/build/Configuration/Preferences.ini");
}

// A headless match or a test reads the build folder's data, and a record it
// sets must not land in the player's preferences beside it.
TEST_F(FolderLayout, ARunWithoutAPlayerKeepsNothingBesideTheData)
{
    MakeFolders("build/Sugarquake-Data");
    BuildFolderPaths((root + "/build/sugarquake").c_str());
    // After KeepNoPreferences, the preference name is empty. Saving then writes nothing, and no
    // Configuration folder is made beside the data.
    KeepNoPreferences();
    EXPECT_EQ(std::string(sugarquakeResources), root + "/build/Sugarquake-Data/");
    EXPECT_STREQ(PreferenceData("Preferences", 0, ".ini"), "");
    SavePrefs();
    EXPECT_FALSE(FileExists((root + "/build/Configuration/Preferences.ini").c_str()));
    EXPECT_EQ(ReplayFolder(), "");
    EXPECT_FALSE(FileExists((root + "/build/Configuration").c_str()));
}

// Replays go beside the preferences file, wherever that is, in a folder
// private to the player.
TEST_F(FolderLayout, ReplaysAreKeptBesideThePreferences)
{
    struct Case {
        const char* executable;
        const char* replays;  // below the temporary root
    };
    // The build layout keeps replays under its Configuration folder. The installed layout keeps
    // them under HOME/.config/sugarquake, because XDG_CONFIG_HOME is unset.
    const Case cases[] = {{"/build/sugarquake", "/build/Configuration/Replays/"},
                          {"/usr/games/sugarquake", "/home/.config/sugarquake/Replays/"}};
    MakeFolders("build/Sugarquake-Data");
    MakeInstalledGame();
    setenv("HOME", (root + "/home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        BuildFolderPaths((root + c.executable).c_str());
        LoadPrefs();
        EXPECT_EQ(ReplayFolder(), root + c.replays);
        struct stat info;
        // By the time LoadPrefs and ReplayFolder have run, the folder exists with mode 0700.
        ASSERT_EQ(stat((root + c.replays).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST_F(FolderLayout, InstalledGameKeepsThePreferencesInThePlayersConfigurationFolder)
{
    struct Case {
        const char* home;
        const char* configHome;
        const char* preferences;  // below the temporary root; empty: kept nowhere
    };
    // An absolute XDG_CONFIG_HOME is used even when HOME is unset. An empty or relative one falls
    // back to HOME/.config. With no usable HOME and no usable config folder, the name is empty.
    const Case cases[] = {
        {"/home", nullptr, "/home/.config/sugarquake/Preferences.ini"},
        {"/home", "/settings", "/settings/sugarquake/Preferences.ini"},
        {nullptr, "/settings", "/settings/sugarquake/Preferences.ini"},
        {"/home", "", "/home/.config/sugarquake/Preferences.ini"},
        // Relative values are not to be trusted, whichever variable holds one.
        {"/home", "relative", "/home/.config/sugarquake/Preferences.ini"},
        {"relative", nullptr, ""},
        {nullptr, nullptr, ""},
        {"", "", ""},
    };
    MakeInstalledGame();
    const std::string executable = root + "/usr/games/sugarquake";
    for (const Case& c : cases) {
        // Absolute values are moved under the temporary root, so no case touches the real home
        // folder. Relative and empty values pass through unchanged. A null value becomes "", but
        // the caller still unsets the variable in that case.
        const auto underRoot = [&](const char* value) {
            return value != nullptr && value[0] == '/' ? root + value : std::string(value != nullptr ? value : "");
        };
        const std::string home = underRoot(c.home), configHome = underRoot(c.configHome);
        SetVariable("HOME", c.home != nullptr ? home.c_str() : nullptr);
        SetVariable("XDG_CONFIG_HOME", c.configHome != nullptr ? configHome.c_str() : nullptr);
        BuildFolderPaths(executable.c_str());
        SCOPED_TRACE(std::string("HOME=") + (c.home ? c.home : "(unset)") +
                     " XDG_CONFIG_HOME=" + (c.configHome ? c.configHome : "(unset)"));
        // The data path keeps the "../" step unresolved: from usr/games it climbs to
        // share/games/sugarquake.
        EXPECT_EQ(std::string(QuickResourceName("PICT", 200, ".png")),
                  root + "/usr/games/../share/games/sugarquake/Sugarquake-Data/PICT_200.png");
        const std::string expected = c.preferences[0] != '\0' ? root + c.preferences : "";
        EXPECT_EQ(std::string(PreferenceData("Preferences", 0, ".ini")), expected);
    }
}

TEST_F(FolderLayout, TheFirstSaveMakesThePlayersFolderPrivately)
{
    MakeInstalledGame();
    setenv("HOME", (root + "/home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    BuildFolderPaths((root + "/usr/games/sugarquake").c_str());
    MakeConfigurationFolder();
    // MakeConfigurationFolder makes nothing yet for an installed game. Not even HOME itself exists
    // after it.
    EXPECT_FALSE(FileExists((root + "/home").c_str())) << "made before anything was saved";

    // The first save makes every missing folder down to .config/sugarquake, and leaves the last
    // one private, with mode 0700.
    SavePrefs();
    const std::string folder = root + "/home/.config/sugarquake";
    EXPECT_TRUE(FileExists((folder + "/Preferences.ini").c_str()));
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(FolderLayout, WithoutAnyHomeTheGameKeepsNothing)
{
    MakeInstalledGame();
    MakeFolders("here");
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    BuildFolderPaths((root + "/usr/games/sugarquake").c_str());
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // Running from another folder shows that an empty preference name never turns into a file in
    // the current folder.
    ASSERT_EQ(chdir((root + "/here").c_str()), 0);
    MakeConfigurationFolder();
    LoadPrefs();
    SavePrefs();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_FALSE(FileExists((root + "/here/Preferences.ini").c_str()));
    EXPECT_FALSE(FileExists((root + "/usr/games/Configuration").c_str()));
}

// An installed game with no folder it can keep its records in says so once,
// naming the folder and the reason, and saves nothing there.
TEST_F(FolderLayout, RecordsThatCannotBeKeptAreTold)
{
    struct Case {
        const char* home;
        const char* configHome;
        const char* told;  // after "Records are not kept: "; ROOT stands for the temporary root
    };
    // Where a folder cannot be made, the reason names the nearest folder that exists. For
    // "/locked/inside", that is ROOT/locked.
    const Case cases[] = {
        {"/home", nullptr, ""},
        {nullptr, nullptr, "no folder for them, as HOME is not set"},
        {"", nullptr, "no folder for them, as HOME is empty"},
        {"relative", nullptr, "no folder for them, as HOME is not a full path"},
        {"/home", "/file", "ROOT/file/sugarquake/ cannot be made: ROOT/file is not a folder"},
        {"/home", "/locked", "ROOT/locked/sugarquake/ cannot be made: ROOT/locked cannot be written"},
        {"/home", "/locked/inside", "ROOT/locked/inside/sugarquake/ cannot be made: ROOT/locked cannot be written"},
    };
    MakeInstalledGame();
    // A plain file stands where a config folder would go, and a read-only folder stands for one
    // that cannot be written.
    std::ofstream(root + "/file") << "x";
    MakeFolders("locked");
    ASSERT_EQ(chmod((root + "/locked").c_str(), 0555), 0);
    MakeFolders("home");
    // As root, home is handed to the same user id the child switches to below, so that user can
    // still write there.
    if (geteuid() == 0) {
        ASSERT_EQ(chown((root + "/home").c_str(), 65534, 65534), 0);
    }
    // Root writes through any permission: the game plays as someone else.
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    for (const Case& c : cases) {
        const auto underRoot = [&](const char* value) {
            return value != nullptr && value[0] == '/' ? root + value : std::string(value != nullptr ? value : "");
        };
        const std::string home = underRoot(c.home), configHome = underRoot(c.configHome);
        std::string told = c.told;
        // The search restarts from the front after each replacement, which would loop forever only
        // if root itself contained "ROOT".
        for (size_t at = told.find("ROOT"); at != std::string::npos; at = told.find("ROOT"))
            told.replace(at, 4, root);
        SCOPED_TRACE(told);
        // The child reports by exit code: 3 means the message and its count matched, 4 means they
        // did not, 5 means the user switch failed, and 6 means stderr could not be redirected. The
        // empty matcher accepts any output, so the closing fprintf is only there to show what was
        // seen.
        EXPECT_EXIT(
            {
                if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
                    std::exit(5);
                SetVariable("HOME", c.home != nullptr ? home.c_str() : nullptr);
                SetVariable("XDG_CONFIG_HOME", c.configHome != nullptr ? configHome.c_str() : nullptr);
                BuildFolderPaths((root + "/usr/games/sugarquake").c_str());
                // The death test holds stderr already: the game's lines go to a file here.
                FILE* said = std::tmpfile();
                const int stderrCopy = dup(2);
                if (said == nullptr || dup2(fileno(said), 2) < 0)
                    std::exit(6);
                LoadPrefs();
                SavePrefs();
                std::fflush(stderr);
                dup2(stderrCopy, 2);
                std::string err(4096, '\0');
                std::rewind(said);
                err.resize(std::fread(&err[0], 1, err.size(), said));
                const std::string expected = told.empty() ? "" : "Records are not kept: " + told;
                // The line says the folder and the reason, once; the start menu has it too.
                const size_t first = err.find(told.empty() ? std::string("\n") : told);
                const bool once = told.empty() ? err.empty()
                                               : first != std::string::npos && err.find(told, first + 1) == std::string::npos;
                std::fprintf(stderr, "stderr: '%s' menu: '%s'\n", err.c_str(), RecordsProblem().c_str());
                std::exit(RecordsProblem() == expected && once ? 3 : 4);
            },
            ::testing::ExitedWithCode(3), "");
    }
}

// No data folder exists beside the executable or under the share path, so the message must list
// both places, in that order.
TEST_F(FolderLayout, NoDataAnywhereNamesEveryPlaceLookedIn)
{
    MakeFolders("usr/games");
    BuildFolderPaths((root + "/usr/games/sugarquake").c_str());
    // The dots in "../" are escaped because the expected text is matched as a regular expression.
    EXPECT_EXIT(RequireDataFolder(), ::testing::ExitedWithCode(1),
                "Sugarquake-Data is missing: looked in " + root + "/usr/games/Sugarquake-Data/ and " + root +
                    "/usr/games/\\.\\./share/games/sugarquake/Sugarquake-Data/");
}

TEST_F(FolderLayout, FoundDataIsNoError)
{
    MakeInstalledGame();
    MakeFolders("build/Sugarquake-Data");
    for (const char* executable : {"/usr/games/sugarquake", "/build/sugarquake"}) {
        BuildFolderPaths((root + executable).c_str());
        // Returning, rather than ending in Error, is what shows here.
        EXPECT_EXIT((RequireDataFolder(), std::exit(7)), ::testing::ExitedWithCode(7), "") << executable;
    }
}

TEST(FileExistsTest, OnlyReadableFiles)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string file = folder + "/present";
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file.c_str()));
    EXPECT_FALSE(FileExists((folder + "/absent").c_str()));
    RemoveFolder(folder);
}

// The screen behind these numbers is 640 by 480. For example, (640 - 144) * 0.16 = 79.36, which
// becomes 79 and then 76, the multiple of four below. The top is (480 - 288) * 0.5 = 96.
TEST(CenterRect, PlacesByFractionsAndAlignsLeftToFour)
{
    struct Case { int16_t width, height; double fh, fv; int16_t left, top; };
    const Case cases[] = {
        {144, 288, 0.16, 0.5, 76, 96},
        {32, 72, 0.46, 0.25, 276, 102},
        {640, 480, 0.5, 0.5, 0, 0},
        {10, 10, 0.5, 0.5, 312, 235},  // 315 aligns down to 312
    };
    for (const Case& c : cases) {
        // The rectangle starts at 5, 7 to show that its old position is ignored, while its size is
        // kept.
        MRect rect = {5, 7, static_cast<int16_t>(5 + c.height), static_cast<int16_t>(7 + c.width)};
        CenterRectOnScreen(&rect, c.fh, c.fv);
        EXPECT_EQ(rect.left, c.left);
        EXPECT_EQ(rect.top, c.top);
        EXPECT_EQ(rect.right - rect.left, c.width);
        EXPECT_EQ(rect.bottom - rect.top, c.height);
    }
}

TEST(ErrorDeathTest, ShowsTheFixedTextAndExitsWithStatusOne)
{
    EXPECT_EXIT(Error("SDL_Init failed"), ::testing::ExitedWithCode(1),
                "Sorry, a critical error has occurred\\. Please report the following error message:\n"
                "    SDL_Init failed");
}

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        // The tests write straight into SDL's own key-state array, which is what the polling
        // functions read.
        keys = SDL_GetKeyState(&count);
        std::memset(keys, 0, count);
        // The mouse button is cleared so a press left from an earlier test does not count as a
        // key.
        s_mouseButton = 0;
    }
    void TearDown() override
    {
        std::memset(keys, 0, count);
        SDL_Quit();
    }
    Uint8* keys = nullptr;
    int count = 0;
};

TEST_F(Keys, OnlyCodesBelow128CountAsAnyKey)
{
    struct Case { SDLKey key; bool counts; };
    // Space, Escape, letters and Return have codes below 128 and count. Arrows, function keys, the
    // keypad and Shift have higher codes and do not.
    const Case cases[] = {{SDLK_SPACE, true}, {SDLK_ESCAPE, true}, {SDLK_a, true}, {SDLK_RETURN, true},
                          {SDLK_LEFT, false}, {SDLK_F1, false}, {SDLK_KP0, false}, {SDLK_LSHIFT, false}};
    for (const Case& c : cases) {
        keys[c.key] = 1;
        EXPECT_EQ(AnyKeyIsPressed(), c.counts) << c.key;
        keys[c.key] = 0;
    }
}

TEST_F(Keys, OptionMeansEitherAlt)
{
    EXPECT_FALSE(OptionKeyIsPressed());
    keys[SDLK_RALT] = 1;
    EXPECT_TRUE(OptionKeyIsPressed());
    keys[SDLK_RALT] = 0;
    keys[SDLK_LALT] = 1;
    EXPECT_TRUE(OptionKeyIsPressed());
}

// A clock that moves a tick forward every time it is read, so fades run at once.
static uint32_t RacingClock()
{
    fakeMilliseconds += 17;
    return fakeMilliseconds;
}

TEST(QuickFades, RampAllTheWayAndSetTheEndValueOnceMore)
{
    fakeMilliseconds = 0;
    // Swapping the clock source makes the fade loops finish at once. UseRealClock at the end
    // restores the normal source for later tests.
    millisecondSource = RacingClock;
    QuickFadeOut();
    EXPECT_LE(s_brightness, 0.0f);
    // After a fade out, the last ramp entry is 0. After a fade in, it is 65535, the full 16-bit
    // value.
    EXPECT_EQ(s_brightnessRamp[255], 0);
    QuickFadeIn();
    EXPECT_GE(s_brightness, 1.0f);
    EXPECT_EQ(s_brightnessRamp[255], 65535);
    UseRealClock();
}

// What the game makes of the platform's reports, with the hooks start-up installs.
class PlatformHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallPlatformHooks();
        // The clock is fixed at 1001 ms before the tick count starts, so the clock only moves when
        // a test adds to it.
        UseFakeClock(1001);
        InitGameTickCount();
        finished = false;
        s_isForeground = true;
        repaints = 0;
        // The hook counts its calls, so a test can tell how many full repaints an event caused.
        DoFullRepaint = [] { repaints++; };
    }
    void TearDown() override
    {
        // The hooks and flags go back to their defaults so later tests start from a running,
        // focused game.
        DoFullRepaint = NoPaint;
        finished = quitRequested = false;
        s_isForeground = true;
        UseRealClock();
    }
    static void Send(Uint8 type, Uint8 gain = 0, SDLMod mod = KMOD_NONE)
    {
        SDL_Event event = {};
        event.type = type;
        // Focus fields are filled for every event. A key-down then overwrites the shared union
        // with an F4 key symbol and the given modifiers.
        event.active.gain = gain;
        event.active.state = SDL_APPINPUTFOCUS;
        if (type == SDL_KEYDOWN) {
            event.key.keysym.sym = SDLK_F4;
            event.key.keysym.mod = mod;
        }
        SDLU_EventFilter(&event);
    }
    static int repaints;
};
int PlatformHooks::repaints = 0;

TEST_F(PlatformHooks, WindowCloseAndAltF4AreQuitRequests)
{
    const struct {
        const char* what;
        Uint8 type;
        SDLMod mod;
    } quits[] = {{"window closed", SDL_QUIT, KMOD_NONE}, {"Alt+F4", SDL_KEYDOWN, KMOD_LALT}};
    for (const auto& quit : quits) {
        SCOPED_TRACE(quit.what);
        finished = quitRequested = false;
        Send(quit.type, 0, quit.mod);
        EXPECT_TRUE(finished);
        EXPECT_TRUE(quitRequested);
    }
}

// Time spent in another window is not game time, and coming back redraws
// whichever screen is showing.
TEST_F(PlatformHooks, AwayFromTheWindowTheGameClockStopsAndComingBackRepaints)
{
    Send(SDL_ACTIVEEVENT, 0);
    // Losing focus freezes the clock one level deep and does not repaint.
    EXPECT_EQ(freezeLevel, -1);
    EXPECT_EQ(repaints, 0);
    fakeMilliseconds += 2000;
    Send(SDL_ACTIVEEVENT, 1);
    EXPECT_EQ(freezeLevel, 0);
    EXPECT_EQ(repaints, 1);
    // The base moves forward by the 2000 ms spent away. At 60 ticks a second, that is the expected
    // 120, so the game's tick count stays where it was.
    EXPECT_EQ(baseTickCount, 120u);
    EXPECT_FALSE(finished);
}

TEST_F(PlatformHooks, PlatformFaultsEndThroughTheGamesErrorMessage)
{
    // A release with no matching acquire goes through the game's Error, so it prints the fixed
    // text and exits with status 1.
    EXPECT_EXIT(SDLU_ReleaseSurface(nullptr), ::testing::ExitedWithCode(1),
                "Sorry, a critical error has occurred\\. Please report the following error message:\n"
                "    SDLU_ReleaseSurface: underflow");
}
