#pragma once
// What the game makes of what the platform layer reports: a quit request (a
// window close, Alt+F4, SIGTERM, SIGINT or SIGHUP), the window losing and regaining
// the input focus, and a fault nothing survives.

// Installs the game's answers into the platform's hooks; start-up does it
// before SDL can report anything.
void InstallPlatformHooks();

// Tells the player what went wrong and leaves: the platform's fatal fault.
[[noreturn]] void Error(const char* message);

// What the screens of present/ ask of the run above them: whether it is
// over, the credits the pause shows, and each kind of dialog's contents for
// the box they run in.
void InstallScreenHooks();
