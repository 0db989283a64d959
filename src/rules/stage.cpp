#include "rules/stage.h"

int level;
int players;
int credits;
int difficulty[2] = {90, 90};
Character character[2];
bool playerWindowVisible[2] = {true, true};
