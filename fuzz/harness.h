#pragma once
// What every fuzz target shares: a headless SDL, a scratch folder the game
// reads its files from, and fatal errors turned into exceptions so that one
// input's clean refusal does not end the whole run.
#include <cstddef>
#include <cstdint>
#include <string>

struct FatalError {
    std::string message;
};

// Starts SDL on its dummy drivers and points the resource and configuration
// paths into a fresh scratch folder; returns that folder, with a slash.
const std::string& StartHarness();

// Writes the bytes to a file under the scratch folder.
void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size);

// Ends the run with a report when a fatal error is not the one expected.
void ExpectFatal(const FatalError& error, const char* expectedStart);
