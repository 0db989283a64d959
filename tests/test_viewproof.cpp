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
#include <sstream>
#include <string>

#include "audio/fmodmusic.h"
#include "audio/fmodsoundfx.h"
#include "flow/level.h"
#include "match.h"
#include "platform/SDLU.h"
#include "present/boardview.h"
#include "present/tutorial.h"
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
    while (!MatchPass()) {
        ASSERT_LT(++passes, 60 * 60 * 60) << "the round never ended";
        if (passes % kPassesBetweenFrames == 0)
            frames += FrameLine();
    }
    const std::string recorded = recorder.Lines() + frames + FrameLine();
    boardView = &gameView;
    SDL_Quit();
    CompareWithRecording("match-stage12.calls.gz", recorded);
}

using TutorialRecording = AutopilotTable;

TEST_F(TutorialRecording, TheTutorialsOpeningShowsAndSoundsAsRecorded)
{
    // The shared stream as a fresh start of the game leaves it, whatever ran before.
    internalRandomSeed = 1;
    RecordingView recorder(&gameView);
    boardView = &recorder;
    InitGame(kAutoControl, kNobodyControl);
    level = kTutorialStage;
    BeginRound(1);
    InitTutorial();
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
