#include "shell/main.h"

int main()
{
    return SDL_main();
}
