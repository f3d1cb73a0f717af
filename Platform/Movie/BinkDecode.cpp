// The codec stand-in's picture: demuxing, decoding the current frame into the registered planes,
// and seeking.
#include <cstring>

#include "Platform/DVD/DVD.h"
#include "Platform/Movie/BinkInternal.h"

namespace {

// The index (from 0) of the decoded frame, from its time stamp; frames without one count on from
// the last seek.
uint32_t FrameIndex(const BinkPrivate* p, const AVFrame* f) {
    int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return p->SeekBase + p->Sequential;
    int64_t idx = av_rescale_q(pts - p->StartPts, p->TimeBase, av_inv_q(p->Rate));
    if (idx < 0) return 0;
    return idx > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<uint32_t>(idx);
}

void SeekTo(BinkPrivate* p, uint32_t target) {
    int64_t ts = p->StartPts + av_rescale_q(target, av_inv_q(p->Rate), p->TimeBase);
    p->SeekBase = target;
    if (target == 0 || av_seek_frame(p->Format, p->VideoStream, ts, AVSEEK_FLAG_BACKWARD) < 0) {
        avio_seek(p->Io, 0, SEEK_SET);
        avformat_seek_file(p->Format, p->VideoStream, INT64_MIN, p->StartPts, p->StartPts, 0);
        p->SeekBase = 0;
    }
    avcodec_flush_buffers(p->Video);
    BinkFlushSound(p);
    p->DecoderAtEnd = false;
    p->Sequential = 0;
}

// Converts the decoded picture into the planes of buffer set `set`: studio-range BT.601 4:2:0.
bool Convert(BINK* b, const AVFrame* f, int set) {
    BinkPrivate* p = b->Private;
    BINKFRAMEPLANESET& planes = b->FrameBuffers->Frames[set];
    if (!planes.YPlane.Buffer || !planes.cRPlane.Buffer || !planes.cBPlane.Buffer) return false;
    if (planes.YPlane.BufferPitch < b->Width || planes.cRPlane.BufferPitch < (b->Width + 1) / 2 ||
        planes.cBPlane.BufferPitch < (b->Width + 1) / 2)
        return false;
    bool alpha = p->HasAlpha && planes.APlane.Buffer && planes.APlane.BufferPitch >= b->Width;
    AVPixelFormat dst = alpha ? AV_PIX_FMT_YUVA420P : AV_PIX_FMT_YUV420P;
    int key = f->format * 2 + (alpha ? 1 : 0);
    if (!p->Scaler || p->ScalerFormat != key) {
        sws_freeContext(p->Scaler);
        p->Scaler = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), static_cast<int>(b->Width),
                                   static_cast<int>(b->Height), dst, SWS_POINT, nullptr, nullptr, nullptr);
        if (!p->Scaler) return false;
        p->ScalerFormat = key;
        AVPixelFormat src = static_cast<AVPixelFormat>(f->format);
        bool fullRange = f->color_range == AVCOL_RANGE_JPEG || src == AV_PIX_FMT_YUVJ420P ||
                         src == AV_PIX_FMT_YUVJ422P || src == AV_PIX_FMT_YUVJ444P;
        const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(p->Scaler, bt601, fullRange ? 1 : 0, bt601, 0, 0, 1 << 16, 1 << 16);
    }
    uint8_t* out[4] = {static_cast<uint8_t*>(planes.YPlane.Buffer), static_cast<uint8_t*>(planes.cBPlane.Buffer),
                       static_cast<uint8_t*>(planes.cRPlane.Buffer),
                       alpha ? static_cast<uint8_t*>(planes.APlane.Buffer) : nullptr};
    int pitch[4] = {static_cast<int>(planes.YPlane.BufferPitch), static_cast<int>(planes.cBPlane.BufferPitch),
                    static_cast<int>(planes.cRPlane.BufferPitch), alpha ? static_cast<int>(planes.APlane.BufferPitch) : 0};
    return sws_scale(p->Scaler, f->data, f->linesize, 0, f->height, out, pitch) > 0;
}

}  // namespace

int32_t BinkDoFrame(HBINK bink) {
    if (!bink) return 1;
    BinkPrivate* p = bink->Private;
    int32_t status = DVDGetDriveStatus();
    if ((status != DVD_STATE_END && status != DVD_STATE_BUSY) || BinkTakeInjectedFailure()) {
        bink->ReadError = 1;
        return 1;
    }
    if (!bink->FrameBuffers || bink->FrameBuffers->TotalFrames < 1) return 1;
    uint32_t target = p->Next;
    if (target != p->DecoderPos) SeekTo(p, target);
    for (;;) {
        int r = avcodec_receive_frame(p->Video, p->Frame);
        if (r == 0) {
            uint32_t idx = FrameIndex(p, p->Frame);
            ++p->Sequential;
            if (idx < target) {
                av_frame_unref(p->Frame);
                continue;
            }
            BINKFRAMEBUFFERS* fb = bink->FrameBuffers;
            int total = fb->TotalFrames > static_cast<int>(BINKMAXFRAMEBUFFERS) ? BINKMAXFRAMEBUFFERS : fb->TotalFrames;
            int set = bink->FrameNum == 0 ? 0 : static_cast<int>((fb->FrameNum + 1) % static_cast<uint32_t>(total));
            bool ok = Convert(bink, p->Frame, set);
            av_frame_unref(p->Frame);
            p->DecoderPos = idx + 1;
            if (!ok) return 1;
            fb->FrameNum = static_cast<uint32_t>(set);
            bink->FrameNum = target + 1;
            BinkMarkLateness(bink, target);
            BinkFeedVoices(bink);
            return 0;
        }
        if (r == AVERROR_EOF) {
            // The file holds fewer frames than counted: the last one decoded is the end.
            if (bink->FrameNum > 0 && bink->FrameNum < bink->Frames) bink->Frames = bink->FrameNum;
            return 1;
        }
        if (r != AVERROR(EAGAIN)) return 1;
        r = av_read_frame(p->Format, p->Packet);
        if (r < 0) {
            if (r != AVERROR_EOF || (p->Io && p->Io->error < 0 && p->Io->error != AVERROR_EOF)) {
                bink->ReadError = 1;
                return 1;
            }
            if (p->DecoderAtEnd) return 1;
            avcodec_send_packet(p->Video, nullptr);
            p->DecoderAtEnd = true;
            continue;
        }
        if (p->Packet->stream_index == p->VideoStream) {
            avcodec_send_packet(p->Video, p->Packet);
        } else {
            BinkDecodeSound(p, p->Packet);
        }
        av_packet_unref(p->Packet);
    }
}
