#pragma once
// One direction of a fake network between two sessions, on a clock in
// milliseconds that the test moves: packets arrive after a delay with
// jitter, and the unreliable ones may be lost or overtake each other.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "control/lockstep.h"

struct Flight {
    uint32_t at;
    std::vector<uint8_t> bytes;
};

// One direction of the network. Reliable packets always arrive, in order;
// unreliable ones may be lost and overtake each other.
class Wire : public NetSender {
public:
    Wire(uint32_t* clock, int delayMs, int jitterMs, double loss, unsigned seed)
        : clock_(clock), delay_(delayMs), jitter_(jitterMs), loss_(loss), random_(seed)
    {
    }
    void Send(const uint8_t* data, size_t size, bool reliable) override
    {
        if (cut)
            return;
        if (!reliable && *clock_ >= burstFrom && *clock_ < burstUntil)
            return;
        if (!reliable && lose && lose(data, size))
            return;
        if (!reliable && std::uniform_real_distribution<double>(0, 1)(random_) < loss_)
            return;
        uint32_t at = *clock_ + delay_ + (jitter_ ? random_() % (2 * jitter_ + 1) : 0) - jitter_;
        if (reliable) {
            at = std::max(at, lastReliable_);
            lastReliable_ = at;
        }
        flights_.push_back({at, std::vector<uint8_t>(data, data + size)});
    }
    void Deliver(LockstepSession& to)
    {
        std::vector<Flight> due;
        for (auto it = flights_.begin(); it != flights_.end();) {
            if (it->at <= *clock_) {
                due.push_back(*it);
                it = flights_.erase(it);
            } else {
                ++it;
            }
        }
        std::stable_sort(due.begin(), due.end(), [](const Flight& a, const Flight& b) { return a.at < b.at; });
        for (const Flight& f : due)
            to.Receive(f.bytes.data(), f.bytes.size(), *clock_);
    }
    bool cut = false; // the peer's machine is gone
    uint32_t burstFrom = 0, burstUntil = 0; // every unreliable packet lost meanwhile
    std::function<bool(const uint8_t*, size_t)> lose; // and every one this picks

private:
    uint32_t* clock_;
    int delay_, jitter_;
    double loss_;
    std::mt19937 random_;
    std::vector<Flight> flights_;
    uint32_t lastReliable_ = 0;
};

// Moves the test's clock on a millisecond at a time with `step` until both
// sessions are connected, for five seconds at most; true once they are.
template <typename Step> bool StepUntilConnected(const LockstepSession& host, const LockstepSession& joiner, Step step)
{
    for (int ms = 0; ms < 5000 && !(host.Connected() && joiner.Connected()); ms++)
        step();
    return host.Connected() && joiner.Connected();
}
