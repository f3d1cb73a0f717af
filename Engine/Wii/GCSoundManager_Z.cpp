// The console's sound manager: start-up of the audio libraries, playing on voices, the frame
// update of volume, pan, span and pitch, stopping, muting and the voice-drop callback.
#include "Engine/Wii/GCSoundManager_Z.h"

#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/SoundHost_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/SC/SC.h"

namespace {
// The drop callback is static and receives only the voice, so it finds the manager here.
GCSoundManager_Z* g_Instance = nullptr;
// Pan and span are limited to the mixer's range, 0 to 127.
s32 ClampMix(s32 v) { return v < 0 ? 0 : v > 127 ? 127 : v; }
}  // namespace

GCSoundManager_Z::GCSoundManager_Z() { g_Instance = this; }

GCSoundManager_Z::~GCSoundManager_Z() {
    m_SoundBF.Close();
    for (SndEmiter_Z& e : m_TrackExt) e.LipSync.Empty();
    // A newer manager may have registered itself since; its pointer must survive the end of this
    // one.
    if (g_Instance == this) g_Instance = nullptr;
}

// The order matters: the audio output comes up before the voice library, and that before the mixer
// that works on its voices.
bool GCSoundManager_Z::Init() {
    SoundManager_Z::Init();
    AIInit(nullptr);
    AXInit();
    MIXInit();
    AXSetCompressor(AX_COMPRESSOR_OFF);
    AXRegisterCallback(callbackForAudioFrame);
    SetSfxVol(1.0f);
    SetMusicVol(1.0f);
    AXSetMode(AX_MODE_DPL2);
    // Surround holds unless the console's setting says mono or stereo. In Update only surround
    // lets the direction change the span.
    m_SpeakerMode = SPEAKER_SURROUND;
    const u8 mode = SCGetSoundMode();
    if (mode == SC_SOUND_MODE_MONO) m_SpeakerMode = SPEAKER_MONO;
    if (mode == SC_SOUND_MODE_STEREO) m_SpeakerMode = SPEAKER_STEREO;
    return true;
}

void GCSoundManager_Z::Shut() {
    // Streams end with their reads; the voices go with the library and the records forget them.
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i)
        if (m_TrackExt[i].Stream.GetAudioBlock() != -1) m_TrackExt[i].Stream.Close(i == m_MusicTrack);
    m_MusicTrack = -1;
    // A StopSound after this point finds no voice, and so makes no call into the closed library.
    for (SndEmiter_Z& e : m_TrackExt) e.vpb = nullptr;
    AXQuit();
    SoundManager_Z::Shut();
}

void GCSoundManager_Z::Minimize() { SoundManager_Z::Minimize(); }
void GCSoundManager_Z::Draw(DrawInfo_Z& info) { SoundManager_Z::Draw(info); }
void GCSoundManager_Z::Reset() {}
f32 GCSoundManager_Z::GetDlgDTime(s32) { return 0.0f; }

// The result does not tell whether the bank is usable: Open also returns 1 for a missing file, and
// look-ups succeed only once the header has arrived.
s32 GCSoundManager_Z::OpenStreamBF(const char* name) {
    String_Z<256> n;
    n.Sprintf("%s", name ? name : "");
    return m_SoundBF.Open(n);
}
void GCSoundManager_Z::CloseStreamBF() {
    // The lines read through the bank's stream, so they end before it closes. The cast selects the
    // overload that takes a name.
    StopStreamSound(static_cast<const char*>(nullptr));
    m_SoundBF.Close();
}

// ---- playing -------------------------------------------------------------------------------------

s32 GCSoundManager_Z::PlaySound(Sound_ZHdl& sound, u32 flags, const Node_ZHdl& node, BoneNode_Z* bone) {
    Sound_Z* s = GetSoundHost().GetSound(sound);
    // Without voice parameters nothing could play: refused before a track is taken.
    if (!s || s->AudioBlock == -1 || !s->PlatformData) return -1;
    const s32 result = SoundManager_Z::PlaySound(sound, flags, node, bone);
    if (result < 0) return -1;
    const SndDatas_Z& d = *s->PlatformData;
    // A result of SND_TRACK_COUNT or more means the sound was already on a track: with 32 tracks,
    // 37 is track 5 playing again. The caller receives the result unchanged.
    const s32 track = result >= SND_TRACK_COUNT ? result - SND_TRACK_COUNT : result;
    Track_Z& t = m_Tracks[track];
    SndEmiter_Z& e = m_TrackExt[track];
    if (result < SND_TRACK_COUNT) {
        // A new track begins with this flag alone; the voice stays stopped until Update has set
        // its volume, pan and pitch.
        t.Flags = TRACK_START_PENDING;
        if (!e.vpb) {
            // Sounds ask with priority 30, below the 31 of music and dialogue.
            e.vpb = AXAcquireVoice(30, callbackDropVoice, 0);
            if (!e.vpb) {
                FreeTrack(track);
                return -1;
            }
        }
        AXSetVoiceAddr(e.vpb, &d.Addr);
        AXSetVoiceSrcType(e.vpb, AX_SRC_TYPE_LINEAR);
        AXSetVoiceSrc(e.vpb, &d.Src);
        AXSetVoiceAdpcm(e.vpb, &d.Adpcm);
        AXSetVoiceAdpcmLoop(e.vpb, &d.AdpcmLoop);
        AXSetVoiceState(e.vpb, AX_PB_STATE_STOP);
        // Pan and span begin in the middle, at 64; Update replaces them before the voice runs.
        MIXInitChannel(e.vpb, 8, 0, MIX_ATTENUATION_OFF, MIX_ATTENUATION_OFF, MIX_ATTENUATION_OFF, 64, 64, 0);
    } else if (s->IsLooping()) {
        // Goes on playing: a fade-out in progress ends and the flags come from this call.
        t.Flags &= TRACK_START_PENDING;
    } else if (e.vpb) {
        // Again from the start, with the decoder's state of the start.
        AXSetVoiceAddr(e.vpb, &d.Addr);
        AXSetVoiceAdpcm(e.vpb, &d.Adpcm);
    }
    // A sound that restarts without looping keeps its earlier flags and gains those of this call;
    // in the other cases the old flags were cleared above.
    t.Flags |= TRACK_ACTIVE;
    if (s->IsLooping()) t.Flags |= TRACK_LOOPING;
    if (!(flags & SND_PLAY_PAN)) t.Flags |= TRACK_NO_PAN;
    if (!(flags & SND_PLAY_ATTENUATE)) t.Flags |= TRACK_NO_ATTENUATION;
    if (flags & SND_PLAY_NO_RANGE_TEST) t.Flags |= TRACK_NO_RANGE_TEST;
    if (s->Flags & SOUND_FLAG_NO_PAN) t.Flags |= TRACK_SOUND_NO_PAN;
    if (flags & SND_PLAY_OCCLUSION) t.Flags |= TRACK_OCCLUSION;
    if (flags & SND_PLAY_NO_CATEGORY_VOLUME) t.Flags |= TRACK_NO_CATEGORY_VOLUME;
    // The mute state in force applies to a sound that starts under it.
    if (m_MuteState & ((t.Flags & TRACK_LOOPING) ? SND_MUTE_LOOPS : SND_MUTE_SFX)) t.Flags |= TRACK_MUTED;
    // Rates come from data: kept within what the voices can play (eight times 32 kHz).
    const u32 rate = static_cast<u32>(s->SampleRate <= 0 ? 0 : s->SampleRate > 256000 ? 256000 : s->SampleRate);
    t.Frequency = rate;
    if (flags & SND_PLAY_RANDOM_PITCH) {
        // Converting a float beyond the integer's range is undefined, so the value is limited
        // first. The negated test also turns a value that is not a number into 0.
        auto bound = [](f32 v) { return !(v > 0.0f) ? 0 : v > 1.0e9f ? 1000000000 : static_cast<s32>(v); };
        // With a rate of 32000 and both factors at 0.1, the pitch is drawn between 28800 and
        // 35200.
        const s32 lo = bound(static_cast<f32>(rate) * (1.0f - m_FreqLower));
        const s32 hi = bound(static_cast<f32>(rate) * (1.0f + m_FreqUpper));
        const s32 f = Alea(lo, hi);
        t.Frequency = f > 0 ? static_cast<u32>(f) : 0u;
    }
    t.VolumeFactor = 1.0f;
    return result;
}

// ---- stopping ------------------------------------------------------------------------------------

void GCSoundManager_Z::StopSound(s32 track) {
    if (track < 0 || track >= SND_TRACK_COUNT) return;
    SndEmiter_Z& e = m_TrackExt[track];
    // The music's stream goes with its file; a dialogue's keeps the sound resource file open.
    if (m_Tracks[track].Flags & TRACK_STREAMED) e.Stream.Close(track == m_MusicTrack);
    // Reset only after the stream is closed, because Close is told whether this track is the
    // music's.
    if (track == m_MusicTrack) m_MusicTrack = -1;
    e.LipSync.Empty();
    if (e.vpb) {
        AXVPB* vpb = e.vpb;
        e.vpb = nullptr;  // before the library is told, so a re-entrant drop finds nothing
        AXSetVoiceState(vpb, AX_PB_STATE_STOP);
        MIXReleaseChannel(vpb);
        AXFreeVoice(vpb);
    }
    // Comes last, since the track's flags decided above whether there was a stream to close.
    FreeTrack(track);
}

// Frees the track of a sound whose voice has stopped. Streamed tracks are left out because Update
// ends them when their data runs out, and muted ones are kept.
void GCSoundManager_Z::CheckTrack(s32 track) {
    if (track < 0 || track >= SND_TRACK_COUNT) return;
    const Track_Z& t = m_Tracks[track];
    const SndEmiter_Z& e = m_TrackExt[track];
    if ((t.Flags & TRACK_STREAMED) || (t.Flags & TRACK_MUTED)) return;
    // A voice not yet started is also in the stop state, so Update calls this only after it has
    // started the pending ones.
    if (!e.vpb || e.vpb->state.load() == AX_PB_STATE_STOP) StopSound(track);
}

// Music and dialogue go on; only the sounds played from memory are stopped.
void GCSoundManager_Z::Clean() {
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i)
        if (m_Tracks[i].Used && !(m_Tracks[i].Flags & TRACK_STREAMED)) StopSound(i);
}

void GCSoundManager_Z::FreeSound(void* sound) {
    Sound_Z* s = static_cast<Sound_Z*>(sound);
    if (!s || s->AudioBlock == -1) return;
    GetSoundHost().FreeBlock(s->AudioBlock);
    // The mark of a sound without samples: PlaySound refuses it and a second FreeSound does
    // nothing.
    s->AudioBlock = -1;
}

// ---- state -----------------------------------------------------------------------------------------

void GCSoundManager_Z::SetMuteState(u32 bits) {
    // Kept so that PlaySound can mute sounds that start later.
    m_MuteState = bits;
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) {
        Track_Z& t = m_Tracks[i];
        if (!t.Used) continue;
        u32 bit;
        // Each track answers to one bit only. The streamed test comes first, so the looping flag
        // never decides for music or dialogue.
        if (t.Flags & TRACK_STREAMED) bit = i == m_MusicTrack ? SND_MUTE_MUSIC : SND_MUTE_STREAMS;
        else if (t.Flags & TRACK_LOOPING) bit = SND_MUTE_LOOPS;
        else bit = SND_MUTE_SFX;
        if (bits & bit) {
            t.Flags |= TRACK_MUTED;
            // Silent at once: a streamed track waiting on a failed read gets no volume update
            // until its reads go on again (a disc error mutes everything while it lasts).
            SetVolume(i, 0.0f);
            if (t.Flags & TRACK_STREAMED) m_TrackExt[i].Stream.SetVolume(0.0f, static_cast<f32>(VolumeToMixerInput(0.0f)));
        } else {
            // Only the flag is cleared here; the volume returns with the next Update that reaches
            // the track.
            t.Flags &= ~TRACK_MUTED;
        }
    }
}

// The time comes from the stream if one is attached, otherwise from the voice's position in its
// samples, and failing both from the time that Update has added up.
f32 GCSoundManager_Z::GetTrackTime(s32 track) {
    if (track < 0 || track >= SND_TRACK_COUNT) return 0.0f;
    const Track_Z& t = m_Tracks[track];
    if (!t.Used) return 0.0f;
    const SndEmiter_Z& e = m_TrackExt[track];
    Sound_Z* s = GetSoundHost().GetSound(t.Sound);
    if ((t.Flags & TRACK_STREAMED) && e.Stream.GetAudioBlock() != -1) return e.Stream.GetTime();
    if (!(t.Flags & TRACK_STREAMED) && e.vpb && s && s->AudioBlock != -1 && t.Frequency) {
        // The library counts addresses in nibbles, two to a byte, so both positions are halved
        // before they are compared.
        const u32 start = AXNibbleAddress(GetSoundHost().GetBlockAddress(s->AudioBlock)) / 2;
        const u32 at = e.vpb->currentAddress.load() / 2;
        // A position at or before the start counts as 0; the unsigned subtraction would otherwise
        // wrap to a huge time.
        const f32 bytes = at > start ? static_cast<f32>(at - start) : 0.0f;
        return bytes / 8.0f * 14.0f / static_cast<f32>(t.Frequency);
    }
    return t.PlayTime;
}

void GCSoundManager_Z::GetTrackName(s32, String_Z<256>& name) { name[0] = 0; }

s32 GCSoundManager_Z::VolumeToMixerInput(f32 volume) {
    if (volume > 1.0f) return 0;
    if (!(volume > 0.0f)) return -900;  // also a volume that is not a number
    // The cast drops the fraction: a volume of 0.5 gives -103, and 0.1 gives -345.
    return static_cast<s32>(150.0f * std::log(volume));
}

// The track must be a valid index, as it is not checked here. A track without a voice is left
// alone.
void GCSoundManager_Z::SetVolume(s32 track, f32 volume) {
    const Track_Z& t = m_Tracks[track];
    // A streamed track stays silent until Update has started it and cleared the pending flag.
    if ((t.Flags & TRACK_STREAMED) && (t.Flags & TRACK_START_PENDING)) volume = 0.0f;
    AXVPB* vpb = m_TrackExt[track].vpb;
    if (!vpb) return;
    // Written as a negation so that a volume that is not a number mutes the voice.
    if (!(volume > 0.0f)) {
        if (!MIXIsMute(vpb)) MIXMute(vpb);
        return;
    }
    if (MIXIsMute(vpb)) MIXUnMute(vpb);
    MIXSetInput(vpb, VolumeToMixerInput(volume));
}

// ---- the frame ---------------------------------------------------------------------------------------

void GCSoundManager_Z::Update(f32 seconds) {
    SoundManager_Z::Update(seconds);
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) {
        Track_Z& t = m_Tracks[i];
        if (!(t.Flags & TRACK_ACTIVE)) continue;
        GCSndStream_Z& stream = m_TrackExt[i].Stream;
        const bool streamed = (t.Flags & TRACK_STREAMED) && stream.GetAudioBlock() != -1;
        if (streamed && stream.Process(i)) continue;  // priming, reading or muted
        // Reached only when the stream is not holding the track back, so the play time, and the
        // lip-sync that follows it, stand still while a stream waits.
        t.PlayTime += seconds;
        f32 volume = 1.0f, pan = 0.0f;
        Vec3f direction(0.0f, 0.0f, 0.0f);
        UpdateTrack(seconds, i, volume, pan, direction);
        // Tested again so that a track which lost the flag in UpdateTrack gets no further voice
        // calls.
        if (!(t.Flags & TRACK_ACTIVE)) continue;
        // A muted track stays silent, the music too.
        const f32 trackVolume =
            (t.Flags & TRACK_MUTED) ? 0.0f : i == m_MusicTrack ? 0.6f * m_MusicVolume * m_MusicFadeFactor : volume;
        SetVolume(i, trackVolume);
        if (streamed) {
            const bool silent = !(trackVolume > 0.0f) || (t.Flags & TRACK_START_PENDING);
            stream.SetVolume(silent ? 0.0f : 1.0f, static_cast<f32>(VolumeToMixerInput(trackVolume)));
            stream.SetFrequency(static_cast<f32>(t.Frequency));
        }

        f32 x = direction.x, z = direction.z;
        const f32 n2 = x * x + z * z;
        // Only the horizontal direction counts, brought to length 1. Without one the division
        // would fail, so the sound is placed straight ahead.
        if (n2 > 0.000001f) {
            const f32 inv = 1.0f / std::sqrt(n2);
            x *= inv;
            z *= inv;
        } else {
            x = 0.0f;
            z = 1.0f;
        }
        AXVPB* vpb = m_TrackExt[i].vpb;
        if (vpb) {
            // A direction of x 3 and z 4 becomes 0.6 and 0.8, giving a pan of 102 and a span of
            // 115. Straight ahead gives 128, limited to 127, which is also the fixed value outside
            // surround.
            const s32 span = (m_SpeakerMode == SPEAKER_SURROUND && !(t.Flags & TRACK_FRONT_ONLY))
                                 ? ClampMix(static_cast<s32>(64.0f + 64.0f * z))
                                 : 127;
            MIXSetSPan(vpb, span);
            MIXSetPan(vpb, ClampMix(static_cast<s32>(64.0f + 64.0f * x)));
            // The ratio is relative to the 32 kHz output: a 48000 Hz sound advances 1.5 samples
            // for each one played.
            AXSetVoiceSrcRatio(vpb, static_cast<f32>(t.Frequency) / 32000.0f);
        }
        if (t.Flags & TRACK_START_PENDING) {
            // Started after volume, pan and pitch are set, so the first samples are not heard with
            // old settings.
            if (vpb) AXSetVoiceState(vpb, AX_PB_STATE_RUN);
            if (streamed) stream.Run();
            t.Flags &= ~TRACK_START_PENDING;
        }
        // A streamed track refills the half its voice left; once its data has ended it stops.
        if (streamed && stream.Swap() && !stream.StreamSwap()) {
            StopSound(i);
            // The track is already freed, so the check below must not see it.
            continue;
        }
        if (!(t.Flags & TRACK_STREAMED)) CheckTrack(i);
    }
}

// ---- callbacks ----------------------------------------------------------------------------------------

void GCSoundManager_Z::callbackDropVoice(void* voice) {
    // Answers the library when it takes a voice away: the track that holds it is stopped whole. A
    // stream can hold a voice besides the track's own, so it is asked too.
    GCSoundManager_Z* m = g_Instance;
    if (!m || !voice) return;
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i)
        if (m->m_TrackExt[i].vpb == voice || m->m_TrackExt[i].Stream.IsVpb(static_cast<AXVPB*>(voice))) {
            m->StopSound(i);
            return;
        }
}

void GCSoundManager_Z::callbackForAudioFrame() { MIXUpdateSettings(); }
