#pragma once
// The one peer a match is played with: the link to it and its lockstep
// session. A host hears out everyone who connects until one of them greets
// it properly, and lets that one in; strangers who leave, fall silent or
// talk nonsense before that are turned away quietly, players of the wrong
// version with a word to the host, and anyone who comes during a match is
// told the host is busy. A joiner looks the host's name up off the caller's
// loop and gives up in a few seconds if no game answers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/invite.h"
#include "control/lockstep.h"
#include "platform/netlink.h"

// A joiner gives up on a name lookup, and on a host that does not answer,
// after this long.
const uint32_t kNetLookupMs = 8000;
const uint32_t kNetAnswerMs = 6000;

// How this side would keep in step with the other player (rollback is
// played when both sides want it), and how many ticks its own keys wait
// under rollback (0 to kNetMaxLocalDelay). Kept in the preferences, set on
// the command line and in the settings.
struct NetChoice {
    NetNetcode netcode;
    uint8_t inputDelay;
};
extern NetChoice netChoice;
// A choice read from a damaged file is set right.
void NormaliseNetChoice(NetChoice* choice);

class NetPeer {
public:
    explicit NetPeer(NetResolver resolver = ResolveNetName);
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;
    ~NetPeer();

    // Hosts on `port` with the match `settings`, or starts joining
    // `host`:`port`; false, with the reason, when the network cannot be
    // used that way. A joiner's trouble finding its host comes later.
    bool Open(bool host, const std::string& address, uint16_t port, const NetSettings& settings,
              std::string* problem);
    // Before Open: the coordinator to ask, by name or number. A host asks it
    // for an invite code; a joiner given a `code` (and no address) finds its
    // host through it and opens the way through both routers.
    void UseCoordinator(const std::string& name, uint16_t port, const std::string& code);
    // How this side would keep in step with the peer (see LockstepSession);
    // before Open.
    void SetNetcode(NetNetcode wanted, int localDelay)
    {
        netcode_ = wanted;
        localDelay_ = localDelay;
    }
    // Hands every waiting event to the sessions, waiting up to `waitMs` for
    // the first, and lets them greet, ping and watch the clock.
    void Service(uint32_t waitMs, uint32_t nowMs);

    // Null until a player is in.
    LockstepSession* Session() { return session_.get(); }
    // The session ended for any reason but a match played out.
    bool Failed() const;
    // A joiner that found no host: the name was not found or its lookup
    // timed out, or no game answered.
    bool Unanswered() const { return !joinProblem_.empty(); }
    // Why, saying what was tried.
    const std::string& JoinProblem() const { return joinProblem_; }
    // Players turned away since the last call, with why: for the host to report.
    int TakeTurnedAway(const char** why);
    // Says goodbye to the peer and sends what is still queued.
    void Close();

    // The host's invite code once the coordinator gave it, else empty.
    std::string InviteCode() const;
    // Why the host has no code, or the way through failed; empty while all goes well.
    const std::string& InviteProblem() const;
    // How the other game was reached.
    NetPath Path() const { return path_; }

private:
    class Sender;
    // Someone connected to a host who has not yet greeted it.
    struct Candidate {
        int peer;
        std::unique_ptr<Sender> sender;
        std::unique_ptr<LockstepSession> session;
    };

    void Greet(int peer, uint32_t nowMs);
    void Refuse(int peer);
    void TurnedAway(const char* why);
    void HearCandidates(uint32_t nowMs);
    void LetIn(Candidate* candidate);
    void FindHost(uint32_t nowMs);
    void NoAnswer(uint32_t nowMs);
    void FollowInvite(uint32_t nowMs);
    class Datagrams;

    NetResolver resolver_;
    NetLink link_;
    bool host_ = false;
    int peer_ = -1;
    NetSettings settings_ = {};
    NetNetcode netcode_ = NetNetcode::kRollback;
    int localDelay_ = 0;
    std::unique_ptr<Sender> sender_;
    std::unique_ptr<LockstepSession> session_;
    std::vector<Candidate> candidates_;
    int turnedAway_ = 0;
    const char* turnedAwayWhy_ = "";

    // The joiner's way to its host.
    std::string hostName_;
    uint16_t port_ = 0;
    std::unique_ptr<NetLookup> lookup_;
    NetIp hostIp_ = 0;
    bool joining_ = false;
    uint32_t since_ = 0; // when the lookup, then the connection, began; 0 before the first service
    std::string joinProblem_;

    // The way by invite code.
    std::string coordinatorName_, inviteCode_, inviteProblem_;
    uint16_t coordinatorPort_ = 0;
    std::unique_ptr<NetLookup> coordinatorLookup_;
    std::unique_ptr<Datagrams> datagrams_;
    std::unique_ptr<InviteWay> invite_;
    uint32_t inviteSince_ = 0; // when the coordinator's lookup began; 0 before the first service
    NetPath path_ = NetPath::kDirect;
    bool relayed_ = false; // the link goes through the relay
};
