#pragma once
// The keyboard and the pads as they are held right now, for the screens that
// wait on a press rather than read the keys a tick at a time.

bool AnyKeyIsPressed();
bool OptionKeyIsPressed();
void WaitForRelease();
