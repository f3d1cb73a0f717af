// MissionVolumeAgent_G: the class-wide list, the parameters the missions read back, the point-jump
// start and the slide track a slide mission's volume gives the slide states.
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

#include <cmath>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/GuardHooks_G.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Missions/MissionRegistry_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/SplineTangent_G.h"

// Holds the volume list and the values missions read back from a volume. AddToList and
// RemoveFromList maintain the list of raw pointers, and the destructor removes the volume, so the
// scans never meet a deleted one. The getters work on fields filled when the volume is read,
// scaling times and distances by the current difficulty at each call. Child nodes and splines are
// found by walking the direct sons. The slide query joins these parts, going from the listed
// volume to its spline and then to a tangent.
DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& MissionVolumeAgent_G::Instances() {
    // Built at the first call, so the list is ready even for static initialisers that run before
    // this file's own.
    static DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4> list;
    return list;
}

MissionVolumeAgent_G::MissionVolumeAgent_G() { EnableKindFlag(KIND_MISSION_VOLUME); }

MissionVolumeAgent_G::~MissionVolumeAgent_G() {
    InstanceListRemove(Instances(), this);
    MissionRegistry_G::UnregisterVolume(GetHandle());
}

void MissionVolumeAgent_G::AddToList() { InstanceListAdd(Instances(), this); }
void MissionVolumeAgent_G::RemoveFromList() { InstanceListRemove(Instances(), this); }

void MissionVolumeAgent_G::CheckListEmpty() {
    if (Instances().GetSize() == 0) return;
    ExceptionFonc_Z("mission volumes == 0", __FILE__, __LINE__, "Mission volumes still listed at shut-down");
    // Emptied after the report so that no stale pointer stays in the list.
    Instances().Flush();
}

s32 MissionVolumeAgent_G::RoundParam(f32 value) {
    // NaN fails both range tests below, and converting it to an integer is undefined.
    if (std::isnan(value)) return 0;
    // Added in double precision: as a float, 8388609 + 0.5 would round up to 8388610.
    const f64 v = static_cast<f64>(value) + 0.5;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return static_cast<s32>(-2147483647 - 1);
    return static_cast<s32>(v);  // truncated toward zero, as the console reads its numbers
}

namespace {
// The game's difficulty, 0 (easiest) to 4.
s32 MissionVolumeDifficulty() {
    HVBGameMgr_G* games = HVBGameMgr_G::GetCurrent();
    // Without a game manager the middle difficulty, 2, is used.
    return games ? games->GetConfig().Difficulty : 2;
}
}  // namespace

// A TotalTime of 60 gives 124 at difficulty 0, 92 at 2, 76 at 3 and 60 at 4.
f32 MissionVolumeAgent_G::GetTotalTime() {
    const f32 t = TotalTime;
    switch (MissionVolumeDifficulty()) {
    case 0: return 1.4f * t + 40.0f;
    case 1: return 1.3f * t + 30.0f;
    case 2: return 1.2f * t + 20.0f;
    case 3: return 1.1f * t + 10.0f;
    default: return t;
    }
}

// A distance of 15 becomes 21 at difficulty 0 and 16.5 at 3.
f32 MissionVolumeAgent_G::GetGhostDistance() const {
    switch (MissionVolumeDifficulty()) {
    case 0: return GhostDistance * 1.4f;
    case 1: return GhostDistance * 1.3f;
    case 2: return GhostDistance * 1.2f;
    case 3: return GhostDistance * 1.1f;
    default: return GhostDistance;
    }
}

// A son with the right name but no spline does not end the search. info is left unchanged when
// false is returned.
bool MissionVolumeAgent_G::GetSpline(const Name_Z& name, SplineInfo_G& info) {
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext()) {
        if (son->GetName() != name) continue;
        if (auto* spline = dynamic_cast<Spline_Z*>(son->GetObject())) {
            info.Node = Node_ZHdl(son->GetHandle());
            info.Spline = spline;
            return true;
        }
    }
    return false;
}

s32 MissionVolumeAgent_G::GetNbMaterial() const {
    CollisionVol_Z* vol = GetVolume();
    return vol ? vol->GetMatAnims().GetSize() : 0;
}

BaseObject_ZHdl MissionVolumeAgent_G::GetMaterial(s32 i) const {
    CollisionVol_Z* vol = GetVolume();
    if (!vol || i < 0 || i >= vol->GetMatAnims().GetSize()) return BaseObject_ZHdl();
    return BaseObject_ZHdl(vol->GetMatAnims()[i]);
}

bool MissionVolumeAgent_G::CarryingUnderVolume(const BaseObject_Z* item) const {
    // A null item would otherwise match a record whose own item no longer resolves.
    if (!item) return false;
    for (s32 i = 0; i < CarriedCount; ++i)
        if (CarriedItems[i].Item.GetPtr() == item) return true;
    return false;
}

Node_ZHdl MissionVolumeAgent_G::GetStartNode() const {
    // The stored node wins while it resolves; if it has gone, the sons are searched again.
    if (StartNode.GetPtr()) return StartNode;
    static constinit const Name_Z kStartName{"START"}, kStartLowerName{"Start"};
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext())
        if ((son->GetName() == kStartName || son->GetName() == kStartLowerName) && !son->GetObject()) return Node_ZHdl(son->GetHandle());
    return Node_ZHdl();
}

s32 MissionVolumeAgent_G::GetVolumeId() { return MissionRegistry_G::RegisterVolume(GetHandle()); }

void MissionVolumeAgent_G::CheckPlayerPointJump(Player_G* player) {
    ++PointJumpChecks;
    DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4>& list = Instances();
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i]) list[i]->PlayerPointJump(player);
}

// Takes the creature's position into the spline node's space, finds the nearest point on the track
// as a ratio, and reads the tangent there.
bool MissionVolumeAgent_G::SlideTrackTangent(CreaturesMove_G* creature, Vec3f& tangent) {
    // Zeroed first, so the early return hands back a null vector.
    tangent = Vec3f(0.0f, 0.0f, 0.0f);
    const MissionVolumeAgent_G* volume = creature ? GetVolumeType(GLISSADEName, 0) : nullptr;
    Node_Z* node = volume ? static_cast<Node_Z*>(volume->SplineNode.GetPtr()) : nullptr;
    const Spline_Z* spline = volume ? dynamic_cast<const Spline_Z*>(volume->Spline.GetPtr()) : nullptr;
    if (!node || !spline) return false;
    // The node's inverse world matrix is recomputed when it is marked stale.
    const Vec3f local = node->GetInverseWorldMatrix() * creature->GetPos(0);
    f32 distance = 0.0f;
    u32 segment = 0;
    Vec3f chord(0.0f, 0.0f, 0.0f);
    const f32 ratio = spline->GetTrackRatioFromNearestPoint(local, distance, segment, chord, -1, -1, 8, 0.0f, 1.0f);
    EXT_GetTangentFromSpline(spline, volume->SplineNode, ratio, tangent);
    // Compares the squared length, so a tangent shorter than about 0.001 counts as having no
    // direction.
    return tangent * tangent > 0.000001f;
}
