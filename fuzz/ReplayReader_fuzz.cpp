// Feeds arbitrary bytes to the replay reader, as a damaged file or a hostile upload would.
// Beyond not crashing and not reading past the end, it holds the reader to its word: a file
// it takes writes back to bytes that read back to the same replay, and a refusal says why.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/ReplayFile.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

void readAndHold(const std::vector<std::uint8_t>& bytes) {
    const protocol::ReplayRead read = protocol::readReplay(std::span(bytes.data(), bytes.size()));
    if (!read.replay) {
        require(!read.error.empty());
        return;
    }
    require(read.error.empty());
    const protocol::ReplayRead again = protocol::readReplay(protocol::writeReplay(*read.replay));
    require(again.replay && *again.replay == *read.replay);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copies of exactly the input's size: a read past them is an overflow ASan sees.
    std::vector<std::uint8_t> bytes(data, data + size);
    readAndHold(bytes);
    // The same bytes sealed with a right checksum, so that the fields behind it are reached.
    if (bytes.size() >= 4) {
        const std::uint32_t crc = protocol::replayChecksum(std::span(bytes).first(bytes.size() - 4));
        for (std::size_t i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        readAndHold(bytes);
    }
    return 0;
}
