#pragma once
// The preferences file: music and sound switches, key bindings, hall of fame,
// best combo, the choice of window or fullscreen with its scale, the turn
// back and hard drop keys, whether the splash was ever seen, the pad
// buttons, whether the opening pages were ever seen, the music and sound volumes,
// the drop preview, the rounds two players play to, the key repeat's delay
// and rate, the way network matches keep in step, each kept as a hex dump of its bytes behind a four-character key,
// one line per value.
#include <cstdint>
#include <string>

struct PrefEntry {
    uint32_t itemName;  // the key, its first character in the top byte
    void* itemPointer;
    uint16_t size;
};

const int kPrefCount = 17;
// The reader never looks further into the file than this.
const long kPrefsReadLimit = 0x10000;

extern const PrefEntry prefList[kPrefCount];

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
