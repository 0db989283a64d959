#pragma once
// The boards as the player sees and hears them: the game's own view,
// drawing with render/ and sounding with audio/.
#include <SDL.h>

#include "platform/MTypes.h"
#include "render/font.h"
#include "rules/view.h"

class GameView : public BoardView {
public:
    void BoardOpened(int player) override;
    void BoardClosed(int player) override;
    void CellDrawn(int player, int x, int y, int shape) override;
    void CellHalfDropped(int player, int x, int y, int colour, int scorch) override;
    void CandyDrawn(int player, int x, int y) override;
    void CandyGlowed(int player, int x, int y, int step) override;
    void GrayDrawn(int player, int x, int y, int frame) override;
    void BoardEmptied(int player) override;
    void ResultShown(int player, char label, int top, int value, char unit) override;
    void RoundWonShown(int player) override;
    void BoardShown(int player) override;
    void PairDrawn(int player, int style) override;
    void PairErased(int player) override;
    void PairTweakStarted(int player, int xDirection, int turns, int fall) override;
    void PairTweakStep(int player, int style) override;
    void ChainCountStarted(int player, int link) override;
    void ChainCountStep(int player) override;
    void SoundCentred(int which) override;
    void SoundOnSide(int player, int which, int step) override;
    void MusicChosen(int tune) override;
    void MusicPaced(bool fast) override;

    void CandyVaporized(int player, int x, int y, int frame) override;
    void CellCleared(int player, int x, int y) override;
    void ChunksErased(int player, int x, int y, int step, int style) override;
    void ChunksDrawn(int player, int x, int y, int step, int style) override;
    void ScoreFloated(int player, int frame) override;
    void BlastErased(int player) override;
    void BlastDrawn(int player, int frame) override;

    void FallingGraysErased(int player, int x, int bottom, int count) override;
    void FallingGraysDrawn(int player, int x, int bottom, int count) override;
    void GarbageLanded(int player) override;
    void ColumnsBounced(int player, int blink) override;
    void GrayMonitorChanged(int player) override;
    void NextQueued(int player) override;
    void NextPulled(int player) override;
    void NextStep(int player) override;
    void ScoreShown(int player) override;

    void ColumnFallen(int player, int x, int from, int offset) override;
    void StagePicturesChosen(int pictureSet) override;

    void ChooserOpened(int player) override;
    void ChooserPointed(int player, int from, int to) override;
    void ChooserClosed(int player) override;
};

extern GameView gameView;

// The board windows' places on the screen.
void InitPlayers();

// In a network match, the board of the player at this screen; -1 when both
// players sit at this keyboard.
extern int localBoard;

// The yellow labels of a keyboard winner's results.
extern DuroveziFont* victoryFont;
// The letters of a round's banner.
extern DuroveziFont* bannerFont;
void InitVictory();
