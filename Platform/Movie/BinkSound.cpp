// The codec stand-in's sound: the opened tracks, decoded and resampled to 32 kHz stereo into
// buffers of the sound allocator, mixed at their volumes when the sound output takes them: the AX
// voice pair (BinkSetSoundSystem(BinkOpenAX, ...)) or, without one, the host's MovieHostReadSound.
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

// Samples queued ahead of the voices before they start (the lead that absorbs the tracks arriving a
// picture at a time), and the samples left unwritten before the voices' position, which the mixer
// may be reading.
constexpr uint32_t kVoiceLead = 1600;  // 50 ms
constexpr uint32_t kVoiceGuard = 2 * AX_FRAME_SAMPLES;

void ResetRings(BinkVoices& v) {
    for (int c = 0; c < 2; ++c) memset(v.Ring[c], 0, BinkVoices::RingSamples * 2);
    v.LastPos = 0;
    v.Played = v.Written = 0;
    v.LastFeed = OSGetTick();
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
    BinkCloseVoices(p);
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
    // The voices start again from their rings' start with what the new place decodes.
    BinkVoices& v = p->Voices;
    if (!v.Voice[0]) return;
    for (int c = 0; c < 2; ++c) {
        AXSetVoiceState(v.Voice[c], AX_PB_STATE_STOP);
        AXSetVoiceCurrentAddr(v.Voice[c], v.Start[c]);
    }
    ResetRings(v);
    v.Running = false;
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

namespace {

// Takes up to frames mixed stereo pairs out of the tracks.
uint32_t MixTracks(BinkPrivate* p, int16_t* stereo, uint32_t frames) {
    uint32_t n = 0;
    for (uint32_t k = 0; k < p->NbTracks; ++k) n = p->Tracks[k].Count > n ? p->Tracks[k].Count : n;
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

}  // namespace

void BinkOpenVoices(BINK* bink) {
    BinkPrivate* p = bink->Private;
    BinkVoices& v = p->Voices;
    if (p->NbTracks == 0 || !BinkHasSoundSystem() || !AXIsInit()) return;
    for (int c = 0; c < 2; ++c) {
        v.Ring[c] = static_cast<uint8_t*>(BinkSoundAlloc(BinkVoices::RingSamples * 2));
        const uint32_t at = v.Ring[c] ? OSAddrToConsole(v.Ring[c]) : 0;
        // The voices read only the second bank.
        if (at < OS_MEM2_BASE || (at & 1u)) {
            BinkCloseVoices(p);
            return;
        }
        v.Start[c] = AXSample16Address(at);
        v.Voice[c] = AXAcquireVoice(AX_PRIORITY_NODROP, nullptr, 0);
        if (!v.Voice[c]) {
            BinkCloseVoices(p);
            return;
        }
    }
    ResetRings(v);
    for (int c = 0; c < 2; ++c) {
        const uint32_t start = v.Start[c], end = start + BinkVoices::RingSamples - 1;
        AXPBADDR addr{1,
                      AX_PB_FORMAT_PCM16,
                      static_cast<uint16_t>(start >> 16),
                      static_cast<uint16_t>(start),
                      static_cast<uint16_t>(end >> 16),
                      static_cast<uint16_t>(end),
                      static_cast<uint16_t>(start >> 16),
                      static_cast<uint16_t>(start)};
        AXSetVoiceAddr(v.Voice[c], &addr);
        AXSetVoiceType(v.Voice[c], AX_PB_TYPE_NORMAL);
        AXSetVoiceSrcType(v.Voice[c], AX_SRC_TYPE_NONE);  // the tracks are resampled to the mixer's rate
        AXSetVoiceSrcRatio(v.Voice[c], 1.0f);
        MIXInitChannel(v.Voice[c], 0, 0, MIX_ATTENUATION_OFF, MIX_ATTENUATION_OFF, MIX_ATTENUATION_OFF, c == 0 ? 0 : 127,
                       127, 0);
    }
}

void BinkCloseVoices(BinkPrivate* p) {
    BinkVoices& v = p->Voices;
    for (int c = 0; c < 2; ++c) {
        if (v.Voice[c]) {
            AXSetVoiceState(v.Voice[c], AX_PB_STATE_STOP);
            MIXReleaseChannel(v.Voice[c]);
            AXFreeVoice(v.Voice[c]);
        }
        BinkSoundFree(v.Ring[c]);
    }
    v = BinkVoices{};
}

void BinkPauseVoices(BinkPrivate* p, bool paused) {
    BinkVoices& v = p->Voices;
    if (!v.Voice[0] || !v.Running) return;
    for (int c = 0; c < 2; ++c) AXSetVoiceState(v.Voice[c], paused ? AX_PB_STATE_STOP : AX_PB_STATE_RUN);
    v.LastFeed = OSGetTick();  // the voices did not move meanwhile
}

void BinkFeedVoices(BINK* bink) {
    BinkPrivate* p = bink->Private;
    BinkVoices& v = p->Voices;
    if (!v.Voice[0] || !v.Voice[1]) return;
    constexpr uint32_t N = BinkVoices::RingSamples;
    // A mixer call first: the mix, and with it the voices' position, is then up to the clock.
    MIXIsMute(v.Voice[0]);
    const OSTick now = OSGetTick();
    if (v.Running) {
        const uint32_t pos = v.Voice[0]->currentAddress.load() - v.Start[0];
        const uint64_t gap = static_cast<uint64_t>(static_cast<OSTick>(now - v.LastFeed)) * AX_SAMPLE_RATE / OS_TIMER_CLOCK;
        if (pos < N && gap + 2 * kVoiceGuard >= N && !bink->Paused) {
            // Away longer than the ring lasts: the voices may have gone round; what they play is
            // stale, and the next samples go just ahead of them.
            v.Played = v.Written + (pos + N - static_cast<uint32_t>(v.Written % N)) % N;
            v.LastPos = pos;
        } else if (pos < N) {
            v.Played += (pos + N - v.LastPos) % N;
            v.LastPos = pos;
        }
    }
    v.LastFeed = now;
    if (v.Written < v.Played) v.Written = v.Played;  // the voices ran past what was written
    int16_t pairs[512 * 2];
    for (;;) {
        const uint64_t queued = v.Written - v.Played;
        if (queued + kVoiceGuard >= N) break;
        uint32_t want = static_cast<uint32_t>(N - kVoiceGuard - queued);
        if (want > 512) want = 512;
        uint32_t got = bink->Paused ? 0 : MixTracks(p, pairs, want);
        if (got == 0) {
            // Nothing decoded: silence, a lead before the voices start, else only as much as keeps
            // them off stale samples (a gap the sound would have had anyway).
            const uint32_t floor = v.Running ? 2 * kVoiceGuard : kVoiceLead;
            if (queued >= floor || bink->Paused) break;
            got = static_cast<uint32_t>(floor - queued) < want ? static_cast<uint32_t>(floor - queued) : want;
            memset(pairs, 0, got * 4);
        }
        for (uint32_t i = 0; i < got; ++i) {
            const uint32_t at = static_cast<uint32_t>((v.Written + i) % N) * 2;
            for (int c = 0; c < 2; ++c) {
                const uint16_t sample = static_cast<uint16_t>(pairs[i * 2 + c]);
                v.Ring[c][at] = static_cast<uint8_t>(sample >> 8);
                v.Ring[c][at + 1] = static_cast<uint8_t>(sample);
            }
        }
        v.Written += got;
    }
    if (!v.Running && !bink->Paused && v.Written > v.Played) {
        for (int c = 0; c < 2; ++c) AXSetVoiceState(v.Voice[c], AX_PB_STATE_RUN);
        v.Running = true;
    }
}

uint32_t MovieHostReadSound(HBINK bink, int16_t* stereo, uint32_t frames) {
    if (!bink || !stereo || bink->Paused) return 0;
    return MixTracks(bink->Private, stereo, frames);
}
