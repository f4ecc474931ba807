// The replay file's codec: what is written reads back whole, and every kind of bad file is
// refused in words without reading past its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "protocol/ReplayFile.h"

namespace {

using protocol::Replay;
using protocol::ReplayEvent;
using protocol::ReplayInput;
using protocol::ReplayStage;

// Builds one fully filled replay, then checks that the codec gives it back and that the reader
// refuses damaged bytes and out-of-range values. The tests start from this sample and change one
// thing, so a refusal points at that change. Edits made to a Replay go through writeReplay, which
// must write bad values as given for the reader to meet them. Edits made to the written bytes go
// through withChecksum, since otherwise the checksum could be what fails; the cut, changed-byte
// and oversized files leave it unrepaired on purpose.
Replay sampleReplay() {
    Replay replay;
    replay.gameVersion = "0.3.0";
    // Every byte of the hash differs (0, 7, 14 and so on), so a shifted or swapped byte shows up
    // in the comparison.
    for (std::size_t i = 0; i < replay.contentHash.size(); ++i) replay.contentHash[i] = static_cast<std::uint8_t>(i * 7);
    // This seed needs all 32 bits and so takes five bytes as a varint. The case with a seed beyond
    // 32 bits cuts out exactly those five.
    replay.start.randomSeed = 0xDEADBEEFu;
    replay.start.randomDraws = 123456789ull;
    replay.start.stage = ReplayStage::beforePhysics;
    replay.start.character = 2;
    replay.start.hat = 4;
    replay.start.vehicle = 1;
    replay.start.tutorial = "done";
    // A negative value, so that the signed encoding is tried as well.
    replay.start.combo = -1;
    replay.start.startSpeed = 0.16f;
    replay.start.reducedMotion = true;
    // Steps must not go backwards, but two events may share one, as at 200, where the stage tells
    // them apart. All of them lie before the claim's end step of 36000.
    replay.events = {{180, ReplayInput::play, ReplayStage::afterPhysics},
                     {200, ReplayInput::press, ReplayStage::beforePhysics},
                     {200, ReplayInput::release, ReplayStage::afterPhysics},
                     {5000, ReplayInput::rush, ReplayStage::beforePhysics},
                     {5001, ReplayInput::pause, ReplayStage::beforePhysics},
                     {9000, ReplayInput::resume, ReplayStage::afterPhysics},
                     {9100, ReplayInput::closeHint, ReplayStage::afterPhysics}};
    replay.claim = {1277, 2731, 179, 1, 36000, 36000, ReplayStage::afterPhysics};
    return replay;
}

/// The file's bytes with its checksum made right again after an edit, so that the edit
/// itself is what the reader meets.
std::vector<std::uint8_t> withChecksum(std::vector<std::uint8_t> bytes) {
    // The checksum covers everything except its own last four bytes, which hold it lowest byte
    // first: 0x11223344 is stored as 44 33 22 11. The input must be at least four bytes long, or
    // the subtraction wraps around.
    const std::uint32_t crc = protocol::replayChecksum(std::span(bytes).first(bytes.size() - 4));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    return bytes;
}

TEST(ReplayFile, WhatIsWrittenReadsBackWhole) {
    // Three shapes: the full sample, a default Replay, and one without events or tutorial text
    // whose vehicle and claim hold -1.
    const std::vector<Replay> cases = [] {
        std::vector<Replay> all{sampleReplay(), Replay{}};
        Replay none = sampleReplay();
        none.events.clear();
        none.claim = {0, 0, 0, 0, -1, 3, ReplayStage::beforePhysics};
        none.start.vehicle = -1;
        none.start.tutorial.clear();
        all.push_back(none);
        return all;
    }();
    for (const Replay& replay : cases) {
        const protocol::ReplayRead read = protocol::readReplay(protocol::writeReplay(replay));
        // Stops here on a refusal, because the next line dereferences the replay.
        ASSERT_TRUE(read.replay) << read.error;
        EXPECT_EQ(*read.replay, replay);
        EXPECT_TRUE(read.error.empty());
    }
}

// Guards the size of the event encoding. The loop makes 651 presses with their releases and 59
// rushes, 1361 events in all, so the limit of 4096 bytes leaves about three bytes for each.
TEST(ReplayFile, TenMinutesOfInputsTakeAFewKilobytes) {
    Replay replay = sampleReplay();
    replay.events.clear();
    // A press and its release about every second for ten minutes, and a rush every ten.
    for (std::uint32_t step = 200; step < 36000; step += 55) {
        // The three events of a round use step, step + 1 and step + 2, and the next round starts
        // 55 later, so the list stays in order.
        replay.events.push_back({step, ReplayInput::press, ReplayStage::afterPhysics});
        replay.events.push_back({step + 1, ReplayInput::release, ReplayStage::afterPhysics});
        // The steps advance by 55, so exactly one falls in the first 55 of each 600: 640 % 600 is
        // 40 and gets a rush, 695 % 600 is 95 and does not.
        if (step % 600 < 55) replay.events.push_back({step + 2, ReplayInput::rush, ReplayStage::beforePhysics});
    }
    replay.claim.endStep = 36000;
    EXPECT_LT(protocol::writeReplay(replay).size(), 4096u);
}

TEST(ReplayFile, EveryCutShortFileIsRefused) {
    const std::vector<std::uint8_t> whole = protocol::writeReplay(sampleReplay());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // The copy holds only the cut bytes, so a read past the end leaves the vector instead of
        // finding the rest of the whole file.
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        const protocol::ReplayRead read = protocol::readReplay(cut);
        EXPECT_FALSE(read.replay) << length << " bytes";
        EXPECT_FALSE(read.error.empty()) << length << " bytes";
    }
}

TEST(ReplayFile, AnyChangedByteIsRefused) {
    const std::vector<std::uint8_t> whole = protocol::writeReplay(sampleReplay());
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::vector<std::uint8_t> changed = whole;
        // The XOR flips two bits, so the byte is sure to differ. The loop also reaches the stored
        // checksum itself.
        changed[at] ^= 0x41;
        EXPECT_FALSE(protocol::readReplay(changed).replay) << "byte " << at;
    }
}

// Files whose checksum is right but whose content is not a replay this reader takes.
TEST(ReplayFile, SoundFilesOfWrongContentAreRefusedInWords) {
    const std::vector<std::uint8_t> good = protocol::writeReplay(sampleReplay());
    // Where the start sits in the sample: after the magic 4, version 1, a text of 1 + 5, the hash 32.
    constexpr std::size_t kStartAt = 4 + 1 + 1 + 5 + 32;
    // The words are a part of the expected error text. otherFormat is set only for the format
    // version case, which the reader must tell apart from a damaged file.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string words;
        bool otherFormat = false;
    };
    std::vector<Case> cases;
    {
        Replay replay = sampleReplay();
        replay.formatVersion = 2;
        cases.push_back({"another format version", protocol::writeReplay(replay), "format version 2", true});
    }
    {
        std::vector<std::uint8_t> bytes = good;
        bytes[0] = 'X';
        cases.push_back({"another magic", withChecksum(bytes), "does not start as a replay"});
    }
    {
        std::vector<std::uint8_t> bytes = good;
        // Goes in between the claim and the four checksum bytes, and is then covered by the new
        // checksum.
        bytes.insert(bytes.end() - 4, 0x00);
        cases.push_back({"a byte after the claim", withChecksum(bytes), "bytes after its end"});
    }
    {
        Replay replay = sampleReplay();
        replay.gameVersion = std::string(65, 'v');
        cases.push_back({"a text too long", protocol::writeReplay(replay), "longer than 64 bytes"});
    }
    {
        Replay replay = sampleReplay();
        replay.events.back().input = static_cast<ReplayInput>(7);
        cases.push_back({"an event of no known kind", protocol::writeReplay(replay), "unknown kind"});
    }
    {
        Replay replay = sampleReplay();
        // The sample's first event is at step 180, so an end at 100 leaves every event after it.
        replay.claim.endStep = 100;
        cases.push_back({"an event after the end", protocol::writeReplay(replay), "after the run's last step"});
    }
    {
        // The seed (4 bytes as a varint) and draws of the sample come first: a random seed of
        // 2^32 takes the seed's place.
        Replay replay = sampleReplay();
        std::vector<std::uint8_t> bytes = protocol::writeReplay(replay);
        // Four bytes with the continuation bit and no value bits, then 0x10 shifted left by 28,
        // which is 2^32, one more than 32 bits hold. It is as long as the seed it replaces, so the
        // bytes after it keep their places.
        const std::vector<std::uint8_t> tooLarge{0x80, 0x80, 0x80, 0x80, 0x10};  // 2^32
        bytes.erase(bytes.begin() + kStartAt, bytes.begin() + kStartAt + 5);     // 0xDEADBEEF is 5 bytes
        bytes.insert(bytes.begin() + kStartAt, tooLarge.begin(), tooLarge.end());
        cases.push_back({"a seed beyond 32 bits", withChecksum(bytes), "random seed is out of range"});
    }
    // NaN is here because it compares false with everything: a check for too small or too large
    // alone would let it through.
    for (const float speed : {std::numeric_limits<float>::quiet_NaN(), 0.0f, 5.0f}) {
        Replay replay = sampleReplay();
        replay.start.startSpeed = speed;
        cases.push_back({"a start speed no run has", protocol::writeReplay(replay), "start speed"});
    }
    {
        Replay replay = sampleReplay();
        replay.claim.endStep = Replay::kMaxSteps + 1;
        cases.push_back({"a run longer than a day", protocol::writeReplay(replay), "beyond a day of play"});
    }
    {
        Replay replay = sampleReplay();
        replay.start.randomDraws = Replay::kMaxDraws + 1;
        cases.push_back({"more draws than a game makes", protocol::writeReplay(replay), "more random draws"});
    }
    {
        std::vector<std::uint8_t> bytes = good;
        // The padding leaves zeros where the checksum belongs, yet the expected words are about
        // the size, so the size has to be checked before the checksum.
        bytes.resize(Replay::kMaxBytes + 1, 0);
        cases.push_back({"a file too large", bytes, "more than the"});
    }
    for (const Case& c : cases) {
        const protocol::ReplayRead read = protocol::readReplay(c.bytes);
        EXPECT_FALSE(read.replay) << c.name;
        EXPECT_NE(read.error.find(c.words), std::string::npos) << c.name << ": " << read.error;
        EXPECT_EQ(read.otherFormat, c.otherFormat) << c.name;
    }
}

}  // namespace
