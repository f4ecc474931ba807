#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/math/Vec.h"
#include "engine/render/SharedSurface.h"
#include "engine/render/TextureShape.h"

struct SDL_Surface;

namespace engine {

/// How a document was rasterised: at a scale (pixels per user unit), or at an exact size.
struct RasterKey {
    float scale = 0.0f;
    int width = 0;
    int height = 0;
    bool operator==(const RasterKey&) const = default;
};

/// What an entry says of its pixels without reading them.
struct RasterEntry {
    TextureShape shape;
    Vec2 documentSize;  ///< the document's size in user units
};

/// Rasterised pictures kept on disk between launches, so that a start with a warm cache
/// reads pixels instead of drawing SVG documents. An entry is keyed by the document's bytes
/// and the raster scale, written atomically (a temporary file renamed into place), and
/// checked when read: a damaged, cut or foreign entry is ignored and drawn again.
/// Entries handed to storeLater are written by a thread of their own, so that drawing never
/// waits for the disk; until written they are found in memory.
class RasterCache {
public:
    explicit RasterCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
    /// Writes what is still queued.
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    /// The pixels (32-bit ARGB, straight alpha) kept for `document` rasterised as `key`, and
    /// the document's size in user units; empty when there are none or they do not check.
    /// Pixels not yet written are the very ones handed in (shared, never copied).
    SharedSurface find(std::string_view document, RasterKey key, Vec2* documentSize = nullptr) const;
    /// The shape and document size of the entry for `document` rasterised as `key`, read
    /// from its header alone (checked, and the file's length with it); absent when there is none.
    std::optional<RasterEntry> peek(std::string_view document, RasterKey key) const;
    /// Keeps `pixels` (32-bit ARGB) for `document` rasterised as `key`, now. False, logged at
    /// most once per cache, when the folder cannot be written (the game goes on without the cache).
    bool store(std::string_view document, RasterKey key, Vec2 documentSize, const SDL_Surface& pixels) const;
    /// Keeps `pixels` (32-bit ARGB, shared, no longer written by anyone) for `document`
    /// rasterised as `key`: found at once, written to disk in the background. Pixels that
    /// cannot be written stay in memory, so that they are still found.
    void storeLater(std::string_view document, RasterKey key, Vec2 documentSize, SharedSurface pixels) const;
    /// Waits until every entry handed to storeLater is written (or has failed); logs a failure.
    void finishWrites() const;
    /// Waits while the entries handed to storeLater and not yet written hold more than
    /// `bytes` of pixels (for a producer that would outrun the writer).
    void waitWhileQueuedOver(long long bytes) const;
    /// False once a write has failed: the folder cannot keep entries.
    bool writable() const { return !warned_.load(); }

    /// Where the entry for `document` rasterised as `key` lives.
    std::filesystem::path entryPath(std::string_view document, RasterKey key) const;

    struct Header;  // of an entry on disk

private:
    struct Pending;
    std::shared_ptr<const Pending> pendingFor(std::string_view document, RasterKey key) const;
    /// Writes one entry under a temporary name and renames it into place.
    bool write(const std::string& path, const Header& header, const SDL_Surface& pixels) const;
    void writeQueued() const;
    void waitForWriter() const;
    /// Logs the first failed write, once, on the calling thread.
    void tellFailure() const;

    std::filesystem::path folder_;
    mutable std::atomic<bool> warned_{false};
    mutable std::mutex failureMutex_;
    mutable std::string failure_;  // the first failed write, until logged
    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    mutable std::map<std::string, std::shared_ptr<const Pending>> pending_;  // by entry path
    mutable std::deque<std::shared_ptr<const Pending>> queue_;
    mutable long long queuedBytes_ = 0;  // pixels of the entries not yet written
    mutable bool writing_ = false;
    mutable std::thread writer_;
};

}  // namespace engine
