/*
 * Keeps each picture as one file: a fixed header, then the rows of pixels, under a name hashed
 * from the document and its raster key. store writes on the calling thread; storeLater puts an
 * entry into pending_, where lookups see it, and into queue_, from which one writer thread writes.
 * Lookups ask pending_ first and the disk second, and take an entry only when its header fits the
 * document and key. mutex_ guards the two containers, queuedBytes_, writing_ and writer_, while
 * failureMutex_ guards the text of the first failure until a calling thread logs it.
 */
#include "engine/render/RasterCache.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/LargeBlocks.h"

namespace engine {

namespace {

constexpr std::array<char, 8> kMagic{'R', 'R', 'A', 'S', 'T', 'E', 'R', '2'};
// Limits what find allocates on a header's word: 16384 by 16384 pixels of four bytes are 1 GiB at
// the most.
constexpr int kMaxSide = 16384;

}  // namespace

/// What an entry starts with; the pixels follow, row after row without padding.
struct RasterCache::Header {
    std::array<char, 8> magic;
    std::uint64_t documentHash;
    std::uint64_t documentSize;
    // The bits of the float, so that scales are compared exactly, with no tolerance.
    std::uint32_t scaleBits;
    // The size asked for in the key; width and height below are those of the picture itself.
    std::int32_t keyWidth;
    std::int32_t keyHeight;
    std::int32_t width;
    std::int32_t height;
    float documentWidth;
    float documentHeight;
    // This and the next three hold the picture's TextureShape, so that peek can give it without
    // reading pixels.
    std::int32_t opaqueFrom;
    std::int32_t opaqueCount;
    std::int32_t shownFrom;
    std::int32_t shownTo;
    // Makes the four-byte fields twelve, 48 bytes, so that pixelHash starts at offset 72, a
    // multiple of eight. Without it the compiler would put four bytes of padding there.
    std::uint32_t reserved;
    // rowsHash of the pixels; find checks it, peek does not.
    std::uint64_t pixelHash;
    std::uint64_t headerHash;  // of every byte before it
};
static_assert(sizeof(RasterCache::Header) == 88, "no padding: every byte of the header is written and hashed");

namespace {

using Header = RasterCache::Header;

/// A fast 64-bit hash, eight bytes at a time (for keys and for checking pixels, not security).
std::uint64_t hashBytes(const void* data, std::size_t size, std::uint64_t seed = 0x9E3779B97F4A7C15ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The size goes into the start value because the tail is filled up with zeros: "a" and "a"
    // followed by a zero byte give the same tail word and differ here alone.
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
        // memcpy reads a word from any address, aligned or not, in the machine's own byte order.
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        mix(word);
    }
    // The zero to seven bytes left over: of 11 bytes the loop takes 8 and the tail 3. With none
    // left a zero word is mixed in all the same.
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + i, size - i);
    mix(tail);
    // Spreads the high bits into the low ones, so that late input bytes touch the whole result.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// Chains the rows: the hash so far plus the row number seeds the next row, so that swapped rows
// change the result. It covers w * 4 bytes of a row and leaves out the padding up to pitch, so a
// picture read back into a surface of another pitch still matches.
std::uint64_t rowsHash(const SDL_Surface& pixels) {
    std::uint64_t h = 0;
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.w) * 4;
    for (int y = 0; y < pixels.h; ++y)
        h = hashBytes(static_cast<const Uint8*>(pixels.pixels) + static_cast<std::ptrdiff_t>(y) * pixels.pitch, rowBytes,
                      h + static_cast<std::uint64_t>(y));
    return h;
}

// write may take fewer bytes than offered, so this goes on from where it stopped. A call
// interrupted by a signal is tried again; a result of zero counts as failure, or the loop might
// never end.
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

/// Reads exactly `size` bytes into `data`; false at an early end or an error.
bool readAll(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file: a cut entry ends here.
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Mixes the key into the hash that names the file: scale 1 with no size gives 0x3F800000 in the
// upper half and zeros below. Two keys may still meet in one name; headerFits tells them apart,
// and the later entry replaces the earlier.
std::uint64_t keySeed(RasterKey key) {
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(key.scale)) << 32) ^
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.width)) << 16) ^
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.height)) * 0x9E3779B97F4A7C15ull;
}

/// Whether `header` is a whole, undamaged header for `document` rasterised as `key`.
bool headerFits(const Header& header, std::string_view document, RasterKey key) {
    const TextureShape shape{header.width, header.height, header.opaqueFrom, header.opaqueCount, header.shownFrom,
                             header.shownTo};
    // The header's own hash comes before its other fields are believed, and the document is hashed
    // only when its length already agrees. The bounds on both sides must hold before find
    // allocates a surface. Written as "> 0", the last two tests also turn away NaN.
    return header.magic == kMagic && header.headerHash == hashBytes(&header, offsetof(Header, headerHash)) &&
           header.documentSize == document.size() && header.documentHash == hashBytes(document.data(), document.size()) &&
           header.scaleBits == std::bit_cast<std::uint32_t>(key.scale) && header.keyWidth == key.width &&
           header.keyHeight == key.height && shape.valid() && header.width <= kMaxSide && header.height <= kMaxSide &&
           header.documentWidth > 0.0f && header.documentHeight > 0.0f;
}

RasterEntry entryOf(const Header& header) {
    return {{header.width, header.height, header.opaqueFrom, header.opaqueCount, header.shownFrom, header.shownTo},
            {header.documentWidth, header.documentHeight}};
}

}  // namespace

/// An entry waiting for the writer thread (or kept in memory when it could not be written).
struct RasterCache::Pending {
    // Both the key in pending_ and the file the entry goes to.
    std::string path;
    Header header{};
    SharedSurface pixels;
};

// The writer thread uses this object, and destroying a std::thread that is still joinable ends the
// program, so it is joined first. A failure not yet logged stays unlogged here.
RasterCache::~RasterCache() { waitForWriter(); }

std::filesystem::path RasterCache::entryPath(std::string_view document, RasterKey raster) const {
    const std::uint64_t key = hashBytes(document.data(), document.size(), keySeed(raster));
    // 16 hex digits, 7 characters of ending and the final zero take 24 of the 32.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.raster", static_cast<unsigned long long>(key));
    return folder_ / name;
}

// Returns a shared pointer, so that the entry outlives its removal by the writer once the lock is
// gone. With nothing pending the document is not even hashed for its name.
std::shared_ptr<const RasterCache::Pending> RasterCache::pendingFor(std::string_view document, RasterKey key) const {
    const std::lock_guard lock(mutex_);
    if (pending_.empty()) return nullptr;
    const auto it = pending_.find(entryPath(document, key).string());
    if (it == pending_.end() || !headerFits(it->second->header, document, key)) return nullptr;
    return it->second;
}

std::optional<RasterEntry> RasterCache::peek(std::string_view document, RasterKey key) const {
    // Memory before disk: the writer renames the file into place before it drops the entry from
    // pending_, so an entry just gone from memory is already on disk. Asked the other way round,
    // it could be missed in both.
    if (const auto pending = pendingFor(document, key)) return entryOf(pending->header);
    const std::filesystem::path entry = entryPath(document, key);
    std::ifstream in(entry, std::ios::binary);
    if (!in) return std::nullopt;
    Header header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || !headerFits(header, document, key))
        return std::nullopt;
    // A cut or lengthened entry shows in its length; its pixels are checked when read.
    std::error_code ec;
    const auto length = std::filesystem::file_size(entry, ec);
    if (ec || length != sizeof header + static_cast<std::uintmax_t>(entryOf(header).shape.pixelBytes()))
        return std::nullopt;
    return entryOf(header);
}

SharedSurface RasterCache::find(std::string_view document, RasterKey key, Vec2* documentSize) const {
    if (const auto pending = pendingFor(document, key)) {
        if (documentSize) *documentSize = entryOf(pending->header).documentSize;
        return pending->pixels;
    }
    // Read straight into the pixels: through a stream buffer every byte was copied twice.
    const int fd = ::open(entryPath(document, key).c_str(), O_RDONLY | O_CLOEXEC);
    // No file is the ordinary miss, so nothing is logged.
    if (fd < 0) return nullptr;
    Header header{};
    SharedSurface surface;
    bool read = readAll(fd, &header, sizeof header) && headerFits(header, document, key);
    if (read) {
        surface = shareSurface(SDL_CreateRGBSurfaceWithFormat(0, header.width, header.height, 32, SDL_PIXELFORMAT_ARGB8888));
        read = surface != nullptr;
    }
    if (read) {
        const std::size_t rowBytes = static_cast<std::size_t>(header.width) * 4;
        // The file has no padding between rows. When the surface has none either, one read takes
        // the whole picture; else each row goes to its own place.
        if (static_cast<std::size_t>(surface->pitch) == rowBytes) {
            read = readAll(fd, surface->pixels, rowBytes * static_cast<std::size_t>(header.height));
        } else {
            for (int y = 0; y < header.height && read; ++y)
                read = readAll(fd, static_cast<char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch, rowBytes);
        }
    }
    // Nothing may follow the pixels, and they must be the ones written.
    char after = 0;
    // Exactly zero means the end of the file. A 10 by 20 picture must end after 88 + 800 = 888
    // bytes.
    if (read) read = ::read(fd, &after, 1) == 0;
    ::close(fd);
    // The test of read comes first because surface may be null when it is false.
    if (!read || rowsHash(*surface) != header.pixelHash) return nullptr;
    // Written on success alone: after a miss the caller's value is as it was.
    if (documentSize) *documentSize = entryOf(header).documentSize;
    return surface;
}

namespace {

Header headerFor(std::string_view document, RasterKey key, Vec2 documentSize, const SDL_Surface& pixels) {
    Header header;
    // Clears reserved too, which is hashed and written like the other fields.
    std::memset(&header, 0, sizeof header);
    const TextureShape shape = TextureShape::of(pixels);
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
    header.opaqueFrom = shape.opaqueFrom;
    header.opaqueCount = shape.opaqueCount;
    header.shownFrom = shape.shownFrom;
    header.shownTo = shape.shownTo;
    // Before headerHash, which covers this field and so has to be filled in last.
    header.pixelHash = rowsHash(pixels);
    header.headerHash = hashBytes(&header, offsetof(Header, headerHash));
    return header;
}

}  // namespace

bool RasterCache::store(std::string_view document, RasterKey key, Vec2 documentSize, const SDL_Surface& pixels) const {
    // Headers, hashes and find all count on four bytes a pixel in this format. Another format is
    // refused without being noted as a failed write.
    if (pixels.format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    const bool written = write(entryPath(document, key).string(), headerFor(document, key, documentSize, pixels), pixels);
    tellFailure();
    return written;
}

void RasterCache::storeLater(std::string_view document, RasterKey key, Vec2 documentSize, SharedSurface pixels) const {
    // The writer thread does not log, so a failure it noted earlier is told here, on the caller's
    // thread.
    tellFailure();
    if (!pixels || pixels->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    auto entry = std::make_shared<Pending>();
    entry->pixels = std::move(pixels);
    entry->path = entryPath(document, key).string();
    // Reads the pixels through the entry, as the parameter has been moved from. Shape and hashes
    // are worked out on the calling thread, before the lock is taken, so that lookups need not
    // wait for them.
    entry->header = headerFor(document, key, documentSize, *entry->pixels);
    const long long bytes = static_cast<long long>(entry->pixels->pitch) * entry->pixels->h;
    const std::lock_guard lock(mutex_);
    // A newer entry for the same path takes the older one's place here, while both stay in the
    // queue. The writer therefore drops an entry from pending_ only if it is the very one it
    // wrote.
    pending_.insert_or_assign(entry->path, entry);
    queue_.push_back(std::move(entry));
    queuedBytes_ += bytes;
    if (writing_) return;
    // The last writer has left its loop: it only has to end.
    if (writer_.joinable()) writer_.join();
    // Set under the lock before the thread starts, so that a second caller does not start another
    // writer and waiters do not take the cache for idle.
    writing_ = true;
    writer_ = std::thread([this] { writeQueued(); });
}

void RasterCache::writeQueued() const {
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
        const std::shared_ptr<const Pending> entry = std::move(queue_.front());
        queue_.pop_front();
        // The disk is written without the lock, so that lookups and storeLater go on meanwhile;
        // entry keeps the pixels alive.
        lock.unlock();
        const bool written = write(entry->path, entry->header, *entry->pixels);
        lock.lock();
        // Subtracts what storeLater added, by the same formula, whether or not the write worked:
        // an entry kept in memory after a failure no longer holds up producers.
        queuedBytes_ -= static_cast<long long>(entry->pixels->pitch) * entry->pixels->h;
        idle_.notify_all();
        // Written, the entry is read from disk; else it stays in memory to be found.
        if (const auto it = pending_.find(entry->path); written && it != pending_.end() && it->second == entry)
            pending_.erase(it);
    }
    // Still under the lock that saw the queue empty, so no entry slips in between unseen. After
    // the unlock below this thread takes mutex_ no more, which lets others join it while they hold
    // mutex_.
    writing_ = false;
    idle_.notify_all();
    lock.unlock();
    // The pictures written were freed here, from the heaps of the threads that drew them.
    returnFreedMemory();
}

void RasterCache::finishWrites() const {
    waitForWriter();
    tellFailure();
}

void RasterCache::waitWhileQueuedOver(long long bytes) const {
    std::unique_lock lock(mutex_);
    // With no writer running nothing would lower the sum, so the wait ends then too. The limit is
    // tested before the caller adds its picture: at a limit of 100 with 90 queued it returns at
    // once, and a picture of 30 then makes 120.
    idle_.wait(lock, [&] { return queuedBytes_ <= bytes || !writing_; });
}

void RasterCache::waitForWriter() const {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !writing_; });
    if (writer_.joinable()) writer_.join();
}

void RasterCache::tellFailure() const {
    std::string failure;
    {
        const std::lock_guard lock(failureMutex_);
        // Swapping leaves failure_ empty, so the text is logged once, and outside the lock.
        failure.swap(failure_);
    }
    if (!failure.empty()) Log::info(failure);
}

bool RasterCache::write(const std::string& path, const Header& header, const SDL_Surface& pixels) const {
    // Told once, by the thread that hands entries in (the writer thread may outlive the log).
    const auto fail = [this](const std::string& what) {
        // exchange gives the old value, so that of several failing threads just the first leaves
        // its text. The flag is never reset: writable() stays false.
        if (!warned_.exchange(true)) {
            const std::lock_guard lock(failureMutex_);
            failure_ = "Raster cache off: " + what;
        }
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return fail("cannot create " + folder_.string() + ": " + ec.message());

    // A name no other writer uses, renamed over the entry once whole: readers see the old
    // entry, none, or the new one. Not synced: a cut entry fails its check and is drawn again.
    static std::atomic<unsigned> serial{0};
    // The process id keeps processes apart, the serial the threads and caches within one. The file
    // lies beside its target, as rename cannot cross file systems.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temporary + ": " + std::strerror(errno));
    bool written = writeAll(fd, &header, sizeof header);
    const std::size_t rowBytes = static_cast<std::size_t>(pixels.w) * 4;
    for (int y = 0; y < pixels.h && written; ++y)
        written = writeAll(fd, static_cast<const Uint8*>(pixels.pixels) + static_cast<std::ptrdiff_t>(y) * pixels.pitch, rowBytes);
    // close comes first in the expression so that it runs after a failed write too; it can itself
    // report a write error.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // Taken before unlink, which may change errno.
        const std::string why = std::strerror(errno);
        ::unlink(temporary.c_str());
        return fail("cannot write " + path + ": " + why);
    }
    return true;
}

}  // namespace engine
