// Composes the fifteen music modules and masters them: each is rendered
// once with the module player the game uses, and its global volume is set
// so every tune sits at the same loudness without clipping.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <libopenmpt/libopenmpt.hpp>

#include "datagen.h"
#include "pieces.h"

namespace {

constexpr double kTargetRmsDb = -18.0;
constexpr double kPeakCeilingDb = -2.0;
constexpr int kMasteringRate = 44100;

struct Levels {
    double rmsDb, peakDb;
};

Levels Measure(const std::vector<uint8_t>& bytes)
{
    openmpt::module player(bytes);
    std::vector<float> buffer(2 * 4096);
    double sum = 0, peak = 0;
    size_t frames = 0;
    for (;;) {
        const size_t got = player.read_interleaved_stereo(kMasteringRate, 4096, buffer.data());
        if (got == 0) break;
        for (size_t i = 0; i < 2 * got; ++i) {
            sum += double(buffer[i]) * buffer[i];
            peak = std::max(peak, double(std::fabs(buffer[i])));
        }
        frames += got;
    }
    const double rms = std::sqrt(sum / double(2 * std::max<size_t>(frames, 1)));
    return {20 * std::log10(std::max(rms, 1e-9)), 20 * std::log10(std::max(peak, 1e-9))};
}

// Global volume (Gxx) on the first row the module plays, and again where
// the loop starts, for players that reset it when a song loops.
bool SetGlobalVolume(XmModule& m, int volume)
{
    for (int order : {0, m.restart}) {
        bool placed = false;
        XmPattern& pattern = m.patterns[m.orders[size_t(order)]];
        for (int ch = m.channels - 1; ch >= 0; --ch) {
            XmCell& cell = pattern.cells[size_t(ch)];
            if (cell.effect == 0x10 || (cell.effect == 0 && cell.param == 0)) {
                cell.effect = 0x10;
                cell.param = uint8_t(volume);
                placed = true;
                break;
            }
        }
        if (!placed) return false;
    }
    return true;
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "datagen: %s\n", what.c_str());
    std::exit(1);
}

}  // namespace

void GenerateMusic(const std::string& folder)
{
    std::vector<PieceStyle> pieces = StagePieces();
    if (static_cast<int>(pieces.size()) != kStageMusicCount) Fail("a stage without its tune");
    pieces.resize(kMusicCount);
    for (const NumberedPiece& theme : ThemePieces()) pieces[theme.number] = theme.style;
    InstrumentBank bank;
    for (size_t n = 0; n < pieces.size(); ++n) {
        const PieceStyle& style = pieces[n];
        if (LoopSeconds(style) < 60) Fail(style.title + " loops in less than a minute");
        XmModule module = ComposePiece(style, bank);
        const Levels raw = Measure(EncodeXm(module));
        // A tune already quieter than the target keeps full volume (the
        // tracker cannot amplify); the tests hold every tune near the target.
        const double gain = std::min(std::pow(10.0, (kTargetRmsDb - raw.rmsDb) / 20),
                                     std::pow(10.0, (kPeakCeilingDb - raw.peakDb) / 20));
        if (!SetGlobalVolume(module, int(std::lround(64 * std::min(gain, 1.0)))))
            Fail(style.title + " has no free effect slot for its volume");
        const std::string path = folder + "/mod_" + std::to_string(kFirstMusicFile + n);
        if (!WriteXm(path, module)) Fail("cannot write " + path);
    }
}
