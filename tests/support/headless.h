#pragma once
// Shared fixtures for tests that run without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// A millisecond clock the test sets by hand, installed as the tick source.
extern uint32_t fakeMilliseconds;
void UseFakeClock(uint32_t startMilliseconds);
void UseRealClock();

// A fresh, empty folder under the system's temporary folder; removed by the caller's fixture.
std::string MakeTemporaryFolder();
void RemoveFolder(const std::string& folder);
// A fresh temporary folder made the game's resource folder, so the pictures
// and sounds a test writes there are the ones the game loads. Empty, and the
// resource folder left alone, when no folder could be made.
std::string UseTemporaryResources();

// A test whose pictures and sounds are written to, and loaded from, a
// temporary resource folder of its own.
class ResourceFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = UseTemporaryResources();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { RemoveFolder(folder); }

    std::string folder;
};

// Reads the 16-bit word at (x, y) of a 15- or 16-bit surface.
Uint16 WordAt(const SDL_Surface* surface, int x, int y);
void SetWordAt(SDL_Surface* surface, int x, int y, Uint16 value);
