#pragma once
// The preferences file: each value a module registers is kept as a hex dump
// of its bytes behind a four-character key, one line per value, in the order
// the values were registered.
#include <cstdint>
#include <string>
#include <vector>

// A line's key from its four characters, the first in the top byte.
constexpr uint32_t PrefKey(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8 | static_cast<uint32_t>(static_cast<unsigned char>(d));
}

struct PrefEntry {
    uint32_t itemName;  // the key, its first character in the top byte
    void* itemPointer;
    uint16_t size;
    // Sets right what a damaged or hand-edited line left in the value, once
    // every line is read; none where any bytes will do.
    void (*mend)(void* value);
};

// The reader never looks further into the file than this.
const long kPrefsReadLimit = 0x10000;

// Adds a line after those registered before it; a key registered again keeps
// its place and takes the new value.
void RegisterPrefLine(uint32_t key, void* value, uint16_t size, void (*mend)(void* value) = nullptr);
// The lines registered, in the order the file holds them.
const std::vector<PrefEntry>& PrefLines();
// Menders for the common kinds of value: a switch byte other than 00 means
// on; a volume past full plays at full.
void NormaliseSwitch(void* flag);
void NormaliseVolume(void* percent);

// Also takes the Configuration folder for this run. A file that is there but
// cannot be read or written, or a folder another copy of the game holds,
// leaves this run playing without saving.
void LoadPrefs();
// Writes the file only when its bytes would change.
void SavePrefs();
// True when another copy of the game was first to take the Configuration folder.
bool AnotherCopyKeepsTheRecords();
// What keeps this run from keeping its records or its replays, with the
// folder and the reason, for the start menu; empty when nothing does. It is
// found at start-up and told once on stderr as well.
const std::string& RecordsProblem();
// The folder replays are kept in ("Replays/" beside the preferences file),
// made private to the player on first use; a link there to a folder of the
// player's own is followed. Empty when this run keeps no records: without a
// player, with another copy running, with a preferences file it may not
// write, or with no folder for the replays.
std::string ReplayFolder();
const char* FindPrefsLine(const char* data, long length, uint32_t key, int count);
