#pragma once
// A two-player match against someone on another machine: the host plays the
// left board and the joiner the right, both screens laid out as on one
// keyboard, each board fed by its own player's keys, kept in step by
// rollback or by lockstep.
#include <cstdint>
#include <string>

#include "control/netproto.h"
#include "flow/netboards.h"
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
