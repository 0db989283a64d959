// Writes the coordinator fuzzer's first corpus from the encoder: each kind
// of message alone, and a host, a joiner and a stranger pairing and retrying
// as a run of datagrams in the fuzzer's own framing.
#include <cstdio>
#include <string>
#include <vector>

#include "control/coordproto.h"
#include "seedfile.h"

static std::vector<uint8_t> Bytes(const CoordMessage& message)
{
    uint8_t buffer[kCoordLongMessageBytes];
    return std::vector<uint8_t>(buffer, buffer + EncodeCoordMessage(message, buffer));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    CoordMessage host, code, join, peer, refused, punch, relayAsk, grant, relayed;
    host.type = CoordType::kHost;
    host.local = {0x1401A8C0u, 7777};
    code.type = CoordType::kCode;
    code.code = "XK7P2M";
    code.lifetimeSeconds = 600;
    join.type = CoordType::kJoin;
    join.code = "XK7P2M";
    join.local = {0x0500000Au, 40000};
    peer.type = CoordType::kPeer;
    peer.code = "XK7P2M";
    peer.peerPublic = {0x0771CBC0u, 61000};
    refused.type = CoordType::kRefused;
    refused.refusal = CoordRefusal::kTooMany;
    punch.type = CoordType::kPunch;
    punch.code = "XK7P2M";
    relayAsk.type = CoordType::kRelayAsk;
    relayAsk.code = "XK7P2M";
    grant.type = CoordType::kRelayGrant;
    grant.code = "XK7P2M";
    grant.relay = {0x0100000Au, 3478};
    grant.relayExpiry = 1700003600;
    relayed.type = CoordType::kRelayed;
    relayed.code = "XK7P2M";
    relayed.relay = {0x0100000Au, 40001};
    bool ok = true;
    int n = 0;
    for (const CoordMessage& m : {host, code, join, peer, refused, punch, relayAsk, grant, relayed})
        ok &= WriteSeed(std::string(argv[1]) + "/kind-" + std::to_string(n++), Bytes(m));
    // The coordinator hands out codes from its first draw on; its first code
    // is what a joiner of the run presents, and what the pair asks the relay for.
    CoordMessage first = join, firstAsk = relayAsk, firstRelayed = relayed;
    first.code = firstAsk.code = firstRelayed.code = "AAAAAA";
    const uint8_t kLong = 0x40;
    const struct {
        uint8_t sender, wait;
        const CoordMessage* message;
    } run[] = {{0, 0, &host},          {0, 10, &host},       {1, 1, &first},         {1, 1, &first},
               {2, 1, &first},         {kLong, 1, &firstAsk}, {1 | kLong, 1, &firstAsk}, {0, 1, &firstRelayed},
               {1, 1, &firstRelayed}, {2 | kLong, 1, &firstAsk}, {0x80, 255, &host}};
    std::vector<uint8_t> bytes;
    for (const auto& r : run) {
        bytes.push_back(r.sender);
        bytes.push_back(r.wait);
        std::vector<uint8_t> m = Bytes(*r.message);
        m.resize(kCoordLongMessageBytes);
        bytes.insert(bytes.end(), m.begin(), m.end());
    }
    ok &= WriteSeed(std::string(argv[1]) + "/pairing", bytes);
    return ok ? 0 : 1;
}
