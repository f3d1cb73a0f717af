// DynamicAnim2_Z: which bones the spring bones drive, the forces of the frame and the reset.
#include "Engine/Anim/DynamicAnim2_Z.h"

#include <cstring>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/UserDefine_Z.h"

// Decides which bones count as dynamic, holds the node by handle, stores the forces for the next
// update and restarts the simulation. IsSkelDynamic asks IsNodeDynamic about each standard id, and
// a bone qualifies by its id alone or by its editor text. Forces go into two fixed arrays, which
// the update reads and then empties.
bool DynamicAnim2_Z::IsNodeDynamic(BoneNode_Z* bone, int index) {
    if (!bone) return false;
    if (index >= FirstDynamicId && index <= LastDynamicId) return true;
    UserDefine_Z* text = *bone->GetUserDefine();
    if (!text) return false;
    static const char kKey[] = "DYNAMICON";
    const u32 keyLength = sizeof kKey - 1;
    u32 length = 0;
    // The length is tested before the compare, so a line shorter than the key is never read past
    // its end. Only the beginning has to match.
    for (const char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length))
        if (length >= keyLength && std::memcmp(line, kKey, keyLength) == 0) return true;
    return false;
}

bool DynamicAnim2_Z::IsSkelDynamic(Skel_Z* skeleton) {
    if (!skeleton || !gGlobals.AnimationMgr) return false;
    AnimationManager_Z& m = *gGlobals.AnimationMgr;
    // An id in the dynamic range is not enough: the bone must exist, since a null one is refused
    // before the id is looked at.
    for (s32 id = 0; id < m.GetNbNodes(); ++id)
        if (IsNodeDynamic(skeleton->GetBoneNode(m.GetNodeByID(id)), id)) return true;
    return false;
}

DynamicAnim2_Z::~DynamicAnim2_Z() = default;

void DynamicAnim2_Z::SetNode(Node_Z* node) { NodeHdl = node ? Node_ZHdl(node->GetHandle()) : Node_ZHdl(); }

Node_Z* DynamicAnim2_Z::GetNode() const { return NodeHdl; }
Skel_Z* DynamicAnim2_Z::GetSkel() const { return SkelHdl; }

void DynamicAnim2_Z::AddSphericForce(const Sphere_Z& sphere, f32 strength, f32 k) {
    // Once the four slots are taken, further forces are dropped silently until an update empties
    // the list.
    if (!IsActive() || NbSpheric >= MaxForces) return;
    SphericForce_Z& f = Spheric[NbSpheric++];
    f.Centre[0] = sphere.Center.x;
    f.Centre[1] = sphere.Center.y;
    f.Centre[2] = sphere.Center.z;
    f.Radius = sphere.Radius;
    f.Strength = strength;
    f.RadiusFactor = k * sphere.Radius;
}

void DynamicAnim2_Z::AddConicForce(const Vec3f& origin, const Vec3f& direction, f32 strength, f32 innerCos,
                                   f32 outerCos, f32 nearDist, f32 farDist) {
    if (!IsActive() || NbConic >= MaxForces) return;
    ConicForce_Z& f = Conic[NbConic++];
    f.Origin = Vec4f(origin.x, origin.y, origin.z, 1.0f);
    f.Direction = Vec4f(direction.x, direction.y, direction.z, 1.0f);
    f.Strength = strength;
    f.InnerCos = innerCos;
    f.OuterCos = outerCos;
    f.NearDist = nearDist;
    f.FarDist = farDist;
}

// Positions are left as they are: clearing Initialised makes the next update put each simulated
// tip on its target. Stored forces survive, because Update may call this before using them. The
// ground normal does not and must be set again.
void DynamicAnim2_Z::Reset() {
    Started = false;
    TimeLeft = 0.0f;
    Time = 0.0f;
    for (s32 i = 0; i < Bones.GetSize(); ++i) {
        Bones[i].Initialised = false;
        Bones[i].Velocity = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
    }
    GroundNormal = Vec3f(0.0f, 0.0f, 0.0f);
}
