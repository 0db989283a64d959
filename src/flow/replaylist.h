#pragma once
// The Replays screen of the start menu: the kept replays, newest first, with
// their date, kind, the stage reached and the score. The arrows or a pad's
// D-pad move the highlight, Return or A (or a click on a line) watches that
// match, Escape or B goes back to the menu.

void ShowReplayList();
