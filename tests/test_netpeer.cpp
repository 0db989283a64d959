// Hosts and joiners over real sockets on the loopback address: strangers,
// half-open connections, a port where nothing listens and a name server
// that never answers must not keep a player from a match, nor leave one
// waiting without a word.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "control/netpeer.h"

namespace {

const NetSettings kSettings = {{11, 22}, {90, 70}, 0, NetNetcode::kLockstep};

uint32_t RealMs()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count()) + 1;
}

NetIp Loopback(int last)
{
    return htonl(0x7F000000u | static_cast<uint32_t>(last));
}

// Hosts on a port of its own, so that tests run side by side never meet.
uint16_t HostSomewhere(NetPeer* host)
{
    std::string problem;
    for (int attempt = 0; attempt < 50; attempt++) {
        const uint16_t port = static_cast<uint16_t>(20000 + (getpid() * 131 + attempt * 977 + RealMs()) % 40000);
        if (host->Open(true, "", port, kSettings, &problem))
            return port;
    }
    ADD_FAILURE() << "no port to host on: " << problem;
    return 0;
}

// Services every side until `done` holds or `ms` have passed; false then.
bool ServeUntil(std::vector<NetPeer*> sides, uint32_t ms, const std::function<bool()>& done,
                const std::function<void()>& meanwhile = [] {})
{
    const uint32_t start = RealMs();
    while (!done()) {
        if (RealMs() - start > ms)
            return false;
        for (NetPeer* side : sides)
            side->Service(1, RealMs());
        meanwhile();
    }
    return true;
}

bool In(NetPeer& peer)
{
    return peer.Session() != nullptr && peer.Session()->Connected();
}

// What a stranger does once its connection is up, and what the host says of
// it: nothing for one gone, that the host is busy for one still there when
// the match begins, the reason for one of another version.
struct Stranger {
    const char* name;
    void (*act)(NetLink& link, int peer);
    const char* told;
};

const Stranger kStrangers[] = {
    {"connects and leaves", [](NetLink& link, int peer) { link.Disconnect(peer); }, ""},
    {"connects and says nothing", [](NetLink&, int) {}, "a match is being played"},
    {"connects and sends junk",
     [](NetLink& link, int peer) {
         const uint8_t junk[] = {0xFF, 0x00, 0x13, 0x37, 0x42};
         for (int i = 0; i < 5; i++)
             link.Send(peer, junk, sizeof junk - i, i % 2 == 0);
     },
     "a match is being played"},
    {"greets as another version",
     [](NetLink& link, int peer) {
         NetPacket hello = NetHelloPacket(5);
         std::memset(hello.hello.version, 0, sizeof hello.hello.version);
         std::strcpy(hello.hello.version, "0.1");
         uint8_t bytes[kNetMaxPacketBytes];
         link.Send(peer, bytes, EncodeNetPacket(hello, bytes), true);
     },
     "The two games are different versions of Sugarquake."},
};

TEST(NetPeer, AStrangerBeforeTheGreetingIsTurnedAwayQuietlyAndTheHostWaitsOn)
{
    for (const Stranger& stranger : kStrangers) {
        SCOPED_TRACE(stranger.name);
        NetPeer host;
        const uint16_t port = HostSomewhere(&host);
        ASSERT_NE(port, 0);

        NetLink link;
        std::string problem;
        ASSERT_TRUE(link.Join(Loopback(1), port, &problem)) << problem;
        NetEvent event = {};
        bool up = false;
        ASSERT_TRUE(ServeUntil({&host}, 3000, [&] { return up; }, [&] {
            if (link.Poll(&event, 0) && event.kind == NetEvent::kConnected)
                up = true;
        }));
        // The host has heard the stranger come in; the stranger acts and the
        // host has heard that too.
        const auto strangerPolled = [&] { link.Poll(&event, 0); };
        ServeUntil({&host}, 300, [] { return false; }, strangerPolled);
        stranger.act(link, 0);
        link.Flush();
        ServeUntil({&host}, 300, [] { return false; }, strangerPolled);
        EXPECT_FALSE(host.Failed()) << NetEndMessage(host.Session()->Ended());

        // The player who means to play is let in, the stranger still there
        // or not.
        NetPeer joiner;
        ASSERT_TRUE(joiner.Open(false, "127.0.0.1", port, kSettings, &problem)) << problem;
        EXPECT_TRUE(ServeUntil({&host, &joiner}, 5000, [&] { return In(host) && In(joiner); }, strangerPolled))
            << "joiner: " << (joiner.Session() ? NetEndMessage(joiner.Session()->Ended()) : joiner.JoinProblem());
        EXPECT_FALSE(host.Failed());
        const char* why = nullptr;
        const int turnedAway = host.TakeTurnedAway(&why);
        EXPECT_EQ(turnedAway, *stranger.told == '\0' ? 0 : 1);
        EXPECT_STREQ(turnedAway > 0 ? why : "", stranger.told);
    }
}

// Everything one side of a raw link heard for a while, decoded.
std::vector<NetPacketType> Heard(NetLink& link, NetPeer& host, uint32_t ms)
{
    std::vector<NetPacketType> heard;
    NetEvent event;
    NetPacket packet;
    ServeUntil({&host}, ms, [] { return false; }, [&] {
        if (link.Poll(&event, 0) && event.kind == NetEvent::kReceived && DecodeNetPacket(event.data, event.size, &packet))
            heard.push_back(packet.type);
    });
    return heard;
}

TEST(NetPeer, OfTwoGreetingsHeardAtOnceOnlyTheFirstIsLetIn)
{
    NetPeer host;
    const uint16_t port = HostSomewhere(&host);
    ASSERT_NE(port, 0);
    NetLink first, second;
    std::string problem;
    ASSERT_TRUE(first.Join(Loopback(1), port, &problem)) << problem;
    ASSERT_TRUE(second.Join(Loopback(1), port, &problem)) << problem;
    int up = 0;
    NetEvent event;
    ASSERT_TRUE(ServeUntil({&host}, 3000, [&] { return up == 2; }, [&] {
        for (NetLink* link : {&first, &second})
            up += link->Poll(&event, 0) && event.kind == NetEvent::kConnected;
    }));
    ServeUntil({&host}, 200, [] { return false; }, [] {});

    // Both greet before the host looks again.
    uint8_t bytes[kNetMaxPacketBytes];
    const size_t size = EncodeNetPacket(NetHelloPacket(5), bytes);
    for (NetLink* link : {&first, &second}) {
        link->Send(0, bytes, size, true);
        link->Flush();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    host.Service(0, RealMs());

    const std::vector<NetPacketType> toFirst = Heard(first, host, 300);
    const std::vector<NetPacketType> toSecond = Heard(second, host, 300);
    EXPECT_NE(std::find(toFirst.begin(), toFirst.end(), NetPacketType::kAccept), toFirst.end());
    EXPECT_EQ(std::find(toSecond.begin(), toSecond.end(), NetPacketType::kAccept), toSecond.end());
    EXPECT_NE(std::find(toSecond.begin(), toSecond.end(), NetPacketType::kRefuse), toSecond.end());
    EXPECT_TRUE(In(host));
}

// Connection requests that are never completed, a few a second from each of
// several addresses: each holds a slot until the handshake gives up on it.
class HalfOpenFlood {
public:
    explicit HalfOpenFlood(uint16_t port) : port_(port) {}
    ~HalfOpenFlood()
    {
        for (ENetHost* h : hosts_)
            enet_host_destroy(h);
    }
    void Knock()
    {
        ENetAddress from;
        from.host = Loopback(2 + static_cast<int>(hosts_.size() % kAddresses));
        from.port = 0;
        ENetHost* h = enet_host_create(&from, 1, 2, 0, 0);
        if (h == nullptr)
            return;
        ENetAddress to;
        to.host = Loopback(1);
        to.port = port_;
        enet_host_connect(h, &to, 2, 0);
        enet_host_flush(h); // the request goes out; the answer is never read
        hosts_.push_back(h);
    }

private:
    static const int kAddresses = 8;
    uint16_t port_;
    std::vector<ENetHost*> hosts_;
};

TEST(NetPeer, HalfOpenConnectionsLeaveRoomForThePlayerAndTheHostIsTold)
{
    ASSERT_EQ(enet_initialize(), 0);
    NetPeer host;
    const uint16_t port = HostSomewhere(&host);
    ASSERT_NE(port, 0);
    HalfOpenFlood flood(port);
    uint32_t lastKnock = 0;
    const auto knock = [&] {
        // Ten a second, well beyond what once filled every slot.
        if (RealMs() - lastKnock >= 100) {
            flood.Knock();
            lastKnock = RealMs();
        }
    };
    ServeUntil({&host}, 1500, [] { return false; }, knock);

    NetPeer joiner;
    std::string problem;
    ASSERT_TRUE(joiner.Open(false, "127.0.0.1", port, kSettings, &problem)) << problem;
    EXPECT_TRUE(ServeUntil({&host, &joiner}, 8000, [&] { return In(host) && In(joiner); }, knock))
        << "joiner: " << (joiner.Session() ? NetEndMessage(joiner.Session()->Ended()) : joiner.JoinProblem());

    // Overdue handshakes are dropped, and said to have been.
    const char* why = "";
    int turnedAway = 0;
    ServeUntil({&host, &joiner}, 5000, [&] { return turnedAway > 0; }, [&] {
        knock();
        turnedAway += host.TakeTurnedAway(&why);
    });
    EXPECT_GT(turnedAway, 0);
    EXPECT_STREQ(why, "their connection was never completed");
    EXPECT_FALSE(host.Failed());
    EXPECT_FALSE(joiner.Failed());
}

TEST(NetPeer, JoiningAPortWhereNothingListensSaysWhatWasTriedWithinEightSeconds)
{
    // A port just let go of: nothing listens there.
    uint16_t port = 0;
    {
        NetPeer probe;
        port = HostSomewhere(&probe);
    }
    ASSERT_NE(port, 0);

    NetPeer joiner;
    std::string problem;
    ASSERT_TRUE(joiner.Open(false, "127.0.0.1", port, kSettings, &problem)) << problem;
    const uint32_t start = RealMs();
    ASSERT_TRUE(ServeUntil({&joiner}, 10000, [&] { return joiner.Unanswered(); }));
    EXPECT_LT(RealMs() - start, 8000u);
    EXPECT_EQ(joiner.JoinProblem(), "no game answered at 127.0.0.1:" + std::to_string(port) +
                                        " (tried 127.0.0.1, UDP port " + std::to_string(port) + ", for 6 seconds)");
}

// A name server that never answers: the lookup stands until the test lets
// it go (it never does before the end).
std::atomic<bool> releaseLookups{false};
std::atomic<int> lookupsAsked{0};

bool SilentResolver(const std::string&, NetIp*, std::string* problem)
{
    lookupsAsked++;
    for (int waited = 0; waited < 20000 && !releaseLookups; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    *problem = "released";
    return false;
}

bool UnknownResolver(const std::string& name, NetIp*, std::string* problem)
{
    *problem = "no machine called '" + name + "' was found";
    return false;
}

TEST(NetPeer, ANameLookupNeverHoldsTheCallerAndSaysItTimedOut)
{
    NetPeer joiner(SilentResolver);
    std::string problem;
    ASSERT_TRUE(joiner.Open(false, "silent.example", 7777, kSettings, &problem)) << problem;
    // The caller's clock is the test's: the lookup's deadline comes without
    // waiting for it, and the caller is never held in the meantime.
    const uint32_t before = RealMs();
    joiner.Service(0, 1000);
    joiner.Service(0, 1000 + kNetLookupMs - 1);
    EXPECT_LT(RealMs() - before, 2000u) << "servicing waited for the name server";
    EXPECT_FALSE(joiner.Unanswered());
    joiner.Service(0, 1000 + kNetLookupMs);
    EXPECT_TRUE(joiner.Unanswered());
    EXPECT_EQ(joiner.JoinProblem(), "looking up 'silent.example' timed out after 8 seconds");

    // Cancelled while the name server still says nothing.
    {
        NetPeer cancelled(SilentResolver);
        ASSERT_TRUE(cancelled.Open(false, "silent.example", 7777, kSettings, &problem));
        cancelled.Service(0, 1000);
    }

    // A name not found is said so as soon as the lookup ends.
    NetPeer unknown(UnknownResolver);
    ASSERT_TRUE(unknown.Open(false, "nowhere.example", 7777, kSettings, &problem));
    EXPECT_TRUE(ServeUntil({&unknown}, 3000, [&] { return unknown.Unanswered(); }));
    EXPECT_EQ(unknown.JoinProblem(), "no machine called 'nowhere.example' was found");

    // A numeric address is never looked up.
    const int asked = lookupsAsked;
    NetPeer numeric(SilentResolver);
    ASSERT_TRUE(numeric.Open(false, "127.0.0.1", 9, kSettings, &problem));
    numeric.Service(0, 1000);
    EXPECT_FALSE(numeric.Unanswered());
    EXPECT_EQ(lookupsAsked, asked);
    releaseLookups = true;
}

} // namespace
