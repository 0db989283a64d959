// Asking the router to forward the host's port, with scripted routers in
// place of real ones: which way is used, what the host is told, that the
// mapping is renewed while held and removed when the host is done, and that
// a host who leaves never waits on a search.
#include "platform/portmap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flow/netgame.h"

namespace {

// The port that Ask hands to PortMap and that every ScriptedMapper checks in Map and Unmap, so a
// mapper asked about any other port fails the test.
const uint16_t kPort = 7777;

// What a scripted router does, and what was asked of it; shared with the
// test, since the mapper itself belongs to the search's thread.
struct Router {
    // Find's answer: when false, the mapper reports "no <name> router answered", and the first
    // test expects that text to reach Poll.
    bool answers = true;
    // Map calls from this one on (counted from 1) are refused; 0: none.
    int refusesFrom = 0;
    // The lease Map grants, in seconds; the renewal tests set it to 1 so that further Map calls
    // come well inside WaitFor's ten seconds.
    uint32_t grantsS = 1200;
    std::string address = "203.0.113.7:7777";
    // Find or Map waits for `open` before it answers.
    bool findWaits = false, mapWaits = false;

    // Guards every field of the Router, because the mapper runs on the search's thread while the
    // test reads the counts on its own.
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    // mapsAsked counts each entry to Map before any wait, and maps counts only the calls that got
    // past the wait; the gap between them shows a Map still held by mapWaits.
    int finds = 0, mapsAsked = 0, maps = 0, unmaps = 0;
    // Set by the mapper's destructor; once it holds, the search thread has let go of that mapper,
    // so its counts can no longer change.
    bool gone = false;

    // Releases a Find or Map held by findWaits or mapWaits; notify_all also wakes any WaitFor,
    // which then rechecks its condition.
    void Open()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        changed.notify_all();
    }
    // True once `done` holds, false after ten seconds.
    template <typename Done>
    bool WaitFor(Done done)
    {
        std::unique_lock<std::mutex> hold(lock);
        // With a predicate, wait_for returns the predicate's last value, so a false result means
        // `done` was still false after ten seconds; the predicate always runs with the lock held.
        return changed.wait_for(hold, std::chrono::seconds(10), done);
    }
};

class ScriptedMapper : public PortMapper {
public:
    ScriptedMapper(std::shared_ptr<Router> router, std::string name) : router_(router), name_(name) {}
    // Marks the router gone and wakes the waiters, letting a test see when PortMap has destroyed
    // its mappers.
    ~ScriptedMapper() override
    {
        std::lock_guard<std::mutex> hold(router_->lock);
        router_->gone = true;
        router_->changed.notify_all();
    }
    // The call is counted and announced before any wait, so a test can see the search reach Find
    // while it is still held there.
    bool Find(std::string* problem) override
    {
        std::unique_lock<std::mutex> hold(router_->lock);
        router_->finds++;
        router_->changed.notify_all();
        if (router_->findWaits)
            router_->changed.wait(hold, [&] { return router_->open; });
        *problem = "no " + name_ + " router answered";
        return router_->answers;
    }
    // The lease checked below must match the 60 that Ask passes to PortMap.
    bool Map(uint16_t port, uint32_t leaseS, uint32_t* grantedS, std::string* address, std::string* problem) override
    {
        std::unique_lock<std::mutex> hold(router_->lock);
        router_->mapsAsked++;
        router_->changed.notify_all();
        if (router_->mapWaits)
            router_->changed.wait(hold, [&] { return router_->open; });
        EXPECT_EQ(port, kPort);
        EXPECT_EQ(leaseS, 60u);
        // Map calls are numbered from 1: with refusesFrom 2, call 1 grants and call 2 (the first
        // renewal) is refused.
        const int call = ++router_->maps;
        router_->changed.notify_all();
        if (router_->refusesFrom != 0 && call >= router_->refusesFrom) {
            *problem = "the " + name_ + " router refused: ConflictInMappingEntry";
            return false;
        }
        *grantedS = router_->grantsS;
        *address = router_->address;
        return true;
    }
    void Unmap(uint16_t port) override
    {
        std::lock_guard<std::mutex> hold(router_->lock);
        EXPECT_EQ(port, kPort);
        router_->unmaps++;
        router_->changed.notify_all();
    }

private:
    std::shared_ptr<Router> router_;
    std::string name_;
};

// Mappers are handed over UPnP first, then NAT-PMP; the first test relies on this order when it
// expects NAT-PMP to be searched only after UPnP fails.
std::unique_ptr<PortMap> Ask(const std::shared_ptr<Router>& upnp, const std::shared_ptr<Router>& natpmp)
{
    std::vector<std::unique_ptr<PortMapper>> mappers;
    mappers.push_back(std::make_unique<ScriptedMapper>(upnp, "UPnP"));
    mappers.push_back(std::make_unique<ScriptedMapper>(natpmp, "NAT-PMP"));
    return std::make_unique<PortMap>(kPort, std::move(mappers), 60);
}

// The state the search settles on, waiting ten seconds at most.
PortMap::State Settled(const PortMap& map, std::string* text)
{
    // 1000 polls 10 ms apart give about ten seconds; a search that never settles returns
    // kSearching, and the caller's EXPECT then fails.
    for (int tries = 0; tries < 1000; tries++) {
        const PortMap::State state = map.Poll(text);
        if (state != PortMap::State::kSearching)
            return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return PortMap::State::kSearching;
}

TEST(PortMap, TriesUpnpThenNatPmpAndSaysWhatCameOfIt)
{
    enum Kind { kSilent, kRefusing, kMapping };
    // natpmpFinds is the number of times NAT-PMP is searched: 0 when UPnP maps, 1 in every other
    // case.
    const struct {
        const char* name;
        Kind upnp, natpmp;
        PortMap::State state;
        const char* text;
        int natpmpFinds;
    } cases[] = {
        {"UPnP maps", kMapping, kMapping, PortMap::State::kMapped, "203.0.113.7:7777", 0},
        {"only NAT-PMP answers", kSilent, kMapping, PortMap::State::kMapped, "198.51.100.2:7777", 1},
        {"UPnP refuses, NAT-PMP maps", kRefusing, kMapping, PortMap::State::kMapped, "198.51.100.2:7777", 1},
        {"UPnP refuses, no NAT-PMP", kRefusing, kSilent, PortMap::State::kRefused,
         "the UPnP router refused: ConflictInMappingEntry", 1},
        {"nobody answers", kSilent, kSilent, PortMap::State::kNoRouter,
         "no UPnP router answered; no NAT-PMP router answered", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto upnp = std::make_shared<Router>(), natpmp = std::make_shared<Router>();
        upnp->answers = c.upnp != kSilent;
        // refusesFrom 1 refuses the very first Map, so this router answers Find but never maps.
        upnp->refusesFrom = c.upnp == kRefusing ? 1 : 0;
        natpmp->answers = c.natpmp != kSilent;
        // A different address from UPnP's, so the Poll text shows which router did the mapping.
        natpmp->address = "198.51.100.2:7777";
        std::unique_ptr<PortMap> map = Ask(upnp, natpmp);
        std::string text;
        EXPECT_EQ(Settled(*map, &text), c.state);
        EXPECT_EQ(text, c.text);
        map.reset();
        // Counts are read only after the UPnP mapper is gone, which shows the search thread has
        // finished with it.
        ASSERT_TRUE(upnp->WaitFor([&] { return upnp->gone; }));
        EXPECT_EQ(natpmp->finds, c.natpmpFinds);
        // Only what was mapped is removed, once.
        EXPECT_EQ(upnp->unmaps, c.upnp == kMapping ? 1 : 0);
        // NAT-PMP's mapping is removed only when NAT-PMP was the one that mapped, which means UPnP
        // failed and the state is kMapped.
        EXPECT_EQ(natpmp->unmaps, c.state == PortMap::State::kMapped && c.upnp != kMapping ? 1 : 0);
    }
}

TEST(PortMap, RenewsHalfwayThroughTheLeaseAndRemovesBeforeTheHostIsGone)
{
    auto upnp = std::make_shared<Router>(), natpmp = std::make_shared<Router>();
    upnp->grantsS = 1;
    std::unique_ptr<PortMap> map = Ask(upnp, natpmp);
    // Three Map calls mean the first mapping plus two renewals; on failure, the message reports
    // maps - 1 as the number of renewals.
    ASSERT_TRUE(upnp->WaitFor([&] { return upnp->maps >= 3; })) << "renewed " << upnp->maps - 1 << " times";
    std::string text;
    EXPECT_EQ(map->Poll(&text), PortMap::State::kMapped);
    EXPECT_EQ(upnp->unmaps, 0);
    map.reset();
    // Unmap must already have run by the time reset returns, because the count is read right after
    // reset with no wait.
    std::lock_guard<std::mutex> hold(upnp->lock);
    EXPECT_EQ(upnp->unmaps, 1);
}

TEST(PortMap, ARefusedRenewalIsSaidAndNothingIsRemoved)
{
    auto upnp = std::make_shared<Router>(), natpmp = std::make_shared<Router>();
    upnp->grantsS = 1;
    upnp->refusesFrom = 2;
    std::unique_ptr<PortMap> map = Ask(upnp, natpmp);
    std::string text;
    ASSERT_TRUE(upnp->WaitFor([&] { return upnp->maps >= 2; }));
    // Poll until the state leaves kMapped, giving up after about ten seconds.
    for (int tries = 0; tries < 1000 && map->Poll(&text) == PortMap::State::kMapped; tries++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(map->Poll(&text), PortMap::State::kRefused);
    EXPECT_EQ(text, "the router stopped forwarding the port: the UPnP router refused: ConflictInMappingEntry");
    map.reset();
    ASSERT_TRUE(upnp->WaitFor([&] { return upnp->gone; }));
    EXPECT_EQ(upnp->unmaps, 0);
}

// Escape on the waiting screen while the routers are still searched for:
// the host leaves at once, and a router found afterwards is asked nothing.
TEST(PortMap, AHostLeavingDuringTheSearchNeitherWaitsNorMaps)
{
    auto upnp = std::make_shared<Router>(), natpmp = std::make_shared<Router>();
    upnp->findWaits = true;
    std::unique_ptr<PortMap> map = Ask(upnp, natpmp);
    // finds == 1 with findWaits set means the search thread is held inside Find.
    ASSERT_TRUE(upnp->WaitFor([&] { return upnp->finds == 1; }));
    const auto leaving = std::chrono::steady_clock::now();
    map.reset();
    // Waiting out the search would take kPortUnmapWaitMs.
    EXPECT_LT(std::chrono::steady_clock::now() - leaving, std::chrono::milliseconds(kPortUnmapWaitMs / 2));
    // The held Find now returns true; the test then expects no Map call and no NAT-PMP search.
    upnp->Open();
    ASSERT_TRUE(upnp->WaitFor([&] { return upnp->gone; }));
    EXPECT_EQ(upnp->maps, 0);
    EXPECT_EQ(natpmp->finds, 0);
}

// A mapping the router grants only after the host gave up waiting is still
// removed, by the search's own thread.
TEST(PortMap, AMappingGrantedAfterTheHostLeftIsRemoved)
{
    auto upnp = std::make_shared<Router>(), natpmp = std::make_shared<Router>();
    upnp->mapWaits = true;
    std::unique_ptr<PortMap> map = Ask(upnp, natpmp);
    // mapsAsked is 1 while maps is still 0, so Map is held before granting; after Open it grants,
    // and the search thread must undo that grant.
    ASSERT_TRUE(upnp->WaitFor([&] { return upnp->mapsAsked == 1; }));
    map.reset();
    upnp->Open();
    ASSERT_TRUE(upnp->WaitFor([&] { return upnp->gone; }));
    EXPECT_EQ(upnp->maps, 1);
    EXPECT_EQ(upnp->unmaps, 1);
}

// The cases sit just inside and just outside the private, shared, loopback and link-local ranges,
// plus strings that are not addresses at all.
TEST(PortMap, OnlyAPublicAddressIsToldToAFriend)
{
    const struct {
        const char* ip;
        bool reachable;
    } cases[] = {
        {"203.0.113.7", true},  {"198.51.100.200", true}, {"172.32.0.1", true},   {"100.128.0.1", true},
        {"10.1.2.3", false},    {"172.16.0.1", false},    {"172.31.255.255", false}, {"192.168.1.1", false},
        {"100.64.0.1", false},  {"100.127.255.254", false}, {"127.0.0.1", false}, {"169.254.3.4", false},
        {"0.0.0.0", false},     {"", false},              {"router", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPublicIp(c.ip), c.reachable) << c.ip;
}

TEST(PortMap, TheWaitingScreenSaysPlainlyWhatTheRouterDid)
{
    const struct {
        PortMap::State state;
        const char* text;
        const char* line;
    } cases[] = {
        {PortMap::State::kSearching, "", "Asking the router to forward port 7777..."},
        {PortMap::State::kMapped, "203.0.113.7:7777", "Tell your friend: 203.0.113.7:7777"},
        {PortMap::State::kNoRouter, "no UPnP router answered; no NAT-PMP router answered",
         "No router answered; your friend can reach you only on this network or through an invite code"},
        {PortMap::State::kRefused, "the UPnP router refused: ConflictInMappingEntry",
         "The UPnP router refused: ConflictInMappingEntry; your friend can reach you only on this network or "
         "through an invite code"},
    };
    // In the kRefused case the router's text comes back with its first letter capitalized and the
    // fallback advice added after it.
    for (const auto& c : cases)
        EXPECT_EQ(PortMapLine(c.state, c.text, 7777), c.line);
}

} // namespace
