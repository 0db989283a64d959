#include "prefs/prefs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "control/control.h"
#include "control/keyrepeat.h"
#include "control/netpeer.h"
#include "platform/display.h"
#include "present/hiscore.h"
#include "present/tweak.h"
#include "rules/stage.h"
#include "shell/main.h"
#include "shell/opening.h"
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
    {Key('o', 'p', 'n', 'g'), &openingSeen, sizeof openingSeen},
    {Key('m', 'v', 'o', 'l'), &musicVolume, sizeof musicVolume},
    {Key('s', 'v', 'o', 'l'), &soundVolume, sizeof soundVolume},
    {Key('p', 'r', 'e', 'v'), &dropPreview, sizeof dropPreview},
    {Key('r', 'n', 'd', 's'), &roundsToWin, sizeof roundsToWin},
    {Key('k', 'r', 'p', 'd'), &keyRepeatDelay, sizeof keyRepeatDelay},
    {Key('k', 'r', 'p', 'r'), &keyRepeatRate, sizeof keyRepeatRate},
    {Key('n', 'e', 't', 'c'), &netChoice, sizeof netChoice},
};

static_assert(sizeof musicOn == 1 && sizeof soundOn == 1, "the switches are stored as one byte each");
static_assert(sizeof playerKeys == 32, "eight 32-bit key codes");
static_assert(sizeof scores == 440, "ten names with their scores");
static_assert(sizeof displayChoice == 2, "window or fullscreen, then the scale");
static_assert(sizeof extraKeys == 16, "four 32-bit key codes");
static_assert(sizeof splashSeen == 1, "the splash flag is stored as one byte");
static_assert(sizeof padButtons == 12, "six pad buttons a player, one byte each");
static_assert(sizeof openingSeen == 1 && sizeof musicVolume == 1 && sizeof soundVolume == 1 && sizeof dropPreview == 1,
              "the opening flag, the volumes and the drop preview are stored as one byte each");
static_assert(sizeof roundsToWin == 4, "the rounds a two-player match is played to, a 32-bit count");
static_assert(sizeof keyRepeatDelay == 1 && sizeof keyRepeatRate == 1, "the key repeat's delay and rate, in ticks");
static_assert(sizeof netChoice == 2, "the netcode wanted, then the input delay under rollback");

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

// A volume past full, from a hand-edited file, plays at full.
static void NormaliseVolume(uint8_t* percent)
{
    if (*percent > 100)
        *percent = 100;
}

namespace {

// What the file holds, as far as this run knows: the bytes read at start-up
// or last written, and the path they belong to.
std::string s_knownPath;
std::string s_knownBytes;
bool s_recordsKept = true;
bool s_replaysKept = true;
bool s_anotherCopyRuns = false;
int s_folderLock = -1;
// What the player is told, once, when records or replays cannot be kept.
std::string s_problem;

void Tell(const std::string& problem, bool onStderr)
{
    if (!s_problem.empty())
        return;
    s_problem = problem;
    if (onStderr)
        std::fprintf(stderr, "Sugarquake: %s.\n", problem.c_str());
}

void StopKeeping(const std::string& path, const std::string& why)
{
    s_recordsKept = false;
    std::fprintf(stderr, "Sugarquake: %s %s; nothing will be saved this time.\n", path.c_str(), why.c_str());
    Tell("Records are not kept: " + path + " " + why, false);
}

std::string WithoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Empty when files can be written in the folder, or it can be made where
// it is missing; else why not.
std::string FolderProblem(const std::string& folder)
{
    std::string path = WithoutSlash(folder);
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            return "is not a folder";
        return access(path.c_str(), W_OK | X_OK) == 0 ? "" : std::string("cannot be written: ") + std::strerror(errno);
    }
    // Missing: made later, with every parent it lacks, from the nearest that is there.
    while ((errno == ENOENT || errno == ENOTDIR) && path.find('/', 1) != std::string::npos) {
        path.resize(path.find_last_of('/'));
        if (stat(path.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return "cannot be made: " + path + " is not a folder";
            return access(path.c_str(), W_OK | X_OK) == 0 ? "" : "cannot be made: " + path + " cannot be written";
        }
    }
    return std::string("cannot be reached: ") + std::strerror(errno);
}

// The Replays folder must be a folder, or a link to a folder of the player's
// own (followed, as the preferences file's link is). Gives the folder to
// write in, with a slash; empty, with the reason, when there is none. A
// folder still missing is fine: it is made on first use.
std::string UsableReplays(const std::string& folder, std::string* why)
{
    const std::string path = WithoutSlash(folder);
    struct stat entry, target;
    if (lstat(path.c_str(), &entry) != 0) {
        if (errno == ENOENT)
            return folder;
        *why = std::string("cannot be reached: ") + std::strerror(errno);
        return "";
    }
    if (S_ISLNK(entry.st_mode)) {
        char resolved[PATH_MAX];
        if (stat(path.c_str(), &target) != 0 || realpath(path.c_str(), resolved) == nullptr)
            *why = "is a link to nothing";
        else if (!S_ISDIR(target.st_mode))
            *why = "is a link to something that is not a folder";
        else if (target.st_uid != geteuid())
            *why = "is a link to a folder that is not yours";
        else if (access(resolved, W_OK | X_OK) != 0)
            *why = std::string("is a link to a folder that cannot be written: ") + std::strerror(errno);
        else
            return std::string(resolved) + "/";
        return "";
    }
    if (!S_ISDIR(entry.st_mode)) {
        *why = "is not a folder";
        return "";
    }
    if (access(path.c_str(), W_OK | X_OK) != 0) {
        *why = std::string("cannot be written: ") + std::strerror(errno);
        return "";
    }
    return folder;
}

// Everything that would keep the records or the replays from lasting is
// found at start-up, and told, before the player plays for a record.
void CheckFolders()
{
    if (PreferenceResource[0] == '\0') {
        if (!NoPlayerFolderReason().empty())
            Tell("Records are not kept: no folder for them, as " + NoPlayerFolderReason(), true);
        return;
    }
    const std::string problem = FolderProblem(PreferenceResource);
    if (!problem.empty()) {
        StopKeeping(PreferenceResource, problem);
        return;
    }
    std::string why;
    const std::string replays = PreferenceData("Replays", 0, "/");
    if (!replays.empty() && UsableReplays(replays, &why).empty()) {
        s_replaysKept = false;
        Tell("Replays are not kept: " + replays + " " + why, true);
    }
}

// Two copies on one Configuration would each save over the other's records;
// the first to start keeps them, the other plays without saving.
void LockConfigurationFolder()
{
    if (s_folderLock >= 0)
        close(s_folderLock);
    s_folderLock = -1;
    if (PreferenceResource[0] == '\0')
        return;
    s_folderLock = open(PreferenceResource, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (s_folderLock >= 0 && flock(s_folderLock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        s_anotherCopyRuns = true;
        StopKeeping(PreferenceResource, "is in use by another copy of the game");
    }
}

std::string PrefsText()
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (const PrefEntry& entry : prefList) {
        for (int i = 0; i < 4; i++)
            text += static_cast<char>(KeyByte(entry.itemName, i));
        text += ": ";
        const unsigned char* source = static_cast<const unsigned char*>(entry.itemPointer);
        for (int i = 0; i < entry.size; i++) {
            text += kHex[source[i] >> 4];
            text += kHex[source[i] & 15];
        }
        text += '\n';
    }
    return text;
}

bool WriteWhole(int file, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(file, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// A symbolic link is saved through: the file it names is replaced, in its own folder.
std::string SaveTarget(const std::string& path)
{
    struct stat link;
    char resolved[PATH_MAX];
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && realpath(path.c_str(), resolved) != nullptr)
        return resolved;
    return path;
}

void SyncFolderOf(const std::string& file)
{
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    const int handle = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    fsync(handle);
    close(handle);
}

}  // namespace

void LoadPrefs()
{
    s_recordsKept = true;
    s_replaysKept = true;
    s_anotherCopyRuns = false;
    s_problem.clear();
    s_knownPath.clear();
    s_knownBytes.clear();
    LockConfigurationFolder();
    if (s_recordsKept)
        CheckFolders();

    const char* path = PreferenceData("Preferences", 0, ".ini");
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        // No file yet is a first start; a file that is there but unreadable
        // holds someone's records, and defaults must not be saved over them.
        if (errno != ENOENT)
            StopKeeping(path, "cannot be read");
        return;
    }
    char* buffer = static_cast<char*>(std::calloc(kPrefsReadLimit, 1));
    if (buffer == nullptr) {
        std::fclose(file);
        return;
    }
    const long length = static_cast<long>(std::fread(buffer, 1, kPrefsReadLimit, file));
    if (std::ferror(file)) {
        StopKeeping(path, "cannot be read");
    } else if (s_recordsKept && access(path, W_OK) != 0) {
        StopKeeping(path, "is read-only");
    } else {
        s_knownPath = path;
        s_knownBytes.assign(buffer, static_cast<size_t>(length));
    }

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
    NormaliseSwitch(&openingSeen);
    NormaliseSwitch(&dropPreview);
    NormaliseVolume(&musicVolume);
    NormaliseVolume(&soundVolume);
    NormaliseDisplayChoice(&displayChoice);
    NormalisePadButtons();
    NormaliseKeyRepeat();
    NormaliseNetChoice(&netChoice);
    if (roundsToWin < 1 || roundsToWin > kMostRoundsToWin)
        roundsToWin = kDefaultRoundsToWin;

    std::free(buffer);
    std::fclose(file);
}

bool AnotherCopyKeepsTheRecords()
{
    return s_anotherCopyRuns;
}

const std::string& RecordsProblem()
{
    return s_problem;
}

std::string ReplayFolder()
{
    const std::string folder = PreferenceData("Replays", 0, "/");
    if (folder.empty() || !s_recordsKept || !s_replaysKept)
        return "";
    MakeConfigurationFolder();
    MakePreferenceFolder();
    if (s_folderLock < 0)
        LockConfigurationFolder();
    if (!s_recordsKept)
        return "";
    // Never through a link: one that is there is followed only when it
    // leads to a folder of the player's own.
    const bool made = mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
    const std::string whyNotMade = made ? "" : std::string("cannot be made: ") + std::strerror(errno);
    std::string why;
    const std::string usable = made ? UsableReplays(folder, &why) : "";
    if (usable.empty()) {
        s_replaysKept = false;
        Tell("Replays are not kept: " + folder + " " + (made ? why : whyNotMade), true);
    }
    return usable;
}

// Called whenever a stored value may have changed, and often: nothing is
// written unless the bytes differ from the file's. The new file is written
// beside the old one under a name no other process uses, flushed, and renamed
// over it, and the folder is flushed too, so a full disk, a kill or a power
// cut leaves the old file or the new one whole.
void SavePrefs()
{
    const std::string path = PreferenceData("Preferences", 0, ".ini");
    if (path.empty() || !s_recordsKept)
        return;
    const std::string text = PrefsText();
    if (path == s_knownPath && text == s_knownBytes)
        return;
    MakePreferenceFolder();
    // A player folder made only now could not be taken at start-up.
    if (s_folderLock < 0)
        LockConfigurationFolder();
    if (!s_recordsKept)
        return;

    const std::string target = SaveTarget(path);
    std::string fresh = target + ".XXXXXX";
    const int file = mkstemp(&fresh[0]);
    if (file < 0)
        return;
    struct stat old;
    fchmod(file, stat(target.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0644);
    const bool written = WriteWhole(file, text) && fsync(file) == 0;
    if (close(file) != 0 || !written || std::rename(fresh.c_str(), target.c_str()) != 0) {
        unlink(fresh.c_str());
        return;
    }
    SyncFolderOf(target);
    s_knownPath = path;
    s_knownBytes = text;
}
