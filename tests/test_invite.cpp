// One side's way by invite code, against a coordinator and a peer played by
// the test: what it sends, when, to whom; what it believes and from whom;
// and what it tells the player when something is wrong.
#include <gtest/gtest.h>

#include <vector>

#include "control/invite.h"
#include "coordaddress.h"

namespace {

struct Sent {
    CoordAddress to;
    CoordMessage message;
};

const CoordAddress kRelay = TestAddress("10.77.0.3", 3478);

class Recorder : public DatagramSender {
public:
    void SendDatagram(const CoordAddress& to, const uint8_t* data, size_t size) override
    {
        // The relay is spoken to in its own protocol.
        if (SameAddress(to, kRelay)) {
            toRelay.push_back(std::vector<uint8_t>(data, data + size));
            return;
        }
        Sent sent{to, CoordMessage()};
        EXPECT_TRUE(DecodeCoordMessage(data, size, &sent.message));
        log.push_back(sent);
    }
    // What went to `to` since the last look, and forgets everything.
    std::vector<CoordMessage> To(const CoordAddress& to)
    {
        std::vector<CoordMessage> found;
        for (const Sent& s : log) {
            if (SameAddress(s.to, to))
                found.push_back(s.message);
        }
        log.clear();
        return found;
    }
    std::vector<Sent> log;
    std::vector<std::vector<uint8_t>> toRelay;
};

const CoordAddress kCoordinator = TestAddress("10.77.0.1", 7778);
const CoordAddress kLocal = TestAddress("192.168.1.2", 7777);
const CoordAddress kPeerPublic = TestAddress("10.77.2.2", 40185), kPeerLocal = TestAddress("192.168.2.2", 40185);

class InviteTest : public ::testing::Test {
protected:
    void Tell(InviteWay& way, const CoordAddress& from, const CoordMessage& message)
    {
        uint8_t bytes[kCoordLongMessageBytes];
        way.Receive(from, bytes, EncodeCoordMessage(message, bytes), now_);
    }
    CoordMessage Message(CoordType type, const std::string& code = "XK7P2M")
    {
        CoordMessage m;
        m.type = type;
        m.code = code;
        m.lifetimeSeconds = 600;
        m.peerPublic = kPeerPublic;
        m.peerLocal = kPeerLocal;
        return m;
    }
    void Pass(InviteWay& way, uint32_t ms)
    {
        for (uint32_t i = 0; i < ms; i += 10) {
            now_ += 10;
            way.Update(now_);
        }
    }

    Recorder sent_;
    uint32_t now_ = 5000;
};

TEST_F(InviteTest, AHostAsksForACodeKeepsItAndPunchesOnceTold)
{
    InviteWay way(&sent_, kCoordinator, kLocal, true, "", now_);
    std::vector<CoordMessage> asked = sent_.To(kCoordinator);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type, CoordType::kHost);
    EXPECT_TRUE(SameAddress(asked[0].local, kLocal));
    // Asked again each second while unanswered.
    Pass(way, 1000);
    EXPECT_EQ(sent_.To(kCoordinator).size(), 1u);

    // Only the coordinator's own address speaks for it.
    Tell(way, TestAddress("10.77.0.9", 7778), Message(CoordType::kCode, "BADBAD"));
    EXPECT_EQ(way.Code(), "");
    Tell(way, kCoordinator, Message(CoordType::kCode));
    EXPECT_EQ(way.Code(), "XK7P2M");
    // Then every five seconds, which keeps the code and the router's way open.
    Pass(way, 4990);
    EXPECT_TRUE(sent_.To(kCoordinator).empty());
    Pass(way, 10);
    EXPECT_EQ(sent_.To(kCoordinator).size(), 1u);

    // Paired: punches to both of the joiner's addresses at once, and then
    // every tenth of a second, and no more asking.
    Tell(way, kCoordinator, Message(CoordType::kPeer));
    EXPECT_EQ(sent_.log.size(), 2u);
    EXPECT_EQ(sent_.To(kPeerPublic).size(), 1u);
    Pass(way, 1000);
    EXPECT_EQ(sent_.To(kPeerLocal).size(), 10u);
    Pass(way, 1000);
    const std::vector<CoordMessage> punches = sent_.To(kPeerPublic);
    ASSERT_EQ(punches.size(), 10u);
    EXPECT_EQ(punches[0].type, CoordType::kPunch);
    EXPECT_EQ(punches[0].code, "XK7P2M");
}

TEST_F(InviteTest, OnlyTheNamedPeerWithTheCodeOpensTheWay)
{
    InviteWay way(&sent_, kCoordinator, kLocal, false, "XK7P2M", now_);
    CoordAddress at;
    NetPath path;
    // A punch before the coordinator named anyone is nobody's.
    Tell(way, kPeerPublic, Message(CoordType::kPunch));
    EXPECT_FALSE(way.Opened(&at, &path));
    Tell(way, kCoordinator, Message(CoordType::kPeer));
    Tell(way, TestAddress("10.77.3.3", 40185), Message(CoordType::kPunch));
    Tell(way, kPeerPublic, Message(CoordType::kPunch, "ABCDEF"));
    // Nor does a coordinator's message from the peer count.
    Tell(way, kPeerPublic, Message(CoordType::kCode));
    EXPECT_FALSE(way.Opened(&at, &path));
    sent_.log.clear();

    Tell(way, kPeerPublic, Message(CoordType::kPunch));
    ASSERT_TRUE(way.Opened(&at, &path));
    EXPECT_TRUE(SameAddress(at, kPeerPublic));
    EXPECT_EQ(path, NetPath::kPunched);
    // Answered at once, so that the other side hears the way is open too.
    EXPECT_EQ(sent_.To(kPeerPublic).size(), 1u);
    // From then on, punches go only where the answer came from.
    Pass(way, 1000);
    EXPECT_EQ(sent_.To(kPeerPublic).size(), 10u);
    Pass(way, 1000);
    EXPECT_TRUE(sent_.To(kPeerLocal).empty());
    // Once the match is under way nothing more is sent.
    way.Stop();
    Pass(way, 1000);
    EXPECT_TRUE(sent_.log.empty());
}

TEST_F(InviteTest, APeerOnTheSameNetworkIsReachedDirectly)
{
    InviteWay way(&sent_, kCoordinator, kLocal, false, "XK7P2M", now_);
    Tell(way, kCoordinator, Message(CoordType::kPeer));
    Tell(way, kPeerLocal, Message(CoordType::kPunch));
    CoordAddress at;
    NetPath path;
    ASSERT_TRUE(way.Opened(&at, &path));
    EXPECT_TRUE(SameAddress(at, kPeerLocal));
    EXPECT_EQ(path, NetPath::kDirect);
}

// Punches unanswered for a while: the side asks the coordinator for the
// relay, believes only a grant for its own code from the coordinator, and
// takes an allocation on the relay it names, still punching meanwhile.
TEST_F(InviteTest, WhereNoPunchGetsThroughTheRelayIsAskedFor)
{
    InviteWay way(&sent_, kCoordinator, kLocal, false, "XK7P2M", now_);
    Tell(way, kCoordinator, Message(CoordType::kPeer));
    Pass(way, kRelayAfterMs - 10);
    for (const CoordMessage& m : sent_.To(kCoordinator))
        EXPECT_NE(m.type, CoordType::kRelayAsk) << "asked too soon";
    Pass(way, 10);
    std::vector<CoordMessage> asked = sent_.To(kCoordinator);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type, CoordType::kRelayAsk);
    EXPECT_EQ(asked[0].code, "XK7P2M");

    CoordMessage grant = Message(CoordType::kRelayGrant);
    grant.relay = kRelay;
    grant.relayExpiry = 1700000000;
    CoordMessage otherCode = grant;
    otherCode.code = "ABCDEF";
    Tell(way, kPeerPublic, grant);
    Tell(way, kCoordinator, otherCode);
    CoordAddress relay;
    EXPECT_FALSE(way.RelayGranted(&relay)) << "a grant from elsewhere, or for another code";
    EXPECT_TRUE(sent_.toRelay.empty());
    Pass(way, 500);
    asked = sent_.To(kCoordinator);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().type, CoordType::kRelayAsk) << "asked again";

    Tell(way, kCoordinator, grant);
    ASSERT_TRUE(way.RelayGranted(&relay));
    EXPECT_TRUE(SameAddress(relay, kRelay));
    ASSERT_EQ(sent_.toRelay.size(), 1u);
    EXPECT_EQ(sent_.toRelay[0][1], 0x03) << "an allocation asked for";
    Pass(way, 500);
    bool punched = false;
    for (const CoordMessage& m : sent_.To(kPeerPublic))
        punched |= m.type == CoordType::kPunch;
    EXPECT_TRUE(punched);
    CoordAddress at;
    NetPath path;
    EXPECT_FALSE(way.Opened(&at, &path)) << "open only once the relay's channel is";
    EXPECT_FALSE(way.Relay(&at));
}

TEST_F(InviteTest, WhatGoesWrongIsSaid)
{
    const struct {
        const char* what;
        bool host;
        CoordRefusal refusal; // the coordinator's answer; none for silence or no punch back
        bool answers, pairs;
        uint32_t waitMs;
        const char* problem;
    } cases[] = {
        {"wrong or expired code", false, CoordRefusal::kUnknownCode, true, false, 0,
         "no game waits under the invite code XK7P2M: it may be mistyped, or it has expired"},
        {"full", true, CoordRefusal::kFull, true, false, 0,
         "the coordinator at 10.77.0.1:7778 has no room for another code just now"},
        {"too many", false, CoordRefusal::kTooMany, true, false, 0,
         "the coordinator at 10.77.0.1:7778 turned this game away: too many requests from this address"},
        {"silent coordinator", true, CoordRefusal::kFull, false, false, kCoordinatorAnswerMs,
         "the coordinator at 10.77.0.1:7778 did not answer within 4 seconds"},
        {"no way through", false, CoordRefusal::kFull, false, true, kPunchMs,
         "the way to the other player could not be opened through the routers (tried 10.77.2.2:40185 and "
         "192.168.2.2:40185 for 10 seconds), and the coordinator offered no relay"},
    };
    for (const auto& c : cases) {
        InviteWay way(&sent_, kCoordinator, kLocal, c.host, "XK7P2M", now_);
        if (c.pairs)
            Tell(way, kCoordinator, Message(CoordType::kPeer));
        if (c.answers) {
            CoordMessage refused = Message(CoordType::kRefused, "");
            refused.refusal = c.refusal;
            Tell(way, kCoordinator, refused);
        }
        Pass(way, c.waitMs > 0 ? c.waitMs - 10 : 0);
        EXPECT_EQ(way.Problem().empty(), c.waitMs > 0) << c.what << ": said too soon";
        Pass(way, 10);
        EXPECT_EQ(way.Problem(), c.problem) << c.what;
        // Having said it, the side falls quiet.
        sent_.log.clear();
        Pass(way, 1000);
        EXPECT_TRUE(sent_.log.empty()) << c.what;
    }
}

} // namespace
