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
// As people write it: "10.0.0.1:4000".
std::string CoordAddressText(const CoordAddress& address);

enum class CoordType : uint8_t {
    kHost = 1,    // game -> coordinator: give me a code (sent again to keep it and the router's way open)
    kCode = 2,    // coordinator -> host: your code, and how long it lasts
    kJoin = 3,    // game -> coordinator: pair me with the host of this code
    kPeer = 4,    // coordinator -> both: the other side's addresses
    kRefused = 5, // coordinator -> game: why not
    kPunch = 6,   // game -> game: the way through, carrying the code both were given
    // Where the routers let no punch through, a relay: each side of a pair
    // asks for credentials, takes an allocation, and has its relayed
    // address passed to the other.
    kRelayAsk = 7,   // game -> coordinator: credentials for the relay (as long as the grant)
    kRelayGrant = 8, // coordinator -> game: the relay, and a signed username of the code until an expiry
    kRelayed = 9,    // game -> coordinator -> the other game: my relayed address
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
    CoordAddress relay;       // kRelayGrant: the relay; kRelayed: the relayed address
    uint64_t relayExpiry = 0; // kRelayGrant: seconds since 1970
    uint8_t relaySignature[20] = {}; // kRelayGrant: HMAC-SHA1 of the relay's secret over the username
};

const size_t kCoordMessageBytes = 24;
// The relay's ask and grant only: the grant carries a signature.
const size_t kCoordLongMessageBytes = 48;
// The first bytes of every message, which tell them from the session's packets.
constexpr uint8_t kCoordMark[4] = {'S', 'Q', 'c', 'o'};
// Writes the message's own size: `out` needs the long size for the relay's
// ask and grant.
size_t EncodeCoordMessage(const CoordMessage& message, uint8_t* out);
bool DecodeCoordMessage(const uint8_t* data, size_t size, CoordMessage* message);

// The credentials relays take for a shared secret: the username says until
// when and for which code, the signature is the secret's HMAC-SHA1 of it.
std::string RelayUsername(uint64_t expiry, const std::string& code);
void SignRelayUsername(const std::string& secret, const std::string& username, uint8_t signature[20]);
