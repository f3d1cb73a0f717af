// Dialogue of the console's sound manager: mono lines streamed from the open sound resource file,
// their lip-sync values and their durations.
#include <cstring>

#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCSoundManager_Z.h"

namespace {
// The whole flag word of a line that is loaded but not yet played. PlayStreamSound compares it for
// equality, so a line that already plays is not picked again.
constexpr u32 kDialogLoaded = TRACK_DIALOG | TRACK_STREAMED;
constexpr u32 kDialogPlaying = 0x9315;
constexpr u32 kSgc = Name_Z::GetID(".SGC", 0);

// Both music and dialogue tracks are streamed; the kind given to Setup tells them apart. A null
// name matches any line, loaded or playing.
bool IsLine(const Track_Z& t, const GCSndStream_Z& s, const char* name) {
    return t.Used && (t.Flags & TRACK_STREAMED) && s.GetKind() == kSgc && (!name || !std::strcmp(s.GetName(), name));
}
}  // namespace

// Prepares a line on a free track and returns that track, or -1. Nothing sounds until
// PlayStreamSound changes the flags and Update starts the voice.
s32 GCSoundManager_Z::LoadStreamSound(const char* name) {
    if (!name) return -1;
    String_Z<256> key;
    key.Sprintf("%s.DSP", name);
    SBFEntry entry;
    // An entry whose values or samples lie outside its file would read beyond it.
    if (m_SoundBF.Get(key, entry) < 0 || !SBFEntryFits(entry, m_SoundBF.GetFileSize())) {
        Console_Z::PrintErrorString(0, "Dialog Load error ! File not found : %s", name);
        return -1;
    }
    const s32 track = GetFreeTrack();
    if (track < 0) return -1;
    Track_Z& t = m_Tracks[track];
    SndEmiter_Z& e = m_TrackExt[track];
    t.Used = 1;
    t.Flags = kDialogLoaded;
    t.Frequency = entry.SampleRate;
    t.PlayTime = 0.0f;
    t.VolumeFactor = 1.0f;
    if (!e.vpb) e.vpb = AXAcquireVoice(31, callbackDropVoice, 0);
    if (!e.vpb) {
        // No new voice or stream is held yet, so freeing the track is enough; a failure further
        // down needs StopSound to release the voice as well.
        FreeTrack(track);
        return -1;
    }
    SndDatas_Z d = {};
    // The flat list becomes eight pairs: coefficient 5 goes to a[2][1].
    for (int i = 0; i < 16; ++i) d.Adpcm.a[i / 2][i % 2] = static_cast<u16>(entry.Coefficients[i]);
    d.Adpcm.pred_scale = entry.PredScale;
    d.AdpcmLoop.loop_pred_scale = entry.LoopPredScale;
    if (!e.Stream.SetVpb(e.vpb, &d, nullptr)) {
        StopSound(track);
        return -1;
    }
    // The samples follow the lip-sync bytes: with Offset 60000, LipSyncSize 300 and Size 20300,
    // the stream covers 20000 bytes from 60300.
    e.Stream.Setup(name, kSgc, 1.0f, static_cast<f32>(entry.SampleRate), entry.Offset + entry.LipSyncSize,
                   entry.Size - entry.LipSyncSize);
    // Copies only the base part of the bank's stream, so this line reads from the file already
    // open and keeps its own playing state.
    static_cast<BaseStream_Z&>(e.Stream) = m_SoundBF.GetStream();
    e.LipSync.SetSize(entry.LipSyncSize, false);
    if (entry.LipSyncSize && e.LipSync.GetSize() == entry.LipSyncSize) {
        // Until the read has filled the array, a look-up of the lip-sync gives 0.
        std::memset(&e.LipSync[0], 0, entry.LipSyncSize);
        if (gData.StreamMgr) gData.StreamMgr->Read(&e.LipSync[0], static_cast<s32>(entry.Offset), entry.LipSyncSize, &e.Stream, -1);
    }
    // One call for each half of the stream's buffer, so both are asked for before the voice
    // starts.
    e.Stream.StreamSwap();
    e.Stream.StreamSwap();
    return track;
}

s32 GCSoundManager_Z::PlayStreamSound(const char* name, u32 flags, const Node_ZHdl& node, BoneNode_Z* bone,
                                      const ABC_AgentHdl& agent, s32 message) {
    if (!name) return -1;
    s32 track = -1;
    // The last track is tried first, and the search ends at the first match.
    for (s32 i = SND_TRACK_COUNT - 1; i >= 0 && track < 0; --i)
        if (m_Tracks[i].Flags == kDialogLoaded && IsLine(m_Tracks[i], m_TrackExt[i].Stream, name)) track = i;
    if (track < 0) track = LoadStreamSound(name);
    if (track < 0) return -1;
    Track_Z& t = m_Tracks[track];
    t.Used = 1;
    t.Sound = Sound_ZHdl();
    t.Node = node;
    t.Bone = bone;
    t.NotifyAgent = agent;
    t.NotifyMessage = message;
    t.Flags = kDialogPlaying;
    if (!(flags & SND_PLAY_PAN)) t.Flags |= TRACK_NO_PAN;
    if (!(flags & SND_PLAY_ATTENUATE)) t.Flags |= TRACK_NO_ATTENUATION;
    return track;
}

void GCSoundManager_Z::StopStreamSound(const char* name) {
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i)
        if (IsLine(m_Tracks[i], m_TrackExt[i].Stream, name)) StopSound(i);
}

bool GCSoundManager_Z::IsStreamPlaying(const char* name) {
    if (!name) return false;
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i)
        if (IsLine(m_Tracks[i], m_TrackExt[i].Stream, name)) return true;
    return false;
}

bool GCSoundManager_Z::IsAnyStreamPlaying() {
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i)
        if (IsLine(m_Tracks[i], m_TrackExt[i].Stream, nullptr)) return true;
    return false;
}

f32 GCSoundManager_Z::GetStreamSoundDuration(const char* name) {
    String_Z<256> key;
    key.Sprintf("%s.DSP", name ? name : "");
    SBFEntry entry;
    // The size test keeps the unsigned subtraction below from wrapping, and the rate test avoids a
    // division by zero.
    if (!name || m_SoundBF.Get(key, entry) < 0 || entry.LipSyncSize > entry.Size || !entry.SampleRate) {
        Console_Z::PrintErrorString(0, "Dialog Duration error ! File not found : %s", name ? name : "");
        return 0.0f;
    }
    // Eight ADPCM bytes hold 14 samples: 32000 bytes are 56000 samples, which last 1.75 seconds at
    // 32000 Hz.
    return static_cast<f32>(entry.Size - entry.LipSyncSize) / 8.0f * 14.0f / static_cast<f32>(entry.SampleRate);
}

// Gives 0 to 1 for the first streamed track on the node, or -1 when there is no such track or no
// value at its time.
f32 GCSoundManager_Z::GetLipSyncFromStream(const Node_ZHdl& node) {
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) {
        const Track_Z& t = m_Tracks[i];
        if (!t.Used || !(t.Flags & TRACK_STREAMED) || t.Node.GetValue() != node.GetValue()) continue;
        const SndEmiter_Z& e = m_TrackExt[i];
        // There are thirty values per second, so 2.5 seconds reads value 75; a stored 51 returns
        // 0.2.
        const s32 at = static_cast<s32>(30.0f * t.PlayTime);
        if (at >= 0 && at < e.LipSync.GetSize()) return static_cast<f32>(e.LipSync[at]) / 255.0f;
        return -1.0f;
    }
    return -1.0f;
}
