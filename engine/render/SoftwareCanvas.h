#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/TurnedCopy.h"

namespace engine {

class JobSystem;
class PixelRuns;

/// 32-bit ARGB pixels (straight alpha) that someone else owns; `pitch` counts pixels per row.
/// `runs`, when given, tells where its rows are clear and solid (kept alive with the pixels).
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    const PixelRuns* runs = nullptr;
    explicit operator bool() const { return pixels != nullptr && width > 0 && height > 0; }
};

/// The pixels a canvas draws into (32-bit ARGB); `pitch` counts pixels per row.
struct CanvasTarget {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

/// An 8-bit colour or tint.
struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

/// Composites clears, fills and copies in the order given, the way the software renderer
/// would (same sampling, same blend arithmetic), but in horizontal strips drawn in parallel
/// and with loops the compiler vectorises; what a later call writes over without blending
/// is not drawn at all. Calls are kept until drawInto(); the pictures they copy from must
/// stay alive and unchanged until then.
class SoftwareCanvas {
public:
    /// Fills the whole target (the clip does not apply).
    void clear(Rgba colour);
    /// Blends a rectangle of one colour.
    void fill(const RectI& rect, Rgba colour);
    /// Copies `source` (picture pixels) onto `target` (target pixels), nearest-neighbour when
    /// their sizes differ, mirrored as asked, modulated by `tint`, blended or copied as it is.
    /// `keep` (may be empty), what keeps the pixels alive, is held until the calls are forgotten.
    void copy(const PixelView& picture, const RectI& source, const RectI& target, bool blend, bool flipX, bool flipY,
              Rgba tint, std::shared_ptr<const void> keep = {});
    /// Copies `source` onto `target` turned `clockwiseDegrees` about (`centreX`, `centreY`)
    /// (pixels from the target's top-left corner), mirrored as asked, modulated by `tint` and
    /// blended, as the software renderer turns a copy (see TurnedCopy).
    void copyTurned(const PixelView& picture, const RectI& source, const RectI& target, double clockwiseDegrees,
                    float centreX, float centreY, bool flipX, bool flipY, Rgba tint, std::shared_ptr<const void> keep = {});
    /// Limits later fills and copies to `clip` (target pixels); nullopt: the whole target.
    void clipTo(const std::optional<RectI>& clip) { clip_ = clip; }

    bool pending() const { return !ops_.empty(); }
    /// Keeps `other`'s calls after these (holding what they hold too).
    void append(const SoftwareCanvas& other) { ops_.insert(ops_.end(), other.ops_.begin(), other.ops_.end()); }
    /// Draws every kept call into `target`, in `strips` bands of rows (0: as many as pay, one
    /// for a small frame), on `jobs` and the calling thread (nullptr: the calling thread
    /// alone); forgets them.
    void drawInto(const CanvasTarget& target, JobSystem* jobs, int strips = 0);
    /// The same without forgetting: another thread may draw the calls while the owner of what
    /// they hold lets it go afterwards, on its own thread (forget()).
    void drawKept(const CanvasTarget& target, JobSystem* jobs, int strips = 0) const;
    /// The reference drawing of the kept calls: each call whole, one after the other, one
    /// pixel at a time on the calling thread, with nothing skipped; what drawKept() draws is
    /// byte for byte the same.
    void drawReference(const CanvasTarget& target) const;
    /// The least any drawing of the kept calls must cost: the pixels that show, each written
    /// once from contiguous memory (copied or filled, not blended), in the same bands on the
    /// same threads as drawKept(). Its pixels mean nothing; it is a yardstick.
    void drawLeast(const CanvasTarget& target, JobSystem* jobs, int strips = 0) const;
    /// Forgets every kept call and lets go of what the calls held.
    void forget() { ops_.clear(); }

private:
    enum class Mode : std::uint8_t { clear, fill, copy, blend, modulate };
    struct Op {
        Mode mode = Mode::copy;  // clear, fill, or copy (which one is settled when placed)
        bool blend = true;  // modulate: blended or written as it is
        Rgba colour;        // clear, fill: the colour; copies: the tint
        PixelView picture;
        RectI source;
        RectI target;
        bool flipX = false, flipY = false;
        std::optional<RectI> clip;
        std::shared_ptr<const void> keep;
        bool turned = false;  // copies: turned by `degrees` about the centre
        double degrees = 0.0;
        float centreX = 0.0f, centreY = 0.0f;
    };
    /// An op resolved against the target: the pixels it writes and where each reads from.
    struct Placed {
        const Op* op = nullptr;
        Mode mode = Mode::copy;    // copies: copied, blended, or modulated
        RectI area;                // written pixels, inside the target and the clip
        std::vector<int> columns;  // picture column per written column (empty: contiguous)
        int firstColumn = 0;       // picture column of the first written column when contiguous
        std::vector<int> rows;     // picture row per written row
        std::optional<TurnedCopy> turn;  // a turned copy: where its pixels come from instead
    };
    /// The columns [left, right) of a call's area that are drawn in a pass.
    struct Span {
        int left = 0, right = 0;
    };
    /// How the calls are drawn: as the game does, as the reference does, or as the floor.
    enum class Drawing : std::uint8_t { game, reference, least };
    void draw(const CanvasTarget& target, JobSystem* jobs, int strips, Drawing drawing) const;
    static std::optional<Placed> place(const Op& op, int width, int height);
    /// The call writes its pixels without reading the ones below (nothing under it shows).
    static bool overwrites(const Placed& p);
    /// For each call, the columns of rows [top, bottom) that calls after it do not draw over.
    static void visibleSpans(const std::vector<Placed>& placed, int top, int bottom, std::vector<Span>& spans);
    static void drawRows(const std::vector<Placed>& placed, const CanvasTarget& target, int top, int bottom,
                         Drawing drawing);
    /// Every call over rows [top, bottom), only where it shows; `gathered` is room for a row's
    /// stretched pixels, `spans` for what shows of each call.
    static void drawPass(const std::vector<Placed>& placed, const CanvasTarget& target, int top, int bottom,
                         Drawing drawing, std::vector<std::uint32_t>& gathered, std::vector<Span>& spans);

    std::vector<Op> ops_;
    std::optional<RectI> clip_;
};

}  // namespace engine
