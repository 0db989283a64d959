// sugarquake-turnprobe RELAY:PORT SECRET-FILE
// Two clients, each on a socket of its own, take an allocation on the relay
// with credentials made from the shared secret (as the coordinator makes
// them), bind a channel to each other's relayed address and send each other
// a line through it. Prints what each step took and exits 0 only when both
// lines arrived; for the tests, against a real relay.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "control/turn.h"
#include "platform/netlink.h"

// Every run ends by itself within this long.
static const uint32_t kDeadlineMs = 15000;

class Socket : public DatagramSender {
public:
    Socket() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() override { close(fd_); }
    void SendDatagram(const CoordAddress& to, const uint8_t* data, size_t size) override
    {
        sockaddr_in there = {};
        there.sin_family = AF_INET;
        there.sin_addr.s_addr = to.ip;
        there.sin_port = htons(to.port);
        sendto(fd_, data, size, 0, reinterpret_cast<const sockaddr*>(&there), sizeof there);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

static uint32_t NowMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Side {
    explicit Side(const char* n) : name(n) {}
    const char* name;
    Socket socket;
    std::unique_ptr<TurnClient> client;
    std::string heard;
};

// Hands one waiting datagram of the side's socket to its client.
static void Take(Side* side, uint32_t now)
{
    uint8_t bytes[2048];
    sockaddr_in from = {};
    socklen_t size = sizeof from;
    const ssize_t got = recvfrom(side->socket.fd(), bytes, sizeof bytes, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &size);
    if (got <= 0)
        return;
    CoordAddress sender;
    sender.ip = from.sin_addr.s_addr;
    sender.port = ntohs(from.sin_port);
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    if (side->client->Receive(sender, bytes, static_cast<size_t>(got), now, &payload, &payloadSize) ==
        TurnClient::Heard::kData)
        side->heard.assign(reinterpret_cast<const char*>(payload), payloadSize);
}

int main(int argc, char** argv)
{
    std::string host, problem, secret;
    uint16_t port = 0;
    if (argc != 3 || !ParseNetAddress(argv[1], &host, &port, &problem) || !std::getline(std::ifstream(argv[2]), secret)) {
        std::fprintf(stderr, "usage: %s RELAY-IP:PORT SECRET-FILE %s\n", argv[0], problem.c_str());
        return 2;
    }
    CoordAddress relay;
    relay.port = port;
    if (inet_pton(AF_INET, host.c_str(), &relay.ip) != 1) {
        std::fprintf(stderr, "%s: '%s' is no IPv4 address\n", argv[0], host.c_str());
        return 2;
    }
    const uint32_t start = NowMs();
    const std::string username = RelayUsername(uint64_t(std::time(nullptr)) + 3600, "probe");
    uint8_t signature[20];
    SignRelayUsername(secret, username, signature);
    const TurnCredential credential = MakeTurnCredential(username, signature);
    Side sides[2] = {Side("first"), Side("second")};
    for (Side& side : sides)
        side.client.reset(new TurnClient(&side.socket, relay, credential, start));
    bool allocated = false, bound = false;
    uint32_t sentAt = 0;
    for (uint32_t now = start; now - start < kDeadlineMs; now = NowMs()) {
        pollfd wait[2] = {{sides[0].socket.fd(), POLLIN, 0}, {sides[1].socket.fd(), POLLIN, 0}};
        poll(wait, 2, 20);
        for (Side& side : sides) {
            Take(&side, now);
            side.client->Update(now);
            if (!side.client->Problem().empty()) {
                std::printf("%s: %s\n", side.name, side.client->Problem().c_str());
                return 1;
            }
        }
        CoordAddress at[2];
        if (!allocated && sides[0].client->Allocated(&at[0]) && sides[1].client->Allocated(&at[1])) {
            allocated = true;
            std::printf("allocated %s and %s after %u ms\n", CoordAddressText(at[0]).c_str(),
                        CoordAddressText(at[1]).c_str(), now - start);
            sides[0].client->BindPeer(at[1], now);
            sides[1].client->BindPeer(at[0], now);
        }
        if (!bound && sides[0].client->Bound() && sides[1].client->Bound()) {
            bound = true;
            std::printf("channels bound after %u ms\n", now - start);
        }
        // Sent again until heard: the first may pass the other's channel
        // still being bound.
        if (bound && (sentAt == 0 || now - sentAt >= 200)) {
            sentAt = now | 1;
            for (Side& side : sides) {
                const std::string line = std::string("hello from the ") + side.name;
                side.client->SendToPeer(reinterpret_cast<const uint8_t*>(line.data()), line.size());
            }
        }
        if (sides[0].heard == "hello from the second" && sides[1].heard == "hello from the first") {
            std::printf("relayed both ways after %u ms\n", now - start);
            return 0;
        }
    }
    std::printf("nothing relayed within %u seconds\n", kDeadlineMs / 1000);
    return 1;
}
