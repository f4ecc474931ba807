/*
 * Turns a Replay into bytes and back. writeReplay appends the fields through Writer and closes
 * with a checksum over everything before it. readReplay checks size, magic, version and checksum
 * in that order, and only then parses the body through Reader. Nothing in the bytes names a field,
 * so both functions must handle the fields in the same order and with matching encodings. Reader
 * remembers its first failure, which lets the parsing run through several reads and turn the
 * failure into a refusal at the end.
 */
#include "protocol/ReplayFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace protocol {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic{'R', 'N', 'R', 'P'};
constexpr std::size_t kTrailerBytes = 4;
// Example: a release after physics, 5 steps after the previous event, is (5 << 4) | (1 << 3) | 1 =
// 89. Deltas up to 7 keep an event within one varint byte.
constexpr unsigned kStageBit = 3;  // an event: (step delta << 4) | (stage << 3) | input
constexpr unsigned kDeltaShift = 4;
constexpr std::uint8_t kFlagAfterPhysics = 1u << 0;
constexpr std::uint8_t kFlagReducedMotion = 1u << 1;
// The reader refuses any bit outside this mask, so a new flag has to be added here as well.
constexpr std::uint8_t kKnownFlags = kFlagAfterPhysics | kFlagReducedMotion;
/// Far around the speeds the game starts a run at (0.12 to 0.16 units a step).
constexpr float kLeastStartSpeed = 0.01f;
constexpr float kMostStartSpeed = 1.0f;

// Moves the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3. The shift by 63 gives all ones for a negative value, which flips the
// other bits.
std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
// Undoes zigzag: for 3, the half is 1 and the low bit gives the mask -1, so 1 ^ -1 = -2.
std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1u);
}

class Writer {
public:
    // Room for a short run's whole file at once (GCC 12's overflow check also misreads the
    // first growths of an empty vector at -O3).
    Writer() { bytes_.reserve(1024); }
    void byte(std::uint8_t value) { bytes_.push_back(value); }
    void raw(std::span<const std::uint8_t> values) { bytes_.insert(bytes_.end(), values.begin(), values.end()); }
    // Seven bits a byte, lowest first; the top bit says that more follow. 300 becomes 0xAC 0x02,
    // and 0 still takes one byte.
    void varint(std::uint64_t value) {
        while (value >= 0x80u) {
            byte(static_cast<std::uint8_t>(value | 0x80u));
            value >>= 7;
        }
        byte(static_cast<std::uint8_t>(value));
    }
    void signedVarint(std::int64_t value) { varint(zigzag(value)); }
    // Lowest byte first by shifting, so the file is the same whatever the machine's byte order.
    void u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // One length byte, then the characters. Both are capped at 255 alike, so the length always
    // matches what follows, even for a text the reader will refuse as too long.
    void text(const std::string& value) {
        byte(static_cast<std::uint8_t>(value.size() < 0xFF ? value.size() : 0xFF));
        bytes_.insert(bytes_.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(value.size(), 0xFF)));
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

/// Reads forward through a span; once a read fails, every later one fails too and the
/// first failure's words are kept.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    void fail(const std::string& what) {
        if (error_.empty()) error_ = what;
    }

    // After a failure this returns 0 and does not move on, so callers may read several values
    // before they test failed().
    std::uint8_t byte(const char* what) {
        if (failed()) return 0;
        if (at_ >= bytes_.size()) {
            fail(std::string("the file ends inside ") + what);
            return 0;
        }
        return bytes_[at_++];
    }
    std::uint64_t varint(const char* what) {
        std::uint64_t value = 0;
        for (unsigned shift = 0; shift < 64; shift += 7) {
            const std::uint8_t next = byte(what);
            if (failed()) return 0;
            // The tenth byte has room for bit 63 alone. A larger value, or a set top bit
            // announcing an eleventh byte, leaves the loop and fails instead of losing bits.
            if (shift == 63 && next > 1u) break;
            value |= static_cast<std::uint64_t>(next & 0x7Fu) << shift;
            if ((next & 0x80u) == 0) return value;
        }
        fail(std::string("the number of ") + what + " is too long");
        return 0;
    }
    std::int64_t signedVarint(const char* what) { return unzigzag(varint(what)); }
    std::int32_t int32(const char* what) {
        const std::int64_t value = signedVarint(what);
        // Checked while still 64 bits wide, since the cast would fold a large value into a
        // plausible small one. After a failed read the value is 0, which passes, and the earlier
        // error stands.
        if (value < INT32_MIN || value > INT32_MAX) fail(std::string("the ") + what + " is out of range");
        return failed() ? 0 : static_cast<std::int32_t>(value);
    }
    std::uint32_t uint32Varint(const char* what) {
        const std::uint64_t value = varint(what);
        if (value > UINT32_MAX) fail(std::string("the ") + what + " is out of range");
        return failed() ? 0 : static_cast<std::uint32_t>(value);
    }
    std::uint32_t u32(const char* what) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(byte(what)) << (8 * i);
        return failed() ? 0 : value;
    }
    std::string text(const char* what) {
        const std::size_t length = byte(what);
        if (failed()) return {};
        if (length > Replay::kMaxTextBytes) {
            fail(std::string("the ") + what + " is longer than " + std::to_string(Replay::kMaxTextBytes) + " bytes");
            return {};
        }
        // at_ never passes the end, so this subtraction cannot wrap.
        if (bytes_.size() - at_ < length) {
            fail(std::string("the file ends inside ") + what);
            return {};
        }
        std::string value(reinterpret_cast<const char*>(bytes_.data() + at_), length);
        at_ += length;
        return value;
    }
    // The size of the target decides how many bytes are taken; on failure the target is left as it
    // was.
    void raw(std::span<std::uint8_t> into, const char* what) {
        if (failed()) return;
        if (bytes_.size() - at_ < into.size()) {
            fail(std::string("the file ends inside ") + what);
            return;
        }
        std::memcpy(into.data(), bytes_.data() + at_, into.size());
        at_ += into.size();
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::string error_;
};

ReplayRead refused(std::string error, bool otherFormat = false) {
    return ReplayRead{std::nullopt, "not a replay this game can play: " + std::move(error), otherFormat};
}

}  // namespace

// One bit at a time: a file is a few KiB.
std::uint32_t replayChecksum(std::span<const std::uint8_t> bytes) {
    // Starts from all ones and is inverted at the end, so no bytes at all give 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1u) is all ones when the bit shifted out is 1 and zero otherwise, so the
        // constant is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<std::uint8_t> writeReplay(const Replay& replay) {
    Writer out;
    out.raw(kMagic);
    // Must stay directly after the magic: readReplay picks the version out by position before it
    // parses anything else.
    out.byte(replay.formatVersion);
    out.text(replay.gameVersion);
    out.raw(replay.contentHash);

    const ReplayStart& start = replay.start;
    out.varint(start.randomSeed);
    out.varint(start.randomDraws);
    std::uint8_t flags = 0;
    if (start.stage == ReplayStage::afterPhysics) flags |= kFlagAfterPhysics;
    if (start.reducedMotion) flags |= kFlagReducedMotion;
    out.byte(flags);
    out.signedVarint(start.character);
    out.signedVarint(start.hat);
    out.signedVarint(start.vehicle);
    out.text(start.tutorial);
    out.signedVarint(start.combo);
    // The float's exact bits are stored, so a playback starts from the identical speed with no
    // rounding through text.
    out.u32(std::bit_cast<std::uint32_t>(start.startSpeed));

    out.varint(replay.events.size());
    std::uint32_t last = 0;
    for (const ReplayEvent& event : replay.events) {
        // Steps 10, 25, 25 are stored as 10, 15, 0. The delta is 64 bits wide because a full
        // 32-bit delta shifted by kDeltaShift needs 36.
        const std::uint64_t delta = event.step >= last ? event.step - last : 0;
        last = event.step >= last ? event.step : last;
        out.varint((delta << kDeltaShift) | (static_cast<std::uint64_t>(event.stage) << kStageBit) |
                   static_cast<std::uint64_t>(event.input));
    }

    const ReplayOutcome& claim = replay.claim;
    out.signedVarint(claim.meter);
    out.signedVarint(claim.coins);
    out.signedVarint(claim.gems);
    out.signedVarint(claim.deaths);
    out.signedVarint(claim.deathStep);
    // The stage shares the number with the step: an end at step 100 is 200 before physics and 201
    // after it.
    out.varint((static_cast<std::uint64_t>(claim.endStep) << 1) | static_cast<std::uint64_t>(claim.endStage));

    // The checksum is computed before u32 appends its bytes, so it covers everything but itself.
    out.u32(replayChecksum(out.bytes()));
    // bytes() returns a reference, so without the move the whole vector would be copied.
    return std::move(out.bytes());
}

ReplayRead readReplay(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > Replay::kMaxBytes)
        return refused("the file is " + std::to_string(bytes.size()) + " bytes, more than the " +
                       std::to_string(Replay::kMaxBytes) + " a replay may have");
    // The extra byte makes sure that there is a version to read below.
    if (bytes.size() < kMagic.size() + 1 || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return refused("it does not start as a replay file does");
    // Judged before the checksum, so a file of another format is reported as such whatever its
    // remaining bytes hold.
    const std::uint8_t version = bytes[kMagic.size()];
    if (version != Replay::kFormatVersion)
        return refused("it is of replay format version " + std::to_string(version) + ", and this game reads version " +
                           std::to_string(Replay::kFormatVersion),
                       true);
    // From here on the cuts for body, trailer and fields all stay inside the span.
    if (bytes.size() < kMagic.size() + 1 + kTrailerBytes) return refused("the file is cut short");
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - kTrailerBytes);
    Reader trailer(bytes.last(kTrailerBytes));
    if (trailer.u32("checksum") != replayChecksum(body))
        return refused("it is damaged or cut short (its checksum does not match its bytes)");

    // Starts after magic and version and ends before the trailer, so atEnd() below means that the
    // fields fill the body exactly.
    Reader in(body.subspan(kMagic.size() + 1));
    Replay replay;
    replay.formatVersion = version;
    replay.gameVersion = in.text("game version");
    in.raw(replay.contentHash, "content hash");

    ReplayStart& start = replay.start;
    start.randomSeed = in.uint32Varint("random seed");
    start.randomDraws = in.varint("random draws");
    if (!in.failed() && start.randomDraws > Replay::kMaxDraws) in.fail("it claims more random draws than a game makes");
    const std::uint8_t flags = in.byte("start flags");
    if (!in.failed() && (flags & ~kKnownFlags) != 0) in.fail("the start flags hold unknown bits");
    start.stage = (flags & kFlagAfterPhysics) != 0 ? ReplayStage::afterPhysics : ReplayStage::beforePhysics;
    start.reducedMotion = (flags & kFlagReducedMotion) != 0;
    start.character = in.int32("character");
    start.hat = in.int32("hat");
    start.vehicle = in.int32("vehicle");
    start.tutorial = in.text("tutorial flag");
    start.combo = in.int32("combo");
    start.startSpeed = std::bit_cast<float>(in.u32("start speed"));
    // Not a number, or no speed a runner could start at, is no run to play.
    if (!in.failed() && !(start.startSpeed >= kLeastStartSpeed && start.startSpeed <= kMostStartSpeed))
        in.fail("the start speed is not one a run starts at");

    const std::uint64_t count = in.varint("events");
    if (!in.failed() && count > Replay::kMaxEvents) in.fail("it holds more than " + std::to_string(Replay::kMaxEvents) + " events");
    // Every event takes a byte at least: a count beyond the bytes left is a lie, not a reason to reserve.
    if (!in.failed() && count > body.size()) in.fail("it claims more events than it has bytes");
    // Reserves only once both bounds on count have passed; a failed count is 0, and the loop below
    // does not run.
    if (!in.failed()) replay.events.reserve(static_cast<std::size_t>(count));
    // 64 bits wide so that a huge delta cannot wrap: a word holds at most 60 bits of delta, and
    // step is at most UINT32_MAX before each addition.
    std::uint64_t step = 0;
    for (std::uint64_t i = 0; i < count && !in.failed(); ++i) {
        const std::uint64_t word = in.varint("an event");
        const std::uint8_t input = static_cast<std::uint8_t>(word & 0x7u);
        // Deltas are unsigned, so steps can repeat but never fall. The word 89 gives input 1,
        // stage 1 and a delta of 5.
        step += word >> kDeltaShift;
        if (in.failed()) break;
        if (input >= kReplayInputCount) in.fail("event " + std::to_string(i) + " is of an unknown kind");
        if (step > UINT32_MAX) in.fail("event " + std::to_string(i) + " lies beyond the last step a run can have");
        if (in.failed()) break;
        replay.events.push_back(ReplayEvent{static_cast<std::uint32_t>(step), static_cast<ReplayInput>(input),
                                            static_cast<ReplayStage>((word >> kStageBit) & 1u)});
    }

    ReplayOutcome& claim = replay.claim;
    claim.meter = in.int32("claimed metres");
    claim.coins = in.int32("claimed coins");
    claim.gems = in.int32("claimed gems");
    claim.deaths = in.int32("claimed deaths");
    claim.deathStep = in.int32("claimed step of death");
    const std::uint64_t end = in.varint("last step");
    if (!in.failed() && (end >> 1) > Replay::kMaxSteps) in.fail("its last step lies beyond a day of play");
    // A step too large for 32 bits is cut here, but the check above has already failed the read.
    claim.endStep = static_cast<std::uint32_t>(end >> 1);
    claim.endStage = static_cast<ReplayStage>(end & 1u);
    if (!in.failed() && !in.atEnd()) in.fail("it has bytes after its end");
    // Steps never fall, so the last event has the highest one and checking it covers them all.
    if (!in.failed() && !replay.events.empty() && replay.events.back().step > claim.endStep)
        in.fail("an event lies after the run's last step");
    // The one exit for every failure recorded while parsing; the partly filled replay is dropped.
    if (in.failed()) return refused(in.error());
    return ReplayRead{std::move(replay), {}, false};
}

}  // namespace protocol
