#include "engine/render/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/jobs/JobSystem.h"
#include "engine/render/NearestSteps.h"
#include "engine/render/PixelRuns.h"

namespace engine {

namespace {

/// x / 255 for x up to 255 * 255, without a division (exact over that range).
inline std::uint32_t div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

std::optional<RectI> intersect(const RectI& a, const RectI& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    if (right <= left || bottom <= top) return std::nullopt;
    return RectI{left, top, right - left, bottom - top};
}

// The row loops. Each reads a contiguous run of picture pixels; the arithmetic is the software
// renderer's own, so that a frame drawn here matches one drawn there. They are written for the
// compiler to vectorise (this file is built with -ftree-vectorize), once more for AVX2; the
// quick blend also has a hand-written AVX2 loop.

void copyRow(std::uint32_t* dst, const std::uint32_t* src, int n) {
    std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
}

void setRowPlain(std::uint32_t* dst, int n, std::uint32_t c) { std::fill(dst, dst + n, c); }

#if defined(__x86_64__)
/// The same, 32 bytes a store (std::fill here stores 16, and loses to memcpy on rows in the cache).
[[gnu::target("avx2")]] void setRowAvx2(std::uint32_t* dst, int n, std::uint32_t c) {
    const __m256i v = _mm256_set1_epi32(static_cast<int>(c));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), v);
    }
    for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
    for (; i < n; ++i) dst[i] = c;
}
#endif

/// Per-pixel alpha, no tint, one picture pixel per target pixel: each side weighed and cut
/// in 1/256 steps on its own (the source's alpha weighed by 255).
inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24, keep = 255 - a;
    if (a == 0) return d;
    if (a == 0xffu) return s;
    const std::uint32_t r = ((((s >> 16) & 0xffu) * a) >> 8) + ((((d >> 16) & 0xffu) * keep) >> 8);
    const std::uint32_t g = ((((s >> 8) & 0xffu) * a) >> 8) + ((((d >> 8) & 0xffu) * keep) >> 8);
    const std::uint32_t b = (((s & 0xffu) * a) >> 8) + (((d & 0xffu) * keep) >> 8);
    const std::uint32_t alpha = ((a * 255) >> 8) + (((d >> 24) * keep) >> 8);
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}

#if defined(__x86_64__)
/// Four pixels widened to 16-bit lanes: source and target weighed, each cut in 1/256 steps.
[[gnu::target("avx2")]] inline __m256i weighAvx2(__m256i source, __m256i target, __m256i alpha) {
    const __m256i weigh = _mm256_or_si256(alpha, _mm256_set1_epi64x(0x00ff000000000000LL));  // alpha itself: by 255
    const __m256i keep = _mm256_xor_si256(alpha, _mm256_set1_epi64x(0x00ff00ff00ff00ffLL));
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(source, weigh), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(target, keep), 8));
}

/// The same, eight pixels at a time in 16-bit lanes (AVX2).
[[gnu::target("avx2")]] void blendRowAvx2(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n) {
    const __m256i zero = _mm256_setzero_si256();
    // Each pixel's alpha byte spread over its four 16-bit lanes.
    const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3, -1,
                                            3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i spreadHigh = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1,
                                                11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i alpha = _mm256_srli_epi32(s, 24);
        const int transparent = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alpha, zero)));
        if (transparent == 0xff) continue;
        const __m256i full = _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(0xff));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(full)) == 0xff) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        const __m256i low =
            weighAvx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(s, spread));
        const __m256i high =
            weighAvx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(s, spreadHigh));
        __m256i mixed = _mm256_packus_epi16(low, high);
        mixed = _mm256_blendv_epi8(mixed, s, full);
        mixed = _mm256_blendv_epi8(mixed, d, _mm256_cmpeq_epi32(alpha, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), mixed);
    }
    for (; i < n; ++i) dst[i] = blendPixel(src[i], dst[i]);
}
#endif

void blendRowPlain(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n) {
    for (int i = 0; i < n; ++i) dst[i] = blendPixel(src[i], dst[i]);
}


/// Tinted and faded, or stretched: modulated, then blended over the target in / 255 steps.
template <bool kBlend>
inline void modulate(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n, Rgba tint) {
    const std::uint32_t mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t s = src[i];
        std::uint32_t r = div255(((s >> 16) & 0xffu) * mr);
        std::uint32_t g = div255(((s >> 8) & 0xffu) * mg);
        std::uint32_t b = div255((s & 0xffu) * mb);
        const std::uint32_t a = div255((s >> 24) * ma);
        if constexpr (kBlend) {
            const std::uint32_t d = dst[i], keep = 255 - a;
            r = div255(r * a) + div255(((d >> 16) & 0xffu) * keep);
            g = div255(g * a) + div255(((d >> 8) & 0xffu) * keep);
            b = div255(b * a) + div255((d & 0xffu) * keep);
            dst[i] = ((a + div255((d >> 24) * keep)) << 24) | (r << 16) | (g << 8) | b;
        } else {
            dst[i] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

void modulateBlendPlain(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n, Rgba tint) {
    modulate<true>(dst, src, n, tint);
}

void modulateCopyPlain(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n, Rgba tint) {
    modulate<false>(dst, src, n, tint);
}

/// One colour blended over the target.
inline void fill(std::uint32_t* __restrict dst, int n, Rgba colour) {
    const std::uint32_t a = colour.a, keep = 255 - a;
    const std::uint32_t r = div255(colour.r * a), g = div255(colour.g * a), b = div255(colour.b * a);
    for (int i = 0; i < n; ++i) {
        const std::uint32_t d = dst[i];
        dst[i] = ((a + div255((d >> 24) * keep)) << 24) | ((r + div255(((d >> 16) & 0xffu) * keep)) << 16) |
                 ((g + div255(((d >> 8) & 0xffu) * keep)) << 8) | (b + div255((d & 0xffu) * keep));
    }
}

void fillPlain(std::uint32_t* __restrict dst, int n, Rgba colour) { fill(dst, n, colour); }

#if defined(__x86_64__)
/// x / 255 in each 16-bit lane, x up to 255 * 255 (the sum stays below 65536): div255's own steps.
[[gnu::target("avx2")]] inline __m256i div255Avx2(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

/// modulate() on four pixels widened to 16-bit lanes: tinted, then (kBlend) blended over `d`.
template <bool kBlend>
[[gnu::target("avx2")]] inline __m256i modulateLanesAvx2(__m256i s, __m256i d, __m256i tint, __m256i spread,
                                                         __m256i alphaLanes) {
    const __m256i m = div255Avx2(_mm256_mullo_epi16(s, tint));
    if constexpr (!kBlend) {
        return m;
    } else {
        // Each pixel's tinted alpha over its four lanes; its own lane weighed by 255 (a / 255 * 255 = a).
        const __m256i a = _mm256_shuffle_epi8(m, spread);
        const __m256i weigh = _mm256_or_si256(a, alphaLanes);
        const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
        return _mm256_add_epi16(div255Avx2(_mm256_mullo_epi16(m, weigh)), div255Avx2(_mm256_mullo_epi16(d, keep)));
    }
}

/// modulate(), eight pixels at a time: the same products and cuts in 16-bit lanes, so the same bytes.
template <bool kBlend>
[[gnu::target("avx2")]] void modulateAvx2(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n, Rgba tint) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tints = _mm256_set1_epi64x(static_cast<long long>((std::uint64_t{tint.a} << 48) | (std::uint64_t{tint.r} << 32) |
                                                                    (std::uint64_t{tint.g} << 16) | tint.b));
    // The alpha lane (16-bit lane 3 of each pixel) spread over the pixel's four lanes.
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6, 7,
                                            14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i alphaLanes = _mm256_set1_epi64x(0x00ff000000000000LL);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if constexpr (kBlend) {
            // No pixel shows: the target stays as it is (alpha 0 tints to 0 and keeps all).
            if (_mm256_testz_si256(s, _mm256_set1_epi32(static_cast<int>(0xff000000u)))) continue;
        }
        const __m256i d = kBlend ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i)) : zero;
        const __m256i low = modulateLanesAvx2<kBlend>(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), tints,
                                                      spread, alphaLanes);
        const __m256i high = modulateLanesAvx2<kBlend>(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), tints,
                                                       spread, alphaLanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(low, high));
    }
    if (i < n) modulate<kBlend>(dst + i, src + i, n - i, tint);
}

[[gnu::target("avx2")]] void modulateBlendAvx2(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n,
                                               Rgba tint) {
    modulateAvx2<true>(dst, src, n, tint);
}
[[gnu::target("avx2")]] void modulateCopyAvx2(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src, int n,
                                              Rgba tint) {
    modulateAvx2<false>(dst, src, n, tint);
}
// The fill loop built once more for AVX2 (the compiler vectorises it wider).
[[gnu::target("avx2")]] void fillAvx2(std::uint32_t* __restrict dst, int n, Rgba colour) { fill(dst, n, colour); }
#endif

/// The loops this processor runs best, chosen once at start (a plain function pointer rather
/// than the compiler's own dispatch, which runs before a sanitizer's runtime is up).
struct RowLoops {
    void (*blend)(std::uint32_t* __restrict, const std::uint32_t* __restrict, int) = blendRowPlain;
    void (*modulateBlend)(std::uint32_t* __restrict, const std::uint32_t* __restrict, int, Rgba) = modulateBlendPlain;
    void (*modulateCopy)(std::uint32_t* __restrict, const std::uint32_t* __restrict, int, Rgba) = modulateCopyPlain;
    void (*fill)(std::uint32_t* __restrict, int, Rgba) = fillPlain;
    void (*set)(std::uint32_t*, int, std::uint32_t) = setRowPlain;  // one value written as it is
};

RowLoops pickRowLoops() {
    RowLoops loops;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) loops = {blendRowAvx2, modulateBlendAvx2, modulateCopyAvx2, fillAvx2, setRowAvx2};
#endif
    return loops;
}

const RowLoops kLoops = pickRowLoops();
/// The loops the reference drawing runs: plain C++, one pixel after the other.
const RowLoops kPlainLoops;

/// modulate() of one pixel: its channels scaled by the tint's in / 255 steps.
Rgba modulated(std::uint32_t s, const Rgba& tint) {
    return {static_cast<std::uint8_t>(div255(((s >> 16) & 0xffu) * tint.r)), static_cast<std::uint8_t>(div255(((s >> 8) & 0xffu) * tint.g)),
            static_cast<std::uint8_t>(div255((s & 0xffu) * tint.b)), static_cast<std::uint8_t>(div255((s >> 24) * tint.a))};
}

std::uint32_t packed(Rgba c) {
    return (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

/// How a copy lands: as it is, quick-blended, or modulated (then blended or as it is).
struct CopyWay {
    bool copied = false;      // written as it is, untinted
    const Rgba* tint = nullptr;  // modulated by it (else the quick blend, or copied)
    bool blend = true;        // modulated: blended, else written as it is
};

/// `n` pixels of one opaque colour `c` landing the way `way` says: the same pixels as copying
/// `n` picture pixels that are all `c`, without reading them (a tinted or faded copy blends the
/// colour in as a fill does, the same arithmetic).
void fillAsCopied(std::uint32_t* dst, int n, std::uint32_t c, const CopyWay& way, const RowLoops& loops) {
    if (!way.tint) {
        loops.set(dst, n, c);  // opaque: blending it is writing it
        return;
    }
    const Rgba m = modulated(c, *way.tint);
    if (way.blend) loops.fill(dst, n, m);
    else loops.set(dst, n, packed(m));
}

/// Copies `n` picture pixels from column `first` of a row whose runs are `runs`, the way `way`
/// says: plain runs filled; blended, clear runs left as they are and (untinted) solid ones
/// copied; the rest as the way says. The same pixels as copying them all that way.
void copyByRuns(std::uint32_t* dst, const std::uint32_t* src, std::span<const PixelRuns::Run> runs, int first, int n,
                const CopyWay& way, const RowLoops& loops) {
    const int end = first + n;
    auto run = std::upper_bound(runs.begin(), runs.end(), first, [](int column, const PixelRuns::Run& r) { return column < r.to; });
    for (; run != runs.end() && run->from < end; ++run) {
        const int from = std::max(first, run->from), to = std::min(end, run->to);
        std::uint32_t* const d = dst + (from - first);
        const std::uint32_t* const s = src + (from - first);
        const int count = to - from;
        if (run->kind == PixelRuns::Kind::plain) fillAsCopied(d, count, run->colour, way, loops);
        else if (way.copied) copyRow(d, s, count);
        else if (way.tint && !way.blend) loops.modulateCopy(d, s, count, *way.tint);
        else if (run->kind == PixelRuns::Kind::clear) continue;
        else if (way.tint) loops.modulateBlend(d, s, count, *way.tint);
        else if (run->kind == PixelRuns::Kind::solid) copyRow(d, s, count);
        else loops.blend(d, s, count);
    }
}

bool identity(Rgba t) { return t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255; }

}  // namespace

void SoftwareCanvas::clear(Rgba colour) {
    ops_.push_back(Op{Mode::clear, false, colour, {}, {}, {}, false, false, std::nullopt, {}});
}

void SoftwareCanvas::fill(const RectI& rect, Rgba colour) {
    if (rect.w <= 0 || rect.h <= 0 || colour.a == 0) return;
    ops_.push_back(Op{Mode::fill, true, colour, {}, {}, rect, false, false, clip_, {}});
}

void SoftwareCanvas::copy(const PixelView& picture, const RectI& source, const RectI& target, bool blend, bool flipX,
                          bool flipY, Rgba tint, std::shared_ptr<const void> keep) {
    if (!picture || source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) return;
    if (blend && tint.a == 0) return;
    ops_.push_back(Op{Mode::copy, blend, tint, picture, source, target, flipX, flipY, clip_, std::move(keep)});
}

void SoftwareCanvas::copyTurned(const PixelView& picture, const RectI& source, const RectI& target, double clockwiseDegrees,
                                float centreX, float centreY, bool flipX, bool flipY, Rgba tint,
                                std::shared_ptr<const void> keep) {
    // Whole turns are no turn (the software renderer copies those the unturned way).
    if (std::fmod(clockwiseDegrees, 360.0) == 0.0) return copy(picture, source, target, true, flipX, flipY, tint, std::move(keep));
    if (!picture || source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0 || tint.a == 0) return;
    Op op{Mode::copy, true, tint, picture, source, target, flipX, flipY, clip_, std::move(keep)};
    op.turned = true;
    op.degrees = clockwiseDegrees;
    op.centreX = centreX;
    op.centreY = centreY;
    ops_.push_back(std::move(op));
}

std::optional<SoftwareCanvas::Placed> SoftwareCanvas::place(const Op& op, int width, int height) {
    const RectI whole{0, 0, width, height};
    Placed p;
    p.op = &op;
    if (op.mode == Mode::clear) {
        p.area = whole;
        return p;
    }
    const std::optional<RectI> bounds = op.clip ? intersect(*op.clip, whole) : std::optional<RectI>(whole);
    if (!bounds) return std::nullopt;
    if (op.mode == Mode::fill) {
        const std::optional<RectI> area = intersect(op.target, *bounds);
        if (!area) return std::nullopt;
        p.area = *area;
        return p;
    }
    const RectI pictureRect{0, 0, op.picture.width, op.picture.height};
    const RectI& s = op.source;
    const RectI& t = op.target;
    if (op.turned) {
        // Turned: always blended, tinted or not; the turned picture is clipped where it lands.
        std::optional<TurnedCopy> turn = TurnedCopy::of(pictureRect, s, t, op.degrees, op.centreX, op.centreY, op.flipX, op.flipY);
        if (!turn) return std::nullopt;
        const std::optional<RectI> area = intersect(turn->landing(), *bounds);
        if (!area) return std::nullopt;
        p.area = *area;
        p.mode = identity(op.colour) ? Mode::blend : Mode::modulate;
        p.turn = std::move(turn);
        return p;
    }
    const bool scaled = s.w != t.w || s.h != t.h;
    // A mirrored copy, or a stretched one reaching past the target's edges, is first brought
    // to its drawn size whole, then mirrored, then placed and clipped at that size.
    const bool wholeFirst = op.flipX || op.flipY || (scaled && (t.x < 0 || t.y < 0 || t.x + t.w > width || t.y + t.h > height));
    // The quick blend is the one for copies blended at their own size.
    const bool plain = identity(op.colour);
    p.mode = !op.blend && plain ? Mode::copy : (op.blend && plain && (!scaled || wholeFirst) ? Mode::blend : Mode::modulate);
    if (wholeFirst) {
        const std::optional<RectI> inside = intersect(s, pictureRect);
        if (!inside || *inside != s) return std::nullopt;
        const std::optional<RectI> area = intersect(t, *bounds);
        if (!area) return std::nullopt;
        p.area = *area;
        const std::vector<int> across = s.w == t.w ? std::vector<int>{} : nearestSteps(s.x, s.w, t.w);
        const std::vector<int> down = s.h == t.h ? std::vector<int>{} : nearestSteps(s.y, s.h, t.h);
        p.columns.resize(static_cast<std::size_t>(area->w));
        for (int x = 0; x < area->w; ++x) {
            int j = area->x + x - t.x;
            if (op.flipX) j = t.w - 1 - j;
            p.columns[static_cast<std::size_t>(x)] = across.empty() ? s.x + j : across[static_cast<std::size_t>(j)];
        }
        p.rows.resize(static_cast<std::size_t>(area->h));
        for (int y = 0; y < area->h; ++y) {
            int i = area->y + y - t.y;
            if (op.flipY) i = t.h - 1 - i;
            p.rows[static_cast<std::size_t>(y)] = down.empty() ? s.y + i : down[static_cast<std::size_t>(i)];
        }
        if (!op.flipX && across.empty()) {
            p.columns.clear();
            p.firstColumn = s.x + area->x - t.x;
        }
        return p;
    }
    if (!scaled) {
        // At its own size: the source is kept inside the picture, the target inside the clip.
        const std::optional<RectI> inside = intersect(s, pictureRect);
        if (!inside) return std::nullopt;
        const RectI moved{t.x + inside->x - s.x, t.y + inside->y - s.y, inside->w, inside->h};
        const std::optional<RectI> area = intersect(moved, *bounds);
        if (!area) return std::nullopt;
        p.area = *area;
        p.firstColumn = inside->x + area->x - moved.x;
        p.rows.resize(static_cast<std::size_t>(area->h));
        for (int y = 0; y < area->h; ++y) p.rows[static_cast<std::size_t>(y)] = inside->y + area->y - moved.y + y;
        return p;
    }
    // Stretched: both rectangles are clipped in proportion (in doubles), rounded, and the
    // clipped source is stepped over the clipped target.
    const double scaleW = static_cast<double>(t.w) / s.w, scaleH = static_cast<double>(t.h) / s.h;
    double sx0 = s.x, sy0 = s.y, sx1 = s.x + s.w, sy1 = s.y + s.h;
    double dx0 = t.x, dy0 = t.y, dx1 = t.x + t.w, dy1 = t.y + t.h;
    if (sx0 < 0) { dx0 -= sx0 * scaleW; sx0 = 0; }
    if (sx1 > pictureRect.w) { dx1 -= (sx1 - pictureRect.w) * scaleW; sx1 = pictureRect.w; }
    if (sy0 < 0) { dy0 -= sy0 * scaleH; sy0 = 0; }
    if (sy1 > pictureRect.h) { dy1 -= (sy1 - pictureRect.h) * scaleH; sy1 = pictureRect.h; }
    dx0 -= bounds->x, dx1 -= bounds->x, dy0 -= bounds->y, dy1 -= bounds->y;
    if (dx0 < 0) { sx0 -= dx0 / scaleW; dx0 = 0; }
    if (dx1 > bounds->w) { sx1 -= (dx1 - bounds->w) / scaleW; dx1 = bounds->w; }
    if (dy0 < 0) { sy0 -= dy0 / scaleH; dy0 = 0; }
    if (dy1 > bounds->h) { sy1 -= (dy1 - bounds->h) / scaleH; dy1 = bounds->h; }
    dx0 += bounds->x, dx1 += bounds->x, dy0 += bounds->y, dy1 += bounds->y;
    const auto round = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    const RectI src{round(sx0), round(sy0), round(sx1 - sx0), round(sy1 - sy0)};
    const RectI dst{round(dx0), round(dy0), std::max(0, round(dx1 - dx0)), std::max(0, round(dy1 - dy0))};
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return std::nullopt;
    // Rounding may leave the target a pixel past the clip: what lies outside is not drawn.
    const std::optional<RectI> area = intersect(dst, *bounds);
    if (!area) return std::nullopt;
    p.area = *area;
    const std::vector<int> across = nearestSteps(src.x, src.w, dst.w);
    const std::vector<int> down = nearestSteps(src.y, src.h, dst.h);
    p.columns.assign(across.begin() + (area->x - dst.x), across.begin() + (area->x - dst.x + area->w));
    p.rows.assign(down.begin() + (area->y - dst.y), down.begin() + (area->y - dst.y + area->h));
    for (int& c : p.columns) c = std::clamp(c, 0, pictureRect.w - 1);
    for (int& r : p.rows) r = std::clamp(r, 0, pictureRect.h - 1);
    return p;
}

void SoftwareCanvas::drawRows(const std::vector<Placed>& placed, const CanvasTarget& target, int top, int bottom,
                              Drawing drawing) {
    // A few rows at a time, every call over them before the next few: those rows stay in the
    // cache while the layers land on them, and the frame goes out to memory once.
    constexpr std::size_t kPassBytes = 96 * 1024;
    const int passRows = std::max(1, static_cast<int>(kPassBytes / (static_cast<std::size_t>(std::max(target.width, 1)) * 4)));
    std::vector<std::uint32_t> gathered;
    std::vector<Span> spans;
    for (int passTop = top; passTop < bottom; passTop += passRows) {
        drawPass(placed, target, passTop, std::min(bottom, passTop + passRows), drawing, gathered, spans);
    }
}

bool SoftwareCanvas::overwrites(const Placed& p) {
    const Mode mode = p.op->mode == Mode::copy ? p.mode : p.op->mode;
    return mode == Mode::clear || mode == Mode::copy || (mode == Mode::modulate && !p.op->blend);
}

void SoftwareCanvas::visibleSpans(const std::vector<Placed>& placed, int top, int bottom, std::vector<Span>& spans) {
    // Back to front: [coveredLeft, coveredRight) are columns that later calls write over in every row of
    // the pass without reading what lies below, so what an earlier call would put there never
    // shows. One run is enough: what hides most of a frame is a wide opaque layer or two.
    spans.assign(placed.size(), Span{});
    int coveredLeft = 0, coveredRight = 0;
    for (std::size_t i = placed.size(); i-- > 0;) {
        const Placed& p = placed[i];
        const int from = std::max(top, p.area.y), to = std::min(bottom, p.area.y + p.area.h);
        if (from >= to) continue;
        const int left = p.area.x, right = p.area.x + p.area.w;
        Span visible{left, right};
        if (coveredLeft <= left && right <= coveredRight) visible = {left, left};
        else if (coveredLeft <= left && left < coveredRight) visible.left = coveredRight;
        else if (coveredLeft < right && right <= coveredRight) visible.right = coveredLeft;
        spans[i] = visible;
        if (!overwrites(p) || from != top || to != bottom) continue;
        if (coveredLeft >= coveredRight || left > coveredRight || right < coveredLeft) {
            // Disjoint from the run so far: keep the wider of the two.
            if (right - left > coveredRight - coveredLeft) coveredLeft = left, coveredRight = right;
        } else {
            coveredLeft = std::min(coveredLeft, left);
            coveredRight = std::max(coveredRight, right);
        }
    }
}

void SoftwareCanvas::drawPass(const std::vector<Placed>& placed, const CanvasTarget& target, int top, int bottom,
                              Drawing drawing, std::vector<std::uint32_t>& gathered, std::vector<Span>& spans) {
    if (drawing == Drawing::reference) {
        spans.resize(placed.size());
        for (std::size_t i = 0; i < placed.size(); ++i) spans[i] = {placed[i].area.x, placed[i].area.x + placed[i].area.w};
    } else {
        visibleSpans(placed, top, bottom, spans);
    }
    const RowLoops& loops = drawing == Drawing::reference ? kPlainLoops : kLoops;
    const bool least = drawing == Drawing::least;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        const Span span = spans[i];
        if (span.left >= span.right) continue;
        const Op& op = *p.op;
        const Mode mode = op.mode == Mode::copy ? p.mode : op.mode;
        const int from = std::max(top, p.area.y), to = std::min(bottom, p.area.y + p.area.h);
        const int skipped = span.left - p.area.x;  // columns hidden on the left
        const int n = span.right - span.left;
        // Whether rows go through the picture's runs depends on the call, not the row.
        const bool byRuns = drawing == Drawing::game && op.picture.runs && !p.turn &&
                            (mode == Mode::copy || mode == Mode::blend || mode == Mode::modulate);
        const CopyWay way{mode == Mode::copy, mode == Mode::modulate ? &op.colour : nullptr, op.blend};
        for (int y = from; y < to; ++y) {
            std::uint32_t* const dst = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + span.left;
            if (mode == Mode::clear || (least && mode == Mode::fill)) {
                loops.set(dst, n, packed(op.colour));
                continue;
            }
            if (mode == Mode::fill) {
                loops.fill(dst, n, op.colour);
                continue;
            }
            if (p.turn) {
                // Turned: the row's pixels gathered from where they turn from, then blended.
                gathered.resize(static_cast<std::size_t>(n));
                if (least) {
                    copyRow(dst, gathered.data(), n);
                    continue;
                }
                const RectI& landing = p.turn->landing();
                p.turn->gather(op.picture.pixels, op.picture.pitch, span.left - landing.x, y - landing.y, n, gathered.data());
                if (mode == Mode::blend) loops.blend(dst, gathered.data(), n);
                else loops.modulateBlend(dst, gathered.data(), n, op.colour);
                continue;
            }
            const int pictureRow = p.rows[static_cast<std::size_t>(y - p.area.y)];
            const std::uint32_t* row = op.picture.pixels + static_cast<std::ptrdiff_t>(pictureRow) * op.picture.pitch;
            const std::uint32_t* src = row + p.firstColumn + skipped;
            if (least) {
                // The floor: the visible pixels written once, from contiguous memory.
                if (!p.columns.empty()) {
                    gathered.resize(static_cast<std::size_t>(n));
                    src = gathered.data();
                }
                copyRow(dst, src, n);
                continue;
            }
            if (byRuns && !p.columns.empty()) {
                // Stretched or mirrored: a row of one colour is filled, others are gathered.
                const std::span<const PixelRuns::Run> runs = op.picture.runs->row(pictureRow);
                if (runs.size() == 1 && runs.front().kind == PixelRuns::Kind::plain) {
                    fillAsCopied(dst, n, runs.front().colour, way, loops);
                    continue;
                }
            }
            if (!p.columns.empty()) {
                gathered.resize(static_cast<std::size_t>(n));
                const int* const columns = p.columns.data() + skipped;
                for (int x = 0; x < n; ++x) gathered[static_cast<std::size_t>(x)] = row[columns[x]];
                src = gathered.data();
            } else if (byRuns && (mode != Mode::copy || op.picture.runs->hasPlain(pictureRow))) {
                copyByRuns(dst, src, op.picture.runs->row(pictureRow), p.firstColumn + skipped, n, way, loops);
                continue;
            }
            switch (mode) {
                case Mode::copy: copyRow(dst, src, n); break;
                case Mode::blend: loops.blend(dst, src, n); break;
                default:
                    if (op.blend) loops.modulateBlend(dst, src, n, op.colour);
                    else loops.modulateCopy(dst, src, n, op.colour);
                    break;
            }
        }
    }
}

void SoftwareCanvas::drawInto(const CanvasTarget& target, JobSystem* jobs, int strips) {
    drawKept(target, jobs, strips);
    forget();
}

void SoftwareCanvas::drawKept(const CanvasTarget& target, JobSystem* jobs, int strips) const {
    draw(target, jobs, strips, Drawing::game);
}

void SoftwareCanvas::drawReference(const CanvasTarget& target) const { draw(target, nullptr, 1, Drawing::reference); }

void SoftwareCanvas::drawLeast(const CanvasTarget& target, JobSystem* jobs, int strips) const {
    draw(target, jobs, strips, Drawing::least);
}

void SoftwareCanvas::draw(const CanvasTarget& target, JobSystem* jobs, int strips, Drawing drawing) const {
    std::vector<Placed> placed;
    placed.reserve(ops_.size());
    if (target.pixels && target.width > 0 && target.height > 0)
        for (const Op& op : ops_)
            if (std::optional<Placed> p = place(op, target.width, target.height)) placed.push_back(std::move(*p));
    if (!placed.empty()) {
        const int threads = jobs ? static_cast<int>(jobs->workerCount()) + 1 : 1;
        if (strips <= 0) {
            // Threads pay only for big frames: below about two million pixels written (a
            // frame at 1280x720 and less) waking them and the main thread's cold caches after
            // the wait cost more than they save on a busy machine. Above, a band per 256 k
            // pixels, two per thread at most, none thinner than 16 rows; one thread draws one band.
            constexpr std::size_t kParallelFrom = 2 * 1024 * 1024;
            constexpr std::size_t kPixelsPerBand = 256 * 1024;
            constexpr int kMinRows = 16;
            std::size_t work = 0;
            for (const Placed& p : placed) work += static_cast<std::size_t>(p.area.w) * static_cast<std::size_t>(p.area.h);
            strips = work < kParallelFrom || threads == 1 ? 1
                                          : static_cast<int>(std::min<std::size_t>(work / kPixelsPerBand,
                                                                                   static_cast<std::size_t>(threads) * 2));
            strips = std::clamp(std::min(strips, target.height / kMinRows), 1, target.height);
        }
        strips = std::clamp(strips, 1, target.height);
        const int rows = (target.height + strips - 1) / strips;
        const auto band = [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const int top = static_cast<int>(i) * rows;
                drawRows(placed, target, top, std::min(target.height, top + rows), drawing);
            }
        };
        if (jobs && strips > 1) jobs->parallelFor(static_cast<std::size_t>(strips), 1, band);
        else band(0, static_cast<std::size_t>(strips));
    }
}

}  // namespace engine
