#pragma once
// Game kinds, stages and round set-up.

// Which board windows the current game shows.
extern bool playerWindowVisible[2];
