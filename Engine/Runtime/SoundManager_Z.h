// SoundManager_Z: the engine's sound service: 32 playback tracks, which track a new sound gets and
// which old one gives way, how loud each positioned sound is and where it sits for every
// viewport's camera, fades, the music fade queue, the category volumes and the mute state.
//
// The class plays nothing: it is the platform-neutral model (start-up falls back to it when the
// platform gives no manager, and it then tracks sounds silently). GCSoundManager_Z drives the
// console's voices. Main thread only; nothing here takes a lock.
//
// Sounds, nodes, viewports and agents are reached through the sound host (SoundHost_Z.h).
#pragma once

#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Core/ClassNameResManager_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"  // DEBUG_SOUND, the "Debug Sound" bit of Globals::DebugFlags
#include "Engine/Runtime/Sound_Z.h"

class BoneNode_Z;
class DrawInfo_Z;

// Track flags.
constexpr u32 TRACK_ACTIVE = 0x1;
constexpr u32 TRACK_MUTED = 0x2;
constexpr u32 TRACK_START_PENDING = 0x4;
constexpr u32 TRACK_LOOPING = 0x10;
constexpr u32 TRACK_NO_PAN = 0x20;
constexpr u32 TRACK_NO_ATTENUATION = 0x40;
constexpr u32 TRACK_FRONT_ONLY = 0x100;
constexpr u32 TRACK_STREAMED = 0x200;
constexpr u32 TRACK_FADING = 0x400;
constexpr u32 TRACK_SOUND_NO_PAN = 0x800;
constexpr u32 TRACK_NO_RANGE_TEST = 0x1000;
constexpr u32 TRACK_OCCLUSION = 0x4000;
constexpr u32 TRACK_DIALOG = 0x8000;
constexpr u32 TRACK_LINKED = 0x10000;
constexpr u32 TRACK_NO_CATEGORY_VOLUME = 0x20000;

// Flags of PlaySound and PlaySoundInClass.
constexpr u32 SND_PLAY_PAN = 0x1;
constexpr u32 SND_PLAY_ATTENUATE = 0x2;
constexpr u32 SND_PLAY_RANDOM_PITCH = 0x20;
constexpr u32 SND_PLAY_NO_RANGE_TEST = 0x40;
constexpr u32 SND_PLAY_OCCLUSION = 0x200;
constexpr u32 SND_PLAY_NO_CATEGORY_VOLUME = 0x400;

// Mute state bits.
constexpr u32 SND_MUTE_SFX = 1;
constexpr u32 SND_MUTE_LOOPS = 2;
constexpr u32 SND_MUTE_STREAMS = 4;
constexpr u32 SND_MUTE_MUSIC = 8;

constexpr s32 SND_TRACK_COUNT = 32;
constexpr f32 SND_FREE_MESSAGE_VALUE = -1612.0f;

// One playback slot.
struct Track_Z {
    Sound_ZHdl Sound;
    Node_ZHdl Node;
    BoneNode_Z* Bone = nullptr;
    f32 PlayTime = 0.0f;
    u8 Used = 0;
    f32 FadeRate = 0.0f;
    f32 FadeLevel = 0.0f;
    u32 Frequency = 0;
    f32 VolumeFactor = 1.0f;
    ABC_AgentHdl NotifyAgent;
    s32 NotifyMessage = 0;
    u32 Flags = 0;
    f32 InnerDistance = 0.0f;
    f32 OuterDistance = 0.0f;
    f32 Distance = 0.0f;
    // Kept by the zone occluder's sound test.
    s32 OccZones[3] = {-1, -1, -1};
    f32 OccFactor = 1.0f;
};

class SoundManager_Z : public ClassNameResManager_Z {
public:
    SoundManager_Z();
    ~SoundManager_Z() override;

    // Life cycle.
    void Shut() override;
    void MarkHandles() override;
    void Minimize() override;
    virtual bool Init();
    // Called at the start of every frame.
    virtual void CloseFrame();
    // Once a frame, in the frame's sound step.
    virtual void Update(f32 seconds);
    virtual void Draw(DrawInfo_Z& info);
    virtual void UpdateTrack(f32 seconds, s32 track, f32& volume, f32& pan, Vec3f& direction);
    virtual void CheckTrack(s32 track);
    virtual void Reset();
    virtual void Clean();

    // Categories and state.
    virtual void SetMuteState(u32 bits);
    virtual void SetSfxVol(f32 volume);
    virtual f32 GetSfxVol();
    virtual void SetDlgVol(f32 volume);
    virtual f32 GetDlgVol();
    virtual void SetMusicVol(f32 volume);
    virtual f32 GetMusicVol();
    virtual void SetRandomFreqScale(f32 lower, f32 upper);
    virtual void SetPitchRatio(f32 ratio, const Sound_ZHdl& sound, const Node_ZHdl& node, BoneNode_Z* bone, s32 track);
    virtual void SetVolumeFactor(f32 factor, const Sound_ZHdl& sound, const Node_ZHdl& node, BoneNode_Z* bone,
                                 s32 track);

    // Streams and music: nothing in this class (the streamed sound's own code answers them).
    virtual s32 OpenStreamBF(const char* name);
    virtual void CloseStreamBF();
    virtual s32 LoadStreamSound(const char* name, u32 flags, const Node_ZHdl& node, BoneNode_Z* bone,
                                const ABC_AgentHdl& agent, s32 message);
    virtual s32 PlayStreamSound(const char* name, u32 flags, const Node_ZHdl& node, BoneNode_Z* bone,
                                const ABC_AgentHdl& agent, s32 message);
    virtual void StopStreamSound(s32 track, f32 fade);
    virtual f32 GetStreamSoundDuration(s32 track);
    virtual bool IsStreamPlaying(s32 track);
    virtual bool IsAnyStreamPlaying();
    virtual s32 LoadMusic(const char* name, u32 flags);
    virtual s32 PlayMusic(const char* name, u32 flags, f32 fadeIn, f32 fadeOut);
    virtual s32 SkipMusic(const char* name);
    virtual s32 SkipMusicQueueSize();
    virtual f32 GetMusicTime();
    virtual void StopMusic(f32 fade);
    virtual bool IsMusicPlaying();
    virtual f32 GetLipSyncFromStream(s32 track);

    // Sounds.
    virtual s32 PlaySound(Sound_ZHdl& sound, u32 flags, const Node_ZHdl& node, BoneNode_Z* bone);
    virtual s32 StopSound(Sound_ZHdl& sound, const Node_ZHdl& node, f32 fade);
    virtual s32 CreateSound(Sound_ZHdl& sound);
    // Hands a resident sound's block back (the platform); nothing here.
    virtual void FreeSound(void* sound);
    virtual void Compute3DVirtualization(s32 track, f32& attenuation, f32& pan, f32& third, Vec3f& direction);
    // Stops the voice and frees the track (platform); nothing here.
    virtual void StopSound(s32 track);
    virtual f32 GetTrackTime(s32 track);
    virtual void GetTrackName(s32 track, String_Z<256>& name);
    virtual f32 GetDlgDTime(s32 track);
    virtual const char* GetUsedTrackString();

    s32 FindTrack(const Sound_ZHdl& sound, const Node_ZHdl& node, BoneNode_Z* bone, s32 track);
    void StopSoundOnNode(const Node_ZHdl& node, bool loopingOnly);
    s32 PlaySoundInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId, u32 flags, BoneNode_Z* bone);
    void StopSoundInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId);
    void SetPitchRatioInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId, f32 ratio, BoneNode_Z* bone);
    void SetVolumeFactorInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId, f32 factor, BoneNode_Z* bone);
    bool GetSoundIsPlayingInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId, BoneNode_Z* bone);
    bool IsOutOfRange(const Node_ZHdl& node, BoneNode_Z* bone);
    s32 GetFreeTrack();
    void FreeTrack(s32 track);

    // The console commands, with the command line's words (word 0 the command).
    static bool CommandPlayMusic(s32 count, const char* const* words);
    static bool CommandPlayDialog(s32 count, const char* const* words);
    static bool CommandStopMusic(s32 count, const char* const* words);
    static bool CommandOpenSBF(s32 count, const char* const* words);
    static bool CommandCloseSBF(s32 count, const char* const* words);

    Track_Z& GetTrack(s32 track) { return m_Tracks[track]; }
    const Track_Z& GetTrack(s32 track) const { return m_Tracks[track]; }
    u32 GetMuteState() const { return m_MuteState; }
    s32 GetSpeakerMode() const { return m_SpeakerMode; }
    void SetSpeakerMode(s32 mode) { m_SpeakerMode = mode; }
    s32 GetListenerZone(s32 viewport) const { return m_ListenerZones[viewport]; }
    f32 GetMusicFadeFactor() const { return m_MusicFadeFactor; }
    s32 GetRefusedPlays() const { return m_RefusedPlays; }
    // Fades of the music (the streamed music's code starts them).
    void StartMusicFadeOut(f32 seconds);
    void StartMusicFadeIn(f32 seconds);
    void QueueMusic(const char* name, u32 flags);

protected:
    // The speaker modes.
    static constexpr s32 SPEAKER_MONO = 1;
    static constexpr s32 SPEAKER_STEREO = 2;
    static constexpr s32 SPEAKER_SURROUND = 4;

    Track_Z m_Tracks[SND_TRACK_COUNT];
    s32 m_RefusedPlays = 0;
    s32 m_ListenerZones[7] = {-1, -1, -1, -1, -1, -1, -1};
    s32 m_FirstTrack = 0;
    s32 m_SpeakerMode = SPEAKER_STEREO;
    u32 m_MuteState = 0;
    f32 m_MusicVolume = 1.0f;
    f32 m_SfxVolume = 1.0f;
    f32 m_DlgVolume = 1.0f;
    f32 m_FreqLower = 0.05f;
    f32 m_FreqUpper = 0.0f;
    f32 m_MusicFadeOutDuration = 0.0f;
    f32 m_MusicFadeOutLeft = 0.0f;
    f32 m_MusicFadeInDuration = 0.0f;
    f32 m_MusicFadeInLeft = 0.0f;
    f32 m_MusicFadeFactor = 1.0f;
    String_Z<256> m_QueuedMusic;
    u32 m_QueuedMusicFlags = 0;
};

// The processor's fast distance: a reciprocal square-root estimate, then a reciprocal estimate,
// without refinement (0 for 0). Distances only feed volumes, pans and the range test.
f32 SoundFastDistance(f32 squaredLength);
