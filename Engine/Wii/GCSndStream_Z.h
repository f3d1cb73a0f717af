// GCSndStream_Z: a streamed voice: dialogue (mono, from the sound resource file) or music (stereo,
// from its ".VAI" file) played from a 64 KiB ring in the second memory bank, refilled half by half
// (32 KiB) while the other half plays. Stereo halves hold 16 KiB of left then 16 KiB of right.
//
// Main thread only: the frame update and the stream manager's completions (Opened, Readed, from
// its frame step). The reading thread writes into the main buffer, the image of the ring; a half
// is copied to the bank once all of its reads are complete.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Stream_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Wii/GCSndStreamFile_Z.h"
#include "Platform/AX/AX.h"

struct SndDatas_Z;

struct MusicSkipInfo_Z {
    u32 From = 0;  // Name_Z of the "from" marker
    u32 To = 0;    // Name_Z of the "to" marker
    u32 Mode = 0;  // 1: after 16 markers (not at "NOD"); 2: at the end of the data; else at any marker
};

constexpr u32 SND_STREAM_RING = 65536;
constexpr u32 SND_STREAM_HALF = 32768;
constexpr u32 SND_STREAM_LOOP = 0x100;

class GCSndStream_Z : public BaseStream_Z {
public:
    GCSndStream_Z() = default;
    ~GCSndStream_Z() override;

    void StreamOpened(s32 size, s32 userValue) override { Opened(0, size, userValue); }
    void StreamReaded(s32 size, s32 userValue) override { Readed(0, size, userValue); }

    // The ring's block and the voices (right null for mono); false without a block or second voice.
    bool SetVpb(AXVPB* voice, const SndDatas_Z* left, const SndDatas_Z* right);
    bool IsVpb(AXVPB* voice) const { return voice && (voice == m_Voice[0] || voice == m_Voice[1]); }
    // Offsets in bytes inside the block; current -1 changes only the end and loop of a running voice.
    void SetAddr(s32 channel, s32 end, s32 loop, s32 current);
    // Fills size bytes of the half at destination (0 or 32,768) from the file.
    bool Stream(s32 size, s32 destination);
    // Refills the next half; false once the stream has ended.
    bool StreamSwap();
    // Whether voice 0 left a half (true: refill it) or reached the end of the data (bytes left -1).
    bool Swap();
    // Busy (true) while priming, reading or muted.
    bool Process(s32 track);
    void Check();
    void Opened(s32 error, s32 size, s32 userValue);
    void Readed(s32 error, s32 size, s32 userValue);
    void Close(bool closeFile);
    void Mute(bool muted);
    f32 GetTime() const;
    // These act on voice 1 (the right channel) only.
    void SetVolume(f32 volume, f32 mixerInput);
    void SetFrequency(f32 hertz);
    void Run();
    void SetPan(f32, f32) {}

    // The stream's set-up by its loader (the sound manager).
    void Setup(const char* name, u32 kind, f32 channels, f32 sampleRate, u32 start, u32 size);
    void SetMarkers(const VaiHeader_Z& header);
    void AddTransition(const MusicSkipInfo_Z& t) { m_Transitions.Add(t); }

    AXVPB* GetVoice(s32 i) const { return m_Voice[i & 1]; }
    void ForgetVoice0() { m_Voice[0] = nullptr; }
    const char* GetName() const { return m_Name; }
    u32 GetKind() const { return m_Kind; }
    s32 GetBytesLeft() const { return m_BytesLeft; }
    s32 GetNextHalf() const { return m_NextHalf; }
    s32 GetSwapCount() const { return m_SwapCount; }
    s32 GetPendingReads() const { return m_PendingReads; }
    s32 GetBytesDelivered() const { return m_BytesDelivered; }
    s32 GetSegmentSize() const { return m_SegmentSize; }
    bool IsStarted() const { return m_Started; }
    bool IsMuted() const { return m_Muted; }
    s16 GetAudioBlock() const { return m_AudioBlock; }
    const u8* GetBuffer() const { return m_Buffer.GetSize() ? &m_Buffer[0] : nullptr; }
    s32 GetTransitionCount() const { return m_Transitions.GetSize(); }
    u32 m_Flags = 0;

private:
    u32 BlockByte() const;  // the block's byte address in the voices' address space
    s32 PlayOffset() const;
    void ResetVoices();
    void ReadInto(s32 n);
    void FinishHalf(s32 half);
    bool TransitionAt(s32 markerIndex, s32 n);
    s32 FindMarker(u32 id, s32 from) const;

    s32 m_NextHalf = 0;
    s32 m_SegmentSize = 0;
    s32 m_SegmentStart = 0;
    s32 m_BytesLeft = 0;
    s32 m_FilePosition = 0;
    s32 m_NextMarker = 0;
    s32 m_SwapCount = 0;
    s32 m_MarkerCount = 0;
    bool m_Started = false;
    s32 m_PendingReads = 0;
    s32 m_BytesDelivered = 0;
    DynArray_Z<u8, 32, 0, 0, 32> m_Buffer;
    AXVPB* m_Voice[2] = {nullptr, nullptr};
    s16 m_AudioBlock = -1;
    s32 m_WritePosition = 0;  // offsets in the main buffer while a half is filled
    s32 m_WriteEnd = 0;
    bool m_Muted = false;
    u32 m_Kind = 0;
    String_Z<256> m_Name;
    DynArray_Z<VaiMarkerEntry_Z, 32, 0, 0, 4> m_Markers;
    DynArray_Z<MusicSkipInfo_Z, 16, 0, 0, 4> m_Transitions;
    f32 m_Channels = 1.0f;
    f32 m_SampleRate = 32000.0f;
    f32 m_SamplesPerFrame = 14.0f;
    // Per half: reads not yet complete, and whether its fill is still being asked for.
    s32 m_HalfPending[2] = {0, 0};
    bool m_HalfFilling[2] = {false, false};
};
