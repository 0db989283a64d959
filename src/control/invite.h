#pragma once
// Two games behind home routers finding each other by an invite code: the
// host asks the coordinator for a code, the joiner presents it, and the
// coordinator tells each the other's public and local addresses. Then both
// send to both of the other's addresses at once, from the socket the game
// plays on, so that each router sees its own side speak first and lets the
// other's answers in. Only the coordinator's own address may speak for it,
// and only the two addresses it named, bearing the code, for the other game.
#include <cstdint>
#include <memory>
#include <string>

#include "control/coordproto.h"
#include "control/turn.h"

// A coordinator that says nothing for this long is taken to be away: the
// player hears so within five seconds.
const uint32_t kCoordinatorAnswerMs = 4000;
// Both sides punch for this long before giving up on the way through.
const uint32_t kPunchMs = 10000;
// Punches unanswered this long after pairing: the routers are taken to be
// of the kind no punch gets through, and both sides ask for the relay
// (still punching, until the relay's channel is open).
const uint32_t kRelayAfterMs = 3000;

// How the two games reach each other: one to the other's own address
// (the same network, or no router between), through the routers by the
// punched way, or through a relay both sides sent to.
enum class NetPath { kDirect, kPunched, kRelayed };
const char* NetPathName(NetPath path);
// "HOST" or "HOST:PORT" of a coordinator, on its own default port unless
// another is named; false, with the reason, for anything else.
bool ParseCoordinatorAddress(const std::string& text, std::string* host, uint16_t* port, std::string* problem);


class InviteWay {
public:
    // A host asks for a code; a joiner presents `code`. `local` is this
    // game's own address and port, for a peer on the same network.
    InviteWay(DatagramSender* sender, const CoordAddress& coordinator, const CoordAddress& local, bool host,
              const std::string& code, uint32_t nowMs);
    ~InviteWay();
    void Receive(const CoordAddress& from, const uint8_t* data, size_t size, uint32_t nowMs);
    // Asks again, punches, and keeps the deadlines; keeps a relay's
    // allocation alive even once stopped.
    void Update(uint32_t nowMs);
    // Once the match is under way: nothing more is sent, but to a relay
    // the match goes through.
    void Stop() { stopped_ = true; }

    // The host's code once given (empty before), or the joiner's.
    const std::string& Code() const { return code_; }
    // Why there is no code, or no way through; empty while all goes well.
    const std::string& Problem() const { return problem_; }
    // True once the other game's punch came through, with where from, or
    // once the relay's channel to the other game is open (`at` is then the
    // relay).
    bool Opened(CoordAddress* at, NetPath* path) const;
    // The relay the way goes through, once it is open that way.
    bool Relay(CoordAddress* server) const;
    // The relay this side was granted, once it was: its answers are to be heard.
    bool RelayGranted(CoordAddress* server) const;

private:
    void Ask(uint32_t nowMs);
    void Punch(const CoordAddress& to);
    void Heard(const CoordMessage& message, uint32_t nowMs);
    bool FromPeer(const CoordAddress& from) const;
    void TowardRelay(uint32_t nowMs);
    void SendToCoordinator(const CoordMessage& message);

    DatagramSender* sender_;
    CoordAddress coordinator_, local_;
    bool host_;
    std::string code_;
    std::string problem_;
    bool stopped_ = false;
    bool answered_ = false; // the coordinator spoke at all
    bool paired_ = false;
    bool opened_ = false;
    CoordAddress peerPublic_, peerLocal_, openedAt_;
    uint32_t since_, askedAt_, pairedAt_ = 0, punchedAt_ = 0;

    // The relay, once asked for: its address and client, and when this
    // side last asked for it and told its relayed address.
    std::unique_ptr<TurnClient> turn_;
    CoordAddress relay_;
    bool peerRelayed_ = false;
    uint32_t relayAskedAt_ = 0, relayedToldAt_ = 0;
};
