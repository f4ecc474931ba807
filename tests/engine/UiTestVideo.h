/*
 * Encodes a run of flat grey frames and writes them to an AVI file. Frames go to the encoder one
 * by one, and `drain` moves finished packets into the file after each. Errors in setup are
 * returned as text, while results of the later encoding and writing calls are not checked.
 */
#pragma once

// Writes a short test video with libavcodec's MPEG-4 Part 2 encoder into an AVI file: each
// frame is one flat grey, brighter frame by frame, so a player's frame can be told by its shade.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <filesystem>
#include <string>

namespace ui_test {

/// The luma of frame `i`.
inline int testVideoLuma(int i) { return 20 + i * 20; }

/// `frames` frames of `width` x `height` at `fps`; returns "" or what went wrong.
inline std::string writeTestVideo(const std::filesystem::path& file, int frames, int fps, int width = 64, int height = 48) {
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "avi", file.c_str()) < 0 || !out) return "no AVI muxer";
    const AVCodec* const codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return "no MPEG-4 encoder";
    AVStream* const stream = avformat_new_stream(out, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = width;
    enc->height = height;
    // One tick per frame, so a frame's index serves as its timestamp.
    enc->time_base = AVRational{1, fps};
    enc->framerate = AVRational{fps, 1};
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->gop_size = 4;
    enc->bit_rate = 400000;
    // Must be set before the encoder is opened: such formats want the codec headers once in the
    // file header.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    std::string problem;
    if (avcodec_open2(enc, codec, nullptr) < 0) problem = "cannot open the encoder";
    if (problem.empty()) {
        avcodec_parameters_from_context(stream->codecpar, enc);
        stream->time_base = enc->time_base;
        if (avio_open(&out->pb, file.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(out, nullptr) < 0)
            problem = "cannot start the file";
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    const auto drain = [&] {
        while (avcodec_receive_packet(enc, packet) == 0) {
            // Writing the header may change the stream's time base, so timestamps are converted
            // from the encoder's.
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(out, packet);
        }
    };
    if (problem.empty()) {
        frame->format = enc->pix_fmt;
        frame->width = width;
        frame->height = height;
        av_frame_get_buffer(frame, 0);
        // Shades fit a byte for twelve frames: frame 11 is 240, while frame 12 would be 260 and
        // wrap to 4.
        for (int i = 0; i < frames; ++i) {
            // The encoder may still hold the previous picture's buffer.
            av_frame_make_writable(frame);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(testVideoLuma(i));
            // 128 is neutral chroma, which leaves pure grey. These planes have half the size each
            // way, 32 x 24 for 64 x 48.
            for (int plane = 1; plane < 3; ++plane)
                for (int y = 0; y < height / 2; ++y)
                    for (int x = 0; x < width / 2; ++x) frame->data[plane][y * frame->linesize[plane] + x] = 128;
            frame->pts = i;
            avcodec_send_frame(enc, frame);
            drain();
        }
        // A null frame ends the input and releases packets the encoder held back; the trailer has
        // to come after them.
        avcodec_send_frame(enc, nullptr);
        drain();
        av_write_trailer(out);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    if (out->pb) avio_closep(&out->pb);
    avformat_free_context(out);
    return problem;
}

}  // namespace ui_test
