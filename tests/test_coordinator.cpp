// The coordinator's rules on a table of messages and a clock of its own:
// codes are handed out, paired once, repeated to a side that lost an
// answer, and forgotten; one address cannot flood it, nor can all the
// hosts together fill its memory past the cap.
#include <gtest/gtest.h>

#include <cstring>

#include "coordaddress.h"
#include "coordinator.h"

namespace {

class CoordinatorTest : public ::testing::Test {
protected:
    CoordinatorTest() { Start(CoordinatorLimits()); }

    void Start(const CoordinatorLimits& limits)
    {
        coordinator_.reset(new Coordinator(limits, [this] { return draws_++ * 2654435761u; }));
    }

    // What the coordinator answered `from`, and to whom else it spoke.
    std::vector<std::pair<CoordAddress, CoordMessage>> Send(const CoordAddress& from, const CoordMessage& message)
    {
        uint8_t bytes[kCoordLongMessageBytes];
        const size_t size = EncodeCoordMessage(message, bytes);
        std::vector<CoordDatagram> out;
        coordinator_->Receive(from, bytes, size, now_, &out);
        std::vector<std::pair<CoordAddress, CoordMessage>> answers;
        for (const CoordDatagram& d : out) {
            CoordMessage m;
            EXPECT_TRUE(DecodeCoordMessage(d.bytes, d.size, &m));
            answers.push_back({d.to, m});
        }
        return answers;
    }

    CoordMessage Only(const std::vector<std::pair<CoordAddress, CoordMessage>>& answers, const CoordAddress& to)
    {
        EXPECT_EQ(answers.size(), 1u);
        if (answers.empty())
            return CoordMessage();
        EXPECT_EQ(CoordKey(answers[0].first), CoordKey(to));
        return answers[0].second;
    }

    CoordMessage Host(const CoordAddress& from, const CoordAddress& local = CoordAddress())
    {
        CoordMessage ask;
        ask.type = CoordType::kHost;
        ask.local = local;
        return Only(Send(from, ask), from);
    }

    std::vector<std::pair<CoordAddress, CoordMessage>> Join(const CoordAddress& from, const std::string& code,
                                                            const CoordAddress& local = CoordAddress())
    {
        CoordMessage ask;
        ask.type = CoordType::kJoin;
        ask.code = code;
        ask.local = local;
        return Send(from, ask);
    }

    void Wait(uint64_t ms)
    {
        now_ += ms;
        coordinator_->Expire(now_);
    }

    std::unique_ptr<Coordinator> coordinator_;
    uint32_t draws_ = 1;
    uint64_t now_ = 1000;
    const CoordAddress host_ = TestAddress("203.0.113.7", 61000), hostLocal_ = TestAddress("192.168.1.20", 7777);
    const CoordAddress joiner_ = TestAddress("198.51.100.9", 52000), joinerLocal_ = TestAddress("10.0.0.5", 40123);
};

TEST_F(CoordinatorTest, PairsAHostAndAJoinerAndThenForgetsThem)
{
    const CoordMessage code = Host(host_, hostLocal_);
    ASSERT_EQ(code.type, CoordType::kCode);
    EXPECT_EQ(code.lifetimeSeconds, 600);
    // Asking again (a lost answer, or keeping the router's way open) is the same code.
    Wait(5000);
    const CoordMessage again = Host(host_, hostLocal_);
    EXPECT_EQ(again.code, code.code);
    EXPECT_EQ(again.lifetimeSeconds, 595);
    EXPECT_EQ(coordinator_->OpenCodes(), 1u);

    const auto told = Join(joiner_, code.code, joinerLocal_);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(CoordKey(told[0].first), CoordKey(joiner_));
    EXPECT_EQ(CoordKey(told[0].second.peerPublic), CoordKey(host_));
    EXPECT_EQ(CoordKey(told[0].second.peerLocal), CoordKey(hostLocal_));
    EXPECT_EQ(CoordKey(told[1].first), CoordKey(host_));
    EXPECT_EQ(CoordKey(told[1].second.peerPublic), CoordKey(joiner_));
    EXPECT_EQ(CoordKey(told[1].second.peerLocal), CoordKey(joinerLocal_));
    for (const auto& t : told) {
        EXPECT_EQ(t.second.type, CoordType::kPeer);
        EXPECT_EQ(t.second.code, code.code);
    }

    // Either side that lost its answer hears it again; a third is told the code is unknown.
    EXPECT_EQ(Host(host_).type, CoordType::kPeer);
    EXPECT_EQ(Join(joiner_, code.code).size(), 2u);
    const CoordAddress third = TestAddress("192.0.2.1", 1000);
    EXPECT_EQ(Only(Join(third, code.code), third).refusal, CoordRefusal::kUnknownCode);

    Wait(10000);
    EXPECT_EQ(coordinator_->OpenCodes(), 0u);
    EXPECT_EQ(Only(Join(joiner_, code.code), joiner_).type, CoordType::kRefused);
    // The host asking afterwards starts afresh.
    EXPECT_NE(Host(host_).code, code.code);
}

// A pair the routers kept apart gets credentials for the relay, signed with
// its secret for their code, and each side's relayed address goes to the
// other side alone; nobody else gets either.
TEST_F(CoordinatorTest, HandsAPairTheRelayAndPassesOnTheirRelayedAddresses)
{
    const CoordAddress relay = TestAddress("198.51.100.50", 3478), third = TestAddress("192.0.2.1", 1000);
    const std::string code = Host(host_).code;
    CoordMessage ask;
    ask.type = CoordType::kRelayAsk;
    ask.code = code;
    EXPECT_EQ(Only(Send(host_, ask), host_).refusal, CoordRefusal::kUnknownCode) << "not yet paired";
    Join(joiner_, code);
    EXPECT_EQ(Only(Send(host_, ask), host_).refusal, CoordRefusal::kUnknownCode) << "no relay given";

    coordinator_->UseRelay(relay, "north wind", 3600, [] { return uint64_t(1700000000 - 3600); });
    for (const CoordAddress& side : {host_, joiner_}) {
        const CoordMessage grant = Only(Send(side, ask), side);
        ASSERT_EQ(grant.type, CoordType::kRelayGrant);
        EXPECT_EQ(CoordKey(grant.relay), CoordKey(relay));
        EXPECT_EQ(grant.relayExpiry, 1700000000u);
        uint8_t signature[20];
        SignRelayUsername("north wind", "1700000000:" + code, signature);
        EXPECT_EQ(0, std::memcmp(grant.relaySignature, signature, sizeof signature));
    }
    EXPECT_EQ(Only(Send(third, ask), third).refusal, CoordRefusal::kUnknownCode);
    CoordMessage other = ask;
    other.code = code == "ABCDEF" ? "ABCDEG" : "ABCDEF";
    EXPECT_EQ(Only(Send(host_, other), host_).refusal, CoordRefusal::kUnknownCode);

    CoordMessage relayed;
    relayed.type = CoordType::kRelayed;
    relayed.code = code;
    relayed.relay = TestAddress("198.51.100.50", 40001);
    const CoordMessage toJoiner = Only(Send(host_, relayed), joiner_);
    EXPECT_EQ(toJoiner.type, CoordType::kRelayed);
    EXPECT_EQ(CoordKey(toJoiner.relay), CoordKey(relayed.relay));
    relayed.relay = TestAddress("198.51.100.50", 40002);
    EXPECT_EQ(CoordKey(Only(Send(joiner_, relayed), host_).relay), CoordKey(relayed.relay));
    EXPECT_EQ(Only(Send(third, relayed), third).refusal, CoordRefusal::kUnknownCode);

    // Asking for the relay kept the pair for another while, and no longer.
    Wait(9999);
    EXPECT_EQ(Only(Send(joiner_, relayed), host_).type, CoordType::kRelayed);
    Wait(1);
    EXPECT_EQ(Only(Send(joiner_, relayed), joiner_).refusal, CoordRefusal::kUnknownCode);
    EXPECT_EQ(coordinator_->Counts().relayGrants, 2u);
    EXPECT_EQ(coordinator_->Counts().relayedAddresses, 3u);
}

TEST_F(CoordinatorTest, AWrongOrExpiredCodeIsUnknown)
{
    const CoordMessage code = Host(host_);
    const std::string wrong = code.code == "ABCDEF" ? "ABCDEG" : "ABCDEF";
    const CoordMessage refused = Only(Join(joiner_, wrong), joiner_);
    EXPECT_EQ(refused.type, CoordType::kRefused);
    EXPECT_EQ(refused.refusal, CoordRefusal::kUnknownCode);
    // Nor can the host pair with itself.
    EXPECT_EQ(Only(Join(host_, code.code), host_).refusal, CoordRefusal::kUnknownCode);

    Wait(600000 - 1);
    EXPECT_EQ(coordinator_->OpenCodes(), 1u);
    Wait(1);
    EXPECT_EQ(coordinator_->OpenCodes(), 0u);
    EXPECT_EQ(Only(Join(joiner_, code.code), joiner_).refusal, CoordRefusal::kUnknownCode);
}

TEST_F(CoordinatorTest, OpenCodesAreCapped)
{
    CoordinatorLimits limits;
    limits.maxCodes = 3;
    Start(limits);
    for (uint16_t port = 1; port <= 3; port++)
        EXPECT_EQ(Host(TestAddress("203.0.113.7", port)).type, CoordType::kCode);
    const CoordMessage full = Host(TestAddress("203.0.113.8", 4));
    EXPECT_EQ(full.type, CoordType::kRefused);
    EXPECT_EQ(full.refusal, CoordRefusal::kFull);
    EXPECT_EQ(coordinator_->OpenCodes(), 3u);
    // A host already holding a code still hears it.
    EXPECT_EQ(Host(TestAddress("203.0.113.7", 2)).type, CoordType::kCode);
    Wait(600000);
    EXPECT_EQ(Host(TestAddress("203.0.113.8", 4)).type, CoordType::kCode);
}

TEST_F(CoordinatorTest, OneAddressCannotFloodIt)
{
    CoordinatorLimits limits;
    limits.burst = 5;
    limits.perSecond = 2;
    Start(limits);
    // Every port of one address counts against the same allowance.
    for (uint16_t port = 1; port <= 5; port++)
        EXPECT_EQ(Host(TestAddress("198.51.100.1", port)).type, CoordType::kCode) << port;
    const CoordMessage refused = Host(TestAddress("198.51.100.1", 6));
    EXPECT_EQ(refused.refusal, CoordRefusal::kTooMany);
    // Told once; after that, silence, so that the flood gets nothing back.
    CoordMessage ask;
    ask.type = CoordType::kHost;
    EXPECT_TRUE(Send(TestAddress("198.51.100.1", 7), ask).empty());
    EXPECT_EQ(coordinator_->OpenCodes(), 5u);

    // Others are served meanwhile.
    EXPECT_EQ(Host(TestAddress("198.51.100.2", 1)).type, CoordType::kCode);
    // The flooder gets a message a half second later.
    now_ += 499;
    EXPECT_TRUE(Send(TestAddress("198.51.100.1", 8), ask).empty());
    now_ += 1;
    EXPECT_EQ(Host(TestAddress("198.51.100.1", 9)).type, CoordType::kCode);
}

TEST_F(CoordinatorTest, AddressesFollowedAreCappedTooAndQuietOnesMakeRoom)
{
    CoordinatorLimits limits;
    limits.maxAddresses = 2;
    limits.burst = 2;
    limits.perSecond = 1;
    Start(limits);
    EXPECT_EQ(Host(TestAddress("192.0.2.1", 1)).type, CoordType::kCode);
    EXPECT_EQ(Host(TestAddress("192.0.2.2", 1)).type, CoordType::kCode);
    CoordMessage ask;
    ask.type = CoordType::kHost;
    EXPECT_TRUE(Send(TestAddress("192.0.2.3", 1), ask).empty());
    // Once the first two have been quiet long enough to be as new, they are let go.
    now_ += 1000;
    EXPECT_EQ(Host(TestAddress("192.0.2.3", 1)).type, CoordType::kCode);
}

TEST_F(CoordinatorTest, MalformedMessagesAndAnswersAreNotAnswered)
{
    const uint8_t junk[kCoordMessageBytes] = {'S', 'Q', 'c', 'o', 1, 9};
    std::vector<CoordDatagram> out;
    coordinator_->Receive(host_, junk, sizeof junk, now_, &out);
    EXPECT_TRUE(out.empty());
    // Messages only a coordinator sends are not taken from a game.
    CoordMessage code;
    code.type = CoordType::kCode;
    code.code = "ABCDEF";
    code.lifetimeSeconds = 1;
    EXPECT_TRUE(Send(host_, code).empty());
    EXPECT_EQ(coordinator_->Counts().malformed, 2u);
}

TEST_F(CoordinatorTest, ADrawnCodeAlreadyOpenIsDrawnAgain)
{
    // Every draw the same: the second host's code would clash, so it is told the coordinator is full.
    coordinator_.reset(new Coordinator(CoordinatorLimits(), [] { return 12345u; }));
    const CoordMessage first = Host(host_);
    EXPECT_EQ(first.type, CoordType::kCode);
    EXPECT_EQ(Host(joiner_).refusal, CoordRefusal::kFull);
    // Draws that clash once and then differ give a second code.
    uint32_t draws[] = {7, 7, 8};
    size_t next = 0;
    coordinator_.reset(new Coordinator(CoordinatorLimits(), [&] { return draws[next++]; }));
    const std::string a = Host(host_).code, b = Host(joiner_).code;
    EXPECT_NE(a, b);
    EXPECT_EQ(next, 3u);
}

} // namespace
