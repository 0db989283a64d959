#pragma once
// The plain values a match's state (rules/match.h) is built of, each
// explained by the module that steps it: the board's size (rules/players.h),
// a keyboard player's combo (rules/combo.h), the actions a key can hold
// (rules/input.h), what a match came to (rules/matchstats.h), the round's
// seeds (rules/random.h), what a turn asks of the game (rules/requests.h) and
// a stage's settings (rules/stage.h). They stand here, apart from those
// modules, so that the state and the modules binding their names into it
// need not include each other.
#include <cstdint>
#include <type_traits>

const int kGridAcross = 6;
const int kGridDown = 13;

const int kKeyActions = 6;

const int kPieceColors = 7;

const int kDefaultRoundsToWin = 2;

struct Combo {
    signed char cells[6][13];
    signed char pairColorA;
    signed char pairColorB;
    signed char pairMagic;
    signed char pairGrenade;
    signed char stage;
    signed char column;
    signed char rotation;
    signed char player;
    int32_t points;
    char name[40];
};
static_assert(sizeof(Combo) == 132, "Combo is stored byte for byte in the preferences file");

struct BoardStats {
    int32_t score;            // as it stood when the last round was decided
    int32_t biggestChain;     // clearing steps of the longest chain
    int32_t garbageSent;      // garbage made to wait for the other board
    int32_t garbageReceived;  // garbage the other board made wait for this one
    int32_t pieces;           // pairs taken from the queue
    int32_t roundsWon;
};

// The picture's stretches: each holds the longest chain that ended in it.
// A match that outgrows them doubles the stretch and folds pairs together.
const int kChainStretches = 48;
const uint32_t kFirstStretchTicks = 5 * 60;

struct MatchStats {
    uint32_t ticksPlayed;  // the decided rounds' ticks, from their start to their decision
    uint32_t stretchTicks = kFirstStretchTicks;
    BoardStats board[2];
    uint8_t chainIn[2][kChainStretches];
};
static_assert(std::is_trivially_copyable<MatchStats>::value, "match statistics are plain data");

// Everything random a round decides comes from these: the shared stream
// (garbage, the computer's choices) and the two boards' piece streams.
struct RoundSeeds {
    uint32_t shared;
    uint32_t pieces;
};

enum RequestKind {
    // The continue dialog, after a lost round while tries remain.
    kAskToContinue,
    // The hall of fame offered `points`.
    kEnterHallOfFame,
    // The game-over screen, then the start menu.
    kGameOver,
    // The keyboard winner's next stage.
    kNextRound,
    // Between two players, the winner of the round has won the match.
    kMatchWon,
    // The ending after the last stage.
    kTotalVictory,
    // The board's finished combo offered as the best one.
    kOfferCombo,
    // The tutorial's script has run to its end: back to the start menu.
    kTutorialEnded
};

struct Request {
    RequestKind kind;
    int player;
    long points;
};

struct CharacterGlow {
    int16_t color;
    int16_t ticks;
};

struct Character {
    int16_t picture;
    int16_t intelligence;
    int16_t zapStyle;
    int16_t openingShape[6];
    int16_t aiMoveTicks;
    int16_t aiQuickMoveTicks;
    int16_t music;
    int16_t speed;
    CharacterGlow faceGlow[2];
    int16_t hint;
};
static_assert(sizeof(Character) == 18 * sizeof(int16_t), "Character is eighteen 16-bit fields");
