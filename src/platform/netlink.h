#pragma once
// The network under the game: a host that listens on a UDP port, or a
// joiner that connects to one, over ENet. It moves bytes and reports what
// happened; what the bytes mean is decided above.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The port a game hosts on when none is named.
const uint16_t kDefaultNetPort = 7777;

struct NetEvent {
    // kAbandoned: a host dropped a connection that was begun and never
    // completed within the handshake's deadline; no other event follows it.
    // kDatagram: a datagram bearing the mark given to TakeMarked, from
    // anyone, outside every connection.
    enum Kind { kConnected, kReceived, kDisconnected, kAbandoned, kDatagram } kind;
    int peer;            // which connection, the same number for all its events
    const uint8_t* data; // kReceived, kDatagram: valid until the next Poll
    size_t size;
    uint32_t fromIp;     // kDatagram: the sender, the address in network byte order
    uint16_t fromPort;
};

// "HOST" or "HOST:PORT"; false, with the reason, for anything else.
bool ParseNetAddress(const std::string& text, std::string* host, uint16_t* port, std::string* problem);

// An IPv4 address in network byte order, as the network carries it.
typedef uint32_t NetIp;
std::string NetIpText(NetIp ip);

// Turns a machine's name into its address, taking as long as the name
// server does; false with the reason when it cannot, saying whether the
// name was not found or no name server answered in time.
typedef bool (*NetResolver)(const std::string& name, NetIp* ip, std::string* problem);
bool ResolveNetName(const std::string& name, NetIp* ip, std::string* problem);

// This machine's address on the network that leads to `toward` (no packet
// is sent to find it); 0 when there is no way there.
NetIp LocalIpToward(NetIp toward);

// A name looked up on a thread of its own, so that whoever waits for it
// stays free to draw and to be cancelled. A numeric address needs no lookup.
// Forgetting a lookup still under way lets it finish unheard.
class NetLookup {
public:
    enum class State { kPending, kFound, kFailed };
    NetLookup(const std::string& name, NetResolver resolver);
    // The address once found, or the reason it was not.
    State Poll(NetIp* ip, std::string* problem) const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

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
    bool Join(NetIp ip, uint16_t port, std::string* problem);
    // A joiner's socket on a port of the system's choosing, to send and
    // take datagrams from before it connects (Connect, later) from the
    // very port its router has learned to let answers through to.
    bool Open(std::string* problem);
    bool Connect(NetIp ip, uint16_t port, std::string* problem);
    // The port the game's socket is on; 0 before one is open.
    uint16_t LocalPort() const;
    // Datagrams that begin with these four bytes are handed up as
    // kDatagram events instead of going to the connections.
    void TakeMarked(const uint8_t mark[4]);
    // One datagram from the game's socket, outside every connection.
    void SendDatagram(NetIp ip, uint16_t port, const uint8_t* data, size_t size);
    // Datagrams from a TURN relay at `ip`:`port` are handed up as
    // kDatagram events.
    void HearRelay(NetIp ip, uint16_t port);
    // From now on the connections go through the TURN relay at `ip`:`port`,
    // on whose channel `channel` the other game was bound: what the relay
    // sends on that channel comes to the connections as if from
    // `standIn`, and what they send to `standIn` goes to the relay on it.
    // Everything else the relay sends is handed up as kDatagram events.
    bool RelayThrough(NetIp ip, uint16_t port, uint16_t channel, NetIp* standInIp, uint16_t* standInPort,
                      std::string* problem);

    // Opaque; public only for ENet's intercept, which is told the host alone.
    struct Impl;

    // The next event, waiting up to `waitMs` for one; false when none came.
    // A host first drops the connections whose handshake is overdue.
    bool Poll(NetEvent* event, uint32_t waitMs);
    void Send(int peer, const uint8_t* data, size_t size, bool reliable);
    // Says goodbye once what was queued for the peer has gone out.
    void Disconnect(int peer);
    // Sends everything queued now, without waiting for the next Poll.
    void Flush();

private:
    Impl* impl_ = nullptr;
    bool Start(std::string* problem);
    bool AbandonOverdue(NetEvent* event);
    bool HandMarked(NetEvent* event);
};
