// ActorData_Z: the light an actor carries between lit places (the 0.2-second blend from the light
// it is settled on to the light of the node under it, following positional lights) and the light
// a draw of the actor uses.
#include <cmath>

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/ActorData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// Directions travel as rotations of the front vector.
const Vec3f kFront(0.0f, 0.0f, 1.0f);
const Vec3f kDown(0.0f, -1.0f, 0.0f);
constexpr f32 kMinLength = 0.000001f;
// The draw's flag: the actor leaves the draw's light data as it is.
constexpr u32 kDrawKeepsLight = 0x10;

LightData_Z* DefaultLight() {
    if (!gGlobals.SystemDatas) return nullptr;
    return static_cast<LightData_Z*>(gGlobals.SystemDatas->GetDefaultLight());
}

Vec3f WorldPosition(const Node_Z* node) {
    return node && node->GetWorldMatrixPtr() ? node->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
}

Vec3f UnitOrDown(const Vec3f& v) {
    const f32 len = Sqrt(v.GetNorm2());
    if (!(len >= kMinLength)) return kDown;
    return v * (1.0f / len);
}

// The direction light l gives an object at p.
Vec3f DirectionAt(const LightData_Z& l, const Vec3f& p) {
    return UnitOrDown((l.LightFlags & LIGHT_POSITIONAL) ? l.Pos - p : l.Dir);
}

// Spherical interpolation of two rotations: qa at t = 0, qb at t = 1. Evaluated in exact maths
// (double precision), not through the trigonometry tables: the tables' few 1e-4 of error would
// turn a light's direction between two lights that agree.
Quat Slerp(const Quat& qa, Quat qb, f32 t) {
    if (t <= 0.0f) return qa;
    if (t >= 1.0f) return qb;
    f32 c = qa.DotProduct(qb);
    if (c < 0.0f) {
        qb = Quat(-qb.w, -qb.x, -qb.y, -qb.z);
        c = -c;
    }
    if (c < 1.0f) {
        const double theta = std::acos(static_cast<double>(c));
        const double s = std::sin(theta);
        if (s > 1e-12) {
            const double a = std::sin((1.0 - t) * theta) / s, b = std::sin(t * theta) / s;
            auto mix = [&](f32 u, f32 v) { return static_cast<f32>(a * u + b * v); };
            return Quat(mix(qa.w, qb.w), mix(qa.x, qb.x), mix(qa.y, qb.y), mix(qa.z, qb.z));
        }
    }
    Quat q((1.0f - t) * qa.w + t * qb.w, (1.0f - t) * qa.x + t * qb.x, (1.0f - t) * qa.y + t * qb.y,
           (1.0f - t) * qa.z + t * qb.z);
    q.Normalize();
    return q;
}

void TakeLight(LightData_Z& into, const LightData_Z& from) {
    into.SetDir(from.GetDir());
    into.SetAmbiant(from.GetAmbiant());
    into.SetColor(from.GetColor());
}
}  // namespace

void ActorData_Z::SetLightingData(Node_Z* node, Node_Z* lightNode, f32 dt) {
    if (LodFlags & LOD_FIXED_LIGHTING) return;
    if (!lightNode) {
        // A reset: the next light is taken at once.
        LightData = LightData_ZHdl();
        LightBlendTime = 0.0f;
        return;
    }
    if (!node) return;
    if (!lightNode->GetLight()) lightNode->SetLight(DefaultLight());
    node->SetHFog(lightNode->GetHFog());
    LightData_Z* target = lightNode->GetLight();
    if (!target) return;  // no light anywhere to take
    LightData_Z* cur = LightData;
    if (!cur) {
        LightData = LightData_ZHdl(target->GetHandle());
        node->SetLight(target);
        TakeLight(Light, *target);
        LightBlendTime = 0.0f;
        return;
    }
    if (target == cur && node->GetLight() == cur) return;  // settled
    // A running transition keeps its target; a new light node is taken up once it has ended.
    if (LightBlendTime == 0.0f || !node->GetLight()) node->SetLight(target);
    const LightData_Z* from = cur;
    const LightData_Z* to = node->GetLight();
    LightBlendTime += dt;
    if (!(LightBlendTime < TransitionTime)) {
        LightBlendTime = 0.0f;
        LightData = LightData_ZHdl(to->GetHandle());
        TakeLight(Light, *to);
        return;
    }
    const f32 t = LightBlendTime / TransitionTime;
    const Vec3f at = WorldPosition(node);
    if (to->LightFlags & LIGHT_POSITIONAL) Light.SetPos(to->GetPos());
    const Quat qa(kFront, DirectionAt(*from, at));
    const Quat qb(kFront, DirectionAt(*to, at));
    Light.SetDir(Slerp(qa, qb, t) * kFront);
    Light.SetColor(from->GetColor() + (to->GetColor() - from->GetColor()) * t);
    Light.SetAmbiant(from->GetAmbiant() + (to->GetAmbiant() - from->GetAmbiant()) * t);
}

void ActorData_Z::Lightning(DrawInfo_Z& di) {
    if (di.DrawFlag & kDrawKeepsLight) return;
    LightData_Z* cur = LightData;
    if (!cur) {
        if (!di.Light) di.Light = DefaultLight();
        return;
    }
    if (di.Light == cur) {
        if (!(cur->LightFlags & LIGHT_POSITIONAL)) return;  // the draw uses cur
        Light.SetDir(UnitOrDown(cur->GetPos() - WorldPosition(di.CurNode)));
    }
    // In a transition, under a positional light or with an imposed light: the embedded light.
    di.Light = &Light;
}
