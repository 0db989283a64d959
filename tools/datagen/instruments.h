#pragma once
// The tracker instruments every tune draws from: tuned voices made of
// partials (looped, so a note can sound as long as the music wants) and
// one-shot drums. Envelopes are written in milliseconds and converted to
// tracker ticks for the tune's tempo, so an instrument feels the same in a
// slow tune and a fast one.
#include <memory>

#include "module_writer.h"

enum class Voice {
    Marimba, Bell, Pluck, SquareLead, SawLead, Flute, Brass, Strings, Organ, Choir,
    SynthBass, RoundBass, ArpPluck,
    Kick, Snare, Clap, HatClosed, HatOpen, Crash, Tom, Shaker
};

bool IsDrum(Voice voice);

// Makes instruments for tunes; each waveform is synthesized once per bank
// and shared by every tune that asks for it.
class InstrumentBank {
public:
    InstrumentBank();
    ~InstrumentBank();
    XmInstrument Make(Voice voice, int bpm);
private:
    struct Waveforms;
    std::unique_ptr<Waveforms> waveforms_;
};
