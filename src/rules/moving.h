#pragma once
// Tests and moves of the falling pair: sideways, half a row down, the
// turns either way with their kicks, the fast drop and the hard drop.

void CalcSecondBlobOffset(int player, int* dx, int* dy);
bool CanMoveDirection(int player, int dx, int dy);
bool CanGoLeft(int player);
bool CanGoRight(int player);
bool CanFall(int player);
bool CanRotate(int player);
void GoLeft(int player);
void GoRight(int player);
void DoFall(int player);
void DoRotate(int player);
void DoRotateBack(int player);
void DoDrop(int player);
void StopDrop(int player);
bool CanHardDrop(int player);
void DoHardDrop(int player);
