/*
 * Implements App's helpers as independent static functions that keep no state between calls. The
 * text conversions work on whole inputs and report malformed text by throwing
 * std::invalid_argument, while BytesToFile logs a failure and returns false. Base64 encoding and
 * decoding share one alphabet table, and exception logging walks a chain of nested errors
 * recursively.
 */
#include "core/App.h"

#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "engine/loop/Engine.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/Network.h"

namespace {

// A character's position is its 6-bit value, so the order matters in both directions. The padding
// sign is absent, which makes base64Value return -1 for it.
constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    const auto at = kBase64Alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

/// A runtime error (the game's own among them) says what went wrong in its message; other
/// kinds (std::out_of_range, std::bad_alloc...) often only name a function, so their kind is
/// added in readable form. Never a mangled type name.
std::string describe(const std::exception& e) {
    // Covers classes derived from runtime_error too. The std::invalid_argument thrown further down
    // is a logic_error, so it gets its kind added: "not a Base64 character
    // (std::invalid_argument)".
    if (dynamic_cast<const std::runtime_error*>(&e)) return e.what();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it has to be released with free and not
    // delete.
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !demangled) return e.what();
    return std::string(e.what()) + " (" + demangled.get() + ")";
}

void logNested(const std::exception& e, int depth) {
    const std::string prefix = depth == 0 ? "" : std::string(static_cast<std::size_t>(depth) * 2, ' ') + "caused by: ";
    engine::Log::error(prefix + describe(e));
    try {
        // Does nothing when e carries no nested error, which ends the recursion. Otherwise the
        // inner error lands in a handler below and is logged one level deeper, indented two more
        // spaces.
        std::rethrow_if_nested(e);
    } catch (const std::exception& inner) {
        // The recursion runs inside the handler, so inner stays alive while its own causes are
        // logged.
        logNested(inner, depth + 1);
    } catch (...) {
        engine::Log::error(std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') + "caused by: an unknown error");
    }
}

}  // namespace

void App::LogException(const std::exception& e) { logNested(e, 0); }

void App::DrawLine(engine::Vec3 start, engine::Vec3 end, engine::Color color, float duration) {
    engine::Engine* const engine = engine::Engine::instance();
    if (!engine) return;
    // The list takes an end time, not a duration: a line drawn at 12 s for 0.5 s is given 12.5.
    engine->debugLines().add(start, end, color, engine->time().time() + duration);
}

void App::DrawRay(engine::Vec3 start, engine::Vec3 direction, engine::Color color, float duration) {
    DrawLine(start, start + direction, color, duration);
}

bool App::BytesToFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the stream is tested only afterwards; a full disk may not
    // show before that. A failed open ends up in the same test, since writing to a failed stream
    // does nothing.
    out.close();
    if (!out) {
        engine::Log::error("could not write " + path.string());
        return false;
    }
    return true;
}

std::vector<std::uint8_t> App::Base64ToBytes(const std::optional<std::string>& base64) {
    if (!base64 || base64->empty()) return {};
    const std::string& text = *base64;
    if (text.size() % 4 != 0) throw std::invalid_argument("Base64 text length is not a multiple of 4");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::array<int, 4> v{};
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // Padding is accepted only as the third or fourth character of the last group.
            // Anywhere else it falls through to the alphabet lookup and is rejected there.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[static_cast<std::size_t>(k)] = 0;
                ++padding;
                continue;
            }
            // Catches a group such as "ab=c", where a character follows the padding.
            if (padding > 0) throw std::invalid_argument("Base64 padding in the middle of a group");
            v[static_cast<std::size_t>(k)] = base64Value(c);
            if (v[static_cast<std::size_t>(k)] < 0) throw std::invalid_argument("not a Base64 character");
        }
        // Four 6-bit values make 24 bits, first character highest. "TWE=" gives 19, 22, 4 and 0,
        // so the group is 0x4D6100; with one padding sign only 0x4D and 0x61 are kept.
        const std::uint32_t group = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                                    (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
    }
    return bytes;
}

std::optional<std::string> App::BytesToBase64(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    std::string text;
    // Rounds up to whole groups: 4 bytes give 2 groups, so 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Missing bytes of the last group count as zero bits. A lone 0x4D becomes 0x4D0000, which
        // yields "TQ" and then two padding signs.
        const std::uint32_t group = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                    (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u) |
                                    (left > 2 ? static_cast<std::uint32_t>(bytes[i + 2]) : 0u);
        text += kBase64Alphabet[(group >> 18) & 63];
        text += kBase64Alphabet[(group >> 12) & 63];
        text += left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kBase64Alphabet[group & 63] : '=';
    }
    return text;
}

Platform App::GetPlatform() {
#if defined(__ANDROID__)
    return Platform::android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE)
    return Platform::ios;
#else
    return Platform::some_else;
#endif
}

std::filesystem::path App::GetPath() { return engine::DataPaths::userDataFolder(); }

std::string App::HexToBinary(std::string_view hex) {
    static constexpr std::array<const char*, 16> kNibbles = {"0000", "0001", "0010", "0011", "0100", "0101",
                                                             "0110", "0111", "1000", "1001", "1010", "1011",
                                                             "1100", "1101", "1110", "1111"};
    std::string binary;
    binary.reserve(hex.size() * 4);
    for (const char c : hex) {
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        // Skipping keeps the digits around a stray character: "0x1F" gives "000000011111". Leading
        // zeros stay, so the length is always four times the number of hexadecimal digits.
        if (value >= 0) binary += kNibbles[static_cast<std::size_t>(value)];
    }
    return binary;
}

std::int32_t App::BinaryToDecimal(std::string_view binary) {
    if (binary.empty()) throw std::invalid_argument("no binary digits");
    // Checked before the loop, as a 33rd digit would push the first one out of the 32-bit value.
    if (binary.size() > 32) throw std::invalid_argument("more than 32 binary digits");
    std::uint32_t value = 0;
    for (const char c : binary) {
        if (c != '0' && c != '1') throw std::invalid_argument("not a binary digit");
        value = (value << 1) | static_cast<std::uint32_t>(c - '0');
    }
    // Digits are gathered unsigned so that the top bit can be shifted in freely. Only a full 32
    // digits can turn negative: 32 ones give -1, eight ones give 255.
    return static_cast<std::int32_t>(value);
}

bool App::IsConnecting() { return engine::networkReachable(); }
