#pragma once
// The opening sequence: the title while the resources load, with the loading
// tune, then the story and credits pictures, each until a click or its time.

void OpeningProgress(int step, int steps);

void ShowTitle();
void ShowStory();
void ShowTaviksCredits();
void ShowWindowsPicture();
void ShowAuthorsIntro();
void ShowTaviksPicture();
void ShowControlsPicture();
