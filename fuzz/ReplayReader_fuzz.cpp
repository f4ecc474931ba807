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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the input's size: a read past it is an overflow ASan sees.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const protocol::ReplayRead read = protocol::readReplay(std::span(bytes.data(), bytes.size()));
    if (!read.replay) {
        require(!read.error.empty());
        return 0;
    }
    require(read.error.empty());
    const protocol::ReplayRead again = protocol::readReplay(protocol::writeReplay(*read.replay));
    require(again.replay && *again.replay == *read.replay);
    return 0;
}
