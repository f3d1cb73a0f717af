// Mission_Wii_Crepe: the remote's crepe game (kind 21, "WII_CREPE"). The kitchen boy works through
// a chain of static actions: he pours the batter (325, the crepe grows while the action is past its
// marker 25), the player tilts the pan (the "Poile" bone) so that the crepe spreads evenly without
// sliding over the rim, and a flip gesture of the remote flips it once it covers the pan (328,
// then 329 and 330); the crepe counts and the next begins (323). The remote rumbles while the
// crepe is ready. Ten crepes before the time runs out win. Computed in float on purpose: the
// covering test 0.21978 x 1.001001 >= 0.22 holds in float. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/MissionTemplate_G.h"

class BoneNode_Z;

constexpr s32 CREPES_TO_WIN = 10;
constexpr s32 CREPE_ANIM_START = 323, CREPE_WAIT_POURING = 324, CREPE_ANIM_POUR = 325, CREPE_ANIM_AFTER_POUR = 326;
constexpr s32 CREPE_WAIT_COOKING = 327, CREPE_ANIM_FLIP = 328, CREPE_ANIM_AFTER_FLIP = 329, CREPE_ANIM_SERVE = 330;
constexpr s32 CREPE_POUR_MARKER = 25;
constexpr s32 CREPE_SOUND_FLIP = 101, CREPE_SOUND_POUR = 107, CREPE_SOUND_DONE = 110, CREPE_SOUND_COOK = 112;
constexpr s32 CREPE_VIBRATION = 2, CREPE_VIBRATION_STRENGTH = 255;
constexpr f32 CREPE_RADIUS = 0.21978f, CREPE_PAN_RADIUS = 0.22f, CREPE_FULL_SCALE = 1.001001f;
constexpr f32 CREPE_REMOTE_BASE = 1.8f;

class Mission_Wii_Crepe : public MissionTemplate_G {
public:
    Mission_Wii_Crepe() { Type = MISSION_TYPE_WII_CREPE; }
    ~Mission_Wii_Crepe() override = default;

    void SetUpMission(bool again) override;
    void Update(f32 dt, bool frozen) override;
    void RestartMission() override;
    void CleanMission() override;
    void StaticActionEnded(Creatures_G* creature) override;
    MissionDef_G* GetMissionForRestart() override { return MissionDef; }

    void ChangeCrepeState(long state) {
        CrepeState = static_cast<s32>(state);
        StateTime = 0.0f;
    }
    // "<word>~<crepes>/10" into the crepe page (the washing game's word).
    void SetScore();
    // The pan's plane from the crepe bone; false without the main player or the bone.
    bool GetPlaneCrepe(Vec3f& origin, Vec3f& normal, Vec3f& front, Vec3f& left);
    // Turns the pan from the input (nothing without the pan bone).
    void OrientPoele(f32 dt);
    // The pan's turn from the remote's reading (smoothed normal) or from the directions.
    Quat PanFromRemote(f32 dt, f32 gx, f32 gy, f32 gz);
    Quat PanFromPad(f32 left, f32 right, f32 up, f32 down) const;
    // Spreads and slides the crepe; true once it covers the pan (false on broken data).
    bool CrepeGrowing(f32 dt);
    // The spreading and sliding on a given pan plane (front.y, left.y, normal.y) at mission time t.
    bool GrowOnPlane(f32 dt, f32 normalY, f32 frontY, f32 leftY, f32 t);

    Node_ZHdl CrepeNode;
    BoneNode_Z* CrepeBone = nullptr;
    Quat PanRestRotation = QUAT_NULL;
    BoneNode_Z* PanBone = nullptr;
    f32 FlipGesture = -1.0f;
    f32 StateTime = 0.0f;
    s32 CrepeState = 0;
    s32 CrepesMade = 0;
    s8 Result = 0;
    Vec2f Offset{0.0f, 0.0f};
    Vec2f Velocity{0.0f, 0.0f};
    Vec2f Acceleration{0.0f, 0.0f};
    f32 Scale = 0.0f;
    Vec3f PanNormal = VEC3F_UP;
    f32 TotalTime = 0.0f;
    BaseObject_ZHdl SlotIcon, DoneIcon, CurrentIcon;
    char Score[32] = {};
};
