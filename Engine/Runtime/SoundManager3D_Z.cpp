// The sound manager's positioning: the range test, distance attenuation and pan for every
// viewport's camera, the per-track update, the music fades, and the debug lines.
#include "Engine/Runtime/SoundManager_Z.h"

#include "Engine/Runtime/SoundHost_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

// True unless at least one viewport in the node's world has its camera within the outer distance.
// The default limits are 1.5 times those in Compute3DVirtualization (1.5 and 36 against 1 and 24),
// so by default a sound 30 away passes this test although its attenuation there is already 0.
bool SoundManager_Z::IsOutOfRange(const Node_ZHdl& node, BoneNode_Z* bone) {
    SoundHost_Z& host = GetSoundHost();
    SoundPlacement_Z p;
    // A node that doesn't resolve counts as out of range. PlaySound and UpdateTrack therefore ask
    // for the placement first and test the range only when there is one.
    if (!host.GetPlacement(node, bone, p)) return true;
    f32 inner = 1.5f, outer = 36.0f;
    if (p.Inner != 0.0f || p.Outer != 0.0f) {
        inner = 1.5f * p.RangeScale * p.Inner;
        outer = 1.5f * p.RangeScale * p.Outer;
    }
    const s32 viewports = host.GetViewportCount();
    for (s32 v = 0; v < viewports; ++v) {
        SoundListener_Z l;
        if (!host.GetListener(v, l) || l.WorldId != p.WorldId) continue;
        const f32 d = SoundFastDistance((p.Position - l.CameraPosition).GetNorm2());
        // A degenerate range (outer = inner) puts every sound beyond the inner distance out of range.
        const f32 span = outer - inner;
        // Falls linearly from 1 at the inner distance to 0 at the outer one. With the defaults, a
        // distance of exactly 36 gives 0 and is still in range.
        const f32 level = span != 0.0f ? 1.0f - (d - inner) / span : (d <= inner ? 1.0f : -1.0f);
        if (level >= 0.0f) return false;
    }
    return true;
}

// Combines all viewports that share the node's world: attenuation is that of the best-placed
// camera, while pan and direction are averages. It also stores the distances in the track, where
// Draw reads the last one.
void SoundManager_Z::Compute3DVirtualization(s32 track, f32& attenuation, f32& pan, f32& third, Vec3f& direction) {
    attenuation = 0.0f;
    pan = 0.0f;
    third = 1.0f;
    direction = Vec3f(0.0f, 0.0f, 0.0f);
    if (track < 0 || track >= SND_TRACK_COUNT) return;
    Track_Z& t = m_Tracks[track];
    SoundHost_Z& host = GetSoundHost();
    SoundPlacement_Z p;
    // Without a position there is nothing to attenuate or pan, so the sound plays at full level in
    // the centre.
    if (!host.GetPlacement(t.Node, t.Bone, p) || p.WorldId < 0) {
        attenuation = 1.0f;
        return;
    }
    f32 inner = 1.0f, outer = 24.0f;
    if (p.Inner != 0.0f || p.Outer != 0.0f) {
        inner = p.WorldScale * p.Inner;
        outer = p.WorldScale * p.Outer;
    }
    t.InnerDistance = inner;
    t.OuterDistance = outer;
    const s32 viewports = host.GetViewportCount();
    for (s32 v = 0; v < viewports; ++v) {
        SoundListener_Z l;
        if (!host.GetListener(v, l) || l.WorldId != p.WorldId) continue;
        Vec3f local = l.View * p.Position;
        const f32 n2 = local.GetNorm2();
        f32 distance = SoundFastDistance(n2);
        t.Distance = distance;
        if ((t.Flags & TRACK_OCCLUSION) && l.HasOccluder) {
            // The zones come from the last Update, which keeps them for viewports 0 to 6. Later
            // viewports pass -1.
            const s32 zone = v < 7 ? m_ListenerZones[v] : -1;
            if (host.OccludeTrack(v, l.CameraPosition, p.Position, zone, t, track)) {
                // The occlusion factor scales the distance rather than the volume, so the curve
                // below applies to the changed path.
                distance *= t.OccFactor;
                t.Distance = distance;
            }
        }
        f32 a;
        if (t.Flags & TRACK_NO_ATTENUATION) {
            a = 1.0f;
        } else {
            const f32 d = distance - inner;
            // These two tests come before the division: when outer equals inner, one of them is
            // true for every distance, so the zero span is never divided by.
            if (d <= 0.0f) {
                a = 1.0f;
            } else if (d >= outer - inner) {
                a = 0.0f;
            } else {
                // The lower of a straight line and a 1/distance curve wins. With inner 1 and outer
                // 24, a distance of 12 gives 0.52 on the line and 1.2 / 12 = 0.1 on the curve, so
                // 0.1. Close to 24 the line is the lower one and brings the level down to 0.
                const f32 linear = 1.0f - d / (outer - inner);
                const f32 curveNear = 0.05f * outer > inner ? 0.05f * outer : inner;
                const f32 curve = curveNear / distance;
                a = linear < curve ? linear : curve;
            }
        }
        if (a > attenuation) attenuation = a;
        // The length test avoids dividing by nearly zero when the camera sits on the source; such
        // a viewport adds no pan.
        if (!(t.Flags & (TRACK_NO_PAN | TRACK_SOUND_NO_PAN)) && m_SpeakerMode != SPEAKER_MONO && n2 > 0.000001f) {
            // Scales the camera-space vector to length 0.9, so one viewport adds between -0.9 and
            // 0.9 to the pan. The unoccluded length is used here, as occlusion changes the
            // distance but not the direction.
            local *= 0.9f / SoundFastDistance(n2);
            direction += local;
            pan += local.x;
        }
    }
    // Divides by all viewports, including those that were skipped: with two viewports of which one
    // hears the sound, a pan of 0.9 becomes 0.45.
    if (viewports > 0) {
        pan /= static_cast<f32>(viewports);
        direction *= 1.0f / static_cast<f32>(viewports);
    }
    third = 1.0f;
}

// The volume is the product of category volume, track factor, attenuation and fade level.
// Direction is written only when the position is computed, so the caller should set it beforehand.
void SoundManager_Z::UpdateTrack(f32 seconds, s32 track, f32& volume, f32& pan, Vec3f& direction) {
    Track_Z& t = m_Tracks[track];
    // Dialogue volume needs both the streamed and the dialogue flag; other tracks follow the
    // effects volume.
    f32 category = ((t.Flags & TRACK_STREAMED) && (t.Flags & TRACK_DIALOG)) ? m_DlgVolume : m_SfxVolume;
    if (t.Flags & TRACK_NO_CATEGORY_VOLUME) category = 1.0f;
    volume = category * t.VolumeFactor;
    pan = 0.0f;
    if (t.Flags & TRACK_MUTED) {
        volume = 0.0f;
    } else {
        SoundPlacement_Z p;
        // A track whose node doesn't resolve skips the range test and attenuation and keeps its
        // volume with a centred pan.
        if (GetSoundHost().GetPlacement(t.Node, t.Bone, p)) {
            if (!(t.Flags & TRACK_NO_RANGE_TEST) && IsOutOfRange(t.Node, t.Bone)) {
                StopSound(track);
                return;
            }
            f32 attenuation, third;
            Compute3DVirtualization(track, attenuation, pan, third, direction);
            volume *= attenuation;
        }
    }
    if (t.Flags & TRACK_FADING) {
        // The level is applied before it is lowered. A 2-second fade has rate 0.5, so a 0.1-second
        // step plays at 1 and leaves 0.95 for the next one.
        volume *= t.FadeLevel;
        t.FadeLevel -= t.FadeRate * seconds;
        if (t.FadeLevel < 0.0f) StopSound(track);
    }
}

// Works out the music fade factor, then refreshes the listener zones. A running fade-out goes
// first; a fade-in doesn't count down until it is over.
void SoundManager_Z::Update(f32 seconds) {
    m_MusicFadeFactor = 1.0f;
    if (m_MusicFadeOutLeft != 0.0f) {
        m_MusicFadeOutLeft -= seconds;
        if (m_MusicFadeOutLeft < 0.0f) {
            m_MusicFadeOutLeft = 0.0f;
            m_MusicFadeFactor = 0.0f;
            // The old music is stopped before the queued one is started, and the queued one starts
            // without fades of its own.
            StopMusic(0.0f);
            if (m_QueuedMusic[0]) PlayMusic(m_QueuedMusic, m_QueuedMusicFlags, 0.0f, 0.0f);
        } else {
            // With 0.5 seconds left of a 2-second fade-out the factor is 0.25; the fade-in below
            // gives 0.75 at the same point.
            m_MusicFadeFactor = m_MusicFadeOutLeft / m_MusicFadeOutDuration;
        }
    } else if (m_MusicFadeInLeft != 0.0f) {
        m_MusicFadeInLeft -= seconds;
        if (m_MusicFadeInLeft < 0.0f) {
            m_MusicFadeInLeft = 0.0f;
            m_MusicFadeFactor = 1.0f;
        } else {
            m_MusicFadeFactor = (m_MusicFadeInDuration - m_MusicFadeInLeft) / m_MusicFadeInDuration;
        }
    }
    SoundHost_Z& host = GetSoundHost();
    const s32 viewports = host.GetViewportCount();
    // The zone is looked up once per viewport here rather than once per track. Resetting every
    // entry to -1 first keeps a viewport that has gone from leaving its old zone behind.
    for (s32 v = 0; v < 7; ++v) {
        m_ListenerZones[v] = -1;
        SoundListener_Z l;
        if (v < viewports && host.GetListener(v, l) && l.HasOccluder)
            m_ListenerZones[v] = host.GetListenerZone(v, l.CameraPosition);
    }
}

void SoundManager_Z::Draw(DrawInfo_Z&) {
    // The lines go to the debug text; the renderer shows it once it draws debug texts.
    if (!(gGlobals.DebugFlags & DEBUG_SOUND)) return;
    String_Z<256> line;
    line.Sprintf("FxVolume=%1.2f, DlgVolume=%1.2f, MusicVolume=%1.2f", m_SfxVolume, m_DlgVolume, m_MusicVolume);
    OSReport("%s\n", line.Get());
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) {
        const Track_Z& t = m_Tracks[i];
        if (!t.Used) {
            line.Sprintf("%2d - FREE", i);
        } else {
            line.Sprintf("%2d ", i);
            if (t.Flags & TRACK_MUTED) line.SprintfCat("MUTED ");
            if (t.Flags & TRACK_LINKED) line.SprintfCat("LINKED ");
            const f32 time = GetTrackTime(i);
            const f32 dialog = GetDlgDTime(i);
            String_Z<256> name;
            GetTrackName(i, name);
            // A negative dialogue time means there is none, and the plain track time is printed in
            // its place.
            line.SprintfCat("%3dV %8.3fs %6.3fd %5.1fm %s", static_cast<s32>(100.0f * t.VolumeFactor), time,
                            dialog >= 0.0f ? time - dialog : time, t.Distance, name.Get());
        }
        OSReport("%s\n", line.Get());
    }
}
