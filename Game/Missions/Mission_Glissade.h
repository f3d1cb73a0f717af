// Mission_Glissade: the slide mission (kind 14, "GLISSADE"): the hero slides to an end volume
// while a guide ("F_QIVPIPE", marked by the "FX_QIVPIPE" effect) runs along the slide's spline
// ("S_QIVPIPE") just ahead of the hero. On a slide already won, the "IT_TIMER" collectable is
// offered: taking it turns the slide into a race against the mission's time budget. A lost life
// in the story sends the hero back to the start when the slide's lose level is the current one.
// The guide's rules are in Mission_Glissade.cpp; what the mission asks of the game in
// Game/Framework/Mission_GlissadeFramework_G.cpp. Main thread only.
#pragma once

#include "Game/Missions/MissionTemplate_G.h"

class Node_Z;
class Object_Z;

// How far ahead of the hero the guide aims, and how far behind the target it restarts after a
// checkpoint.
constexpr f32 GLISSADE_GUIDE_AHEAD = 1.5f;
constexpr f32 GLISSADE_GUIDE_RESPAWN_BACK = 16.0f;
// The guide's catch-up base at set-up and its growth per second.
constexpr f32 GLISSADE_GUIDE_RATE = 1.1f;
constexpr f32 GLISSADE_GUIDE_RATE_GROWTH = 0.1f;
// The frame time the catch-up base is given for.
constexpr f32 GLISSADE_GUIDE_FRAME = 0.033f;
constexpr f32 GLISSADE_GUIDE_TURN_END = 0.995f;
// A spline shorter than this runs no guide.
constexpr f32 GLISSADE_MIN_LENGTH = 1e-6f;

class Mission_Glissade : public MissionTemplate_G {
public:
    Mission_Glissade() { Type = MISSION_TYPE_GLISSADE; }

    // ---- the template's operations (Mission_GlissadeFramework_G.cpp) ----
    void Update(f32 dt, bool frozen) override;
    bool TutorialInExtraMode() override { return false; }
    void SetUpMission(bool restart) override;
    void CleanMission() override;
    bool GetMissionSmelloObjectif(Vec3f& out) override;
    void CollectedObject(IT_COLLECT_G* item, Player_G* player) override;
    void EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) override;
    void PlayerToCheckPoint(Creatures_G* player) override {
        (void)player;
        GuideRespawn = true;
        GuideRate = GLISSADE_GUIDE_RATE;
    }
    void PlayerLifeDecreased() override;
    bool PreventMenuWhenLose() override { return true; }
    const char* GetDestLevel() override;
    const char* GetDestPerso() override;
    const char* GetDestStartBase() override;
    MissionDef_G* GetMissionForRestart() override { return MissionDef; }
    f32 GetXTimerPos() override { return 0.75f; }
    f32 GetYTimerPos() override { return 0.0f; }

    // Moves the guide; nothing without a guide node or a spline node.
    void UpdateGhost(f32 dt);

    // ---- rules (Mission_Glissade.cpp) ----
    // The guide's next ratio toward target (the hero's ratio plus the lead), closing
    // 1 - 1 / rate^(dt / 0.033) of the gap; after a checkpoint it restarts 16 behind the target
    // (not before the start). The respawn flag is cleared and the rate grows by 0.1 a second;
    // the ratio stays at most 1.
    static f32 StepGuide(f32 ratio, f32 target, f32 dt, f32 length, f32& rate, bool& respawn);

    bool TimerRunning = false;
    f32 TimerElapsed = 0.0f;
    Node_ZHdl TimerNode;
    f32 GuideRatio = 0.0f;
    Node_ZHdl SplineNode;
    Spline_Z* Spline = nullptr;
    Node_ZHdl GuideNode;
    Object_Z* GuideObject = nullptr;
    f32 SplineLength = 0.0f;
    f32 GuideRate = GLISSADE_GUIDE_RATE;
    bool GuideRespawn = false;
    // Diagnostics (tests): guide effects played.
    s32 GuideEffects = 0;
};
