#include "rules/digest.h"

#include "flow/level.h"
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

uint64_t BoardsDigest()
{
    Digest digest;
    digest.Add(grid);
    digest.Add(suction);
    digest.Add(charred);
    digest.Add(death);
    digest.Add(nextA);
    digest.Add(nextB);
    digest.Add(nextM);
    digest.Add(nextG);
    digest.Add(colorA);
    digest.Add(colorB);
    digest.Add(blobX);
    digest.Add(blobY);
    digest.Add(blobR);
    digest.Add(halfway);
    digest.Add(speed);
    digest.Add(dropping);
    digest.Add(magic);
    digest.Add(grenade);
    digest.Add(role);
    digest.Add(chain);
    digest.Add(blobTime);
    digest.Add(score);
    digest.Add(grays);
    digest.Add(unallocatedGrays);
    digest.Add(lockGrays);
    digest.Add(graysSent);
    digest.Add(zapIteration);
    digest.Add(internalRandomSeed);
    digest.Add(randomSeed);
    digest.Add(pieceCount);
    digest.Add(grenadeTimer);
    digest.Add(numPieces);
    digest.Add(level);
    return digest.Value();
}
