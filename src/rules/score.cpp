#include "rules/score.h"

#include "rules/view.h"
#include "rules/match.h"

int (&score)[2] = matchState.score;
int (&displayedScore)[2] = matchState.displayedScore;
int (&roundStartScore)[2] = matchState.roundStartScore;
uint32_t (&scoreTime)[2] = matchState.scoreTime;

void UpdateScore(int player)
{
    const uint32_t now = MatchTick();
    if (now < scoreTime[player])
        return;
    scoreTime[player] = now + 1;

    if (displayedScore[player] >= score[player])
        return;

    // Big gains roll in big steps so that a long chain does not take all day.
    const int gap = score[player] - displayedScore[player];
    displayedScore[player] += gap > 5000 ? 1525 : gap > 1000 ? 175 : 25;
    if (displayedScore[player] > score[player])
        displayedScore[player] = score[player];

    boardView->ScoreShown(player);
}
