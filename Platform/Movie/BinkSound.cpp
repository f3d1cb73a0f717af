// The codec stand-in's sound: the opened tracks, decoded and resampled to 32 kHz stereo into
// buffers of the sound allocator, mixed at their volumes when the sound output takes them.
#include <cstring>

#include "Platform/Movie/BinkInternal.h"
#include "Platform/Movie/BinkMemory.h"
#include "Platform/Movie/MovieHost.h"

namespace {

BinkTrack* FindTrack(BinkPrivate* p, int stream) {
    for (uint32_t i = 0; i < p->NbTracks; ++i) {
        if (p->Tracks[i].Stream == stream) return &p->Tracks[i];
    }
    return nullptr;
}

bool OpenTrack(BinkTrack& t, AVStream* s) {
    const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
    if (!codec) return false;
    t.Decoder = avcodec_alloc_context3(codec);
    if (!t.Decoder || avcodec_parameters_to_context(t.Decoder, s->codecpar) < 0) return false;
    t.Decoder->thread_count = 1;
    if (avcodec_open2(t.Decoder, codec, nullptr) < 0) return false;
    AVChannelLayout in;
    if (t.Decoder->ch_layout.nb_channels > 0) {
        if (av_channel_layout_copy(&in, &t.Decoder->ch_layout) < 0) return false;
    } else {
        av_channel_layout_default(&in, 1);
    }
    // A mono track is resampled as it is and played at its full level on both sides.
    t.Mono = in.nb_channels == 1;
    AVChannelLayout out;
    av_channel_layout_default(&out, t.Mono ? 1 : 2);
    int r = swr_alloc_set_opts2(&t.Resampler, &out, AV_SAMPLE_FMT_S16, BINKSOUNDRATE, &in, t.Decoder->sample_fmt,
                                t.Decoder->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (r < 0 || swr_init(t.Resampler) < 0) return false;
    t.Capacity = BINKSOUNDRATE;  // one second
    t.Ring = static_cast<int16_t*>(BinkSoundAlloc(t.Capacity * 4));
    return t.Ring != nullptr;
}

void CloseTrack(BinkTrack& t) {
    avcodec_free_context(&t.Decoder);
    swr_free(&t.Resampler);
    BinkSoundFree(t.Ring);
    t = BinkTrack{};
}

void Push(BinkTrack& t, const int16_t* pairs, int n) {
    for (int i = 0; i < n; ++i) {
        uint32_t at;
        if (t.Count == t.Capacity) {  // full: the oldest pair gives way
            at = t.Head;
            t.Head = (t.Head + 1) % t.Capacity;
        } else {
            at = (t.Head + t.Count) % t.Capacity;
            ++t.Count;
        }
        t.Ring[at * 2] = pairs[i * 2];
        t.Ring[at * 2 + 1] = pairs[i * 2 + 1];
    }
}

}  // namespace

bool BinkOpenTracks(BINK* bink, uint32_t flags) {
    BinkPrivate* p = bink->Private;
    uint32_t wanted[BINKMAXTRACKS];
    uint32_t count = 0;
    if (!(flags & BINKNOSOUND) && BinkHasSoundSystem()) {
        if (flags & BINKSNDTRACK) {
            const uint32_t* list;
            uint32_t n = BinkTrackList(list);
            for (uint32_t i = 0; i < n; ++i) wanted[count++] = list[i];
        } else {
            wanted[count++] = 0;
        }
    }
    // The file's audio streams in order are its tracks; every other one is not read.
    uint32_t number = 0;
    for (unsigned i = 0; i < p->Format->nb_streams; ++i) {
        AVStream* s = p->Format->streams[i];
        if (s->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
            if (static_cast<int>(i) != p->VideoStream) s->discard = AVDISCARD_ALL;
            continue;
        }
        bool open = false;
        for (uint32_t k = 0; k < count; ++k) open = open || wanted[k] == number;
        s->discard = AVDISCARD_ALL;
        if (open && p->NbTracks < BINKMAXTRACKS) {
            BinkTrack& t = p->Tracks[p->NbTracks];
            t.Number = number;
            t.Stream = static_cast<int>(i);
            if (OpenTrack(t, s)) {
                ++p->NbTracks;
                s->discard = AVDISCARD_DEFAULT;
            } else {
                CloseTrack(t);  // a track that cannot play stays silent
            }
        }
        ++number;
    }
    return true;
}

void BinkCloseTracks(BinkPrivate* p) {
    for (uint32_t i = 0; i < p->NbTracks; ++i) CloseTrack(p->Tracks[i]);
    p->NbTracks = 0;
}

void BinkDecodeSound(BinkPrivate* p, const AVPacket* packet) {
    BinkTrack* t = FindTrack(p, packet->stream_index);
    if (!t || avcodec_send_packet(t->Decoder, packet) < 0) return;
    AVFrame* f = av_frame_alloc();
    if (!f) return;
    int16_t pairs[1024 * 2];
    while (avcodec_receive_frame(t->Decoder, f) == 0) {
        const uint8_t** in = const_cast<const uint8_t**>(f->extended_data);
        uint8_t* out = reinterpret_cast<uint8_t*>(pairs);
        int got = swr_convert(t->Resampler, &out, 1024, in, f->nb_samples);
        while (got > 0) {
            if (t->Mono) {
                for (int i = got - 1; i >= 0; --i) pairs[i * 2] = pairs[i * 2 + 1] = pairs[i];
            }
            Push(*t, pairs, got);
            got = swr_convert(t->Resampler, &out, 1024, nullptr, 0);
        }
        av_frame_unref(f);
    }
    av_frame_free(&f);
}

void BinkFlushSound(BinkPrivate* p) {
    for (uint32_t i = 0; i < p->NbTracks; ++i) {
        BinkTrack& t = p->Tracks[i];
        avcodec_flush_buffers(t.Decoder);
        swr_init(t.Resampler);
        t.Head = t.Count = 0;
    }
}

void BinkSetVolume(HBINK bink, uint32_t track, int32_t volume) {
    if (!bink) return;
    BinkPrivate* p = bink->Private;
    for (uint32_t i = 0; i < p->NbTracks; ++i) {
        if (p->Tracks[i].Number == track) p->Tracks[i].Volume = volume < 0 ? 0 : volume;
    }
}

uint32_t MovieHostSoundQueued(HBINK bink) {
    if (!bink) return 0;
    uint32_t most = 0;
    for (uint32_t i = 0; i < bink->Private->NbTracks; ++i) {
        if (bink->Private->Tracks[i].Count > most) most = bink->Private->Tracks[i].Count;
    }
    return most;
}

uint32_t MovieHostReadSound(HBINK bink, int16_t* stereo, uint32_t frames) {
    if (!bink || !stereo || bink->Paused) return 0;
    BinkPrivate* p = bink->Private;
    uint32_t n = MovieHostSoundQueued(bink);
    if (n > frames) n = frames;
    for (uint32_t i = 0; i < n; ++i) {
        int64_t mix[2] = {0, 0};
        for (uint32_t k = 0; k < p->NbTracks; ++k) {
            const BinkTrack& t = p->Tracks[k];
            if (i >= t.Count) continue;
            uint32_t at = (t.Head + i) % t.Capacity;
            mix[0] += static_cast<int64_t>(t.Ring[at * 2]) * t.Volume / BINKVOLUMEFULL;
            mix[1] += static_cast<int64_t>(t.Ring[at * 2 + 1]) * t.Volume / BINKVOLUMEFULL;
        }
        for (int c = 0; c < 2; ++c) {
            int64_t v = mix[c] < -32768 ? -32768 : mix[c] > 32767 ? 32767 : mix[c];
            stereo[i * 2 + c] = static_cast<int16_t>(v);
        }
    }
    for (uint32_t k = 0; k < p->NbTracks; ++k) {
        BinkTrack& t = p->Tracks[k];
        uint32_t take = n < t.Count ? n : t.Count;
        t.Head = (t.Head + take) % t.Capacity;
        t.Count -= take;
    }
    return n;
}
