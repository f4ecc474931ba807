/*
 * Decodes one video stream of a file into ARGB pixels. open() builds the whole FFmpeg chain or
 * fails with a reason. decodeNext() then feeds packets to the codec until receive() gets a picture
 * out, converts it and sets its time. Once the file runs out, draining_ stays set until rewind()
 * clears it.
 */
#include "engine/ui/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "engine/core/Log.h"

namespace engine::ui {

namespace {

/// Frames decoded at once: a few, as each holds a picture in memory.
constexpr int kDecodingThreads = 2;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& file, std::string& problem) {
    // The object owns each piece as soon as it is allocated, so every early return below frees
    // what exists so far through the destructor.
    std::unique_ptr<VideoDecoder> d(new VideoDecoder);
    int result = avformat_open_input(&d->format_, file.c_str(), nullptr, nullptr);
    if (result < 0) {
        problem = "cannot open " + file.string() + ": " + avError(result);
        return nullptr;
    }
    if ((result = avformat_find_stream_info(d->format_, nullptr)) < 0) {
        problem = "cannot read the streams of " + file.string() + ": " + avError(result);
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    d->stream_ = av_find_best_stream(d->format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d->stream_ < 0 || !codec) {
        problem = file.string() + " has no video stream that can be decoded";
        return nullptr;
    }
    const AVStream* const stream = d->format_->streams[d->stream_];
    d->codec_ = avcodec_alloc_context3(codec);
    // Threading has to be set before avcodec_open2, which starts the codec with it.
    if (d->codec_) {
        // The next frames are decoded on FFmpeg's threads while the game plays this one (the
        // pictures are the same: frame threads decode exactly what one thread would).
        d->codec_->thread_count = kDecodingThreads;
        d->codec_->thread_type = FF_THREAD_FRAME;
    }
    if (!d->codec_ || avcodec_parameters_to_context(d->codec_, stream->codecpar) < 0 ||
        (result = avcodec_open2(d->codec_, codec, nullptr)) < 0) {
        problem = "cannot start the " + std::string(codec->name) + " decoder for " + file.string();
        return nullptr;
    }
    d->width_ = d->codec_->width;
    d->height_ = d->codec_->height;
    if (d->width_ <= 0 || d->height_ <= 0) {
        problem = file.string() + " has a video stream without a picture size";
        return nullptr;
    }
    d->timeBase_ = av_q2d(stream->time_base);
    // The container counts in AV_TIME_BASE units, a million to the second, so 2500000 gives 2.5 s;
    // the stream counts in its own time base. With neither known, length_ stays 0.
    if (d->format_->duration > 0)
        d->length_ = static_cast<double>(d->format_->duration) / AV_TIME_BASE;
    else if (stream->duration > 0)
        d->length_ = static_cast<double>(stream->duration) * d->timeBase_;
    const AVRational rate = av_guess_frame_rate(d->format_, const_cast<AVStream*>(stream), nullptr);
    // The rate is inverted, so 25 frames a second gives 0.04 s. receive() uses this only for
    // frames without a timestamp.
    d->frameDuration_ = rate.num > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;
    d->frame_ = av_frame_alloc();
    d->packet_ = av_packet_alloc();
    // Source and target sizes are equal, so only the pixel format changes.
    d->scaler_ = sws_getContext(d->width_, d->height_, d->codec_->pix_fmt, d->width_, d->height_, AV_PIX_FMT_BGRA,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d->frame_ || !d->packet_ || !d->scaler_) {
        problem = "cannot set up the decoding of " + file.string();
        return nullptr;
    }
    return d;  // the pixels are sized by the first frame: a probe of the clip never fills them
}

// These calls accept null, so a decoder that open() gave up on halfway is freed here too.
VideoDecoder::~VideoDecoder() {
    sws_freeContext(scaler_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

bool VideoDecoder::receive() {
    // Nonzero can mean that more input is needed, that the stream has ended or that decoding
    // failed; decodeNext() goes on reading unless it is already draining.
    if (avcodec_receive_frame(codec_, frame_) != 0) return false;
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));  // after takePixels
    // Converted to ARGB (BGRA bytes on little-endian machines are ARGB words).
    std::uint8_t* const planes[] = {reinterpret_cast<std::uint8_t*>(pixels_.data()), nullptr, nullptr, nullptr};
    // Four bytes a pixel and no padding between rows: a width of 640 gives 2560.
    const int strides[] = {width_ * 4, 0, 0, 0};
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, height_, planes, strides);
    const std::int64_t pts = frame_->best_effort_timestamp;
    // A frame without a timestamp follows the last one by one frame duration: at 25 frames a
    // second, 0.40 becomes 0.44.
    frameTime_ = pts != AV_NOPTS_VALUE ? static_cast<double>(pts) * timeBase_ : frameTime_ + frameDuration_;
    av_frame_unref(frame_);
    return true;
}

bool VideoDecoder::decodeNext() {
    while (true) {
        // Asked before reading more, so pictures the codec already holds come out first and it has
        // room for the next packet.
        if (receive()) return true;
        if (draining_) return false;
        const int read = av_read_frame(format_, packet_);
        if (read < 0) {
            draining_ = true;  // the end: let the decoder give out what it still holds
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        // Packets of other streams, such as sound, are dropped.
        if (packet_->stream_index == stream_) {
            const int sent = avcodec_send_packet(codec_, packet_);
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                Log::error("Cannot decode a video packet: " + avError(sent));
                av_packet_unref(packet_);
                return false;
            }
        }
        // av_read_frame fills the same packet again, so its data must be released on each round.
        av_packet_unref(packet_);
    }
}

bool VideoDecoder::rewind() {
    // Seeks to a key frame at or before timestamp 0, since decoding can only start from one. On
    // failure the decoder's own state is left as it was.
    if (av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops pictures and references from before the seek and ends the codec's draining, which
    // draining_ must match.
    avcodec_flush_buffers(codec_);
    draining_ = false;
    frameTime_ = 0.0;
    return true;
}

}  // namespace engine::ui
