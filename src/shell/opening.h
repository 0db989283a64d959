#pragma once
// The opening sequence: the title while the resources load, with the loading
// tune, then the story and credits pictures, each until a click or its time.

// Whether the opening pages were shown once: later starts go from the title
// straight to the start menu. Kept in the preferences.
extern bool openingSeen;

void OpeningProgress(int step, int steps);

// The title stays up while `load` runs.
void ShowTitle(void (*load)());
void ShowStory();
void ShowTaviksCredits();
void ShowWindowsPicture();
void ShowAuthorsIntro();
void ShowTaviksPicture();
void ShowControlsPicture();
