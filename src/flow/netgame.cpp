#include "flow/netgame.h"

#include <SDL.h>

#include <cctype>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "control/control.h"
#include "control/keyrepeat.h"
#include "control/netpeer.h"
#include "control/rollback.h"
#include "flow/level.h"
#include "flow/matchend.h"
#include "flow/netboards.h"
#include "flow/recorder.h"
#include "flow/run.h"
#include "flow/stepper.h"
#include "platform/SDLU.h"
#include "platform/gameticks.h"
#include "present/boardview.h"
#include "present/graymonitor.h"
#include "present/dialogs.h"
#include "present/hiscore.h"
#include "present/pause.h"
#include "present/results.h"
#include "render/font.h"
#include "render/graphics.h"
#include "rules/digest.h"
#include "rules/matchstats.h"
#include "rules/stage.h"

char coordinatorAddress[kCoordinatorAddressSize];

namespace {

// How long the reason a match ended stays up, unless a key cuts it short.
const uint32_t kMessageMs = 4000;
// Keys pressed this soon after the message appeared were meant for the match.
const uint32_t kMessageDeafMs = 500;
// After Escape, a second press within this long leaves the match.
const uint32_t kLeavePromptMs = 3000;
// A wait for the other player shorter than this goes unremarked.
const uint32_t kWaitShownMs = 150;
// How the match is connected stays up this long as its first round begins.
const uint32_t kConnectionShownMs = 5000;

const char kConnectText[] = "Waiting for the other player...";
const char kCancelText[] = "Escape cancels";
const char kYouText[] = "YOU";
const char kWaitingText[] = "Waiting...";
const char kLeaveText[] = "Press Escape again to leave the match";
const char kBackText[] = "Back to the menu...";
const char kRematchWantedText[] = "The other player wants a rematch";
const char kPeerToMenuText[] = "The other player went back to the menu.";

// Where the match's words stand: "YOU" above the local board's gray
// monitor, the waiting marker between the two monitors, the leave prompt
// at the bottom between the score windows.
const int16_t kYouTop = 10, kYouBottom = 46;
const MRect kWaitingStrip = {12, 228, 44, 412};
const MRect kLeaveStrip = {440, 140, 472, 500};
const MRect kMessageBox = {176, 40, 304, 600};
// Room kept clear between a strip's edges and its text.
const int kTextMargin = 12;

uint32_t NowMs()
{
    return SDL_GetTicks();
}

int FontHeight(DuroveziFont* font)
{
    return font->surface->h - 1; // the last row marks where the glyphs begin
}

// Lines of text centred in a strip of the screen, over the backdrop shaded
// for them, or over black where `black` is set; no lines puts the backdrop
// back. A line too wide for the strip is wrapped at its spaces, so that no
// text runs past the strip that the next one erases.
void ShowLines(const MRect& strip, DuroveziFont* font, const std::string* lines, int count, bool black,
               int r = 31, int g = 31, int b = 31)
{
    std::vector<std::string> wrapped;
    for (int line = 0; line < count; line++) {
        for (const std::string& part : WrapText(font, lines[line], strip.right - strip.left - 2 * kTextMargin))
            wrapped.push_back(part);
    }
    const int lineHeight = FontHeight(font) + 4;
    int top = (strip.bottom - strip.top - static_cast<int>(wrapped.size()) * lineHeight) / 2;
    std::vector<BoxLine> shown;
    for (const std::string& line : wrapped) {
        shown.push_back({font, line.c_str(), top, r, g, b});
        top += lineHeight;
    }
    ShowTextBox(strip, shown, black);
}

void ShowText(const MRect& strip, DuroveziFont* font, const char* text, int r = 31, int g = 31, int b = 31)
{
    const std::string line = text;
    ShowLines(strip, font, &line, *text == '\0' ? 0 : 1, false, r, g, b);
}

bool EscapeHeld()
{
    SDLU_PumpEvents();
    return SDL_GetKeyState(nullptr)[SDLK_ESCAPE] != 0;
}

// The reason a match ended, on the screen and on standard error, until the
// time is up or a key is pressed.
void ShowEndMessage(const std::string& why)
{
    std::fprintf(stderr, "Sugarquake: %s\n", why.c_str());
    const std::string lines[] = {why, kBackText};
    ShowLines(kMessageBox, GetFont(kSmallFont), lines, 2, true);
    // A port that cannot be opened is told before anything was shown.
    SDLU_SetBrightness(1.0f);
    const uint32_t shown = NowMs();
    const Uint32 presses = SDLU_PressCount();
    while (!finished && NowMs() - shown < kMessageMs) {
        SDLU_Yield();
        SDLU_PumpEvents();
        if (NowMs() - shown >= kMessageDeafMs && SDLU_FreshPress(presses))
            break;
    }
}

// A match's settings as this host offers them: fresh seeds, the handicaps
// the two players last chose on this machine, and its rounds to win.
NetSettings HostSettings()
{
    const RoundSeeds fresh = FreshRoundSeeds();
    NetSettings settings = {};
    settings.seeds[0] = fresh.shared;
    settings.seeds[1] = fresh.pieces;
    settings.difficulty[0] = static_cast<uint8_t>(difficulty[0]);
    settings.difficulty[1] = static_cast<uint8_t>(difficulty[1]);
    settings.rounds = static_cast<uint8_t>(roundsToWin);
    return settings;
}

std::string AddressText(const NetGameRequest& request)
{
    return request.address + ":" + std::to_string(request.port);
}

// What the host's waiting screen says of its invite code, if it asked for one.
std::string InviteLine(const NetPeer& peer, const NetGameRequest& request)
{
    if (!request.host || coordinatorAddress[0] == '\0')
        return "";
    if (!peer.InviteProblem().empty())
        return "No invite code: " + peer.InviteProblem();
    if (peer.InviteCode().empty())
        return "Asking for an invite code...";
    return "Your invite code: " + peer.InviteCode();
}

void ShowConnecting(const NetGameRequest& request, const std::string& router, const std::string& invite,
                    const std::string& note)
{
    std::vector<std::string> lines = {kConnectText,
                                      request.host              ? "Hosting on port " + std::to_string(request.port)
                                      : !request.code.empty() ? "Joining by invite code " + request.code
                                                                : "Joining " + AddressText(request)};
    for (const std::string& line : {router, invite, std::string(kCancelText), note}) {
        if (!line.empty())
            lines.push_back(line);
    }
    const MRect screen = {0, 0, 480, 640};
    ShowLines(screen, GetFont(kSmallFont), lines.data(), static_cast<int>(lines.size()), true);
}

// What the router has said so far, as the waiting screen words it; empty
// when the router is not asked.
std::string RouterLine(const PortMap* portMap, uint16_t port)
{
    if (portMap == nullptr)
        return "";
    std::string text;
    const PortMap::State state = portMap->Poll(&text);
    return PortMapLine(state, text, port);
}

enum class Connection { kReady, kCancelled, kFailed };

// Until the other player is in and, on the host, a round trip is measured
// for the first round's input delay.
Connection AwaitPeer(NetPeer& peer, const NetGameRequest& request, const PortMap* portMap, std::string* why)
{
    std::string router, invite = InviteLine(peer, request), note;
    // True when the router's line changed; each is told on standard error too.
    const auto routerSaidMore = [&] {
        const std::string heard = RouterLine(portMap, request.port);
        if (heard == router)
            return false;
        router = heard;
        std::fprintf(stderr, "Sugarquake: %s\n", router.c_str());
        return true;
    };
    routerSaidMore();
    ShowConnecting(request, router, invite, note);
    QuickFadeIn();
    for (;;) {
        peer.Service(10, NowMs());
        if (finished || EscapeHeld())
            return Connection::kCancelled;
        const char* turnedAway = nullptr;
        const bool turned = peer.TakeTurnedAway(&turnedAway) > 0;
        if (turned)
            note = std::string("A player was turned away: ") + turnedAway;
        const bool routerChanged = routerSaidMore();
        if (turned || routerChanged || InviteLine(peer, request) != invite) {
            invite = InviteLine(peer, request);
            if (!invite.empty())
                std::fprintf(stderr, "Sugarquake: %s\n", invite.c_str());
            ShowConnecting(request, router, invite, note);
        }
        LockstepSession* session = peer.Session();
        if (peer.Unanswered()) {
            *why = "This game cannot join: " + peer.JoinProblem() + ".";
            return Connection::kFailed;
        }
        if (session == nullptr)
            continue;
        if (session->Ended() != NetEnd::kNone) {
            *why = NetEndMessage(session->Ended());
            return Connection::kFailed;
        }
        if (session->Connected() && (!request.host || session->RoundTripMs() >= 0))
            return Connection::kReady;
    }
}

// The match in play, for the boards' step of each pass.
struct Match {
    NetPeer* peer;
    LockstepSession* session;
    NetSettings settings;
    LockstepClock clock;
    int round = 0;
    bool roundBegun = false; // the game began the next round during the last tick
    bool matchWon = false;   // the game asked for the results during the last tick
    // Under rollback.
    std::unique_ptr<NetworkBoards> boards;
    std::unique_ptr<RollbackTimeline> timeline;
};

Match* s_match = nullptr;

// Either set of keys plays the local board: on a machine of one's own,
// the left player's keys are as much one's own as the right player's.
// Called once a tick, as the session asks for the local input.
TickInput LocalInput()
{
    return PaceSideways(0, static_cast<TickInput>(keyInput[0] | keyInput[1]));
}

// Plays every tick due whose inputs both are known; stops at the tick that
// began the next round, which wants the session's new round first.
void StepLockstepTicks()
{
    Match& m = *s_match;
    LockstepSession& session = *m.session;
    m.peer->Service(0, NowMs());
    while (!m.roundBegun && !m.matchWon && !m.peer->Failed() && session.NextTick() < m.clock.Due(NowMs())) {
        if (session.NeedsLocalInput())
            session.SubmitLocal(LocalInput());
        if (!session.TickReady()) {
            m.clock.Waiting(NowMs(), session.NextTick());
            break;
        }
        m.clock.Moving(NowMs());
        TickInput held[2];
        session.TakeTick(held);
        StepTick(held);
        if (session.NextTick() % kNetHashInterval == 0)
            session.RecordHash(session.NextTick(), BoardsDigest());
        m.roundBegun = NetworkRoundHasBegun(m.settings, m.round + 1);
        MatchEnding ending;
        m.matchWon = TakeAskedResults(&ending);
    }
}

// How long the round's clock takes to make another tick due, a tick's time
// at most: the pass waits that long on the socket, so the peer's packets
// wake it at once and nothing else wants it sooner.
uint32_t MsUntilNextTick(const LockstepClock& clock, uint32_t nowMs)
{
    const uint32_t kTickMs = 17;
    const uint32_t due = clock.Due(nowMs);
    uint32_t wait = 1;
    while (wait < kTickMs && clock.Due(nowMs + wait) == due)
        wait++;
    return wait;
}

// Plays the ticks due at once, the peer's inputs guessed where they are not
// yet in; a correction is drawn in the same pass. Stops once a confirmed
// tick began the next round.
void StepRollbackTicks()
{
    Match& m = *s_match;
    RollbackTimeline& timeline = *m.timeline;
    m.peer->Service(0, NowMs());
    if (m.roundBegun || m.matchWon || m.peer->Failed())
        return;
    timeline.Pass(&m.clock, NowMs(), [](uint32_t) { return static_cast<uint8_t>(LocalInput()); });
    if (timeline.Corrected())
        RedrawAfterCorrection();
    NoteBoardsShown();
    m.roundBegun = timeline.RoundOver();
    m.matchWon = m.boards->MatchWon();
}

// The words over the match: who is who, a wait for the peer, and the way out.
class Overlay {
public:
    explicit Overlay(int localBoard) : localBoard_(localBoard) {}

    // Said where the leave prompt goes, until `untilMs`, unless the prompt is up.
    void Note(const std::string& text, uint32_t untilMs)
    {
        note_ = text;
        noteUntil_ = untilMs;
    }

    void Update(bool repainted, bool waiting, bool leavePrompt)
    {
        const uint32_t now = NowMs();
        if (waiting && !waitingSince_)
            waitingSince_ = now;
        if (!waiting)
            waitingSince_ = 0;
        const bool waitShown = waitingSince_ != 0 && now - waitingSince_ >= kWaitShownMs;
        if (repainted) {
            const MRect& monitor = grayMonitorRect[localBoard_];
            const MRect you = {kYouTop, monitor.left, kYouBottom, monitor.right};
            ShowText(you, GetFont(kBigFont), kYouText, 31, 31, 0);
        }
        if (repainted || waitShown != waitShown_)
            ShowText(kWaitingStrip, GetFont(kSmallFont), waitShown ? kWaitingText : "");
        // The network's figures share the bottom strip with a passing note;
        // the prompt goes first.
        const std::string bottom = leavePrompt ? kLeaveText : now < noteUntil_ ? note_ : figures;
        if (repainted || bottom != bottom_)
            ShowText(kLeaveStrip, GetFont(kSmallFont), bottom.c_str());
        waitShown_ = waitShown;
        bottom_ = bottom;
    }

    // The figures shown while asked for; empty for none.
    std::string figures;

private:
    int localBoard_;
    uint32_t waitingSince_ = 0;
    bool waitShown_ = false;
    std::string note_, bottom_;
    uint32_t noteUntil_ = 0;
};

// How the two games reach each other, and how quickly, for the player.
std::string ConnectionText(NetPeer& peer)
{
    const int roundTrip = peer.Session()->RoundTripMs();
    std::string text = peer.Path() == NetPath::kDirect    ? "Connected directly"
                       : peer.Path() == NetPath::kPunched ? "Punched through the routers"
                                                          : "Relayed";
    return text + (roundTrip >= 0 ? ", round trip " + std::to_string(roundTrip) + " ms" : "");
}

// The network's figures, as players of such games expect them, for the
// overlay while the figures key (F3) has them shown: the round trip (the
// ping), and under rollback the deepest correction of the last second in
// ticks and the corrections of the last ten seconds as a rate a minute; under
// lockstep how many ticks late the keys act. Worked out afresh once a
// second, on one line of the strip.
class NetFigures {
public:
    void Update(const Match& m, uint32_t now)
    {
        if (m.timeline)
            deepest_ = std::max(deepest_, m.timeline->LastDepth());
        if (now - lastAt_ < 1000 && !text_.empty())
            return;
        lastAt_ = now;
        const int roundTrip = std::max(m.session->RoundTripMs(), 0);
        char text[96];
        if (m.timeline) {
            const int corrections = m.timeline->Corrections();
            // The count as it stood ten samples ago, or at the start.
            const int before = corrections_[samples_ % kSamples];
            corrections_[samples_ % kSamples] = corrections;
            samples_++;
            const int seconds = std::clamp(samples_ - 1, 1, kSamples);
            const int perMinute = (corrections - before) * 60 / seconds;
            std::snprintf(text, sizeof text, "Ping %d ms, rollback %u, %d per minute", roundTrip, deepest_,
                          perMinute);
        } else {
            std::snprintf(text, sizeof text, "Ping %d ms, lockstep, delay %d", roundTrip, m.session->Delay());
        }
        deepest_ = 0;
        text_ = text;
    }
    const std::string& Text() const { return text_; }

private:
    static constexpr int kSamples = 10;
    uint32_t lastAt_ = 0;
    uint32_t deepest_ = 0;
    int corrections_[kSamples] = {};
    int samples_ = 0;
    std::string text_;
};

// The key that shows and hides the network's figures.
const SDLKey kFiguresKey = SDLK_F3;

bool FiguresKeyHeld()
{
    return SDL_GetKeyState(nullptr)[kFiguresKey] != 0;
}

// Escape offers a way out instead of the pause, which one side cannot take
// without stopping the other: a first press asks, a second within the
// prompt's time leaves.
class LeaveKey {
public:
    // True when this reading of the key leaves the match.
    bool Leaves(bool escapeHeld, uint32_t now)
    {
        const bool pressed = escapeHeld && !wasHeld_;
        wasHeld_ = escapeHeld;
        if (!pressed)
            return false;
        if (Prompting(now))
            return true;
        promptUntil_ = now + kLeavePromptMs;
        return false;
    }
    bool Prompting(uint32_t now) const { return now < promptUntil_; }

private:
    uint32_t promptUntil_ = 0;
    bool wasHeld_ = true;
};

// The results of a match won, where both players choose between playing
// again and the menu: Rematch waits for the other player's word, and the
// screen says whether they want one too or have gone.
class ResultsTalk {
public:
    explicit ResultsTalk(NetPeer& peer) : peer_(peer), session_(*peer.Session()) {}

    ResultsNews Hear(int picked)
    {
        peer_.Service(0, NowMs());
        const bool gone = peer_.Failed() || session_.PeerFinished();
        if (gone && !goneTold_) {
            goneTold_ = true;
            std::fprintf(stderr, "Sugarquake: %s\n", GoneText());
        }
        if (picked == static_cast<int>(ResultsChoice::kPlayAgain) && !gone) {
            session_.WantRematch();
            wanted_ = true;
        }
        ResultsNews news = {"", {!gone, !wanted_ || gone, true}, -1};
        if (gone)
            news.note = GoneText();
        else if (session_.RematchAgreed())
            news.close = static_cast<int>(ResultsChoice::kPlayAgain);
        else if (wanted_)
            news.note = kConnectText;
        else if (session_.PeerWantsRematch())
            news.note = kRematchWantedText;
        if (picked == static_cast<int>(ResultsChoice::kWatchReplay) || picked == static_cast<int>(ResultsChoice::kMenu))
            news.close = picked;
        return news;
    }

private:
    const char* GoneText() const
    {
        return session_.PeerFinished() ? kPeerToMenuText : NetEndMessage(session_.Ended());
    }

    NetPeer& peer_;
    LockstepSession& session_;
    bool wanted_ = false, goneTold_ = false;
};

// Plays round after round, and match after match while both players want a
// rematch; returns why it ended: kMatchOver when a player went from the
// results to the menu.
NetEnd PlayMatch(NetPeer& peer, bool host)
{
    LockstepSession& session = *peer.Session();
    Match m;
    m.peer = &peer;
    m.session = &session;
    m.settings = session.Settings();
    s_match = &m;

    SetUpNetworkMatch(m.settings);
    std::fprintf(stderr, "Sugarquake: the match is kept in step by %s\n", NetcodeName(m.settings.netcode));
    if (session.Rollback()) {
        m.boards = std::make_unique<NetworkBoards>(m.settings);
        m.timeline = std::make_unique<RollbackTimeline>(&session, m.boards.get());
    }
    void (*const stepBoards)() = m.timeline ? StepRollbackTicks : StepLockstepTicks;

    Overlay overlay(host ? 0 : 1);
    // Each screen names its own player's result.
    localBoard = host ? 0 : 1;
    LeaveKey leave;
    bool firstOfMatch = true;
    NetFigures figures;
    static bool figuresShown = false;
    bool figuresKeyWasHeld = true;
    for (m.round = 1;; m.round++) {
        // The joiner waits for the host's word that the round begins: before
        // the first, on the screen that says Escape cancels, where Escape
        // does; before the others, over the boards (or a rematch's results),
        // where it asks first.
        while (!session.BeginRound(m.round)) {
            if (peer.Failed())
                return session.Ended();
            peer.Service(5, NowMs());
            if (finished || (m.round == 1 ? EscapeHeld() : leave.Leaves(EscapeHeld(), NowMs())))
                return NetEnd::kLeft;
            if (!firstOfMatch)
                overlay.Update(false, true, leave.Prompting(NowMs()));
        }
        if (firstOfMatch) {
            // Only a match that began is recorded: one left while waiting
            // for its first round has nothing to replay.
            RecordMatchToReplays();
            const std::string connection = ConnectionText(peer);
            std::fprintf(stderr, "Sugarquake: %s\n", connection.c_str());
            overlay.Note(connection, NowMs() + kConnectionShownMs);
        }
        BeginNetworkRound(m.settings, m.round, firstOfMatch);
        if (firstOfMatch)
            QuickFadeIn();
        firstOfMatch = false;
        if (m.timeline) {
            m.boards->SetRound(m.round);
            m.timeline->BeginRound(&m.clock, NowMs());
        } else {
            m.clock.Start(NowMs());
        }
        m.roundBegun = m.matchWon = false;
        bool repainted = true;
        while (!m.roundBegun && !m.matchWon) {
            repainted = PlayPass(stepBoards) || repainted;
            if (peer.Failed())
                return session.Ended();
            if (finished)
                return NetEnd::kLeft;
            const uint32_t now = NowMs();
            if (leave.Leaves(pauseKey, now))
                return NetEnd::kLeft;
            const bool figuresKeyHeld = FiguresKeyHeld();
            if (figuresKeyHeld && !figuresKeyWasHeld)
                figuresShown = !figuresShown;
            figuresKeyWasHeld = figuresKeyHeld;
            figures.Update(m, now);
            overlay.figures = figuresShown ? figures.Text() : "";
            overlay.Update(repainted, m.clock.IsWaiting(), leave.Prompting(now));
            repainted = false;
            SDLU_ShowFrame();
            peer.Service(MsUntilNextTick(m.clock, NowMs()), NowMs());
        }
        if (m.matchWon) {
            ResultsTalk talk(peer);
            const auto hear = [&talk](int picked) { return talk.Hear(picked); };
            const auto keepLink = [&peer] { peer.Service(0, NowMs()); };
            if (!ShowNetworkResults(hear, keepLink))
                return NetEnd::kMatchOver;
            SetUpNetworkMatch(m.settings);
            firstOfMatch = true;
        }
    }
}

} // namespace

std::string PortMapLine(PortMap::State state, const std::string& text, uint16_t port)
{
    const std::string otherWays = "your friend can reach you only on this network or through an invite code";
    switch (state) {
    case PortMap::State::kSearching:
        return "Asking the router to forward port " + std::to_string(port) + "...";
    case PortMap::State::kMapped:
        return "Tell your friend: " + text;
    case PortMap::State::kNoRouter:
        return "No router answered; " + otherWays;
    case PortMap::State::kRefused:
        break;
    }
    std::string why = text;
    if (!why.empty())
        why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    return why + "; " + otherWays;
}

void PlayNetworkGame(const NetGameRequest& request)
{
    NetPeer peer;
    peer.SetNetcode(netChoice.netcode, netChoice.inputDelay);
    std::string why;
    if (coordinatorAddress[0] != '\0') {
        std::string name;
        uint16_t port = 0;
        if (ParseCoordinatorAddress(coordinatorAddress, &name, &port, &why))
            peer.UseCoordinator(name, port, request.code);
        else if (!request.code.empty())
            why = "the coordinator's address is wrong: " + why;
    } else if (!request.code.empty()) {
        why = "no coordinator is set for invite codes (start the game once with --coordinator HOST[:PORT])";
    }
    if (!request.code.empty() && !why.empty()) {
        ShowEndMessage("This game cannot join: " + why + ".");
        QuickFadeOut();
        return;
    }
    why.clear();
    if (!peer.Open(request.host, request.address, request.port, HostSettings(), &why)) {
        ShowEndMessage((request.host ? "This game cannot host: " : "This game cannot join: ") + why);
        QuickFadeOut();
        return;
    }
    // Asked once the port is ours; the mapping goes with this, however the
    // hosting ends.
    std::unique_ptr<PortMap> portMap;
    if (request.host && portMapping)
        portMap = std::make_unique<PortMap>(request.port, RouterMappers());
    const Connection connection = AwaitPeer(peer, request, portMap.get(), &why);
    if (connection != Connection::kReady) {
        portMap.reset();
        if (connection == Connection::kFailed)
            ShowEndMessage(why);
        peer.Close();
        QuickFadeOut();
        return;
    }

    const bool recordsWereOpen = recordsOpen;
    recordsOpen = false;
    networkMatch = true;
    // The match plays to the host's count of rounds; the two players' count
    // at one keyboard comes back after it.
    const int roundsKept = roundsToWin;
    const NetEnd end = PlayMatch(peer, request.host);
    roundsToWin = roundsKept;
    localBoard = -1;
    if (end == NetEnd::kLeft || end == NetEnd::kMatchOver)
        peer.Session()->Leave(end == NetEnd::kLeft ? NetByeReason::kLeft : NetByeReason::kMatchOver);
    peer.Close();
    portMap.reset();
    // A match the two games no longer agreed on is kept for finding out why.
    if (end == NetEnd::kDesync)
        FlagMatchRecording(kReplayFlagDesync);
    EndMatchRecording();
    s_match = nullptr;
    networkMatch = false;
    recordsOpen = recordsWereOpen;
    ClearTickInput();

    // From the results the player went to the menu knowing what became of
    // the other player.
    if (end != NetEnd::kLeft && end != NetEnd::kMatchOver)
        ShowEndMessage(NetEndMessage(end));
    QuickFadeOut();
    showStartMenu = true;
}

void PlayChosenNetworkGame()
{
    NetGameRequest request;
    request.host = dialogItem == kHostItem;
    if (request.host) {
        // The host chooses the rounds that win the match; the joiner plays to them.
        if (!ChooseRoundsToWin(&roundsToWin))
            return;
        request.port = kDefaultNetPort;
    } else if (dialogItem == kJoinItem) {
        std::string problem;
        // Six letters and digits of the code's own are a code; a machine so
        // named is joined with its port.
        if (!ReadInviteCode(networkAddress, &request.code) &&
            !ParseNetAddress(networkAddress, &request.address, &request.port, &problem)) {
            ShowEndMessage("This game cannot join: " + problem);
            QuickFadeOut();
            return;
        }
    } else {
        return;
    }
    PlayNetworkGame(request);
}
