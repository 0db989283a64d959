/*
 * Writes match replays as a chain of checksummed chunks and reads them back, either whole for
 * playing or briefly for the list of replays. ReplayWriter gathers records in pending_, folding
 * each stretch of identical input pairs into one run, and FlushChunk wraps the pending bytes into
 * a chunk every kTicksPerChunk ticks and at each round's end. Close then appends a fixed-size
 * trailer holding the running CRC of every byte written before it. ParseReplay walks the chunks
 * with CheckChunk, hands each payload's records to a Parser that fills a ReplayFile, and holds the
 * trailer against what was read. A writer is driven as Open or OpenNew, then BeginRound, AddTick
 * and EndRound for each round, then Close, which the destructor also runs; PruneReplays later
 * trims the folder to the newest kReplaysKept files.
 */
#include "prefs/replayfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// The layout, all numbers little-endian:
//   preamble: the magic, then the format version in two bytes.
//   chunks: the payload's length in two bytes and its complement in two, so
//     that a damaged length is told from a file that merely stops; then the
//     payload, whole records only; then the CRC-32 of length and payload.
//   records: a type letter and its fields. Counts and most numbers are LEB128
//     varints, signed ones zigzag coded.
//   the trailer: a chunk of its own and of fixed size, last, so the list of
//     replays finds it at the end without reading the ticks; it holds the
//     CRC-32 of every byte before it.
namespace {

// ParseReplay checks these bytes first; a file shorter than the magic whose bytes all agree with
// its start is called truncated rather than foreign.
const uint8_t kMagic[8] = {'S', 'Q', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Ten bytes: the eight of the magic, then the two of the format version. The preamble stands
// outside any chunk.
const size_t kPreambleSize = sizeof kMagic + 2;
// Head is the two-byte length and its two-byte complement; the tail is the four-byte CRC of head
// and payload together.
const size_t kChunkHead = 4;
const size_t kChunkTail = 4;
// AddTick flushes after this many ticks, so a crash costs at most this many ticks plus whatever
// was pending.
const uint32_t kTicksPerChunk = 60;
// The reader refuses a header whose game version string is longer than this.
const size_t kGameVersionLimit = 32;
// Stages, and anything else the game counts, are far below this.
const uint32_t kSmallNumberLimit = 1u << 16;
// OpenNew tries the bare name, then suffixes _1 up to _99, before it gives up.
const int kSameSecondLimit = 100;
// The list of replays reads the whole of a file up to this size, and only
// the header and the trailer of a longer one: about four minutes of play.
const size_t kSummaryLook = 16 * 1024;
// A file with no trailer (a crash cut it) is summed up from its first
// megabyte alone, over four hours of play: a file cut later, or padded with
// the zeros a crash can leave, costs no more to show.
const size_t kCutSummaryLook = 1024 * 1024;

// The first record of a file must be 'H'; after it come 'R', any number of 'T', and 'E' for each
// round.
const uint8_t kHeaderRecord = 'H';
const uint8_t kRoundRecord = 'R';
const uint8_t kTicksRecord = 'T';
const uint8_t kEndRecord = 'E';
// Taken as the trailer only once a header has been seen; earlier, the Parser meets it as an
// unknown record and refuses the file.
const uint8_t kTrailerRecord = 'Z';
// A round without a winner is written with this byte; the reader turns it back into
// kReplayNoWinner.
const uint8_t kNoWinnerByte = 0xFF;
// type, flags, total ticks, rounds, stage reached, two scores, file CRC
const size_t kTrailerPayload = 1 + 4 + 8 + 4 + 4 + 4 + 4 + 4;
// With the 33-byte payload this is 4 + 33 + 4 = 41 bytes, always the last 41 of a finished file.
const size_t kTrailerChunk = kChunkHead + kTrailerPayload + kChunkTail;
// A run costs at least its two inputs and a one-byte length.
const size_t kSmallestRun = 3;

#ifndef SUGARQUAKE_VERSION
#error "SUGARQUAKE_VERSION names the game's version in the files it writes"
#endif

// Indexed by ReplayKind. The same words appear in file names, and ParseName accepts only these.
const char* const kKindNames[kReplayKinds] = {"vs-cpu", "two-players", "solo", "network"};

// zlib's crc32 continues from the crc passed in, so WriteAll can fold each write into crc_ and
// hold the CRC of the whole file so far.
uint32_t Crc(uint32_t crc, const uint8_t* data, size_t size)
{
    return static_cast<uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

// Little-endian, low byte first: 0x1234 in two bytes becomes 34 12.
void PutFixed(std::vector<uint8_t>* out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// LEB128: seven bits a byte, the high bit set while more follow. 300 (0x12C) becomes AC 02.
void PutVarint(std::vector<uint8_t>* out, uint32_t value)
{
    while (value >= 0x80) {
        out->push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out->push_back(static_cast<uint8_t>(value));
}

// Zigzag keeps small negatives short: 0, -1, 1, -2 become 0, 1, 2, 3. For -1 the shifted bits
// 0xFFFFFFFE are XORed with all ones, giving 1.
void PutSigned(std::vector<uint8_t>* out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    PutVarint(out, (bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
}

// The length goes first as a varint, then the bytes themselves; Cursor::Blob reads the same shape
// back.
void PutBlob(std::vector<uint8_t>* out, const uint8_t* data, size_t size)
{
    PutVarint(out, static_cast<uint32_t>(size));
    out->insert(out->end(), data, data + size);
}

// The inverse of PutFixed, for buffers whose length the caller has already checked.
uint64_t GetFixed(const uint8_t* data, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; i++)
        value |= static_cast<uint64_t>(data[i]) << (8 * i);
    return value;
}

// Writes into bytes already allocated, where PutFixed appends.
void StoreFixed(uint8_t* at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 33-byte payload gets the head 21 00 DE FF, the length then its XOR with 0xFFFF. The CRC covers
// head and payload, so a damaged length also breaks the checksum. An empty payload would be read
// back as damaged, and FlushChunk never writes one.
std::vector<uint8_t> Chunk(const std::vector<uint8_t>& payload)
{
    const size_t size = payload.size();
    std::vector<uint8_t> chunk(kChunkHead + size + kChunkTail);
    StoreFixed(&chunk[0], size, 2);
    StoreFixed(&chunk[2], size ^ 0xFFFF, 2);
    std::memcpy(&chunk[kChunkHead], payload.data(), size);
    StoreFixed(&chunk[kChunkHead + size], Crc(0, chunk.data(), kChunkHead + size), 4);
    return chunk;
}

// Reads the fields of one chunk's payload; every read is checked against its end.
class Cursor {
public:
    // Only points into the caller's bytes, which must outlive the cursor.
    Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Position() const { return position_; }
    bool AtEnd() const { return position_ == size_; }
    size_t Left() const { return size_ - position_; }

    // Each read returns false when the payload ends first, and Byte and Fixed then leave the
    // position where it was.
    bool Byte(uint8_t* value)
    {
        if (position_ >= size_)
            return false;
        *value = data_[position_++];
        return true;
    }
    bool Fixed(uint64_t* value, int bytes)
    {
        if (Left() < static_cast<size_t>(bytes))
            return false;
        *value = GetFixed(data_ + position_, bytes);
        position_ += bytes;
        return true;
    }
    // At most five bytes, shifts 0 to 28. A fifth byte still carrying the continuation bit fails,
    // as does any value above 32 bits. AC 02 reads back as 300.
    bool Varint(uint32_t* value)
    {
        uint64_t result = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t byte;
            if (!Byte(&byte))
                return false;
            result |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                *value = static_cast<uint32_t>(result);
                return result <= 0xFFFFFFFFu;
            }
        }
        return false;
    }
    // The limit is inclusive.
    bool Bounded(uint32_t* value, uint32_t limit) { return Varint(value) && *value <= limit; }
    // Undoes the zigzag: 3 gives 1 XOR all ones, which is -2.
    bool Signed(int32_t* value)
    {
        uint32_t bits;
        if (!Varint(&bits))
            return false;
        *value = static_cast<int32_t>((bits >> 1) ^ (0u - (bits & 1)));
        return true;
    }
    // A length beyond the limit or beyond what the payload still holds is refused before anything
    // is copied.
    bool Blob(std::vector<uint8_t>* blob, size_t limit)
    {
        uint32_t size;
        if (!Varint(&size) || size > limit || size > Left())
            return false;
        blob->assign(data_ + position_, data_ + position_ + size);
        position_ += size;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// What the trailer holds beyond the public flags and tick count: enough for
// the list of replays, and the checksum of everything before it.
struct TrailerFields {
    // The part callers see: the flags gathered by AddFlags and the total tick count.
    ReplayTrailer trailer;
    uint32_t rounds = 0;
    int32_t stage = 0;
    int32_t scores[2] = {0, 0};
    uint32_t fileCrc = 0;
};

// Fixed-width fields, never varints, so the chunk is always kTrailerChunk bytes and can be found
// by offset from the end of the file. Signed values are stored as their two's-complement bits.
std::vector<uint8_t> TrailerChunk(const TrailerFields& fields)
{
    std::vector<uint8_t> payload;
    payload.push_back(kTrailerRecord);
    PutFixed(&payload, fields.trailer.flags, 4);
    PutFixed(&payload, fields.trailer.totalTicks, 8);
    PutFixed(&payload, fields.rounds, 4);
    PutFixed(&payload, static_cast<uint32_t>(fields.stage), 4);
    PutFixed(&payload, static_cast<uint32_t>(fields.scores[0]), 4);
    PutFixed(&payload, static_cast<uint32_t>(fields.scores[1]), 4);
    PutFixed(&payload, fields.fileCrc, 4);
    return Chunk(payload);
}

// The chunk's framing, or whether the bytes at hand can only be a cut end.
enum class Framing { kWhole, kCut, kDamaged, kBadChecksum };

// Checks in order: a head not all present means cut; a bad complement or a zero length means
// damaged; a body not all present means cut; a CRC that disagrees means a bad checksum. Only
// kWhole sets payloadSize. With 20 bytes at hand and a head saying 33, the answer is cut.
Framing CheckChunk(const uint8_t* data, size_t available, size_t* payloadSize)
{
    if (available < kChunkHead)
        return Framing::kCut;
    const uint32_t size = static_cast<uint32_t>(GetFixed(data, 2));
    if ((size ^ static_cast<uint32_t>(GetFixed(data + 2, 2))) != 0xFFFF || size == 0)
        return Framing::kDamaged;
    if (available < kChunkHead + size + kChunkTail)
        return Framing::kCut;
    if (Crc(0, data, kChunkHead + size) != GetFixed(data + kChunkHead + size, 4))
        return Framing::kBadChecksum;
    *payloadSize = size;
    return Framing::kWhole;
}

// Reads exactly kTrailerChunk bytes from `chunk`, so the caller must hold that many. Payload
// offsets: type at 0, flags at 1, ticks at 5, then rounds, stage, the scores and the CRC, four
// bytes apart.
bool DecodeTrailer(const uint8_t* chunk, TrailerFields* fields)
{
    size_t size = 0;
    if (CheckChunk(chunk, kTrailerChunk, &size) != Framing::kWhole || size != kTrailerPayload)
        return false;
    const uint8_t* payload = chunk + kChunkHead;
    if (payload[0] != kTrailerRecord)
        return false;
    fields->trailer.flags = static_cast<uint32_t>(GetFixed(payload + 1, 4));
    fields->trailer.totalTicks = GetFixed(payload + 5, 8);
    fields->rounds = static_cast<uint32_t>(GetFixed(payload + 13, 4));
    fields->stage = static_cast<int32_t>(GetFixed(payload + 17, 4));
    fields->scores[0] = static_cast<int32_t>(GetFixed(payload + 21, 4));
    fields->scores[1] = static_cast<int32_t>(GetFixed(payload + 25, 4));
    fields->fileCrc = static_cast<uint32_t>(GetFixed(payload + 29, 4));
    return true;
}

bool AllZero(const uint8_t* data, size_t size)
{
    return std::all_of(data, data + size, [](uint8_t byte) { return byte == 0; });
}

// Printable ASCII only, 0x20 to 0x7E, for the version string the header carries.
bool Printable(const std::vector<uint8_t>& text)
{
    return std::all_of(text.begin(), text.end(), [](uint8_t byte) { return byte >= 0x20 && byte < 0x7F; });
}

// The records of a file, taken one chunk at a time.
class Parser {
public:
    // Fills file_ in place while the records arrive in order: the header first, then 'R', any 'T'
    // and 'E' for each round.
    explicit Parser(ReplayFile* file) : file_(file) {}
    bool HeaderSeen() const { return headerSeen_; }
    uint64_t TotalTicks() const { return totalTicks_; }

    bool Record(Cursor* cursor)
    {
        uint8_t type;
        if (!cursor->Byte(&type))
            return false;
        // Until the header is read, any other record makes the file damaged.
        if (!headerSeen_)
            return type == kHeaderRecord && Header(cursor);
        switch (type) {
        case kRoundRecord:
            return Round(cursor);
        case kTicksRecord:
            return Ticks(cursor);
        case kEndRecord:
            return End(cursor);
        default:
            return false;
        }
    }

private:
    bool Header(Cursor* cursor)
    {
        ReplayHeader& header = file_->header;
        std::vector<uint8_t> version;
        uint8_t kind;
        uint32_t stage;
        uint64_t date;
        if (!cursor->Blob(&version, kGameVersionLimit) || !Printable(version) || !cursor->Byte(&kind) ||
            kind >= kReplayKinds || !cursor->Bounded(&stage, kSmallNumberLimit) || !cursor->Fixed(&date, 8))
            return false;
        header.gameVersion.assign(version.begin(), version.end());
        header.kind = static_cast<ReplayKind>(kind);
        header.startStage = static_cast<int>(stage);
        header.date = static_cast<int64_t>(date);
        // The same set and action order in which OpenPath writes them.
        for (int set = 0; set < kReplayBindingSets; set++) {
            for (int action = 0; action < kReplayBindingActions; action++) {
                if (!cursor->Signed(&header.keys[set][action]) || !cursor->Signed(&header.padButtons[set][action]))
                    return false;
            }
        }
        // Set before the setup blob is read; if that read fails, the record fails and ParseReplay
        // refuses the whole file anyway.
        headerSeen_ = true;
        return cursor->Blob(&header.setup, kReplayBlobLimit);
    }

    bool Round(Cursor* cursor)
    {
        // A round may begin only after the previous one ended, and never past kReplayRoundLimit
        // rounds.
        if (roundOpen_ || file_->rounds.size() >= kReplayRoundLimit)
            return false;
        file_->rounds.emplace_back();
        roundOpen_ = true;
        return cursor->Blob(&file_->rounds.back().setup, kReplayBlobLimit);
    }

    bool Ticks(Cursor* cursor)
    {
        uint32_t count;
        // Each run takes at least kSmallestRun bytes, so with 30 bytes left no more than 10 runs
        // can be real. A larger count is refused before any memory is spent on it.
        if (!roundOpen_ || !cursor->Varint(&count) || count == 0 || count > cursor->Left() / kSmallestRun)
            return false;
        ReplayRound& round = file_->rounds.back();
        for (uint32_t i = 0; i < count; i++) {
            ReplayRun run;
            if (!cursor->Byte(&run.input[0]) || !cursor->Byte(&run.input[1]) || !cursor->Varint(&run.ticks) ||
                run.ticks == 0 || run.ticks > kReplayRoundTickLimit - round.ticks)
                return false;
            round.ticks += run.ticks;
            totalTicks_ += run.ticks;
            // Chunks end the run they cut; the model holds it whole again.
            if (!round.runs.empty() && std::memcmp(round.runs.back().input, run.input, 2) == 0)
                round.runs.back().ticks += run.ticks;
            else
                round.runs.push_back(run);
        }
        return true;
    }

    bool End(Cursor* cursor)
    {
        // An end record is only valid inside an open round.
        if (!roundOpen_)
            return false;
        ReplayRoundResult& result = file_->rounds.back().result;
        uint8_t winner;
        uint32_t stage;
        uint64_t hash;
        // The winner byte is 0, 1 or kNoWinnerByte; anything else is damage.
        if (!cursor->Byte(&winner) || (winner > 1 && winner != kNoWinnerByte) ||
            !cursor->Signed(&result.scores[0]) || !cursor->Signed(&result.scores[1]) ||
            !cursor->Bounded(&stage, kSmallNumberLimit) || !cursor->Fixed(&hash, 8))
            return false;
        result.winner = winner == kNoWinnerByte ? kReplayNoWinner : winner;
        result.stage = static_cast<int>(stage);
        result.boardHash = hash;
        file_->rounds.back().ended = true;
        roundOpen_ = false;
        return true;
    }

    ReplayFile* file_;
    bool headerSeen_ = false;
    bool roundOpen_ = false;
    uint64_t totalTicks_ = 0;
};

// The stage and scores the list shows: those of the last round that ended.
void LastResult(const ReplayFile& file, int32_t* stage, int32_t scores[2])
{
    *stage = file.header.startStage;
    // Rounds that never ended leave the earlier values. With none ended, the start stage and zero
    // scores stand, which is what the writer holds in lastStage_ and lastScores_ before any
    // EndRound.
    scores[0] = scores[1] = 0;
    for (const ReplayRound& round : file.rounds) {
        if (!round.ended)
            continue;
        *stage = round.result.stage;
        scores[0] = round.result.scores[0];
        scores[1] = round.result.scores[1];
    }
}

// A ReplayFile that carries only its problem; the caller returns it without setting ok.
ReplayFile Refused(const std::string& problem)
{
    ReplayFile file;
    file.problem = problem;
    return file;
}

std::string AtByte(const char* what, size_t offset)
{
    return std::string(what) + " at byte " + std::to_string(offset);
}

// The trailer must agree with the records it closes.
bool TrailerMatches(const TrailerFields& fields, const ReplayFile& file, uint64_t totalTicks)
{
    // LastResult follows the same rule as the writer's lastStage_ and lastScores_, so a file the
    // writer closed normally always matches.
    int32_t stage;
    int32_t scores[2];
    LastResult(file, &stage, scores);
    return fields.trailer.totalTicks == totalTicks && fields.rounds == file.rounds.size() && fields.stage == stage &&
           fields.scores[0] == scores[0] && fields.scores[1] == scores[1];
}

// Regular files only: a pipe or a device would hang the reader or never end.
int OpenRegular(int folder, const char* name, int extraFlags)
{
    // O_NONBLOCK keeps opening a FIFO from waiting for a writer before fstat can turn it away.
    const int file = openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | extraFlags);
    if (file < 0)
        return -1;
    struct stat info;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        // EINVAL marks "not a regular file" for ReadReplayBytes to report.
        errno = EINVAL;
        return -1;
    }
    return file;
}

// Loops over short reads and EINTR. Reaching end of file before `size` bytes counts as failure.
bool ReadAt(int file, uint8_t* data, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(file, data + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The trailer is taken from the last kTrailerChunk bytes. A file too short to hold a preamble and
// a trailer has none.
bool ReadTrailerOf(int file, TrailerFields* fields)
{
    struct stat info;
    uint8_t chunk[kTrailerChunk];
    if (fstat(file, &info) != 0 || info.st_size < static_cast<off_t>(kPreambleSize + kTrailerChunk))
        return false;
    return ReadAt(file, chunk, kTrailerChunk, info.st_size - static_cast<off_t>(kTrailerChunk)) &&
           DecodeTrailer(chunk, fields);
}

// A long file's summary from its header and its trailer alone. The chunks
// between are not walked, so a file damaged there still shows in the list;
// reading it to play finds the damage.
bool QuickSummary(const std::string& path, ReplaySummary* summary)
{
    // Used only for files over kSummaryLook that end in a decodable trailer. Smaller or cut files
    // fail here and are parsed instead.
    const int file = OpenRegular(AT_FDCWD, path.c_str(), 0);
    if (file < 0)
        return false;
    struct stat info;
    TrailerFields fields;
    std::vector<uint8_t> start(kSummaryLook);
    const bool read = fstat(file, &info) == 0 && info.st_size > static_cast<off_t>(kSummaryLook) &&
                      ReadTrailerOf(file, &fields) && ReadAt(file, start.data(), start.size(), 0);
    close(file);
    if (!read)
        return false;
    // The prefix is parsed as a file cut short: the chunk it splits counts as a cut end, so only
    // the header must lie whole within it. The trailer's file CRC is not checked on this path.
    const ReplayFile head = ParseReplay(start.data(), start.size());
    if (!head.ok)
        return false;
    summary->ok = true;
    summary->date = head.header.date;
    summary->kind = head.header.kind;
    summary->stageReached = fields.stage;
    summary->scores[0] = fields.scores[0];
    summary->scores[1] = fields.scores[1];
    summary->rounds = static_cast<int>(fields.rounds);
    // Set because a decodable trailer closes the file, even though the chunks before it are not
    // walked.
    summary->complete = true;
    summary->flags = fields.trailer.flags;
    return true;
}

struct NameParts {
    // Holds the first nineteen characters, the trailing underscore left out.
    std::string stamp;  // the date and time, which sort as the names do
    int sameSecond = 0;
};

// A span that runs past the end of the text is not digits.
bool Digits(const std::string& text, size_t from, size_t count)
{
    if (from + count > text.size())
        return false;
    return std::all_of(text.begin() + from, text.begin() + from + count, [](char c) { return c >= '0' && c <= '9'; });
}

// "YYYY-MM-DD_HH-MM-SS_kind.sqreplay", or with "_N" before the extension.
bool ParseName(const std::string& name, NameParts* parts)
{
    // Each '0' in the shape stands for any digit; every other character must match exactly. The
    // shape is 20 characters long.
    static const char kStampShape[] = "0000-00-00_00-00-00_";
    const size_t stampLength = sizeof kStampShape - 1;
    if (name.size() < stampLength)
        return false;
    for (size_t i = 0; i < stampLength; i++) {
        if (kStampShape[i] == '0' ? !Digits(name, i, 1) : name[i] != kStampShape[i])
            return false;
    }
    const size_t extensionLength = std::strlen(kReplayExtension);
    if (name.size() < stampLength + extensionLength ||
        name.compare(name.size() - extensionLength, extensionLength, kReplayExtension) != 0)
        return false;
    std::string rest = name.substr(stampLength, name.size() - stampLength - extensionLength);
    parts->stamp = name.substr(0, stampLength - 1);
    parts->sameSecond = 0;
    // The optional suffix is one or two digits with no leading zero, so 1 to 99. ReplayFileName
    // never writes _0, and a name ending in _0 is refused.
    const size_t underscore = rest.find('_');
    if (underscore != std::string::npos) {
        const size_t digits = rest.size() - underscore - 1;
        if (digits < 1 || digits > 2 || !Digits(rest, underscore + 1, digits) || rest[underscore + 1] == '0')
            return false;
        parts->sameSecond = std::stoi(rest.substr(underscore + 1));
        rest.resize(underscore);
    }
    // What is left once the suffix is removed must be one of the kind names exactly.
    return std::find(std::begin(kKindNames), std::end(kKindNames), rest) != std::end(kKindNames);
}

}  // namespace

const char* ReplayKindName(ReplayKind kind)
{
    // Values at or past kReplayKinds, as an unknown byte could give, read as "unknown".
    const int index = static_cast<int>(kind);
    return index < kReplayKinds ? kKindNames[index] : "unknown";
}

std::vector<ReplayTick> ReplayRound::Ticks() const
{
    std::vector<ReplayTick> ticks;
    // The reservation is capped at the round limit, whatever the ticks field claims.
    ticks.reserve(std::min(this->ticks, kReplayRoundTickLimit));
    for (const ReplayRun& run : runs)
        ticks.insert(ticks.end(), run.ticks, ReplayTick{{run.input[0], run.input[1]}});
    return ticks;
}

ReplayFile ParseReplay(const uint8_t* data, size_t size)
{
    // Rather than the full magic, only the bytes present are compared, so a file cut within the
    // magic reads as truncated.
    if (size < sizeof kMagic) {
        // Even an empty file is most likely one whose writing stopped at once.
        return Refused(size == 0 || std::memcmp(data, kMagic, size) == 0 ? "truncated" : "not a Sugarquake replay");
    }
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0)
        return Refused("not a Sugarquake replay");
    if (size < kPreambleSize)
        return Refused("truncated");
    // Versions above what this build knows, and 0, are refused before any chunk is read.
    const int version = static_cast<int>(GetFixed(data + sizeof kMagic, 2));
    if (version > kReplayFormatVersion)
        return Refused("made by a newer version (format " + std::to_string(version) + ")");
    if (version < 1)
        return Refused("damaged: unknown format " + std::to_string(version));

    ReplayFile file;
    file.header.formatVersion = version;
    Parser parser(&file);
    size_t offset = kPreambleSize;
    while (offset < size) {
        // A crash can leave the end of the file as zeros the data never reached.
        if (AllZero(data + offset, size - offset))
            break;
        size_t payloadSize = 0;
        // A cut chunk ends the walk quietly and leaves the file incomplete but readable. Damage
        // and a bad checksum refuse it, with the byte offset.
        const Framing framing = CheckChunk(data + offset, size - offset, &payloadSize);
        if (framing == Framing::kCut)
            break;
        if (framing == Framing::kDamaged)
            return Refused(AtByte("damaged chunk", offset));
        if (framing == Framing::kBadChecksum)
            return Refused(AtByte("checksum mismatch", offset));
        const uint8_t* payload = data + offset + kChunkHead;
        // Only a whole chunk whose first byte is the trailer type, once the header is seen, is
        // taken as the trailer.
        if (payload[0] == kTrailerRecord && parser.HeaderSeen()) {
            TrailerFields fields;
            if (payloadSize != kTrailerPayload || !DecodeTrailer(data + offset, &fields))
                return Refused(AtByte("damaged record", offset + kChunkHead));
            // The trailer must be the very last chunk: anything after it is damage.
            if (offset + kTrailerChunk != size)
                return Refused(AtByte("damaged: more data after the end", offset + kTrailerChunk));
            // The writer's crc_ at Close covers the preamble and every chunk before the trailer,
            // the same bytes summed here from 0 up to `offset`.
            if (fields.fileCrc != Crc(0, data, offset))
                return Refused("checksum mismatch");
            if (!TrailerMatches(fields, file, parser.TotalTicks()))
                return Refused(AtByte("damaged record", offset + kChunkHead));
            file.trailer = fields.trailer;
            file.complete = true;
            break;
        }
        Cursor cursor(payload, payloadSize);
        while (!cursor.AtEnd()) {
            // The offset is taken from the start of the file, for the message should this record
            // fail.
            const size_t recordStart = offset + kChunkHead + cursor.Position();
            if (!parser.Record(&cursor))
                return Refused(AtByte("damaged record", recordStart));
        }
        offset += kChunkHead + payloadSize + kChunkTail;
    }
    // A file cut inside its first chunk has no header, and is called truncated rather than
    // damaged.
    if (!parser.HeaderSeen())
        return Refused("truncated");
    file.ok = true;
    return file;
}

namespace {

// The file whole, or only its first `look` bytes (of a file of any size).
ReplayFile ReadReplayBytes(const std::string& path, size_t look)
{
    const int file = OpenRegular(AT_FDCWD, path.c_str(), 0);
    if (file < 0)
        return Refused(errno == EINVAL ? "not a regular file" : std::strerror(errno));
    struct stat info;
    std::vector<uint8_t> data;
    bool read = fstat(file, &info) == 0;
    // Never more than `look` bytes are read. ReadReplay passes SIZE_MAX, so its size is the file's
    // own.
    const uint64_t size = read ? std::min<uint64_t>(static_cast<uint64_t>(info.st_size), look) : 0;
    // A file over kReplayFileLimit is not read at all; the check after close reports it.
    if (read && size <= kReplayFileLimit) {
        data.resize(static_cast<size_t>(size));
        read = ReadAt(file, data.data(), data.size(), 0);
    }
    close(file);
    if (!read)
        return Refused("cannot be read");
    if (size > kReplayFileLimit)
        return Refused("too large to be a replay");
    return ParseReplay(data.data(), data.size());
}

}  // namespace

ReplayFile ReadReplay(const std::string& path)
{
    return ReadReplayBytes(path, SIZE_MAX);
}

ReplaySummary ReadReplaySummary(const std::string& path)
{
    ReplaySummary summary;
    // Two players' matches are told by their tally, which only the rounds hold.
    if (QuickSummary(path, &summary) && summary.kind != ReplayKind::kTwoPlayers &&
        summary.kind != ReplayKind::kNetwork)
        return summary;
    // Clears whatever the quick path may have filled before it failed.
    summary = ReplaySummary();
    // Small, cut short, or the quick way found something amiss: the start of
    // the file tells (the whole of any but a crafted one).
    const ReplayFile whole = ReadReplayBytes(path, kCutSummaryLook);
    summary.ok = whole.ok;
    summary.problem = whole.problem;
    if (!whole.ok)
        return summary;
    summary.date = whole.header.date;
    summary.kind = whole.header.kind;
    LastResult(whole, &summary.stageReached, summary.scores);
    summary.rounds = static_cast<int>(whole.rounds.size());
    summary.complete = whole.complete;
    summary.flags = whole.trailer.flags;
    // Only ended rounds with a real winner count; kReplayNoWinner rounds count for neither board.
    for (const ReplayRound& round : whole.rounds) {
        if (round.ended && (round.result.winner == 0 || round.result.winner == 1))
            summary.roundsWon[round.result.winner]++;
    }
    return summary;
}

ReplayWriter::~ReplayWriter()
{
    // Closing here writes the trailer when nothing has failed, so a writer that goes out of scope
    // still leaves a finished file.
    Close();
}

bool ReplayWriter::Open(const std::string& path, const ReplayHeader& header, std::string* problem)
{
    return OpenPath(path, header, problem) == OpenOutcome::kOpened;
}

bool ReplayWriter::OpenNew(const std::string& folder, const ReplayHeader& header, std::string* path,
                           std::string* problem)
{
    // Moves to the next suffix only while the name is taken. Any other refusal ends the search at
    // once, with OpenPath's problem.
    for (int sameSecond = 0; sameSecond < kSameSecondLimit; sameSecond++) {
        *path = folder + ReplayFileName(header.date, header.kind, sameSecond);
        if (OpenPath(*path, header, problem) != OpenOutcome::kExists)
            return IsOpen();
    }
    *problem = "too many replays begun in the same second";
    return false;
}

ReplayWriter::OpenOutcome ReplayWriter::OpenPath(const std::string& path, const ReplayHeader& header,
                                                 std::string* problem)
{
    // Closing first finishes any file already open, trailer included, before the state is reset
    // for the new one.
    Close();
    failed_ = false;
    problem_.clear();
    pending_.clear();
    runs_.clear();
    run_ = ReplayRun{{0, 0}, 0};
    inRound_ = false;
    roundTicks_ = rounds_ = ticksSinceFlush_ = flags_ = 0;
    totalTicks_ = 0;
    lastStage_ = header.startStage;
    lastScores_[0] = lastScores_[1] = 0;

    if (header.setup.size() > kReplayBlobLimit) {
        *problem = "the match set-up is over " + std::to_string(kReplayBlobLimit) + " bytes";
        return OpenOutcome::kRefused;
    }
    // The same ranges the Parser enforces, so the writer never produces a header its own reader
    // would refuse.
    if (static_cast<int>(header.kind) >= kReplayKinds || header.startStage < 0 ||
        static_cast<uint32_t>(header.startStage) > kSmallNumberLimit) {
        *problem = "the header holds a value out of range";
        return OpenOutcome::kRefused;
    }
    // O_EXCL refuses any name already there, a symbolic link included, so
    // nothing of the player's is ever written through or over.
    file_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file_ < 0) {
        // Kept apart from the other failures so that OpenNew can try the next name.
        const bool exists = errno == EEXIST;
        *problem = exists ? "already exists" : std::strerror(errno);
        return exists ? OpenOutcome::kExists : OpenOutcome::kRefused;
    }

    // The preamble is written bare, outside any chunk, and the header record then goes out as the
    // file's first chunk. Both pass through WriteAll, so crc_ covers them.
    std::vector<uint8_t> preamble(std::begin(kMagic), std::end(kMagic));
    PutFixed(&preamble, kReplayFormatVersion, 2);
    pending_.push_back(kHeaderRecord);
    static const char kVersion[] = SUGARQUAKE_VERSION;
    PutBlob(&pending_, reinterpret_cast<const uint8_t*>(kVersion), sizeof kVersion - 1);
    pending_.push_back(static_cast<uint8_t>(header.kind));
    PutVarint(&pending_, static_cast<uint32_t>(header.startStage));
    PutFixed(&pending_, static_cast<uint64_t>(header.date), 8);
    for (int set = 0; set < kReplayBindingSets; set++) {
        for (int action = 0; action < kReplayBindingActions; action++) {
            PutSigned(&pending_, header.keys[set][action]);
            PutSigned(&pending_, header.padButtons[set][action]);
        }
    }
    PutBlob(&pending_, header.setup.data(), header.setup.size());
    if (WriteAll(preamble))
        FlushChunk();
    // A failed write leaves no half-made file behind: it is closed and removed.
    if (failed_) {
        *problem = problem_;
        close(file_);
        file_ = -1;
        unlink(path.c_str());
        return OpenOutcome::kRefused;
    }
    return OpenOutcome::kOpened;
}

void ReplayWriter::BeginRound(const std::vector<uint8_t>& setup)
{
    if (!Recording())
        return;
    // Stop, not Fail, so the pending bytes are flushed and everything up to this point stays
    // readable.
    if (inRound_)
        return Stop("a round was begun before the last one ended");
    if (rounds_ >= kReplayRoundLimit)
        return Stop("the match has more rounds than a replay holds");
    if (setup.size() > kReplayBlobLimit)
        return Stop("a round's set-up is over " + std::to_string(kReplayBlobLimit) + " bytes");
    pending_.push_back(kRoundRecord);
    PutBlob(&pending_, setup.data(), setup.size());
    inRound_ = true;
    roundTicks_ = 0;
    rounds_++;
}

void ReplayWriter::AddTick(uint8_t input0, uint8_t input1)
{
    if (!Recording())
        return;
    if (!inRound_)
        return Stop("a tick came outside a round");
    if (roundTicks_ >= kReplayRoundTickLimit)
        return Stop("the round is longer than a replay holds");
    // The run in progress ends when either input changes. Ticks A, A, B make run (A, 2) in runs_
    // and leave (B, 1) open.
    if (run_.ticks > 0 && (run_.input[0] != input0 || run_.input[1] != input1))
        EndRun();
    run_.input[0] = input0;
    run_.input[1] = input1;
    run_.ticks++;
    roundTicks_++;
    totalTicks_++;
    // Every kTicksPerChunk ticks the pending records go out as a chunk, even in the middle of a
    // round.
    if (++ticksSinceFlush_ >= kTicksPerChunk)
        FlushChunk();
}

void ReplayWriter::EndRound(const ReplayRoundResult& result)
{
    if (!Recording())
        return;
    if (!inRound_)
        return Stop("a round ended that was never begun");
    if (result.winner != kReplayNoWinner && result.winner != 0 && result.winner != 1)
        return Stop("a round's winner is neither board");
    // The same stage range the Parser accepts for an end record.
    if (result.stage < 0 || static_cast<uint32_t>(result.stage) > kSmallNumberLimit)
        return Stop("a round's stage is out of range");
    // The open run and all collected runs go into one 'T' record ahead of the 'E' record, and
    // FlushChunk below writes both in one chunk.
    EndRun();
    EmitRuns();
    pending_.push_back(kEndRecord);
    pending_.push_back(result.winner == kReplayNoWinner ? kNoWinnerByte : static_cast<uint8_t>(result.winner));
    PutSigned(&pending_, result.scores[0]);
    PutSigned(&pending_, result.scores[1]);
    PutVarint(&pending_, static_cast<uint32_t>(result.stage));
    PutFixed(&pending_, result.boardHash, 8);
    inRound_ = false;
    // Kept for the trailer, which TrailerMatches compares with the last ended round.
    lastStage_ = result.stage;
    lastScores_[0] = result.scores[0];
    lastScores_[1] = result.scores[1];
    FlushChunk();
}

void ReplayWriter::AddFlags(uint32_t flags)
{
    // Bits only gather; they reach the file only in the trailer Close writes.
    flags_ |= flags;
}

bool ReplayWriter::Close()
{
    // With nothing open, reports only whether the last file failed.
    if (file_ < 0)
        return !failed_;
    // After a failure no trailer is written, so the file reads back as cut short and incomplete,
    // up to its last whole chunk.
    if (!failed_) {
        FlushChunk();
        TrailerFields fields;
        fields.trailer.flags = flags_;
        fields.trailer.totalTicks = totalTicks_;
        fields.rounds = rounds_;
        fields.stage = lastStage_;
        fields.scores[0] = lastScores_[0];
        fields.scores[1] = lastScores_[1];
        fields.fileCrc = crc_;
        // fields.fileCrc is taken before the trailer is written, matching the reader, which sums
        // only the bytes before the trailer's offset.
        if (!failed_ && WriteAll(TrailerChunk(fields)) && fsync(file_) != 0)
            Fail(std::string("cannot be flushed: ") + std::strerror(errno));
    }
    // A close error is kept only when no earlier problem was recorded, so the first cause is the
    // one reported.
    if (close(file_) != 0 && !failed_)
        Fail(std::string("cannot be closed: ") + std::strerror(errno));
    file_ = -1;
    return !failed_;
}

bool ReplayWriter::Recording() const
{
    // False once a write or a rule has failed; every recording call then does nothing.
    return file_ >= 0 && !failed_;
}

void ReplayWriter::Fail(const std::string& problem)
{
    failed_ = true;
    problem_ = problem;
}

// What was recorded up to here stays readable; nothing more is added.
void ReplayWriter::Stop(const std::string& problem)
{
    // Flushes before marking the failure, because FlushChunk writes nothing once failed_ is set.
    FlushChunk();
    if (!failed_)
        Fail(problem);
}

void ReplayWriter::EndRun()
{
    // An empty run is never stored, so every stored run has at least one tick, as the Parser
    // demands.
    if (run_.ticks > 0)
        runs_.push_back(run_);
    run_.ticks = 0;
}

void ReplayWriter::EmitRuns()
{
    // With no runs, no 'T' record is written, since a count of zero would be read as damage.
    if (runs_.empty())
        return;
    pending_.push_back(kTicksRecord);
    PutVarint(&pending_, static_cast<uint32_t>(runs_.size()));
    for (const ReplayRun& run : runs_) {
        pending_.push_back(run.input[0]);
        pending_.push_back(run.input[1]);
        PutVarint(&pending_, run.ticks);
    }
    runs_.clear();
}

// Each chunk holds whole records and ends the run in progress, so a crash
// loses at most the ticks since the last chunk.
void ReplayWriter::FlushChunk()
{
    EndRun();
    EmitRuns();
    ticksSinceFlush_ = 0;
    // The ticks are turned into records even when nothing is written, so the counter starts over
    // either way.
    if (pending_.empty() || failed_)
        return;
    WriteAll(Chunk(pending_));
    pending_.clear();
}

bool ReplayWriter::WriteAll(const std::vector<uint8_t>& bytes)
{
    // Loops over short writes and EINTR. A zero-byte write is taken as a full disk.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(file_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            Fail(std::string("cannot be written: ") + (wrote < 0 ? std::strerror(errno) : "no space"));
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    // crc_ is updated only after every byte is written, so it never counts bytes the file lacks.
    crc_ = Crc(crc_, bytes.data(), bytes.size());
    return true;
}

std::string ReplayFileName(int64_t date, ReplayKind kind, int sameSecond)
{
    // Dates no clock gives are held to ones the name's four-digit year can show.
    const int64_t kLatest = 253402300799;  // 9999-12-31 23:59:59
    // Negative dates become the epoch; later ones become the last second a four-digit year can
    // hold.
    const time_t clamped = static_cast<time_t>(std::min(std::max<int64_t>(date, 0), kLatest));
    struct tm utc;
    gmtime_r(&clamped, &utc);
    char stamp[32];
    // The stamp is nineteen characters, well within the buffer.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &utc);
    std::string name = std::string(stamp) + "_" + ReplayKindName(kind);
    if (sameSecond > 0)
        name += "_" + std::to_string(sameSecond);
    return name + kReplayExtension;
}

bool IsReplayFileName(const std::string& name)
{
    NameParts parts;
    return ParseName(name, &parts);
}

int PruneReplays(const std::string& folder, const std::string& justWritten)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // O_NOFOLLOW: a Replays path that is itself a link is not opened, and nothing is pruned.
    const int handle = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0)
        return 0;
    DIR* listing = fdopendir(handle);
    if (listing == nullptr) {
        close(handle);
        return 0;
    }
    struct Found {
        NameParts parts;
        std::string name;
        timespec written;
    };
    std::vector<Found> found;
    while (const dirent* entry = readdir(listing)) {
        Found replay;
        replay.name = entry->d_name;
        struct stat info;
        // Only regular files with a replay name are counted, so stray files and links in the
        // folder are never removed.
        if (ParseName(replay.name, &replay.parts) &&
            fstatat(handle, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            replay.written = info.st_mtim;
            found.push_back(replay);
        }
    }
    // The file just written first, whatever its time says, then the newest;
    // files written in the same instant go by their names.
    std::sort(found.begin(), found.end(), [&justWritten](const Found& a, const Found& b) {
        // justWritten is compared with bare names, not paths. It sorts first so that it always
        // falls within the files kept.
        if ((a.name == justWritten) != (b.name == justWritten))
            return a.name == justWritten;
        if (a.written.tv_sec != b.written.tv_sec)
            return a.written.tv_sec > b.written.tv_sec;
        if (a.written.tv_nsec != b.written.tv_nsec)
            return a.written.tv_nsec > b.written.tv_nsec;
        return a.parts.stamp != b.parts.stamp ? a.parts.stamp > b.parts.stamp
                                              : a.parts.sameSecond > b.parts.sameSecond;
    });
    int deleted = 0;
    // Files past the newest kReplaysKept are removed, unless their trailer carries any of
    // kReplayKeptFlags. A file without a readable trailer, one cut short for example, counts as
    // unflagged.
    for (size_t i = kReplaysKept; i < found.size(); i++) {
        const int file = OpenRegular(handle, found[i].name.c_str(), O_NOFOLLOW);
        TrailerFields fields;
        // Opened through the folder handle with O_NOFOLLOW, so the trailer read is that of the
        // file the listing found.
        const bool kept = file >= 0 && ReadTrailerOf(file, &fields) && (fields.trailer.flags & kReplayKeptFlags) != 0;
        if (file >= 0)
            close(file);
        if (!kept && unlinkat(handle, found[i].name.c_str(), 0) == 0)
            deleted++;
    }
    closedir(listing);
    return deleted;
}
