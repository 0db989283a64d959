/*
 * Turns a round's set-up into the bytes a replay stores and back, and reads the game's globals for
 * what the recorder writes. EncodeRoundSetUp writes a layout byte, four single bytes, then seven
 * 32-bit words; DecodeRoundSetUp reads the same order and turns down any blob whose values a
 * recording game could not have produced. CaptureRoundSetUp, KindOfMatch, RoundDecided and
 * DecidedRoundResult answer from the control, role, score and level globals as they stand.
 */
#include "flow/roundsetup.h"

#include "flow/run.h"
#include "platform/gameticks.h"
#include "rules/digest.h"
#include "rules/players.h"
#include "rules/score.h"
#include "rules/stage.h"

// The layout of the set-up blob; a later game may add to the end.
static const uint8_t kSetUpLayout = 1;
// 1 layout byte, 4 bytes for the controls, players and level, 8 for the difficulties, 8 for the
// scores, 12 for the seeds and start tick: 33 bytes.
static const size_t kSetUpSize = 1 + 4 + 2 * 4 + 2 * 4 + 3 * 4;

namespace {

class BlobWriter {
public:
    void Byte(int value) { bytes.push_back(static_cast<uint8_t>(value)); }
    void Word(uint32_t value)
    {
        // Lowest byte first: 0x11223344 is written as 44 33 22 11.
        for (int shift = 0; shift < 32; shift += 8)
            Byte(static_cast<uint8_t>(value >> shift));
    }
    std::vector<uint8_t> bytes;
};

class BlobReader {
public:
    explicit BlobReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // DecodeRoundSetUp checks that the blob holds at least kSetUpSize bytes before any read, so
    // its 33 reads stay inside.
    int Byte() { return bytes_[at_++]; }
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= static_cast<uint32_t>(Byte()) << shift;
        return value;
    }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

bool KnownDifficulty(int value)
{
    // Only these four values pass.
    return value == 50 || value == 70 || value == 90 || value == 110;
}

} // namespace

std::vector<uint8_t> EncodeRoundSetUp(const RoundSetUp& setUp)
{
    BlobWriter blob;
    blob.Byte(kSetUpLayout);
    blob.Byte(setUp.control[0]);
    blob.Byte(setUp.control[1]);
    blob.Byte(setUp.players);
    blob.Byte(setUp.level);
    for (int player = 0; player < 2; player++)
        blob.Word(static_cast<uint32_t>(setUp.difficulty[player]));
    for (int player = 0; player < 2; player++)
        blob.Word(static_cast<uint32_t>(setUp.score[player]));
    blob.Word(setUp.seeds.shared);
    blob.Word(setUp.seeds.pieces);
    blob.Word(setUp.startTick);
    return blob.bytes;
}

bool DecodeRoundSetUp(const std::vector<uint8_t>& blob, RoundSetUp* setUp, std::string* problem)
{
    // A longer blob passes; only its first 33 bytes are read.
    if (blob.size() < kSetUpSize || blob[0] != kSetUpLayout) {
        *problem = "a round's set-up is not one this game can read";
        return false;
    }
    BlobReader reader(blob);
    reader.Byte();
    // Decoded into a local, so *setUp is left untouched when any check fails.
    RoundSetUp read;
    read.control[0] = reader.Byte();
    read.control[1] = reader.Byte();
    read.players = reader.Byte();
    read.level = reader.Byte();
    for (int& difficulty : read.difficulty)
        difficulty = static_cast<int32_t>(reader.Word());
    for (int32_t& score : read.score)
        score = static_cast<int32_t>(reader.Word());
    read.seeds.shared = reader.Word();
    read.seeds.pieces = reader.Word();
    read.startTick = reader.Word();

    const bool keyboardFirst = read.control[0] == kPlayerControl;
    const bool knownSecond = read.control[1] == kPlayerControl || read.control[1] == kAIControl ||
                             read.control[1] == kNobodyControl;
    // The player count must equal the keyboard boards: against the computer or solo it is 1, two
    // players 2.
    const int keyboards = (read.control[1] == kPlayerControl ? 1 : 0) + (keyboardFirst ? 1 : 0);
    // The demo's computer boards are never recorded, but a network peer may
    // one day be; only what the game records today is let in.
    if (!keyboardFirst || !knownSecond || read.players != keyboards) {
        *problem = "a round's set-up names boards no game plays";
        return false;
    }
    // A round can begin one past the last stage: a keyboard winner of the
    // last stage climbs there before the ending, and two players climb there
    // before their stage is drawn afresh. Both are recorded as they begin.
    if (read.level < 1 || read.level > kLastStage + 1 || !KnownDifficulty(read.difficulty[0]) ||
        !KnownDifficulty(read.difficulty[1])) {
        *problem = "a round's set-up holds a stage or handicap out of range";
        return false;
    }
    for (const int32_t score : read.score) {
        if (score < 0 || score > kRoundSetUpScoreLimit) {
            *problem = "a round's set-up holds a score no match reaches";
            return false;
        }
    }
    if (read.startTick > kRoundSetUpTickLimit) {
        *problem = "a round's set-up begins at a tick no game reaches";
        return false;
    }
    *setUp = read;
    return true;
}

RoundSetUp CaptureRoundSetUp(const RoundSeeds& seeds)
{
    RoundSetUp setUp;
    for (int player = 0; player < 2; player++) {
        setUp.control[player] = control[player];
        setUp.difficulty[player] = difficulty[player];
        setUp.score[player] = score[player];
    }
    setUp.players = players;
    setUp.level = level;
    setUp.seeds = seeds;
    // The start tick is the clock now; BeginRecordedRound sets the clock back to it.
    setUp.startTick = GameTickCount();
    return setUp;
}

ReplayKind KindOfMatch()
{
    if (networkMatch)
        return ReplayKind::kNetwork;
    if (control[1] == kPlayerControl)
        return ReplayKind::kTwoPlayers;
    return control[1] == kNobodyControl ? ReplayKind::kSolo : ReplayKind::kVersusComputer;
}

bool RoundDecided()
{
    return role[0] == kLosing || role[1] == kLosing;
}

ReplayRoundResult DecidedRoundResult(bool decided)
{
    ReplayRoundResult result;
    if (decided && control[1] != kNobodyControl)
        result.winner = role[0] == kLosing ? 1 : 0;
    result.scores[0] = score[0];
    result.scores[1] = score[1];
    result.stage = level;
    // Taken at the decision; CheckReplay compares it with the digest after the replayed ticks
    // stop.
    result.boardHash = BoardsDigest();
    return result;
}
