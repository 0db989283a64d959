#pragma once
// The one peer a match is played with: the link to it and its lockstep
// session. A host lets the first player in, turns away anyone else while a
// match is on, and waits on for another after one of the wrong version.
#include <cstdint>
#include <memory>
#include <string>

#include "control/lockstep.h"
#include "platform/netlink.h"

class NetPeer {
public:
    NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;
    ~NetPeer();

    // Hosts on `port` with the match `settings`, or joins `host`:`port`;
    // false, with the reason, when the network cannot be used that way.
    bool Open(bool host, const std::string& address, uint16_t port, const NetSettings& settings,
              std::string* problem);
    // Hands every waiting event to the session, waiting up to `waitMs` for
    // the first, and lets the session greet, ping and watch the clock.
    void Service(uint32_t waitMs, uint32_t nowMs);

    // Null until a player is in.
    LockstepSession* Session() { return session_.get(); }
    // The session ended for any reason but a match played out.
    bool Failed() const;
    // A joiner whose host never answered.
    bool Unanswered() const { return unanswered_; }
    // Players turned away since the last call, with why: for the host to report.
    int TakeTurnedAway(const char** why);
    // Says goodbye to the peer and sends what is still queued.
    void Close();

private:
    class Sender;
    NetLink link_;
    bool host_ = false;
    int peer_ = -1;
    NetSettings settings_ = {};
    std::unique_ptr<Sender> sender_;
    std::unique_ptr<LockstepSession> session_;
    bool unanswered_ = false;
    int turnedAway_ = 0;
    const char* turnedAwayWhy_ = "";
};
