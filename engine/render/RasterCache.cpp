#include "engine/render/RasterCache.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr std::array<char, 8> kMagic{'R', 'R', 'A', 'S', 'T', 'E', 'R', '1'};
constexpr int kMaxSide = 16384;

/// What an entry starts with; the pixels follow, row after row without padding.
struct Header {
    std::array<char, 8> magic;
    std::uint64_t documentHash;
    std::uint64_t documentSize;
    std::uint32_t scaleBits;
    std::int32_t keyWidth;
    std::int32_t keyHeight;
    std::int32_t width;
    std::int32_t height;
    float documentWidth;
    float documentHeight;
    std::uint32_t reserved;
    std::uint64_t pixelHash;
};

/// A fast 64-bit hash, eight bytes at a time (for keys and for checking pixels, not security).
std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t seed = 0x9E3779B97F4A7C15ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t h = seed ^ (size * 0xff51afd7ed558ccdull);
    const auto mix = [&h](std::uint64_t word) {
        word *= 0x87c37b91114253d5ull;
        word = std::rotl(word, 31);
        word *= 0x4cf5ad432745937full;
        h ^= word;
        h = std::rotl(h, 27) * 5 + 0x52dce729;
    };
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        mix(word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, size - i);
    mix(tail);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::uint64_t rowsHash(const SDL_Surface& pixels) {
    std::uint64_t h = 0;
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.w) * 4;
    for (int y = 0; y < pixels.h; ++y)
        h = hashBytes(static_cast<const Uint8*>(pixels.pixels) + static_cast<std::ptrdiff_t>(y) * pixels.pitch, rowBytes,
                      h + static_cast<std::uint64_t>(y));
    return h;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::uint64_t keySeed(RasterKey key) {
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(key.scale)) << 32) ^
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.width)) << 16) ^
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.height)) * 0x9E3779B97F4A7C15ull;
}

}  // namespace

std::filesystem::path RasterCache::entryPath(std::string_view document, RasterKey raster) const {
    const std::uint64_t key = hashBytes(document.data(), document.size(), keySeed(raster));
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(key));
    return folder_ / name;
}

SDL_Surface* RasterCache::find(std::string_view document, RasterKey key, Vec2* documentSize) const {
    std::ifstream in(entryPath(document, key), std::ios::binary);
    if (!in) return nullptr;
    Header header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return nullptr;
    if (header.magic != kMagic || header.documentSize != document.size() ||
        header.documentHash != hashBytes(document.data(), document.size()) ||
        header.scaleBits != std::bit_cast<std::uint32_t>(key.scale) || header.keyWidth != key.width ||
        header.keyHeight != key.height || header.width <= 0 || header.height <= 0 ||
        !(header.documentWidth > 0.0f) || !(header.documentHeight > 0.0f) ||
        header.width > kMaxSide || header.height > kMaxSide)
        return nullptr;
    SDL_Surface* const surface = SDL_CreateRGBSurfaceWithFormat(0, header.width, header.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    const std::size_t rowBytes = static_cast<std::size_t>(header.width) * 4;
    bool read = true;
    for (int y = 0; y < header.height && read; ++y)
        read = static_cast<bool>(in.read(static_cast<char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                                         static_cast<std::streamsize>(rowBytes)));
    // Nothing may follow the pixels, and they must be the ones written.
    if (!read || in.peek() != std::ifstream::traits_type::eof() || rowsHash(*surface) != header.pixelHash) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    if (documentSize) *documentSize = {header.documentWidth, header.documentHeight};
    return surface;
}

bool RasterCache::store(std::string_view document, RasterKey key, Vec2 documentSize, const SDL_Surface& pixels) const {
    const auto fail = [this](const std::string& what) {
        if (!warned_.exchange(true)) Log::info("Raster cache off: " + what);
        return false;
    };
    if (pixels.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return fail("cannot create " + folder_.string() + ": " + ec.message());

    Header header{};
    header.magic = kMagic;
    header.documentHash = hashBytes(document.data(), document.size());
    header.documentSize = document.size();
    header.scaleBits = std::bit_cast<std::uint32_t>(key.scale);
    header.keyWidth = key.width;
    header.keyHeight = key.height;
    header.width = pixels.w;
    header.height = pixels.h;
    header.documentWidth = documentSize.x;
    header.documentHeight = documentSize.y;
    header.pixelHash = rowsHash(pixels);

    // A name no other writer uses, renamed over the entry once whole: readers see the old
    // entry, none, or the new one. Not synced: a cut entry fails its check and is drawn again.
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path entry = entryPath(document, key);
    const std::filesystem::path temporary =
        entry.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temporary.string() + ": " + std::strerror(errno));
    bool written = writeAll(fd, &header, sizeof header);
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.w) * 4;
    for (int y = 0; y < pixels.h && written; ++y)
        written = writeAll(fd, static_cast<const Uint8*>(pixels.pixels) + static_cast<std::ptrdiff_t>(y) * pixels.pitch, rowBytes);
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), entry.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return fail("cannot write " + entry.string() + ": " + why);
    }
    return true;
}

}  // namespace engine
