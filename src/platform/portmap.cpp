/*
 * Asks the home router to forward a UDP port to this machine, first over UPnP and then over
 * NAT-PMP. It keeps the mapping alive on a background thread and removes it when the owner goes. A
 * PortMap starts a detached thread that runs Search over the mappers in order. The first mapper
 * that finds a router and maps the port is handed to Hold, which renews it until stopping is set.
 * The thread and the owner share Shared under its mutex: the thread writes state and text for
 * Poll, while the destructor sets stopping and waits, for a bounded time, for holding to drop once
 * the mapping has been removed.
 */
#include "platform/portmap.h"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <miniupnpc/upnperrors.h>
#include <natpmp.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

bool portMapping = true;

namespace {

using Clock = std::chrono::steady_clock;

// How long each way of asking listens for a router: UPnP for each of the
// kinds of device it searches, NAT-PMP for its gateway's answer to each
// request. A router answers a search for the first kind (those of a later
// version too); the second finds the odd one that answers only that.
const char* const kUpnpSearched[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1", "upnp:rootdevice",
                                     nullptr};
// Passed to upnpDiscoverDevices as its wait for each searched kind, both listed in kUpnpSearched.
const int kUpnpSearchMs = 1000;
const int kNatPmpAnswerMs = 2000;
// The description the mapping is added under on a UPnP router.
const char kMappingName[] = "Sugarquake";

std::string Address(const std::string& ip, uint16_t port)
{
    return ip + ":" + std::to_string(port);
}

std::string NotPublic(const std::string& ip)
{
    return "its address " + ip + " is not public: another router stands beyond it";
}

class UpnpMapper : public PortMapper {
public:
    // found_ is set only when the URLs are kept, so they are freed exactly once.
    ~UpnpMapper() override
    {
        if (found_)
            FreeUPNPUrls(&urls_);
    }

    bool Find(std::string* problem) override
    {
        int error = 0;
        UPNPDev* devices =
            upnpDiscoverDevices(kUpnpSearched, kUpnpSearchMs, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error, 0);
        if (devices == nullptr) {
            *problem = "no UPnP router answered";
            return false;
        }
        // A result of 1 keeps urls_ for Map and Unmap. Any other nonzero result filled urls_ too,
        // so it is freed here. Results of 0 and other values are reported as no router.
        const int igd = UPNP_GetValidIGD(devices, &urls_, &data_, lanIp_, sizeof lanIp_);
        freeUPNPDevlist(devices);
        if (igd == 1) {
            found_ = true;
            return true;
        }
        if (igd != 0)
            FreeUPNPUrls(&urls_);
        *problem = igd == 2 ? "the UPnP router is not connected" : "no UPnP router answered";
        return false;
    }

    bool Map(uint16_t port, uint32_t leaseS, uint32_t* grantedS, std::string* address, std::string* problem) override
    {
        char publicIp[40] = "";
        // The public address is checked before anything is mapped. A router whose own address is
        // private cannot make the port reachable from outside.
        const int asked = UPNP_GetExternalIPAddress(urls_.controlURL, data_.first.servicetype, publicIp);
        if (asked != UPNPCOMMAND_SUCCESS || publicIp[0] == '\0') {
            *problem = "the UPnP router did not tell its public address";
            return false;
        }
        if (!IsPublicIp(publicIp)) {
            *problem = "the UPnP router answered, but " + NotPublic(publicIp);
            return false;
        }
        const std::string portText = std::to_string(port);
        *grantedS = leaseS;
        int result = Add(portText, *grantedS);
        // Older routers keep mappings only until removed.
        if (result == 725) {
            *grantedS = 0;
            result = Add(portText, *grantedS);
        }
        if (result != UPNPCOMMAND_SUCCESS) {
            const char* why = strupnperror(result);
            *problem = "the UPnP router refused: " + (why != nullptr ? std::string(why) : std::to_string(result));
            return false;
        }
        *address = Address(publicIp, port);
        return true;
    }

    void Unmap(uint16_t port) override
    {
        // The result is ignored; removal is attempted once.
        UPNP_DeletePortMapping(urls_.controlURL, data_.first.servicetype, std::to_string(port).c_str(), "UDP", nullptr);
    }

private:
    int Add(const std::string& port, uint32_t leaseS)
    {
        return UPNP_AddPortMapping(urls_.controlURL, data_.first.servicetype, port.c_str(), port.c_str(), lanIp_,
                                   kMappingName, "UDP", nullptr, std::to_string(leaseS).c_str());
    }

    UPNPUrls urls_ = {};
    IGDdatas data_ = {};
    char lanIp_[64] = "";
    bool found_ = false;
};

class NatPmpMapper : public PortMapper {
public:
    ~NatPmpMapper() override
    {
        if (open_)
            closenatpmp(&natpmp_);
    }

    bool Find(std::string* problem) override
    {
        // The zero arguments leave the choice of gateway to the library. open_ is set straight
        // after, so the destructor closes the handle even when the request below fails.
        if (initnatpmp(&natpmp_, 0, 0) < 0) {
            *problem = "no gateway to ask over NAT-PMP";
            return false;
        }
        open_ = true;
        natpmpresp_t answer;
        if (sendpublicaddressrequest(&natpmp_) < 0 || Await(&answer, kNatPmpAnswerMs) < 0) {
            *problem = "no NAT-PMP router answered";
            return false;
        }
        char ip[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &answer.pnu.publicaddress.addr, ip, sizeof ip);
        // Stored for Map, which sends no address request of its own on renewals.
        publicIp_ = ip;
        return true;
    }

    bool Map(uint16_t port, uint32_t leaseS, uint32_t* grantedS, std::string* address, std::string* problem) override
    {
        if (!IsPublicIp(publicIp_)) {
            *problem = "the NAT-PMP router answered, but " + NotPublic(publicIp_);
            return false;
        }
        natpmpresp_t answer;
        // The same port is asked for inside and outside, with the requested lifetime; the router's
        // answer supplies the lifetime granted.
        int result = sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_UDP, port, port, leaseS);
        if (result >= 0)
            result = Await(&answer, kNatPmpAnswerMs);
        if (result < 0) {
            *problem = "the NAT-PMP router refused: " + Refusal(result);
            return false;
        }
        *grantedS = answer.pnu.newportmapping.lifetime;
        // The router may forward another of its ports than the one asked for.
        *address = Address(publicIp_, answer.pnu.newportmapping.mappedpublicport);
        return true;
    }

    void Unmap(uint16_t port) override
    {
        natpmpresp_t answer;
        // A request for this port with public port and lifetime both zero asks the router to
        // delete the mapping. The answer is awaited but not checked.
        if (sendnewportmappingrequest(&natpmp_, NATPMP_PROTOCOL_UDP, port, 0, 0) >= 0)
            Await(&answer, kNatPmpAnswerMs);
    }

private:
    // The answer to the request sent, resent as the protocol says, until
    // the deadline: the library alone would go on for two minutes.
    int Await(natpmpresp_t* answer, int waitMs)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            // Any result other than NATPMP_TRYAGAIN, an answer or an error, ends the wait.
            const int result = readnatpmpresponseorretry(&natpmp_, answer);
            if (result != NATPMP_TRYAGAIN)
                return result;
            timeval untilRetry;
            getnatpmprequesttimeout(&natpmp_, &untilRetry);
            const long leftMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (leftMs <= 0)
                return NATPMP_ERR_NOGATEWAYSUPPORT;
            // The added millisecond rounds up, so poll does not wake just before the library's
            // retry time. For 0 s and 250000 µs this gives 251 ms.
            const long retryMs = untilRetry.tv_sec * 1000 + untilRetry.tv_usec / 1000 + 1;
            pollfd socket = {natpmp_.s, POLLIN, 0};
            // Poll sleeps until the socket is readable or until the sooner of the retry time and
            // the deadline. The loop then lets the library read or resend.
            poll(&socket, 1, static_cast<int>(retryMs < leftMs ? retryMs : leftMs));
        }
    }

    static std::string Refusal(int result)
    {
        switch (result) {
        case NATPMP_ERR_NOTAUTHORIZED:
            return "not allowed";
        case NATPMP_ERR_OUTOFRESOURCES:
            return "no room for another mapping";
        case NATPMP_ERR_NETWORKFAILURE:
            return "it is not connected";
        case NATPMP_ERR_NOGATEWAYSUPPORT:
            return "no answer";
        default:
            return "error " + std::to_string(result);
        }
    }

    natpmp_t natpmp_ = {};
    bool open_ = false;
    std::string publicIp_;
};

} // namespace

// Search tries these in this order and stops at the first that maps the port.
std::vector<std::unique_ptr<PortMapper>> RouterMappers()
{
    std::vector<std::unique_ptr<PortMapper>> mappers;
    mappers.push_back(std::make_unique<UpnpMapper>());
    mappers.push_back(std::make_unique<NatPmpMapper>());
    return mappers;
}

bool IsPublicIp(const std::string& ip)
{
    in_addr parsed;
    if (inet_pton(AF_INET, ip.c_str(), &parsed) != 1)
        return false;
    // Converted to host order so that shifting compares the leading bits.
    const uint32_t address = ntohl(parsed.s_addr);
    static const struct {
        uint32_t network;
        int bits;
    } kUnreachable[] = {
        {0x00000000, 8},  {0x0A000000, 8},  {0x64400000, 10}, {0x7F000000, 8},
        {0xA9FE0000, 16}, {0xAC100000, 12}, {0xC0A80000, 16},
    };
    for (const auto& block : kUnreachable) {
        // Only the top `bits` bits are compared. With bits 8, both values are shifted right by 24
        // and just the first octet is compared.
        if ((address >> (32 - block.bits)) == (block.network >> (32 - block.bits)))
            return false;
    }
    return true;
}

struct PortMap::Shared {
    std::mutex lock;
    std::condition_variable changed;
    // Set only by the destructor. It stops Search before it maps and stops Hold at its next wait.
    bool stopping = false;
    // A mapping is asked for or held: the last of the host waits for its removal.
    bool holding = false;
    State state = State::kSearching;
    std::string text;
};

// Keeps the mapping until the host is done, renewing it halfway through
// each lease, and removes it at the end, unless a renewal is refused.
void PortMap::Hold(Shared& shared, PortMapper& mapper, uint16_t port, uint32_t leaseS, uint32_t grantedS)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(shared.lock);
            const auto stopped = [&] { return shared.stopping; };
            if (grantedS == 0)
                shared.changed.wait(hold, stopped);
            else
                shared.changed.wait_for(hold, std::chrono::milliseconds(grantedS * 500ull), stopped);
            // Checked again after the wait, because the predicate alone does not say whether the
            // wait ended by timeout or by stopping.
            if (shared.stopping)
                break;
        }
        std::string address, problem;
        // Renewal runs without the lock, so Poll and the destructor are not held up by the router.
        // grantedS takes the new lease for the next wait.
        const bool renewed = mapper.Map(port, leaseS, &grantedS, &address, &problem);
        std::lock_guard<std::mutex> hold(shared.lock);
        if (!renewed) {
            shared.state = State::kRefused;
            shared.text = "the router stopped forwarding the port: " + problem;
            return;
        }
        // The router may answer a renewal with a different address, so text follows it.
        shared.text = address;
    }
    mapper.Unmap(port);
}

void PortMap::Search(const std::shared_ptr<Shared>& shared, uint16_t port,
                     const std::vector<std::unique_ptr<PortMapper>>& mappers, uint32_t leaseS)
{
    std::string unanswered, refused;
    for (const std::unique_ptr<PortMapper>& mapper : mappers) {
        std::string problem, address;
        if (!mapper->Find(&problem)) {
            // Failures to find a router are joined with "; " and reported only if no mapper got as
            // far as a refusal.
            unanswered += (unanswered.empty() ? "" : "; ") + problem;
            continue;
        }
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            // Stopping before a request is sent leaves holding false, so the destructor does not
            // wait for a mapping that was never asked for.
            if (shared->stopping)
                return;
            // Set before Map, so a destructor arriving mid-request waits for Hold to remove what
            // this request creates.
            shared->holding = true;
        }
        uint32_t grantedS = 0;
        const bool mapped = mapper->Map(port, leaseS, &grantedS, &address, &problem);
        if (mapped) {
            {
                std::lock_guard<std::mutex> hold(shared->lock);
                shared->state = State::kMapped;
                shared->text = address;
            }
            Hold(*shared, *mapper, port, leaseS, grantedS);
        } else {
            // Only the last refusal is kept, and it is reported ahead of any unanswered searches.
            refused = problem;
        }
        std::lock_guard<std::mutex> hold(shared->lock);
        shared->holding = false;
        // Wakes the destructor's wait; holding is false whether the mapping was removed, refused
        // or never made.
        shared->changed.notify_all();
        if (mapped)
            return;
    }
    std::lock_guard<std::mutex> hold(shared->lock);
    // Reached only when no mapper mapped the port, or when Hold returned after a refused renewal.
    shared->state = refused.empty() ? State::kNoRouter : State::kRefused;
    shared->text = refused.empty() ? unanswered : refused;
}

PortMap::PortMap(uint16_t port, std::vector<std::unique_ptr<PortMapper>> mappers, uint32_t leaseS)
    : shared_(std::make_shared<Shared>())
{
    // The thread holds the shared state and the mappers, which outlive a
    // search forgotten.
    std::thread([shared = shared_, port, mappers = std::move(mappers), leaseS] {
        // Search runs to its end even if the PortMap is already gone. It writes only into the
        // Shared it co-owns.
        Search(shared, port, mappers, leaseS);
    }).detach();
}

PortMap::~PortMap()
{
    std::unique_lock<std::mutex> hold(shared_->lock);
    // Notifying wakes Hold's wait at once so it can remove the mapping. The bounded wait keeps a
    // slow router from holding up the owner beyond kPortUnmapWaitMs.
    shared_->stopping = true;
    shared_->changed.notify_all();
    shared_->changed.wait_for(hold, std::chrono::milliseconds(kPortUnmapWaitMs), [&] { return !shared_->holding; });
}

PortMap::State PortMap::Poll(std::string* text) const
{
    std::lock_guard<std::mutex> hold(shared_->lock);
    *text = shared_->text;
    return shared_->state;
}
