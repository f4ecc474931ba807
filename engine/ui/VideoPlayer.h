#pragma once

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

struct SDL_Texture;

namespace engine::ui {

class VideoClip;
class VideoReadAhead;

/// Plays a video clip in its element's rectangle (tinted by `color`, letterboxed with
/// preserveAspect, or filling the rectangle and cropping the clip's overflowing sides with
/// cover: no bars at any window shape). Time runs on the engine's unscaled frame time, so a paused game (time
/// scale 0) still plays it, or on the real clock with useRealTime. Frames are decoded on a
/// thread of their own, one ahead of the frame shown; a player that is late skips to the frame
/// due. No sound.
class VideoPlayer final : public Graphic {
public:
    VideoPlayer();  // out of line: the decoder's type is complete only there
    ~VideoPlayer() override;

    const std::shared_ptr<const VideoClip>& clip() const { return clip_; }
    /// Stops, and shows nothing until played.
    void setClip(std::shared_ptr<const VideoClip> clip);
    /// The clip's length in seconds (0 without a clip).
    double lengthSeconds() const;

    /// From the start; false (logged) when the clip cannot be opened.
    bool play();
    /// Stops and keeps the last frame shown.
    void stop();
    bool isPlaying() const { return playing_; }
    /// Seconds played since play().
    double time() const { return time_; }
    /// Frames shown since play().
    long framesShown() const { return framesShown_; }
    /// The frame on show (ARGB, clip width x height); empty before the first.
    const std::vector<std::uint32_t>& currentFrame() const { return *frame_; }

    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool useRealTime() const { return useRealTime_; }
    void setUseRealTime(bool real) { useRealTime_ = real; }
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    bool cover() const { return cover_; }
    void setCover(bool cover) { cover_ = cover; }

    /// The clip came to its end (not called when looping or stopped).
    UiEvent<>& onFinished() { return onFinished_; }

    void drawUi(const UiDrawContext& context) override;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("clip", &VideoPlayer::clip_),           field("color", &VideoPlayer::color_),
                          field("playOnAwake", &VideoPlayer::playOnAwake_), field("loop", &VideoPlayer::loop_),
                          field("useRealTime", &VideoPlayer::useRealTime_),
                          field("preserveAspect", &VideoPlayer::preserveAspect_), field("cover", &VideoPlayer::cover_)};
    }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Shows every frame due by time_; false once the stream has no more.
    bool catchUp();
    void releaseTexture();

    std::shared_ptr<const VideoClip> clip_;
    Color color_{};
    bool playOnAwake_ = false;
    bool loop_ = false;
    bool useRealTime_ = false;
    bool preserveAspect_ = true;
    bool cover_ = false;  ///< wins over preserveAspect

    std::unique_ptr<VideoReadAhead> decoder_;  // decodes on a thread of its own, a frame ahead
    bool playing_ = false;
    bool pending_ = false;  // the decoder holds a frame not shown yet
    double time_ = 0.0;
    double lastRealTime_ = 0.0;
    long framesShown_ = 0;
    // The frame shown (held by a frame in flight that copies it), and the one shown before it.
    std::shared_ptr<std::vector<std::uint32_t>> frame_ = std::make_shared<std::vector<std::uint32_t>>();
    std::shared_ptr<std::vector<std::uint32_t>> spare_;
    bool frameChanged_ = false;
    UiEvent<> onFinished_;

    SDL_Texture* texture_ = nullptr;
    std::weak_ptr<const void> textureOn_;
};

}  // namespace engine::ui
