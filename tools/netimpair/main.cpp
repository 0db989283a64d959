// sugarquake-netimpair --listen PORT --to PORT [--delay MS] [--jitter MS]
//                      [--loss PERCENT] [--seed N] [--for SECONDS]
// A bad network on this machine's loopback, for testing network play where
// the kernel's traffic control cannot be used: a UDP relay from
// 127.0.0.1:LISTEN to 127.0.0.1:TO and back that holds each datagram for
// DELAY ± JITTER milliseconds (so datagrams overtake one another) and loses
// PERCENT of them, both ways. It stops by itself after SECONDS.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "../match/arguments.h"

namespace {

struct Held {
    int64_t at;
    bool toServer;
    std::vector<uint8_t> bytes;
};

// Milliseconds of the steady clock; only differences matter, both for due times and for the run's
// end.
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int Usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s --listen PORT --to PORT [--delay MS] [--jitter MS] [--loss PERCENT] [--seed N] "
                 "[--for SECONDS]\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    long listen = 0, to = 0, delay = 0, jitter = 0, loss = 0, seed = 1, seconds = 600;
    // Options come as name-value pairs; a trailing name without a value, or a name not in the
    // table, ends with the usage message, and a repeated option keeps its last value.
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc)
            return Usage(argv[0]);
        struct {
            const char* name;
            long low, high;
            long* value;
        } const options[] = {{"--listen", 1, 65535, &listen}, {"--to", 1, 65535, &to},
                             {"--delay", 0, 10000, &delay},   {"--jitter", 0, 10000, &jitter},
                             {"--loss", 0, 100, &loss},       {"--seed", 0, 4294967295L, &seed},
                             {"--for", 1, 3600, &seconds}};
        bool ok = false;
        for (const auto& option : options) {
            if (std::strcmp(argv[i], option.name) == 0)
                ok = ReadNumber(argv[i + 1], option.low, option.high, option.value);
        }
        if (!ok)
            return Usage(argv[0]);
    }
    // Both ports must be given, since their lowest accepted value is 1; jitter may not exceed
    // delay, so a datagram is never due before it arrived.
    if (listen == 0 || to == 0 || jitter > delay)
        return Usage(argv[0]);

    // One socket faces the client, the other the server.
    const int client = socket(AF_INET, SOCK_DGRAM, 0);
    const int server = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in listenAddress = Loopback(static_cast<uint16_t>(listen));
    const sockaddr_in serverAddress = Loopback(static_cast<uint16_t>(to));
    // The client socket is bound to LISTEN to receive from the client, and the server socket is
    // connected to TO so that plain send() reaches it.
    if (client < 0 || server < 0 ||
        bind(client, reinterpret_cast<const sockaddr*>(&listenAddress), sizeof listenAddress) != 0 ||
        connect(server, reinterpret_cast<const sockaddr*>(&serverAddress), sizeof serverAddress) != 0) {
        std::perror("sugarquake-netimpair");
        return 1;
    }

    std::mt19937 random(static_cast<uint32_t>(seed));
    // Each held datagram waits delay plus a shift in [-jitter, jitter]; with delay 50 and jitter
    // 20 it waits 30 to 70 ms, so a later datagram can leave first.
    std::uniform_int_distribution<int> percent(0, 99), shift(static_cast<int>(-jitter), static_cast<int>(jitter));
    std::vector<Held> held;
    sockaddr_in clientAddress = {};
    bool clientKnown = false;
    long passed = 0, lost = 0;
    const int64_t end = NowMs() + seconds * 1000;

    while (NowMs() < end) {
        // Poll until the earliest due datagram, but at most 100 ms so the end time is checked, and
        // never with a negative timeout.
        int64_t next = end;
        for (const Held& h : held)
            next = std::min(next, h.at);
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        poll(fds, 2, static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(next - NowMs(), 100))));

        // 65536 bytes hold any UDP datagram.
        uint8_t buffer[65536];
        for (int side = 0; side < 2; side++) {
            if (!(fds[side].revents & POLLIN))
                continue;
            sockaddr_in from = {};
            socklen_t fromLength = sizeof from;
            const ssize_t size =
                recvfrom(fds[side].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (size < 0)
                continue;
            // Replies go to whoever last sent on the listening socket, learned even from a
            // datagram that is then lost.
            if (side == 0) {
                clientAddress = from;
                clientKnown = true;
            }
            // percent draws 0 to 99, so a loss of 25 drops a quarter of the datagrams, 0 none and
            // 100 all.
            if (percent(random) < loss) {
                lost++;
                continue;
            }
            held.push_back({NowMs() + delay + shift(random), side == 0, std::vector<uint8_t>(buffer, buffer + size)});
        }

        const int64_t now = NowMs();
        // Due datagrams are sent in the order they were held, not by due time; erase returns the
        // next iterator, so nothing is skipped.
        for (auto it = held.begin(); it != held.end();) {
            if (it->at > now) {
                ++it;
                continue;
            }
            // A datagram from the server while no client has been heard is discarded without a
            // send.
            if (it->toServer)
                send(server, it->bytes.data(), it->bytes.size(), 0);
            else if (clientKnown)
                sendto(client, it->bytes.data(), it->bytes.size(), 0, reinterpret_cast<const sockaddr*>(&clientAddress),
                       sizeof clientAddress);
            passed++;
            it = held.erase(it);
        }
    }
    // The counts go to stderr; datagrams still held at the end are dropped without being counted.
    std::fprintf(stderr, "relayed %ld datagrams, lost %ld\n", passed, lost);
    close(client);
    close(server);
    return 0;
}
