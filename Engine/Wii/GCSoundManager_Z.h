// GCSoundManager_Z: the console's sound manager: the generic manager's 32 tracks played on voices
// of the audio library (AX, with the MIX mixer and the AI output), samples in the second memory
// bank, and volume, pan, span, pitch, mute and the end of playback applied every frame.
//
// Threads: main thread only, but for callbackForAudioFrame, which AX runs on its mixer thread and
// which only updates the mixer's settings. callbackDropVoice runs only inside AXAcquireVoice (on
// the main thread); a voice that ends is seen through its published state by CheckTrack.
//
// Streamed music plays through the stream of its track's voice record (GCSndStream_Z); the music
// operations are in GCSoundMusic_Z.cpp.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/GCSndStream_Z.h"
#include "Engine/Wii/GCSoundBF_Z.h"
#include "Platform/AX/AX.h"

// The voice parameters of a sound: the four parameter blocks that AX takes (38 16-bit words).
struct SndDatas_Z {
    AXPBADDR Addr;
    AXPBSRC Src;
    AXPBADPCM Adpcm;
    AXPBADPCMLOOP AdpcmLoop;
};
static_assert(sizeof(SndDatas_Z) == 38 * 2, "the four parameter blocks");

// The voice record of one track.
struct SndEmiter_Z {
    AXVPB* vpb = nullptr;
    f32 PlayTime = 0.0f;
    DynArray_Z<u8, 256, 0, 0, 4> LipSync;
    GCSndStream_Z Stream;
};

class GCSoundManager_Z : public SoundManager_Z {
public:
    GCSoundManager_Z();
    ~GCSoundManager_Z() override;

    void Shut() override;
    void Minimize() override;
    bool Init() override;
    void Update(f32 seconds) override;
    void Draw(DrawInfo_Z& info) override;
    void CheckTrack(s32 track) override;
    void Reset() override;
    void Clean() override;
    void SetMuteState(u32 bits) override;
    s32 OpenStreamBF(const char* name) override;
    void CloseStreamBF() override;

    s32 PlaySound(Sound_ZHdl& sound, u32 flags, const Node_ZHdl& node, BoneNode_Z* bone) override;
    using SoundManager_Z::StopSound;
    void StopSound(s32 track) override;
    void FreeSound(void* sound) override;
    f32 GetTrackTime(s32 track) override;
    void GetTrackName(s32 track, String_Z<256>& name) override;
    f32 GetDlgDTime(s32 track) override;

    // Music: the third argument is the fade-out of the playing music, the fourth the new one's fade-in.
    s32 LoadMusic(const char* name, u32 flags) override;
    s32 PlayMusic(const char* name, u32 flags, f32 fadeOut, f32 fadeIn) override;
    void StopMusic(f32 fade) override;
    bool IsMusicPlaying() override { return m_MusicTrack != -1; }
    f32 GetMusicTime() override;
    s32 SkipMusic(const char*) override { return -1; }
    s32 SkipMusicQueueSize() override { return -1; }
    s32 GetMusicTrack() const { return m_MusicTrack; }

    // Dialogue: lines of the open sound resource file, looked up as name + ".DSP".
    s32 LoadStreamSound(const char* name);
    using SoundManager_Z::PlayStreamSound;
    s32 PlayStreamSound(const char* name, u32 flags, const Node_ZHdl& node, BoneNode_Z* bone,
                        const ABC_AgentHdl& agent, s32 message) override;
    using SoundManager_Z::StopStreamSound;
    void StopStreamSound(const char* name);  // null: every line
    using SoundManager_Z::IsStreamPlaying;
    bool IsStreamPlaying(const char* name);
    bool IsAnyStreamPlaying() override;
    using SoundManager_Z::GetStreamSoundDuration;
    f32 GetStreamSoundDuration(const char* name);
    using SoundManager_Z::GetLipSyncFromStream;
    f32 GetLipSyncFromStream(const Node_ZHdl& node);

    void SetVolume(s32 track, f32 volume);
    // The mixer input for a volume, in tenths of a decibel: 0 above 1, -900 at 0 and below.
    static s32 VolumeToMixerInput(f32 volume);

    static void callbackDropVoice(void* voice);
    static void callbackForAudioFrame();

    const SndEmiter_Z& GetTrackExt(s32 track) const { return m_TrackExt[track]; }
    GCSoundBF_Z& GetSoundBF() { return m_SoundBF; }

protected:
    s32 m_MusicTrack = -1;
    SndEmiter_Z m_TrackExt[SND_TRACK_COUNT];
    GCSoundBF_Z m_SoundBF;
};
