#pragma once
// The stage as the player sees it: its pictures loaded into the board,
// backdrop and next-window surfaces, the window between the boards that
// shows the stage's number (or the match's tally between two players), and
// the whole of it drawn afresh.
#include "platform/MTypes.h"

extern MRect stageWindowZRect;
extern MRect stageWindowRect;
// Between the boards of two players: the match's tally.
extern MRect tallyWindowRect;
// The first picture number of the stage's set now on screen; -1 before any.
extern int backgroundID;

void InitStage();
// The boards', the backdrop's and the next window's pictures of a set.
void LoadStagePictures(int pictureSet);
void DrawStage();
// A board's window drawn afresh, or masked when nobody plays it.
void RefreshPlayerWindow(int player);
// Backdrop, monitors, next windows, boards, face, stage window and scores.
void RefreshAll();
