#pragma once
// The numbers on the command lines of the headless tools.
#include <cstdlib>

// A whole decimal number from low to high, and nothing else in the text.
inline bool ReadNumber(const char* text, long low, long high, long* out)
{
    // strtol would also take leading blanks and a sign.
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}
