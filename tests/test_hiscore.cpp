// The best combo: which combos become the record, the replay of the stored
// one, and the reset of a record that names no playable stage.
#include "flow/run.h"
#include "present/screen.h"
#include "tutorialtable.h"

#include <cstring>

#include "flow/bestcombo.h"
#include "headless.h"
#include "prefs/prefs.h"
#include "present/pause.h"
#include "present/scorewindow.h"
#include "shell/main.h"

namespace {

class Records : public AutopilotTable {
protected:
    void SetUp() override
    {
        AutopilotTable::SetUp();
        savedBest = best;
        savedEvenBetter = evenBetter;
    }
    void TearDown() override
    {
        best = savedBest;
        evenBetter = savedEvenBetter;
        autoScript = kNoAutoScript;
        AutopilotTable::TearDown();
    }

    static Combo Worth(int points)
    {
        Combo combo = {};
        combo.points = points;
        combo.stage = 3;
        return combo;
    }

    Combo savedBest, savedEvenBetter;
};

// Submitted in turn against a stored record of 490: each is kept whole, or
// the candidate stays as it was.
TEST_F(Records, OnlyAComboBeatingBothRecordsIsKept)
{
    best = Worth(490);
    evenBetter = Worth(0);
    struct Case { int points, column; bool kept; };
    const Case submitted[] = {
        {490, 0, false},  // equals the stored record
        {600, 4, true},
        {550, 0, false},  // above the stored record but not above this run's candidate
        {600, 0, false},  // a tie with the candidate
    };
    for (const Case& c : submitted) {
        Combo combo = Worth(c.points);
        combo.column = c.column;
        const Combo before = evenBetter;
        SubmitCombo(&combo);
        const Combo& expected = c.kept ? combo : before;
        EXPECT_EQ(std::memcmp(&evenBetter, &expected, sizeof expected), 0) << c.points << " at column " << c.column;
    }
}

TEST_F(Records, InitialRecordIsTheTutorialsChain)
{
    EXPECT_EQ(savedBest.points, 490);
    EXPECT_STREQ(savedBest.name, "Tutorial");
    EXPECT_EQ(savedBest.stage, 14);
    EXPECT_EQ(std::memcmp(&savedBest, &defaultBest, sizeof defaultBest), 0);
}

// The replay drops the recorded pair where it was placed and plays the chain
// with the board's own rules: the initial record must score what it claims.
TEST_F(Records, ReplayOfTheInitialRecordScoresIts490)
{
    best = defaultBest;
    // The fade-in paces itself on the free-running clock.
    UseRealClock();
    ASSERT_TRUE(PlayBestCombo());
    UseFakeClock(SDL_GetTicks());

    EXPECT_EQ(control[0], kAutoControl);
    EXPECT_EQ(control[1], kNobodyControl);
    EXPECT_FALSE(scoreWindowVisible[0]);
    EXPECT_EQ(level, 14);
    EXPECT_EQ(character[0].speed, 12);
    EXPECT_EQ(role[0], kFalling);
    EXPECT_EQ(blobX[0], 1);
    EXPECT_EQ(blobR[0], 3);
    EXPECT_EQ(colorA[0], 2);
    EXPECT_EQ(colorB[0], 2);
    EXPECT_EQ(std::memcmp(grid[0], defaultBest.cells, sizeof defaultBest.cells), 0);

    for (int pass = 0; pass < 3000 && CurrentAutoStep()->command != kAutoEnd; pass++)
        Pass();
    ASSERT_EQ(CurrentAutoStep(), hiScorePattern + 4) << "the replay did not reach its end";
    EXPECT_EQ(score[0], 490);
}

// A keyboard board records the board before the pair, the pair and where it
// was placed, and offers the chain's points once the turn is over.
TEST_F(Records, KeyboardChainBecomesTheCandidate)
{
    best = Worth(100);
    evenBetter = Worth(0);
    InitGame(kPlayerControl, kNobodyControl);
    level = 14;
    BeginRound(0);
    std::memcpy(grid[0], defaultBest.cells, sizeof defaultBest.cells);
    ResolveSuction(0);
    nextA[0] = nextB[0] = 2;
    RetrieveBlobs(0);
    blobX[0] = 1;

    for (int pass = 0; pass < 3000 && evenBetter.points == 0; pass++)
        Pass();
    EXPECT_EQ(evenBetter.points, 490);
    EXPECT_EQ(std::memcmp(evenBetter.cells, defaultBest.cells, sizeof defaultBest.cells), 0);
    EXPECT_EQ(evenBetter.pairColorA, 2);
    EXPECT_EQ(evenBetter.column, 1);
    EXPECT_EQ(evenBetter.rotation, 3);
    EXPECT_EQ(evenBetter.stage, 14);
    EXPECT_EQ(evenBetter.player, 0);
}

// The screen fades in, waits for a key, fades out and leaves nothing behind:
// no surface on the drawing stack, the old repaint hook, a dark screen.
TEST_F(Records, HallOfFameScreenLeavesOnAKeyAndTidiesUp)
{
    millisecondSource = [] { return fakeMilliseconds += 4; };
    HighScore first = scores[0];
    std::memset(scores[0].name, 'W', kRecordNameLength);
    SDL_GetKeyState(nullptr)[SDLK_SPACE] = 1;
    void (*const repaint)() = DoFullRepaint;
    const int acquired = s_acquireHead;

    ShowHiscore();

    SDL_GetKeyState(nullptr)[SDLK_SPACE] = 0;
    scores[0] = first;
    EXPECT_EQ(DoFullRepaint, repaint);
    EXPECT_EQ(s_acquireHead, acquired);
    EXPECT_FLOAT_EQ(s_brightness, 0.0f);
}

TEST_F(Records, UnusableStageResetsTheRecord)
{
    for (const int stage : {0, 13, 15, -3}) {
        best = defaultBest;
        best.points = 9999;
        best.stage = static_cast<signed char>(stage);
        EXPECT_FALSE(PlayBestCombo()) << "stage " << stage;
        EXPECT_EQ(std::memcmp(&best, &defaultBest, sizeof best), 0) << "stage " << stage;
    }
}

// A damaged preferences file can hold a well-formed combo line with any bytes.
TEST_F(Records, DamagedRecordResetsInsteadOfReplaying)
{
    const struct {
        const char* what;
        void (*damage)(Combo*);
    } cases[] = {
        {"cell value", [](Combo* c) { c->cells[3][12] = 11; }},
        {"negative cell", [](Combo* c) { c->cells[0][0] = -1; }},
        {"pair colour", [](Combo* c) { c->pairColorA = 0; }},
        {"column off the board", [](Combo* c) { c->column = 6; }},
        {"second candy off the board", [](Combo* c) { c->column = 5, c->rotation = 0; }},
        {"rotation", [](Combo* c) { c->rotation = 4; }},
    };
    for (const auto& c : cases) {
        best = defaultBest;
        best.points = 9999;
        c.damage(&best);
        EXPECT_FALSE(PlayBestCombo()) << c.what;
        EXPECT_EQ(std::memcmp(&best, &defaultBest, sizeof best), 0) << c.what;
    }
}

}  // namespace

namespace {

// A person at the keyboard, acting from inside the clock the dialog keeps
// reading: once the name box is fully open, one Return (or a quit request).
class HallOfFame : public Records {
protected:
    void SetUp() override
    {
        Records::SetUp();
        std::memcpy(savedScores, scores, sizeof savedScores);
        std::memcpy(savedName, highScoreName, sizeof savedName);
        dialogsAnswered = 0;
        quitInDialog = false;
        finished = false;
        millisecondSource = TypistClock;
        players = 1;
        control[0] = kPlayerControl;
        control[1] = kAIControl;
        best = Worth(490);
        evenBetter = Worth(0);
        std::strcpy(highScoreName, "Mara");
    }
    void TearDown() override
    {
        std::memcpy(scores, savedScores, sizeof savedScores);
        std::memcpy(highScoreName, savedName, sizeof savedName);
        finished = false;
        quitRequested = false;
        Records::TearDown();
    }

    static uint32_t TypistClock()
    {
        fakeMilliseconds += 4;
        // One answer per dialog, given once its box is fully open and reading keys.
        if (!s_interestedInTyping)
            answered = false;
        else if (dialogStage == 0 && dialogStageComplete && !answered) {
            answered = true;
            dialogsAnswered++;
            if (quitInDialog) {
                SDL_Event close = {};
                close.type = SDL_QUIT;
                SDLU_EventFilter(&close);
            } else {
                SDL_Event press = {};
                press.type = SDL_KEYDOWN;
                press.key.keysym.sym = SDLK_RETURN;
                press.key.keysym.unicode = 13;
                SDLU_EventFilter(&press);
            }
        }
        return fakeMilliseconds;
    }

    static inline int dialogsAnswered = 0;
    static inline bool quitInDialog = false;
    static inline bool answered = false;
    HighScore savedScores[kHallOfFameSize];
    char savedName[kHighScoreNameSize];
};

TEST_F(HallOfFame, ScoreEnteringAtItsRank)
{
    const struct {
        long points;
        int rank;  // -1: not entered
    } cases[] = {
        {28000, 3},   // equal to an entry goes above it
        {99999, 0},
        {4000, 9},    // equal to the tenth still enters
        {3999, -1},   // one below it does not
    };
    for (const auto& c : cases) {
        std::memcpy(scores, savedScores, sizeof scores);
        dialogsAnswered = 0;
        AddHiscore(c.points);
        SCOPED_TRACE(c.points);
        EXPECT_EQ(dialogsAnswered, c.rank >= 0 ? 1 : 0);
        if (c.rank < 0) {
            EXPECT_EQ(std::memcmp(scores, savedScores, sizeof scores), 0);
            continue;
        }
        EXPECT_STREQ(highScoreText, "Congratulations! You Got A High Score!");
        EXPECT_STREQ(scores[c.rank].name, "Mara");
        EXPECT_EQ(scores[c.rank].score, c.points);
        for (int i = 0; i < c.rank; i++)
            EXPECT_EQ(scores[i].score, savedScores[i].score);
        for (int i = c.rank + 1; i < kHallOfFameSize; i++)
            EXPECT_EQ(scores[i].score, savedScores[i - 1].score);
    }
    EXPECT_STREQ(highScoreRank, "4000 points");
}

TEST_F(HallOfFame, OnlyOnePlayerAgainstTheComputerRanks)
{
    const struct {
        int players, left, right;
    } kinds[] = {
        {2, kPlayerControl, kPlayerControl},
        {1, kPlayerControl, kNobodyControl},
        {0, kAutoControl, kNobodyControl},
    };
    for (const auto& kind : kinds) {
        players = kind.players;
        control[0] = static_cast<signed char>(kind.left);
        control[1] = static_cast<signed char>(kind.right);
        AddHiscore(99999);
        EXPECT_EQ(dialogsAnswered, 0);
        EXPECT_EQ(std::memcmp(scores, savedScores, sizeof scores), 0);
    }

    // Their combos still count.
    evenBetter = Worth(700);
    evenBetter.player = 1;
    AddHiscore(99999);
    EXPECT_EQ(dialogsAnswered, 1);
    EXPECT_STREQ(highScoreText, "Congratulations! You Got The Best Combo!");
    EXPECT_EQ(best.points, 700);
    EXPECT_STREQ(best.name, "Mara");
    EXPECT_EQ(std::memcmp(scores, savedScores, sizeof scores), 0);
}

TEST_F(HallOfFame, TwoPlayersHearWhoseComboItWas)
{
    players = 2;
    control[1] = kPlayerControl;
    evenBetter = Worth(700);
    evenBetter.player = 1;
    AddHiscore(10);
    EXPECT_STREQ(highScoreText, "Congratulations! Player 2 Got The Best Combo!");
    EXPECT_STREQ(highScoreRank, "");
}

TEST_F(HallOfFame, OneDialogNamesBothRecords)
{
    evenBetter = Worth(800);
    evenBetter.column = 5;
    std::strcpy(highScoreName, "Ottoline");
    AddHiscore(30000);
    EXPECT_EQ(dialogsAnswered, 1);
    EXPECT_STREQ(highScoreText, "You Got A High Score And The Best Combo!");
    EXPECT_STREQ(highScoreRank, "30000 points");
    EXPECT_STREQ(best.name, "Ottoline");
    EXPECT_EQ(best.points, 800);
    EXPECT_EQ(best.column, 5);
    EXPECT_STREQ(scores[3].name, "Ottoline");
    EXPECT_EQ(scores[3].score, 30000);

    // Recorded, the candidate equals the record and wins nothing more.
    dialogsAnswered = 0;
    AddHiscore(0);
    EXPECT_EQ(dialogsAnswered, 0);
}

// A window closed during the name entry keeps the record under what was
// typed so far, saved at once: the program is about to end.
TEST_F(HallOfFame, QuittingInTheDialogKeepsTheRecordsAndSavesThem)
{
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"Mara", "Mara"}, {"", "Your Name Here"}};
    const std::string folder = MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    char previousFolder[kPathSize];
    std::memcpy(previousFolder, PreferenceResource, sizeof previousFolder);
    std::snprintf(PreferenceResource, kPathSize, "%s/", folder.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        std::memcpy(scores, savedScores, sizeof scores);
        best = Worth(490);
        finished = quitRequested = false;
        std::remove((folder + "/Preferences.ini").c_str());
        LoadPrefs();
        quitInDialog = true;
        std::strcpy(highScoreName, c.typed);
        evenBetter = Worth(800);
        AddHiscore(30000);
        EXPECT_EQ(dialogsAnswered, 1);
        EXPECT_EQ(best.points, 800);
        EXPECT_STREQ(best.name, c.kept);
        EXPECT_STREQ(scores[3].name, c.kept);
        EXPECT_EQ(scores[3].score, 30000);

        // What the file holds now is what a start after a crash would read.
        std::memcpy(scores, savedScores, sizeof scores);
        best = Worth(0);
        LoadPrefs();
        EXPECT_STREQ(scores[3].name, c.kept);
        EXPECT_EQ(best.points, 800);
        dialogsAnswered = 0;
    }
    RemoveFolder(folder);
    std::memcpy(PreferenceResource, previousFolder, sizeof previousFolder);
}

}  // namespace
