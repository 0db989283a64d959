/*
 * Hands the command line to RunFromCommandLine and returns its exit status.
 */
#include "shell/main.h"

int main(int argc, char** argv)
{
    return RunFromCommandLine(argc, argv);
}
