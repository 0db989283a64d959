#include "flow/level.h"

int level;
int players;
Character character[2];
