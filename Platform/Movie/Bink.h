// Bink: our stand-in for the console's video codec, decoding with FFmpeg.
//
// A movie is opened by its disc path ("/VIDEOS/PAL/CAUTION_UK.BIK": '\' and '/' both separate and
// names match case-insensitively, confined to the disc's root). Any container and codec FFmpeg reads
// plays, the ".BIK" files included. The handle tells the picture size, the frame count, the current
// frame, the frame rate, the number of sound tracks (the file's audio streams, in order) and whether
// a read failed.
//
// Frames: BinkDoFrame decodes the current frame into the Y, Cr, Cb (and A) planes of the buffers the
// program registered (BinkGetFrameBuffersInfo / BinkRegisterFrameBuffers); BinkNextFrame moves on.
// The planes are 8-bit, studio-range ITU-R BT.601, Cr and Cb at half width and half height.
// Pacing: frame n (counted from 1) is due (n - 1) frame periods after the opening, on OSGetTick
// (the virtual clock in tests); pauses and BinkGoto move the schedule.
//
// Memory: every buffer of the codec's own (the handle, sound buffers) comes from the callbacks of
// BinkSetMemory; FFmpeg's internal buffers stay on the host allocator. Sound buffers come from the
// allocator pair given to BinkSetSoundSystem.
//
// Main thread only: decoding runs inside BinkDoFrame on the caller's thread.
#pragma once

#include <cstdint>

// An allocation failure as the memory callback reports it (besides null).
#define BINK_NO_MEMORY (reinterpret_cast<void*>(~static_cast<uintptr_t>(0)))

using BINKMEMALLOC = void* (*)(uint32_t bytes);
using BINKMEMFREE = void (*)(void* pointer);

// The sound back end: the open function given to BinkSetSoundSystem and its parameter.
using BINKSNDSYSOPEN = int32_t (*)(uintptr_t param);
// What BinkOpenAX takes: the allocation pair of the second memory bank.
struct BINKAXPARAMS {
    void* (*Allocate)(uint32_t bytes);
    void (*Free)(void* pointer);
};

// BinkOpen flags.
constexpr uint32_t BINKNOFRAMEBUFFERS = 0x400;  // decode into buffers the program registers
constexpr uint32_t BINKSNDTRACK = 0x4000;       // open the sound tracks of BinkSetSoundTrack
constexpr uint32_t BINKNOSOUND = 0x8000;        // open no sound track

constexpr uint32_t BINKMAXTRACKS = 8;
constexpr uint32_t BINKMAXFRAMEBUFFERS = 2;
constexpr int32_t BINKVOLUMEFULL = 65536;
// The sound the codec plays: 32 kHz, 16-bit stereo.
constexpr uint32_t BINKSOUNDRATE = 32000;

struct BINKPLANE {
    int32_t Allocate;  // the codec wants this plane
    void* Buffer;      // the program's memory, BufferPitch x the plane's height bytes
    uint32_t BufferPitch;
};

struct BINKFRAMEPLANESET {
    BINKPLANE YPlane;
    BINKPLANE cRPlane;
    BINKPLANE cBPlane;
    BINKPLANE APlane;
};

struct BINKFRAMEBUFFERS {
    int32_t TotalFrames;  // buffer sets in use (1 or 2)
    uint32_t YABufferWidth, YABufferHeight;      // luma and alpha planes
    uint32_t cRcBBufferWidth, cRcBBufferHeight;  // chroma planes
    uint32_t FrameNum;                           // the set the last decoded frame is in
    BINKFRAMEPLANESET Frames[BINKMAXFRAMEBUFFERS];
};

struct BinkPrivate;

struct BINK {
    uint32_t Width, Height;
    uint32_t Frames;    // frame count
    uint32_t FrameNum;  // the frame the buffers hold, from 1; 0 before the first decode
    uint32_t FrameRate, FrameRateDiv;  // frames per second = FrameRate / FrameRateDiv
    uint32_t NumTracks;  // sound tracks of the file
    int32_t ReadError;   // non-zero once a read of the file failed
    int32_t Paused;
    BINKFRAMEBUFFERS* FrameBuffers;  // the registered buffers, null before
    BinkPrivate* Private;
};
using HBINK = BINK*;

void BinkSetMemory(BINKMEMALLOC allocate, BINKMEMFREE free);
// The back end sound is played through; param is kept for it.
int32_t BinkSetSoundSystem(BINKSNDSYSOPEN open, uintptr_t param);
// The AX back end: param is a BINKAXPARAMS*. Answers 1.
int32_t BinkOpenAX(uintptr_t param);
// The file tracks the next BinkOpen with BINKSNDTRACK opens (at most 8; the list is copied).
void BinkSetSoundTrack(uint32_t total, const uint32_t* tracks);

// Null on failure; BinkGetError then says why.
HBINK BinkOpen(const char* name, uint32_t flags);
const char* BinkGetError();
void BinkClose(HBINK bink);

// track: the number of a track opened from the list (the file's track number); 0 silences it,
// 65,536 is full volume.
void BinkSetVolume(HBINK bink, uint32_t track, int32_t volume);
// Non-zero while the next frame is not yet due (and while paused).
int32_t BinkWait(HBINK bink);
// Decodes the current frame into the next buffer set. 0 on success, non-zero on a read error or a
// frame that does not decode.
int32_t BinkDoFrame(HBINK bink);
void BinkNextFrame(HBINK bink);
// Non-zero when the frame just decoded is late and should not be shown.
int32_t BinkShouldSkip(HBINK bink);
// The next BinkDoFrame decodes frame (from 1) and it is due at once.
void BinkGoto(HBINK bink, uint32_t frame, int32_t flags);
// Non-zero pauses, 0 resumes; answers whether the movie is paused.
int32_t BinkPause(HBINK bink, int32_t pause);

// The buffer layout this movie decodes into: sizes, pitch hints and which planes it wants.
void BinkGetFrameBuffersInfo(HBINK bink, BINKFRAMEBUFFERS* info);
// The program's buffers (kept by pointer: the record must live while the movie is open).
void BinkRegisterFrameBuffers(HBINK bink, BINKFRAMEBUFFERS* info);
