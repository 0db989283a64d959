#pragma once
// The packets two games exchange to play one match over the network, and
// the only code that turns the peer's bytes into values. Every field is
// checked here against fixed bounds before anything else sees it, so the
// rest of the game never meets a size, a tick or a value it did not expect.
#include <cstddef>
#include <cstdint>

// Raised whenever a packet's layout or meaning changes: games of different
// protocols refuse each other at the door.
// 2: the settings' rounds win the match, and the match ends on a results
// screen where both sides say whether they want a rematch.
const uint16_t kNetProtocolVersion = 2;
// The game version travels as text, zero-padded to this many bytes.
const size_t kNetVersionBytes = 8;
// Inputs of the sender's board re-sent in every input packet: more than
// twice the longest input delay, so a lost packet never loses a tick.
const int kNetInputWindow = 32;
// Both boards are hashed after every this many ticks of a round.
const int kNetHashInterval = 60;
// No round lasts a day of ticks; a tick beyond this is garbage.
const uint32_t kNetMaxTick = 60u * 60u * 60u * 24u;
// The input delay, in ticks, that the host may choose for a round.
const int kNetMinDelay = 2;
const int kNetMaxDelay = 8;
// Under rollback each side's own keys wait this many ticks at most.
const int kNetMaxLocalDelay = 3;
// The rounds that win a match; 0 plays on until a player leaves.
const int kNetMaxRounds = 99;
// An input byte holds one bit per action of the board, nothing more.
const uint8_t kNetInputMask = 0x3F;

enum class NetPacketType : uint8_t {
    kHello = 1,      // joiner -> host: who is knocking
    kAccept = 2,     // host -> joiner: come in
    kRefuse = 3,     // host -> joiner: go away, and why
    kSettings = 4,   // host -> joiner: the match to play
    kRoundBegin = 5, // host -> joiner: a round starts, with its input delay
    kInput = 6,      // both: the latest inputs of the sender's board
    kHash = 7,       // both: the boards' hash at a tick
    kBye = 8,        // both: leaving, and why
    kPing = 9,       // both: the sender's clock, to be echoed
    kPong = 10,      // both: an echoed clock
    kRematch = 11,   // both: wants to play the match that ended in a round again
    kNetcode = 12,   // joiner -> host, before the hello: it speaks rollback too, and which it wants
};

// How the two sides keep in step. A game of the version before rollback
// knows only lockstep, never sends the netcode packet, and never gets the
// settings' netcode byte.
enum class NetNetcode : uint8_t { kLockstep = 0, kRollback = 1 };
// "lockstep" or "rollback", as the command lines write them.
const char* NetcodeName(NetNetcode netcode);
bool ParseNetcode(const char* text, NetNetcode* out);

enum class NetRefusal : uint8_t { kVersion = 1, kBusy = 2 };
enum class NetByeReason : uint8_t { kLeft = 1, kDesync = 2, kMatchOver = 3 };

struct NetHello {
    uint16_t protocol;
    char version[kNetVersionBytes + 1]; // always zero-terminated
    uint64_t nonce;
};

struct NetSettings {
    uint32_t seeds[2];    // the shared random stream's and the piece streams'
    uint8_t difficulty[2]; // each board's handicap: 50, 70, 90 or 110
    uint8_t rounds;       // that win the match, 0 to kNetMaxRounds
    NetNetcode netcode;   // the host's choice; on the wire only when rollback
};

struct NetRoundBegin {
    uint16_t round; // from 1
    uint8_t delay;  // kNetMinDelay to kNetMaxDelay
};

struct NetInput {
    uint16_t round;
    uint32_t firstTick;
    uint8_t count; // 1 to kNetInputWindow
    uint8_t held[kNetInputWindow];
};

struct NetHash {
    uint16_t round;
    uint32_t ticks; // ticks played in the round, a multiple of kNetHashInterval
    uint64_t hash;
};

struct NetPacket {
    NetPacketType type;
    union {
        NetHello hello;
        uint64_t acceptNonce; // the joiner's nonce, echoed
        NetRefusal refusal;
        NetSettings settings;
        NetRoundBegin roundBegin;
        NetInput input;
        NetHash hash;
        NetByeReason bye;
        uint32_t clock; // ping and pong
        uint16_t rematchRound; // the match's last round: a word of an older match is told apart
        NetNetcode netcode; // the joiner's wish
    };
};

// The largest packet of any type, so a send buffer of this size always fits.
const size_t kNetMaxPacketBytes = 1 + 2 + 4 + 1 + kNetInputWindow;

// Fills `out` and returns true only when `data` is exactly one well-formed
// packet with every value in range; anything else returns false.
bool DecodeNetPacket(const uint8_t* data, size_t size, NetPacket* out);

// Writes `packet` into `buffer` (kNetMaxPacketBytes long) and returns its length.
size_t EncodeNetPacket(const NetPacket& packet, uint8_t* buffer);

// Packets already filled in, for the senders' convenience.
NetPacket NetHelloPacket(uint64_t nonce);
bool NetVersionsMatch(const NetHello& hello);
