#include "present/hiscore.h"

Combo potentialCombo[2];
