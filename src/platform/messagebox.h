#pragma once
// A small modal message window with one OK button, for the fatal error.
// Shown only where an X display can be opened; returns when it is dismissed,
// or when the display has not shown it within ten seconds.
void ShowMessageBox(const char* caption, const char* text);
