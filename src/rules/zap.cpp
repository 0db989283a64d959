#include "rules/zap.h"

signed char death[2][kGridAcross][kGridDown];
int zapIteration[2];
int grenadeFrame[2] = {15, 15};
MRect grenadeRect[2];
