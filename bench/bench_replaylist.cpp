// The Replays screen over folders no player should have but a crash can
// leave: thousands of files cut short (no trailer, so no quick summary), or
// cut files padded to tens of megabytes with the zeros a crash leaves. The
// list must open, and show each page, within a frame: only the names are
// read at once, and a line's summary when it is first shown, from at most
// the start of its file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "budget.h"
#include "flow/replaylist.h"
#include "prefs/replayfile.h"

namespace {

const int kLinesOnAPage = 10;
const size_t kTrailerBytes = 41;

// A folder of `count` names for one crash-cut file of `size` bytes (hard
// links, so that ten thousand of them cost no disk): ten minutes of play
// without its trailer, then zeros up to the size.
class CutFolder {
public:
    CutFolder(int count, off_t size)
    {
        char pattern[] = "/tmp/sugarquake-bench-list-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr)
            return;
        folder_ = std::string(made) + "/";
        const std::string first = folder_ + Name(0);
        if (!WriteCut(first, size))
            return;
        for (int i = 1; i < count; i++) {
            if (link(first.c_str(), (folder_ + Name(i)).c_str()) != 0)
                return;
        }
        ready_ = true;
    }
    ~CutFolder()
    {
        if (!folder_.empty())
            std::system(("rm -rf '" + folder_ + "'").c_str());
    }
    bool Ready() const { return ready_; }
    const std::string& Folder() const { return folder_; }

private:
    static std::string Name(int i) { return ReplayFileName(1797446405 - 60 * i, ReplayKind::kVersusComputer, 0); }

    static bool WriteCut(const std::string& path, off_t size)
    {
        {
            ReplayWriter writer;
            ReplayHeader header;
            header.date = 1797446405;
            std::string problem;
            if (!writer.Open(path, header, &problem))
                return false;
            uint32_t seed = 7;
            for (int round = 0; round < 5; round++) {
                writer.BeginRound(std::vector<uint8_t>(33, static_cast<uint8_t>(round)));
                for (int tick = 0; tick < 2 * 60 * 60; tick++) {
                    seed = seed * 1664525u + 1013904223u;
                    writer.AddTick(static_cast<uint8_t>(seed >> 29), static_cast<uint8_t>(seed >> 13 & 3));
                }
                ReplayRoundResult result;
                result.stage = round + 1;
                writer.EndRound(result);
            }
        }
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            return false;
        // Off comes the trailer, as if the game had been killed; on come the zeros.
        return truncate(path.c_str(), info.st_size - static_cast<off_t>(kTrailerBytes)) == 0 &&
               truncate(path.c_str(), std::max(size, info.st_size - static_cast<off_t>(kTrailerBytes))) == 0;
    }

    std::string folder_;
    bool ready_ = false;
};

// Opening the list on its first page: every name, and ten lines read.
void BM_ReplayListOpensOnCutFiles(benchmark::State& state)
{
    const CutFolder folder(static_cast<int>(state.range(0)), static_cast<off_t>(state.range(1)));
    if (!folder.Ready())
        state.SkipWithError("the folder could not be made");
    for (auto _ : state) {
        ReplayList list(folder.Folder());
        for (int line = 0; line < kLinesOnAPage && line < list.Size(); line++)
            benchmark::DoNotOptimize(list.Line(line).data());
    }
    Budget(state, "16.7 ms");
}
// Ten thousand files of 40 KB; two hundred of 31 MB.
BENCHMARK(BM_ReplayListOpensOnCutFiles)->Args({10000, 40 * 1024})->Args({200, 31 * 1024 * 1024})
    ->Unit(benchmark::kMillisecond);

// The next page: ten lines not read before.
void BM_ReplayListNextPageOfCutFiles(benchmark::State& state)
{
    const CutFolder folder(200, 31 * 1024 * 1024);
    if (!folder.Ready())
        state.SkipWithError("the folder could not be made");
    ReplayList list(folder.Folder());
    int first = 0;
    for (auto _ : state) {
        if (first + kLinesOnAPage > list.Size()) {
            state.PauseTiming();
            list = ReplayList(folder.Folder());
            first = 0;
            state.ResumeTiming();
        }
        for (int line = first; line < first + kLinesOnAPage; line++)
            benchmark::DoNotOptimize(list.Line(line).data());
        first += kLinesOnAPage;
    }
    Budget(state, "16.7 ms");
}
BENCHMARK(BM_ReplayListNextPageOfCutFiles)->Unit(benchmark::kMillisecond);

}  // namespace
