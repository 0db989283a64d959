// The mixing runs on SDL's audio thread, where an allocation could stall the
// output: this program counts every operator new made while it mixes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "audio/mixer.h"
#include "audiofixtures.h"

namespace {

// Only allocations made while this is true are counted, so the loading, voice setup and teardown
// around the mix may allocate freely; it and the counter are atomic so that operator new on any
// thread reads and bumps them without a data race.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Every form of new is replaced, so that whatever form libopenmpt uses is
// counted and freed by the matching delete.
void* CountedAllocation(std::size_t size, std::size_t alignment)
{
    // The count is taken before the memory is asked for, so even a failed allocation during the
    // mix makes the test fail.
    if (counting)
        allocations++;
    // A zero-byte request becomes one byte, so a successful new still gets a distinct non-null
    // pointer and a null from malloc(0) is never mistaken for failure by ThrowingAllocation.
    size = size != 0 ? size : 1;
    // The plain forms pass alignment 0, which lands here too; malloc already suits any alignment
    // up to max_align_t.
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    // aligned_alloc wants the size to be a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 64 gives (100 + 63) / 64 * 64 = 128. Its memory is released with free,
    // like malloc's, which lets every delete below be the same call.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

// The throwing forms of new must never return null, so a failed allocation becomes std::bad_alloc;
// the nothrow forms call CountedAllocation directly and pass the null on.
void* ThrowingAllocation(std::size_t size, std::size_t alignment)
{
    if (void* memory = CountedAllocation(size, alignment))
        return memory;
    throw std::bad_alloc();
}

}  // namespace

// Alignment 0 sends the unaligned forms down the malloc branch.
void* operator new(std::size_t size) { return ThrowingAllocation(size, 0); }
void* operator new[](std::size_t size) { return ThrowingAllocation(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) { return ThrowingAllocation(size, std::size_t(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return ThrowingAllocation(size, std::size_t(alignment)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size, std::size_t(alignment));
}

// Every form of delete calls free, which accepts memory from both malloc and aligned_alloc as well
// as null; any size or alignment argument is ignored.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }

namespace {

TEST(MixerAllocation, SixtyFourVoicesAndAModuleMixWithoutAllocating)
{
    const std::string folder = MakeTempFolder();
    ASSERT_TRUE(WriteWav(folder + "/effect.wav", 22050, 1, 16, SineWave(523, 22050, 44100, 4000)));
    TestModule busy;
    busy.channels = 8;
    busy.rows = 64;
    busy.notesOnEveryRow = true;
    busy.sampleLoops = true;
    ASSERT_TRUE(WriteTestModule(folder + "/busy.xm", busy));
    MixerSample* effect = LoadMixerSample((folder + "/effect.wav").c_str());
    MixerModule* music = LoadMixerModule((folder + "/busy.xm").c_str());
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    SetMixerModuleLooping(music, true);
    SetMixerModuleSpeed(music, 1.3);
    PlayMixerModule(music);
    // Every voice is started on the one sample, each with its own pan and a rate scaled by (16 + i
    // % 16) / 16: voice 5 plays at 21/16 of its rate and voice 20 at 20/16, so the voices step
    // through the sample at different speeds.
    for (int i = 0; i < kMixerVoices; i++) {
        const int voice = StartVoice(effect, false);
        SetVoicePan(voice, i * 4);
        SetVoiceRate(voice, VoiceRate(voice) * (16 + i % 16) / 16);
    }

    // Two seconds, within the tune's first pass: libopenmpt itself makes two
    // tiny allocations each time a tune wraps round to its start.
    ASSERT_GT(LoopSeconds(busy) / 1.3, 2.0);
    // Stack room for 1024 frames of two samples each, so the test itself allocates nothing while
    // counting.
    Sint16 out[1024 * 2];
    counting = true;
    // mixed advances 1024 frames per call until it reaches 2 * kMixerRate, so about two seconds
    // are mixed; the last call may run past that by less than one buffer.
    for (int mixed = 0; mixed < 2 * kMixerRate; mixed += 1024)
        MixOutput(out, 1024);
    counting = false;
    EXPECT_EQ(allocations, 0);

    // The mixer is closed before the module and sample it plays are freed, so nothing is mixed
    // from freed memory.
    CloseMixer();
    FreeMixerModule(music);
    FreeMixerSample(effect);
    RemoveFolder(folder);
}

}  // namespace
