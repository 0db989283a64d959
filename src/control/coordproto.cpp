/*
 * Encodes and decodes the small datagrams a game swaps with the coordinator and with the other
 * game, and builds and signs relay usernames. Encoding zeroes the whole message, writes the mark,
 * version, kind and, for kinds that carry one, the code, then a body that depends on the kind.
 * Decoding reads the same layout back and rejects any packet whose size, mark, version, kind, code
 * characters, field values or trailing padding differ from what the encoder would have written.
 * Addresses go as four raw IP bytes and a big-endian port, so PutAddress and GetAddress undo each
 * other.
 */
#include "control/coordproto.h"

#include <arpa/inet.h>
#include <nettle/hmac.h>

#include <cstring>

static const uint8_t kVersion = 1;
// Mark, version, kind, code; then twelve bytes that depend on the kind.
static const size_t kCodeAt = 6, kBodyAt = 12;

static bool InAlphabet(char c)
{
    // strchr also finds the terminating NUL, so a zero byte would count as in the alphabet without
    // the explicit check.
    return c != '\0' && std::strchr(kInviteAlphabet, c) != nullptr;
}

bool ReadInviteCode(const std::string& text, std::string* code)
{
    if (text.size() != kInviteCodeLength)
        return false;
    std::string upper;
    for (char c : text) {
        // Only ASCII a to z are raised: "ab3xyz" becomes "AB3XYZ", while "o" becomes "O", which
        // the alphabet leaves out, so the code is refused.
        const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (!InAlphabet(u))
            return false;
        upper += u;
    }
    *code = upper;
    return true;
}

std::string CoordAddressText(const CoordAddress& address)
{
    char text[INET_ADDRSTRLEN] = "";
    in_addr ip;
    // The address is already in network byte order, so it goes into s_addr unchanged.
    ip.s_addr = address.ip;
    inet_ntop(AF_INET, &ip, text, sizeof text);
    return std::string(text) + ":" + std::to_string(address.port);
}

static bool HasCode(CoordType type)
{
    // Host and Refused carry no code; their code bytes stay zero, and the decoder insists on it.
    return type != CoordType::kHost && type != CoordType::kRefused;
}

static size_t SizeOf(CoordType type)
{
    return type == CoordType::kRelayAsk || type == CoordType::kRelayGrant ? kCoordLongMessageBytes
                                                                           : kCoordMessageBytes;
}

std::string RelayUsername(uint64_t expiry, const std::string& code)
{
    // An expiry of 5000 and the code "ABC234" give "5000:ABC234".
    return std::to_string(expiry) + ":" + code;
}

void SignRelayUsername(const std::string& secret, const std::string& username, uint8_t signature[20])
{
    hmac_sha1_ctx hmac;
    hmac_sha1_set_key(&hmac, secret.size(), reinterpret_cast<const uint8_t*>(secret.data()));
    hmac_sha1_update(&hmac, username.size(), reinterpret_cast<const uint8_t*>(username.data()));
    // SHA1_DIGEST_SIZE is 20, which fills the whole signature.
    hmac_sha1_digest(&hmac, SHA1_DIGEST_SIZE, signature);
}

static void PutAddress(const CoordAddress& address, uint8_t* out)
{
    std::memcpy(out, &address.ip, 4);
    // High byte first: port 4000 (0x0FA0) is written as 0x0F, 0xA0.
    out[4] = static_cast<uint8_t>(address.port >> 8);
    out[5] = static_cast<uint8_t>(address.port);
}

static CoordAddress GetAddress(const uint8_t* in)
{
    CoordAddress address;
    std::memcpy(&address.ip, in, 4);
    address.port = static_cast<uint16_t>(in[4] << 8 | in[5]);
    return address;
}

size_t EncodeCoordMessage(const CoordMessage& message, uint8_t* out)
{
    const size_t size = SizeOf(message.type);
    // Zeroing the message's full size first is what leaves the zero padding the decoder demands.
    std::memset(out, 0, size);
    std::memcpy(out, kCoordMark, sizeof kCoordMark);
    out[4] = kVersion;
    out[5] = static_cast<uint8_t>(message.type);
    if (HasCode(message.type))
        std::memcpy(out + kCodeAt, message.code.data(), message.code.size() < kInviteCodeLength ? message.code.size()
                                                                                                : kInviteCodeLength);
    uint8_t* body = out + kBodyAt;
    switch (message.type) {
    case CoordType::kHost:
    case CoordType::kJoin:
        PutAddress(message.local, body);
        break;
    case CoordType::kCode:
        body[0] = static_cast<uint8_t>(message.lifetimeSeconds >> 8);
        body[1] = static_cast<uint8_t>(message.lifetimeSeconds);
        break;
    case CoordType::kPeer:
        PutAddress(message.peerPublic, body);
        PutAddress(message.peerLocal, body + 6);
        break;
    case CoordType::kRefused:
        body[0] = static_cast<uint8_t>(message.refusal);
        break;
    case CoordType::kPunch:
    case CoordType::kRelayAsk:
        break;
    case CoordType::kRelayGrant:
        PutAddress(message.relay, body);
        // The grant's body is relay (bytes 0 to 5), expiry as eight big-endian bytes (6 to 13) and
        // signature (14 to 33): 34 of the 36 bytes after the header.
        for (int i = 0; i < 8; i++)
            body[6 + i] = static_cast<uint8_t>(message.relayExpiry >> (56 - 8 * i));
        std::memcpy(body + 14, message.relaySignature, sizeof message.relaySignature);
        break;
    case CoordType::kRelayed:
        PutAddress(message.relay, body);
        break;
    }
    return size;
}

static bool LooksLikeCoordMessage(const uint8_t* data, size_t size)
{
    return (size == kCoordMessageBytes || size == kCoordLongMessageBytes) &&
           std::memcmp(data, kCoordMark, sizeof kCoordMark) == 0;
}

// The bytes from `from` on are all zero.
static bool ZeroFrom(const uint8_t* data, size_t from, size_t to)
{
    for (size_t i = from; i < to; i++) {
        if (data[i] != 0)
            return false;
    }
    return true;
}

bool DecodeCoordMessage(const uint8_t* data, size_t size, CoordMessage* message)
{
    // The size check comes first, so bytes 4 and 5 and the whole body are known to be there before
    // they are read.
    if (!LooksLikeCoordMessage(data, size) || data[4] != kVersion)
        return false;
    const uint8_t type = data[5];
    // The range test holds because the kinds are numbered without gaps from 1 to 9.
    if (type < static_cast<uint8_t>(CoordType::kHost) || type > static_cast<uint8_t>(CoordType::kRelayed))
        return false;
    CoordMessage m;
    m.type = static_cast<CoordType>(type);
    // A kind in the other size fails, such as a 24-byte kRelayGrant.
    if (size != SizeOf(m.type))
        return false;
    const char* code = reinterpret_cast<const char*>(data + kCodeAt);
    if (HasCode(m.type)) {
        for (size_t i = 0; i < kInviteCodeLength; i++) {
            if (!InAlphabet(code[i]))
                return false;
        }
        m.code.assign(code, kInviteCodeLength);
    } else if (!ZeroFrom(data, kCodeAt, kBodyAt)) {
        return false;
    }
    const uint8_t* body = data + kBodyAt;
    // The body bytes the kind reads; everything after them to the packet's end must be zero.
    size_t used = 0;
    switch (m.type) {
    case CoordType::kHost:
    case CoordType::kJoin:
        m.local = GetAddress(body);
        used = 6;
        break;
    case CoordType::kCode:
        m.lifetimeSeconds = static_cast<uint16_t>(body[0] << 8 | body[1]);
        used = 2;
        if (m.lifetimeSeconds == 0)
            return false;
        break;
    case CoordType::kPeer:
        m.peerPublic = GetAddress(body);
        m.peerLocal = GetAddress(body + 6);
        used = 12;
        // Whoever the coordinator saw sent from a real address and port.
        if (m.peerPublic.ip == 0 || m.peerPublic.port == 0)
            return false;
        break;
    case CoordType::kRefused:
        if (body[0] < static_cast<uint8_t>(CoordRefusal::kUnknownCode) ||
            body[0] > static_cast<uint8_t>(CoordRefusal::kTooMany))
            return false;
        m.refusal = static_cast<CoordRefusal>(body[0]);
        used = 1;
        break;
    case CoordType::kPunch:
    case CoordType::kRelayAsk:
        break;
    case CoordType::kRelayGrant:
        m.relay = GetAddress(body);
        for (int i = 0; i < 8; i++)
            m.relayExpiry = m.relayExpiry << 8 | body[6 + i];
        std::memcpy(m.relaySignature, body + 14, sizeof m.relaySignature);
        used = 34;
        if (m.relay.ip == 0 || m.relay.port == 0 || m.relayExpiry == 0)
            return false;
        break;
    case CoordType::kRelayed:
        m.relay = GetAddress(body);
        used = 6;
        if (m.relay.ip == 0 || m.relay.port == 0)
            return false;
        break;
    }
    // kRefused, for one, uses one body byte, so body bytes 1 to 11 of a 24-byte message must all
    // be zero.
    if (!ZeroFrom(body, used, size - kBodyAt))
        return false;
    *message = m;
    return true;
}
