// sugarquake-coordinator-load --server IP:PORT --hosts N [--from IP | --spread]
// Asks a coordinator for N codes, each from a socket of its own, in batches,
// and counts the answers by kind. --from sends every request from one
// address (a flood, as the rate limit sees it); --spread gives each batch's
// sockets addresses of their own under 127.16.0.0/12 (for measuring the
// coordinator itself rather than its limit). Stops by itself: every batch
// waits for its answers a bounded time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../match/arguments.h"
#include "control/coordproto.h"

// Up to 256 sockets are sent per batch, and each batch waits up to 2000 ms for its answers.
static const size_t kBatch = 256;
static const int kAnswerMs = 2000;

static int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s --server IP:PORT --hosts N [--from IP | --spread]\n", program);
    return 2;
}

static double Seconds()
{
    using namespace std::chrono;
    // Uses the monotonic clock, so the measured rate is unaffected by wall-clock changes.
    return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}

int main(int argc, char** argv)
{
    sockaddr_in server = {};
    server.sin_family = AF_INET;
    long hosts = 0;
    in_addr from = {};
    from.s_addr = htonl(INADDR_ANY);
    bool spread = false, haveServer = false;
    for (int i = 1; i < argc; i++) {
        const std::string option = argv[i];
        if (option == "--spread") {
            spread = true;
            continue;
        }
        // Every option except --spread consumes the next argument as its value.
        if (i + 1 >= argc)
            return Usage(argv[0]);
        const std::string value = argv[++i];
        bool ok = false;
        long port = 0;
        const size_t colon = value.rfind(':');
        if (option == "--server" && colon != std::string::npos) {
            // The port is split off at the last colon. haveServer is true only if both the address
            // and the port parse.
            ok = haveServer = inet_pton(AF_INET, value.substr(0, colon).c_str(), &server.sin_addr) == 1 &&
                              ReadNumber(value.c_str() + colon + 1, 1, 65535, &port);
            server.sin_port = htons(static_cast<uint16_t>(port));
        } else if (option == "--hosts") {
            ok = ReadNumber(value.c_str(), 1, 10000000, &hosts);
        } else if (option == "--from") {
            ok = inet_pton(AF_INET, value.c_str(), &from) == 1;
        }
        if (!ok)
            return Usage(argv[0]);
    }
    if (!haveServer || hosts == 0)
        return Usage(argv[0]);

    // counts is indexed by the numeric value of CoordType, and refusals by that of CoordRefusal.
    long counts[7] = {}, silent = 0, refusals[4] = {};
    const double start = Seconds();
    for (long done = 0; done < hosts;) {
        // The last batch takes whatever is left: 600 hosts make batches of 256, 256 and 88.
        const size_t batch = static_cast<size_t>(std::min<long>(kBatch, hosts - done));
        std::vector<pollfd> sockets;
        for (size_t i = 0; i < batch; i++) {
            sockaddr_in own = {};
            own.sin_family = AF_INET;
            own.sin_addr = from;
            if (spread)
                own.sin_addr.s_addr = htonl(0x7F100000u + static_cast<uint32_t>(done + static_cast<long>(i)) + 1);
            const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
                std::perror("sugarquake-coordinator-load: socket");
                return 1;
            }
            CoordMessage ask;
            ask.type = CoordType::kHost;
            uint8_t bytes[kCoordMessageBytes];
            EncodeCoordMessage(ask, bytes);
            sendto(fd, bytes, sizeof bytes, 0, reinterpret_cast<const sockaddr*>(&server), sizeof server);
            sockets.push_back({fd, POLLIN, 0});
        }
        size_t waiting = batch;
        const double deadline = Seconds() + kAnswerMs / 1000.0;
        // Polls in 50 ms slices until every socket has answered or the deadline passes.
        while (waiting > 0 && Seconds() < deadline) {
            if (poll(sockets.data(), sockets.size(), 50) <= 0)
                continue;
            for (pollfd& s : sockets) {
                if (s.fd < 0 || (s.revents & POLLIN) == 0)
                    continue;
                uint8_t bytes[64];
                // Each socket takes exactly one datagram, decodable or not. It is then closed and
                // set to -1, which poll skips.
                const ssize_t size = recv(s.fd, bytes, sizeof bytes, 0);
                CoordMessage answer;
                if (size > 0 && DecodeCoordMessage(bytes, static_cast<size_t>(size), &answer)) {
                    counts[static_cast<int>(answer.type)]++;
                    if (answer.type == CoordType::kRefused)
                        refusals[static_cast<int>(answer.refusal)]++;
                }
                close(s.fd);
                s.fd = -1;
                waiting--;
            }
        }
        // Sockets still open at the deadline are closed here, and their number is added to silent.
        for (const pollfd& s : sockets) {
            if (s.fd >= 0)
                close(s.fd);
        }
        silent += static_cast<long>(waiting);
        done += static_cast<long>(batch);
    }
    const double seconds = Seconds() - start;
    // The rate divides hosts by the whole run's time, including the waits for answers.
    std::printf("codes %ld too-many %ld full %ld silent %ld in %.2f s (%.0f requests per second)\n",
                counts[static_cast<int>(CoordType::kCode)], refusals[static_cast<int>(CoordRefusal::kTooMany)],
                refusals[static_cast<int>(CoordRefusal::kFull)], silent, seconds, hosts / seconds);
    return 0;
}
