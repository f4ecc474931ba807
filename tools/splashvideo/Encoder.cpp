/*
 * Encodes equally sized RGBA pictures as MPEG-4 video in an MP4 file through FFmpeg's libraries.
 * The constructor opens the encoder and the file and allocates one frame, which add refills for
 * each picture, converting it to YUV 4:2:0 before sending it and writing out the packets that are
 * ready. finish must come last: it flushes the encoder and writes the trailer, which the
 * destructor does not do.
 */
#include "Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <stdexcept>
#include <string>

namespace splashvideo {

// Owns all the library objects. state_ is complete before the constructor's body runs, so when a
// check there throws, this destructor still releases whatever had been allocated; the free
// functions accept null pointers.
struct Encoder::State {
    AVFormatContext* out = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    long next = 0;
    bool finished = false;

    ~State() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // The file handle has to be closed while the context that holds it still exists. After
        // finish it is already null, so it is not closed twice.
        if (out && out->pb) avio_closep(&out->pb);
        avformat_free_context(out);
    }

    // Writes packets until the encoder has none ready. Timestamps are rescaled because writing the
    // header may change the stream's time base: at 25 fps with a stream base of 1/12800, frame 1
    // becomes 512.
    void drain() {
        while (avcodec_receive_packet(codec, packet) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0) throw std::runtime_error("cannot write a video packet");
        }
    }
};

namespace {
void check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
}

/// BT.601 studio range, in integers so that every build converts alike.
std::uint8_t luma(int r, int g, int b) { return static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16); }
// The weights of each chroma formula sum to zero, so a grey gives exactly 128. Pure blue gives
// (112 * 255 + 128) >> 8 = 112, plus 128 = 240, the top of the range.
std::uint8_t chromaU(int r, int g, int b) { return static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128); }
std::uint8_t chromaV(int r, int g, int b) { return static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128); }
}  // namespace

Encoder::Encoder(const std::filesystem::path& file, int width, int height, int framesPerSecond)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    // 4:2:0 stores one chroma sample for each 2 x 2 block, so an odd edge would leave half a
    // block.
    check(width % 2 == 0 && height % 2 == 0, "the video's width and height must be even");
    check(avformat_alloc_output_context2(&s.out, nullptr, "mp4", file.c_str()) >= 0 && s.out, "no MP4 muxer");
    s.out->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* const codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    check(codec != nullptr, "no MPEG-4 encoder");
    s.stream = avformat_new_stream(s.out, nullptr);
    s.codec = avcodec_alloc_context3(codec);
    check(s.stream && s.codec, "out of memory");
    s.codec->width = width;
    s.codec->height = height;
    s.codec->time_base = AVRational{1, framesPerSecond};
    s.codec->framerate = AVRational{framesPerSecond, 1};
    s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    s.codec->gop_size = framesPerSecond;
    // Without B-frames, packets leave the encoder in display order.
    s.codec->max_b_frames = 0;
    s.codec->thread_count = 1;
    s.codec->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
    s.codec->global_quality = FF_QP2LAMBDA * 4;
    // MP4 keeps the codec's headers in the container rather than in the stream. The flag has to be
    // set before the encoder is opened.
    if (s.out->oformat->flags & AVFMT_GLOBALHEADER) s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(s.codec, codec, nullptr) >= 0, "cannot open the MPEG-4 encoder");
    // Copied only after opening, because that is when the encoder fills in its header data.
    check(avcodec_parameters_from_context(s.stream->codecpar, s.codec) >= 0, "cannot describe the stream");
    s.stream->time_base = s.codec->time_base;
    check(avio_open(&s.out->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0, "cannot create " + file.string());
    check(avformat_write_header(s.out, nullptr) >= 0, "cannot write the file's header");
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    check(s.frame && s.packet, "out of memory");
    s.frame->format = s.codec->pix_fmt;
    s.frame->width = width;
    s.frame->height = height;
    check(av_frame_get_buffer(s.frame, 0) >= 0, "out of memory");
}

Encoder::~Encoder() = default;

void Encoder::add(const Picture& picture) {
    State& s = *state_;
    check(!s.finished, "the video is already finished");
    check(picture.width == s.codec->width && picture.height == s.codec->height, "a picture of the wrong size");
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame a fresh one in that case instead of overwriting it.
    check(av_frame_make_writable(s.frame) >= 0, "out of memory");
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* const p = picture.at(x, y);
            // Rows are linesize bytes apart, which can be more than the width because of padding.
            s.frame->data[0][y * s.frame->linesize[0] + x] = luma(p[0], p[1], p[2]);
        }
    // Chroma from the mean of each 2 x 2 block.
    for (int y = 0; y < picture.height / 2; ++y)
        for (int x = 0; x < picture.width / 2; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint8_t* const p = picture.at(2 * x + dx, 2 * y + dy);
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
            // Adding 2 rounds the mean to nearest: a sum of 7 gives 2, not 1.
            r = (r + 2) / 4;
            g = (g + 2) / 4;
            b = (b + 2) / 4;
            s.frame->data[1][y * s.frame->linesize[1] + x] = chromaU(r, g, b);
            s.frame->data[2][y * s.frame->linesize[2] + x] = chromaV(r, g, b);
        }
    // Timestamps count frames, since the codec's time base is one frame.
    s.frame->pts = s.next++;
    check(avcodec_send_frame(s.codec, s.frame) >= 0, "the encoder refused a frame");
    s.drain();
}

void Encoder::finish() {
    State& s = *state_;
    if (s.finished) return;
    // Set before the work, so after a failure a second call returns at once and add refuses more
    // pictures.
    s.finished = true;
    // A null frame tells the encoder that no more input follows, so drain then receives what it
    // still holds.
    avcodec_send_frame(s.codec, nullptr);
    s.drain();
    check(av_write_trailer(s.out) >= 0, "cannot finish the file");
    check(avio_closep(&s.out->pb) >= 0, "cannot close the file");
}

}  // namespace splashvideo
