/*
 * Keeps a clip's picture in step with a clock and draws it. play() readies a decoder and resets
 * the clock; each Update() then advances time_ and has catchUp() move the frames now due into
 * frame_, which drawUi() paints. Where the renderer does not take the pixels directly, they go
 * through an SDL texture tied to that renderer's life. pending_ and framesShown_ must be reset
 * whenever the decoder goes back to its start.
 */
#include "engine/ui/VideoPlayer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ImageDrawing.h"
#include "engine/ui/VideoClip.h"
#include "engine/ui/VideoDecoder.h"
#include "engine/ui/VideoReadAhead.h"

namespace engine::ui {

namespace {

// Rounds to nearest rather than truncating: 0.5 gives 127.5 + 0.5, so 128. The clamp comes first
// because converting an out-of-range float to Uint8 is undefined.
Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { releaseTexture(); }

void VideoPlayer::OnDestroy() { releaseTexture(); }

// SDL destroys a renderer's textures along with it, so once the token has expired the pointer is
// already dangling and is only forgotten.
void VideoPlayer::releaseTexture() {
    if (texture_ && !textureOn_.expired()) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    textureOn_.reset();
}

void VideoPlayer::setClip(std::shared_ptr<const VideoClip> clip) {
    stop();
    decoder_.reset();
    frame_ = std::make_shared<std::vector<std::uint32_t>>();  // a frame in flight may hold the one shown
    frameChanged_ = true;
    clip_ = std::move(clip);
}

double VideoPlayer::lengthSeconds() const { return clip_ ? clip_->lengthSeconds() : 0.0; }

void VideoPlayer::Start() {
    if (playOnAwake_ && clip_) play();
}

bool VideoPlayer::play() {
    if (!clip_) return false;
    // A replay rewinds the decoder it has. Only without one, or when the rewind fails, is the
    // clip's already opened decoder asked for, and then the file opened.
    if (!decoder_ || !decoder_->rewind()) {
        decoder_.reset();
        std::string problem;
        std::unique_ptr<VideoDecoder> opened = clip_->takeOpened();
        if (!opened) opened = VideoDecoder::open(clip_->file(), problem);
        if (!opened) {
            Log::error("Cannot play the video: " + problem);
            playing_ = false;
            return false;
        }
        decoder_ = std::make_unique<VideoReadAhead>(std::move(opened));
    }
    playing_ = true;
    pending_ = false;
    time_ = 0.0;
    framesShown_ = 0;
    // Stamped here so that the first real-time step does not count the time before play().
    if (const Engine* const engine = Engine::instance()) lastRealTime_ = engine->realClock().now();
    catchUp();  // the first frame shows at once
    return true;
}

void VideoPlayer::stop() { playing_ = false; }

// Takes frames until one lies in the future, which stays pending for a later call. With frames due
// at 0.04 and 0.08 and time_ at 0.05, the first is shown and the second kept. The very first frame
// is shown whatever its time.
bool VideoPlayer::catchUp() {
    while (true) {
        if (!pending_) {
            if (!decoder_->next()) return false;
            pending_ = true;
        }
        // A microsecond of slack: sixty steps of 1/60 s add up to a hair under one second.
        if (decoder_->frameTime() > time_ + 1e-6 && framesShown_ > 0) return true;
        // The frame in flight may still read the frame shown: the decoder is given the one
        // shown before it to fill (its frame was drawn), or a new one.
        if (frame_.use_count() > 1) {
            if (!spare_ || spare_.use_count() > 1) spare_ = std::make_shared<std::vector<std::uint32_t>>();
            std::swap(frame_, spare_);
        }
        decoder_->takePixels(*frame_);
        frameChanged_ = true;
        ++framesShown_;
        pending_ = false;
    }
}

void VideoPlayer::Update() {
    if (!playing_ || !decoder_) return;
    const Engine* const engine = Engine::instance();
    if (!engine) return;
    if (useRealTime_) {
        const double now = engine->realClock().now();
        time_ += now - lastRealTime_;
        lastRealTime_ = now;
    } else {
        time_ += engine->time().unscaledDeltaTime();
    }
    // Running out of frames is not the end: the last one stays up until time_ reaches the clip's
    // length.
    if (catchUp() || time_ < lengthSeconds()) return;
    // A failed rewind falls through and finishes the playback as if not looping.
    if (loop_ && decoder_->rewind()) {
        time_ = 0.0;
        pending_ = false;
        framesShown_ = 0;
        catchUp();
        return;
    }
    // Cleared before the event, so a handler that calls play() is not undone.
    playing_ = false;
    onFinished_.invoke();
}

void VideoPlayer::drawUi(const UiDrawContext& context) {
    if (!clip_ || frame_->empty() || color_.a <= 0.0f) return;
    const int w = clip_->width(), h = clip_->height();
    // The drawing below reads w * h pixels, so a frame of another size is skipped.
    if (frame_->size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
    // Cover: the clip's overflowing sides cropped; else the whole clip, letterboxed when asked.
    const RectI source = cover_ ? coverSource(context.pixels, w, h) : RectI{0, 0, w, h};
    const RectF target = cover_ || !preserveAspect_ ? context.pixels
                                                    : fitAspect(context.pixels, static_cast<float>(w), static_cast<float>(h));
    // On the engine's canvas the frame is copied from its pixels, which the frame in flight holds.
    if (context.renderer.drawPixels({frame_->data(), w, w, h}, source, target, color_, frame_)) return;
    SDL_Renderer* const sdl = context.renderer.sdl();
    const std::weak_ptr<const void> token = context.renderer.lifeToken();
    // Neither token ordering before the other means one shared owner. Two empty tokens also
    // compare so, hence the expired check.
    const bool sameRenderer = !textureOn_.owner_before(token) && !token.owner_before(textureOn_) && !textureOn_.expired();
    if (!texture_ || !sameRenderer) {
        releaseTexture();
        texture_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) {
            Log::error(std::string("Cannot make a video texture: ") + SDL_GetError());
            return;
        }
        textureOn_ = token;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        frameChanged_ = true;
    }
    if (frameChanged_) {
        // The pitch is in bytes, four per pixel: 640 pixels make 2560.
        SDL_UpdateTexture(texture_, nullptr, frame_->data(), w * 4);
        frameChanged_ = false;
    }
    SDL_SetTextureColorMod(texture_, byte(color_.r), byte(color_.g), byte(color_.b));
    SDL_SetTextureAlphaMod(texture_, byte(color_.a));
    const SDL_Rect src{source.x, source.y, source.w, source.h};
    const SDL_FRect dst{target.x, target.y, target.w, target.h};
    SDL_RenderCopyF(sdl, texture_, &src, &dst);
}

}  // namespace engine::ui
