/*
 * potentialCombo is only a name for the two combos kept in matchState.
 */
#include "rules/combo.h"
#include "rules/match.h"

Combo (&potentialCombo)[2] = matchState.potentialCombo;
