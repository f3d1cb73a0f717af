// The music of the console's sound manager: a stereo ".VAI" file streamed on one track at a time,
// its fades and the queued music (started by the generic manager when a fade-out ends).
#include <cstring>

#include "Engine/Core/File_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"

namespace {
// The whole flag word of music that is loaded but not started; PlayMusic looks for exactly this
// value.
constexpr u32 kMusicLoaded = TRACK_STREAMED;
constexpr u32 kMusicPlaying = 0x1A15;

// Fills in only the decoder's coefficients and first scale; the address, rate and loop blocks stay
// zero.
SndDatas_Z ChannelDatas(const VaiChannel_Z& c) {
    SndDatas_Z d = {};
    for (int i = 0; i < 16; ++i) d.Adpcm.a[i / 2][i % 2] = static_cast<u16>(c.Coefficients[i]);
    d.Adpcm.pred_scale = c.PredScale;
    return d;
}
// One buffer serves every load, so its bytes last only until the next one; what is needed later is
// decoded into the VaiHeader_Z.
u8 g_VaiHeader[VAI_HEADER_SIZE];
}  // namespace

// Reads the header directly, prepares a track with its stream, then hands the file to the stream
// manager. Returns the track, or -1 on failure.
s32 GCSoundManager_Z::LoadMusic(const char* name, u32) {
    if (!name) return -1;
    // Only one music track exists at a time, so the current one stops at once, without a fade.
    if (m_MusicTrack != -1) StopMusic(0.0f);
    String_Z<256> path;
    path.Sprintf("%s.VAI", name);
    VaiHeader_Z header;
    {
        File_Z file;
        bool ok = file.Open(path, 0x81);
        const s32 size = ok ? file.GetSize() : 0;
        // The size is tested before the read, and the header is decoded only if the read
        // succeeded.
        ok = ok && size >= static_cast<s32>(VAI_HEADER_SIZE) && file.Read(g_VaiHeader, VAI_HEADER_SIZE) &&
             ReadVaiHeader(g_VaiHeader, VAI_HEADER_SIZE, static_cast<u32>(size), header);
        file.Close();
        if (!ok) {
            Console_Z::PrintErrorString(0, "LoadMusic GetInfos Error %s", name);
            return -1;
        }
    }
    const s32 track = GetFreeTrack();
    if (track < 0) {
        Console_Z::PrintErrorString(0, "LoadMusic Not enough free track %s", name);
        return -1;
    }
    Track_Z& t = m_Tracks[track];
    SndEmiter_Z& e = m_TrackExt[track];
    t.Used = 1;
    t.Flags = kMusicLoaded;
    t.Frequency = header.SampleRate > 256000 ? 256000 : header.SampleRate;
    t.PlayTime = 0.0f;
    t.VolumeFactor = 1.0f;
    if (!e.vpb) e.vpb = AXAcquireVoice(31, callbackDropVoice, 0);
    if (!e.vpb) {
        FreeTrack(track);
        return -1;
    }
    const SndDatas_Z left = ChannelDatas(header.Left), right = ChannelDatas(header.Right);
    // The stream receives the track's voice and the decoder data of both channels.
    if (!e.Stream.SetVpb(e.vpb, &left, &right)) {
        StopSound(track);
        return -1;
    }
    e.Stream.Setup(name, Name_Z::GetID(".VAI", 0), 2.0f, static_cast<f32>(header.SampleRate), VAI_HEADER_SIZE,
                   header.DataSize);
    e.Stream.SetMarkers(header);
    // Set before the file is opened: if that fails, StopSound recognises the track as the music,
    // resets this to -1, and the return below reports it.
    m_MusicTrack = track;
    if (!gData.StreamMgr || !gData.StreamMgr->Open(path, &e.Stream, nullptr, 0, -1)) {
        Console_Z::PrintErrorString(0, "PlayMusic Failed OpenStream %s", name);
        StopSound(track);
    }
    return m_MusicTrack;
}

// With a fade-out and music playing, the new music is only queued, and the track returned is still
// that of the old one. Otherwise a loaded track of that name is used, or the file is loaded now.
s32 GCSoundManager_Z::PlayMusic(const char* name, u32 flags, f32 fadeOut, f32 fadeIn) {
    if ((gData.DebugFlags & DEBUG_DISABLE_MUSIC) || !name) return -1;
    if (fadeOut > 0.0f && m_MusicTrack != -1) {
        StopMusic(fadeOut);
        StartMusicFadeIn(fadeIn);
        // Comes after StopMusic, which queues an empty name itself.
        QueueMusic(name, flags);
        return m_MusicTrack;
    }
    s32 track = -1;
    const u32 vai = Name_Z::GetID(".VAI", 0);
    for (s32 i = SND_TRACK_COUNT - 1; i >= 0 && track < 0; --i) {
        const GCSndStream_Z& s = m_TrackExt[i].Stream;
        // Music already started has other flags and is not matched, so asking for it again loads
        // it anew.
        if (m_Tracks[i].Used && m_Tracks[i].Flags == kMusicLoaded && s.GetKind() == vai && !std::strcmp(s.GetName(), name))
            track = i;
    }
    if (track < 0) track = LoadMusic(name, flags);
    if (track < 0) return -1;
    Track_Z& t = m_Tracks[track];
    m_TrackExt[track].Stream.m_Flags = flags;
    t.Flags = kMusicPlaying;
    t.Sound = Sound_ZHdl();
    t.Node = Node_ZHdl();
    t.Bone = nullptr;
    m_MusicTrack = track;
    return track;
}

// A fade leaves the track playing and queues an empty name, so nothing follows; without a fade the
// track stops now. With no music playing, nothing happens.
void GCSoundManager_Z::StopMusic(f32 fade) {
    if (fade > 0.0f && m_MusicTrack != -1) {
        StartMusicFadeOut(fade);
        QueueMusic("", 0);
        return;
    }
    if (m_MusicTrack != -1) StopSound(m_MusicTrack);
}

f32 GCSoundManager_Z::GetMusicTime() { return m_MusicTrack != -1 ? GetTrackTime(m_MusicTrack) : 0.0f; }
