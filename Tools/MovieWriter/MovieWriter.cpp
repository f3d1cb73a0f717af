// Movies through FFmpeg's encoders.
#include "Tools/MovieWriter/MovieWriter.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// One track of the movie. St belongs to the format context and is freed with it; Enc is owned by
// WriteTestMovie, which must free it.
struct Stream {
    AVStream* St = nullptr;
    AVCodecContext* Enc = nullptr;
};

// Hands every packet the encoder has ready to the muxer. EAGAIN (more input wanted) and EOF
// (flushed to the end) both mean there is nothing left for now and count as success; any other
// error ends the movie.
bool Drain(AVFormatContext* fmt, Stream& s, AVPacket* pkt) {
    for (;;) {
        int r = avcodec_receive_packet(s.Enc, pkt);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // The encoder stamps packets in its own time base, but writing the header may have changed
        // the stream's. With Matroska's milliseconds, picture 3 at 25 a second goes from 3 to 120.
        av_packet_rescale_ts(pkt, s.Enc->time_base, s.St->time_base);
        pkt->stream_index = s.St->index;
        // The muxer takes over the packet's data and leaves pkt blank, so the same packet serves
        // the next round.
        if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
    }
}

}  // namespace

// Sets up the encoders and their streams, opens the output, then writes header, pictures with
// their sound, and trailer, in the order the muxer requires. ok turns true only at the trailer, so
// an earlier exit from the block reports failure.
bool WriteTestMovie(const std::string& path, const TestMovieSpec& clip, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    AVFormatContext* fmt = nullptr;
    if (avformat_alloc_output_context2(&fmt, nullptr, "matroska", path.c_str()) < 0 || !fmt) return fail("no muxer");
    bool ok = false;
    Stream video;
    std::vector<Stream> audio(clip.ToneHz.size());
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    // Runs once; a break jumps to the shared cleanup below, which copes with pointers that are
    // still null.
    do {
        const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_FFV1);
        if (!vc || !frame || !pkt) break;
        video.St = avformat_new_stream(fmt, nullptr);
        video.Enc = avcodec_alloc_context3(vc);
        if (!video.St || !video.Enc) break;
        video.Enc->width = static_cast<int>(clip.Width);
        video.Enc->height = static_cast<int>(clip.Height);
        video.Enc->pix_fmt = clip.Alpha ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P;
        // One tick is one picture, so a picture's index serves as its timestamp.
        video.Enc->time_base = AVRational{1, static_cast<int>(clip.Rate)};
        video.Enc->framerate = AVRational{static_cast<int>(clip.Rate), 1};
        video.Enc->color_range = AVCOL_RANGE_MPEG;
        video.Enc->gop_size = 1;
        // Has to be set before the encoder is opened, because that is when it decides where its
        // global header goes.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER) video.Enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(video.Enc, vc, nullptr) < 0) break;
        // Copied after opening, so that the stream also gets the extradata the encoder produced.
        avcodec_parameters_from_context(video.St->codecpar, video.Enc);
        video.St->time_base = video.Enc->time_base;
        video.St->avg_frame_rate = video.Enc->framerate;
        bool audioOk = true;
        for (size_t t = 0; t < audio.size(); ++t) {
            const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
            audio[t].St = avformat_new_stream(fmt, nullptr);
            audio[t].Enc = avcodec_alloc_context3(ac);
            if (!ac || !audio[t].St || !audio[t].Enc) {
                audioOk = false;
                break;
            }
            audio[t].Enc->sample_fmt = AV_SAMPLE_FMT_S16;
            audio[t].Enc->sample_rate = static_cast<int>(clip.SoundRate);
            av_channel_layout_default(&audio[t].Enc->ch_layout, 1);
            audio[t].Enc->time_base = AVRational{1, static_cast<int>(clip.SoundRate)};
            if (avcodec_open2(audio[t].Enc, ac, nullptr) < 0) {
                audioOk = false;
                break;
            }
            avcodec_parameters_from_context(audio[t].St->codecpar, audio[t].Enc);
            audio[t].St->time_base = audio[t].Enc->time_base;
        }
        if (!audioOk) break;
        if (!(fmt->oformat->flags & AVFMT_NOFILE) && avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) break;
        if (avformat_write_header(fmt, nullptr) < 0) break;

        bool written = true;
        // The sound that accompanies one picture: 44100 / 25 = 1764 samples.
        uint32_t samplesPerFrame = clip.SoundRate / clip.Rate;
        for (size_t i = 0; i < clip.Frames.size() && written; ++i) {
            // One AVFrame serves pictures and sound in turn. The encoder may still hold a
            // reference to the last buffer, so each use drops ours and allocates a new one; this
            // also resets the fields, which must be filled in again.
            av_frame_unref(frame);
            frame->format = video.Enc->pix_fmt;
            frame->width = video.Enc->width;
            frame->height = video.Enc->height;
            if (av_frame_get_buffer(frame, 0) < 0) {
                written = false;
                break;
            }
            const TestMovieColour& c = clip.Frames[i];
            for (uint32_t y = 0; y < clip.Height; ++y) {
                // Rows are linesize bytes apart, which can exceed the width because of padding.
                for (uint32_t x = 0; x < clip.Width; ++x) frame->data[0][y * frame->linesize[0] + x] = c.Y;
                if (clip.Alpha) {
                    for (uint32_t x = 0; x < clip.Width; ++x)
                        frame->data[3][y * frame->linesize[3] + x] = static_cast<uint8_t>(255 - c.Y / 2);
                }
            }
            // 4:2:0 chroma has half the size each way, rounded up so that an odd edge is covered:
            // a width of 5 needs 3 columns.
            for (uint32_t y = 0; y < (clip.Height + 1) / 2; ++y) {
                for (uint32_t x = 0; x < (clip.Width + 1) / 2; ++x) {
                    frame->data[1][y * frame->linesize[1] + x] = c.Cb;
                    frame->data[2][y * frame->linesize[2] + x] = c.Cr;
                }
            }
            frame->pts = static_cast<int64_t>(i);
            if (avcodec_send_frame(video.Enc, frame) < 0 || !Drain(fmt, video, pkt)) written = false;
            for (size_t t = 0; t < audio.size() && written; ++t) {
                av_frame_unref(frame);
                frame->format = AV_SAMPLE_FMT_S16;
                frame->sample_rate = static_cast<int>(clip.SoundRate);
                av_channel_layout_default(&frame->ch_layout, 1);
                frame->nb_samples = static_cast<int>(samplesPerFrame);
                if (av_frame_get_buffer(frame, 0) < 0) {
                    written = false;
                    break;
                }
                auto* s = reinterpret_cast<int16_t*>(frame->data[0]);
                for (uint32_t k = 0; k < samplesPerFrame; ++k) {
                    // Counted from the start of the movie, not of this block, so the sine runs on
                    // without a jump between blocks: at 1764 samples each, block 2 starts at 3528.
                    double n = static_cast<double>(i * samplesPerFrame + k);
                    double v = clip.ToneHz[t] ? std::sin(2.0 * M_PI * clip.ToneHz[t] * n / clip.SoundRate) : 0.0;
                    s[k] = static_cast<int16_t>(std::lround(v * clip.Amplitude));
                }
                frame->pts = static_cast<int64_t>(i * samplesPerFrame);
                if (avcodec_send_frame(audio[t].Enc, frame) < 0 || !Drain(fmt, audio[t], pkt)) written = false;
            }
        }
        if (!written) break;
        // A null frame tells the encoder that no more input follows, so that Drain can collect
        // what it still holds.
        avcodec_send_frame(video.Enc, nullptr);
        if (!Drain(fmt, video, pkt)) break;
        for (auto& a : audio) {
            avcodec_send_frame(a.Enc, nullptr);
            if (!Drain(fmt, a, pkt)) break;
        }
        ok = av_write_trailer(fmt) >= 0;
    } while (false);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&video.Enc);
    for (auto& a : audio) avcodec_free_context(&a.Enc);
    // Closed only after the trailer is written, and before the context that holds pb is freed.
    if (fmt && !(fmt->oformat->flags & AVFMT_NOFILE)) avio_closep(&fmt->pb);
    avformat_free_context(fmt);
    // fail returns false, so this both sets the message and yields the result.
    return ok || fail("the encoders could not write the movie");
}
