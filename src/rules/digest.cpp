#include "rules/digest.h"

#include <cstddef>

#include "rules/stage.h"
#include "rules/grays.h"
#include "rules/players.h"
#include "rules/random.h"
#include "rules/score.h"
#include "rules/zap.h"

namespace {

// 64-bit FNV-1a over each value's bytes, in the order they are added.
class Digest {
public:
    template <typename T>
    void Add(const T& value)
    {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; i++)
            hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

} // namespace

// A board nobody plays keeps whatever an earlier game left in it.
static void AddBoard(Digest& digest, int player)
{
    digest.Add(grid[player]);
    digest.Add(suction[player]);
    digest.Add(charred[player]);
    digest.Add(death[player]);
    digest.Add(nextA[player]);
    digest.Add(nextB[player]);
    digest.Add(nextM[player]);
    digest.Add(nextG[player]);
    // A magic candy changes colour while it falls, as it is shown; it takes
    // the colour that counts only as it lands.
    digest.Add(magic[player] ? static_cast<signed char>(0) : colorA[player]);
    digest.Add(colorB[player]);
    digest.Add(blobX[player]);
    digest.Add(blobY[player]);
    digest.Add(blobR[player]);
    digest.Add(halfway[player]);
    digest.Add(speed[player]);
    digest.Add(dropping[player]);
    digest.Add(magic[player]);
    digest.Add(grenade[player]);
    digest.Add(role[player]);
    digest.Add(chain[player]);
    digest.Add(blobTime[player]);
    digest.Add(score[player]);
    digest.Add(grays[player]);
    digest.Add(unallocatedGrays[player]);
    digest.Add(lockGrays[player]);
    digest.Add(graysSent[player]);
    digest.Add(zapIteration[player]);
}

uint64_t BoardsDigest()
{
    Digest digest;
    for (int player = 0; player < 2; player++) {
        if (control[player] != kNobodyControl)
            AddBoard(digest, player);
    }
    digest.Add(internalRandomSeed);
    digest.Add(randomSeed);
    digest.Add(pieceCount);
    digest.Add(grenadeTimer);
    digest.Add(pieceMap);
    digest.Add(numPieces);
    digest.Add(level);
    return digest.Value();
}
