#pragma once
// One number for everything of both boards that decides the rest of play:
// the cells, the pair in play and the queue, the deadlines, the garbage
// waiting, the scores and the random streams. A replay that reaches the
// same number at each round's end has played the same match.
#include <cstdint>

uint64_t BoardsDigest();
