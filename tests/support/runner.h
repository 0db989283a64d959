#pragma once
// Runs the headless match runner built beside the tests, as a player would
// from a shell, and keeps what it printed and how it ended.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct RunnerOutput {
    int status;
    std::string output;
};

// `arguments` go to the shell as written, redirections included.
inline RunnerOutput RunMatchRunner(const std::string& arguments)
{
    RunnerOutput run{-1, ""};
    FILE* pipe = popen(("./sugarquake-match " + arguments).c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
