#pragma once
// The network under the game: a host that listens on a UDP port, or a
// joiner that connects to one, over ENet. It moves bytes and reports what
// happened; what the bytes mean is decided above.
#include <cstddef>
#include <cstdint>
#include <string>

// The port a game hosts on when none is named.
const uint16_t kDefaultNetPort = 7777;

struct NetEvent {
    enum Kind { kConnected, kReceived, kDisconnected } kind;
    int peer;            // which connection, the same number for all its events
    const uint8_t* data; // kReceived: valid until the next Poll
    size_t size;
};

// "HOST" or "HOST:PORT"; false, with the reason, for anything else.
bool ParseNetAddress(const std::string& text, std::string* host, uint16_t* port, std::string* problem);

class NetLink {
public:
    NetLink() = default;
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;
    ~NetLink();

    // Listens on `port` of every address; false, with the reason, if the
    // port is taken or the network cannot be used.
    bool Host(uint16_t port, std::string* problem);
    // Starts connecting; a kConnected or kDisconnected event tells how it went.
    bool Join(const std::string& host, uint16_t port, std::string* problem);

    // The next event, waiting up to `waitMs` for one; false when none came.
    bool Poll(NetEvent* event, uint32_t waitMs);
    void Send(int peer, const uint8_t* data, size_t size, bool reliable);
    // Says goodbye once what was queued for the peer has gone out.
    void Disconnect(int peer);
    // Sends everything queued now, without waiting for the next Poll.
    void Flush();

private:
    struct Impl;
    Impl* impl_ = nullptr;
    bool Start(std::string* problem);
};
