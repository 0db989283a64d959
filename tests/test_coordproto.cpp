// The messages of games and coordinator: every kind comes back as it was
// sent, and anything a stranger could send that is not exactly a message is
// refused.
#include <gtest/gtest.h>

#include <cstring>

#include "control/coordproto.h"
#include "coordaddress.h"

namespace {

TEST(InviteCode, IsSixCharactersReadAloudWithoutDoubt)
{
    const struct {
        const char* text;
        const char* code; // null: not a code
    } cases[] = {
        {"ABCDEF", "ABCDEF"}, {"abcdef", "ABCDEF"}, {"Hk29Zq", "HK29ZQ"}, {"ABCDE", nullptr},
        {"ABCDEFG", nullptr}, {"ABCDE0", nullptr},  {"ABCDEO", nullptr},  {"ABCDE1", nullptr},
        {"ABCDEI", nullptr},  {"ABC.EF", nullptr},  {"ABC:EF", nullptr},  {"", nullptr},
    };
    for (const auto& c : cases) {
        // The sentinel shows that a refused text leaves the output string as it was, not cleared
        // and not partly written.
        std::string code = "unchanged";
        EXPECT_EQ(ReadInviteCode(c.text, &code), c.code != nullptr) << c.text;
        EXPECT_EQ(code, c.code != nullptr ? c.code : "unchanged") << c.text;
    }
    // The loop walks the alphabet up to its terminating zero and checks that none of its
    // characters is one of the four look-alikes the cases above refuse.
    for (const char* p = kInviteAlphabet; *p; p++)
        EXPECT_EQ(std::strchr("0O1I", *p), nullptr) << *p;
}

// The test builds one message of each of the nine kinds and fills only the fields that kind
// carries. It then compares every field after the round trip, so a field a kind does not carry
// must also come back at its default.
TEST(CoordMessage, EveryKindComesBackAsSent)
{
    CoordMessage host, code, join, peer, refused, punch, relayAsk, grant, relayed;
    host.type = CoordType::kHost;
    host.local = TestAddress("192.168.1.20", 7777);
    relayAsk.type = CoordType::kRelayAsk;
    relayAsk.code = "XK7P2M";
    grant.type = CoordType::kRelayGrant;
    grant.code = "XK7P2M";
    grant.relay = TestAddress("198.51.100.50", 3478);
    // This value is wider than 32 bits, so the encoding must keep more than four bytes of the
    // expiry for it to come back intact.
    grant.relayExpiry = 0x0123456789ull;
    // The cast wraps past 0xFF, so the signature runs F0 through FF and then 00 through 03. All
    // twenty bytes still differ, and a shifted or reversed copy would not match.
    for (uint8_t i = 0; i < 20; i++)
        grant.relaySignature[i] = static_cast<uint8_t>(0xF0 + i);
    relayed.type = CoordType::kRelayed;
    relayed.code = "XK7P2M";
    relayed.relay = TestAddress("198.51.100.50", 40001);
    code.type = CoordType::kCode;
    code.code = "XK7P2M";
    code.lifetimeSeconds = 600;
    join.type = CoordType::kJoin;
    join.code = "XK7P2M";
    join.local = TestAddress("10.0.0.5", 40123);
    peer.type = CoordType::kPeer;
    peer.code = "XK7P2M";
    peer.peerPublic = TestAddress("203.0.113.7", 61000);
    peer.peerLocal = TestAddress("192.168.1.20", 7777);
    refused.type = CoordType::kRefused;
    refused.refusal = CoordRefusal::kTooMany;
    punch.type = CoordType::kPunch;
    punch.code = "XK7P2M";
    for (const CoordMessage& sent : {host, code, join, peer, refused, punch, relayAsk, grant, relayed}) {
        uint8_t bytes[kCoordLongMessageBytes];
        // Only the relay ask and the relay grant encode to the long size; each other kind encodes
        // to the short one.
        const bool long_ = sent.type == CoordType::kRelayAsk || sent.type == CoordType::kRelayGrant;
        const size_t size = EncodeCoordMessage(sent, bytes);
        ASSERT_EQ(size, long_ ? kCoordLongMessageBytes : kCoordMessageBytes) << int(sent.type);
        CoordMessage got;
        ASSERT_TRUE(DecodeCoordMessage(bytes, size, &got)) << int(sent.type);
        // Decoding the same bytes at the other kind's length must fail, so a decoder cannot accept
        // a message by reading past or stopping short of its kind's size.
        EXPECT_FALSE(DecodeCoordMessage(bytes, long_ ? kCoordMessageBytes : kCoordLongMessageBytes, &got))
            << "the other size, kind " << int(sent.type);
        EXPECT_EQ(got.type, sent.type);
        EXPECT_EQ(got.code, sent.code);
        EXPECT_TRUE(SameAddress(got.local, sent.local));
        EXPECT_TRUE(SameAddress(got.peerPublic, sent.peerPublic));
        EXPECT_TRUE(SameAddress(got.peerLocal, sent.peerLocal));
        EXPECT_EQ(got.lifetimeSeconds, sent.lifetimeSeconds);
        EXPECT_EQ(got.refusal, sent.refusal);
        EXPECT_TRUE(SameAddress(got.relay, sent.relay));
        EXPECT_EQ(got.relayExpiry, sent.relayExpiry);
        EXPECT_EQ(0, std::memcmp(got.relaySignature, sent.relaySignature, sizeof got.relaySignature));
    }
}

// A valid peer message is damaged one field at a time, and each damaged copy must be refused.
TEST(CoordMessage, AnythingElseIsRefused)
{
    CoordMessage peer;
    peer.type = CoordType::kPeer;
    peer.code = "XK7P2M";
    peer.peerPublic = TestAddress("203.0.113.7", 61000);
    uint8_t good[kCoordMessageBytes];
    // The message is encoded once and copied for every case, so each damaged copy differs from a
    // message known to decode by exactly the bytes its case names.
    EncodeCoordMessage(peer, good);
    const struct {
        const char* what;
        size_t at, count;
        uint8_t value;
    } damages[] = {
        {"another mark", 0, 1, 'X'},
        {"another version", 4, 1, 2},
        {"no kind", 5, 1, 0},
        {"an unknown kind", 5, 1, 10},
        {"a zero in the code", 6, 1, '0'},
        {"an O in the code", 7, 1, 'O'},
        {"a small letter in the code", 8, 1, 'k'},
        {"a code cut short", 11, 1, 0},
        {"no public address", 12, 4, 0},
        {"no public port", 16, 2, 0},
    };
    for (const auto& d : damages) {
        uint8_t bytes[kCoordMessageBytes];
        std::memcpy(bytes, good, sizeof bytes);
        // The test writes count copies of value from offset at. By the cases' labels, the mark
        // starts at 0, the version is at 4, the kind at 5, the code at 6 through 11, the public
        // address at 12 through 15 and its port at 16 and 17.
        std::memset(bytes + d.at, d.value, d.count);
        CoordMessage got;
        EXPECT_FALSE(DecodeCoordMessage(bytes, sizeof bytes, &got)) << d.what;
    }
    CoordMessage got;
    // These cases change only the length: one byte short, and one zero byte appended, so the
    // content stays the same.
    EXPECT_FALSE(DecodeCoordMessage(good, sizeof good - 1, &got)) << "a short message";
    uint8_t longer[kCoordMessageBytes + 1] = {};
    std::memcpy(longer, good, sizeof good);
    EXPECT_FALSE(DecodeCoordMessage(longer, sizeof longer, &got)) << "a long message";

    // Bytes a kind does not use must be zero, code bytes of a kind without a
    // code among them; a code that lasts no time and an unknown refusal are none.
    CoordMessage host, code, refused, grant, relayed;
    grant.type = CoordType::kRelayGrant;
    grant.code = "XK7P2M";
    grant.relay = TestAddress("198.51.100.50", 256); // its port all in byte 16
    grant.relayExpiry = 7;                            // all in byte 25
    relayed.type = CoordType::kRelayed;
    relayed.code = "XK7P2M";
    relayed.relay = TestAddress("198.51.100.50", 40001);
    host.type = CoordType::kHost;
    code.type = CoordType::kCode;
    code.code = "XK7P2M";
    // A lifetime of 1 has all its value in the byte the stray case zeroes, offset 13, so that one
    // change makes the lifetime zero.
    code.lifetimeSeconds = 1;
    refused.type = CoordType::kRefused;
    const struct {
        const char* what;
        const CoordMessage* message;
        size_t at;
        uint8_t value;
    } strays[] = {
        {"a code in a host's request", &host, 6, 'A'},
        {"a byte past a host's address", &host, 18, 1},
        {"a byte past the last", &code, 23, 1},
        {"a code lasting no time", &code, 13, 0},
        {"no refusal", &refused, 12, 0},
        {"an unknown refusal", &refused, 12, 4},
        {"a byte past the signature", &grant, 46, 1},
        {"a grant without the relay's port", &grant, 16, 0},
        {"a grant that never expired", &grant, 25, 0},
        {"a byte past a relayed address", &relayed, 18, 1},
    };
    // Each stray case first checks that the untouched encoding decodes, so the refusal that
    // follows comes from the one changed byte alone.
    for (const auto& s : strays) {
        uint8_t bytes[kCoordLongMessageBytes];
        const size_t size = EncodeCoordMessage(*s.message, bytes);
        ASSERT_TRUE(DecodeCoordMessage(bytes, size, &got)) << s.what;
        bytes[s.at] = s.value;
        EXPECT_FALSE(DecodeCoordMessage(bytes, size, &got)) << s.what;
    }
}

} // namespace
