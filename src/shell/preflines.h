#pragma once
// The lines of the preferences file, registered by the modules whose values
// they keep: music and sound switches, key bindings, hall of fame, best
// combo, the choice of window or fullscreen with its scale, the turn back and
// hard drop keys, whether the splash was ever seen, the pad buttons, whether
// the opening pages were ever seen, the music and sound volumes, the drop
// preview, the rounds two players play to, the key repeat's delay and rate.

// Registers every line in the order the file holds them; start-up does it
// before the file is read.
void RegisterPrefLines();
