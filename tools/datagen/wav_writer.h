#pragma once
#include <string>
#include "synth.h"

// Writes a 16-bit signed mono PCM WAV file; samples are rounded and clamped.
bool WriteWav16Mono(const std::string& path, const Buffer& samples, int rate = kSampleRate);
