/*
 * Turns records into bytes and back by choosing a branch from each value's type at compile time
 * and recursing into fields, optionals and list items. Writer appends to one growing vector, while
 * Reader moves an offset through a borrowed span and remembers the first failure. No field names
 * or types are stored, so both classes must keep matching branches, and a reader needs the same
 * field order and types as the writer.
 */
#pragma once

// A compact binary form of described records: fields in declared order, little-endian
// numbers, length-prefixed strings and lists, a presence byte before optional values.
// Reading checks every length against the bytes left, so damaged input yields nothing.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/reflect/Fields.h"

namespace binaryio {

class Writer {
public:
    std::vector<std::uint8_t> bytes;

    // bool has to be tested before the arithmetic branch, which would also accept it.
    template <class T>
    void write(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            bytes.push_back(value ? 1 : 0);
        } else if constexpr (std::is_enum_v<T>) {
            // An enum takes the width of its underlying type, so changing that type changes the
            // stored form.
            write(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_arithmetic_v<T>) {
            std::uint8_t raw[sizeof(T)];
            std::memcpy(raw, &value, sizeof(T));
            // Keeps the stored order the same on every machine: a 32-bit 258 is written as 02 01
            // 00 00.
            if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(T));
            bytes.insert(bytes.end(), raw, raw + sizeof(T));
        } else if constexpr (std::is_same_v<T, std::string>) {
            // The length is four bytes, so "Hi" is stored as 02 00 00 00 48 69.
            write(static_cast<std::uint32_t>(value.size()));
            bytes.insert(bytes.end(), value.begin(), value.end());
        } else if constexpr (engine::reflect::Described<T>) {
            engine::reflect::forEachField(value, [this](std::string_view, const auto& member) { write(member); });
        } else {
            writeOther(value);
        }
    }

private:
    template <class T>
    void writeOther(const std::optional<T>& value) {
        // An absent value is the single byte 0; a present one is 1 followed by the value.
        write(value.has_value());
        if (value) write(*value);
    }
    template <class T>
    void writeOther(const std::vector<T>& values) {
        write(static_cast<std::uint32_t>(values.size()));
        for (const T& v : values) write(v);
    }
};

// The span is not copied, so its bytes must outlive the reader. After a failure the output may be
// partly filled; check ok() before using it.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    /// False once any read ran past the end or met a bad value.
    bool ok() const { return ok_; }
    // Separate from ok(): input with extra bytes after the record reads well but leaves this
    // false.
    bool atEnd() const { return offset_ == bytes_.size(); }

    template <class T>
    void read(T& out) {
        // Once a read has failed, the remaining fields are left untouched while the field walk
        // runs to its end.
        if (!ok_) return;
        if constexpr (std::is_same_v<T, bool>) {
            std::uint8_t b = 0;
            read(b);
            // A byte above 1 is damage, not another form of true.
            if (b > 1) ok_ = false;
            out = b == 1;
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            read(raw);
            out = static_cast<T>(raw);
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (!take(sizeof(T))) return;
            std::uint8_t raw[sizeof(T)];
            // take() has already moved the offset past the value, so its start lies sizeof(T)
            // back.
            std::memcpy(raw, bytes_.data() + offset_ - sizeof(T), sizeof(T));
            if constexpr (std::endian::native == std::endian::big) std::reverse(raw, raw + sizeof(T));
            std::memcpy(&out, raw, sizeof(T));
        } else if constexpr (std::is_same_v<T, std::string>) {
            std::uint32_t size = 0;
            read(size);
            if (!take(size)) return;
            out.assign(reinterpret_cast<const char*>(bytes_.data() + offset_ - size), size);
        } else if constexpr (engine::reflect::Described<T>) {
            engine::reflect::forEachField(out, [this](std::string_view, auto& member) { read(member); });
        } else {
            readOther(out);
        }
    }

private:
    template <class T>
    void readOther(std::optional<T>& out) {
        bool present = false;
        read(present);
        if (!ok_) return;
        if (!present) {
            out.reset();
            return;
        }
        // Creates a value for the nested read to fill.
        out.emplace();
        read(*out);
    }
    template <class T>
    void readOther(std::vector<T>& out) {
        std::uint32_t count = 0;
        read(count);
        // Every item takes at least one byte: a count beyond the bytes left is damage.
        if (!ok_ || count > bytes_.size() - offset_) {
            ok_ = false;
            return;
        }
        // Allocation waits until the count has been checked, so a damaged count cannot request
        // billions of items.
        out.assign(count, T{});
        for (T& item : out) read(item);
    }

    // Claims `size` bytes, or fails without moving. Comparing with the bytes left avoids a sum
    // that could wrap: with 10 bytes and offset 8, asking for 4 fails because 4 > 2.
    bool take(std::size_t size) {
        if (size > bytes_.size() - offset_) {
            ok_ = false;
            return false;
        }
        offset_ += size;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    // Stays at or below the span's size, which keeps the bytes-left subtraction from wrapping.
    std::size_t offset_ = 0;
    bool ok_ = true;
};

}  // namespace binaryio
