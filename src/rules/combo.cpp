#include "rules/combo.h"

Combo potentialCombo[2];
