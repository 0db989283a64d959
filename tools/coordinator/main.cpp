// sugarquake-coordinator [--port N] [--address A] [--max-codes N] [--code-lifetime S]
//                        [--burst N] [--per-second N] [--relay IP:PORT --relay-secret-file FILE]
// Hands hosts invite codes and tells the two sides of a code each other's
// addresses, over UDP; it never carries a game's own packets. Given a TURN
// relay and the secret it shares with it (from a file, or the environment's
// SUGARQUAKE_RELAY_SECRET: never on the command line, which anyone may
// read), it hands a pair whose routers let no punch through credentials for
// the relay, and passes on their relayed addresses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "../match/arguments.h"
#include "coordinator.h"

static volatile std::sig_atomic_t stopping = 0, reporting = 0;

static void Stop(int)
{
    stopping = 1;
}

// SIGUSR1 prints the counts so far, for whoever watches a running coordinator.
static void Report(int)
{
    reporting = 1;
}

static uint64_t NowMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Codes a stranger cannot foresee from the ones it was given.
static uint32_t Unforeseeable()
{
    uint32_t value = 0;
    while (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value) && errno == EINTR) {
    }
    return value;
}

// "IP:PORT" of the relay, numbers only.
static bool ReadRelay(const char* text, CoordAddress* relay)
{
    const std::string value = text;
    const size_t colon = value.rfind(':');
    long port = 0;
    in_addr ip = {};
    if (colon == std::string::npos || inet_pton(AF_INET, value.substr(0, colon).c_str(), &ip) != 1 ||
        !ReadNumber(value.c_str() + colon + 1, 1, 65535, &port) || ip.s_addr == 0)
        return false;
    relay->ip = ip.s_addr;
    relay->port = static_cast<uint16_t>(port);
    return true;
}

static int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--port N] [--address IP] [--max-codes N] [--code-lifetime SECONDS]\n"
                 "       [--burst N] [--per-second N] [--relay IP:PORT --relay-secret-file FILE]\n",
                 program);
    return 2;
}

static void PrintCounts(const Coordinator& coordinator)
{
    const CoordinatorCounts& c = coordinator.Counts();
    std::fprintf(stderr,
                 "open codes %zu; given %llu, paired %llu, unknown codes %llu, full %llu, too many %llu, "
                 "malformed %llu, relay credentials %llu, relayed addresses %llu\n",
                 coordinator.OpenCodes(), static_cast<unsigned long long>(c.codes),
                 static_cast<unsigned long long>(c.paired), static_cast<unsigned long long>(c.unknownCodes),
                 static_cast<unsigned long long>(c.full), static_cast<unsigned long long>(c.tooMany),
                 static_cast<unsigned long long>(c.malformed), static_cast<unsigned long long>(c.relayGrants),
                 static_cast<unsigned long long>(c.relayedAddresses));
}

int main(int argc, char** argv)
{
    long port = kDefaultCoordinatorPort, maxCodes = 50000, lifetime = 600, burst = 20, perSecond = 5;
    // Credentials last long enough for any match: the relay checks them
    // again at every refresh of the allocation.
    const uint64_t kRelayCredentialSeconds = 12 * 3600;
    CoordAddress relay;
    std::string relaySecret;
    const char* secretInEnvironment = std::getenv("SUGARQUAKE_RELAY_SECRET");
    if (secretInEnvironment != nullptr)
        relaySecret = secretInEnvironment;
    in_addr bindTo = {};
    bindTo.s_addr = htonl(INADDR_ANY);
    for (int i = 1; i < argc; i++) {
        if (i + 1 >= argc)
            return Usage(argv[0]);
        const char* option = argv[i];
        const char* value = argv[++i];
        bool ok;
        if (std::strcmp(option, "--port") == 0)
            ok = ReadNumber(value, 1, 65535, &port);
        else if (std::strcmp(option, "--address") == 0)
            ok = inet_pton(AF_INET, value, &bindTo) == 1;
        else if (std::strcmp(option, "--max-codes") == 0)
            ok = ReadNumber(value, 1, 10000000, &maxCodes);
        else if (std::strcmp(option, "--code-lifetime") == 0)
            ok = ReadNumber(value, 1, 65535, &lifetime);
        else if (std::strcmp(option, "--burst") == 0)
            ok = ReadNumber(value, 1, 1000000, &burst);
        else if (std::strcmp(option, "--per-second") == 0)
            ok = ReadNumber(value, 1, 1000000, &perSecond);
        else if (std::strcmp(option, "--relay") == 0)
            ok = ReadRelay(value, &relay);
        else if (std::strcmp(option, "--relay-secret-file") == 0)
            ok = static_cast<bool>(std::getline(std::ifstream(value), relaySecret)) && !relaySecret.empty();
        else
            ok = false;
        if (!ok)
            return Usage(argv[0]);
    }
    CoordinatorLimits limits;
    limits.maxCodes = static_cast<size_t>(maxCodes);
    limits.codeLifetimeMs = static_cast<uint64_t>(lifetime) * 1000;
    limits.burst = static_cast<uint32_t>(burst);
    limits.perSecond = static_cast<uint32_t>(perSecond);
    Coordinator coordinator(limits, Unforeseeable);
    if ((relay.ip != 0) != !relaySecret.empty()) {
        std::fprintf(stderr, "sugarquake-coordinator: a relay needs both its address and its secret\n");
        return 2;
    }
    if (relay.ip != 0)
        coordinator.UseRelay(relay, relaySecret, kRelayCredentialSeconds,
                             [] { return static_cast<uint64_t>(std::time(nullptr)); });

    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr = bindTo;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "sugarquake-coordinator: UDP port %ld cannot be opened: %s\n", port,
                     std::strerror(errno));
        return 1;
    }
    struct sigaction action = {};
    action.sa_handler = Stop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    action.sa_handler = Report;
    sigaction(SIGUSR1, &action, nullptr);
    std::fprintf(stderr, "sugarquake-coordinator: listening on UDP port %ld\n", port);

    std::vector<CoordDatagram> answers;
    uint64_t expired = NowMs();
    while (!stopping) {
        pollfd waiting = {fd, POLLIN, 0};
        poll(&waiting, 1, 1000);
        if (reporting) {
            reporting = 0;
            PrintCounts(coordinator);
        }
        const uint64_t now = NowMs();
        if (now - expired >= 1000) {
            coordinator.Expire(now);
            expired = now;
        }
        // A bounded handful at a time, so that expiry keeps its pace under a flood.
        for (int taken = 0; taken < 256; taken++) {
            uint8_t bytes[64];
            sockaddr_in from = {};
            socklen_t fromSize = sizeof from;
            const ssize_t size = recvfrom(fd, bytes, sizeof bytes, MSG_DONTWAIT,
                                          reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (size < 0)
                break;
            CoordAddress sender;
            sender.ip = from.sin_addr.s_addr;
            sender.port = ntohs(from.sin_port);
            answers.clear();
            coordinator.Receive(sender, bytes, static_cast<size_t>(size), now, &answers);
            for (const CoordDatagram& answer : answers) {
                sockaddr_in to = {};
                to.sin_family = AF_INET;
                to.sin_addr.s_addr = answer.to.ip;
                to.sin_port = htons(answer.to.port);
                sendto(fd, answer.bytes, answer.size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            }
        }
    }
    PrintCounts(coordinator);
    close(fd);
    return 0;
}
