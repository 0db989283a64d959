// What a player sees and hears of a whole computer match at the last stage
// and of the tutorial's opening: every call the boards make on their view,
// and the screen every so many passes and at the end, against recordings
// taken before the rules stopped drawing for themselves. The screen is
// sampled along the way because most of what a board draws (a bounce, a
// splash, a chunk in flight) is gone again by the end. SUGARQUAKE_RECORD=1 writes the recordings
// afresh instead of comparing. Each recording is of a fresh process, as CTest
// runs every case: the match keeps whatever board pictures were loaded last,
// and the tutorial's helpers keep state from an earlier tutorial.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "flow/level.h"
#include "flow/netgame.h"
#include "flow/stepper.h"
#include "match.h"
#include "platform/SDLU.h"
#include "present/boardview.h"
#include "present/tutorial.h"
#include "rules/chooser.h"
#include "rules/match.h"
#include "rules/random.h"
#include "rules/turn.h"
#include "rules/view.h"
#include "shell/main.h"
#include "tutorialtable.h"

namespace {

const int kTutorialTicks = 2000;
// Often enough to catch a short animation, seldom enough to stay quick.
const int kPassesBetweenFrames = 7;

std::string FixturePath(const char* name)
{
    return std::string(SUGARQUAKE_FIXTURES) + "/" + name;
}

std::string ReadCompressed(const std::string& path)
{
    std::string text;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr)
        return text;
    char buffer[65536];
    int got;
    while ((got = gzread(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    gzclose(file);
    return text;
}

void WriteCompressed(const std::string& path, const std::string& text)
{
    gzFile file = gzopen(path.c_str(), "wb9");
    ASSERT_NE(file, nullptr) << path;
    gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
    gzclose(file);
}

// Every byte of the front surface, folded into one line of the recording.
std::string FrameLine()
{
    uint64_t hash = 1469598103934665603ull;
    SDLU_AcquireSurface(frontSurface);
    for (int y = 0; y < frontSurface->h; y++) {
        const Uint8* row = static_cast<const Uint8*>(frontSurface->pixels) + y * frontSurface->pitch;
        for (int i = 0; i < frontSurface->w * frontSurface->format->BytesPerPixel; i++)
            hash = (hash ^ row[i]) * 1099511628211ull;
    }
    SDLU_ReleaseSurface(frontSurface);
    std::ostringstream line;
    line << "frame " << frontSurface->w << "x" << frontSurface->h << " " << std::hex << hash << "\n";
    return line.str();
}

// The first line where the two recordings part, with its number.
std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int number = 1;; number++) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB)
            return "none";
        if (!moreA || !moreB || lineA != lineB)
            return "line " + std::to_string(number) + ": expected '" + (moreA ? lineA : "<end>") + "', got '" +
                   (moreB ? lineB : "<end>") + "'";
    }
}

void CompareWithRecording(const char* name, const std::string& recorded)
{
    const std::string path = FixturePath(name);
    const char* record = std::getenv("SUGARQUAKE_RECORD");
    if (record != nullptr && std::string(record) == "1") {
        WriteCompressed(path, recorded);
        return;
    }
    const std::string expected = ReadCompressed(path);
    ASSERT_FALSE(expected.empty()) << "no recording at " << path;
    EXPECT_TRUE(expected == recorded) << name << " differs at " << FirstDifference(expected, recorded);
}

// The match runner opens no screen; the game's view needs one, with the
// pictures the boards draw with, silent.
void OpenDummyScreen()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
    frontSurface = SDLU_SetVideoMode(kPictureWidth, kPictureHeight, 16, SDL_SWSURFACE);
    soundOn = false;
    musicOn = false;
    LoadSilentResources();
}

} // namespace

TEST(ViewRecording, AComputerMatchAtTheLastStageShowsAndSoundsAsRecorded)
{
    StartMatch(12);
    OpenDummyScreen();
    RecordingView recorder(&gameView);
    boardView = &recorder;
    BeginMatchRound(12, 1);
    int passes = 0;
    std::string frames;
    while (!StepMatchTick()) {
        ASSERT_LT(++passes, 60 * 60 * 60) << "the round never ended";
        if (passes % kPassesBetweenFrames == 0)
            frames += FrameLine();
    }
    const std::string recorded = recorder.Lines() + frames + FrameLine();
    boardView = &gameView;
    SDL_Quit();
    CompareWithRecording("match-stage12.calls.gz", recorded);
}

// Hands every call on to the view it wraps and holds the match before the
// call against the match after it: a view that writes back into the match
// is named with the first call that did.
class CheckingView : public BoardView {
public:
    explicit CheckingView(BoardView* inner) : inner_(inner) {}
    const std::string& FirstWrite() const { return firstWrite_; }

    void BoardOpened(int p) override { Checked("BoardOpened", [&] { inner_->BoardOpened(p); }); }
    void BoardClosed(int p) override { Checked("BoardClosed", [&] { inner_->BoardClosed(p); }); }
    void CellDrawn(int p, int x, int y, int s) override { Checked("CellDrawn", [&] { inner_->CellDrawn(p, x, y, s); }); }
    void CellHalfDropped(int p, int x, int y, int c, int s) override
    {
        Checked("CellHalfDropped", [&] { inner_->CellHalfDropped(p, x, y, c, s); });
    }
    void CandyDrawn(int p, int x, int y) override { Checked("CandyDrawn", [&] { inner_->CandyDrawn(p, x, y); }); }
    void CandyGlowed(int p, int x, int y, int s) override
    {
        Checked("CandyGlowed", [&] { inner_->CandyGlowed(p, x, y, s); });
    }
    void GrayDrawn(int p, int x, int y, int f) override { Checked("GrayDrawn", [&] { inner_->GrayDrawn(p, x, y, f); }); }
    void BoardEmptied(int p) override { Checked("BoardEmptied", [&] { inner_->BoardEmptied(p); }); }
    void ResultShown(int p, char l, int t, int v, char u) override
    {
        Checked("ResultShown", [&] { inner_->ResultShown(p, l, t, v, u); });
    }
    void RoundWonShown(int p) override { Checked("RoundWonShown", [&] { inner_->RoundWonShown(p); }); }
    void BoardShown(int p) override { Checked("BoardShown", [&] { inner_->BoardShown(p); }); }
    void PairDrawn(int p, int s) override { Checked("PairDrawn", [&] { inner_->PairDrawn(p, s); }); }
    void PairErased(int p) override { Checked("PairErased", [&] { inner_->PairErased(p); }); }
    void PairTweakStarted(int p, int x, int t, int f) override
    {
        Checked("PairTweakStarted", [&] { inner_->PairTweakStarted(p, x, t, f); });
    }
    void PairTweakStep(int p, int s) override { Checked("PairTweakStep", [&] { inner_->PairTweakStep(p, s); }); }
    void ChainCountStarted(int p, int l) override
    {
        Checked("ChainCountStarted", [&] { inner_->ChainCountStarted(p, l); });
    }
    void ChainCountStep(int p) override { Checked("ChainCountStep", [&] { inner_->ChainCountStep(p); }); }
    void SoundCentred(int w) override { Checked("SoundCentred", [&] { inner_->SoundCentred(w); }); }
    void SoundOnSide(int p, int w, int s) override { Checked("SoundOnSide", [&] { inner_->SoundOnSide(p, w, s); }); }
    void MusicChosen(int t) override { Checked("MusicChosen", [&] { inner_->MusicChosen(t); }); }
    void MusicPaced(bool f) override { Checked("MusicPaced", [&] { inner_->MusicPaced(f); }); }
    void CandyVaporized(int p, int x, int y, int f) override
    {
        Checked("CandyVaporized", [&] { inner_->CandyVaporized(p, x, y, f); });
    }
    void CellCleared(int p, int x, int y) override { Checked("CellCleared", [&] { inner_->CellCleared(p, x, y); }); }
    void ChunksErased(int p, int x, int y, int s, int st) override
    {
        Checked("ChunksErased", [&] { inner_->ChunksErased(p, x, y, s, st); });
    }
    void ChunksDrawn(int p, int x, int y, int s, int st) override
    {
        Checked("ChunksDrawn", [&] { inner_->ChunksDrawn(p, x, y, s, st); });
    }
    void ScoreFloated(int p, int f) override { Checked("ScoreFloated", [&] { inner_->ScoreFloated(p, f); }); }
    void BlastErased(int p) override { Checked("BlastErased", [&] { inner_->BlastErased(p); }); }
    void BlastDrawn(int p, int f) override { Checked("BlastDrawn", [&] { inner_->BlastDrawn(p, f); }); }
    void FallingGraysErased(int p, int x, int b, int c) override
    {
        Checked("FallingGraysErased", [&] { inner_->FallingGraysErased(p, x, b, c); });
    }
    void FallingGraysDrawn(int p, int x, int b, int c) override
    {
        Checked("FallingGraysDrawn", [&] { inner_->FallingGraysDrawn(p, x, b, c); });
    }
    void GarbageLanded(int p) override { Checked("GarbageLanded", [&] { inner_->GarbageLanded(p); }); }
    void ColumnsBounced(int p, int b) override { Checked("ColumnsBounced", [&] { inner_->ColumnsBounced(p, b); }); }
    void GrayMonitorChanged(int p) override { Checked("GrayMonitorChanged", [&] { inner_->GrayMonitorChanged(p); }); }
    void NextQueued(int p) override { Checked("NextQueued", [&] { inner_->NextQueued(p); }); }
    void NextPulled(int p) override { Checked("NextPulled", [&] { inner_->NextPulled(p); }); }
    void NextStep(int p) override { Checked("NextStep", [&] { inner_->NextStep(p); }); }
    void ScoreShown(int p) override { Checked("ScoreShown", [&] { inner_->ScoreShown(p); }); }
    void ColumnFallen(int p, int x, int f, int o) override
    {
        Checked("ColumnFallen", [&] { inner_->ColumnFallen(p, x, f, o); });
    }
    void StagePicturesChosen(int s) override
    {
        Checked("StagePicturesChosen", [&] { inner_->StagePicturesChosen(s); });
    }
    void ChooserOpened(int p) override { Checked("ChooserOpened", [&] { inner_->ChooserOpened(p); }); }
    void ChooserPointed(int p, int f, int t) override
    {
        Checked("ChooserPointed", [&] { inner_->ChooserPointed(p, f, t); });
    }
    void ChooserClosed(int p) override { Checked("ChooserClosed", [&] { inner_->ChooserClosed(p); }); }

private:
    template <typename Call>
    void Checked(const char* name, Call call)
    {
        static MatchState before;
        SaveMatch(&before);
        call();
        if (!firstWrite_.empty())
            return;
        const unsigned char* was = reinterpret_cast<const unsigned char*>(&before);
        const unsigned char* is = reinterpret_cast<const unsigned char*>(&matchState);
        for (size_t byte = 0; byte < sizeof before; byte++) {
            if (was[byte] != is[byte]) {
                firstWrite_ = std::string(name) + " at tick " + std::to_string(matchState.tick) + ", byte " +
                              std::to_string(byte) + " of the match";
                return;
            }
        }
    }

    BoardView* inner_;
    std::string firstWrite_;
};

// Plays `play` once through each view wrapped in the checking view, on a
// dummy screen with the game's pictures for the game's own view, the match
// runner started with `seed` each time.
template <typename Play>
void ExpectNoViewWrites(uint32_t seed, Play play)
{
    NullView nothing;
    RecordingView recordingNothing(&nothing);
    struct Case {
        const char* name;
        BoardView* view;
    };
    const Case cases[] = {{"NullView", &nothing}, {"RecordingView", &recordingNothing}, {"GameView", &gameView}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMatch(seed);
        OpenDummyScreen();
        CheckingView checking(c.view);
        boardView = &checking;
        play();
        boardView = &gameView;
        SDL_Quit();
        EXPECT_EQ(checking.FirstWrite(), "") << c.name << " wrote into the match";
    }
}

TEST(ViewPurity, NoViewWritesTheMatchThroughAComputerMatchAtTheLastStage)
{
    ExpectNoViewWrites(12, [] {
        BeginMatchRound(12, 1);
        for (int passes = 0; !StepMatchTick(); passes++)
            ASSERT_LT(passes, 60 * 60 * 60) << "the round never ended";
    });
}

// Both boards choose their handicaps, one moving its pointer both ways,
// then play on a while with keys held now and then.
TEST(ViewPurity, NoViewWritesTheMatchThroughTheDifficultyChooser)
{
    ExpectNoViewWrites(4, [] {
        const NetSettings settings = {{4, 5}, {70, 90}, 1, NetNetcode::kLockstep};
        SetUpNetworkMatch(settings);
        BeginNetworkRound(settings, 1, true);
        for (uint32_t tick = 1; tick <= kChooserTicks + 600; tick++) {
            const TickInput pattern[] = {ActionBit(kKeyRight), kNoInput, ActionBit(kKeyLeft), kNoInput,
                                         ActionBit(kKeyRotate), kNoInput, ActionBit(kKeyDrop)};
            const TickInput input[2] = {tick % 16 == 0 ? pattern[tick / 16 % 7] : kNoInput,
                                        tick % 23 == 0 ? pattern[tick / 23 % 7] : kNoInput};
            StepTick(input);
        }
    });
}

// The tutorial begun as the start menu begins it, seen through `view`.
class TutorialOpening : public AutopilotTable {
protected:
    static void BeginTutorial(BoardView* view)
    {
        // The shared stream as a fresh start of the game leaves it, whatever ran before.
        internalRandomSeed = 1;
        boardView = view;
        InitGame(kAutoControl, kNobodyControl);
        level = kTutorialStage;
        BeginRound(1);
        InitTutorial();
    }
};

using TutorialPurity = TutorialOpening;

// The tutorial's opening, its autopilot steering the board from flow/: no
// view call and no step of the guide's balloon writes the match.
TEST_F(TutorialPurity, NeitherTheViewNorTheBalloonWritesTheMatch)
{
    CheckingView checking(&gameView);
    BeginTutorial(&checking);
    static MatchState before;
    std::string balloonWrite;
    for (int tick = 1; tick <= kTutorialTicks && balloonWrite.empty(); tick++) {
        StepNextTick();
        SaveMatch(&before);
        UpdateBalloon();
        if (std::memcmp(&before, &matchState, sizeof before) != 0)
            balloonWrite = "the balloon at tick " + std::to_string(tick);
    }
    boardView = &gameView;
    EXPECT_EQ(checking.FirstWrite(), "");
    EXPECT_EQ(balloonWrite, "");
}

using TutorialRecording = TutorialOpening;

TEST_F(TutorialRecording, TheTutorialsOpeningShowsAndSoundsAsRecorded)
{
    RecordingView recorder(&gameView);
    BeginTutorial(&recorder);
    std::string frames;
    for (int tick = 1; tick <= kTutorialTicks; tick++) {
        Pass();
        if (tick % kPassesBetweenFrames == 0)
            frames += FrameLine();
    }
    const std::string recorded = recorder.Lines() + frames + FrameLine();
    boardView = &gameView;
    CompareWithRecording("tutorial-2000.calls.gz", recorded);
}
