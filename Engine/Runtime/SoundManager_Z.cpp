// The sound manager: tracks, playing and stopping, categories, life cycle and the status texts.
#include "Engine/Runtime/SoundManager_Z.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/SoundHost_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

namespace {

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// The words of the console's current command line (word 0 the command).
struct ConsoleWords {
    // The pointers come from the console and aren't owned; entries beyond Count stay null.
    const char* Words[CONSOLE_MAX_PARAMS] = {};
    s32 Count = 0;
    // Without a console the count stays 0, which the commands that need a name or an id refuse.
    ConsoleWords() {
        if (!gGlobals.Cons) return;
        const s32 n = gGlobals.Cons->GetNbParam();
        // Words beyond the array's size are dropped, so the loop can't write past it.
        Count = n < CONSOLE_MAX_PARAMS ? n : CONSOLE_MAX_PARAMS;
        for (s32 i = 0; i < Count; ++i) Words[i] = gGlobals.Cons->GetParamStr(static_cast<u32>(i));
    }
};

// The console calls a function without parameters. These wrappers gather the words and pass them
// on, which lets the Command functions run on any word list, without a console.
bool RunPlayMusic() {
    const ConsoleWords w;
    return SoundManager_Z::CommandPlayMusic(w.Count, w.Words);
}
bool RunPlayDialog() {
    const ConsoleWords w;
    return SoundManager_Z::CommandPlayDialog(w.Count, w.Words);
}
bool RunStopMusic() {
    const ConsoleWords w;
    return SoundManager_Z::CommandStopMusic(w.Count, w.Words);
}
bool RunOpenSBF() {
    const ConsoleWords w;
    return SoundManager_Z::CommandOpenSBF(w.Count, w.Words);
}
bool RunCloseSBF() {
    const ConsoleWords w;
    return SoundManager_Z::CommandCloseSBF(w.Count, w.Words);
}

// GetUsedTrackString hands out this one buffer, so each call overwrites the text of the one
// before.
char SndMgrStatusString[64];

}  // namespace

// Zero, negative and NaN input give 0, so no caller gets a NaN from the root; 9 gives 3.
f32 SoundFastDistance(f32 squaredLength) { return squaredLength > 0.0f ? std::sqrt(squaredLength) : 0.0f; }

// FreeTrack puts every slot in its idle state, including the occlusion zones at -1. The commands
// are registered only if the console already exists at this point.
SoundManager_Z::SoundManager_Z() {
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) FreeTrack(i);
    if (gGlobals.Cons) {
        gGlobals.Cons->AddCommand("PlayMUsic", RunPlayMusic, " MusicName");
        gGlobals.Cons->AddCommand("PlayDIalog", RunPlayDialog, " Id");
        gGlobals.Cons->AddCommand("StopMUsic", RunStopMusic, " MusicName");
        gGlobals.Cons->AddCommand("OpenSBF", RunOpenSBF, " BigFileName");
        gGlobals.Cons->AddCommand("CloseSBF", RunCloseSBF, "No Comment");
    }
}

SoundManager_Z::~SoundManager_Z() = default;

// ---- life cycle ----------------------------------------------------------------------------------

bool SoundManager_Z::Init() { return true; }
// Passes on to the base class only; freeing the tracks is left to Clean.
void SoundManager_Z::Shut() { ClassNameResManager_Z::Shut(); }
void SoundManager_Z::MarkHandles() { ClassNameResManager_Z::MarkHandles(); }
void SoundManager_Z::Minimize() { ClassNameResManager_Z::Minimize(); }
void SoundManager_Z::CloseFrame() {}
void SoundManager_Z::CheckTrack(s32) {}
void SoundManager_Z::Reset() {}

// Freeing a track may send a message to its agent, so the sound host must still be usable here.
void SoundManager_Z::Clean() {
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) FreeTrack(i);
}

// ---- tracks ----------------------------------------------------------------------------------------

s32 SoundManager_Z::GetFreeTrack() {
    // Slots below m_FirstTrack are never handed out by this search.
    for (s32 i = m_FirstTrack; i < SND_TRACK_COUNT; ++i)
        if (!m_Tracks[i].Used) return i;
    // With no free slot, the track that has played longest is given up. Streamed, looping and
    // linked tracks are spared. On equal times the lowest index wins: times of 2, 5 and 5 give the
    // second slot.
    s32 best = -1;
    for (s32 i = m_FirstTrack; i < SND_TRACK_COUNT; ++i) {
        const Track_Z& t = m_Tracks[i];
        if (t.Flags & (TRACK_STREAMED | TRACK_LOOPING | TRACK_LINKED)) continue;
        if (best < 0 || t.PlayTime > m_Tracks[best].PlayTime) best = i;
    }
    // Every candidate is protected; PlaySound counts this as a refused play.
    if (best < 0) return -1;
    // Stopping comes before freeing because FreeTrack wipes the slot's sound and flags.
    StopSound(best);
    FreeTrack(best);
    return best;
}

void SoundManager_Z::FreeTrack(s32 track) {
    if (track < 0 || track >= SND_TRACK_COUNT) return;
    Track_Z& t = m_Tracks[track];
    // The agent is told before the slot is wiped. Its handle is cleared below, so freeing the same
    // slot again sends no second message.
    if (t.NotifyAgent != 0) GetSoundHost().Notify(t.NotifyAgent, t.NotifyMessage, SND_FREE_MESSAGE_VALUE);
    t.Flags = 0;
    t.Used = 0;
    t.Sound = Sound_ZHdl();
    t.Node = Node_ZHdl();
    t.Bone = nullptr;
    t.PlayTime = 0.0f;
    t.Distance = 0.0f;
    t.NotifyAgent = ABC_AgentHdl();
    for (s32& z : t.OccZones) z = -1;
    t.OccFactor = 1.0f;
}

// With a negative track all slots are searched. With a track number, only that slot is checked,
// and a number whose slot now holds another sound, node or bone gives -1.
s32 SoundManager_Z::FindTrack(const Sound_ZHdl& sound, const Node_ZHdl& node, BoneNode_Z* bone, s32 track) {
    auto matches = [&](const Track_Z& t) { return t.Used && t.Sound == sound && t.Node == node && t.Bone == bone; };
    if (track >= 0) return track < SND_TRACK_COUNT && matches(m_Tracks[track]) ? track : -1;
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i)
        if (matches(m_Tracks[i])) return i;
    return -1;
}

// ---- playing and stopping --------------------------------------------------------------------------

s32 SoundManager_Z::PlaySound(Sound_ZHdl& sound, u32 flags, const Node_ZHdl& node, BoneNode_Z* bone) {
    SoundPlacement_Z placement;
    // The range and duplicate tests need a placed node. Without one, each call takes a track of
    // its own, so the same sound can overlap itself.
    if (GetSoundHost().GetPlacement(node, bone, placement)) {
        if (!(flags & SND_PLAY_NO_RANGE_TEST) && IsOutOfRange(node, bone)) return -1;
        const s32 found = FindTrack(sound, node, bone, -1);
        if (found >= 0) return found + SND_TRACK_COUNT;
    }
    const s32 track = GetFreeTrack();
    if (track < 0) {
        // GetUsedTrackString reports this count and resets it.
        ++m_RefusedPlays;
        Console_Z::PrintErrorString(0, "Not enough free track");
        return -1;
    }
    // GetFreeTrack only finds the slot; setting Used is what claims it, so no other request may
    // come in between.
    Track_Z& t = m_Tracks[track];
    t.Used = 1;
    t.Sound = sound;
    t.Node = node;
    t.Bone = bone;
    t.PlayTime = 0.0f;
    return track;
}

// Stops the first track with this sound and node, whatever its bone. A negative fade stops at
// once; otherwise UpdateTrack carries out the fade. Answers the track, or -1 when the sound
// doesn't resolve or isn't playing there.
s32 SoundManager_Z::StopSound(Sound_ZHdl& sound, const Node_ZHdl& node, f32 fade) {
    if (!GetSoundHost().GetSound(sound)) return -1;
    s32 track = -1;
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i)
        if (m_Tracks[i].Used && m_Tracks[i].Sound == sound && m_Tracks[i].Node == node) {
            track = i;
            break;
        }
    if (track < 0) return -1;
    if (fade < 0.0f) {
        StopSound(track);
    } else {
        Track_Z& t = m_Tracks[track];
        // The track stays in use while it fades. A fade of 2 seconds gives a rate of 0.5 per
        // second, starting from level 1.
        t.Flags |= TRACK_FADING;
        // A fade of 0 ends at the next update: an infinite rate takes the level below 0 at once.
        t.FadeRate = fade > 0.0f ? 1.0f / fade : INFINITY;
        t.FadeLevel = 1.0f;
    }
    return track;
}

// Does nothing in this class: the slot stays marked as used until FreeTrack clears it.
void SoundManager_Z::StopSound(s32) {}

// Streamed tracks are left alone. With loopingOnly, a track whose sound doesn't resolve is left
// too, since its looping can't be asked.
void SoundManager_Z::StopSoundOnNode(const Node_ZHdl& node, bool loopingOnly) {
    for (s32 i = 0; i < SND_TRACK_COUNT; ++i) {
        Track_Z& t = m_Tracks[i];
        if (!t.Used || (t.Flags & TRACK_STREAMED) || t.Node != node) continue;
        if (loopingOnly) {
            Sound_Z* s = GetSoundHost().GetSound(t.Sound);
            if (!s || !s->IsLooping()) continue;
        }
        // A copy, because StopSound takes a changeable reference and the slot's own handle could
        // be cleared during the stop.
        Sound_ZHdl sound = t.Sound;
        StopSound(sound, node, -1.0f);
    }
}

s32 SoundManager_Z::CreateSound(Sound_ZHdl&) { return 0; }
void SoundManager_Z::FreeSound(void*) {}

void SoundManager_Z::SetPitchRatio(f32 ratio, const Sound_ZHdl& sound, const Node_ZHdl& node, BoneNode_Z* bone,
                                   s32 track) {
    const s32 found = FindTrack(sound, node, bone, track);
    if (found < 0) return;
    Sound_Z* s = GetSoundHost().GetSound(sound);
    if (!s) return;
    // The ratio is relative to the sound's own rate: 1.5 on a 22050 Hz sound gives 33075.
    const f32 frequency = ratio * static_cast<f32>(s->SampleRate);
    // Converting a float outside the range of u32 is undefined, so the value is limited first.
    // Zero, negative and NaN become 0, and anything from 4e9 up becomes 4000000000, which still
    // fits.
    m_Tracks[found].Frequency = !(frequency > 0.0f) ? 0u : frequency >= 4.0e9f ? 4000000000u : static_cast<u32>(frequency);
}

// The factor is stored as given, without the 0 to 1 limit of the category volumes. Nothing happens
// when no track matches.
void SoundManager_Z::SetVolumeFactor(f32 factor, const Sound_ZHdl& sound, const Node_ZHdl& node, BoneNode_Z* bone,
                                     s32 track) {
    const s32 found = FindTrack(sound, node, bone, track);
    if (found >= 0) m_Tracks[found].VolumeFactor = factor;
}

// ---- through the class dictionaries ------------------------------------------------------------------

s32 SoundManager_Z::PlaySoundInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId, u32 flags, BoneNode_Z* bone) {
    // A negative id means no class, so the lookup is skipped.
    if (classId < 0) return -1;
    Sound_ZHdl sound = GetObjectInClass(classId, soundNameId);
    // The answer follows PlaySound, including the added SND_TRACK_COUNT for a sound that already
    // plays.
    return PlaySound(sound, flags, node, bone);
}

void SoundManager_Z::StopSoundInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId) {
    if (classId < 0) return;
    Sound_ZHdl sound = GetObjectInClass(classId, soundNameId);
    // The negative fade asks for an immediate stop.
    StopSound(sound, node, -1.0f);
}

void SoundManager_Z::SetPitchRatioInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId, f32 ratio,
                                          BoneNode_Z* bone) {
    if (classId < 0) return;
    // Passing -1 as the track makes FindTrack search all slots.
    SetPitchRatio(ratio, GetObjectInClass(classId, soundNameId), node, bone, -1);
}

void SoundManager_Z::SetVolumeFactorInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId, f32 factor,
                                            BoneNode_Z* bone) {
    if (classId < 0) return;
    SetVolumeFactor(factor, GetObjectInClass(classId, soundNameId), node, bone, -1);
}

bool SoundManager_Z::GetSoundIsPlayingInClass(const Node_ZHdl& node, s32 classId, s32 soundNameId, BoneNode_Z* bone) {
    if (classId < 0) return false;
    // The bone must match as well: a sound playing on another bone of the same node doesn't count.
    return FindTrack(GetObjectInClass(classId, soundNameId), node, bone, -1) >= 0;
}

// ---- categories and state -----------------------------------------------------------------------------

void SoundManager_Z::SetMuteState(u32 bits) { m_MuteState = bits; }
// The category volumes are limited on the way in, so UpdateTrack can multiply by them unchecked;
// 1.4 is stored as 1.
void SoundManager_Z::SetSfxVol(f32 v) { m_SfxVolume = Clamp01(v); }
f32 SoundManager_Z::GetSfxVol() { return m_SfxVolume; }
void SoundManager_Z::SetDlgVol(f32 v) { m_DlgVolume = Clamp01(v); }
f32 SoundManager_Z::GetDlgVol() { return m_DlgVolume; }
void SoundManager_Z::SetMusicVol(f32 v) { m_MusicVolume = Clamp01(v); }
f32 SoundManager_Z::GetMusicVol() { return m_MusicVolume; }
void SoundManager_Z::SetRandomFreqScale(f32 lower, f32 upper) {
    m_FreqLower = lower;
    m_FreqUpper = upper;
}

f32 SoundManager_Z::GetTrackTime(s32 track) {
    // A bad index answers 0 rather than reading outside the array.
    return track >= 0 && track < SND_TRACK_COUNT ? m_Tracks[track].PlayTime : 0.0f;
}
void SoundManager_Z::GetTrackName(s32, String_Z<256>& name) { name[0] = 0; }
// Negative stands for no dialogue time, which Draw tests for.
f32 SoundManager_Z::GetDlgDTime(s32) { return -1.0f; }

// The number in brackets is the plays refused since the previous call: after two refusals it shows
// 2, and 0 if asked again straight away. Reading the text therefore changes state, so two readers
// would take counts from each other.
const char* SoundManager_Z::GetUsedTrackString() {
    s32 used = 0;
    for (s32 i = m_FirstTrack; i < SND_TRACK_COUNT; ++i)
        if (m_Tracks[i].Used) ++used;
    std::snprintf(SndMgrStatusString, sizeof SndMgrStatusString, "Snd Tracks: %d/%d (%d)", used, SND_TRACK_COUNT,
                  m_RefusedPlays);
    m_RefusedPlays = 0;
    return SndMgrStatusString;
}

// ---- streams and music: the empty answers ----------------------------------------------------------

s32 SoundManager_Z::OpenStreamBF(const char*) { return -1; }
void SoundManager_Z::CloseStreamBF() {}
s32 SoundManager_Z::LoadStreamSound(const char*, u32, const Node_ZHdl&, BoneNode_Z*, const ABC_AgentHdl&, s32) { return -1; }
// The negative answer means no stream was started; CommandPlayDialog turns it into false.
s32 SoundManager_Z::PlayStreamSound(const char*, u32, const Node_ZHdl&, BoneNode_Z*, const ABC_AgentHdl&, s32) { return -1; }
void SoundManager_Z::StopStreamSound(s32, f32) {}
f32 SoundManager_Z::GetStreamSoundDuration(s32) { return 0.0f; }
bool SoundManager_Z::IsStreamPlaying(s32) { return false; }
bool SoundManager_Z::IsAnyStreamPlaying() { return false; }
s32 SoundManager_Z::LoadMusic(const char*, u32) { return -1; }
s32 SoundManager_Z::PlayMusic(const char*, u32, f32, f32) { return -1; }
s32 SoundManager_Z::SkipMusic(const char*) { return -1; }
s32 SoundManager_Z::SkipMusicQueueSize() { return -1; }
f32 SoundManager_Z::GetMusicTime() { return 0.0f; }
void SoundManager_Z::StopMusic(f32) {}
bool SoundManager_Z::IsMusicPlaying() { return false; }
f32 SoundManager_Z::GetLipSyncFromStream(s32) { return -1.0f; }

// Duration and time left start equal, so the factor falls from 1 as Update counts down. Zero or
// negative seconds store 0, which Update takes as no fade: the music isn't stopped then.
void SoundManager_Z::StartMusicFadeOut(f32 seconds) {
    m_MusicFadeOutDuration = m_MusicFadeOutLeft = seconds > 0.0f ? seconds : 0.0f;
}
// The factor rises from 0 to 1. If a fade-out is running, Update finishes that before counting
// this one down.
void SoundManager_Z::StartMusicFadeIn(f32 seconds) {
    m_MusicFadeInDuration = m_MusicFadeInLeft = seconds > 0.0f ? seconds : 0.0f;
}
// Only remembers the request; Update plays it when a fade-out ends. A later call replaces the
// earlier name, and null or an empty name leaves nothing queued. The "%s" format keeps a percent
// sign in the name from being read as a format.
void SoundManager_Z::QueueMusic(const char* name, u32 flags) {
    m_QueuedMusic.Sprintf("%s", name ? name : "");
    m_QueuedMusicFlags = flags;
}

// ---- console commands ----------------------------------------------------------------------------------

namespace {
// Changes the string in place and touches only ASCII letters, whose two cases lie 32 apart ('a'
// 97, 'A' 65).
void UpperCase(String_Z<256>& s) {
    for (char* c = s.Get(); *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 32);
}
bool NoCaseEqual(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char x = (*a >= 'a' && *a <= 'z') ? char(*a - 32) : *a;
        const char y = (*b >= 'a' && *b <= 'z') ? char(*b - 32) : *b;
        if (x != y) return false;
    }
    // The loop ends when either word does, so this last test tells a word from a longer one:
    // "LOOP" and "LOOPS" compare 0 with 'S' and differ.
    return *a == *b;
}
// The whole word must be a number: "12" passes, "12x" doesn't. The value may have been written
// even when the answer is false.
bool ParseNumber(const char* word, f32& value) {
    if (!word || !*word) return false;
    char* end = nullptr;
    value = std::strtof(word, &end);
    return end && *end == 0;
}
}  // namespace

bool SoundManager_Z::CommandPlayMusic(s32 count, const char* const* words) {
    // Word 0 is the command itself, so a name needs a count of at least 2.
    if (count < 2 || !gGlobals.SoundMgr) return false;
    String_Z<256> name;
    name.Sprintf("%s", words[1]);
    UpperCase(name);
    // The third word is optional and matched without regard to case; any other word there keeps
    // the flag of 256.
    const u32 flags = (count >= 3 && NoCaseEqual(words[2], "NO_LOOP")) ? 0u : 256u;
    // The result is ignored: true means that the request was passed on, not that music plays.
    gGlobals.SoundMgr->PlayMusic(name, flags, 0.0f, 0.0f);
    return true;
}

bool SoundManager_Z::CommandPlayDialog(s32 count, const char* const* words) {
    f32 id;
    // The count is tested first, so words[1] is read only when it exists.
    if (count != 2 || !ParseNumber(words[1], id) || !gGlobals.SoundMgr) return false;
    String_Z<256> name;
    // A fraction is cut off, so 12.7 asks for "TT 12".
    name.Sprintf("TT %d", static_cast<s32>(id));
    return gGlobals.SoundMgr->PlayStreamSound(name, 0, Node_ZHdl(), nullptr, ABC_AgentHdl(), 0) >= 0;
}

// The words are ignored, so a name given to the command makes no difference; without a sound
// manager it still answers true.
bool SoundManager_Z::CommandStopMusic(s32, const char* const*) {
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->StopMusic(0.0f);
    return true;
}

bool SoundManager_Z::CommandOpenSBF(s32 count, const char* const* words) {
    if (count < 2 || !gGlobals.SoundMgr) return false;
    String_Z<256> name;
    name.Sprintf("%s", words[1]);
    UpperCase(name);
    // As with PlayMusic, a failed opening isn't reported to the console.
    gGlobals.SoundMgr->OpenStreamBF(name);
    return true;
}

// Closing takes no name and answers true even when there is no sound manager.
bool SoundManager_Z::CommandCloseSBF(s32, const char* const*) {
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->CloseStreamBF();
    return true;
}
