#pragma once
// What a board shows and sounds, as the rules see it: every picture, sound
// and tune a board's turn causes goes through one of these calls, so the rules
// run alone (the match runner, the soak, the tests) with nothing drawn.
#include <string>

class BoardView {
public:
    virtual ~BoardView() = default;

    // Drawing into a board's own layer is bracketed so the layer is locked once.
    virtual void BoardOpened(int player) = 0;
    virtual void BoardClosed(int player) = 0;
    // A settled cell drawn with the join or animation shape given.
    virtual void CellDrawn(int player, int x, int y, int shape) = 0;
    // A cell's contents drawn half a row below their place, with the half row
    // they leave behind cleared, during the first half of a drop step.
    virtual void CellHalfDropped(int player, int x, int y, int colour, int scorch) = 0;
    // A settled candy drawn as its layers say, plain or lit up in its own
    // glow colour at step `step` of the hint's pulse, over whatever the cell showed.
    virtual void CandyDrawn(int player, int x, int y) = 0;
    virtual void CandyGlowed(int player, int x, int y, int step) = 0;
    // A settled garbage candy drawn over the board at a frame of its blink.
    virtual void GrayDrawn(int player, int x, int y, int frame) = 0;
    // The losing board wiped to its bare picture once its candies have fallen out.
    virtual void BoardEmptied(int player) = 0;
    // A keyboard winner's figure: a yellow label glyph, then `value` and its unit glyph.
    virtual void ResultShown(int player, char label, int top, int value, char unit) = 0;
    // The banner of a keyboard winner's round: the stage cleared, or who won.
    virtual void RoundWonShown(int player) = 0;
    // The board's window brought up to date on the screen.
    virtual void BoardShown(int player) = 0;

    virtual void PairDrawn(int player, int style) = 0;
    virtual void PairErased(int player) = 0;
    // The in-between animation of a slide, turn or fall starting, and its next step.
    virtual void PairTweakStarted(int player, int xDirection, int turns, int fall) = 0;
    virtual void PairTweakStep(int player, int style) = 0;

    // "2 CHAIN!" and on rising over the board from a chain's step, and its next frame.
    virtual void ChainCountStarted(int player, int link) = 0;
    virtual void ChainCountStep(int player) = 0;

    virtual void SoundCentred(int which) = 0;
    // On the board's side, pitched up by `step` sixteenths.
    virtual void SoundOnSide(int player, int which, int step) = 0;
    virtual void MusicChosen(int tune) = 0;
    virtual void MusicPaced(bool fast) = 0;

    // The clear, one step at a time.
    // A vaporizing candy drawn without scorch at a frame of its flash or of its vaporize.
    virtual void CandyVaporized(int player, int x, int y, int frame) = 0;
    // A cell drawn empty once its candy or garbage has gone.
    virtual void CellCleared(int player, int x, int y) = 0;
    // The chunks a vaporizing candy throws: where they were and are at `step` wiped, or drawn.
    virtual void ChunksErased(int player, int x, int y, int step, int style) = 0;
    virtual void ChunksDrawn(int player, int x, int y, int step, int style) = 0;
    // The floating score at `frame`: the last frame's text wiped, this one's drawn
    // unless the float is over.
    virtual void ScoreFloated(int player, int frame) = 0;
    // The bomb blast's area wiped, and one frame of the blast drawn.
    virtual void BlastErased(int player) = 0;
    virtual void BlastDrawn(int player, int frame) = 0;

    // Garbage on its way down, beside the board and into it.
    // The stack of `count` garbage candies of column x with its lower edge at
    // board y `bottom`, wiped from the sprite layer, or drawn on it.
    virtual void FallingGraysErased(int player, int x, int bottom, int count) = 0;
    virtual void FallingGraysDrawn(int player, int x, int bottom, int count) = 0;
    // Garbage has landed on the board (the face between the boards may mind).
    virtual void GarbageLanded(int player) = 0;
    // The landing columns squeezed and sprung back by one frame, with their
    // splashes, the garbage in them at blink frame `blink`.
    virtual void ColumnsBounced(int player, int blink) = 0;
    // The garbage waiting for the board has changed.
    virtual void GrayMonitorChanged(int player) = 0;
    // The next window: the queue as it now stands, its idle bounce begun
    // afresh; the queued pair taken into play, sliding out; and once every
    // turn, the bounce or the slide moved on by the view's own timing.
    virtual void NextQueued(int player) = 0;
    virtual void NextPulled(int player) = 0;
    virtual void NextStep(int player) = 0;
    // The score window brought up to the count shown.
    virtual void ScoreShown(int player) = 0;

    // The end of a round and the solo stage climb.
    // A column of the losing board falling out: wiped from `from` pixels
    // down, then drawn `offset` pixels below its place (past the bottom,
    // nothing is drawn).
    virtual void ColumnFallen(int player, int x, int from, int offset) = 0;
    // A new stage's pictures put up behind both boards and around them.
    virtual void StagePicturesChosen(int pictureSet) = 0;

    // The difficulty chooser: its board put up (the row of digits between
    // the end markers, the pointer, the digit it covers shown above it);
    // that digit following the pointer from one column to another; the
    // board's own picture back once the choice is taken.
    virtual void ChooserOpened(int player) = 0;
    virtual void ChooserPointed(int player, int from, int to) = 0;
    virtual void ChooserClosed(int player) = 0;
};

// Sees and hears nothing: for runs where only the outcome counts.
class NullView : public BoardView {
public:
    void BoardOpened(int) override {}
    void BoardClosed(int) override {}
    void CellDrawn(int, int, int, int) override {}
    void CellHalfDropped(int, int, int, int, int) override {}
    void CandyDrawn(int, int, int) override {}
    void CandyGlowed(int, int, int, int) override {}
    void GrayDrawn(int, int, int, int) override {}
    void BoardEmptied(int) override {}
    void ResultShown(int, char, int, int, char) override {}
    void RoundWonShown(int) override {}
    void BoardShown(int) override {}
    void PairDrawn(int, int) override {}
    void PairErased(int) override {}
    void PairTweakStarted(int, int, int, int) override {}
    void PairTweakStep(int, int) override {}
    void ChainCountStarted(int, int) override {}
    void ChainCountStep(int) override {}
    void SoundCentred(int) override {}
    void SoundOnSide(int, int, int) override {}
    void MusicChosen(int) override {}
    void MusicPaced(bool) override {}

    void CandyVaporized(int, int, int, int) override {}
    void CellCleared(int, int, int) override {}
    void ChunksErased(int, int, int, int, int) override {}
    void ChunksDrawn(int, int, int, int, int) override {}
    void ScoreFloated(int, int) override {}
    void BlastErased(int) override {}
    void BlastDrawn(int, int) override {}

    void FallingGraysErased(int, int, int, int) override {}
    void FallingGraysDrawn(int, int, int, int) override {}
    void GarbageLanded(int) override {}
    void ColumnsBounced(int, int) override {}
    void GrayMonitorChanged(int) override {}
    void NextQueued(int) override {}
    void NextPulled(int) override {}
    void NextStep(int) override {}
    void ScoreShown(int) override {}

    void ColumnFallen(int, int, int, int) override {}
    void StagePicturesChosen(int) override {}

    void ChooserOpened(int) override {}
    void ChooserPointed(int, int, int) override {}
    void ChooserClosed(int) override {}
};

// Writes each call as one line, then hands it on to the view it wraps, so a
// run can be both seen and compared call by call with an earlier one.
class RecordingView : public BoardView {
public:
    explicit RecordingView(BoardView* inner) : inner_(inner) {}
    const std::string& Lines() const { return lines_; }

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

private:
    template <int N>
    void Write(const char* name, const int (&values)[N])
    {
        Write(name, N, values);
    }
    void Write(const char* name, int count, const int* values);
    BoardView* inner_;
    std::string lines_;
};

// The view the boards use; the shell installs the game's own, and a null
// view stands in until it does.
extern BoardView* boardView;
