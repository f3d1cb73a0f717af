// The codec stand-in's private state of one open movie.
#pragma once

#include <cstdint>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "Platform/AX/AX.h"
#include "Platform/Movie/Bink.h"
#include "Platform/OS/OS.h"

// One opened sound track: its decoder and its buffer of 32 kHz stereo samples.
struct BinkTrack {
    uint32_t Number = 0;  // the file's track number
    int Stream = -1;
    AVCodecContext* Decoder = nullptr;
    SwrContext* Resampler = nullptr;
    int16_t* Ring = nullptr;  // Capacity sample pairs, from the sound allocator
    uint32_t Capacity = 0;
    uint32_t Head = 0;   // oldest pair
    uint32_t Count = 0;  // pairs waiting
    int32_t Volume = BINKVOLUMEFULL;
    bool Mono = false;  // resampled to one channel, doubled when buffered
};

// The sound's way out through AX: a voice pair (left hard left, right hard right) looping over two
// rings of 16-bit samples in the second bank, refilled ahead of the voices from the mixed tracks.
struct BinkVoices {
    static constexpr uint32_t RingSamples = 8192;  // 256 ms a channel
    AXVPB* Voice[2] = {nullptr, nullptr};
    uint8_t* Ring[2] = {nullptr, nullptr};  // big-endian samples
    uint32_t Start[2] = {0, 0};             // the rings' first sample addresses
    uint32_t LastPos = 0;                   // the left voice's ring index at the last refill
    uint64_t Played = 0, Written = 0;       // samples since the start (or the last seek)
    OSTick LastFeed = 0;
    bool Running = false;
};

struct BinkPrivate {
    FILE* File = nullptr;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    int VideoStream = -1;
    AVCodecContext* Video = nullptr;
    SwsContext* Scaler = nullptr;
    int ScalerFormat = -1;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    AVRational TimeBase{1, 1};
    AVRational Rate{25, 1};
    int64_t StartPts = 0;
    bool HasAlpha = false;

    uint32_t Next = 0;        // frame index (from 0) the next BinkDoFrame decodes
    uint32_t DecoderPos = 0;  // frame index the decoder gives next without a seek
    uint32_t Sequential = 0;  // frames given since the last seek, for frames without a time stamp
    uint32_t SeekBase = 0;    // the frame index the last seek landed on
    bool DecoderAtEnd = false;

    uint64_t Elapsed = 0;  // ticks the movie has played
    OSTick LastTick = 0;
    bool Skip = false;
    bool LastSkipped = false;

    BinkTrack Tracks[BINKMAXTRACKS];
    uint32_t NbTracks = 0;
    BinkVoices Voices;

    // Buffers of the codec's own when the program registers none.
    BINKFRAMEBUFFERS Own{};
    void* OwnMemory = nullptr;
};

// Sound tracks: set up at opening, fed by the demuxing, flushed by a seek.
bool BinkOpenTracks(BINK* bink, uint32_t flags);
void BinkCloseTracks(BinkPrivate* p);
void BinkDecodeSound(BinkPrivate* p, const AVPacket* packet);
void BinkFlushSound(BinkPrivate* p);
// The voice pair: taken at opening when AX runs and the sound allocator gives second-bank memory
// (otherwise the sound waits in the tracks for MovieHostReadSound); refilled on every BinkWait and
// BinkDoFrame; stopped while paused.
void BinkOpenVoices(BINK* bink);
void BinkCloseVoices(BinkPrivate* p);
void BinkFeedVoices(BINK* bink);
void BinkPauseVoices(BinkPrivate* p, bool paused);

// The frame list and the schedule (Bink.cpp).
uint32_t BinkTrackList(const uint32_t*& tracks);
bool BinkTakeInjectedFailure();
void BinkMarkLateness(BINK* bink, uint32_t index);
