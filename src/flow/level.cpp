#include "flow/level.h"

bool playerWindowVisible[2] = {true, true};
