/*
 * Every random draw runs through one linear congruential generator whose state is
 * internalRandomSeed, kept in matchState and reached through reference aliases. The other streams
 * (each player's piece seed, the show seed, a view seed) are used by swapping their value into
 * that state for one draw and saving the advanced value back, so the shared stream is left as it
 * was. SeedRound sets the shared seed and the piece seed, and InitRandom then starts both players'
 * streams from that one piece seed.
 */
#include "rules/random.h"

#include "rules/match.h"

uint32_t& internalRandomSeed = matchState.internalRandomSeed;
uint32_t (&randomSeed)[2] = matchState.randomSeed;
int (&pieceCount)[2] = matchState.pieceCount;
int (&grenadeTimer)[2] = matchState.grenadeTimer;
int (&pieceMap)[kPieceColors] = matchState.pieceMap;
int& numPieces = matchState.numPieces;

static uint32_t& s_showSeed = matchState.showSeed;
static uint32_t& s_pieceSeed = matchState.pieceSeed;

int internalRandom()
{
    // The unsigned seed wraps modulo 2^32; bits 16 to 30 are returned, so the result runs from 0
    // to 32767.
    internalRandomSeed = internalRandomSeed * 1103515245u + 12345u;
    return static_cast<int>((internalRandomSeed >> 16) & 0x7FFF);
}

int RandomRange(int low, int high)
{
    // The whole sum, scaled by 32768, is exact in integers, and C++ division
    // truncates toward zero just as the conversion from double did.
    const int64_t span = static_cast<int64_t>(high) + 1 - low;
    // Example: RandomRange(0, 5) has span 6; a draw of 32767 gives 196602 / 32768 = 5 and a draw
    // of 0 gives 0, so both ends can come up.
    return static_cast<int>((static_cast<int64_t>(low) * 32768 + span * internalRandom()) / 32768);
}

int RandomBefore(int n)
{
    return RandomRange(0, n - 1);
}

int RandomBeforeFrom(uint32_t& seed, int n)
{
    const uint32_t shared = internalRandomSeed;
    internalRandomSeed = seed;
    const int result = RandomBefore(n);
    seed = internalRandomSeed;
    internalRandomSeed = shared;
    return result;
}

int ShowRandomBefore(int n)
{
    return RandomBeforeFrom(s_showSeed, n);
}

int ViewRandomBefore(int n)
{
    // Kept in this function rather than in matchState, starting at 1 on first use.
    static uint32_t viewSeed = 1;
    return RandomBeforeFrom(viewSeed, n);
}

void SeedRound(const RoundSeeds& seeds)
{
    internalRandomSeed = seeds.shared;
    s_pieceSeed = seeds.pieces;
}

void InitRandom(int colours)
{
    numPieces = colours;
    // Both players start from the same value and make the same draws in the same order for each
    // pair, so both boards get the same pairs.
    randomSeed[0] = randomSeed[1] = s_pieceSeed;
    for (int player = 0; player < 2; player++) {
        pieceCount[player] = 0;
        grenadeTimer[player] = 40;
    }
    for (int i = 0; i < kPieceColors; i++)
        pieceMap[i] = i + 1;
    // The colour order is shuffled by the shared stream, and GetPiece only uses the first
    // numPieces entries, so which colours a round uses depends on the shared seed.
    for (int i = 0; i < kPieceColors; i++) {
        const int other = RandomBefore(kPieceColors);
        const int kept = pieceMap[i];
        pieceMap[i] = pieceMap[other];
        pieceMap[other] = kept;
    }
}

void AddExtraPiece()
{
    numPieces++;
}

// Runs one draw on the player's own stream, leaving the shared one as it was.
template <typename Draw>
static auto DrawFromStream(int player, Draw draw)
{
    const uint32_t shared = internalRandomSeed;
    internalRandomSeed = randomSeed[player];
    const auto result = draw();
    randomSeed[player] = internalRandomSeed;
    internalRandomSeed = shared;
    return result;
}

int GetPiece(int player)
{
    return DrawFromStream(player, [] { return pieceMap[RandomBefore(numPieces)]; });
}

bool GetMagic(int player)
{
    return DrawFromStream(player, [] { return RandomBefore(19) == 0; });
}

bool GetGrenade(int player)
{
    pieceCount[player]++;
    if (pieceCount[player] != grenadeTimer[player])
        return false;
    // Example: the first grenade comes on piece 40, the next on 40 + 60 = 100, then on 250.
    grenadeTimer[player] += 3 * grenadeTimer[player] / 2;
    return true;
}
