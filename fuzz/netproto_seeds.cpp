// Writes the network fuzzer's first corpus: one file for each kind of
// packet, and a run of them as a match would send, each behind its length,
// for the host and for the joiner.
#include <cstdio>
#include <string>
#include <vector>

#include "control/netproto.h"
#include "seedfile.h"

static std::vector<uint8_t> Bytes(const NetPacket& packet)
{
    uint8_t buffer[kNetMaxPacketBytes];
    return std::vector<uint8_t>(buffer, buffer + EncodeNetPacket(packet, buffer));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<NetPacket> packets;
    NetPacket p = NetHelloPacket(0x1234);
    packets.push_back(p);
    p.type = NetPacketType::kAccept;
    p.acceptNonce = 0x1234;
    packets.push_back(p);
    p.type = NetPacketType::kRefuse;
    p.refusal = NetRefusal::kBusy;
    packets.push_back(p);
    p.type = NetPacketType::kSettings;
    p.settings = {{7, 8}, {70, 110}, 3, NetNetcode::kRollback};
    packets.push_back(p);
    p.type = NetPacketType::kRoundBegin;
    p.roundBegin = {1, 3};
    packets.push_back(p);
    for (uint32_t first = 2; first < 40; first += 9) {
        p.type = NetPacketType::kInput;
        p.input.round = 1;
        p.input.firstTick = first;
        p.input.count = 9;
        for (int i = 0; i < 9; i++)
            p.input.held[i] = static_cast<uint8_t>((first + i) % 64);
        packets.push_back(p);
    }
    p.type = NetPacketType::kHash;
    p.hash = {1, 60, 0x0123456789ABCDEFull};
    packets.push_back(p);
    p.type = NetPacketType::kPing;
    p.clock = 990;
    packets.push_back(p);
    p.type = NetPacketType::kPong;
    packets.push_back(p);
    p.type = NetPacketType::kRematch;
    p.rematchRound = 1;
    packets.push_back(p);
    p.type = NetPacketType::kNetcode;
    p.netcode = NetNetcode::kRollback;
    packets.push_back(p);
    p.type = NetPacketType::kBye;
    p.bye = NetByeReason::kLeft;
    packets.push_back(p);

    const std::string folder = argv[1];
    // The match is played from either side: the fuzzer's first byte picks it.
    std::vector<uint8_t> run = {1};
    for (size_t i = 0; i < packets.size(); i++) {
        const std::vector<uint8_t> bytes = Bytes(packets[i]);
        if (!WriteSeed(folder + "/packet-" + std::to_string(i), bytes))
            return 1;
        run.push_back(static_cast<uint8_t>(bytes.size()));
        run.insert(run.end(), bytes.begin(), bytes.end());
    }
    if (!WriteSeed(folder + "/match-host", run))
        return 1;
    run[0] = 0;
    return WriteSeed(folder + "/match-joiner", run) ? 0 : 1;
}
