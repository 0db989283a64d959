#pragma once
// The small part of TURN two games need when neither router lets the
// other's packets in: an allocation on the relay, a channel to the other
// game's relayed address, and the refreshes that keep both alive, spoken
// over the game's own socket. The relay is believed only as far as its
// packets prove: answers must come from its address, match a question
// asked, and (once the relay has named its realm) carry a valid integrity
// check; data only from the one channel bound, within the datagram's size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "control/coordproto.h"

// The game's one socket, as the relay's client and the invite's way speak through it.
class DatagramSender {
public:
    virtual ~DatagramSender() = default;
    virtual void SendDatagram(const CoordAddress& to, const uint8_t* data, size_t size) = 0;
};

// Time-limited credentials in the form relays share a secret for (made by
// the coordinator: RelayUsername, SignRelayUsername): the password is the
// signature in base64.
struct TurnCredential {
    std::string username, password;
};
TurnCredential MakeTurnCredential(const std::string& username, const uint8_t signature[20]);

// The one channel to the other game: a game has one peer.
const uint16_t kTurnChannel = 0x4000;

// ChannelData: the four-byte framing of one datagram to or from the bound
// peer. Unwrap gives the payload's place, or false for anything else.
const size_t kChannelDataHeader = 4;
bool UnwrapChannelData(const uint8_t* data, size_t size, uint16_t* channel, const uint8_t** payload,
                       size_t* payloadSize);
// The first bytes of any datagram a relay sends: a STUN message or ChannelData.
bool LooksLikeTurn(const uint8_t* data, size_t size);

// A relay that does not answer a request sent this many times, half a
// second apart, is taken to be away.
const int kTurnTries = 7;
const uint32_t kTurnRetryMs = 500;

class TurnClient {
public:
    TurnClient(DatagramSender* sender, const CoordAddress& server, const TurnCredential& credential,
               uint32_t nowMs);
    enum class Heard { kNothing, kControl, kData };
    // A datagram that came from anyone. kData: the bound peer's payload,
    // pointing into `data`.
    Heard Receive(const CoordAddress& from, const uint8_t* data, size_t size, uint32_t nowMs,
                  const uint8_t** payload, size_t* payloadSize);
    // Asks again where unanswered, and refreshes what is about to lapse.
    void Update(uint32_t nowMs);

    // The address the relay gave this game, once it did.
    bool Allocated(CoordAddress* relayed) const;
    // After Allocated: the other game's relayed address to send to.
    void BindPeer(const CoordAddress& peer, uint32_t nowMs);
    // The channel to the peer is open both for sending and receiving.
    bool Bound() const { return bound_; }
    // One datagram to the bound peer through the relay.
    void SendToPeer(const uint8_t* data, size_t size);
    // Why the relay cannot be used; empty while all goes well.
    const std::string& Problem() const { return problem_; }

private:
    enum class Ask { kAllocate, kBind, kRefresh };
    void Request(Ask ask, uint32_t nowMs);
    void Resend(uint32_t nowMs);
    void Answered(uint16_t type, const std::vector<uint8_t>& message, uint32_t nowMs);
    void Failed(const std::string& why);

    DatagramSender* sender_;
    CoordAddress server_;
    TurnCredential credential_;
    std::string realm_, nonce_;
    std::vector<uint8_t> key_; // MD5(username:realm:password), once the realm is known
    std::string problem_;

    // The one request in flight, as sent, for resending.
    bool waiting_ = false;
    Ask asked_ = Ask::kAllocate;
    uint8_t transaction_[12] = {};
    std::vector<uint8_t> sent_;
    int tries_ = 0;
    uint32_t sentAt_ = 0;
    uint32_t counter_ = 0; // makes each transaction's id differ
    int nonces_ = 0;       // fresh nonces asked for in a row

    bool allocated_ = false, bound_ = false, peerKnown_ = false;
    CoordAddress relayed_, peer_;
    uint32_t allocatedAt_ = 0, lifetimeMs_ = 0, boundAt_ = 0;
};
