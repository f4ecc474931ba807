/*
 * Reads JSON values into bools, strings, vectors and colours, and formats numbers for problem
 * texts. Each read() writes its output only once the whole value has passed, so after a recorded
 * problem the field keeps its earlier value. The vector and colour array readers go through
 * readNumbers(), which fills a local array first.
 */
#include "engine/content/FieldCodec.h"

#include <array>
#include <cctype>
#include <charconv>

namespace engine::content {

namespace detail {

void expected(ReadContext& context, std::string_view what, const nlohmann::json& got) {
    context.fail("expected " + std::string(what) + ", got " + got.type_name());
}

// Without a precision, to_chars writes the shortest text that round-trips, and 32 characters hold
// it for any double.
std::string shortNumber(double number) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), number);
    return std::string(text.data(), result.ptr);
}

// A separate overload, because 0.1f widened to double would print as 0.10000000149011612 instead
// of 0.1.
std::string shortNumber(float number) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), number);
    return std::string(text.data(), result.ptr);
}

}  // namespace detail

namespace {

/// Reads an array of `min`..`max` numbers into `out`; false (with the problem recorded) otherwise.
template <std::size_t N>
bool readNumbers(const nlohmann::json& value, std::array<float, N>& out, std::size_t min, ReadContext& context,
                 std::string_view what) {
    // The upper limit N also keeps the loop below inside `out`.
    if (!value.is_array() || value.size() < min || value.size() > N) {
        detail::expected(context, what, value);
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) {
            detail::expected(context, what, value);
            return false;
        }
        // Entries past the authored ones keep the caller's initial values, and a later failure
        // leaves `out` partly filled.
        out[i] = value[i].get<float>();
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

/// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> parseHexColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts at 1, so "#RRGGBB" is opaque.
    std::array<float, 4> channels{0, 0, 0, 1};
    // Seven characters give three passes and nine give four, so the highest index read is 8.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = hexDigit(text[1 + i * 2]);
        const int low = hexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "80" gives 8 * 16 + 0 = 128, stored as about 0.502.
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

void FieldCodec<bool>::read(const nlohmann::json& value, bool& out, ReadContext& context) {
    if (!value.is_boolean()) return detail::expected(context, "true or false", value);
    out = value.get<bool>();
}

void FieldCodec<std::string>::read(const nlohmann::json& value, std::string& out, ReadContext& context) {
    if (!value.is_string()) return detail::expected(context, "a string", value);
    out = value.get<std::string>();
}

void FieldCodec<Vec2>::read(const nlohmann::json& value, Vec2& out, ReadContext& context) {
    // The minimum equals the array size, so exactly two numbers are accepted.
    std::array<float, 2> n{};
    if (readNumbers(value, n, 2, context, "[x, y]")) out = {n[0], n[1]};
}

void FieldCodec<Vec3>::read(const nlohmann::json& value, Vec3& out, ReadContext& context) {
    std::array<float, 3> n{};
    if (readNumbers(value, n, 3, context, "[x, y, z]")) out = {n[0], n[1], n[2]};
}

void FieldCodec<Color>::read(const nlohmann::json& value, Color& out, ReadContext& context) {
    constexpr std::string_view what = "a colour ([r, g, b, a] in 0..1 or \"#RRGGBB\" or \"#RRGGBBAA\")";
    if (value.is_string()) {
        const std::optional<Color> color = parseHexColor(value.get_ref<const std::string&>());
        if (color)
            out = *color;
        else
            context.fail("'" + value.get<std::string>() + "' is not " + std::string(what));
        return;
    }
    // Three numbers are enough; alpha then stays 1.
    std::array<float, 4> n{0, 0, 0, 1};
    if (!readNumbers(value, n, 3, context, what)) return;
    // Channels are not rescaled or clamped: [255, 0, 0] is reported as a problem.
    for (const float channel : n)
        if (channel < 0.0f || channel > 1.0f) return context.fail(value.dump() + " has a channel outside 0..1");
    out = {n[0], n[1], n[2], n[3]};
}

}  // namespace engine::content
