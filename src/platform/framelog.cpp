#include "platform/framelog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::FILE* s_log = nullptr;
std::string s_logPath;

// The variable is read at every frame, so a log can be started or moved
// while the game runs; a file that cannot be opened is written nothing.
std::FILE* FrameLog()
{
    const char* variable = std::getenv("SUGARQUAKE_FRAME_LOG");
    const std::string path = variable != nullptr ? variable : "";
    if (path != s_logPath) {
        if (s_log != nullptr)
            std::fclose(s_log);
        s_log = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
        s_logPath = path;
    }
    return s_log;
}

}  // namespace

void LogShownFrame(int rectangles)
{
    std::FILE* log = FrameLog();
    if (log == nullptr)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long microseconds = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::fprintf(log, "%lld %d\n", microseconds, rectangles);
    // Whoever reads the log may stop the game at any moment, but a write to
    // the file at every frame would cost more than the frame: once a second.
    static long long s_flushed = 0;
    if (microseconds - s_flushed >= 1000000) {
        std::fflush(log);
        s_flushed = microseconds;
    }
}
