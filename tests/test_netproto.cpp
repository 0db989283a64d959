// The network packets: each kind survives the trip through bytes, and every
// malformed, truncated or out-of-range packet is refused by the decoder.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "control/netproto.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the encoded bytes into a vector so that whole packets compare with EXPECT_EQ.
Bytes Encode(const NetPacket& packet)
{
    uint8_t buffer[kNetMaxPacketBytes];
    const size_t size = EncodeNetPacket(packet, buffer);
    return Bytes(buffer, buffer + size);
}

// Lockstep is the default netcode, so Settings() gives the shorter, lockstep-style encoding.
NetPacket Settings(NetNetcode netcode = NetNetcode::kLockstep)
{
    NetPacket p;
    p.type = NetPacketType::kSettings;
    p.settings = {{0xDEADBEEFu, 7u}, {50, 110}, 3, netcode};
    return p;
}

// The count comes from held.size(); held must fit in the packet's held array, since memcpy does
// not check.
NetPacket Input(uint16_t round, uint32_t first, std::vector<uint8_t> held)
{
    NetPacket p;
    p.type = NetPacketType::kInput;
    p.input.round = round;
    p.input.firstTick = first;
    p.input.count = static_cast<uint8_t>(held.size());
    std::memcpy(p.input.held, held.data(), held.size());
    return p;
}

NetPacket Hash(uint16_t round, uint32_t ticks, uint64_t hash)
{
    NetPacket p;
    p.type = NetPacketType::kHash;
    p.hash = {round, ticks, hash};
    return p;
}

// Fills only the field that the given type carries; every other type, such as ping and pong, gets
// the clock.
NetPacket Simple(NetPacketType type)
{
    NetPacket p;
    p.type = type;
    switch (type) {
    case NetPacketType::kAccept:
        p.acceptNonce = 0x0123456789ABCDEFull;
        break;
    case NetPacketType::kRefuse:
        p.refusal = NetRefusal::kBusy;
        break;
    case NetPacketType::kRoundBegin:
        p.roundBegin = {4, 8};
        break;
    case NetPacketType::kBye:
        p.bye = NetByeReason::kDesync;
        break;
    case NetPacketType::kRematch:
        p.rematchRound = 1;
        break;
    case NetPacketType::kNetcode:
        p.netcode = NetNetcode::kRollback;
        break;
    default:
        // A clock near the top of the range puts nonzero bits in every one of its four bytes.
        p.clock = 0xFFFFFFF0u;
        break;
    }
    return p;
}

// Every kind of packet, with values near the edges of what is allowed.
std::vector<NetPacket> EveryKind()
{
    // The second input packet uses the largest round and a full window ending at kNetMaxTick, and
    // the hash uses a tick count that is a whole number of hash intervals.
    return {NetHelloPacket(0xFEDCBA9876543210ull),
            Simple(NetPacketType::kAccept),
            Simple(NetPacketType::kRefuse),
            Settings(),
            Settings(NetNetcode::kRollback),
            Simple(NetPacketType::kRoundBegin),
            Input(1, 0, {0x3F}),
            Input(65535, kNetMaxTick - kNetInputWindow, std::vector<uint8_t>(kNetInputWindow, 0x21)),
            Hash(2, kNetHashInterval * 1000, 0x8000000000000001ull),
            Simple(NetPacketType::kBye),
            Simple(NetPacketType::kPing),
            Simple(NetPacketType::kPong),
            Simple(NetPacketType::kRematch),
            Simple(NetPacketType::kNetcode)};
}

TEST(NetPackets, EveryKindSurvivesTheTrip)
{
    // A packet that decodes and then encodes to the same bytes has lost and changed nothing on the
    // way.
    for (const NetPacket& sent : EveryKind()) {
        const Bytes bytes = Encode(sent);
        NetPacket got;
        ASSERT_TRUE(DecodeNetPacket(bytes.data(), bytes.size(), &got)) << "type " << int(sent.type);
        // Decoding and encoding again gives the very same bytes: no field is
        // lost or changed on the way.
        EXPECT_EQ(Encode(got), bytes) << "type " << int(sent.type);
    }
}

TEST(NetPackets, FieldsComeBackAsSent)
{
    Bytes bytes = Encode(Settings());
    NetPacket got;
    ASSERT_TRUE(DecodeNetPacket(bytes.data(), bytes.size(), &got));
    EXPECT_EQ(got.settings.seeds[0], 0xDEADBEEFu);
    EXPECT_EQ(got.settings.seeds[1], 7u);
    EXPECT_EQ(got.settings.difficulty[0], 50);
    EXPECT_EQ(got.settings.difficulty[1], 110);
    EXPECT_EQ(got.settings.rounds, 3);
    // Lockstep goes without its byte, as from a host of the version before.
    EXPECT_EQ(bytes.size(), 12u);
    EXPECT_EQ(got.settings.netcode, NetNetcode::kLockstep);
    bytes = Encode(Settings(NetNetcode::kRollback));
    ASSERT_TRUE(DecodeNetPacket(bytes.data(), bytes.size(), &got));
    EXPECT_EQ(got.settings.netcode, NetNetcode::kRollback);

    bytes = Encode(Input(9, 1234, {1, 2, 0x3F}));
    ASSERT_TRUE(DecodeNetPacket(bytes.data(), bytes.size(), &got));
    EXPECT_EQ(got.input.round, 9);
    EXPECT_EQ(got.input.firstTick, 1234u);
    ASSERT_EQ(got.input.count, 3);
    EXPECT_EQ(got.input.held[2], 0x3F);

    bytes = Encode(NetHelloPacket(42));
    ASSERT_TRUE(DecodeNetPacket(bytes.data(), bytes.size(), &got));
    EXPECT_EQ(got.hello.nonce, 42u);
    EXPECT_TRUE(NetVersionsMatch(got.hello));
}

TEST(NetPackets, NumbersTravelLeastSignificantByteFirst)
{
    // After the type byte, round takes two bytes, ticks four and the hash eight, each low byte
    // first: round 0x0102 goes out as 0x02, 0x01.
    const Bytes bytes = Encode(Hash(0x0102, 0x3C, 0x1122334455667788ull));
    const Bytes expected = {7, 0x02, 0x01, 0x3C, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(bytes, expected);
}

TEST(NetPackets, EveryShortenedOrLengthenedPacketIsRefused)
{
    for (const NetPacket& sent : EveryKind()) {
        Bytes bytes = Encode(sent);
        NetPacket got;
        // Rollback's settings without their last byte are a lockstep host's.
        const bool optionalLast = sent.type == NetPacketType::kSettings && sent.settings.netcode == NetNetcode::kRollback;
        // Every prefix from empty up to one byte short must be refused; bytes is never empty, so
        // the subtraction cannot wrap.
        for (size_t size = 0; size < bytes.size() - (optionalLast ? 1 : 0); size++)
            EXPECT_FALSE(DecodeNetPacket(bytes.data(), size, &got)) << "type " << int(sent.type) << " cut to " << size;
        // One extra byte, even zero, is refused as well.
        bytes.push_back(0);
        EXPECT_FALSE(DecodeNetPacket(bytes.data(), bytes.size(), &got)) << "type " << int(sent.type) << " plus a byte";
    }
}

// A valid packet with one byte changed, and whether that is still valid.
struct Mangled {
    // The case's name, which also names the test.
    const char* what;
    NetPacket packet;
    // The offset of the byte to change and its new value.
    size_t at;
    uint8_t value;
};

// Lets googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Mangled& m, std::ostream* out)
{
    *out << m.what;
}

class NetPacketValues : public ::testing::TestWithParam<Mangled> {};

TEST_P(NetPacketValues, OutOfRangeValuesAreRefused)
{
    const Mangled& c = GetParam();
    Bytes bytes = Encode(c.packet);
    ASSERT_LT(c.at, bytes.size());
    NetPacket got;
    // The unchanged packet must decode, so a refusal afterwards is caused by the one changed byte.
    ASSERT_TRUE(DecodeNetPacket(bytes.data(), bytes.size(), &got)) << "the packet before the change";
    bytes[c.at] = c.value;
    EXPECT_FALSE(DecodeNetPacket(bytes.data(), bytes.size(), &got));
}

// The input cases use the layout type at 0, round at 1 and 2, first tick at 3 to 6, count at 7 and
// held bytes from 8; the hash cases change byte 3, the low byte of ticks, from the valid 60.
INSTANTIATE_TEST_SUITE_P(
    EachField, NetPacketValues,
    ::testing::Values(Mangled{"type zero", Simple(NetPacketType::kPing), 0, 0},
                      Mangled{"type past the last", Simple(NetPacketType::kPing), 0, 12},
                      Mangled{"hello without its magic", NetHelloPacket(1), 1, 'X'},
                      Mangled{"version with a letter", NetHelloPacket(1), 7, 'b'},
                      Mangled{"version with text after its end", NetHelloPacket(1), 14, '1'},
                      Mangled{"version empty", NetHelloPacket(1), 7, 0},
                      Mangled{"refusal without a reason", Simple(NetPacketType::kRefuse), 1, 0},
                      Mangled{"refusal for an unknown reason", Simple(NetPacketType::kRefuse), 1, 3},
                      Mangled{"difficulty not on the chooser", Settings(), 9, 60},
                      Mangled{"second board's difficulty", Settings(), 10, 0},
                      Mangled{"too many rounds", Settings(), 11, kNetMaxRounds + 1},
                      // Lockstep is said by leaving the byte out, never by a zero.
                      Mangled{"settings saying lockstep aloud", Settings(NetNetcode::kRollback), 12, 0},
                      Mangled{"settings of an unknown netcode", Settings(NetNetcode::kRollback), 12, 2},
                      Mangled{"wish for an unknown netcode", Simple(NetPacketType::kNetcode), 1, 2},
                      Mangled{"round zero begins", Simple(NetPacketType::kRoundBegin), 1, 0},
                      Mangled{"delay too short", Simple(NetPacketType::kRoundBegin), 3, kNetMinDelay - 1},
                      Mangled{"delay too long", Simple(NetPacketType::kRoundBegin), 3, kNetMaxDelay + 1},
                      Mangled{"input of round zero", Input(1, 5, {1}), 1, 0},
                      Mangled{"input count zero", Input(1, 5, {1}), 7, 0},
                      Mangled{"input count beyond the window", Input(1, 5, {1}), 7, kNetInputWindow + 1},
                      Mangled{"input count beyond the bytes", Input(1, 5, {1, 2}), 7, 3},
                      Mangled{"input with an action that does not exist", Input(1, 5, {1, 2}), 9, 0x40},
                      Mangled{"input with the top bit", Input(1, 5, {1, 2}), 8, 0x80},
                      Mangled{"input tick beyond a day", Input(1, 5, {1}), 6, 0x80},
                      Mangled{"hash between intervals", Hash(1, 60, 9), 3, 61},
                      Mangled{"hash of tick zero", Hash(1, 60, 9), 3, 0},
                      Mangled{"hash of round zero", Hash(1, 60, 9), 1, 0},
                      Mangled{"bye without a reason", Simple(NetPacketType::kBye), 1, 0},
                      Mangled{"bye for an unknown reason", Simple(NetPacketType::kBye), 1, 4},
                      Mangled{"rematch of round zero", Simple(NetPacketType::kRematch), 1, 0}),
    [](const ::testing::TestParamInfo<Mangled>& info) {
        // Test names allow only letters, digits and underscores, so every other character becomes
        // '_': "type zero" becomes "type_zero".
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(NetPackets, NothingLongerThanTheLargestPacketIsRead)
{
    // 4096 bytes is far beyond any packet, and a null buffer of size 0 must also be refused
    // without being read.
    Bytes huge(4096, 6);
    NetPacket got;
    EXPECT_FALSE(DecodeNetPacket(huge.data(), huge.size(), &got));
    EXPECT_FALSE(DecodeNetPacket(nullptr, 0, &got));
}

TEST(NetPackets, VersionsMatchOnlyOnProtocolAndGameVersionBoth)
{
    NetHello hello = NetHelloPacket(1).hello;
    EXPECT_TRUE(NetVersionsMatch(hello));
    NetHello other = hello;
    // A bumped protocol number or a different game version string each break the match on its own.
    other.protocol++;
    EXPECT_FALSE(NetVersionsMatch(other));
    other = hello;
    std::strcpy(other.version, "0.9");
    EXPECT_FALSE(NetVersionsMatch(other));
}

} // namespace
