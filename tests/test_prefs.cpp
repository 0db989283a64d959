// The preferences file: the reader's acceptance rules, the exact bytes a save
// writes and reads back, and saves that fail part-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "flow/netgame.h"
#include "control/control.h"
#include "headless.h"
#include "platform/display.h"
#include "platform/pad.h"
#include "platform/portmap.h"
#include "control/netpeer.h"
#include "prefs/prefs.h"
#include "control/keyrepeat.h"
#include "present/hiscore.h"
#include "present/tweak.h"
#include "rules/stage.h"
#include "shell/main.h"
#include "shell/opening.h"
#include "shell/splash.h"

namespace {

const uint32_t kKeysKey = 0x6B657973;  // "keys"
const uint32_t kModKey = 0x006D6F64;   // a zero byte, then "mod"

std::string Digits(int count, char digit = '0')
{
    return std::string(count, digit);
}

struct FindCase {
    const char* name;
    std::string data;
    uint32_t key;
    int count;
    long expected;  // offset of the first digit, or -1 for not found
};

class FindPrefsLineTable : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindPrefsLineTable, AcceptsOnlyAnExactRunAtTheFirstCopy)
{
    const FindCase& c = GetParam();
    const char* found = FindPrefsLine(c.data.data(), static_cast<long>(c.data.size()), c.key, c.count);
    const long offset = found != nullptr ? found - c.data.data() : -1;
    EXPECT_EQ(offset, c.expected);
}

const std::string kModLine = std::string("\0mod: 01\n", 9);
// No coordinator: 64 zero bytes.
const std::string kNoCoordinatorLine = "crdn: " + std::string(128, '0') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Reader, FindPrefsLineTable,
    ::testing::Values(
        FindCase{"KeysLine", "keys: " + Digits(64) + "\n", kKeysKey, 32, 6},
        FindCase{"RunEndsAtEndOfData", "keys: " + Digits(64), kKeysKey, 32, 6},
        FindCase{"SixtyThreeDigits", "keys: " + Digits(63) + "\n", kKeysKey, 32, -1},
        FindCase{"SixtyFiveDigits", "keys: " + Digits(65) + "\n", kKeysKey, 32, -1},
        FindCase{"LowerCaseDigit", "keys: 0a" + Digits(62) + "\n", kKeysKey, 32, -1},
        FindCase{"UpperCaseLetters", "keys: ABCDEF" + Digits(58) + "\n", kKeysKey, 32, 6},
        FindCase{"RunsPastEndOfData", "keys: " + Digits(40), kKeysKey, 32, -1},
        FindCase{"GoodCopyAfterMalformedFirst",
                 "keys: " + Digits(10) + "\nkeys: " + Digits(64) + "\n", kKeysKey, 32, -1},
        FindCase{"KeyInsideALine", "xx keys: " + Digits(64) + "\n", kKeysKey, 32, 9},
        FindCase{"ColonAndBlankAreNotChecked", "keys##" + Digits(64) + "\n", kKeysKey, 32, 6},
        FindCase{"ModWithItsZeroByte", kModLine, kModKey, 1, 6},
        FindCase{"ModTypedWithoutZeroByte", "mod: 00\n", kModKey, 1, -1},
        FindCase{"ModAfterOtherLines", "keys: " + Digits(64) + "\n" + kModLine, kModKey, 1, 77},
        FindCase{"NoKey", "high: 00\n", kKeysKey, 32, -1}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// Every stored value, kept aside so each test starts from and returns to the built-in state.
struct Stored {
    bool music, sound, seen, opening, preview, mapping;
    uint8_t musicLevel, soundLevel, repeatDelay, repeatRate;
    int keys[2][4];
    int moreKeys[2][2];
    HighScore hallOfFame[kHallOfFameSize];
    Combo record;
    DisplayChoice screen;
    int8_t pads[2][kKeyActions];
    int rounds;
    char coordinator[kCoordinatorAddressSize];

    void Take()
    {
        EachBeside(*this, [](auto& kept, const auto& global) { Copy(kept, global); });
    }
    void Put() const
    {
        EachBeside(*this, [](const auto& kept, auto& global) { Copy(global, kept); });
    }

private:
    // Each kept value beside its global, listed once for both ways, so a new
    // setting cannot be kept aside and then not given back.
    template <typename Self, typename Pair>
    static void EachBeside(Self& self, Pair pair)
    {
        pair(self.music, musicOn);
        pair(self.sound, soundOn);
        pair(self.seen, splashSeen);
        pair(self.keys, playerKeys);
        pair(self.moreKeys, extraKeys);
        pair(self.hallOfFame, scores);
        pair(self.record, best);
        pair(self.screen, displayChoice);
        pair(self.pads, padButtons);
        pair(self.opening, openingSeen);
        pair(self.musicLevel, musicVolume);
        pair(self.soundLevel, soundVolume);
        pair(self.preview, dropPreview);
        pair(self.rounds, roundsToWin);
        pair(self.repeatDelay, keyRepeatDelay);
        pair(self.repeatRate, keyRepeatRate);
        pair(self.coordinator, coordinatorAddress);
        pair(self.mapping, portMapping);
    }
    // One type on both sides, so a value and its global cannot differ in size.
    template <typename T>
    static void Copy(T& to, const T& from)
    {
        std::memcpy(&to, &from, sizeof to);
    }
};

class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        builtIn.Take();
        std::memcpy(previousFolder, PreferenceResource, sizeof previousFolder);
        folder = MakeTemporaryFolder();
        ASSERT_FALSE(folder.empty());
        std::snprintf(PreferenceResource, kPathSize, "%s/", folder.c_str());
        path = folder + "/Preferences.ini";
    }
    void TearDown() override
    {
        builtIn.Put();
        RemoveFolder(folder);
        std::memcpy(PreferenceResource, previousFolder, sizeof previousFolder);
    }

    void WriteFile(const std::string& text) const
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        DIR* dir = opendir(folder.c_str());
        while (dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        }
        if (dir != nullptr)
            closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
    ino_t Inode(const std::string& name) const
    {
        struct stat status = {};
        stat(name.c_str(), &status);
        return status.st_ino;
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A state unlike the built-in one in every stored value, down to the
    // padding of the combo and the bytes behind each name's terminator.
    static void ScribbleEverything(unsigned char seed)
    {
        musicOn = (seed & 1) != 0;
        soundOn = (seed & 2) != 0;
        splashSeen = (seed & 4) != 0;
        unsigned char* bytes[] = {reinterpret_cast<unsigned char*>(playerKeys), reinterpret_cast<unsigned char*>(scores),
                                  reinterpret_cast<unsigned char*>(&best), reinterpret_cast<unsigned char*>(extraKeys)};
        const size_t sizes[] = {sizeof playerKeys, sizeof scores, sizeof best, sizeof extraKeys};
        for (int block = 0; block < 4; block++) {
            for (size_t i = 0; i < sizes[block]; i++)
                bytes[block][i] = static_cast<unsigned char>(seed + 37 * i + 11 * block);
        }
        for (HighScore& entry : scores)
            entry.name[3] = '\0';
        best.name[5] = '\0';
        displayChoice = {static_cast<uint8_t>(seed & 1), static_cast<uint8_t>(seed % (kLargestScale + 1))};
        for (size_t i = 0; i < sizeof padButtons; i++)
            (&padButtons[0][0])[i] = static_cast<int8_t>((seed + 5 * i) % kPadButtons);
        openingSeen = (seed & 8) != 0;
        musicVolume = static_cast<uint8_t>(seed % 101);
        soundVolume = static_cast<uint8_t>((seed + 50) % 101);
        dropPreview = (seed & 16) != 0;
        portMapping = (seed & 32) == 0;
    }

    Stored builtIn;
    char previousFolder[kPathSize];
    std::string folder;
    std::string path;
};

TEST_F(PrefsFile, KeysLineAloneRestoresOnlyTheKeys)
{
    musicOn = false;
    soundOn = false;
    WriteFile("keys: 61000000620000006300000064000000" "65000000660000006700000068000000\n");
    LoadPrefs();

    const int expected[2][4] = {{'a', 'b', 'c', 'd'}, {'e', 'f', 'g', 'h'}};
    EXPECT_EQ(std::memcmp(playerKeys, expected, sizeof expected), 0);
    EXPECT_FALSE(musicOn);
    EXPECT_FALSE(soundOn);
    EXPECT_EQ(std::memcmp(scores, builtIn.hallOfFame, sizeof scores), 0);
    EXPECT_EQ(std::memcmp(&best, &builtIn.record, sizeof best), 0);
}

// A file from before the turn-back and hard-drop keys and the splash flag:
// it reads as it always did, and its lines are written back unchanged ahead
// of the new ones.
TEST_F(PrefsFile, FileWithoutTheNewerLinesReadsAsBefore)
{
    ScribbleEverything(0x33);
    musicOn = true;
    soundOn = false;
    SavePrefs();
    std::string text = ReadFile(path);
    const std::string older = text.substr(0, text.find("keyx: "));
    ASSERT_EQ(std::count(older.begin(), older.end(), '\n'), 6);

    builtIn.Put();
    WriteFile(older);
    LoadPrefs();
    EXPECT_EQ(std::memcmp(extraKeys, defaultExtraKeys, sizeof extraKeys), 0);
    EXPECT_FALSE(splashSeen);
    EXPECT_FALSE(openingSeen);
    EXPECT_EQ(musicVolume, 100);
    EXPECT_EQ(soundVolume, 100);
    EXPECT_FALSE(dropPreview);
    EXPECT_TRUE(portMapping);
    EXPECT_FALSE(soundOn);

    SavePrefs();
    text = ReadFile(path);
    EXPECT_EQ(text.substr(0, older.size()), older);
    EXPECT_EQ(text.substr(older.size()),
              "keyx: 310100002F0100007700000030010000\nseen: 00\npads: FFFF02000103FFFF02000103\n"
              "opng: 00\nmvol: 64\nsvol: 64\nprev: 00\nrnds: 02000000\nkrpd: 0C\nkrpr: 0C\n" +
                  kNoCoordinatorLine + "pmap: 01\nnetc: 0100\n");
}

TEST_F(PrefsFile, ModTypedWithoutZeroByteLeavesMusicOn)
{
    WriteFile("mod: 00\n");
    LoadPrefs();
    EXPECT_TRUE(musicOn);
}

TEST_F(PrefsFile, AnyNonZeroSwitchByteMeansOn)
{
    musicOn = false;
    WriteFile(std::string("\0mod: 02\n", 9));
    LoadPrefs();
    EXPECT_TRUE(musicOn);
}

TEST_F(PrefsFile, MissingFileKeepsEveryDefault)
{
    LoadPrefs();
    Stored after;
    after.Take();
    EXPECT_EQ(after.music, builtIn.music);
    EXPECT_EQ(std::memcmp(after.keys, builtIn.keys, sizeof after.keys), 0);
    EXPECT_EQ(std::memcmp(&after.record, &builtIn.record, sizeof after.record), 0);
}

// The reader sees the first 65536 bytes only: a line that ends right at the
// limit is read, one that starts or runs beyond it is not.
TEST_F(PrefsFile, ReadStopsAt65536Bytes)
{
    const std::string line = "keys: " + Digits(64, '1') + "\n";
    const struct {
        long fillerLength;
        bool loaded;
    } cases[] = {
        {kPrefsReadLimit - static_cast<long>(line.size()), true},
        {kPrefsReadLimit - 30, false},
        {kPrefsReadLimit, false},
    };
    for (const auto& c : cases) {
        builtIn.Put();
        WriteFile(std::string(c.fillerLength, '\n') + line);
        LoadPrefs();
        EXPECT_EQ(playerKeys[0][0] == 0x11111111, c.loaded) << "filler of " << c.fillerLength << " bytes";
    }
}

TEST_F(PrefsFile, WritesEachLineInTableOrder)
{
    builtIn.Put();
    SavePrefs();
    const std::string text = ReadFile(path);

    std::istringstream lines(text);
    std::string line;
    const std::string keys[] = {std::string("\0mod", 4), std::string("\0sfx", 4), "keys", "high", "cmbx", "scrn",
                                "keyx", "seen", "pads", "opng", "mvol", "svol", "prev", "rnds", "krpd", "krpr",
                                "crdn", "pmap", "netc"};
    const size_t digits[] = {2, 2, 64, 880, 264, 4, 32, 2, 24, 2, 2, 2, 2, 8, 2, 2, 128, 2, 4};
    for (size_t i = 0; i < std::size(keys); i++) {
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line.substr(0, 6), keys[i] + ": ");
        EXPECT_EQ(line.size(), 6 + digits[i]);
    }
    EXPECT_FALSE(std::getline(lines, line));
    // The cursor-left key, 276, least significant byte first.
    EXPECT_EQ(text.substr(text.find("keys: ") + 6, 8), "14010000");
    EXPECT_EQ(text.substr(0, 8), std::string("\0mod: 01", 8));
    EXPECT_NE(text.find("\nscrn: 0000\n"), std::string::npos);
    // No button for the steering; X drops, A and B turn and Y drops hard, for either player.
    EXPECT_NE(text.find("\npads: FFFF02000103FFFF02000103\n"), std::string::npos);
    // The opening pages not yet seen, both volumes full, no drop preview, two
    // players play to two won rounds, a held key repeats at the boards' pace,
    // no coordinator is named, a host asks its router to forward its port,
    // and network matches are played by rollback with the keys at once.
    EXPECT_EQ(text.substr(text.size() - 79 - kNoCoordinatorLine.size() - 11),
              "\nopng: 00\nmvol: 64\nsvol: 64\nprev: 00\nrnds: 02000000\nkrpd: 0C\nkrpr: 0C\n" + kNoCoordinatorLine +
                  "pmap: 01\nnetc: 0100\n");
}

// The volumes are a percent each; a file without their lines plays at full,
// and a damaged one at full, never louder.
TEST_F(PrefsFile, VolumeLinesMayBeAbsentOrDamaged)
{
    const struct {
        const char* lines;
        int music, sound;
    } cases[] = {
        {"", 100, 100},
        {"mvol: 32\nsvol: 00\n", 50, 0},
        {"svol: 0A\n", 100, 10},
        {"mvol: 65\nsvol: FF\n", 100, 100},
        {"mvol: 3\nsvol: 1G\n", 100, 100},
    };
    for (const auto& c : cases) {
        builtIn.Put();
        WriteFile(std::string("seen: 01\n") + c.lines);
        LoadPrefs();
        EXPECT_EQ(musicVolume, c.music) << c.lines;
        EXPECT_EQ(soundVolume, c.sound) << c.lines;
    }
}

// The key repeat's lines hold ticks: a delay from 100 to 500 ms in 50 ms
// steps and one of the rates offered; anything else, or no line, is the
// boards' own pace.
TEST_F(PrefsFile, KeyRepeatLinesMayBeAbsentOrDamaged)
{
    const struct {
        const char* lines;
        int delay, rate;
    } cases[] = {
        {"", 12, 12},
        {"krpd: 06\nkrpr: 02\n", 6, 2},
        {"krpd: 1E\nkrpr: 14\n", 30, 20},
        {"krpd: 05\nkrpr: 07\n", 12, 12},
        {"krpd: 21\nkrpr: 00\n", 12, 12},
        {"krpd: 0D\nkrpr: 0C\n", 12, 12},
    };
    for (const auto& c : cases) {
        builtIn.Put();
        WriteFile(std::string("seen: 01\n") + c.lines);
        LoadPrefs();
        EXPECT_EQ(keyRepeatDelay, c.delay) << c.lines;
        EXPECT_EQ(keyRepeatRate, c.rate) << c.lines;
    }
}

// The coordinator's address is written as its bytes, read back, absent in an
// older file (no coordinator), and ended even where a hand-edited line fills it.
TEST_F(PrefsFile, CoordinatorLineKeepsTheAddress)
{
    std::snprintf(coordinatorAddress, sizeof coordinatorAddress, "10.0.0.1:7778");
    SavePrefs();
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("\ncrdn: 31302E302E302E313A37373738" + std::string(128 - 26, '0') + "\n"), std::string::npos);
    const struct {
        std::string file;
        std::string address;
    } cases[] = {
        {text, "10.0.0.1:7778"},
        {text.substr(0, text.find("crdn: ")), ""},
        {"crdn: " + std::string(128, '4') + "\n", std::string(63, 'D')},
    };
    for (const auto& c : cases) {
        builtIn.Put();
        WriteFile(c.file);
        LoadPrefs();
        EXPECT_EQ(coordinatorAddress, c.address) << c.file.substr(0, 20);
    }
}

// A host asks its router unless the player said no: a file without the
// line, or with a damaged one, asks.
TEST_F(PrefsFile, PortMappingIsOnUnlessTurnedOff)
{
    const struct {
        const char* line;
        bool on;
    } cases[] = {
        {"", true}, {"pmap: 00\n", false}, {"pmap: 01\n", true}, {"pmap: 02\n", true}, {"pmap: 0\n", true},
    };
    for (const auto& c : cases) {
        builtIn.Put();
        WriteFile(c.line);
        LoadPrefs();
        EXPECT_EQ(portMapping, c.on) << c.line;
    }
}

// The netcode line: rollback or lockstep, then the input delay under
// rollback; no line, or a damaged one, is rollback with the keys at once.
TEST_F(PrefsFile, NetcodeLineMayBeAbsentOrDamaged)
{
    const struct {
        const char* line;
        NetNetcode netcode;
        int delay;
    } cases[] = {
        {"", NetNetcode::kRollback, 0},
        {"netc: 0003\n", NetNetcode::kLockstep, 3},
        {"netc: 0102\n", NetNetcode::kRollback, 2},
        {"netc: 0704\n", NetNetcode::kRollback, 0},
        {"netc: 01\n", NetNetcode::kRollback, 0},
    };
    for (const auto& c : cases) {
        builtIn.Put();
        netChoice = {NetNetcode::kRollback, 0};
        WriteFile(std::string("seen: 01\n") + c.line);
        LoadPrefs();
        EXPECT_EQ(netChoice.netcode, c.netcode) << c.line;
        EXPECT_EQ(netChoice.inputDelay, c.delay) << c.line;
    }
    netChoice = {NetNetcode::kRollback, 0};
}

TEST_F(PrefsFile, RoundsToWinOutsideOneToNineReadAsTwo)
{
    const struct {
        const char* line;
        int rounds;
    } cases[] = {
        {"rnds: 05000000\n", 5}, {"rnds: 09000000\n", 9}, {"rnds: 01000000\n", 1},
        {"rnds: 00000000\n", 2}, {"rnds: 0A000000\n", 2}, {"rnds: FFFFFFFF\n", 2},
        {"rnds: 0500\n", 2},     {"", 2},
    };
    for (const auto& c : cases) {
        builtIn.Put();
        WriteFile(c.line);
        LoadPrefs();
        EXPECT_EQ(roundsToWin, c.rounds) << c.line;
    }
}

// The screen line comes after the five lines older builds write, which stay
// byte for byte what they were; an older file without it reads as it always
// did, with fullscreen as large as fits.
TEST_F(PrefsFile, ScreenLineIsAddedAfterTheOldLinesAndMayBeAbsent)
{
    ScribbleEverything(0x37);
    SavePrefs();
    const std::string withScreen = ReadFile(path);
    const std::string oldFile = withScreen.substr(0, withScreen.rfind("scrn: "));
    ASSERT_EQ(withScreen.find("keyx: ") - oldFile.size(), 11u);

    Stored saved;
    saved.Take();
    builtIn.Put();
    WriteFile(oldFile);
    LoadPrefs();
    EXPECT_EQ(displayChoice.windowed, builtIn.screen.windowed);
    EXPECT_EQ(displayChoice.scale, builtIn.screen.scale);
    EXPECT_EQ(std::memcmp(playerKeys, saved.keys, sizeof saved.keys), 0);
    SavePrefs();
    EXPECT_EQ(ReadFile(path).substr(0, oldFile.size()), oldFile);
}

TEST_F(PrefsFile, DamagedScreenLineMeansFullscreenAsLargeAsFits)
{
    const struct {
        const char* line;
        DisplayChoice expected;
    } cases[] = {
        {"scrn: 0103\n", {1, 3}},
        {"scrn: 0008\n", {0, 8}},
        {"scrn: 0100", {1, 0}},
        {"scrn: 0200\n", {0, 0}},    // neither window nor fullscreen
        {"scrn: 0109\n", {0, 0}},    // a factor no desktop needs
        {"scrn: 01FF\n", {0, 0}},
        {"scrn: 01\n", {0, 0}},      // too short
        {"scrn: 01030\n", {0, 0}},   // too long
        {"scrn: 01x3\n", {0, 0}},
        {"scrn: 0103\nscrn: 0002\n", {1, 3}},
    };
    for (const auto& c : cases) {
        builtIn.Put();
        WriteFile(std::string("keys: ") + Digits(64) + "\n" + c.line);
        LoadPrefs();
        EXPECT_EQ(displayChoice.windowed, c.expected.windowed) << c.line;
        EXPECT_EQ(displayChoice.scale, c.expected.scale) << c.line;
    }
}

// The pads line comes last; a file without it, or with it damaged, leaves
// the built-in buttons, and a button no pad has is its default again.
TEST_F(PrefsFile, PadsLineMayBeAbsentOrDamaged)
{
    const std::string keys = std::string("keys: ") + Digits(64) + "\n";
    const struct {
        const char* line;
        int8_t expected[12];
    } cases[] = {
        {"", {-1, -1, 2, 0, 1, 3, -1, -1, 2, 0, 1, 3}},
        {"pads: 00010203FF1F060708090A0B\n", {0, 1, 2, 3, -1, 31, 6, 7, 8, 9, 10, 11}},
        {"pads: 000102030405060708090A0B", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        // Past the last button, or below none: that button's default.
        {"pads: 20017FFE0480800607080910\n", {-1, 1, 2, 0, 4, 3, -1, 6, 7, 8, 9, 16}},
        {"pads: 000102030405060708090A0BAA\n", {-1, -1, 2, 0, 1, 3, -1, -1, 2, 0, 1, 3}},  // too long
        {"pads: 000102030405060708090A\n", {-1, -1, 2, 0, 1, 3, -1, -1, 2, 0, 1, 3}},      // too short
        {"pads: 000102030405060708090A0G\n", {-1, -1, 2, 0, 1, 3, -1, -1, 2, 0, 1, 3}},
        {"pads: 010101010101010101010101\npads: 020202020202020202020202\n", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        builtIn.Put();
        WriteFile(keys + c.line);
        LoadPrefs();
        EXPECT_EQ(std::vector<int8_t>(&padButtons[0][0], &padButtons[0][0] + 12),
                  std::vector<int8_t>(c.expected, c.expected + 12))
            << c.line;
    }
}

TEST_F(PrefsFile, SaveThenLoadReproducesEveryByte)
{
    ScribbleEverything(0x5A);
    Stored saved;
    saved.Take();
    SavePrefs();

    ScribbleEverything(0xC3);
    LoadPrefs();
    Stored loaded;
    loaded.Take();
    EXPECT_EQ(loaded.music, saved.music);
    EXPECT_EQ(loaded.sound, saved.sound);
    EXPECT_EQ(loaded.seen, saved.seen);
    EXPECT_EQ(std::memcmp(loaded.keys, saved.keys, sizeof saved.keys), 0);
    EXPECT_EQ(std::memcmp(loaded.moreKeys, saved.moreKeys, sizeof saved.moreKeys), 0);
    EXPECT_EQ(std::memcmp(loaded.hallOfFame, saved.hallOfFame, sizeof saved.hallOfFame), 0);
    EXPECT_EQ(std::memcmp(&loaded.record, &saved.record, sizeof saved.record), 0);
    EXPECT_EQ(loaded.screen.windowed, saved.screen.windowed);
    EXPECT_EQ(loaded.screen.scale, saved.screen.scale);
    EXPECT_EQ(std::memcmp(loaded.pads, saved.pads, sizeof saved.pads), 0);
    EXPECT_EQ(loaded.opening, saved.opening);
    EXPECT_EQ(loaded.musicLevel, saved.musicLevel);
    EXPECT_EQ(loaded.soundLevel, saved.soundLevel);
    EXPECT_EQ(loaded.preview, saved.preview);
}

// A file as the game writes it, every line with a value of its own: read and
// written again elsewhere, it comes back byte for byte, and the same values
// write the same bytes.
TEST_F(PrefsFile, AFileComesBackByteForByte)
{
    static const char kKeptFile[] =
        "\0mod: 00\n"
        "\0sfx: 01\n"
        "keys: 5A7FA4C9EE13385D82A7CCF1163B6085AACFF4193E6388ADD2F71C41668BB0D5\n"
        "high: 658AAF00F91E43688DB2D7FC21466B90B5DAFF24496E93B8DD02274C7196BBE0052A4F7499BEE3082D52779CC1E60B"
        "00557A9FC4E90E33587DA2C7EC11365B80A5CAEF14395E83A8CDF2173C6186ABD0F51A3F6489AED3F81D426700B1D6FB2045"
        "6A8FB4D9FE23486D92B7DC01264B7095BADF04294E7398BDE2072C51769BC0E50A2F54799EC3000D32577CA1C6EB10355A7F"
        "A4C9EE13385D82A7CCF1163B6085AACFF4193E6388ADD2F71C41668BB0D5FA1F00698EB3D8FD22476C91B6DB00254A6F94B9"
        "DE03284D7297BCE1062B50759ABFE4092E53789DC2E70C31567B00C5EA0F34597EA3C8ED12375C81A6CBF0153A5F84A9CEF3"
        "183D6287ACD1F61B40658AAFD4F91E43688DB2D70021466B90B5DAFF24496E93B8DD02274C7196BBE0052A4F7499BEE3082D"
        "52779CC1E60B30557A9FC4E90E33007DA2C7EC11365B80A5CAEF14395E83A8CDF2173C6186ABD0F51A3F6489AED3F81D4267"
        "8CB1D6FB20456A8F00D9FE23486D92B7DC01264B7095BADF04294E7398BDE2072C51769BC0E50A2F54799EC3E80D32577CA1"
        "C6EB00355A7FA4C9EE13385D82A7CCF1163B6085AACFF4193E6388ADD2F71C41668BB0D5FA1F44698EB3D8\n"
        "cmbx: 7095BADF04294E7398BDE2072C51769BC0E50A2F54799EC3E80D32577CA1C6EB10355A7FA4C9EE13385D82A7CCF116"
        "3B6085AACFF4193E6388ADD2F71C41668BB0D5FA1F44698EB3D8FD22476C91B6DB00254A6F94B9DE03284D7297BCE1062B50"
        "009ABFE4092E53789DC2E70C31567BA0C5EA0F34597EA3C8ED12375C81A6CBF0153A5F\n"
        "scrn: 0000\n"
        "keyx: 7BA0C5EA0F34597EA3C8ED12375C81A6\n"
        "seen: 00\n"
        "pads: 1A1F04090E13181D02070C11\n"
        "opng: 01\n"
        "mvol: 5A\n"
        "svol: 27\n"
        "prev: 01\n"
        "rnds: 05000000\n"
        "krpd: 0C\n"
        "krpr: 0C\n";
    // No coordinator named, the router asked and rollback played: those lines
    // as a fresh game writes them.
    const std::string kept =
        std::string(kKeptFile, sizeof kKeptFile - 1) + "crdn: " + std::string(128, '0') + "\npmap: 01\nnetc: 0100\n";
    ScribbleEverything(0x5A);
    roundsToWin = 5;
    SavePrefs();
    EXPECT_EQ(ReadFile(path), kept);

    builtIn.Put();
    LoadPrefs();
    const std::string elsewhere = MakeTemporaryFolder();
    ASSERT_FALSE(elsewhere.empty());
    std::snprintf(PreferenceResource, kPathSize, "%s/", elsewhere.c_str());
    SavePrefs();
    EXPECT_EQ(ReadFile(elsewhere + "/Preferences.ini"), kept);
    RemoveFolder(elsewhere);
}

// A file size limit makes the write fail after any number of bytes, as a full
// disk would; whatever the point of failure, the old file stays whole.
TEST_F(PrefsFile, FailedSaveLeavesThePreviousFileWhole)
{
    ScribbleEverything(0x11);
    SavePrefs();
    const std::string previous = ReadFile(path);
    ASSERT_FALSE(previous.empty());

    ScribbleEverything(0x22);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    for (rlim_t allowed = 0; allowed < previous.size(); allowed++) {
        rlimit limited = original;
        limited.rlim_cur = allowed;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        SavePrefs();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);
        ASSERT_EQ(ReadFile(path), previous) << "write failed after " << allowed << " bytes";
        ASSERT_EQ(FolderEntries(), std::vector<std::string>{"Preferences.ini"}) << "a half-written file was left";
    }
    std::signal(SIGXFSZ, SIG_DFL);

    SavePrefs();
    EXPECT_NE(ReadFile(path), previous);
}

// The ending screens save on every poll of their exit key: a file that would
// not change is not touched, so it is not replaced hundreds of times a second.
TEST_F(PrefsFile, OnlyChangedBytesAreWritten)
{
    LoadPrefs();
    SavePrefs();
    const ino_t first = Inode(path);
    SavePrefs();
    EXPECT_EQ(Inode(path), first) << "the same bytes were written again";

    LoadPrefs();
    SavePrefs();
    EXPECT_EQ(Inode(path), first) << "the bytes just read were written back";

    musicOn = !musicOn;
    SavePrefs();
    EXPECT_NE(Inode(path), first);
    LoadPrefs();
    EXPECT_EQ(musicOn, !builtIn.music);
}

// A link is the player's way of keeping the file elsewhere: it stays a link.
TEST_F(PrefsFile, ASaveWritesThroughASymbolicLink)
{
    ASSERT_EQ(mkdir((folder + "/elsewhere").c_str(), 0755), 0);
    const std::string target = folder + "/elsewhere/prefs.ini";
    std::ofstream(target) << "";
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    LoadPrefs();
    ScribbleEverything(0x33);
    SavePrefs();
    struct stat link = {};
    ASSERT_EQ(lstat(path.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_NE(ReadFile(target).find("keys: "), std::string::npos);
    int saved[2][4];
    std::memcpy(saved, playerKeys, sizeof saved);
    builtIn.Put();
    LoadPrefs();
    EXPECT_EQ(std::memcmp(playerKeys, saved, sizeof saved), 0) << "read back through the link";
}

// A temporary file left by another process, here one nobody can write to,
// never stands in the way of a save.
TEST_F(PrefsFile, AStaleTemporaryFileNeverBlocksASave)
{
    ASSERT_EQ(mkdir((path + ".new").c_str(), 0755), 0);
    LoadPrefs();
    SavePrefs();
    EXPECT_FALSE(ReadFile(path).empty());
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Preferences.ini", "Preferences.ini.new"}));
}

// The first copy of the game to start holds the Configuration folder; a
// second one plays without ever writing, until the first is gone.
TEST_F(PrefsFile, ASecondCopyNeverWritesTheFile)
{
    const int otherCopy = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(otherCopy, 0);
    ASSERT_EQ(flock(otherCopy, LOCK_EX | LOCK_NB), 0);
    LoadPrefs();
    EXPECT_TRUE(AnotherCopyKeepsTheRecords());
    ScribbleEverything(0x44);
    SavePrefs();
    EXPECT_FALSE(FileExists(path.c_str()));

    close(otherCopy);
    LoadPrefs();
    EXPECT_FALSE(AnotherCopyKeepsTheRecords());
    SavePrefs();
    EXPECT_TRUE(FileExists(path.c_str()));
}

// Replays are records too: kept by the copy that keeps the preferences, in a
// folder of the player's own beside them.
TEST_F(PrefsFile, ReplaysAreKeptOnlyByTheCopyThatKeepsTheRecords)
{
    const std::string replays = folder + "/Replays/";
    const int otherCopy = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(otherCopy, 0);
    ASSERT_EQ(flock(otherCopy, LOCK_EX | LOCK_NB), 0);
    LoadPrefs();
    EXPECT_EQ(ReplayFolder(), "");
    EXPECT_FALSE(FileExists(replays.c_str()));

    close(otherCopy);
    LoadPrefs();
    EXPECT_EQ(ReplayFolder(), replays);
    struct stat info;
    ASSERT_EQ(stat(replays.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Whatever stands where the Replays folder goes: a folder of the player's
// own, reached through a link or not, keeps the replays; anything else is
// told once, on stderr and for the start menu, with the folder and why, and
// the preferences are kept all the same.
TEST_F(PrefsFile, TheReplaysFolderIsUsedOrWhatStandsThereIsTold)
{
    struct Case {
        const char* name;
        void (*make)(const std::string& replays, const std::string& elsewhere);
        bool followed;       // the replays go to `elsewhere`
        const char* reason;  // nullptr when the replays are kept
        bool asRoot = false;  // only root can give a folder away
    };
    const Case cases[] = {
        {"nothing yet", [](const std::string&, const std::string&) {}, false, nullptr},
        {"a folder", [](const std::string& r, const std::string&) { mkdir(r.c_str(), 0700); }, false, nullptr},
        {"a link to a folder of the player's",
         [](const std::string& r, const std::string& e) { (void)!symlink(e.c_str(), r.c_str()); }, true, nullptr},
        {"a file", [](const std::string& r, const std::string&) { std::ofstream(r) << "x"; }, false,
         "is not a folder"},
        {"a FIFO", [](const std::string& r, const std::string&) { mkfifo(r.c_str(), 0600); }, false,
         "is not a folder"},
        {"a dangling link",
         [](const std::string& r, const std::string& e) { (void)!symlink((e + "/gone").c_str(), r.c_str()); }, false,
         "is a link to nothing"},
        {"a link to a file",
         [](const std::string& r, const std::string& e) {
             std::ofstream(e + "/file") << "x";
             (void)!symlink((e + "/file").c_str(), r.c_str());
         },
         false, "is a link to something that is not a folder"},
        {"a link to someone else's folder",
         [](const std::string& r, const std::string& e) {
             mkdir((e + "/theirs").c_str(), 0777);
             (void)!chown((e + "/theirs").c_str(), geteuid() + 1, getegid());
             (void)!symlink((e + "/theirs").c_str(), r.c_str());
         },
         false, "is a link to a folder that is not yours", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asRoot && geteuid() != 0)
            continue;
        const std::string replays = folder + "/Replays";
        const std::string elsewhere = MakeTemporaryFolder();
        c.make(replays, elsewhere);
        char real[PATH_MAX];
        ASSERT_NE(realpath(elsewhere.c_str(), real), nullptr);

        testing::internal::CaptureStderr();
        LoadPrefs();
        const std::string kept = ReplayFolder();
        ReplayFolder();
        const std::string told = testing::internal::GetCapturedStderr();
        if (c.reason == nullptr) {
            EXPECT_EQ(kept, c.followed ? std::string(real) + "/" : replays + "/");
            EXPECT_EQ(RecordsProblem(), "");
            EXPECT_EQ(told, "");
        } else {
            const std::string expected = "Replays are not kept: " + replays + "/ " + c.reason;
            EXPECT_EQ(kept, "");
            EXPECT_EQ(RecordsProblem(), expected);
            EXPECT_EQ(told, "Sugarquake: " + expected + ".\n") << "told once, on stderr";
        }
        // The preferences are kept whatever became of the replays.
        ScribbleEverything(0x21);
        SavePrefs();
        EXPECT_TRUE(FileExists(path.c_str()));
        std::remove(path.c_str());
        std::system(("rm -rf '" + replays + "'").c_str());
        RemoveFolder(elsewhere);
    }
}

TEST_F(PrefsFile, MissingFolderSavesNothingQuietly)
{
    std::snprintf(PreferenceResource, kPathSize, "%s/Missing/", folder.c_str());
    SavePrefs();
    EXPECT_FALSE(FileExists((folder + "/Missing/Preferences.ini").c_str()));
}

}  // namespace
