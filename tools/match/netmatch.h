#pragma once
// Two-player matches with scripted presses: played on one machine, or by two
// processes over the network (rollback or lockstep), each pressing for its
// own board.
// The presses are a function of the seed, the board, the round and the
// tick, so all three ways of playing a seed must end alike.
#include <cstdint>
#include <string>

#include "control/netproto.h"

struct ScriptedMatch {
    uint32_t seed = 1;
    int rounds = 2;
    // Rounds that win the match, as the game's host offers them; 0 plays
    // `rounds` rounds of a match without end. A joiner plays the host's.
    int firstTo = 0;
    enum Side { kBoth, kHost, kJoin } side = kBoth;
    std::string host; // the joiner's host to join
    uint16_t port = 0;
    // The coordinator to ask for an invite code (a host) or to present
    // `code` to (a joiner); none when empty.
    std::string coordinator;
    uint16_t coordinatorPort = 0;
    std::string code;
    bool mapPort = false; // the host asks its router to forward the port
    // Rollback is played when both sides want it, lockstep otherwise; under
    // rollback this side's own presses wait `inputDelay` ticks.
    NetNetcode netcode = NetNetcode::kRollback;
    int inputDelay = 0;
};

// The actions held by `board` at `tick` of `round`.
uint8_t ScriptedHeld(uint32_t seed, int board, int round, uint32_t tick);

// Plays the match and prints each round's result and the boards' hash at its
// end, and the tally of a match won, on stdout, the network's figures on
// stderr; returns the exit status.
int PlayScriptedMatch(const ScriptedMatch& match);
