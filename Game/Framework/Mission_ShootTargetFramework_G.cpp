// Mission_ShootTarget: its set-up from the station volume (targets, backs, places, fall points,
// hero places, icons), the start, the frame (falls, walk, pointer, page, aim, the shot), the pad it
// reads, the breakables' pulse, the hero's placing, the heist's added time, the clean-up.
#include "Game/MiniGames/Mission_ShootTarget.h"

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Enemies_G.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/ThrownMove_G.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/StationHero_G.h"
#include "Game/MiniGames/StationInput_G.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Services/ItemMgr_G.h"
#include "Game/Services/MissionDef_G.h"

#include <cmath>

using namespace MissionObjective;

namespace {
// The cast comes before the shift because shifting a 32-bit value by 32 is undefined. 0xE0 lands
// in the upper half and 0x8 in the lower, giving 0x000000E000000008.
constexpr u64 kShootAimMask = (u64(0xE0) << 32) | u64(0x8);

// Gives an empty handle when the volume is missing, when i is past its materials, or when the slot
// holds no animated material. i must not be negative: only the upper bound is tested.
Material_ZHdl ShootIcon(MissionVolumeAgent_G* volume, s32 i) {
    if (!volume || i >= volume->GetNbMaterial()) return Material_ZHdl();
    auto* anim = dynamic_cast<MaterialAnim_Z*>(volume->GetMaterial(i).GetPtr());
    return anim && anim->GetMaterial() ? Material_ZHdl(*anim->GetMaterial()) : Material_ZHdl();
}
// Turns a failed lookup into an empty handle, so callers can store a search result without testing
// it first.
Node_ZHdl ShootHdl(Node_Z* n) { return n ? Node_ZHdl(n->GetHandle()) : Node_ZHdl(); }
// The node parameters of the named node's volume agent into table (at most capacity).
void ShootParams(Node_Z* root, const char* name, Node_ZHdl* table, s32 capacity) {
    // The whole table is cleared first, so entries beyond those read, or the full table when the
    // named node is missing, are empty handles and not left-overs.
    for (s32 i = 0; i < capacity; ++i) table[i] = Node_ZHdl();
    Node_Z* holder = MiniGameTools_G::FindInSubtree(root, name);
    auto* agent = holder ? dynamic_cast<VolumeAgent_Z*>(holder->GetAgent().GetPtr()) : nullptr;
    Node_Z* nodes[16] = {};
    // The local buffer holds 16 nodes, so a larger capacity is cut to 16; a capacity of 3 reads at
    // most 3.
    const s32 n = MiniGameTools_G::ReadNodeParams(agent, nodes, capacity < 16 ? capacity : 16, name);
    for (s32 i = 0; i < n; ++i) table[i] = ShootHdl(nodes[i]);
}
// Works on at most 16 nodes, the limit of ShootParams. Unfilled entries are empty handles and are
// skipped.
void ShootHideParams(Node_Z* root, const char* name) {
    Node_ZHdl table[16];
    ShootParams(root, name, table, 16);
    for (Node_ZHdl& h : table)
        if (Node_Z* n = static_cast<Node_Z*>(h.GetPtr())) n->Hide(true);
}
}  // namespace

// The pointer values are passed on raw; Update clamps them. Fire uses JustPressed and not Value,
// so it reports the press and not the button being held.
ShootTargetInput Mission_ShootTarget::ReadInput() {
    ShootTargetInput in;
    in.PointerX = StationInput::Value(INPUTDEF_WII_RPOINT_X);
    in.PointerY = StationInput::Value(INPUTDEF_WII_RPOINT_Y);
    in.Fire = StationInput::JustPressed(INPUTDEF_JUMP);
    return in;
}

// Goes from the target's node to its IT_Break agent and then to that item's Flash. A bad index, an
// empty slot or a target that is no breakable is ignored.
void Mission_ShootTarget::SetPulse(s32 target, bool on) {
    if (target < 0 || target >= SHOOT_NB_TARGETS) return;
    Node_Z* n = static_cast<Node_Z*>(Targets[target].GetPtr());
    auto* item = n ? dynamic_cast<IT_Break*>(n->GetAgent().GetPtr()) : nullptr;
    if (auto* flash = item ? static_cast<IT_BreakMove*>(item->Flash.GetPtr()) : nullptr) {
        flash->Enabled = on;
        // Switching off also writes the colour back to 1.0, or the target would keep the last
        // value the flash gave it.
        if (!on) flash->SetColor(1.0f);
    }
}

void Mission_ShootTarget::PlaceHero(const Vec3f& at, bool now) {
    if (CreaturesMove_G* m = MainMove()) m->SetMyFuturePos(at, now);
}

// Does nothing unless a heist is active. The amount comes from this mission's own volume, not from
// the heist.
void Mission_ShootTarget::AddTimeToHeist() {
    if (Mission_Heist* heist = Mission_Heist::Active())
        if (MissionVolumeAgent_G* v = GetMissionVolume()) heist->AddTime(v->GetAddedTime());
}

// The first set-up searches the scene and fills the node tables. A restart keeps those handles and
// only resets the state of the round, so code that needs a fresh search must go inside the test on
// restart.
void Mission_ShootTarget::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    Player_G* player = MainPlayer();
    if (player && gData.InputMgr) gData.InputMgr->Vibration(player->GetPlayerPad(), 0, 0);
    SetSoundNode("SOUND_NODE");
    CreateSoundAgent("SOUND_SOUP");
    FirstPlacement = true;
    Node_Z* root = VolumeNode(*this);
    if (root) root->UnHide(true);
    for (s8& m : TargetMarks) m = -1;
    if (!restart) {
        TargetCount = 0;
        for (Node_ZHdl& h : Targets) h = Node_ZHdl();
        for (Node_ZHdl& h : Backs) h = Node_ZHdl();
        for (Node_ZHdl& h : HeroPlaces) h = Node_ZHdl();
        // The order of the folder's sons gives each target its index. Sons past SHOOT_NB_TARGETS
        // are left out.
        if (Node_Z* folder = MiniGameTools_G::FindInSubtree(root, "DEF_OBJ_TARGET"))
            for (Node_Z* son = folder->GetHeadSon(); son && TargetCount < SHOOT_NB_TARGETS; son = son->GetNext()) {
                Targets[TargetCount] = ShootHdl(son);
                // The handle must be stored before this call, since SetPulse looks the target up
                // in Targets. The first son fills slot 0, SetPulse gets 0, and TargetCount becomes
                // 1.
                SetPulse(TargetCount++, false);
            }
        if (Node_Z* folder = MiniGameTools_G::FindInSubtree(root, "DEF_OBJ_BACK")) {
            s32 i = 0;
            for (Node_Z* son = folder->GetHeadSon(); son && i < SHOOT_NB_TARGETS; son = son->GetNext()) Backs[i++] = ShootHdl(son);
        }
        if (Node_Z* folder = MiniGameTools_G::FindInSubtree(root, "DEF_PERSO_POS")) {
            s32 i = 0;
            for (Node_Z* son = folder->GetHeadSon(); son && i < SHOOT_NB_SETS; son = son->GetNext()) HeroPlaces[i++] = ShootHdl(son);
        }
        static const char* const kPlaces[SHOOT_NB_SETS] = {"DEF_TARGETPOS_SET1", "DEF_TARGETPOS_SET2", "DEF_TARGETPOS_SET3"};
        static const char* const kBacks[SHOOT_NB_SETS] = {"DEF_BACK_SET1", "DEF_BACK_SET2", "DEF_BACK_SET3"};
        static const char* const kFalls[SHOOT_NB_SETS] = {"DEF_FALLPOS_SET1", "DEF_FALLPOS_SET2", "DEF_FALLPOS_SET3"};
        for (s32 s = 0; s < SHOOT_NB_SETS; ++s) {
            ShootParams(root, kPlaces[s], TargetPlaces[s], SHOOT_NB_PLACES);
            ShootParams(root, kBacks[s], BackPlaces[s], SHOOT_NB_PLACES);
            // The literal 3 is the number of entries ShootParams clears and may write in each
            // FallPoints row, so it must not exceed the row's size.
            ShootParams(root, kFalls[s], FallPoints[s], 3);
        }
    }
    ShootHideParams(root, "START_HIDE");
    MissionVolumeAgent_G* volume = GetMissionVolume();
    CursorIcon = ShootIcon(volume, 0);
    // The wanted types' icons start at material 2 of the volume: type 0 uses slot 2, type 1 slot
    // 3, and so on. The cursor has slot 0, the wave icons 11 and 12.
    for (s32 t = 0; t < SHOOT_NB_WANTED_TYPES; ++t) TypeIcons[t] = ShootIcon(volume, 2 + t);
    CurrentWaveIcon = ShootIcon(volume, 11);
    DoneWaveIcon = ShootIcon(volume, 12);
    CameraNode = ShootHdl(MiniGameTools_G::FindInSubtree(root, "CAMERA_POS"));
    CameraTargetNode = ShootHdl(MiniGameTools_G::FindInSubtree(root, "CAMERA_TARGET"));
    // Ready stays false when there is no player, and Update then stops before any of the shooting
    // logic.
    Ready = false;
    if (player) {
        StationHero::State(SHOOTTARGETINIT);
        Ready = true;
    }
    SetFixCamera(0, 0.0f, 0.0f);
    // Every target and back starts hidden, on a restart too, so nothing from the previous round
    // stays in view.
    for (s32 i = 0; i < SHOOT_NB_TARGETS; ++i) {
        TargetMarks[i] = -1;
        if (Node_Z* n = static_cast<Node_Z*>(Targets[i].GetPtr())) n->Hide(true);
        if (Node_Z* b = static_cast<Node_Z*>(Backs[i].GetPtr())) b->Hide(true);
    }
    ShotDelay = 0.0f;
    WantedTypes[0] = WantedTypes[1] = WantedTypes[2] = -1;
    WantedCounts[0] = WantedCounts[1] = WantedCounts[2] = 0;
    WavesDone = 0, WavesNeeded = SHOOT_NB_WAVES, WaveIndex = 0;
    CurrentSet = 0, SetStep = 1, HighestSet = 2;
    NbSetsVisited = 0;
    for (s32 p = 0; p < SHOOT_NB_PLACES; ++p) PlaceTargets[p] = Node_ZHdl(), PlaceTypes[p] = -1;
    // These three calls come after the resets above. Run earlier, whatever they write to the set,
    // the wanted types or the places would be wiped.
    NextCamera();
    DrawWaveTypes();
    ChooseNextTarget(false);
    // Clears any fall still under way from the previous round, so Update does not go on with it.
    for (ShootTargetFalling& f : Falls) f = ShootTargetFalling{};
}

void Mission_ShootTarget::StartMission() {
    // The cursor is in screen fractions, so 0.5, 0.5 is the centre.
    Cursor = Vec2f(0.5f, 0.5f);
    MissionTemplate_G::StartMission();
    Won = 0;
}

void Mission_ShootTarget::Update(f32 dt, bool frozen) {
    // A closed mission definition stops the frame before the base update. A mission without a
    // definition carries on.
    if (MissionDef && !MissionDef->IsOpened(false)) return;
    MissionTemplate_G::Update(dt, frozen);
    Player_G* player = MainPlayer();
    if (frozen || Won || !Ready || !player) return;
    UpdateFallingTarget(dt);
    // Tested again because the falls just updated can end the mission; the walk, the pointer and
    // the shot must not run after that.
    if (Won) return;
    UpdatePersoPos(dt);
    MiniGameTools_G::PointerOnlyForFirstPad();
    const ShootTargetInput in = ReadInput();
    // The limits leave room for the icon, which reaches 0.05 to each side. A raw x of 0.95 becomes
    // 0.85, and the icon then spans 0.80 to 0.90.
    Cursor.x = in.PointerX < 0.15f ? 0.15f : (in.PointerX > 0.85f ? 0.85f : in.PointerX);
    Cursor.y = in.PointerY < 0.1f ? 0.1f : (in.PointerY > 0.9f ? 0.9f : in.PointerY);
    if (InGamePlayer_G* hud = MainHud()) {
        hud->GetPageShootTarget()->SetOverlay(CursorIcon, Cursor.x - 0.05f, Cursor.y - 0.05f, Cursor.x + 0.05f, Cursor.y + 0.05f);
        // The gauge gets a fraction: 2 waves done out of 4 gives 0.5. The divisor falls back to 1
        // so that a zero WavesNeeded cannot divide.
        hud->GetPageJaugeVorsham()->SetInterfaceValue(f32(WavesDone) / f32(WavesNeeded > 0 ? WavesNeeded : 1));
    }
    Renderer_Z* rdr = gData.MainRdr;
    const Viewport_Z* vp = rdr ? rdr->GetViewport(player->GetViewportId()) : nullptr;
    AimDir = GetShootingDir(vp, Cursor);
    // A direction of almost zero length gives no usable ray. Leaving here also skips the countdown
    // of ShotDelay for this frame.
    if (std::fabs(AimDir.x) < 0.000001f && std::fabs(AimDir.y) < 0.000001f && std::fabs(AimDir.z) < 0.000001f) return;
    // The aim point: the first contact of the 50 m segment from the camera along the ray.
    bool aimed = false;
    Vec3f aimPoint(0.0f, 0.0f, 0.0f);
    Node_Z* hero = NodeOf(player);
    const Node_Z* cam = static_cast<const Node_Z*>(CameraNode.GetPtr());
    World_Z* world = GetWorld();
    if (cam && world) {
        const Vec3f from = cam->GetWorldTranslation();
        Segment_Z seg(from, AimDir, SHOOT_RAY_LENGTH);
        ColLineResult_Z res;
        if (world->GetCollisionLines(seg, res, kShootAimMask, 0) && res.Hit) aimed = true, aimPoint = Vec3f(res.Pos.x, res.Pos.y, res.Pos.z);
    }
    Vec2f cursor = Cursor;
    LookAtTarget(MainMove(), AimDir, cursor);
    ShotDelay -= dt;
    // Clamped to zero, so the test below lets a shot go in the very frame the delay runs out: 0.02
    // left with a dt of 0.03 becomes 0. A press during the delay is not remembered.
    if (ShotDelay < 0.0f) ShotDelay = 0.0f;
    if (ShotDelay > 0.0f || !in.Fire) return;
    // No contact under the pointer: nothing to aim at, no shot (a stale point would be wrong).
    if (!aimed) return;
    ItemMgr_G* items = ItemMgr_G::Get();
    const Agent_ZHdl h = items ? items->UseItem(Name_Z("IT_BPIPE")) : Agent_ZHdl();
    // Fallback start, a fixed rise above the hero's origin, used when the bone below cannot be
    // reached.
    Vec3f start = hero ? hero->GetWorldTranslation() + Vec3f(0.0f, SHOOT_HANDLESS_RISE, 0.0f) : Vec3f(0.0f, SHOOT_HANDLESS_RISE, 0.0f);
    if (Agent_Z* agent = hero ? static_cast<Agent_Z*>(hero->GetAgent().GetPtr()) : nullptr)
        if (PlayAnim_Z* anim = agent->GetAnimPlayer())
            if (Skel_Z* skel = anim->GetSkel())
                if (skel->GetNbNodes() > 17)
                    if (BoneNode_Z* bone = skel->GetBoneNode(17)) start = hero->GetWorldMatrix() * bone->GetWorldTranslation();
    Sound(32);
    // A missing item gives null here, and the casts pass null through, so the single test on
    // thrown covers no item, another kind of item and another kind of body.
    auto* dyn = dynamic_cast<IT_DYNBASE_G*>(static_cast<Agent_Z*>(h.GetPtr()));
    auto* thrown = dyn ? dynamic_cast<ThrownMove_G*>(dyn->GetBody()) : nullptr;
    if (!thrown) return;
    Vec3f velocity;
    if (!PST_TOOLS_CalcDynParam(velocity, start, aimPoint, 9.81f, 0.01f, 5.0f)) return;
    thrown->ThrowObject(start, velocity, Vec3f(0.0f, 0.0f, 0.0f));
    // The hero's own shot leaves from inside his hit sphere: it must not hit him.
    thrown->FromPlayer = 1;
    thrown->DragFactor = 0.01f;
    thrown->LifeTime = 2.0f;
    // Reached only after a real throw: an attempt that ended earlier neither starts the delay nor
    // counts in ShotsFired.
    ShotDelay = SHOOT_SHOT_DELAY;
    ++ShotsFired;
    LastShotVelocity = velocity;
}

void Mission_ShootTarget::CleanMission() {
    MissionTemplate_G::CleanMission();
    // Takes the hero out of the SHOOTTARGETINIT state that set-up gave him.
    if (MainPlayer()) StationHero::State(WAIT);
    ShootHideParams(VolumeNode(*this), "STOP_UNHIDE");
}
