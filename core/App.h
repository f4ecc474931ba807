#pragma once

#include <concepts>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/AppImages.h"
#include "core/BinaryIO.h"
#include "core/Platform.h"
#include "engine/core/Log.h"
#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"

namespace detail {

template <class T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };

template <class T>
std::string toText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (Streamable<T>) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else {
        static_assert(Streamable<T>, "App::Log needs a value with a text form");
    }
}

}  // namespace detail

/// Shared helpers without state of their own: logging, debug lines, conversions between
/// bytes, files, records and text, the platform and the writable data folder.
class App {
public:
    template <class T>
    static void Log(const T& log) { engine::Log::info(detail::toText(log)); }
    template <class T>
    static void LogWarning(const T& log) { engine::Log::warning(detail::toText(log)); }
    template <class T>
    static void LogError(const T& log) { engine::Log::error(detail::toText(log)); }
    /// Logs the error and every error nested inside it, outermost first.
    static void LogException(const std::exception& e);

    /// A debug line from `start` to `end`, shown for `duration` seconds of game time.
    static void DrawLine(engine::Vec3 start, engine::Vec3 end, engine::Color color, float duration);
    /// A debug ray from `start` along `direction` (its length is the vector's length).
    static void DrawRay(engine::Vec3 start, engine::Vec3 direction, engine::Color color, float duration);

    /// A texture decoded from PNG or JPEG bytes at the image's size; nullptr for other bytes.
    static std::shared_ptr<engine::Texture2D> BytesToTexture2D(std::span<const std::uint8_t> bytes) {
        return AppImages::BytesToTexture2D(bytes);
    }
    /// A sprite over the whole decoded image: pivot at the centre, 100 pixels per unit.
    static std::shared_ptr<engine::Sprite> BytesToSprite(std::span<const std::uint8_t> bytes) {
        return AppImages::BytesToSprite(bytes);
    }

    /// Writes the bytes to the file, creating or replacing it; false (and an error logged) on failure.
    static bool BytesToFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

    /// Empty bytes: absent. Otherwise the record read from its binary form; absent when the
    /// bytes are not a whole record of T.
    template <engine::reflect::Described T>
    static std::optional<T> BytesToObject(std::span<const std::uint8_t> bytes) {
        if (bytes.empty()) return std::nullopt;
        binaryio::Reader reader(bytes);
        T object{};
        reader.read(object);
        if (!reader.ok() || !reader.atEnd()) return std::nullopt;
        return object;
    }

    /// Absent: an empty array. Otherwise the record's binary form.
    template <engine::reflect::Described T>
    static std::vector<std::uint8_t> ObjectToBytes(const T* object) {
        if (!object) return {};
        binaryio::Writer writer;
        writer.write(*object);
        return std::move(writer.bytes);
    }

    /// Absent or empty text: an empty array. Otherwise standard Base64 decoding; text that is
    /// not Base64 throws std::invalid_argument.
    static std::vector<std::uint8_t> Base64ToBytes(const std::optional<std::string>& base64);
    /// Empty bytes: absent. Otherwise standard Base64 with padding.
    static std::optional<std::string> BytesToBase64(std::span<const std::uint8_t> bytes);

    static Platform GetPlatform();
    /// The per-user folder where the game may keep files across launches and updates.
    static std::filesystem::path GetPath();

    /// Four binary digits per hexadecimal digit; other characters contribute nothing.
    static std::string HexToBinary(std::string_view hex);
    /// Reads up to 32 binary digits (32 digits: two's complement). Any other character, or
    /// more digits, throws std::invalid_argument.
    static std::int32_t BinaryToDecimal(std::string_view binary);

    /// True unless no network interface is up.
    static bool IsConnecting();
};
