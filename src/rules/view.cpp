/*
 * Supplies the view the rules call before any other is installed, and the bodies of the recording
 * view. boardView starts at a file-local NullView, so every call made before the shell replaces it
 * is dropped. Each RecordingView method first appends one line to a single growing string: the
 * call's name, then its arguments as space-separated decimal integers. It then passes the same
 * call, with the same arguments, to the wrapped view. The string therefore holds the calls in the
 * order they were made, and Lines() reads it back for comparison with a recorded run.
 */
#include "rules/view.h"

#include <cstdio>

// Static storage, so the pointer to it stays valid for the whole run and no default view has to be
// allocated or freed.
static NullView nothingShown;
BoardView* boardView = &nothingShown;

// Appends the name, then a space and the decimal form of each value, then a newline. For example,
// CellDrawn with values 0, 2, 5, 1 gives the line "CellDrawn 0 2 5 1". With a count of zero the
// line is the name alone. Nothing here ever clears lines_, so the record grows for as long as the
// view is in use.
void RecordingView::Write(const char* name, int count, const int* values)
{
    lines_ += name;
    // Sixteen bytes hold the leading space, a minus sign, the ten digits of the widest int and the
    // terminator, so snprintf never has to cut a number short.
    char number[16];
    for (int i = 0; i < count; i++) {
        std::snprintf(number, sizeof number, " %d", values[i]);
        lines_ += number;
    }
    lines_ += '\n';
}

void RecordingView::BoardOpened(int player)
{
    // The braced list picks the template overload in the header, which takes the count from the
    // list's length, so adding or dropping an argument here leaves no count to keep in step.
    Write("BoardOpened", {player});
    // Recording comes before forwarding, so the record already holds this call while the wrapped
    // view handles it.
    inner_->BoardOpened(player);
}

void RecordingView::BoardClosed(int player)
{
    Write("BoardClosed", {player});
    inner_->BoardClosed(player);
}

void RecordingView::CellDrawn(int player, int x, int y, int shape)
{
    Write("CellDrawn", {player, x, y, shape});
    inner_->CellDrawn(player, x, y, shape);
}

void RecordingView::CellHalfDropped(int player, int x, int y, int colour, int scorch)
{
    Write("CellHalfDropped", {player, x, y, colour, scorch});
    inner_->CellHalfDropped(player, x, y, colour, scorch);
}

void RecordingView::CandyDrawn(int player, int x, int y)
{
    Write("CandyDrawn", {player, x, y});
    inner_->CandyDrawn(player, x, y);
}

void RecordingView::CandyGlowed(int player, int x, int y, int step)
{
    Write("CandyGlowed", {player, x, y, step});
    inner_->CandyGlowed(player, x, y, step);
}

void RecordingView::GrayDrawn(int player, int x, int y, int frame)
{
    Write("GrayDrawn", {player, x, y, frame});
    inner_->GrayDrawn(player, x, y, frame);
}

void RecordingView::BoardEmptied(int player)
{
    Write("BoardEmptied", {player});
    inner_->BoardEmptied(player);
}

void RecordingView::ResultShown(int player, char label, int top, int value, char unit)
{
    // label and unit are chars widened to int by the list, so the line shows their character codes
    // rather than the glyphs.
    Write("ResultShown", {player, label, top, value, unit});
    inner_->ResultShown(player, label, top, value, unit);
}

void RecordingView::RoundWonShown(int player)
{
    Write("RoundWonShown", {player});
    inner_->RoundWonShown(player);
}

void RecordingView::BoardShown(int player)
{
    Write("BoardShown", {player});
    inner_->BoardShown(player);
}

void RecordingView::PairDrawn(int player, int style)
{
    Write("PairDrawn", {player, style});
    inner_->PairDrawn(player, style);
}

void RecordingView::PairErased(int player)
{
    Write("PairErased", {player});
    inner_->PairErased(player);
}

void RecordingView::PairTweakStarted(int player, int xDirection, int turns, int fall)
{
    Write("PairTweakStarted", {player, xDirection, turns, fall});
    inner_->PairTweakStarted(player, xDirection, turns, fall);
}

void RecordingView::PairTweakStep(int player, int style)
{
    Write("PairTweakStep", {player, style});
    inner_->PairTweakStep(player, style);
}

void RecordingView::ChainCountStarted(int player, int link)
{
    Write("ChainCountStarted", {player, link});
    inner_->ChainCountStarted(player, link);
}

void RecordingView::ChainCountStep(int player)
{
    Write("ChainCountStep", {player});
    inner_->ChainCountStep(player);
}

void RecordingView::SoundCentred(int which)
{
    Write("SoundCentred", {which});
    inner_->SoundCentred(which);
}

void RecordingView::SoundOnSide(int player, int which, int step)
{
    Write("SoundOnSide", {player, which, step});
    inner_->SoundOnSide(player, which, step);
}

void RecordingView::MusicChosen(int tune)
{
    Write("MusicChosen", {tune});
    inner_->MusicChosen(tune);
}

void RecordingView::MusicPaced(bool fast)
{
    // Written as 1 for fast and 0 for slow, so the line holds only integers like every other.
    Write("MusicPaced", {fast ? 1 : 0});
    inner_->MusicPaced(fast);
}

void RecordingView::CandyVaporized(int player, int x, int y, int frame)
{
    Write("CandyVaporized", {player, x, y, frame});
    inner_->CandyVaporized(player, x, y, frame);
}

void RecordingView::CellCleared(int player, int x, int y)
{
    Write("CellCleared", {player, x, y});
    inner_->CellCleared(player, x, y);
}

void RecordingView::ChunksErased(int player, int x, int y, int step, int style)
{
    Write("ChunksErased", {player, x, y, step, style});
    inner_->ChunksErased(player, x, y, step, style);
}

void RecordingView::ChunksDrawn(int player, int x, int y, int step, int style)
{
    Write("ChunksDrawn", {player, x, y, step, style});
    inner_->ChunksDrawn(player, x, y, step, style);
}

void RecordingView::ScoreFloated(int player, int frame)
{
    Write("ScoreFloated", {player, frame});
    inner_->ScoreFloated(player, frame);
}

void RecordingView::BlastErased(int player)
{
    Write("BlastErased", {player});
    inner_->BlastErased(player);
}

void RecordingView::BlastDrawn(int player, int frame)
{
    Write("BlastDrawn", {player, frame});
    inner_->BlastDrawn(player, frame);
}

void RecordingView::FallingGraysErased(int player, int x, int bottom, int count)
{
    Write("FallingGraysErased", {player, x, bottom, count});
    inner_->FallingGraysErased(player, x, bottom, count);
}

void RecordingView::FallingGraysDrawn(int player, int x, int bottom, int count)
{
    Write("FallingGraysDrawn", {player, x, bottom, count});
    inner_->FallingGraysDrawn(player, x, bottom, count);
}

void RecordingView::GarbageLanded(int player)
{
    Write("GarbageLanded", {player});
    inner_->GarbageLanded(player);
}

void RecordingView::ColumnsBounced(int player, int blink)
{
    Write("ColumnsBounced", {player, blink});
    inner_->ColumnsBounced(player, blink);
}

void RecordingView::GrayMonitorChanged(int player)
{
    Write("GrayMonitorChanged", {player});
    inner_->GrayMonitorChanged(player);
}

void RecordingView::NextQueued(int player)
{
    Write("NextQueued", {player});
    inner_->NextQueued(player);
}

void RecordingView::NextPulled(int player)
{
    Write("NextPulled", {player});
    inner_->NextPulled(player);
}

void RecordingView::NextStep(int player)
{
    Write("NextStep", {player});
    inner_->NextStep(player);
}

void RecordingView::ScoreShown(int player)
{
    Write("ScoreShown", {player});
    inner_->ScoreShown(player);
}

void RecordingView::ColumnFallen(int player, int x, int from, int offset)
{
    Write("ColumnFallen", {player, x, from, offset});
    inner_->ColumnFallen(player, x, from, offset);
}

void RecordingView::StagePicturesChosen(int pictureSet)
{
    Write("StagePicturesChosen", {pictureSet});
    inner_->StagePicturesChosen(pictureSet);
}

void RecordingView::ChooserOpened(int player)
{
    Write("ChooserOpened", {player});
    inner_->ChooserOpened(player);
}

void RecordingView::ChooserPointed(int player, int from, int to)
{
    Write("ChooserPointed", {player, from, to});
    inner_->ChooserPointed(player, from, to);
}

// Every pure virtual call of BoardView needs a body both here and in NullView; if one is left out,
// the class stays abstract and cannot be constructed.
void RecordingView::ChooserClosed(int player)
{
    Write("ChooserClosed", {player});
    inner_->ChooserClosed(player);
}
