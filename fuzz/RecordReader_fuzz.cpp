// Feeds arbitrary bytes to the stored-record reader, as a damaged or hostile save slot would.
// Beyond not crashing, it holds the reader to its word: a text the strict read takes reads
// the same when salvaged, with no problem listed, and every record read writes back to a
// text that reads back to itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/TimeData.h"
#include "game/records/EquiptData.h"
#include "game/records/GameData.h"
#include "game/records/LimitData.h"
#include "game/records/SignData.h"
#include "io/XmlForm.h"
#include "services/AudioData.h"

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

template <XmlRecord T>
void readAs(std::string_view text) {
    std::optional<T> strict;
    try {
        strict = fromXml<T>(text);
    } catch (const XmlReadError&) {
    }
    const std::optional<Salvaged<T>> salvaged = salvageXml<T>(text);
    if (strict) {
        require(salvaged && salvaged->problems.empty());
        require(toXml(*strict) == toXml(salvaged->record));
    }
    if (!salvaged) return;
    // Compared as text, so that a NaN read from "nan" still counts as the same value.
    const std::string once = toXml(salvaged->record);
    require(toXml(fromXml<T>(once)) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAs<GameData>(text);
    readAs<EquiptData>(text);
    readAs<SignData>(text);
    readAs<LimitData>(text);
    readAs<AudioData>(text);
    readAs<TimeData>(text);
    return 0;
}
