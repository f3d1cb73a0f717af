// The codec stand-in: opening, the handle, memory, pacing and closing.
#include "Platform/Movie/Bink.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Platform/DVD/DVD.h"
#include "Platform/Movie/BinkInternal.h"
#include "Platform/Movie/BinkMemory.h"
#include "Platform/Movie/MovieHost.h"

namespace {

BINKMEMALLOC g_Alloc = nullptr;
BINKMEMFREE g_Free = nullptr;
BINKSNDSYSOPEN g_SoundOpen = nullptr;
BINKAXPARAMS g_Sound{};
bool g_SoundReady = false;
uint32_t g_TrackList[BINKMAXTRACKS] = {0};
uint32_t g_TrackCount = 1;
std::atomic<uint32_t> g_FailReads{0};
char g_Error[256] = "";

constexpr int IO_BUFFER_SIZE = 4096;

void SetError(const char* text) {
    strncpy(g_Error, text, sizeof(g_Error) - 1);
    g_Error[sizeof(g_Error) - 1] = 0;
}

// Reads through the file like a disc read: fails while the drive is not in order or when a failure
// was injected.
int ReadPacketData(void* opaque, uint8_t* buffer, int size) {
    auto* p = static_cast<BinkPrivate*>(opaque);
    int32_t status = DVDGetDriveStatus();
    if (status != DVD_STATE_END && status != DVD_STATE_BUSY) return AVERROR(EIO);
    size_t n = fread(buffer, 1, static_cast<size_t>(size), p->File);
    if (n == 0) return ferror(p->File) ? AVERROR(EIO) : AVERROR_EOF;
    return static_cast<int>(n);
}

int64_t SeekData(void* opaque, int64_t offset, int whence) {
    auto* p = static_cast<BinkPrivate*>(opaque);
    if (whence == AVSEEK_SIZE) {
        long here = ftell(p->File);
        if (fseek(p->File, 0, SEEK_END) != 0) return -1;
        long size = ftell(p->File);
        fseek(p->File, here, SEEK_SET);
        return size;
    }
    if (fseek(p->File, static_cast<long>(offset), whence & ~AVSEEK_FORCE) != 0) return -1;
    return ftell(p->File);
}

uint64_t DueTicks(const BINK* b, uint32_t index) {
    return static_cast<uint64_t>(index) * OS_TIMER_CLOCK * b->FrameRateDiv / b->FrameRate;
}

void UpdateClock(BINK* b) {
    OSTick now = OSGetTick();
    if (!b->Paused) b->Private->Elapsed += static_cast<OSTick>(now - b->Private->LastTick);
    b->Private->LastTick = now;
}

// Counts the video packets when the container does not tell the frame count, then rewinds.
uint32_t CountFrames(BinkPrivate* p) {
    AVStream* s = p->Format->streams[p->VideoStream];
    if (s->nb_frames > 0) return static_cast<uint32_t>(s->nb_frames);
    uint32_t n = 0;
    while (av_read_frame(p->Format, p->Packet) >= 0) {
        if (p->Packet->stream_index == p->VideoStream) ++n;
        av_packet_unref(p->Packet);
    }
    avio_seek(p->Io, 0, SEEK_SET);
    avformat_seek_file(p->Format, p->VideoStream, INT64_MIN, p->StartPts, p->StartPts, 0);
    return n;
}

void FreePrivate(BinkPrivate* p) {
    BinkCloseTracks(p);
    sws_freeContext(p->Scaler);
    av_frame_free(&p->Frame);
    av_packet_free(&p->Packet);
    avcodec_free_context(&p->Video);
    if (p->Format) avformat_close_input(&p->Format);
    if (p->Io) {
        av_freep(&p->Io->buffer);
        avio_context_free(&p->Io);
    }
    if (p->File) fclose(p->File);
    if (p->OwnMemory) BinkMemFree(p->OwnMemory);
    p->~BinkPrivate();
    BinkMemFree(p);
}

// Buffers of the codec's own, for a movie opened without BINKNOFRAMEBUFFERS.
bool AllocateOwnBuffers(BINK* b) {
    BinkPrivate* p = b->Private;
    BinkGetFrameBuffersInfo(b, &p->Own);
    uint32_t ySize = p->Own.YABufferWidth * p->Own.YABufferHeight;
    uint32_t cSize = p->Own.cRcBBufferWidth * p->Own.cRcBBufferHeight;
    uint32_t setSize = ySize * (p->HasAlpha ? 2 : 1) + cSize * 2;
    auto* memory = static_cast<uint8_t*>(BinkMemAlloc(setSize * p->Own.TotalFrames));
    if (!memory) return false;
    p->OwnMemory = memory;
    for (int i = 0; i < p->Own.TotalFrames; ++i) {
        BINKFRAMEPLANESET& f = p->Own.Frames[i];
        uint8_t* at = memory + setSize * i;
        f.YPlane = {1, at, p->Own.YABufferWidth};
        at += ySize;
        f.cRPlane = {1, at, p->Own.cRcBBufferWidth};
        at += cSize;
        f.cBPlane = {1, at, p->Own.cRcBBufferWidth};
        at += cSize;
        f.APlane = p->HasAlpha ? BINKPLANE{1, at, p->Own.YABufferWidth} : BINKPLANE{0, nullptr, 0};
    }
    b->FrameBuffers = &p->Own;
    return true;
}

}  // namespace

void* BinkMemAlloc(uint32_t bytes) {
    if (!g_Alloc) return malloc(bytes);
    void* p = g_Alloc(bytes);
    return p == BINK_NO_MEMORY ? nullptr : p;
}

void BinkMemFree(void* pointer) {
    if (!pointer) return;
    if (!g_Alloc) {
        free(pointer);
        return;
    }
    if (g_Free) g_Free(pointer);
}

bool BinkHasSoundSystem() { return g_SoundReady && g_Sound.Allocate; }
void* BinkSoundAlloc(uint32_t bytes) { return BinkHasSoundSystem() ? g_Sound.Allocate(bytes) : nullptr; }
void BinkSoundFree(void* pointer) {
    if (pointer && g_Sound.Free) g_Sound.Free(pointer);
}

void BinkSetMemory(BINKMEMALLOC allocate, BINKMEMFREE free) {
    g_Alloc = allocate;
    g_Free = free;
}

int32_t BinkOpenAX(uintptr_t param) {
    const auto* params = reinterpret_cast<const BINKAXPARAMS*>(param);
    g_Sound = params ? *params : BINKAXPARAMS{};
    return 1;
}

int32_t BinkSetSoundSystem(BINKSNDSYSOPEN open, uintptr_t param) {
    g_SoundOpen = open;
    g_SoundReady = open && open(param) != 0;
    return g_SoundReady ? 1 : 0;
}

void BinkSetSoundTrack(uint32_t total, const uint32_t* tracks) {
    if (total > BINKMAXTRACKS) total = BINKMAXTRACKS;
    g_TrackCount = tracks ? total : 0;
    for (uint32_t i = 0; i < g_TrackCount; ++i) g_TrackList[i] = tracks[i];
}

void MovieHostFailReads(uint32_t count) { g_FailReads = count; }

bool BinkTakeInjectedFailure() {
    uint32_t fails = g_FailReads.load();
    while (fails > 0 && !g_FailReads.compare_exchange_weak(fails, fails - 1)) {
    }
    return fails > 0;
}

void MovieHostReset() {
    g_Alloc = nullptr;
    g_Free = nullptr;
    g_SoundOpen = nullptr;
    g_Sound = {};
    g_SoundReady = false;
    g_TrackList[0] = 0;
    g_TrackCount = 1;
    g_FailReads = 0;
    g_Error[0] = 0;
}

// The opened tracks' list, for BinkOpenTracks.
uint32_t BinkTrackList(const uint32_t*& tracks) {
    tracks = g_TrackList;
    return g_TrackCount;
}

const char* BinkGetError() { return g_Error; }

HBINK BinkOpen(const char* name, uint32_t flags) {
    // Failures are told by BinkGetError; FFmpeg's own messages would make the log depend on it.
    av_log_set_level(AV_LOG_QUIET);
    char path[1024];
    if (!MovieHostResolvePath(name, path, sizeof(path))) {
        SetError("file not found");
        return nullptr;
    }
    void* mem = BinkMemAlloc(sizeof(BinkPrivate));
    void* handleMem = BinkMemAlloc(sizeof(BINK));
    if (!mem || !handleMem) {
        BinkMemFree(mem);
        BinkMemFree(handleMem);
        SetError("out of memory");
        return nullptr;
    }
    auto* p = new (mem) BinkPrivate;
    auto* b = new (handleMem) BINK{};
    b->Private = p;

    auto fail = [&](const char* why) -> HBINK {
        SetError(why);
        FreePrivate(p);
        BinkMemFree(b);
        return nullptr;
    };

    p->File = fopen(path, "rb");
    if (!p->File) return fail("the file cannot be opened");
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_SIZE));
    if (!ioBuffer) return fail("out of memory");
    p->Io = avio_alloc_context(ioBuffer, IO_BUFFER_SIZE, 0, p, &ReadPacketData, nullptr, &SeekData);
    if (!p->Io) {
        av_free(ioBuffer);
        return fail("out of memory");
    }
    p->Format = avformat_alloc_context();
    if (!p->Format) return fail("out of memory");
    p->Format->pb = p->Io;
    p->Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&p->Format, nullptr, nullptr, nullptr) < 0) {
        p->Format = nullptr;  // freed by the failed open
        return fail("not a movie");
    }
    if (avformat_find_stream_info(p->Format, nullptr) < 0) return fail("the movie's streams cannot be read");
    p->VideoStream = av_find_best_stream(p->Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (p->VideoStream < 0) return fail("no picture");
    AVStream* vs = p->Format->streams[p->VideoStream];
    const AVCodec* codec = avcodec_find_decoder(vs->codecpar->codec_id);
    if (!codec) return fail("no decoder for the picture");
    p->Video = avcodec_alloc_context3(codec);
    if (!p->Video || avcodec_parameters_to_context(p->Video, vs->codecpar) < 0) return fail("out of memory");
    p->Video->thread_count = 1;
    if (avcodec_open2(p->Video, codec, nullptr) < 0) return fail("the picture decoder cannot start");
    p->Frame = av_frame_alloc();
    p->Packet = av_packet_alloc();
    if (!p->Frame || !p->Packet) return fail("out of memory");

    p->TimeBase = vs->time_base;
    p->StartPts = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
    AVRational rate = vs->avg_frame_rate.num > 0 && vs->avg_frame_rate.den > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
    p->Rate = rate;
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(vs->codecpar->format));
    p->HasAlpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA);

    b->Width = static_cast<uint32_t>(vs->codecpar->width);
    b->Height = static_cast<uint32_t>(vs->codecpar->height);
    if (b->Width == 0 || b->Height == 0 || b->Width > 4096 || b->Height > 4096) return fail("bad picture size");
    b->FrameRate = static_cast<uint32_t>(rate.num);
    b->FrameRateDiv = static_cast<uint32_t>(rate.den);
    for (unsigned i = 0; i < p->Format->nb_streams; ++i) {
        if (p->Format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) ++b->NumTracks;
    }
    b->Frames = CountFrames(p);
    if (b->Frames == 0) return fail("no frame");
    if (!(flags & BINKNOFRAMEBUFFERS) && !AllocateOwnBuffers(b)) return fail("out of memory");
    if (!BinkOpenTracks(b, flags)) return fail("out of memory");
    BinkOpenVoices(b);  // without them the sound waits for MovieHostReadSound

    p->LastTick = OSGetTick();
    g_Error[0] = 0;
    return b;
}

void BinkClose(HBINK bink) {
    if (!bink) return;
    FreePrivate(bink->Private);
    BinkMemFree(bink);
}

int32_t BinkWait(HBINK bink) {
    if (!bink) return 1;
    UpdateClock(bink);
    BinkFeedVoices(bink);
    if (bink->Paused) return 1;
    return bink->Private->Elapsed < DueTicks(bink, bink->Private->Next) ? 1 : 0;
}

void BinkNextFrame(HBINK bink) {
    if (!bink) return;
    BinkPrivate* p = bink->Private;
    if (p->Next + 1 < bink->Frames) ++p->Next;
}

int32_t BinkShouldSkip(HBINK bink) { return bink && bink->Private->Skip ? 1 : 0; }

// Late frames: one decoded when the frame after it is already due is not shown, but never two in a
// row, so that a slow caller still sees every other frame.
void BinkMarkLateness(HBINK bink, uint32_t index) {
    BinkPrivate* p = bink->Private;
    UpdateClock(bink);
    bool late = p->Elapsed >= DueTicks(bink, index + 1) && index + 1 < bink->Frames;
    p->Skip = late && !p->LastSkipped;
    p->LastSkipped = p->Skip;
}

void BinkGoto(HBINK bink, uint32_t frame, int32_t) {
    if (!bink) return;
    BinkPrivate* p = bink->Private;
    if (frame < 1) frame = 1;
    if (frame > bink->Frames) frame = bink->Frames;
    p->Next = frame - 1;
    UpdateClock(bink);
    p->Elapsed = DueTicks(bink, p->Next);
    p->Skip = false;
    p->LastSkipped = false;
}

int32_t BinkPause(HBINK bink, int32_t pause) {
    if (!bink) return 0;
    UpdateClock(bink);
    bink->Paused = pause ? 1 : 0;
    BinkPauseVoices(bink->Private, bink->Paused != 0);
    return bink->Paused;
}

void BinkGetFrameBuffersInfo(HBINK bink, BINKFRAMEBUFFERS* info) {
    if (!bink || !info) return;
    *info = BINKFRAMEBUFFERS{};
    info->TotalFrames = 2;
    info->YABufferWidth = bink->Width;
    info->YABufferHeight = bink->Height;
    info->cRcBBufferWidth = (bink->Width + 1) / 2;
    info->cRcBBufferHeight = (bink->Height + 1) / 2;
    for (int i = 0; i < info->TotalFrames; ++i) {
        BINKFRAMEPLANESET& f = info->Frames[i];
        f.YPlane.Allocate = f.cRPlane.Allocate = f.cBPlane.Allocate = 1;
        f.APlane.Allocate = bink->Private->HasAlpha ? 1 : 0;
    }
}

void BinkRegisterFrameBuffers(HBINK bink, BINKFRAMEBUFFERS* info) {
    if (!bink) return;
    bink->FrameBuffers = info;
}
