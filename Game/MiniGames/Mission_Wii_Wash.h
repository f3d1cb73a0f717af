// Mission_Wii_Wash: the remote's dish-washing game (kind 20, "WII_WASH"). The kitchen boy holds a
// plate on his "ASSIETTE_MAIN" bone while the level's liquid stream follows his "JET" bone; the
// remote's tilt (or, without a remote, the directions) turns his "RightHand" bone and the stream
// washes the plate's dirt spots (the children of the volume's Lod node). A clean plate counts, the
// boy changes it in two static actions (323, then 324 with new dirt) and washing goes on; ten
// plates before the time runs out win. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

class BoneNode_Z;

constexpr s32 WASH_PLATES_TO_WIN = 10;
constexpr u32 WASH_MAX_SPOTS = 36;
constexpr s32 WASH_ANIM_CLEAN = 323, WASH_ANIM_NEW_PLATE = 324;
constexpr s32 WASH_SOUND_LOOP = 103, WASH_SOUND_CLEAN = 110;
// The score text's word (the disc's tables: this game's own text id).
constexpr s32 WASH_TEXT_SCORE = 750;
// Smoothing bases: the remote's tilt and the directions' turn.
constexpr f32 WASH_REMOTE_BASE = 2.5f, WASH_PAD_BASE = 1.1f;

class Mission_Wii_Wash : public MissionTemplate_G {
public:
    Mission_Wii_Wash() { Type = MISSION_TYPE_WII_WASH; }
    ~Mission_Wii_Wash() override = default;

    void SetUpMission(bool again) override;
    void GameActivated() override { SetUpMission(false); }
    void Update(f32 dt, bool frozen) override;
    void RestartMission() override;
    void StaticActionEnded(Creatures_G* creature) override;
    MissionDef_G* GetMissionForRestart() override { return MissionDef; }

    // New dirt: 2 to 5 spots (no more than the plate has) shown opaque, the others hidden; the
    // liquid flow forgets what it washed.
    void DirtAssiette();
    // The score text "<word>~<plates>/10" into the washing page.
    void SetScore();
    // The hand's new rotation for this frame from the input (the rest rotation times the turn).
    Quat HandFromRemote(f32 dt, f32 gx, f32 gy, f32 gz);
    Quat HandFromPad(f32 dt, const Quat& current, f32 left, f32 right, f32 up, f32 down) const;
    // The plate's spots: fades those washed below 0.3; true when none is visible (before the pass).
    bool CheckClean(f32 dt);

    s32 PlatesWashed = 0;
    s8 Result = 0;
    bool PlateDone = false;
    bool TakingPlate = false;
    bool StartSoundPending = true;
    Node_ZHdl LiquidNode;
    Node_ZHdl PlateNode;
    BoneNode_Z* JetBone = nullptr;
    BoneNode_Z* PlateBone = nullptr;
    Quat RestRotation = QUAT_NULL;
    BoneNode_Z* HandBone = nullptr;
    f32 TotalTime = 0.0f;
    BaseObject_ZHdl SlotIcon, WashedIcon, CurrentIcon;
    u32 DirtCount = 0;
    Vec3f TiltDirection = VEC3F_FRONT;
    char Score[32] = {};
};
