#pragma once
// The command line: how the game is shown, or a question it answers and quits.
#include <cstdint>
#include <string>

enum class LaunchAction { kPlay, kHelp, kVersion, kBadUsage };

struct LaunchOptions {
    LaunchAction action = LaunchAction::kPlay;
    int windowed = -1;  // -1 when neither --window nor --fullscreen was given
    int scale = -1;     // -1 when --scale was not given; 0 asks for as large as fits
    std::string replay;  // the replay to watch instead of playing, if any
    std::string problem;  // why the command line was refused
    // A network match to play at once, skipping the opening: hosted on
    // netPort, or joined at netHost:netPort.
    enum class Net { kNone, kHost, kJoin } net = Net::kNone;
    std::string netHost;
    uint16_t netPort = 0;
    std::string netCode;     // --join CODE: the invite code to join by, in capitals
    std::string coordinator; // --coordinator HOST[:PORT], to be remembered; empty when not given
    // How network matches keep in step (a NetNetcode), and how many ticks
    // this side's keys wait under rollback; -1 when not given.
    int netcode = -1;
    int inputDelay = -1;
};

LaunchOptions ParseCommandLine(int argc, const char* const* argv);
// The command line's choices override the remembered ones, and are remembered in turn.
struct DisplayChoice;
void ApplyToDisplayChoice(const LaunchOptions& options, DisplayChoice* choice);
void ApplyToCoordinator(const LaunchOptions& options, char* address, size_t size);
// The same for the way network matches are played.
struct NetChoice;
void ApplyToNetChoice(const LaunchOptions& options, NetChoice* choice);
std::string UsageText();
const char* VersionText();
