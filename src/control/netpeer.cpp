/*
 * Runs one side of a networked match over a NetLink. A host hears out every connecting peer as a
 * Candidate with its own LockstepSession and lets in the first whose session connects. A joiner
 * either looks up its host by name or, with an invite code, follows an InviteWay through the
 * coordinator before connecting. Service is the single pump: it advances the invite and the
 * joiner's search, drains link events into the matching session, then updates the candidates and
 * the chosen session. Problems are kept as text in joinProblem_ and inviteProblem_ rather than
 * returned, and a non-empty joinProblem_ ends the joiner's search.
 */
#include "control/netpeer.h"

#include <chrono>
#include <unistd.h>

#include "control/turn.h"

NetChoice netChoice = {NetNetcode::kRollback, 0};

// Repairs a choice in place: any netcode byte other than lockstep becomes rollback, and a delay
// above kNetMaxLocalDelay is reset to 0, so 7 becomes 0 while 3 stays.
void NormaliseNetChoice(NetChoice* choice)
{
    if (choice->netcode != NetNetcode::kLockstep)
        choice->netcode = NetNetcode::kRollback;
    if (choice->inputDelay > kNetMaxLocalDelay)
        choice->inputDelay = 0;
}

// Binds one link peer id to the NetSender interface, so a session sends only to its own peer
// without knowing the link.
class NetPeer::Sender : public NetSender {
public:
    Sender(NetLink* link, int peer) : link_(link), peer_(peer) {}
    void Send(const uint8_t* data, size_t size, bool reliable) override { link_->Send(peer_, data, size, reliable); }

private:
    NetLink* link_;
    int peer_;
};

// Adapts the invite's coordinator addresses to the link's raw datagram call, outside any peer
// connection.
class NetPeer::Datagrams : public DatagramSender {
public:
    explicit Datagrams(NetLink* link) : link_(link) {}
    void SendDatagram(const CoordAddress& to, const uint8_t* data, size_t size) override
    {
        link_->SendDatagram(to.ip, to.port, data, size);
    }

private:
    NetLink* link_;
};

// Static arrays, since TurnedAway keeps only the pointer and the text must outlive the call.
static const char kBusyWhy[] = "a match is being played";
static const char kHalfOpenWhy[] = "their connection was never completed";

NetPeer::NetPeer(NetResolver resolver) : resolver_(resolver) {}
NetPeer::~NetPeer() = default;

// Two games started in the same millisecond still greet with different nonces.
static uint64_t FreshNonce()
{
    // The clock count is mixed with the process id shifted 40 bits up; the two xor-shift-multiply
    // rounds below then spread a difference in any input bit across the whole value.
    uint64_t value = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (uint64_t(getpid()) << 40);
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

static std::string Seconds(uint32_t ms)
{
    // Rounds to the nearest whole second: 1499 ms gives "1 second", 1500 gives "2 seconds", and
    // anything under 500 gives "0 seconds".
    const uint32_t seconds = (ms + 500) / 1000;
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

bool NetPeer::Open(bool host, const std::string& address, uint16_t port, const NetSettings& settings,
                   std::string* problem)
{
    // Host and settings are stored first because Greet reads both when the first peer connects.
    host_ = host;
    settings_ = settings;
    // A coordinator name set by UseCoordinator before this call starts its lookup now;
    // FollowInvite polls it, and the Datagrams adapter lets the invite talk over the same link.
    if (!coordinatorName_.empty()) {
        coordinatorLookup_.reset(new NetLookup(coordinatorName_, resolver_));
        link_.TakeMarked(kCoordMark);
        datagrams_.reset(new Datagrams(&link_));
    }
    if (host)
        return link_.Host(port, problem);
    // A joiner by invite code only opens the link here: the host's address comes later from the
    // invite, and FollowInvite connects.
    if (!inviteCode_.empty())
        return link_.Open(problem);
    // A plain joiner only starts the name lookup and reports success; FindHost reports a failed
    // lookup or connection later through joinProblem_.
    hostName_ = address;
    port_ = port;
    lookup_.reset(new NetLookup(address, resolver_));
    return true;
}

void NetPeer::UseCoordinator(const std::string& name, uint16_t port, const std::string& code)
{
    coordinatorName_ = name;
    coordinatorPort_ = port;
    inviteCode_ = code;
}

std::string NetPeer::InviteCode() const
{
    // Empty for a joiner, and for a host whose invite does not exist yet.
    return host_ && invite_ != nullptr ? invite_->Code() : std::string();
}

const std::string& NetPeer::InviteProblem() const
{
    // The invite's own problem takes precedence; otherwise inviteProblem_, which holds a failed
    // coordinator lookup or a failed relay set-up on the host's side.
    return invite_ != nullptr && !invite_->Problem().empty() ? invite_->Problem() : inviteProblem_;
}

// The coordinator's name looked up, then the code asked for or presented;
// a joiner connects once the host's punch came through.
void NetPeer::FollowInvite(uint32_t nowMs)
{
    // The lookup deadline counts from the first service with a coordinator, not from Open.
    if (inviteSince_ == 0)
        inviteSince_ = nowMs;
    if (coordinatorLookup_ != nullptr) {
        NetIp ip = 0;
        std::string problem;
        // While the lookup runs, each call returns after polling, so the invite is never created
        // before the coordinator's address is known.
        const NetLookup::State state = coordinatorLookup_->Poll(&ip, &problem);
        // Example: still pending at 8000 ms or later, the timeout becomes the problem and is
        // handled like a failed lookup.
        if (state == NetLookup::State::kPending && nowMs - inviteSince_ >= kNetLookupMs)
            problem = "looking up the coordinator '" + coordinatorName_ + "' timed out after " +
                      Seconds(nowMs - inviteSince_);
        if (state == NetLookup::State::kFound) {
            coordinatorLookup_.reset();
            CoordAddress coordinator, local;
            coordinator.ip = ip;
            coordinator.port = coordinatorPort_;
            // The local address is the one this machine would use toward the coordinator, paired
            // with the link's own port.
            local.ip = LocalIpToward(ip);
            local.port = link_.LocalPort();
            invite_.reset(new InviteWay(datagrams_.get(), coordinator, local, host_, inviteCode_, nowMs));
        } else if (!problem.empty()) {
            coordinatorLookup_.reset();
            (host_ ? inviteProblem_ : joinProblem_) = problem;
        }
        return;
    }
    if (invite_ == nullptr)
        return;
    // Once a session is connected the invite is stopped but still updated on every call, and
    // nothing below runs again.
    if (session_ != nullptr && session_->Connected()) {
        invite_->Stop();
        // A relay the match goes through is kept.
        invite_->Update(nowMs);
        return;
    }
    invite_->Update(nowMs);
    CoordAddress at;
    // A granted relay's address is given to the link so that it hears packets coming from it.
    if (invite_->RelayGranted(&at))
        link_.HearRelay(at.ip, at.port);
    NetPath path;
    const bool opened = invite_->Opened(&at, &path);
    std::string problem;
    if (opened && path == NetPath::kRelayed && !relayed_) {
        // The other game, as the connections see it, stands in on this
        // machine; its packets come and go through the relay.
        relayed_ = true;
        NetIp ip = 0;
        uint16_t port = 0;
        // On success the connection's address becomes the one RelayThrough returns; relayed_ is
        // already true, so a failure is not retried on later calls.
        if (link_.RelayThrough(at.ip, at.port, kTurnChannel, &ip, &port, &problem)) {
            at.ip = ip;
            at.port = port;
        } else {
            (host_ ? inviteProblem_ : joinProblem_) = problem;
            return;
        }
    } else if (opened && path == NetPath::kRelayed) {
        return;
    }
    // A host only records how the other game reached it; only the joiner connects.
    if (host_) {
        if (opened)
            path_ = path;
        return;
    }
    // A joiner acts on the invite once: after a problem or a started connection, FindHost's answer
    // deadline takes over.
    if (!joinProblem_.empty() || joining_)
        return;
    if (!invite_->Problem().empty()) {
        joinProblem_ = invite_->Problem();
    } else if (opened) {
        path_ = path;
        hostIp_ = at.ip;
        port_ = at.port;
        // hostName_ and port_ feed NoAnswer's message if the connection is never answered.
        hostName_ = path == NetPath::kRelayed ? "the relay" : NetIpText(at.ip);
        if (!link_.Connect(at.ip, at.port, &problem))
            joinProblem_ = problem;
        // joining_ and since_ start the kNetAnswerMs deadline that FindHost checks.
        joining_ = true;
        since_ = nowMs;
    }
}

// The joiner's way to its host: the name looked up, then a connection
// begun, each given a deadline of its own.
void NetPeer::FindHost(uint32_t nowMs)
{
    if (!inviteCode_.empty()) {
        // The invite's own deadlines hold until the way is open.
        if (joining_ && nowMs - since_ >= kNetAnswerMs)
            NoAnswer(nowMs);
        return;
    }
    // The first call marks the start time, so the lookup's 8000 ms deadline counts from the first
    // service.
    if (!joining_) {
        joining_ = true;
        since_ = nowMs;
    }
    if (lookup_ != nullptr) {
        std::string problem;
        switch (lookup_->Poll(&hostIp_, &problem)) {
        case NetLookup::State::kPending:
            // Example: still pending at 8000 ms sets the timeout problem, and Service then stops
            // calling FindHost because joinProblem_ is no longer empty.
            if (nowMs - since_ >= kNetLookupMs)
                joinProblem_ = "looking up '" + hostName_ + "' timed out after " + Seconds(nowMs - since_);
            return;
        case NetLookup::State::kFailed:
            joinProblem_ = problem;
            return;
        case NetLookup::State::kFound:
            // The lookup is dropped and since_ restarted, so the 6000 ms answer deadline counts
            // from the connection attempt, not from the lookup.
            lookup_.reset();
            if (!link_.Join(hostIp_, port_, &problem))
                joinProblem_ = problem;
            since_ = nowMs;
            return;
        }
    }
    // Reached once no lookup remains: if no session was greeted within 6000 ms, NoAnswer sets the
    // problem.
    if (nowMs - since_ >= kNetAnswerMs)
        NoAnswer(nowMs);
}

void NetPeer::NoAnswer(uint32_t nowMs)
{
    // Names the host as given and the address actually tried, with the elapsed time rounded to
    // seconds; port_ appears twice, beside the name and as the UDP port.
    joinProblem_ = "no game answered at " + hostName_ + ":" + std::to_string(port_) + " (tried " +
                   NetIpText(hostIp_) + ", UDP port " + std::to_string(port_) + ", for " + Seconds(nowMs - since_) +
                   ")";
}

void NetPeer::Greet(int peer, uint32_t nowMs)
{
    // The session keeps the raw sender pointer. Both are held side by side and moved together, and
    // moving a unique_ptr leaves the Sender at its address, so that pointer stays valid.
    std::unique_ptr<Sender> sender(new Sender(&link_, peer));
    std::unique_ptr<LockstepSession> session(new LockstepSession(host_, sender.get(), FreshNonce(), nowMs));
    // Settings and netcode go in before the session exchanges anything.
    session->SetSettings(settings_);
    session->SetNetcode(netcode_, localDelay_);
    // A host may have several candidates greeting at once; a joiner has only its host, so its
    // session becomes the match's at once.
    if (host_) {
        candidates_.push_back({peer, std::move(sender), std::move(session)});
    } else {
        peer_ = peer;
        sender_ = std::move(sender);
        session_ = std::move(session);
    }
}

void NetPeer::Refuse(int peer)
{
    // Only the type and refusal are set, which is all EncodeNetPacket writes for a refuse packet.
    NetPacket refuse;
    refuse.type = NetPacketType::kRefuse;
    refuse.refusal = NetRefusal::kBusy;
    uint8_t bytes[kNetMaxPacketBytes];
    // Sent reliably before the disconnect, so the reason is queued ahead of it.
    link_.Send(peer, bytes, EncodeNetPacket(refuse, bytes), true);
    link_.Disconnect(peer);
    TurnedAway(kBusyWhy);
}

void NetPeer::TurnedAway(const char* why)
{
    // Counts accumulate until TakeTurnedAway, while only the latest reason is kept.
    turnedAway_++;
    turnedAwayWhy_ = why;
}

void NetPeer::Service(uint32_t waitMs, uint32_t nowMs)
{
    // The invite and the joiner's search advance first; FindHost runs only while a joiner has
    // neither a session nor a problem.
    if (!coordinatorName_.empty())
        FollowInvite(nowMs);
    if (!host_ && session_ == nullptr && joinProblem_.empty())
        FindHost(nowMs);
    NetEvent event;
    while (link_.Poll(&event, waitMs)) {
        // Only the first poll may block; after an event the rest are drained without waiting.
        waitMs = 0;
        Candidate* candidate = nullptr;
        for (Candidate& c : candidates_)
            candidate = c.peer == event.peer ? &c : candidate;
        // The event goes to the match's session when it comes from peer_, otherwise to that peer's
        // candidate, otherwise to no session.
        LockstepSession* session = event.peer == peer_ ? session_.get() : candidate ? candidate->session.get() : nullptr;
        switch (event.kind) {
        case NetEvent::kConnected:
            // A connection while a session exists is refused as busy; otherwise it is greeted, as
            // a candidate on a host or as the joiner's own session.
            if (session_ == nullptr)
                Greet(event.peer, nowMs);
            else
                Refuse(event.peer);
            break;
        case NetEvent::kReceived:
            // Once a player is in, the others still knocking are only told
            // the host is busy: none of them may be greeted as well.
            if (candidate != nullptr && session_ != nullptr)
                break;
            if (session != nullptr)
                session->Receive(event.data, event.size, nowMs);
            // LetIn erases the candidate, so the pointer must not be used after it; the break
            // follows at once.
            if (candidate != nullptr && candidate->session->Connected())
                LetIn(candidate);
            break;
        case NetEvent::kDisconnected:
            if (session != nullptr)
                session->PeerGone();
            else if (!host_ && session_ == nullptr && joinProblem_.empty())
                NoAnswer(nowMs);
            break;
        case NetEvent::kAbandoned:
            // Counted as turned away, with no refuse packet sent.
            TurnedAway(kHalfOpenWhy);
            break;
        case NetEvent::kDatagram:
            // Datagrams go only to the invite; without one they are dropped.
            if (invite_ != nullptr) {
                CoordAddress from;
                from.ip = event.fromIp;
                from.port = event.fromPort;
                invite_->Receive(from, event.data, event.size, nowMs);
            }
            break;
        }
    }
    // Candidates are heard after the events, so a candidate let in during this call has the rest
    // refused at once.
    HearCandidates(nowMs);
    // The match's session is updated last, once all its received packets are in.
    if (session_ != nullptr)
        session_->Update(nowMs);
}

// Once a candidate greeted properly and was let in, everyone else still
// knocking is told the host is busy. A candidate whose session ended before
// that (gone, silent, or speaking nonsense) is let go without a word to the
// host, which goes on waiting; one of another version is reported.
void NetPeer::HearCandidates(uint32_t nowMs)
{
    if (session_ != nullptr) {
        for (const Candidate& c : candidates_)
            Refuse(c.peer);
        candidates_.clear();
    }
    // An index loop, since erasing shifts later candidates down; i advances only past a candidate
    // that stays.
    for (size_t i = 0; i < candidates_.size();) {
        Candidate& c = candidates_[i];
        // Updated first, so an end reached during the update is acted on in this call.
        c.session->Update(nowMs);
        if (c.session->Ended() == NetEnd::kNone) {
            i++;
            continue;
        }
        if (c.session->Ended() == NetEnd::kRefusedVersion)
            TurnedAway(NetEndMessage(NetEnd::kRefusedVersion));
        link_.Disconnect(c.peer);
        candidates_.erase(candidates_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void NetPeer::LetIn(Candidate* candidate)
{
    // The candidate's sender moves with its session, keeping the session's sender pointer valid.
    peer_ = candidate->peer;
    sender_ = std::move(candidate->sender);
    session_ = std::move(candidate->session);
    // The index comes from the pointer, so candidate must point into candidates_; it dangles after
    // the erase.
    candidates_.erase(candidates_.begin() + (candidate - candidates_.data()));
}

bool NetPeer::Failed() const
{
    // False without a session; a session that ended because the match was played out is no
    // failure.
    return session_ != nullptr && session_->Ended() != NetEnd::kNone && session_->Ended() != NetEnd::kMatchOver;
}

int NetPeer::TakeTurnedAway(const char** why)
{
    // The reason is not cleared, so it describes the batch only when the count returned is above
    // zero.
    const int count = turnedAway_;
    turnedAway_ = 0;
    *why = turnedAwayWhy_;
    return count;
}

void NetPeer::Close()
{
    // peer_ stays -1 until a peer is chosen.
    if (peer_ >= 0)
        link_.Disconnect(peer_);
    for (const Candidate& c : candidates_)
        link_.Disconnect(c.peer);
    // Pushes out whatever the link still has queued before returning.
    link_.Flush();
}
