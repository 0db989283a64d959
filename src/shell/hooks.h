#pragma once
// What the game makes of what the platform layer reports: a quit request (a
// window close, Alt+F4, SIGTERM, SIGINT or SIGHUP), the window losing and regaining
// the input focus, and a fault nothing survives.

// Installs the game's answers into the platform's hooks; start-up does it
// before SDL can report anything.
void InstallPlatformHooks();
