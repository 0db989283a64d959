#include "shell/main.h"

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/ai.h"
#include "control/control.h"
#include "flow/dialogaction.h"
#include "control/netpeer.h"
#include "flow/controllers.h"
#include "flow/level.h"
#include "flow/matchend.h"
#include "flow/netgame.h"
#include "flow/playback.h"
#include "flow/recorder.h"
#include "flow/run.h"
#include "flow/startmenu.h"
#include "flow/stepper.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "platform/keypoll.h"
#include "platform/messagebox.h"
#include "platform/pad.h"
#include "prefs/prefs.h"
#include "present/boardview.h"
#include "present/graymonitor.h"
#include "present/nextwindow.h"
#include "present/opponent.h"
#include "present/pause.h"
#include "present/scorewindow.h"
#include "present/screen.h"
#include "present/stage.h"
#include "present/tutorial.h"
#include "present/tweak.h"
#include "present/zapshow.h"
#include "render/blitter.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/gworld.h"
#include "render/picture_numbers.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/score.h"
#include "rules/turn.h"
#include "rules/victory.h"
#include "rules/zap.h"
#include "shell/hooks.h"
#include "shell/opening.h"
#include "shell/options.h"
#include "shell/preflines.h"
#include "shell/splash.h"

// Before anything else, since even the splash picture is in the data folder.
static void FindFolders()
{
    char executablePath[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", executablePath, PATH_MAX);
    executablePath[length > 0 ? length : 0] = '\0';
    BuildFolderPaths(executablePath);
    RequireDataFolder();
}

void Initialize()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0)
        Error("SDL_Init failed");
    std::atexit(SDL_Quit);
    SDLU_CatchQuitSignals();
    SDL_SetEventFilter(reinterpret_cast<SDL_EventFilter>(SDLU_EventFilter));
    // Pads present now skip the opening screens; the start menu looks again.
    PadOpenAll();
}

// SDL wants the icon mask packed row after row; a 1-bit surface pads its rows.
static void SetWindowIcon()
{
    SDL_Surface* icon = LoadRequiredPICT(kWindowIconPicture, 16, 1, 1);
    SDL_Surface* mask = LoadRequiredPICT(kWindowIconMaskPicture, 1, icon->w, icon->h);
    const int rowBytes = (icon->w + 7) / 8;
    std::vector<Uint8> packed(rowBytes * icon->h);
    for (int row = 0; row < icon->h; row++)
        std::memcpy(&packed[row * rowBytes], static_cast<const Uint8*>(mask->pixels) + row * mask->pitch, rowBytes);
    SDL_WM_SetIcon(icon, packed.data());
    SDL_FreeSurface(mask);
    SDL_FreeSurface(icon);
}

// The loaders in start-up order, each with the progress step the title
// screen reports before it.
struct LoadingStep {
    int progress;
    void (*load)();
};

static const LoadingStep kLoadingSteps[] = {
    {0, InitSound},        {1, InitBackdrop}, {2, GetBlobGraphics},    {3, InitNext},
    {4, InitScore},        {5, InitGrayMonitors}, {6, InitOpponent},   {7, InitStage},
    {7, InitGameTickCount}, {7, InitPlayers},  {7, InitFont},          {7, InitZapStyle},   {7, InitZapFonts},
    {8, InitBlitter},      {8, InitPlayerWorlds}, {9, InitVictory},    {9, InitTweak},
};

void RetrieveResources()
{
    int reported = -1;
    for (const LoadingStep& step : kLoadingSteps) {
        if (step.progress != reported) {
            reported = step.progress;
            OpeningProgress(reported, 10);
        }
        step.load();
    }
    OpeningProgress(10, 10);
}

void LoadSilentResources()
{
    for (const LoadingStep& step : kLoadingSteps) {
        if (step.load != InitSound)
            step.load();
    }
}

void ReserveMonitor()
{
    SetWindowIcon();
    SDL_ShowCursor(SDL_DISABLE);
    frontSurface = SDLU_OpenScreen();
    if (frontSurface == nullptr)
        Error((std::string("SDL_SetVideoMode: ") + SDL_GetError()).c_str());
    SDL_WM_SetCaption("Tavik's Sugarquake!", "Sugarquake!");
}

// The boards are hidden while paused, so the pause cannot be used to study them.
static void Pause()
{
    FreezeGameTickCount();
    PauseMusic();
    MaskRect(&playerWindowRect[0]);
    MaskRect(&playerWindowRect[1]);
    WaitForRelease();
    HandleDialog(kPauseDialog);
    WaitForRelease();
    RefreshPlayerWindow(0);
    RefreshPlayerWindow(1);
    ResumeMusic();
    UnfreezeGameTickCount();
}

static void StepKeyboardTicks()
{
    StepDueTicks(KeyboardInput());
}

void MainLoop()
{
    while (!finished) {
        if (showStartMenu) {
            EndMatchRecording();
            GameStartMenu();
            showStartMenu = false;
            if (finished)
                break;
        }
        PlayPass(StepKeyboardTicks);
        if (ShowResultsIfDue() || showStartMenu)
            continue;
        // A pad pulled out mid-game leaves its player helpless: the game waits.
        if (pauseKey || PadUnplugged())
            Pause();
        if (ShowResultsIfDue())
            continue;
        // The boards move in whole ticks and the keys are read for the next
        // one as it falls due, so the pass sleeps until then.
        SDLU_WaitForTick(MTickCount() + 1);
    }
}

// A replay that cannot be watched is named with the reason, on stderr and
// in a box, before anything else is shown.
static bool ReadReplayToWatch(const std::string& path, ReplayFile* file)
{
    *file = ReadReplay(path);
    std::string problem = file->problem;
    if (file->ok && ReplayWatchable(*file, &problem))
        return true;
    const std::string text = "The replay " + path + " cannot be watched: " + problem;
    std::fprintf(stderr, "sugarquake: %s\n", text.c_str());
    ShowMessageBox("Sugarquake", text.c_str());
    return false;
}

int SDL_main(const LaunchOptions& options)
{
    // First of all: a missing data folder is already told through Error.
    InstallPlatformHooks();
    InstallScreenHooks();
    RegisterPrefLines();
    ReplayFile replay;
    const bool watching = !options.replay.empty();
    if (watching && !ReadReplayToWatch(options.replay, &replay))
        return 1;
    FindFolders();
    CSplash splash(QuickResourceName("QXZB-REQUIRED", 0, ""), 0x808080);
    splash.ShowSplash();
    const auto splashShown = std::chrono::steady_clock::now();

    Initialize();
    InstallGameBoards();
    MakeConfigurationFolder();
    LoadPrefs();
    ApplyToDisplayChoice(options, &displayChoice);
    ApplyToCoordinator(options, coordinatorAddress, sizeof coordinatorAddress);
    ApplyToNetChoice(options, &netChoice);

    KeepSplashUp(splashShown);
    splash.CloseSplash();
    // Its picture would otherwise stay in memory for the whole game.
    splash.FreeResources();

    ReserveMonitor();
    // The title loads everything, so it always runs; a quit request skips the rest.
    ShowTitle(RetrieveResources);
    if (watching) {
        if (!finished)
            WatchReplay(replay);
        SavePrefs();
        return 0;
    }
    if (options.net != LaunchOptions::Net::kNone) {
        // Both players are waiting for each other, not for the story.
        NetGameRequest request;
        request.host = options.net == LaunchOptions::Net::kHost;
        request.address = options.netHost;
        request.port = options.netPort;
        request.code = options.netCode;
        if (!finished)
            PlayNetworkGame(request);
    } else if (!openingSeen) {
        void (*const openingScreens[])() = {ShowStory, ShowTaviksCredits, ShowWindowsPicture, ShowAuthorsIntro,
                                            ShowTaviksPicture, ShowControlsPicture};
        for (auto screen : openingScreens) {
            if (!finished)
                screen();
        }
        openingSeen = true;
    }
    ChooseMusic(kTitleMusic);
    MainLoop();
    EndMatchRecording();
    SavePrefs();
    return 0;
}

int RunFromCommandLine(int argc, const char* const* argv)
{
    const LaunchOptions options = ParseCommandLine(argc, argv);
    switch (options.action) {
    case LaunchAction::kHelp:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case LaunchAction::kVersion:
        std::fputs(VersionText(), stdout);
        return 0;
    case LaunchAction::kBadUsage:
        std::fprintf(stderr, "sugarquake: %s\n%s", options.problem.c_str(), UsageText().c_str());
        return 2;
    case LaunchAction::kPlay:
        break;
    }
    return SDL_main(options);
}
