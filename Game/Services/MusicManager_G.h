// MusicManager_G: the choice of the streamed music: the music of the current music zone (a level's
// music, set by the level and menu flow), jingles that cut in and give it back, and a cutscene's own
// music. It keeps the music names the levels declare ("AddMUSIC") and drives the sound manager's
// music player with a small state machine that fades, waits for silence and restarts:
//   0 silence (2 s, then the zone music)  1 zone music to (re)start  2 waiting for silence
//   3 zone music playing  4 cutscene music asked for  5 cutscene music ready  6 cutscene music
//   playing  7 cutscene music skipped  8 waiting for the end  9 jingle asked for  10 jingle
//   11 none  12 jingle cancelled  13 jingle over (its agent is told).
//
// One instance, made by the script manager at start-up (Init: group 0, the console commands
// "SetRtcMusic" and "SetRtcSBF"). Music files are "\MUSIC\" and the name. A zone beyond the names
// plays nothing, as zone 0; a jingle outside the table plays the empty name. The jingle's agent is
// kept by handle: an agent gone by the jingle's end is told nothing. Everything runs on the frame's
// dt. Main thread only.
#pragma once

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

// The jingles.
enum Jingle_Z : s32 {
    JINGLE_NONE = 0,
    JINGLE_SUCCESS = 1,
    JINGLE_FAILED = 2,
    JINGLE_MISSOPEN = 3,
    JINGLE_MISSBEGI = 4,
    JINGLE_INTERM = 5,
};

class MusicManager_G : public Manipulator_Z {
public:
    static constexpr s32 NbJingles = 32;
    static constexpr s32 NbStates = 14;
    // Seconds of silence before the zone music comes (back).
    static constexpr f32 SilenceBeforeMusic = 2.0f;
    static constexpr u32 ZoneMusicFlags = 0x100;
    static const char* const SkipRtcName;  // "##SKIP##"

    static BaseObject_Z* NewObject() { return new MusicManager_G; }
    ~MusicManager_G() override;
    // Registers the console commands, group 0, every field cleared, index 0 the empty name.
    void Init() override;
    void Reset() override {}
    void Update(f32 dt) override;

    // Index of the first name equal to name ignoring case, else name appended and its new index. A
    // name that is not letters, digits and '_' within 255 characters is refused with a report: 0.
    s32 AddMusicName(const char* name);
    // The zone's music plays; ignored while a movie plays or for the current zone.
    virtual void SetMusicZone(s32 zone);
    // A jingle cuts the music and plays; agent (may be null) is sent message once it is over. The
    // jingle 0 during a jingle fades that one out.
    virtual void PlayJingle(Jingle_Z jingle, ABC_Agent* agent, int message);
    // The cutscene's music: the music stops at once and the machine waits for StartRtcMusic.
    virtual void SetRtcMusic(const char* name);
    virtual void SkipRtcMusic();
    virtual void StartRtcMusic();
    virtual s32 GetPlayerState() { return 0; }

    // "\MUSIC\" and name through the sound manager's PlayMusic; MusicStarted is set.
    void StartMusic(const char* name, u32 flags, f32 a, f32 b);
    // The music stops at once; MusicStarted cleared.
    void StopMusic();

    // The file name of a jingle; "" outside the table.
    static const char* GetJingleName(s32 jingle);
    // The name of a music index; "" beyond the names.
    const char* GetMusicName(s32 index) const;
    s32 GetNbMusicNames() const { return MusicNames.GetSize(); }

    bool ZoneChanged = false;
    bool MusicStarted = false;
    s32 MusicState = 0;
    f32 SilenceTime = 0.0f;
    s32 JingleId = JINGLE_NONE;
    ABC_AgentHdl JingleAgent;
    s32 JingleMessage = 0;
    s32 MusicZone = 0;
    String_Z<256> RtcMusicName;
    DynArray_Z<String_Z<256>, 16, 1, 1, 4> MusicNames;

    // The console commands' handlers (public for the command registration).
    static bool SetRtcMusicCommand();
    static bool SetRtcSBFCommand();

private:
    static bool MoviePlaying();
    static bool IsMusicPlaying();
    static void SoundStopMusic(f32 fade);
    // The script manager's music manager (null when none).
    static MusicManager_G* Current();
};
