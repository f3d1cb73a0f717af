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

    // Buffers of the codec's own when the program registers none.
    BINKFRAMEBUFFERS Own{};
    void* OwnMemory = nullptr;
};

// Sound tracks: set up at opening, fed by the demuxing, flushed by a seek.
bool BinkOpenTracks(BINK* bink, uint32_t flags);
void BinkCloseTracks(BinkPrivate* p);
void BinkDecodeSound(BinkPrivate* p, const AVPacket* packet);
void BinkFlushSound(BinkPrivate* p);

// The frame list and the schedule (Bink.cpp).
uint32_t BinkTrackList(const uint32_t*& tracks);
bool BinkTakeInjectedFailure();
void BinkMarkLateness(BINK* bink, uint32_t index);
