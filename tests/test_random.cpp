// The shared generator and the per-player piece streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "rules/random.h"

TEST(Generator, FirstDrawFromTheStartingSeed)
{
    internalRandomSeed = 1;
    // From seed 1 one step leaves 1103527590, and the draw is that seed's bits 16-30: 1103527590
    // >> 16 = 16838, with bit 31 clear.
    EXPECT_EQ(internalRandom(), 16838);
    EXPECT_EQ(internalRandomSeed, 1103527590u);
}

// The range arithmetic must match the double-precision definition for every
// value the generator can produce, including spans that are empty or negative.
TEST(Generator, RangeMatchesTheDoubleDefinitionForEveryDraw)
{
    const int ranges[][2] = {{0, 6}, {0, 18}, {0, 0}, {5, 9}, {0, -1}, {3, 1}, {-7, 7}, {0, 1000000}};
    for (const auto& range : ranges) {
        for (int value = 0; value < 32768; value++) {
            // The seed that makes the next draw return `value` in bits 16-30.
            internalRandomSeed = (static_cast<uint32_t>(value) << 16) - 12345u;
            // With the subtraction above this runs the generator one step backwards, so the step
            // RandomRange takes lands exactly on value << 16 and every draw from 0 to 32767 gets
            // tried.
            internalRandomSeed = static_cast<uint32_t>(internalRandomSeed * 4005161829u);
            const int expected =
                static_cast<int>(range[0] + (range[1] + 1.0 - range[0]) * (value / 32768.0));
            ASSERT_EQ(RandomRange(range[0], range[1]), expected) << range[0] << ".." << range[1] << " r=" << value;
        }
    }
}

TEST(Generator, RandomBeforeStaysBelowItsLimit)
{
    internalRandomSeed = 1;
    std::set<int> seen;
    for (int i = 0; i < 2000; i++) {
        // Limits of 1 and 0 both give 0; only the limit-7 draws are collected.
        EXPECT_EQ(RandomBefore(1), 0);
        EXPECT_EQ(RandomBefore(0), 0);
        const int draw = RandomBefore(7);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 7);
        seen.insert(draw);
    }
    // All seven results, 0 to 6, must turn up within the 2000 draws.
    EXPECT_EQ(seen.size(), 7u);
}

TEST(Streams, WhatIsOnlyShownLeavesThePlayedStreamsAlone)
{
    SeedRound({99, 1234});
    InitRandom(5);
    const uint32_t shared = internalRandomSeed;
    const uint32_t pieces = randomSeed[0];
    int draws[20];
    for (int& draw : draws) {
        // The twenty draws must differ somewhere, yet leave both the shared seed and player 0's
        // piece seed as they were.
        draw = ShowRandomBefore(12);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 12);
    }
    EXPECT_EQ(internalRandomSeed, shared);
    EXPECT_EQ(randomSeed[0], pieces);
    EXPECT_TRUE(std::any_of(draws, draws + 20, [&](int draw) { return draw != draws[0]; }));
}

TEST(Streams, ARoundsSeedsDecideItsSharedDrawsAndItsPieces)
{
    std::vector<int> rounds[2];
    for (std::vector<int>& drawn : rounds) {
        SeedRound({99, 1234});
        InitRandom(5);
        for (int i = 0; i < 30; i++) {
            drawn.push_back(RandomBefore(100));
            // Draws alternate, a shared draw and then a piece, so the odd positions hold the
            // pieces.
            drawn.push_back(GetPiece(0));
        }
    }
    EXPECT_EQ(rounds[0], rounds[1]);
    // Only the second seed changes here, and the pieces dealt must change with it.
    SeedRound({99, 1235});
    InitRandom(5);
    std::vector<int> otherPieces;
    for (int i = 0; i < 30; i++)
        otherPieces.push_back(GetPiece(0));
    std::vector<int> firstPieces;
    for (size_t i = 1; i < rounds[0].size(); i += 2)
        firstPieces.push_back(rounds[0][i]);
    EXPECT_NE(otherPieces, firstPieces);
}

TEST(PieceStreams, BothPlayersGetTheSamePairsAndTheSharedStreamIsUntouched)
{
    internalRandomSeed = 1;
    InitRandom(5);
    // InitRandom sets how many colours are in play and starts both players' piece seeds equal.
    EXPECT_EQ(numPieces, 5);
    EXPECT_EQ(randomSeed[0], randomSeed[1]);

    const uint32_t shared = internalRandomSeed;
    for (int pair = 0; pair < 50; pair++) {
        // Each player takes two pieces and a magic flag per pair, and player 1 drawing after
        // player 0 still matches.
        const int a0 = GetPiece(0), b0 = GetPiece(0);
        const bool m0 = GetMagic(0);
        const int a1 = GetPiece(1), b1 = GetPiece(1);
        const bool m1 = GetMagic(1);
        ASSERT_EQ(a0, a1);
        ASSERT_EQ(b0, b1);
        ASSERT_EQ(m0, m1);
    }
    EXPECT_EQ(internalRandomSeed, shared);
}

TEST(PieceStreams, OnlyTheColoursInPlayAreDealtUntilAnotherIsAdded)
{
    internalRandomSeed = 1;
    InitRandom(3);
    // pieceMap holds 1 to 7 once each in some order, and the first numPieces entries are the
    // colours dealt.
    std::vector<int> sorted(pieceMap, pieceMap + kPieceColors);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

    std::set<int> dealt;
    for (int i = 0; i < 300; i++)
        dealt.insert(GetPiece(0));
    EXPECT_EQ(dealt, (std::set<int>{pieceMap[0], pieceMap[1], pieceMap[2]}));

    // dealt keeps what the first 300 pieces added, so the set must grow by pieceMap[3] alone.
    AddExtraPiece();
    EXPECT_EQ(numPieces, 4);
    for (int i = 0; i < 300; i++)
        dealt.insert(GetPiece(0));
    EXPECT_EQ(dealt, (std::set<int>{pieceMap[0], pieceMap[1], pieceMap[2], pieceMap[3]}));
}

TEST(PieceStreams, GrenadesComeAtFortyHundredAndTwoHundredFifty)
{
    // After InitRandom, player 1's grenades come on calls 40, 100 and 250, and asking for them
    // deals no piece to player 0.
    InitRandom(5);
    std::vector<int> grenades;
    for (int call = 1; call <= 300; call++) {
        if (GetGrenade(1))
            grenades.push_back(call);
    }
    EXPECT_EQ(grenades, (std::vector<int>{40, 100, 250}));
    EXPECT_EQ(grenadeTimer[1], 625);
    EXPECT_EQ(pieceCount[0], 0);
}
