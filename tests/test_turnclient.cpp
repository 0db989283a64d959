// The game's TURN client against a relay played by the test: what it asks,
// what it believes, and how it gives up. (tests/nat/relay.sh plays it
// against coturn itself.)
#include <gtest/gtest.h>
#include <nettle/hmac.h>
#include <nettle/md5.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/turn.h"

namespace {

// Byte strings stand for whole datagrams, both sent and received.
typedef std::vector<uint8_t> Bytes;

// This records every datagram the client sends, in order, so tests can inspect the latest request
// or count retries.
struct Outbox : DatagramSender {
    std::vector<std::pair<CoordAddress, Bytes>> sent;
    void SendDatagram(const CoordAddress& to, const uint8_t* data, size_t size) override
    {
        sent.push_back({to, Bytes(data, data + size)});
    }
    // Last reads the back of `sent`, so it needs at least one datagram, which the client's first
    // request provides.
    const Bytes& Last() const { return sent.back().second; }
};

CoordAddress Address(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint16_t port)
{
    CoordAddress address;
    // The four octets are copied in network order into ip, so 10, 77, 0, 3 reads as 10.77.0.3.
    const uint8_t bytes[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
    std::memcpy(&address.ip, bytes, 4);
    address.port = port;
    return address;
}

const CoordAddress kRelay = Address(10, 77, 0, 3, 3478);
// These are the same username and password that the credential test at the end derives, so the
// fixture signs with a real derived pair.
const TurnCredential kCredential = {"1700000000:probe", "0b0uCa1EniGpZFbvJukMiw42mb6="};

uint16_t Type(const Bytes& m)
{
    // The type is the first two header bytes in big-endian order.
    return static_cast<uint16_t>(m[0] << 8 | m[1]);
}

// The attribute's value in a message, or none.
bool Attribute(const Bytes& m, uint16_t type, Bytes* value)
{
    // Attributes start after the 20-byte header. Each has a 4-byte type and length, then a value
    // padded to a multiple of four: a 5-byte value moves `at` on by 4 + 8 = 12.
    for (size_t at = 20; at + 4 <= m.size();) {
        // The length counts only the value, not its padding.
        const size_t length = size_t(m[at + 2] << 8 | m[at + 3]);
        if ((m[at] << 8 | m[at + 1]) == type) {
            value->assign(m.begin() + long(at + 4), m.begin() + long(at + 4 + length));
            return true;
        }
        at += 4 + (length + 3) / 4 * 4;
    }
    return false;
}

Bytes Key(const std::string& realm)
{
    // This is the long-term key: MD5 of "username:realm:password", so a different realm gives a
    // different key.
    const std::string text = kCredential.username + ":" + realm + ":" + kCredential.password;
    md5_ctx md5;
    md5_init(&md5);
    md5_update(&md5, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    Bytes key(MD5_DIGEST_SIZE);
    md5_digest(&md5, key.size(), key.data());
    return key;
}

// The relay's answer of `type` to `request`, with `attributes`, signed with
// `key` unless it is empty.
Bytes Answer(const Bytes& request, uint16_t type, const std::vector<std::pair<uint16_t, Bytes>>& attributes,
             const Bytes& key = {})
{
    // The header copies bytes 4 to 19 of the request, so the answer carries the request's cookie
    // and transaction; the length is patched afterwards.
    Bytes m = {uint8_t(type >> 8), uint8_t(type), 0, 0};
    m.insert(m.end(), request.begin() + 4, request.begin() + 20);
    auto put = [&m](uint16_t t, const Bytes& v) {
        m.push_back(uint8_t(t >> 8));
        m.push_back(uint8_t(t));
        m.push_back(uint8_t(v.size() >> 8));
        m.push_back(uint8_t(v.size()));
        m.insert(m.end(), v.begin(), v.end());
        // Each value is padded with zeros to a multiple of four, the same layout that Attribute
        // walks.
        while (m.size() % 4)
            m.push_back(0);
    };
    for (const auto& a : attributes)
        put(a.first, a.second);
    auto length = [&m](size_t n) {
        m[2] = uint8_t(n >> 8);
        m[3] = uint8_t(n);
    };
    // An empty key leaves the answer unsigned, which the client must ignore.
    if (!key.empty()) {
        // The length is set to include the 24-byte integrity attribute (4 header bytes plus a
        // 20-byte SHA-1) before the HMAC is taken. The header the HMAC sees must already count the
        // attribute that follows.
        length(m.size() - 20 + 24);
        hmac_sha1_ctx hmac;
        hmac_sha1_set_key(&hmac, key.size(), key.data());
        hmac_sha1_update(&hmac, m.size(), m.data());
        Bytes check(SHA1_DIGEST_SIZE);
        hmac_sha1_digest(&hmac, check.size(), check.data());
        put(0x0008, check);
    }
    // The final length counts everything after the 20-byte header, integrity included.
    length(m.size() - 20);
    return m;
}

Bytes Error(int code, const std::string& reason)
{
    // The code is split into hundreds and remainder, so 401 becomes bytes 4 and 1, followed by the
    // reason text.
    Bytes v = {0, 0, uint8_t(code / 100), uint8_t(code % 100)};
    v.insert(v.end(), reason.begin(), reason.end());
    return v;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// 10.77.0.3:40001, as XOR-RELAYED-ADDRESS carries it.
const Bytes kRelayed = {0, 1, 0x9C ^ 0x21, 0x41 ^ 0x12, 10 ^ 0x21, 77 ^ 0x12, 0 ^ 0xA4, 3 ^ 0x42};
// 0x0258 is 600 seconds, which is why the refresh below falls 300 seconds after allocation.
const Bytes kLifetime = {0, 0, 0x02, 0x58};

struct RelayClient : ::testing::Test {
    Outbox outbox;
    // The client sends its first request as it is built, at time 1000.
    TurnClient client{&outbox, kRelay, kCredential, 1000};
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;

    // Answers are heard 10 ms after the client was built, unless a test gives another time.
    TurnClient::Heard Hear(const Bytes& m, const CoordAddress& from = kRelay, uint32_t now = 1010)
    {
        // The payload pointers are filled only for channel data and are read back through
        // `payload` and `payloadSize`.
        return client.Receive(from, m.data(), m.size(), now, &payload, &payloadSize);
    }
    // The relay asks for credentials, and the client asks again with them.
    void Challenge()
    {
        // The challenge carries the 401 error with a realm and a nonce, and the client answers it
        // with a signed request.
        Hear(Answer(outbox.Last(), 0x0113, {{0x0009, Error(401, "Unauthorized")}, {0x0014, Text("sugarquake.test")},
                                           {0x0015, Text("n1")}}));
    }
    void Allocate()
    {
        Challenge();
        // A signed success with a relayed address and lifetime completes the allocation.
        Hear(Answer(outbox.Last(), 0x0103, {{0x0016, kRelayed}, {0x000D, kLifetime}}, Key("sugarquake.test")));
    }
};

TEST_F(RelayClient, AllocatesWithTheRealmsCredentialsThenBindsTheChannel)
{
    ASSERT_EQ(outbox.sent.size(), 1u);
    EXPECT_EQ(Type(outbox.Last()), 0x0003);
    Bytes value;
    EXPECT_FALSE(Attribute(outbox.Last(), 0x0006, &value)) << "no username before the relay names its realm";
    Challenge();
    ASSERT_EQ(outbox.sent.size(), 2u);
    // Bytes 8 to 19 are the transaction ID, and the retried request must not reuse it.
    EXPECT_NE(Bytes(outbox.sent[0].second.begin() + 8, outbox.sent[0].second.begin() + 20),
              Bytes(outbox.Last().begin() + 8, outbox.Last().begin() + 20))
        << "a new transaction";
    ASSERT_TRUE(Attribute(outbox.Last(), 0x0006, &value));
    EXPECT_EQ(value, Text(kCredential.username));
    ASSERT_TRUE(Attribute(outbox.Last(), 0x0015, &value));
    EXPECT_EQ(value, Text("n1"));
    // The integrity check, last, covers the request under the long-term key.
    Bytes check;
    ASSERT_TRUE(Attribute(outbox.Last(), 0x0008, &check));
    const Bytes& signed_ = outbox.Last();
    const Bytes key = Key("sugarquake.test");
    hmac_sha1_ctx hmac;
    hmac_sha1_set_key(&hmac, key.size(), key.data());
    // Dropping the last 24 bytes leaves exactly what precedes the integrity attribute, which is
    // only correct because that attribute comes last.
    hmac_sha1_update(&hmac, signed_.size() - 24, signed_.data());
    Bytes expected(SHA1_DIGEST_SIZE);
    hmac_sha1_digest(&hmac, expected.size(), expected.data());
    EXPECT_EQ(check, expected);

    Hear(Answer(outbox.Last(), 0x0103, {{0x0016, kRelayed}, {0x000D, kLifetime}}, Key("sugarquake.test")));
    CoordAddress relayed;
    ASSERT_TRUE(client.Allocated(&relayed));
    EXPECT_EQ(CoordAddressText(relayed), "10.77.0.3:40001");

    client.BindPeer(Address(10, 77, 0, 3, 40002), 1100);
    EXPECT_EQ(Type(outbox.Last()), 0x0009);
    ASSERT_TRUE(Attribute(outbox.Last(), 0x0012, &value));
    EXPECT_EQ(value, (Bytes{0, 1, 0x9C ^ 0x21, 0x42 ^ 0x12, 10 ^ 0x21, 77 ^ 0x12, 0 ^ 0xA4, 3 ^ 0x42}));
    const uint8_t line[] = {'h', 'i'};
    client.SendToPeer(line, sizeof line);
    EXPECT_EQ(Type(outbox.Last()), 0x0009) << "nothing goes to the peer before the channel is bound";
    Hear(Answer(outbox.Last(), 0x0109, {}, Key("sugarquake.test")));
    ASSERT_TRUE(client.Bound());
    client.SendToPeer(line, sizeof line);
    // Channel data sent to the peer is the 4-byte channel header plus the raw bytes, with no
    // padding added.
    EXPECT_EQ(outbox.Last(), (Bytes{0x40, 0x00, 0, 2, 'h', 'i'}));

    const Bytes yes = {0x40, 0x00, 0, 3, 'y', 'e', 's', 0};
    EXPECT_EQ(Hear(yes), TurnClient::Heard::kData);
    // The frame declares 3 bytes, so the padding byte is left out of the payload.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), payloadSize), "yes");
    EXPECT_EQ(Hear({0x40, 0x01, 0, 3, 'y', 'e', 's'}), TurnClient::Heard::kControl) << "another channel";
    EXPECT_EQ(Hear({0x40, 0x00, 0, 3, 'y', 'e', 's'}, Address(10, 77, 0, 9, 3478)), TurnClient::Heard::kNothing)
        << "not the relay";
}

TEST_F(RelayClient, KeepsTheAllocationAndChannelAlive)
{
    Allocate();
    client.BindPeer(Address(10, 77, 0, 3, 40002), 1100);
    Hear(Answer(outbox.Last(), 0x0109, {}, Key("sugarquake.test")));
    const size_t before = outbox.sent.size();
    // The channel was bound at 1100; 239 seconds later nothing is sent, and at 240 seconds it is
    // bound again.
    client.Update(1100 + 239 * 1000);
    EXPECT_EQ(outbox.sent.size(), before);
    client.Update(1100 + 240 * 1000);
    EXPECT_EQ(Type(outbox.Last()), 0x0009) << "bound again before the permission lapses";
    Hear(Answer(outbox.Last(), 0x0109, {}, Key("sugarquake.test")), kRelay, 241100);
    client.Update(1010 + 300 * 1000);
    EXPECT_EQ(Type(outbox.Last()), 0x0004) << "refreshed halfway through the lifetime";
    // A stale nonce is taken and the refresh asked again.
    Hear(Answer(outbox.Last(), 0x0114, {{0x0009, Error(438, "Stale Nonce")}, {0x0015, Text("n2")}}), kRelay, 301010);
    Bytes nonce;
    ASSERT_TRUE(Attribute(outbox.Last(), 0x0015, &nonce));
    EXPECT_EQ(Type(outbox.Last()), 0x0004);
    EXPECT_EQ(nonce, Text("n2"));
    EXPECT_TRUE(client.Problem().empty());
}

// Answers that prove nothing leave the client as it was, still asking.
TEST_F(RelayClient, BelievesOnlyWhatTheRelayProves)
{
    Challenge();
    const Bytes request = outbox.Last();
    const Bytes key = Key("sugarquake.test");
    Bytes otherTransaction = request;
    // Flipping the last byte of the transaction ID makes the answer match no request in flight.
    otherTransaction[19] ^= 1;
    Bytes cut = Answer(request, 0x0103, {{0x0016, kRelayed}, {0x000D, kLifetime}}, key);
    // Removing four bytes cuts the integrity attribute while the header still claims the full
    // length.
    cut.resize(cut.size() - 4);
    Bytes forged = Answer(request, 0x0103, {{0x0016, kRelayed}, {0x000D, kLifetime}}, key);
    forged[30] ^= 1; // the relayed address, under the check
    const struct {
        const char* what;
        Bytes answer;
        CoordAddress from;
    } cases[] = {
        {"from elsewhere", Answer(request, 0x0103, {{0x0016, kRelayed}, {0x000D, kLifetime}}, key),
         Address(10, 77, 0, 4, 3478)},
        {"from another port", Answer(request, 0x0103, {{0x0016, kRelayed}, {0x000D, kLifetime}}, key),
         Address(10, 77, 0, 3, 3479)},
        {"another transaction", Answer(otherTransaction, 0x0103, {{0x0016, kRelayed}, {0x000D, kLifetime}}, key),
         kRelay},
        {"unsigned", Answer(request, 0x0103, {{0x0016, kRelayed}, {0x000D, kLifetime}}), kRelay},
        {"signed with another password", Answer(request, 0x0103, {{0x0016, kRelayed}, {0x000D, kLifetime}}, Key("x")),
         kRelay},
        {"changed after signing", forged, kRelay},
        {"cut short", cut, kRelay},
        {"an answer to another request", Answer(request, 0x0109, {}, key), kRelay},
    };
    // None of these answers may allocate or set a problem, because each one fails only a single
    // check.
    for (const auto& c : cases) {
        Hear(c.answer, c.from);
        CoordAddress relayed;
        EXPECT_FALSE(client.Allocated(&relayed)) << c.what;
        EXPECT_TRUE(client.Problem().empty()) << c.what;
    }
    // 600 ms after construction the client retransmits byte for byte, the same transaction, since
    // nothing it heard counted.
    client.Update(1600);
    EXPECT_EQ(outbox.Last(), request) << "asked again, the same request";
}

TEST_F(RelayClient, SaysWhyTheRelayCannotBeUsed)
{
    const std::string relay = "the relay at 10.77.0.3:3478 ";
    {
        Challenge();
        // A second 401 after the client has already sent credentials is taken as a refusal, with
        // the code and reason in the message.
        Hear(Answer(outbox.Last(), 0x0113, {{0x0009, Error(401, "Unauthorized")}, {0x0014, Text("sugarquake.test")},
                                           {0x0015, Text("n2")}}));
        EXPECT_EQ(client.Problem(), relay + "refused: 401 Unauthorized");
    }
    // Each answers the request then in flight; the `i`th answer.
    typedef std::function<Bytes(const Bytes& request, size_t i)> Relay;
    const struct {
        const char* what;
        Relay answer;
        std::string problem;
    } cases[] = {
        {"quota",
         [](const Bytes& r, size_t) { return Answer(r, 0x0113, {{0x0009, Error(486, "Allocation Quota Reached")}}); },
         relay + "refused: 486 Allocation Quota Reached"},
        {"nonces without end",
         [](const Bytes& r, size_t i) {
             return Answer(r, 0x0113, {{0x0009, Error(438, "Stale Nonce")}, {0x0014, Text("r")},
                                       {0x0015, Text("n" + std::to_string(i))}});
         },
         relay + "kept asking for a fresh nonce"},
        {"no realm",
         [](const Bytes& r, size_t) { return Answer(r, 0x0113, {{0x0009, Error(401, "Unauthorized")}, {0x0015, Text("n")}}); },
         relay + "asked for credentials without naming its realm"},
    };
    for (const auto& c : cases) {
        Outbox box;
        TurnClient fresh(&box, kRelay, kCredential, 0);
        // Up to ten answers are fed in, stopping as soon as the client reports a problem; each
        // answer replies to the client's latest request.
        for (size_t i = 0; i < 10 && fresh.Problem().empty(); i++) {
            const Bytes answer = c.answer(box.Last(), i);
            const uint8_t* p;
            size_t s;
            fresh.Receive(kRelay, answer.data(), answer.size(), 10, &p, &s);
        }
        EXPECT_EQ(fresh.Problem(), c.problem) << c.what;
    }

    Outbox box;
    TurnClient silent(&box, kRelay, kCredential, 0);
    // Stepping 100 ms at a time with no answers, the client sends kTurnTries requests and then
    // gives up.
    for (uint32_t now = 0; now <= 5000 && silent.Problem().empty(); now += 100)
        silent.Update(now);
    EXPECT_EQ(box.sent.size(), size_t(kTurnTries));
    EXPECT_EQ(silent.Problem(), relay + "did not answer within 3 seconds");
}

TEST(ChannelData, TakesOnlyWholeFramesOfAChannel)
{
    const struct {
        Bytes frame;
        bool taken;
        size_t payload;
    } cases[] = {
        {{0x40, 0x00, 0, 0}, true, 0},
        {{0x40, 0x00, 0, 2, 'h', 'i'}, true, 2},
        {{0x40, 0x00, 0, 2, 'h', 'i', 0, 0}, true, 2}, // padded to four
        {{0x7F, 0xFF, 0, 1, 'h'}, true, 1},
        {{0x40, 0x00, 0}, false, 0},
        {{0x40, 0x00, 0, 3, 'h', 'i'}, false, 0},                // longer than the datagram
        {{0x40, 0x00, 0, 0, 0, 0, 0, 0}, false, 0},              // more than padding after it
        {{0x3F, 0xFF, 0, 1, 'h'}, false, 0},                     // no channel number
        {{0x80, 0x00, 0, 1, 'h'}, false, 0},                     // nor this
    };
    for (const auto& c : cases) {
        uint16_t channel;
        const uint8_t* payload;
        // The size starts at 99 so a taken frame must overwrite it; for frames that are refused it
        // is not read.
        size_t size = 99;
        ASSERT_EQ(UnwrapChannelData(c.frame.data(), c.frame.size(), &channel, &payload, &size), c.taken)
            << testing::PrintToString(c.frame);
        if (c.taken) {
            EXPECT_EQ(size, c.payload);
        }
    }
}

// Against HMAC-SHA1 as openssl computes it:
//   echo -n "1700000000:probe" | openssl dgst -sha1 -hmac "north wind" -binary | base64
TEST(TurnCredential, IsTheSecretsSignatureOfTheExpiryAndName)
{
    const struct {
        const char* secret;
        uint64_t expiry;
        const char* name;
        const char* username;
        const char* password;
    } cases[] = {
        {"north wind", 1700000000, "probe", "1700000000:probe", "0b0uCa1EniGpZFbvJukMiw42mb6="},
        {"", 4102444800, "ABCDEF", "4102444800:ABCDEF", "WnJQ3fggXMgQDnZgcYa05rV6Ad0="},
    };
    for (const auto& c : cases) {
        uint8_t signature[20];
        // The username is expiry:name, and its 20-byte signature under the secret becomes the
        // password; an empty secret is accepted too.
        SignRelayUsername(c.secret, RelayUsername(c.expiry, c.name), signature);
        const TurnCredential credential = MakeTurnCredential(RelayUsername(c.expiry, c.name), signature);
        EXPECT_EQ(credential.username, c.username);
        EXPECT_EQ(credential.password, c.password);
    }
}

} // namespace
