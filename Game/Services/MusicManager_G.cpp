// MusicManager_G: the music names, the jingle table, the entry operations and the state machine.
#include "Game/Services/MusicManager_G.h"

#include <cctype>
#include <cstring>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"

namespace {
// The jingles' file names: a fixed table of 32 entries, the ones not listed empty.
const char kMusicJingleNames[MusicManager_G::NbJingles][16] = {"", "SUCCESS", "FAILED", "MISSOPEN", "MISSBEGI", "INTERM"};

// The terminators are compared like any other character, so "AB" against "ABC" fails where 0 meets
// 'c'. The casts keep characters above 127 from reaching tolower as negative values, which it does
// not accept.
bool MusicSameNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a)), cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return false;
        if (!ca) return true;
    }
}
}  // namespace

// The '#' keeps this apart from real names: AddMusicName and the console word check both refuse
// that character.
const char* const MusicManager_G::SkipRtcName = "##SKIP##";

MusicManager_G::~MusicManager_G() { MusicNames.Flush(); }

void MusicManager_G::Init() {
    if (gGlobals.Cons) {
        gGlobals.Cons->AddCommand("SetRtcMusic", &MusicManager_G::SetRtcMusicCommand, "No music filename");
        gGlobals.Cons->AddCommand("SetRtcSBF", &MusicManager_G::SetRtcSBFCommand, "No bigfile name");
    }
    Manipulator_Z::Init();
    SetGroup(0);
    ZoneChanged = false;
    MusicStarted = false;
    MusicState = 0;
    SilenceTime = 0.0f;
    JingleId = JINGLE_NONE;
    JingleAgent = ABC_AgentHdl();
    JingleMessage = 0;
    MusicZone = 0;
    RtcMusicName.Empty();
    MusicNames.Flush();
    // Must follow the Flush, so that the empty name gets index 0. AddMusicName answers 0 for a
    // refused name, and Update treats zone 0 as no music, so both end in silence.
    AddMusicName("");
}

const char* MusicManager_G::GetJingleName(s32 jingle) {
    return jingle >= 0 && jingle < NbJingles ? kMusicJingleNames[jingle] : "";
}

const char* MusicManager_G::GetMusicName(s32 index) const {
    return index >= 0 && index < MusicNames.GetSize() ? static_cast<const char*>(MusicNames[index]) : "";
}

s32 MusicManager_G::AddMusicName(const char* name) {
    if (!name) name = "";
    const size_t n = std::strlen(name);
    // 255 characters and the terminator fill the String_Z<256> entry exactly. An empty name
    // passes, since the loop has nothing to check.
    bool plain = n < 256;
    for (size_t i = 0; plain && i < n; ++i)
        plain = std::isalnum(static_cast<unsigned char>(name[i])) || name[i] == '_';
    if (!plain) {
        ExceptionFonc_Z("music name", __FILE__, __LINE__, "Music name refused: letters, digits and '_' only, at most 255");
        return 0;
    }
    for (s32 i = 0; i < MusicNames.GetSize(); ++i)
        if (MusicSameNoCase(MusicNames[i], name)) return i;
    // Only a name not found above is appended, so indices already given out stay valid. When no
    // entry can be added the answer is 0, the empty name.
    const s32 at = MusicNames.Add();
    if (at < 0) return 0;
    MusicNames[at].StrCpy(name);
    return at;
}

bool MusicManager_G::MoviePlaying() { return gGlobals.MovieMgr && gGlobals.MovieMgr->IsPlaying(); }
bool MusicManager_G::IsMusicPlaying() { return gGlobals.SoundMgr && gGlobals.SoundMgr->IsMusicPlaying(); }
void MusicManager_G::SoundStopMusic(f32 fade) {
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->StopMusic(fade);
}

void MusicManager_G::SetMusicZone(s32 zone) {
    // A zone asked for during a movie is dropped, not kept for later: the caller has to ask again
    // once the movie is over.
    if (MoviePlaying() || zone == MusicZone) return;
    MusicZone = zone;
    ZoneChanged = true;
}

void MusicManager_G::PlayJingle(Jingle_Z jingle, ABC_Agent* agent, int message) {
    // Cancelling keeps JingleAgent and JingleMessage, so the agent is still sent its message when
    // state 12 has waited out the fade and state 13 runs.
    if (jingle == JINGLE_NONE && MusicState == 10) {
        SoundStopMusic(0.4f);
        MusicState = 12;
        return;
    }
    // A jingle asked for while another is pending or playing overwrites its agent and message, so
    // the earlier agent is not told.
    JingleId = jingle;
    JingleAgent = agent ? ABC_AgentHdl(agent->GetHandle()) : ABC_AgentHdl();
    JingleMessage = message;
    MusicState = 9;
}

void MusicManager_G::SetRtcMusic(const char* name) {
    RtcMusicName.StrCpy(name ? name : "");
    SoundStopMusic(0.0f);
    MusicState = 4;
}

void MusicManager_G::SkipRtcMusic() {
    RtcMusicName.StrCpy(SkipRtcName);
    MusicState = 7;
}

void MusicManager_G::StartRtcMusic() {
    // A call made in state 4, while the old music is still ending, is ignored and not remembered.
    // The caller must call again once Update has reached state 5.
    if (MusicState != 5) return;
    StartMusic(RtcMusicName, 0, 0.0f, 0.0f);
    MusicState = 6;
}

void MusicManager_G::StartMusic(const char* name, u32 flags, f32 a, f32 b) {
    String_Z<512> path;
    path.Sprintf("%s%s", "\\MUSIC\\", name ? name : "");
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->PlayMusic(path, flags, a, b);
    // Set even without a sound manager. State 10 then finds nothing playing on its next pass and
    // moves on, so the jingle's agent is still told.
    MusicStarted = true;
}

void MusicManager_G::StopMusic() {
    SoundStopMusic(0.0f);
    MusicStarted = false;
}

// Each call runs one state, and a new state takes effect on the next call. With dt 0.5 from
// silence, the fifth call passes 2 seconds (2.0 itself is not enough), the sixth stops the music
// and the seventh can start the zone's.
void MusicManager_G::Update(f32 dt) {
    switch (MusicState) {
    case 0:
        // The time also grows while the zone is 0, so a zone set after a long silence starts
        // without another full wait.
        SilenceTime += dt;
        if (SilenceTime > SilenceBeforeMusic && MusicZone != 0 && !IsMusicPlaying()) MusicState = 1;
        break;
    case 1:
        SoundStopMusic(0.8f);
        // Left set, this would send state 3 straight back here and restart the music again and
        // again.
        ZoneChanged = false;
        MusicState = 2;
        break;
    case 2:
        if (IsMusicPlaying()) break;
        // A zone beyond the names plays nothing, as zone 0.
        if (MusicZone <= 0 || MusicZone >= MusicNames.GetSize()) {
            // With three names, zones 1 and 2 play and zone 3 comes here. MusicZone is kept, so
            // state 0 tries again after the pause.
            MusicState = 0;
            SilenceTime = 0.0f;
            MusicStarted = false;
        } else {
            StartMusic(MusicNames[MusicZone], ZoneMusicFlags, 0.0f, 0.0f);
            MusicState = 3;
        }
        break;
    case 3:
        if (ZoneChanged) MusicState = 1;
        break;
    case 4:
        if (!IsMusicPlaying()) MusicState = 5;
        break;
    case 5:
        // Holds until a method changes the state, normally StartRtcMusic or SkipRtcMusic.
        break;
    case 6:
        if (!IsMusicPlaying()) MusicState = 8;
        break;
    case 7:
        if (IsMusicPlaying()) SoundStopMusic(0.2f);
        MusicState = 8;
        break;
    case 8:
        if (!IsMusicPlaying()) {
            MusicState = 0;
            // Cleared so that the zone music waits the full pause again after the cutscene.
            SilenceTime = 0.0f;
            MusicStarted = false;
        }
        break;
    case 9:
        // Clears MusicStarted as well, which is how state 10 knows that its jingle has not been
        // started yet.
        StopMusic();
        MusicState = 10;
        break;
    case 10:
        // The first pass starts the jingle and later passes wait for its end. Without
        // MusicStarted, the silence before the jingle would be taken for its end.
        if (!MusicStarted) StartMusic(GetJingleName(JingleId), 0, 0.0f, 0.0f);
        else if (!IsMusicPlaying()) MusicState = 13;
        break;
    case 11:
        break;
    case 12:
        if (!IsMusicPlaying()) MusicState = 13;
        break;
    case 13:
        // The agent is kept by handle: one gone since the jingle began is told nothing.
        if (ABC_Agent* agent = static_cast<ABC_Agent*>(JingleAgent.GetPtr()); agent && gGlobals.ScriptMgr)
            gGlobals.ScriptMgr->Send(JingleMessage, agent, 0.0f);
        JingleId = JINGLE_NONE;
        JingleAgent = ABC_AgentHdl();
        JingleMessage = 0;
        MusicState = 0;
        SilenceTime = 0.0f;
        MusicStarted = false;
        break;
    default:
        break;
    }
}
