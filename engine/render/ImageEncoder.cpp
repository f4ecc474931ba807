/*
 * Turns a picture into the bytes of an image file without touching the disk. encodeImage checks
 * the size of the pixel data, then picks a library by type: SDL_image for PNG and JPEG, writing
 * through a stream that grows a vector, or FreeImage for TGA and EXR, after a swap to its channel
 * order. Both paths free their library objects before returning and report failure as an empty
 * optional.
 */
#include "engine/render/ImageEncoder.h"

#include <FreeImage.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kJpegQuality = 92;

/// An SDL stream that appends what is written to a byte vector.
SDL_RWops* byteSink(std::vector<std::uint8_t>& bytes) {
    SDL_RWops* const rw = SDL_AllocRW();
    if (!rw) return nullptr;
    // The stream holds a bare pointer to the vector, so `bytes` must outlive it.
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
        // Encoders here only append; report the end.
        return static_cast<Sint64>(static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // Returns the number of objects, not of bytes, as SDL2 expects: size 4 and count 3 append 12
    // bytes and return 3.
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* const out = static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1);
        const auto* const from = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), from, from + size * count);
        return count;
    };
    // Runs when the saver closes the stream (the 1 passed to IMG_Save* asks for that), so
    // encodeWithSdl does not free it; the vector stays with its owner.
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

std::optional<std::vector<std::uint8_t>> encodeWithSdl(const Picture& picture, ImageType type) {
    const bool alpha = picture.format == PixelFormat::rgba32 && type == ImageType::png;
    const Uint32 format = picture.format == PixelFormat::rgba32 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    // The surface borrows the picture's pixels instead of copying them, hence the const_cast. Rows
    // are packed: 100 pixels of rgb24 make a pitch of 300 bytes.
    SDL_Surface* const source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(picture.pixels.data()), picture.width, picture.height, picture.channels() * 8,
        picture.width * picture.channels(), format);
    if (!source) return std::nullopt;
    // JPEG has no alpha: what is written is the colour.
    SDL_Surface* const surface = alpha ? source : SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGB24, 0);
    std::vector<std::uint8_t> bytes;
    // Stays -1 when the conversion or the stream cannot be made, so those cases end in the error
    // branch below too.
    int result = -1;
    if (surface) {
        SDL_RWops* const sink = byteSink(bytes);
        if (sink)
            result = type == ImageType::png ? IMG_SavePNG_RW(surface, sink, 1) : IMG_SaveJPG_RW(surface, sink, 1, kJpegQuality);
    }
    // With alpha kept, `surface` is `source` itself and would otherwise be freed twice.
    if (surface && surface != source) SDL_FreeSurface(surface);
    SDL_FreeSurface(source);
    if (result != 0 || bytes.empty()) {
        Log::error(std::string("Cannot encode an image: ") + SDL_GetError());
        return std::nullopt;
    }
    return bytes;
}

struct BitmapFree {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapFree>;

std::optional<std::vector<std::uint8_t>> encodeWithFreeImage(const Picture& picture, ImageType type) {
    // FreeImage keeps blue-green-red(-alpha) in memory on little-endian machines.
    const int channels = picture.channels();
    std::vector<std::uint8_t> bgr(picture.pixels.size());
    // Swaps red and blue and keeps the rest: 10, 20, 30 becomes 30, 20, 10.
    for (std::size_t i = 0; i + static_cast<std::size_t>(channels) <= picture.pixels.size(); i += channels) {
        bgr[i] = picture.pixels[i + 2];
        bgr[i + 1] = picture.pixels[i + 1];
        bgr[i + 2] = picture.pixels[i];
        if (channels == 4) bgr[i + 3] = picture.pixels[i + 3];
    }
    // TRUE says that the first row is the top one, as in Picture. FreeImage copies the rows into a
    // bitmap of its own.
    Bitmap bitmap(FreeImage_ConvertFromRawBits(bgr.data(), picture.width, picture.height, picture.width * channels,
                                               static_cast<unsigned>(channels * 8), FI_RGBA_RED_MASK,
                                               FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
    if (!bitmap) return std::nullopt;
    FREE_IMAGE_FORMAT format = FIF_TARGA;
    int flags = TARGA_DEFAULT;
    if (type == ImageType::exr) {
        // The conversion runs before reset() frees the old bitmap, so its source is still alive.
        bitmap.reset(channels == 4 ? FreeImage_ConvertToRGBAF(bitmap.get()) : FreeImage_ConvertToRGBF(bitmap.get()));
        if (!bitmap) return std::nullopt;
        format = FIF_EXR;
        flags = EXR_FLOAT | EXR_ZIP;
    }
    FIMEMORY* const memory = FreeImage_OpenMemory();
    std::optional<std::vector<std::uint8_t>> bytes;
    if (memory && FreeImage_SaveToMemory(format, bitmap.get(), memory, flags)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        // `data` points into the memory stream, so the bytes are copied out before the stream is
        // closed.
        if (FreeImage_AcquireMemory(memory, &data, &size) && size > 0) bytes.emplace(data, data + size);
    }
    if (memory) FreeImage_CloseMemory(memory);
    if (!bytes) Log::error("Cannot encode an image as " + std::string(type == ImageType::exr ? "EXR" : "TGA"));
    return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeImage(const Picture& picture, ImageType type) {
    // The encoders work out row lengths from width and channels, so a shorter buffer would be read
    // past its end: 2 x 2 pixels of rgb24 need exactly 12 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width * picture.height * picture.channels()))
        return std::nullopt;
    switch (type) {
        case ImageType::png:
        case ImageType::jpg:
            return encodeWithSdl(picture, type);
        case ImageType::tga:
        case ImageType::exr:
            return encodeWithFreeImage(picture, type);
    }
    Log::error("Cannot encode an image of an unknown type");
    return std::nullopt;
}

}  // namespace engine
