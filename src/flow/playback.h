#pragma once
// A recorded match watched in the window as it went, with its music and
// sounds: P or Space pauses, F or Tab doubles the speed, N skips to the
// next round and Escape leaves. Nothing watched enters the records.
#include <functional>
#include <string>

#include "platform/MTypes.h"

#include "prefs/replayfile.h"

// What the viewer shows of itself over the backdrop: REPLAY, the round, and
// whether it is paused or running at double speed.
struct ReplayShown {
    int round, rounds;
    bool paused, doubleSpeed;
};
// Where that shows: clear of the boards, their monitors and next windows.
MRect ReplayOverlayRect();
void ShowReplayOverlay(const ReplayShown& shown);

// Whether every round of the file can be set up, with the reason if not;
// checked before anything is shown.
bool ReplayWatchable(const ReplayFile& file, std::string* problem);
// Plays the rounds one after the other; returns when they are over, when
// Escape is pressed or when the game must end. `alongside`, if given, is
// called once a frame: a network link waiting on the other player is kept.
void WatchReplay(const ReplayFile& file, const std::function<void()>& alongside = nullptr);
