#include "flow/level.h"

int level;
int players;
Character character[2];
bool playerWindowVisible[2] = {true, true};
