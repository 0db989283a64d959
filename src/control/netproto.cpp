/*
 * Converts between NetPacket values and little-endian byte strings. Reader walks a received span,
 * and a read that would pass its end fails. Writer appends to the caller's buffer. DecodeNetPacket
 * reads the type byte, hands the rest to DecodeBody, which range-checks every field of that type,
 * and then requires every byte to have been consumed. EncodeNetPacket writes the same layout in
 * the same order, so a field changed in one must change in the other.
 */
#include "control/netproto.h"

#include <cstring>
#include <initializer_list>

// Every number goes over the wire least significant byte first, whatever the
// machines at either end.
namespace {

// Reads fields from a fixed span; a read either succeeds whole or fails leaving the position
// unchanged, so at_ never passes size_.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Since at_ never exceeds size_, size_ - at_ cannot wrap. Example: bytes 0x34 0x12 taken as 2
    // give 0x1234.
    bool Take(size_t bytes, uint64_t* value)
    {
        if (size_ - at_ < bytes)
            return false;
        *value = 0;
        for (size_t i = 0; i < bytes; i++)
            *value |= static_cast<uint64_t>(data_[at_ + i]) << (8 * i);
        at_ += bytes;
        return true;
    }
    // The width is the target type's size, so a uint16_t takes 2 bytes and a uint8_t one.
    template <typename T> bool Read(T* out)
    {
        uint64_t value;
        if (!Take(sizeof(T), &value))
            return false;
        *out = static_cast<T>(value);
        return true;
    }
    // A raw copy with no byte reordering, for text and input bytes.
    bool ReadBytes(uint8_t* out, size_t bytes)
    {
        if (size_ - at_ < bytes)
            return false;
        std::memcpy(out, data_ + at_, bytes);
        at_ += bytes;
        return true;
    }
    // True only once every byte was consumed; the decoders use it to reject trailing bytes.
    bool AtEnd() const { return at_ == size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

class Writer {
public:
    explicit Writer(uint8_t* buffer) : buffer_(buffer) {}
    template <typename T> void Write(T value)
    {
        // Each byte is the value shifted down 8 bits per position, low byte first: 0x1234 as a
        // uint16_t writes 0x34, then 0x12.
        for (size_t i = 0; i < sizeof(T); i++)
            buffer_[at_++] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    }
    void WriteBytes(const void* bytes, size_t count)
    {
        std::memcpy(buffer_ + at_, bytes, count);
        at_ += count;
    }
    size_t Length() const { return at_; }

private:
    uint8_t* buffer_;
    size_t at_ = 0;
};

// Keeps stray datagrams of other programs from ever passing for a greeting.
const uint8_t kHelloMagic[4] = {'S', 'Q', 'N', 'P'};

// Only the four handicaps are accepted; any other byte, such as 60, rejects the settings.
bool ValidDifficulty(uint8_t value)
{
    return value == 50 || value == 70 || value == 90 || value == 110;
}

// A version is digits and dots, zero-padded; it may be shown to the player.
bool ValidVersion(const char* text)
{
    // length counts characters up to the first zero or kNetVersionBytes. Example "1.20": length 4,
    // so positions 0 to 3 must be digits or dots and 4 to 7 zero; a letter, a non-zero byte after
    // the first zero, or an empty text fails.
    size_t length = 0;
    while (length < kNetVersionBytes && text[length] != '\0')
        length++;
    if (length == 0)
        return false;
    for (size_t i = 0; i < kNetVersionBytes; i++) {
        const char c = text[i];
        const bool ok = i < length ? (c == '.' || (c >= '0' && c <= '9')) : c == '\0';
        if (!ok)
            return false;
    }
    return true;
}

bool DecodeHello(Reader& in, NetHello* hello)
{
    uint8_t magic[sizeof kHelloMagic];
    // The magic comes first, so a datagram without it is rejected before any field is read.
    if (!in.ReadBytes(magic, sizeof magic) || std::memcmp(magic, kHelloMagic, sizeof magic) != 0)
        return false;
    // Zeroing first leaves the byte past kNetVersionBytes as the terminator once exactly
    // kNetVersionBytes are copied.
    std::memset(hello->version, 0, sizeof hello->version);
    return in.Read(&hello->protocol) &&
           in.ReadBytes(reinterpret_cast<uint8_t*>(hello->version), kNetVersionBytes) &&
           ValidVersion(hello->version) && in.Read(&hello->nonce);
}

bool DecodeNetcode(Reader& in, NetNetcode* netcode)
{
    uint8_t value;
    // Only 0 and 1 are accepted; 2 or more fails.
    if (!in.Read(&value) || value > static_cast<uint8_t>(NetNetcode::kRollback))
        return false;
    *netcode = static_cast<NetNetcode>(value);
    return true;
}

bool DecodeSettings(Reader& in, NetSettings* settings)
{
    // All five fields are read before any is checked: seeds take 4 bytes each, each difficulty one
    // byte, and rounds one byte of at most kNetMaxRounds.
    if (!(in.Read(&settings->seeds[0]) && in.Read(&settings->seeds[1]) && in.Read(&settings->difficulty[0]) &&
          in.Read(&settings->difficulty[1]) && in.Read(&settings->rounds) &&
          ValidDifficulty(settings->difficulty[0]) && ValidDifficulty(settings->difficulty[1]) &&
          settings->rounds <= kNetMaxRounds))
        return false;
    // The host of the version before rollback sends no netcode byte; a
    // host that chose lockstep leaves it out the same way.
    settings->netcode = NetNetcode::kLockstep;
    // A body ending right after rounds means lockstep; a further byte must be 1, so an explicit 0
    // is rejected, matching the encoder, which writes the byte only for rollback.
    return in.AtEnd() || (DecodeNetcode(in, &settings->netcode) && settings->netcode == NetNetcode::kRollback);
}

bool DecodeInput(Reader& in, NetInput* input)
{
    if (!in.Read(&input->round) || !in.Read(&input->firstTick) || !in.Read(&input->count))
        return false;
    // count is checked before the copy, so at most kNetInputWindow bytes go into held. The tick
    // limit is written as a subtraction so it cannot overflow: with count 32, firstTick may be at
    // most kNetMaxTick minus 32.
    if (input->round == 0 || input->count == 0 || input->count > kNetInputWindow ||
        input->firstTick > kNetMaxTick - input->count)
        return false;
    if (!in.ReadBytes(input->held, input->count))
        return false;
    for (int i = 0; i < input->count; i++) {
        // Any bit outside kNetInputMask, such as 0x40, rejects the whole packet.
        if (input->held[i] & ~kNetInputMask)
            return false;
    }
    return true;
}

bool DecodeBody(Reader& in, NetPacket* out)
{
    // Each case reads the body that EncodeNetPacket writes for that type and checks its ranges.
    switch (out->type) {
    case NetPacketType::kHello:
        return DecodeHello(in, &out->hello);
    case NetPacketType::kAccept:
        return in.Read(&out->acceptNonce);
    case NetPacketType::kRefuse: {
        uint8_t reason;
        // Only kVersion (1) and kBusy (2) are accepted.
        if (!in.Read(&reason) || reason < 1 || reason > 2)
            return false;
        out->refusal = static_cast<NetRefusal>(reason);
        return true;
    }
    case NetPacketType::kSettings:
        return DecodeSettings(in, &out->settings);
    case NetPacketType::kRoundBegin:
        // The round must be at least 1 and the delay within kNetMinDelay to kNetMaxDelay: 2 to 8
        // passes, 1 or 9 fails.
        return in.Read(&out->roundBegin.round) && in.Read(&out->roundBegin.delay) && out->roundBegin.round > 0 &&
               out->roundBegin.delay >= kNetMinDelay && out->roundBegin.delay <= kNetMaxDelay;
    case NetPacketType::kInput:
        return DecodeInput(in, &out->input);
    case NetPacketType::kHash:
        // Example: ticks of 120 passes, 90 fails as not a multiple of kNetHashInterval, and 0
        // fails.
        return in.Read(&out->hash.round) && in.Read(&out->hash.ticks) && in.Read(&out->hash.hash) &&
               out->hash.round > 0 && out->hash.ticks > 0 && out->hash.ticks <= kNetMaxTick &&
               out->hash.ticks % kNetHashInterval == 0;
    case NetPacketType::kBye: {
        uint8_t reason;
        // 1 to 3, the three NetByeReason values.
        if (!in.Read(&reason) || reason < 1 || reason > 3)
            return false;
        out->bye = static_cast<NetByeReason>(reason);
        return true;
    }
    case NetPacketType::kPing:
    case NetPacketType::kPong:
        return in.Read(&out->clock);
    case NetPacketType::kRematch:
        return in.Read(&out->rematchRound) && out->rematchRound > 0;
    case NetPacketType::kNetcode:
        return DecodeNetcode(in, &out->netcode);
    }
    return false;
}

} // namespace

bool DecodeNetPacket(const uint8_t* data, size_t size, NetPacket* out)
{
    // Null, empty or oversized input is rejected before reading; with size at least 1, the type
    // byte read below always succeeds.
    if (data == nullptr || size == 0 || size > kNetMaxPacketBytes)
        return false;
    Reader in(data, size);
    uint8_t type;
    in.Read(&type);
    // Types outside kHello to kNetcode, 1 to 12, are rejected.
    if (type < static_cast<uint8_t>(NetPacketType::kHello) || type > static_cast<uint8_t>(NetPacketType::kNetcode))
        return false;
    out->type = static_cast<NetPacketType>(type);
    // Trailing bytes make a packet as wrong as missing ones.
    return DecodeBody(in, out) && in.AtEnd();
}

size_t EncodeNetPacket(const NetPacket& packet, uint8_t* buffer)
{
    // The Writer relies on buffer holding kNetMaxPacketBytes, as the declaration requires.
    Writer out(buffer);
    out.Write(static_cast<uint8_t>(packet.type));
    switch (packet.type) {
    case NetPacketType::kHello:
        // A hello is 23 bytes: the type, 4 of magic, 2 of protocol, 8 of version and 8 of nonce.
        out.WriteBytes(kHelloMagic, sizeof kHelloMagic);
        out.Write(packet.hello.protocol);
        out.WriteBytes(packet.hello.version, kNetVersionBytes);
        out.Write(packet.hello.nonce);
        break;
    case NetPacketType::kAccept:
        out.Write(packet.acceptNonce);
        break;
    case NetPacketType::kRefuse:
        out.Write(static_cast<uint8_t>(packet.refusal));
        break;
    case NetPacketType::kSettings:
        out.Write(packet.settings.seeds[0]);
        out.Write(packet.settings.seeds[1]);
        out.Write(packet.settings.difficulty[0]);
        out.Write(packet.settings.difficulty[1]);
        out.Write(packet.settings.rounds);
        // Lockstep settings leave the byte out, 12 bytes in all, the layout of the version before
        // rollback; rollback adds one for 13.
        if (packet.settings.netcode == NetNetcode::kRollback)
            out.Write(static_cast<uint8_t>(packet.settings.netcode));
        break;
    case NetPacketType::kRoundBegin:
        out.Write(packet.roundBegin.round);
        out.Write(packet.roundBegin.delay);
        break;
    case NetPacketType::kInput:
        out.Write(packet.input.round);
        out.Write(packet.input.firstTick);
        out.Write(packet.input.count);
        // Only count bytes of held are sent, not the whole window.
        out.WriteBytes(packet.input.held, packet.input.count);
        break;
    case NetPacketType::kHash:
        out.Write(packet.hash.round);
        out.Write(packet.hash.ticks);
        out.Write(packet.hash.hash);
        break;
    case NetPacketType::kBye:
        out.Write(static_cast<uint8_t>(packet.bye));
        break;
    case NetPacketType::kPing:
    case NetPacketType::kPong:
        out.Write(packet.clock);
        break;
    case NetPacketType::kRematch:
        out.Write(packet.rematchRound);
        break;
    case NetPacketType::kNetcode:
        out.Write(static_cast<uint8_t>(packet.netcode));
        break;
    }
    return out.Length();
}

NetPacket NetHelloPacket(uint64_t nonce)
{
    NetPacket packet;
    packet.type = NetPacketType::kHello;
    packet.hello.protocol = kNetProtocolVersion;
    // Zeroed first, so the version is zero-padded to kNetVersionBytes and the last byte keeps the
    // terminator.
    std::memset(packet.hello.version, 0, sizeof packet.hello.version);
    std::strncpy(packet.hello.version, SUGARQUAKE_VERSION, kNetVersionBytes);
    packet.hello.nonce = nonce;
    return packet;
}

bool NetVersionsMatch(const NetHello& hello)
{
    // Both the protocol number and the exact version text must agree.
    return hello.protocol == kNetProtocolVersion && std::strcmp(hello.version, SUGARQUAKE_VERSION) == 0;
}

const char* NetcodeName(NetNetcode netcode)
{
    // Any value but rollback is named lockstep.
    return netcode == NetNetcode::kRollback ? "rollback" : "lockstep";
}

bool ParseNetcode(const char* text, NetNetcode* out)
{
    // Matching is exact and case-sensitive; when nothing matches, out is left untouched.
    for (NetNetcode netcode : {NetNetcode::kLockstep, NetNetcode::kRollback}) {
        if (std::strcmp(text, NetcodeName(netcode)) == 0) {
            *out = netcode;
            return true;
        }
    }
    return false;
}
