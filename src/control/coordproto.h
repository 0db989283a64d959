#pragma once
// What a game and the coordinator say to each other over UDP, and what the
// two games send each other to open the way through their routers. Every
// message has the same small size, so that no answer of the coordinator is
// larger than the question (nothing to amplify), and starts with a mark no
// packet of the game's own session begins with. Nothing in a message is
// trusted: the decoder takes only the exact size, mark, version, a known
// kind, a well-formed code and zero padding.
#include <cstddef>
#include <cstdint>
#include <string>

// Six characters read aloud without doubt: no 0 or O, no 1 or I.
const size_t kInviteCodeLength = 6;
constexpr char kInviteAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// The port a coordinator listens on when none is named.
const uint16_t kDefaultCoordinatorPort = 7778;

// `text` as an invite code, in capitals, or false if it is none (any other
// length, or a character outside the alphabet). Small letters count.
bool ReadInviteCode(const std::string& text, std::string* code);

// An IPv4 address and port as the network carries the address (network
// byte order) and as people write the port.
struct CoordAddress {
    uint32_t ip = 0;
    uint16_t port = 0;
};

enum class CoordType : uint8_t {
    kHost = 1,    // game -> coordinator: give me a code (sent again to keep it and the router's way open)
    kCode = 2,    // coordinator -> host: your code, and how long it lasts
    kJoin = 3,    // game -> coordinator: pair me with the host of this code
    kPeer = 4,    // coordinator -> both: the other side's addresses
    kRefused = 5, // coordinator -> game: why not
    kPunch = 6,   // game -> game: the way through, carrying the code both were given
};
enum class CoordRefusal : uint8_t { kUnknownCode = 1, kFull = 2, kTooMany = 3 };

struct CoordMessage {
    CoordType type = CoordType::kHost;
    std::string code;         // kCode, kJoin, kPeer, kPunch
    CoordAddress local;       // kHost, kJoin: the sender's address on its own network
    CoordAddress peerPublic;  // kPeer: the other side as the coordinator saw it
    CoordAddress peerLocal;   // kPeer: the other side's address on its own network
    uint16_t lifetimeSeconds = 0; // kCode
    CoordRefusal refusal = CoordRefusal::kUnknownCode; // kRefused
};

const size_t kCoordMessageBytes = 24;
// The first bytes of every message, which tell them from the session's packets.
constexpr uint8_t kCoordMark[4] = {'S', 'Q', 'c', 'o'};
size_t EncodeCoordMessage(const CoordMessage& message, uint8_t out[kCoordMessageBytes]);
bool DecodeCoordMessage(const uint8_t* data, size_t size, CoordMessage* message);
