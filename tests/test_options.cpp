// The command line: what each option asks for, what is refused, and what the
// game prints and returns for the questions it answers without playing.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "control/netpeer.h"
#include "platform/display.h"
#include "flow/netgame.h"
#include "shell/main.h"
#include "shell/options.h"

namespace {

// One command line and what it should yield; windowed and scale are -1 when the option is not
// given, and they are not checked for bad usage.
struct OptionsCase {
    const char* name;
    std::vector<const char*> arguments;
    LaunchAction action;
    int windowed, scale;
};

class CommandLine : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(CommandLine, ReadsEachOption)
{
    const OptionsCase& c = GetParam();
    // ParseCommandLine gets a full argv, so the program's name goes first.
    std::vector<const char*> argv = {"sugarquake"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const LaunchOptions options = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.action, c.action);
    if (c.action == LaunchAction::kBadUsage) {
        // A refused line must come with a message, and nothing else about it is checked.
        EXPECT_FALSE(options.problem.empty());
        return;
    }
    EXPECT_EQ(options.windowed, c.windowed);
    EXPECT_EQ(options.scale, c.scale);
}

// Short names for the two actions that most cases use.
const LaunchAction kPlay = LaunchAction::kPlay, kBad = LaunchAction::kBadUsage;

// Among the cases, the last of --window and --fullscreen counts, and --scale takes 0 to 8 either
// joined with = or apart. --version still records --window, and an unknown option after --help
// turns the whole line into bad usage.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    ::testing::Values(
        OptionsCase{"Nothing", {}, kPlay, -1, -1},
        OptionsCase{"Window", {"--window"}, kPlay, 1, -1},
        OptionsCase{"Fullscreen", {"--fullscreen"}, kPlay, 0, -1},
        OptionsCase{"LastOfWindowAndFullscreenWins", {"--window", "--fullscreen"}, kPlay, 0, -1},
        OptionsCase{"ScaleApart", {"--scale", "3"}, kPlay, -1, 3},
        OptionsCase{"ScaleJoined", {"--scale=2"}, kPlay, -1, 2},
        OptionsCase{"ScaleZeroMeansAsLargeAsFits", {"--scale", "0"}, kPlay, -1, 0},
        OptionsCase{"LargestScale", {"--scale", "8"}, kPlay, -1, 8},
        OptionsCase{"WindowAtScaleOne", {"--window", "--scale", "1"}, kPlay, 1, 1},
        OptionsCase{"Help", {"--help"}, LaunchAction::kHelp, -1, -1},
        OptionsCase{"Version", {"--window", "--version"}, LaunchAction::kVersion, 1, -1},
        OptionsCase{"Unknown", {"--windowed"}, kBad, 0, 0},
        OptionsCase{"SingleDash", {"-w"}, kBad, 0, 0},
        OptionsCase{"Stray", {"game.ini"}, kBad, 0, 0},
        OptionsCase{"ScaleMissing", {"--scale"}, kBad, 0, 0},
        OptionsCase{"ScaleTooLarge", {"--scale", "9"}, kBad, 0, 0},
        OptionsCase{"ScaleNegative", {"--scale", "-1"}, kBad, 0, 0},
        OptionsCase{"ScaleNotANumber", {"--scale", "two"}, kBad, 0, 0},
        OptionsCase{"ScaleTrailing", {"--scale=2x"}, kBad, 0, 0},
        OptionsCase{"ScaleEmpty", {"--scale="}, kBad, 0, 0},
        OptionsCase{"BadAfterHelp", {"--help", "--bogus"}, kBad, 0, 0}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST(CommandLineChoice, GivenOptionsOverrideTheRememberedChoiceOthersKeepIt)
{
    struct Case {
        int windowed, scale;
        DisplayChoice expected;
    };
    // Starting from a remembered window at scale 3, -1 keeps a field, and a given scale of 0 still
    // replaces 3, so {-1, 0} gives {1, 0}.
    const Case cases[] = {{-1, -1, {1, 3}}, {0, -1, {0, 3}}, {-1, 0, {1, 0}}, {0, 2, {0, 2}}};
    for (const Case& c : cases) {
        DisplayChoice choice = {1, 3};
        // Only the two display fields are set on an otherwise default LaunchOptions.
        LaunchOptions options;
        options.windowed = c.windowed;
        options.scale = c.scale;
        ApplyToDisplayChoice(options, &choice);
        EXPECT_EQ(choice.windowed, c.expected.windowed) << c.windowed << " " << c.scale;
        EXPECT_EQ(choice.scale, c.expected.scale) << c.windowed << " " << c.scale;
    }
}

// The arguments after the program's name, parsed; refused with a problem
// that begins with `problem`, or played when that is null.
LaunchOptions ParsedAs(const std::vector<const char*>& arguments, const char* problem, const std::string& where)
{
    std::vector<const char*> argv = {"sugarquake"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const LaunchOptions options = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (problem != nullptr) {
        EXPECT_EQ(options.action, LaunchAction::kBadUsage) << where;
        // rfind from position 0 can only match at the start, so this checks that the message
        // begins with problem.
        EXPECT_EQ(options.problem.rfind(problem, 0), 0u) << where << ": " << options.problem;
    } else {
        EXPECT_EQ(options.action, LaunchAction::kPlay) << where << ": " << options.problem;
    }
    return options;
}

// A network match from the command line: the role, the address and the
// port, which is 7777 unless one is named; and what is refused.
TEST(CommandLineNetwork, HostOrJoinWithTheirPorts)
{
    using Net = LaunchOptions::Net;
    struct Case {
        std::vector<const char*> arguments;
        Net net;
        const char* host;
        uint16_t port;
        const char* problem; // nullptr when the command line is played
    };
    // Ports run from 1 to 65535 and default to 7777, and --host takes no port when the next
    // argument is another option. --join splits the host from the port at the colon, and a second
    // network option, or a replay with one, is refused in either order.
    const Case cases[] = {
        {{"--host"}, Net::kHost, "", 7777, nullptr},
        {{"--host", "8000"}, Net::kHost, "", 8000, nullptr},
        {{"--host", "--window"}, Net::kHost, "", 7777, nullptr},
        {{"--window", "--host", "65535"}, Net::kHost, "", 65535, nullptr},
        {{"--join", "example.org"}, Net::kJoin, "example.org", 7777, nullptr},
        {{"--join", "10.0.0.2:7000", "--scale", "2"}, Net::kJoin, "10.0.0.2", 7000, nullptr},
        {{"--host", "0"}, Net::kHost, "", 0, "--host: '0' is no port"},
        {{"--host", "70000"}, Net::kHost, "", 0, "--host: '70000' is no port"},
        {{"--host", "seven"}, Net::kHost, "", 0, "--host: 'seven' is no port"},
        {{"--join"}, Net::kJoin, "", 0, "--join needs the host's address"},
        {{"--join", ":7000"}, Net::kJoin, "", 0, "--join: no host name"},
        {{"--join", "box:"}, Net::kJoin, "", 0, "--join: '' is no port"},
        {{"--join", "box:12x"}, Net::kJoin, "", 0, "--join: '12x' is no port"},
        {{"--host", "--replay", "a.sqreplay"}, Net::kHost, "", 0, "a replay is watched alone"},
        // A host listens on every address it has: a port alone, nothing before it.
        {{"--host", "7777:1"}, Net::kHost, "", 0, "--host: '7777:1' is no port"},
        {{"--host", "x:8000"}, Net::kHost, "", 0, "--host: 'x:8000' is no port"},
        {{"--host", " 8000"}, Net::kHost, "", 0, "--host: ' 8000' is no port"},
        {{"--join", "127.0.0.1: 7777"}, Net::kJoin, "", 0, "--join: ' 7777' is no port"},
        {{"--join", "127.0.0.1:+7777"}, Net::kJoin, "", 0, "--join: '+7777' is no port"},
        {{"--host", "--join", "box"}, Net::kJoin, "", 0, "one network match at a time"},
        {{"--join", "box", "--host", "8000"}, Net::kHost, "", 0, "one network match at a time"},
        {{"--host", "8000", "--host"}, Net::kHost, "", 0, "one network match at a time"},
        {{"--replay", ""}, Net::kNone, "", 0, "--replay needs the replay file"},
        {{"--replay", "", "--window"}, Net::kNone, "", 0, "--replay needs the replay file"},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the first two arguments run together, for example --host8000.
        const std::string where = c.arguments[0] + std::string(c.arguments.size() > 1 ? c.arguments[1] : "");
        const LaunchOptions options = ParsedAs(c.arguments, c.problem, where);
        // A refused line has nothing more to check.
        if (c.problem != nullptr)
            continue;
        EXPECT_EQ(options.net, c.net) << where;
        EXPECT_EQ(options.netHost, c.host) << where;
        EXPECT_EQ(options.netPort, c.port) << where;
    }
}

// Joining by invite code, and the coordinator that hands the codes out,
// which is remembered when given and kept when not.
TEST(CommandLineNetwork, InviteCodesAndTheCoordinator)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* code;
        const char* host;
        const char* coordinator;
        const char* problem; // nullptr when the command line is played
    };
    // The host part, an a followed by kCoordinatorAddressSize b's, is longer than a buffer of that
    // size can hold with its terminator, and the expected message quotes it from its start.
    const std::string tooLong = "a" + std::string(kCoordinatorAddressSize, 'b') + ":1";
    // Codes are read case-blind and stored in upper case. A name with a port is a host even if it
    // looks like a code, and XK7P2O, one letter off a code, is taken as a host, so codes are
    // judged by their letters as well as their length.
    const Case cases[] = {
        {{"--join", "XK7P2M"}, "XK7P2M", "", "", nullptr},
        {{"--join", "xk7p2m"}, "XK7P2M", "", "", nullptr},
        // A machine whose name could be a code is joined with its port.
        {{"--join", "server:7777"}, "", "server", "", nullptr},
        {{"--join", "XK7P2O"}, "", "XK7P2O", "", nullptr},
        {{"--coordinator", "10.0.0.1", "--join", "ABCDEF"}, "ABCDEF", "", "10.0.0.1", nullptr},
        {{"--host", "--coordinator", "10.0.0.1:9000"}, "", "", "10.0.0.1:9000", nullptr},
        {{"--coordinator"}, "", "", "", "--coordinator needs its address"},
        {{"--coordinator", "box:0"}, "", "", "", "--coordinator: '0' is no port"},
        {{"--coordinator", ":7778"}, "", "", "", "--coordinator: no host name"},
        {{"--coordinator", tooLong.c_str()}, "", "", "", "--coordinator: 'abbb"},
    };
    for (const Case& c : cases) {
        const std::string where = c.arguments[0] + std::string(c.arguments.size() > 1 ? c.arguments[1] : "");
        const LaunchOptions options = ParsedAs(c.arguments, c.problem, where);
        if (c.problem != nullptr)
            continue;
        EXPECT_EQ(options.netCode, c.code) << where;
        EXPECT_EQ(options.netHost, c.host) << where;
        EXPECT_EQ(options.coordinator, c.coordinator) << where;
        char remembered[kCoordinatorAddressSize] = "10.9.9.9";
        ApplyToCoordinator(options, remembered, sizeof remembered);
        EXPECT_STREQ(remembered, *c.coordinator != '\0' ? c.coordinator : "10.9.9.9") << where;
    }
}

// The netcode and the input delay under rollback: what is taken, what is
// refused, and that a choice given overrides the remembered one.
TEST(CommandLineNetwork, NetcodeAndInputDelayOverrideTheRememberedChoice)
{
    struct Case {
        std::vector<const char*> arguments;
        bool played;
        NetChoice expected; // from a remembered lockstep with a delay of 1
    };
    // Starting from lockstep with delay 1, each given option replaces only its own field, the
    // input delay takes 0 to 3, and --host leaves the netcode as remembered.
    const Case cases[] = {
        {{"--window"}, true, {NetNetcode::kLockstep, 1}},
        {{"--netcode", "rollback"}, true, {NetNetcode::kRollback, 1}},
        {{"--netcode", "lockstep", "--input-delay", "0"}, true, {NetNetcode::kLockstep, 0}},
        {{"--host", "--input-delay", "3"}, true, {NetNetcode::kLockstep, 3}},
        {{"--netcode"}, false, {}},
        {{"--netcode", "fast"}, false, {}},
        {{"--input-delay"}, false, {}},
        {{"--input-delay", "4"}, false, {}},
        {{"--input-delay", "-1"}, false, {}},
        {{"--input-delay", "12"}, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"sugarquake"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const LaunchOptions options = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        const std::string where = c.arguments[0] + std::string(c.arguments.size() > 1 ? c.arguments[1] : "");
        // ASSERT stops at the first wrong action, before any choice is read from a line that was
        // refused.
        ASSERT_EQ(options.action, c.played ? LaunchAction::kPlay : LaunchAction::kBadUsage) << where;
        if (!c.played)
            continue;
        NetChoice choice = {NetNetcode::kLockstep, 1};
        // The remembered choice is reset for each case, so each case's expected result is traced
        // from lockstep and delay 1.
        ApplyToNetChoice(options, &choice);
        EXPECT_EQ(choice.netcode, c.expected.netcode) << where;
        EXPECT_EQ(choice.inputDelay, c.expected.inputDelay) << where;
    }
}

// The answers the game gives without opening anything: usage on standard
// output and status 0 when asked for, on standard error and status 2 when the
// command line is wrong.
TEST(CommandLineAnswers, HelpVersionAndMistakes)
{
    struct Case {
        std::vector<const char*> argv;
        int status;
        std::string out, err;  // patterns
    };
    // Under ECMAScript [^]* matches any run of characters, newlines included. Help must mention
    // --scale, both network forms, the 7777 default and --version in that order, and the version
    // is three dot-separated numbers followed by a newline.
    const Case cases[] = {
        {{"sugarquake", "--help"}, 0, "^Usage: sugarquake [^]*--scale N[^]*--host \\[PORT\\][^]*--join HOST\\[:PORT\\][^]*7777[^]*--version", "^$"},
        {{"sugarquake", "--version"}, 0, "^Sugarquake [0-9]+\\.[0-9]+\\.[0-9]+\n$", "^$"},
        {{"sugarquake", "--bogus"}, 2, "^$", "^sugarquake: unknown option '--bogus'\nUsage: sugarquake"},
        {{"sugarquake", "--scale", "12"}, 2, "^$", "^sugarquake: --scale wants [^]*'12'\nUsage:"},
        {{"sugarquake", "--replay", ""}, 2, "^$", "^sugarquake: --replay needs [^]*\nUsage: sugarquake"},
        {{"sugarquake", "--host", "--join", "box"}, 2, "^$", "^sugarquake: one network match [^]*\nUsage: sugarquake"},
    };
    for (const Case& c : cases) {
        // Both streams are captured before the call and read back after it, so each case sees only
        // its own output.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = RunFromCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << c.argv[1];
        EXPECT_TRUE(std::regex_search(out, std::regex(c.out, std::regex::ECMAScript))) << c.argv[1] << ": " << out;
        // Each mistake is reported on one line that starts with the program's name, followed by
        // the usage text.
        EXPECT_TRUE(std::regex_search(err, std::regex(c.err, std::regex::ECMAScript))) << c.argv[1] << ": " << err;
    }
}

}  // namespace
