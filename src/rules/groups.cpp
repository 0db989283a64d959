/*
 * Recursive four-way flood fills over one board's cells. GetChainSize marks each cell it counts by
 * negating its colour, so no cell is counted twice, and leaves the marks in place. CleanSize or
 * CleanWithPolish must then run from the same cell to turn the marks back, as SizeUp does. The
 * colour must be nonzero for a mark to differ from it.
 */
#include "rules/groups.h"

int GetChainSize(signed char board[kGridAcross][kGridDown], int x, int y, int color)
{
    if (!InsideBoard(x, y) || board[x][y] != color)
        return 0;
    board[x][y] = static_cast<signed char>(-color);
    return 1 + GetChainSize(board, x - 1, y, color) + GetChainSize(board, x + 1, y, color) +
           GetChainSize(board, x, y - 1, color) + GetChainSize(board, x, y + 1, color);
}

void CleanSize(signed char board[kGridAcross][kGridDown], int x, int y, int color)
{
    if (!InsideBoard(x, y) || board[x][y] != -color)
        return;
    board[x][y] = static_cast<signed char>(color);
    CleanSize(board, x - 1, y, color);
    CleanSize(board, x + 1, y, color);
    CleanSize(board, x, y - 1, color);
    CleanSize(board, x, y + 1, color);
}

void CleanWithPolish(signed char board[kGridAcross][kGridDown], signed char polish[kGridAcross][kGridDown], int x,
                     int y, int color)
{
    if (!InsideBoard(x, y) || board[x][y] != -color)
        return;
    board[x][y] = static_cast<signed char>(color);
    // polish only gains marks here; nothing in these fills clears it.
    polish[x][y] = 1;
    CleanWithPolish(board, polish, x - 1, y, color);
    CleanWithPolish(board, polish, x + 1, y, color);
    CleanWithPolish(board, polish, x, y - 1, color);
    CleanWithPolish(board, polish, x, y + 1, color);
}

int SizeUp(signed char board[kGridAcross][kGridDown], int x, int y, int color)
{
    const int size = GetChainSize(board, x, y, color);
    CleanSize(board, x, y, color);
    return size;
}

void QuickRemove(signed char board[kGridAcross][kGridDown], int x, int y, int color)
{
    if (!InsideBoard(x, y))
        return;
    // Gray cells touching the group are emptied but not followed, so only the single layer beside
    // it goes.
    if (board[x][y] == kGray) {
        board[x][y] = kEmpty;
        return;
    }
    if (board[x][y] != color)
        return;
    board[x][y] = kEmpty;
    QuickRemove(board, x - 1, y, color);
    QuickRemove(board, x + 1, y, color);
    QuickRemove(board, x, y - 1, color);
    QuickRemove(board, x, y + 1, color);
}
