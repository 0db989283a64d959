/*
 * Turns the command line into a LaunchOptions value, then copies what it names into the remembered
 * display, coordinator and net choices. ParseCommandLine reads the arguments once, left to right,
 * and stops at the first bad one with action kBadUsage and a problem text. UsageText is what the
 * caller prints for that case and for --help. The ApplyTo functions read a negative number or an
 * empty string as "not given" and leave the remembered choice as it was. Start-up calls them after
 * the preferences are loaded, so a named option replaces the loaded value and is saved with it.
 */
#include "shell/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/coordproto.h"
#include "control/invite.h"
#include "flow/netgame.h"
#include "control/netproto.h"
#include "control/netpeer.h"
#include "platform/display.h"
#include "platform/netlink.h"

// The limits and default ports are filled in from the same constants the parser and the network
// code use, so the text names the ranges that are actually checked.
std::string UsageText()
{
    const std::string largest = std::to_string(kLargestScale), port = std::to_string(kDefaultNetPort);
    const std::string coordinatorPort = std::to_string(kDefaultCoordinatorPort);
    const std::string width = std::to_string(kPictureWidth), height = std::to_string(kPictureHeight);
    return "Usage: sugarquake [--window | --fullscreen] [--scale N]\n"
           "                  [--replay FILE | --host [PORT] | --join HOST[:PORT] | --join CODE]\n"
           "                  [--coordinator HOST[:PORT]]\n"
           "                  [--netcode rollback|lockstep] [--input-delay 0-" + std::to_string(kNetMaxLocalDelay) + "]\n"
           "       sugarquake --help | --version\n"
           "\n"
           "  --window      play in a window (Alt+Enter switches at any time)\n"
           "  --fullscreen  fill the desktop without changing its mode (the default)\n"
           "  --scale N     magnify the " + width + " x " + height + " picture N times (1 to " + largest +
           "), or 0 for as large\n"
           "                as the desktop allows (the default)\n"
           "  --host [PORT] host a two-player match over the network on UDP port PORT (" + port + ")\n"
           "                and play it as soon as the other player has joined\n"
           "  --join HOST[:PORT]\n"
           "                join the match hosted at HOST, on port " + port + " unless another is named\n"
           "  --join CODE   join the match whose host was given the invite code CODE (six\n"
           "                letters and digits; a machine named so is joined as NAME:PORT)\n"
           "  --coordinator HOST[:PORT]\n"
           "                the coordinator that hands out invite codes, on port " + coordinatorPort + "\n"
           "                unless another is named; remembered\n"
           "  --netcode rollback|lockstep\n"
           "                rollback (the default) plays your keys at once and corrects the other\n"
           "                player's when they arrive; lockstep waits for them. Both players must\n"
           "                choose rollback for it to be played\n"
           "  --input-delay N\n"
           "                under rollback, your keys act N ticks late (0, the default, to " + std::to_string(kNetMaxLocalDelay) + "):\n"
           "                fewer corrections on a slow network\n"
           "  --replay FILE watch a recorded match and quit: P or Space pauses, F or Tab\n"
           "                doubles the speed, N skips to the next round, Escape leaves\n"
           "  --help        show this text and quit\n"
           "  --version     show the version and quit\n"
           "\n"
           "The last choice of window or fullscreen, of scale, and of netcode and input delay\n"
           "is remembered.\n";
}

// SUGARQUAKE_VERSION is joined to the literals at compile time, so the build must define it as a
// string literal.
const char* VersionText()
{
    return "Sugarquake " SUGARQUAKE_VERSION "\n";
}

// A whole number in range, nothing before or after it.
static bool ParseScale(const char* text, int* scale)
{
    // A leading digit is required. This refuses null (no word after --scale), empty text, and a
    // sign or blank that strtol would accept, so no negative value reaches the range test below.
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    // Example: "3" gives 3; "3x" leaves end at 'x' and is refused. "0" is accepted, meaning as
    // large as the desktop allows. An overflowing number saturates and fails the upper bound.
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value > kLargestScale)
        return false;
    *scale = static_cast<int>(value);
    return true;
}

// A later option overrides an earlier one of the same kind. --help and --version only set the
// action and parsing goes on, so a bad option after them still ends in kBadUsage.
LaunchOptions ParseCommandLine(int argc, const char* const* argv)
{
    LaunchOptions options;
    // Sets the action and problem and returns a copy. Every caller returns it at once, which ends
    // the parse at the first error.
    const auto refuse = [&options](const std::string& why) {
        options.action = LaunchAction::kBadUsage;
        options.problem = why;
        return options;
    };
    for (int i = 1; i < argc; i++) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            options.action = LaunchAction::kHelp;
        } else if (argument == "--version") {
            options.action = LaunchAction::kVersion;
        } else if (argument == "--window" || argument == "--fullscreen") {
            options.windowed = argument == "--window" ? 1 : 0;
        } else if (argument == "--scale" || argument.rfind("--scale=", 0) == 0) {
            const bool joined = argument != "--scale";
            // For "--scale=4" the value starts after the eight characters of "--scale="; for
            // "--scale 4" the next argument is consumed. A trailing --scale yields null, which
            // ParseScale refuses.
            const char* value = joined ? argv[i] + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            if (!ParseScale(value, &options.scale))
                return refuse(value == nullptr ? "--scale needs a number"
                                               : "--scale wants a whole number from 0 to " + std::to_string(kLargestScale) + ", not '" +
                                                     std::string(value) + "'");
        } else if (argument == "--host") {
            // --host and --join each refuse if either was already given.
            if (options.net != LaunchOptions::Net::kNone)
                return refuse("one network match at a time: --host cannot go with another --host or --join");
            options.net = LaunchOptions::Net::kHost;
            options.netPort = kDefaultNetPort;
            // The port is optional: a next word that is no option must be one,
            // and a port alone, as a host listens on every address it has.
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                const std::string port = argv[++i];
                std::string host, problem;
                // The word is handed to ParseNetAddress behind "port:" so that it is read as
                // HOST:PORT; only netPort is kept and the host is dropped. A next word starting
                // with '-' is left for the loop, so "--host --window" keeps kDefaultNetPort.
                if (port.find(':') != std::string::npos)
                    return refuse("--host: '" + port + "' is no port number (1-65535)");
                if (!ParseNetAddress("port:" + port, &host, &options.netPort, &problem))
                    return refuse("--host: " + problem);
            }
        } else if (argument == "--join") {
            if (options.net != LaunchOptions::Net::kNone)
                return refuse("one network match at a time: --join cannot go with another --join or --host");
            if (i + 1 >= argc)
                return refuse("--join needs the host's address, HOST or HOST:PORT");
            std::string problem;
            options.net = LaunchOptions::Net::kJoin;
            // The word is tried as an invite code first. Only if ReadInviteCode refuses it is it
            // parsed as an address, and the problem reported comes from that address parse.
            if (!ReadInviteCode(argv[++i], &options.netCode) &&
                !ParseNetAddress(argv[i], &options.netHost, &options.netPort, &problem))
                return refuse("--join: " + problem);
        } else if (argument == "--coordinator") {
            if (i + 1 >= argc)
                return refuse("--coordinator needs its address, HOST or HOST:PORT");
            std::string host, problem;
            uint16_t port = 0;
            options.coordinator = argv[++i];
            if (!ParseCoordinatorAddress(options.coordinator, &host, &port, &problem))
                return refuse("--coordinator: " + problem);
            // An address of kCoordinatorAddressSize characters or more is refused, which leaves
            // room for the terminating zero in the remembered copy.
            if (options.coordinator.size() >= kCoordinatorAddressSize)
                return refuse("--coordinator: '" + options.coordinator + "' is too long to remember");
        } else if (argument == "--netcode") {
            NetNetcode netcode;
            // The next word is only consumed once it parses.
            if (i + 1 >= argc || !ParseNetcode(argv[i + 1], &netcode))
                return refuse("--netcode wants rollback or lockstep");
            i++;
            // Kept as an int so that a negative value can mean the option was not given.
            options.netcode = static_cast<int>(netcode);
        } else if (argument == "--input-delay") {
            // A missing value becomes "", whose first character fails the digit test. value[1] is
            // read only after value[0] proved a digit, so a one-character word is never read past
            // its terminator. Example: "2" gives 2 when it is within kNetMaxLocalDelay; "12" is
            // refused.
            const char* value = i + 1 < argc ? argv[++i] : "";
            if (value[0] < '0' || value[0] > '0' + kNetMaxLocalDelay || value[1] != '\0')
                return refuse("--input-delay wants a number of ticks from 0 to " + std::to_string(kNetMaxLocalDelay));
            options.inputDelay = value[0] - '0';
        } else if (argument == "--replay") {
            // Only an empty word is refused here. A next word starting with '-' is taken as the
            // file name.
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return refuse("--replay needs the replay file to watch");
            options.replay = argv[++i];
        } else {
            // Anything not consumed by an option, including a bare word, is refused.
            return refuse("unknown option '" + argument + "'");
        }
    }
    // Checked after the loop, so the order of --replay and --host or --join does not matter.
    if (!options.replay.empty() && options.net != LaunchOptions::Net::kNone)
        return refuse("a replay is watched alone: --replay cannot go with --host or --join");
    return options;
}

// A negative field keeps the remembered value.
void ApplyToDisplayChoice(const LaunchOptions& options, DisplayChoice* choice)
{
    if (options.windowed >= 0)
        choice->windowed = static_cast<uint8_t>(options.windowed);
    if (options.scale >= 0)
        choice->scale = static_cast<uint8_t>(options.scale);
}

void ApplyToCoordinator(const LaunchOptions& options, char* address, size_t size)
{
    // snprintf cuts the copy to size - 1 characters and ends it with a zero.
    if (!options.coordinator.empty())
        std::snprintf(address, size, "%s", options.coordinator.c_str());
}

void ApplyToNetChoice(const LaunchOptions& options, NetChoice* choice)
{
    // Converts back the netcode that ParseCommandLine stored as an int.
    if (options.netcode >= 0)
        choice->netcode = static_cast<NetNetcode>(options.netcode);
    if (options.inputDelay >= 0)
        choice->inputDelay = static_cast<uint8_t>(options.inputDelay);
}
