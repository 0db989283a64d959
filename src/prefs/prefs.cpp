#include "prefs/prefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/control.h"
#include "platform/display.h"
#include "present/hiscore.h"
#include "shell/main.h"
#include "shell/splash.h"

static constexpr uint32_t Key(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8 | static_cast<uint32_t>(static_cast<unsigned char>(d));
}

const PrefEntry prefList[kPrefCount] = {
    {Key('\0', 'm', 'o', 'd'), &musicOn, sizeof musicOn},
    {Key('\0', 's', 'f', 'x'), &soundOn, sizeof soundOn},
    {Key('k', 'e', 'y', 's'), playerKeys, sizeof playerKeys},
    {Key('h', 'i', 'g', 'h'), scores, sizeof scores},
    {Key('c', 'm', 'b', 'x'), &best, sizeof best},
    // Newer lines follow the older ones, so the lines before them read as
    // they always did.
    {Key('s', 'c', 'r', 'n'), &displayChoice, sizeof displayChoice},
    {Key('k', 'e', 'y', 'x'), extraKeys, sizeof extraKeys},
    {Key('s', 'e', 'e', 'n'), &splashSeen, sizeof splashSeen},
    {Key('p', 'a', 'd', 's'), padButtons, sizeof padButtons},
};

static_assert(sizeof musicOn == 1 && sizeof soundOn == 1, "the switches are stored as one byte each");
static_assert(sizeof playerKeys == 32, "eight 32-bit key codes");
static_assert(sizeof scores == 440, "ten names with their scores");
static_assert(sizeof displayChoice == 2, "window or fullscreen, then the scale");
static_assert(sizeof extraKeys == 16, "four 32-bit key codes");
static_assert(sizeof splashSeen == 1, "the splash flag is stored as one byte");
static_assert(sizeof padButtons == 12, "six pad buttons a player, one byte each");

static bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

static unsigned char KeyByte(uint32_t key, int index)
{
    return static_cast<unsigned char>(key >> (24 - 8 * index));
}

const char* FindPrefsLine(const char* data, long length, uint32_t key, int count)
{
    for (long p = 0; p < length - 3; p++) {
        bool match = true;
        for (int i = 0; i < 4 && match; i++)
            match = static_cast<unsigned char>(data[p + i]) == KeyByte(key, i);
        if (!match)
            continue;

        // Only the first copy of a key counts, good or not.
        const long start = p + 6;
        const long end = start + 2L * count;
        if (end > length)
            return nullptr;
        for (long i = start; i < end; i++) {
            if (!IsHexDigit(data[i]))
                return nullptr;
        }
        if (end < length && IsHexDigit(data[end]))
            return nullptr;
        return data + start;
    }
    return nullptr;
}

static int HexValue(char c)
{
    return c > 64 ? c - 55 : c - 48;
}

// A hand-edited byte other than 00 or 01 would leave a bool holding neither value.
static void NormaliseSwitch(bool* flag)
{
    unsigned char raw;
    std::memcpy(&raw, flag, 1);
    *flag = raw != 0;
}

void LoadPrefs()
{
    FILE* file = std::fopen(PreferenceData("Preferences", 0, ".ini"), "r");
    if (file == nullptr)
        return;
    char* buffer = static_cast<char*>(std::calloc(kPrefsReadLimit, 1));
    if (buffer == nullptr) {
        std::fclose(file);
        return;
    }
    const long length = static_cast<long>(std::fread(buffer, 1, kPrefsReadLimit, file));

    for (const PrefEntry& entry : prefList) {
        const char* value = FindPrefsLine(buffer, length, entry.itemName, entry.size);
        if (value == nullptr)
            continue;
        unsigned char* target = static_cast<unsigned char*>(entry.itemPointer);
        for (int i = 0; i < entry.size; i++)
            target[i] = static_cast<unsigned char>(16 * HexValue(value[2 * i]) + HexValue(value[2 * i + 1]));
    }
    NormaliseSwitch(&musicOn);
    NormaliseSwitch(&soundOn);
    NormaliseSwitch(&splashSeen);
    NormaliseDisplayChoice(&displayChoice);
    NormalisePadButtons();

    std::free(buffer);
    std::fclose(file);
}

static bool WritePrefs(FILE* file)
{
    for (const PrefEntry& entry : prefList) {
        if (std::fprintf(file, "%c%c%c%c: ", KeyByte(entry.itemName, 0), KeyByte(entry.itemName, 1),
                         KeyByte(entry.itemName, 2), KeyByte(entry.itemName, 3)) < 0)
            return false;
        const unsigned char* source = static_cast<const unsigned char*>(entry.itemPointer);
        for (int i = 0; i < entry.size; i++) {
            if (std::fprintf(file, "%02X", source[i]) < 0)
                return false;
        }
        if (std::fputc('\n', file) == EOF)
            return false;
    }
    return true;
}

// The new file is written beside the old one and renamed over it only once it
// is whole, so a full disk, a crash or a kill mid-write never costs the hall
// of fame. No fsync: the ending screens save on every frame they poll Escape.
void SavePrefs()
{
    const std::string path = PreferenceData("Preferences", 0, ".ini");
    if (path.empty())
        return;
    MakePreferenceFolder();
    const std::string fresh = path + ".new";
    FILE* file = std::fopen(fresh.c_str(), "w");
    if (file == nullptr)
        return;
    const bool written = WritePrefs(file);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(fresh.c_str(), path.c_str()) != 0)
        std::remove(fresh.c_str());
}
