// CamFog_C: the camera fog: the starting fog of a game, the ray that finds the fog volume under
// the camera, the targets, and the frame's placement of the fog in front of the camera.
#include <cstdlib>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraFog_G.h"
#include "Game/Camera/CameraMath.h"

using namespace CameraMath;

// Picks a fog volume and keeps it placed in front of the camera. SetGame chooses the node to drive
// and its starting values; after that UpdateRay is the per-frame entry, which now and then lets
// Ray retarget the fog from the volume below the eye and then runs Update. Ray and SetGame leave
// their choice in the target fields, BaseExtent, DeltaFog and LinkToCamera, and Update turns these
// into an extent, a position and a rotation. SetGame has to find a fog node first, since ToFog and
// Update do nothing without one.
CamFogHooks_G gCamFogHooks;

namespace {

// The fog ray's surface masks: the fog volumes' collision geometry.
constexpr u64 kFogRayInclude = 0x0000036000000002ull;
constexpr u64 kFogRayExclude = 0x0000000200000008ull;
// The fog's glide rate (FastSmooth).
constexpr f32 kFogGlide = 1.1f;

// Gives null for a null node, a node without an object, or an object of another type, so callers
// need only one test.
HFog_Z* FogOf(const Node_Z* node) {
    Object_Z* o = node ? node->GetObject() : nullptr;
    return o && o->GetType() == OBJ_HFOG ? static_cast<HFog_Z*>(o) : nullptr;
}

bool FogSame(const Vec3f& a, const Vec3f& b) {
    return std::fabs(a.x - b.x) <= kTiny && std::fabs(a.y - b.y) <= kTiny && std::fabs(a.z - b.z) <= kTiny;
}

}  // namespace

void CamFog_C::Init() {
    LinkToCamera = false;
    Reset();
}

void CamFog_C::Reset() {
    // Makes the next Update copy the targets instead of gliding to them. The chosen node and its
    // targets survive a reset.
    FirstUpdate = true;
    Applied = false;
    Delta = 0.0f;
    DeltaFog = 0.0f;
    RayTimer = 0.0f;
}

void CamFog_C::SetGame(const Game_ZHdl& game) {
    Game = game;
    const Game_Z* g = game;
    World = g ? g->World : World_ZHdl();
    World_Z* w = World;
    if (w) w->FogOverride = Object_ZHdl();
    Applied = false;
    const Node_Z* root = w ? static_cast<const Node_Z*>(w->Root) : nullptr;
    // Only the root's direct children are searched, and the first fog among them wins.
    for (Node_Z* n = root ? root->GetHeadSon() : nullptr; n; n = n->GetNext()) {
        const HFog_Z* fog = FogOf(n);
        if (!fog) continue;
        FogNode = Node_ZHdl(n->GetHandle());
        GetParamFromNode(n);
        TargetScale = fog->FogScale;
        BaseExtent = TargetExtent = fog->Scale;
        // A fog in the first child node replaces the scale and extent, but the outer node stays
        // the one that is moved and whose parameters count.
        if (const HFog_Z* inner = FogOf(n->GetHeadSon())) {
            TargetScale = inner->FogScale;
            BaseExtent = TargetExtent = inner->Scale;
        }
        // Applied at once: the first update takes the targets.
        FirstUpdate = true;
        return;
    }
}

void CamFog_C::Ray(const World_ZHdl& world, const Vec3f& from, const Node_ZHdl&) {
    World_Z* w = world;
    if (!w) return;
    ColLineResult_Z hit;
    // A miss leaves the previous targets in force.
    if (!w->GetCollisionLines(Segment_Z(from, Vec3f(0.0f, -1.0f, 0.0f), 20.0f), hit, kFogRayInclude, kFogRayExclude)) return;
    // The hit node may lie below the fog, so the search climbs the parents to the nearest fog that
    // is not excluded.
    for (Node_Z* n = hit.Node; n; n = n->GetParent()) {
        const HFog_Z* fog = FogOf(n);
        if (!fog || fog->Excluded) continue;
        ToFog(fog->FogScale, fog->Scale * n->GetWorldScale());
        GetParamFromNode(n);
        BaseExtent = fog->Scale;
        return;
    }
}

void CamFog_C::GetParamFromNode(Node_Z* node) {
    char value[64] = {};
    DeltaFog = 0.0f;
    LinkToCamera = false;
    if (!node || !gCamFogHooks.GetParameter) return;
    if (gCamFogHooks.GetParameter(node, "DELTAFOG", value)) {
        char* end = nullptr;
        const f32 v = std::strtof(value, &end);
        // Text without a leading number, and zero, negative, NaN or infinite values, leave
        // DeltaFog at 0, which means no offset.
        if (end != value && v > 0.0f && std::isfinite(v)) DeltaFog = v;
    }
    value[0] = 0;
    // The parameter's presence is enough; its text is not read.
    LinkToCamera = gCamFogHooks.GetParameter(node, "LINKTOCAMERA", value) != 0;
}

bool CamFog_C::ToFog(const Vec3f& scale, const Vec3f& extent) {
    if (FogSame(scale, TargetScale) && FogSame(extent, TargetExtent)) return false;
    HFog_Z* fog = FogOf(static_cast<const Node_Z*>(FogNode));
    if (!fog) return false;
    TargetScale = scale;
    TargetExtent = extent;
    // The first change after a reset or a new game goes straight into the fog; later ones only
    // move the targets, and Update glides there.
    if (!Applied) {
        fog->FogScale = scale;
        fog->Scale = extent;
        Applied = true;
    }
    return true;
}

void CamFog_C::Update(const Node_ZHdl& camera, f32 dt) {
    Node_Z* node = FogNode;
    Node_Z* cam = camera;
    HFog_Z* fog = FogOf(node);
    if (!fog || !cam) return;
    const Object_Z* co = cam->GetObject();
    // Without a camera object there is no view target, so the direction below comes out zero and
    // Update leaves early.
    const Camera_Z* camObj = co && co->GetType() == OBJ_CAMERA ? static_cast<const Camera_Z*>(co) : nullptr;
    const Vec3f eye = cam->GetWorldTranslation();
    // Back along the view; a camera looking at itself gives no direction and the fog stays.
    Vec3f b = eye - (camObj ? camObj->GetTarget() : eye);
    if (b.GetNorm2() <= kTiny) return;
    b.Normalize();

    // With D = 100, DeltaFog = 0.1 and a world scale of 1, p is 10 and the extent 110. Once
    // settled, the fog's position is 110 - 10 = 100 in front of the eye.
    const f32 D = LinkToCamera && camObj ? camObj->GetFarClip() : BaseExtent.x;
    const f32 p = DeltaFog > 0.0f ? DeltaFog * D : 0.0f;
    const f32 s = node->GetWorldScale();
    // A zero world scale would divide by zero; the previous target extent stays instead.
    if (s != 0.0f) {
        const f32 e = (D + p) / s;
        TargetExtent = Vec3f(e, e, e);
    }
    if (FirstUpdate) {
        fog->FogScale = TargetScale;
        fog->Scale = TargetExtent;
        Delta = p;
        FirstUpdate = false;
    } else {
        FastSmooth(fog->FogScale, TargetScale, kFogGlide, dt, fog->FogScale);
        FastSmooth(fog->Scale, TargetExtent, kFogGlide, dt, fog->Scale);
        FastSmooth(Delta, p, kFogGlide, dt, Delta);
    }

    const Vec3f pos = eye - b * fog->Scale.x + b * Delta;
    // The height axis (Y) points back along the view; X across it, from z (x for a view along z).
    Vec3f X = b ^ Vec3f(0.0f, 0.0f, 1.0f);
    if (X.GetNorm2() < kTiny) X = b ^ Vec3f(1.0f, 0.0f, 0.0f);
    X.Normalize();
    Vec3f Z = X ^ b;
    Z.Normalize();
    Mat3x3 m;
    m.SetRow(0, X);
    m.SetRow(1, b);
    m.SetRow(2, Z);
    const Quat worldRot(m);
    // Into the node's space.
    fog->Position = node->GetInverseWorldMatrix() * pos;
    // The node's inverse world rotation cancels the turn the node adds, leaving the fog aligned
    // with the view.
    Quat local = Quat(node->GetInverseMatRotInWorld()) * worldRot;
    local.Normalize();
    fog->Rotation = local;
    fog->UpdateObject(node, node->GetObjectDatas());
    if (World_Z* w = World) w->FogOverride = Object_ZHdl(BaseObject_ZHdl(node->GetObjectDatas() ? node->GetObjectDatas()->GetHandle() : BaseObject_ZHdl()));
}

void CamFog_C::UpdateRay(const World_ZHdl& world, const Node_ZHdl& camera, f32 dt) {
    const Node_Z* cam = camera;
    RayTimer -= dt;
    if (cam) {
        const Vec3f eye = cam->GetWorldTranslation();
        // The ray is cast every half second, or sooner once the eye is more than 2 units from the
        // last cast (squared distance above 4).
        if (RayTimer <= 0.0f || (eye - RayPos).GetNorm2() > 4.0f) {
            RayPos = eye;
            Ray(world, eye, camera);
            RayTimer = 0.5f;
        }
    }
    Update(camera, dt);
}
