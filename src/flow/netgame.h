#pragma once
// A two-player match against someone on another machine: the host plays the
// left board and the joiner the right, both screens laid out as on one
// keyboard, each board fed by its own player's keys, kept in step by
// rollback or by lockstep.
#include <cstdint>
#include <string>

#include "control/netproto.h"
#include "platform/portmap.h"
#include "rules/random.h"

struct NetGameRequest {
    bool host = false;
    std::string address; // the host to join
    uint16_t port = 0;
    std::string code;    // or the invite code to join by
};

// The coordinator that hands out invite codes, "HOST" or "HOST:PORT";
// empty for none, and then a host gets no code.
const int kCoordinatorAddressSize = 64;
extern char coordinatorAddress[kCoordinatorAddressSize];

// True while a network match is played: it is recorded as one, and keeps
// clear of the records (half of it was played on someone else's keys, and
// a name typed in would stall the other player).
extern bool networkMatch;

// The seeds of round `round` (from 1) of a match, the same on both sides.
RoundSeeds NetRoundSeeds(const NetSettings& settings, int round);

// The match's course, the same in the game and in the headless match
// runner, so that the two can play each other: both boards on keys, the
// host's handicaps and rounds to win; the match's first round (1, or the
// one after the match before) begun by this side at a tick both sides
// agree on, every later one by the game's own verdicts during a tick, from
// the seeds given it when the round before began.
void SetUpNetworkMatch(const NetSettings& settings);
void BeginNetworkRound(const NetSettings& settings, int round, bool firstOfMatch);
// True once round `round` has begun; its tick is the last of the round before.
bool NetworkRoundHasBegun(const NetSettings& settings, int round);

// The hosting game's word on its router, for its waiting screen: the
// address to tell a friend, or plainly why there is none.
std::string PortMapLine(PortMap::State state, const std::string& text, uint16_t port);

// Waits for the other player on a screen that Escape leaves, plays the
// match until one side leaves or the link fails, and says why it ended;
// the start menu follows.
void PlayNetworkGame(const NetGameRequest& request);

// Plays the match chosen in the network game's dialog, if any: hosted on
// the default port, or joined at the address typed.
void PlayChosenNetworkGame();
