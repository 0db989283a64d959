#pragma once
// Asks the home router to forward a hosting game's UDP port from the
// router's public address, over UPnP IGD or else NAT-PMP, on a thread of its
// own so that whoever hosts keeps drawing and can still cancel. The mapping
// is renewed before its lease runs out and removed when the host is done.
// It talks to the router and decides nothing about the game.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Whether a hosting game asks its router at all; the player may turn it off.
extern bool portMapping;

// How long a mapping is asked for at a time; it is renewed halfway. A game
// that dies without removing its mapping leaves it open this long at most.
const uint32_t kPortMapLeaseS = 1200;
// How long the last of the host waits for its mapping to be removed.
const uint32_t kPortUnmapWaitMs = 2000;

// One way of asking a router, each step bounded in time.
class PortMapper {
public:
    virtual ~PortMapper() = default;
    // Finds a router that answers this way; false, with why, when none does.
    virtual bool Find(std::string* problem) = 0;
    // Forwards UDP `port` of the router's public address here for `leaseS`
    // seconds. Gives the lease granted (0: until removed) and the address a
    // friend reaches, "IP:PORT"; false, with why, when the router refuses.
    virtual bool Map(uint16_t port, uint32_t leaseS, uint32_t* grantedS, std::string* address,
                     std::string* problem) = 0;
    virtual void Unmap(uint16_t port) = 0;
};

// The ways a real router is asked, in the order tried: UPnP IGD, then NAT-PMP.
std::vector<std::unique_ptr<PortMapper>> RouterMappers();

// False for the addresses a router may hold that nobody outside can reach:
// private, shared with the provider's NAT, loopback, link-local, none.
bool IsPublicIp(const std::string& ip);

class PortMap {
public:
    enum class State { kSearching, kMapped, kNoRouter, kRefused };
    // Starts asking, with each mapper in turn until one maps the port.
    PortMap(uint16_t port, std::vector<std::unique_ptr<PortMapper>> mappers, uint32_t leaseS = kPortMapLeaseS);
    PortMap(const PortMap&) = delete;
    PortMap& operator=(const PortMap&) = delete;
    // Removes the mapping, waiting up to kPortUnmapWaitMs for the router;
    // a search still under way is left to end unheard.
    ~PortMap();

    // Where the asking stands; `text` is the address to tell a friend once
    // mapped, or why not once refused or unanswered.
    State Poll(std::string* text) const;

private:
    struct Shared;
    static void Search(const std::shared_ptr<Shared>& shared, uint16_t port,
                       const std::vector<std::unique_ptr<PortMapper>>& mappers, uint32_t leaseS);
    static void Hold(Shared& shared, PortMapper& mapper, uint16_t port, uint32_t leaseS, uint32_t grantedS);
    std::shared_ptr<Shared> shared_;
};
