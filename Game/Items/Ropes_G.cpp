// Ropes_G: the searches over the level's ropes, their load and the creature core's call-backs.
#include "Game/Items/Ropes_G.h"

#include "Game/Items/LevelObjects_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/ObjRopes_G.h"

namespace {
// A rope slot of the search: the rope, its squared distance and point.
struct RopeCandidate {
    // Null marks an empty slot; D2 and Point mean something only once this is set.
    ObjRopes_G* Rope = nullptr;
    f32 D2 = 0.0f;
    Vec3f Point;
};
}  // namespace

// Ropes are rejected by bounding sphere before the nearest-point query. Without nearest, the first
// rope in range is returned at once, whichever side it lies on.
ObjRopes_G* Ropes_G::GetNearestRopeFromPos(const Vec3f& pos, const Vec3f* facing, f32 radius, s32 type,
                                           Vec3f* outPoint, bool nearest) {
    RopeCandidate front, back;
    const f32 r2 = radius * radius;
    for (u32 i = 0; i < ObjRopes_G::Instances.GetSize(); ++i) {
        ObjRopes_G* rope = ObjRopes_G::Instances[i];
        if (!rope || rope->Hidden || rope->RopeType != type) continue;
        const Sphere_Z s = rope->WorldSphere();
        const f32 reach = s.Radius + radius;
        if ((pos - s.Center).GetNorm2() > reach * reach) continue;
        ColRopeInfo_G info;
        if (!rope->GetNearestRopeInfos(pos, info, false, nullptr, -1.0f)) continue;
        const Vec3f d = info.Pos - pos;
        const f32 d2 = d.GetNorm2();
        if (d2 > r2) continue;
        bool behind = false;
        if (facing) {
            Vec3f h(d.x, 0.0f, d.z);
            const f32 h2 = h.GetNorm2();
            // A point almost straight above or below has no usable horizontal direction, so the
            // raw offset takes its place.
            h = h2 > 1e-6f ? h * InvSqrt(1.0f, h2) : d;
            behind = h * *facing < 0.0f;
        }
        if (!nearest) {
            if (outPoint) *outPoint = info.Pos;
            return rope;
        }
        RopeCandidate& slot = behind ? back : front;
        if (!slot.Rope || d2 < slot.D2) slot.Rope = rope, slot.D2 = d2, slot.Point = info.Pos;
    }
    // A rope in front beats a closer one behind: front at distance 2 wins over back at 1.
    const RopeCandidate& win = front.Rope ? front : back;
    if (win.Rope && outPoint) *outPoint = win.Point;
    return win.Rope;
}

// A wide search finds one candidate, then the positions are measured against it. The first pass
// uses the bounding sphere's radius, so its answer may lie out of reach and the real radius is
// checked at the end. If that rope fails, no other is tried.
ObjRopes_G* Ropes_G::GetNearestRopeFromArrayPos(s32 count, const Vec3f* positions, const Vec3f* facing, f32 radius,
                                                s32 type, Vec3f* outPoint, bool nearest) {
    if (!positions || count < 1) return nullptr;
    Sphere_Z sphere(positions[0], radius);
    for (s32 i = 1; i < count; ++i) sphere.Add(positions[i]);
    Vec3f scratch;
    ObjRopes_G* rope = GetNearestRopeFromPos(sphere.Center, facing, sphere.Radius, type, &scratch, nearest);
    if (!rope) return nullptr;
    // The bound is compared in the rope node's space: a world distance is carried into it.
    const Node_Z* node = rope->GetNode();
    const f32 inv = node && node->GetWorldScale() > 0.0f ? 1.0f / node->GetWorldScale() : 1.0f;
    f32 best = -1.0f;
    for (s32 i = 0; i < count; ++i) {
        ColRopeInfo_G info;
        // best is a squared world distance, so the scale is applied twice: at node scale 2, a best
        // of 4 becomes 4 * 0.5 * 0.5 = 1. Until a point is found it stays -1 and is passed
        // unscaled.
        if (!rope->GetNearestRopeInfos(positions[i], info, true, &positions[0], best > 0.0f ? best * inv * inv : best))
            continue;
        const f32 e = (positions[i] - info.Pos).GetNorm2();
        if (best < 0.0f || e < best) {
            best = e;
            if (outPoint) *outPoint = info.Pos;
        }
    }
    if (best < 0.0f || Sqrt(best) > radius) return nullptr;
    return rope;
}

// Loads are reset before the creatures are visited, then raised to the largest found. Since they
// start at 1, a RopeLoad below 1 changes nothing.
void Ropes_G::UpdateLoads() {
    for (u32 i = 0; i < ObjRopes_G::Instances.GetSize(); ++i) ObjRopes_G::Instances[i]->Load = 1.0f;
    for (u32 i = 0; i < Creatures_G::instances.GetSize(); ++i) {
        CreaturesMove_G* m = Creatures_G::instances[i] ? Creatures_G::instances[i]->GetCreatureMove() : nullptr;
        ObjRopes_G* rope = m ? m->GetCurrentRope() : nullptr;
        // The handle is checked before the rope is read, because the mover's pointer may outlive
        // the rope.
        if (!rope || !ObjRopes_G::HandleOf(rope).IsValid()) continue;
        const f32 load = m->RopeLoad();
        if (load > rope->Load) rope->Load = load;
    }
}

// Shapes the segment under the mover as two straight lines meeting at the mover's place and stores
// them in SagPos. Pos is left alone here; StepSprings moves it towards that shape.
void Ropes_G::Pull(ObjRopes_G& rope, CreaturesMove_G& k) {
    ColRopeInfo_G info;
    rope.GetRopePos(k.RopeParam(), info, k.RopeMargin());
    const Vec3f up(0, 1, 0);
    for (s32 i = 0; i < rope.Segments.GetSize(); ++i) {
        ObjRopesSegment_G& s = rope.Segments[i];
        // Segment is compared as a vertex index, First included and Last not. The other segments
        // get a target of 0 and swing back through their own springs.
        if (info.Segment < s.First || info.Segment >= s.Last) {
            s.Active = 0;
            s.Target = 0.0f;
            continue;
        }
        // A taut segment (or one too short to bend) keeps its shape.
        if (!(s.ArcLength >= 1e-6f) || !(s.ChordLength > 0.0f) || s.ArcLength / s.ChordLength <= 1.001f) continue;
        const ObjRopesVertex_G& vf = rope.Vertices[s.First];
        const ObjRopesVertex_G& vl = rope.Vertices[s.Last];
        const f32 span = vl.Fraction - vf.Fraction;
        const f32 u = (info.Param - vf.Fraction) / span;
        // The shares below divide by u and 1 - u, so places close to either end are left out. The
        // negated test also refuses the NaN a zero span can give.
        if (!(u > 0.02f && u < 0.98f)) {
            s.Active = 0;
            continue;
        }
        const Vec3f c = vl.RestPos - vf.RestPos;
        // Crossing twice gives a direction square to the chord and leaning downwards. For a near
        // vertical chord it is almost zero and stays unnormalised, so the segment hardly bends.
        Vec3f v = (up ^ c) ^ c;
        const f32 v2 = v.GetNorm2();
        if (v2 > 1e-6f) v = v * InvSqrt(1.0f, v2);
        const f32 a = s.ArcLength, b = s.ChordLength;
        // Half the arc and half the chord make a right triangle whose third side is the sag at mid
        // span: arc 10 and chord 8 give sqrt(25 - 16) = 3.
        const f32 h = Sqrt((a / 2) * (a / 2) - (b / 2) * (b / 2));
        const f32 off = b * Abs(0.5f - u);
        // Before Stretch, this keeps the two lines together as long as the arc. In the same
        // example u = 0.25 gives off = 2 and a depth of 3 * sqrt(1 - 4 / 25) = 2.75; the sides,
        // about 3.4 and 6.6, add up to 10.
        const f32 depth = h * Sqrt(Max(0.0f, 1.0f - off * off / ((a / 2) * (a / 2)))) * rope.Stretch;
        for (s32 j = s.First + 1; j < s.Last; ++j) {
            ObjRopesVertex_G& vk = rope.Vertices[j];
            const f32 uk = (vk.Fraction - vf.Fraction) / span;
            const f32 dk = uk < u ? depth * uk / u : depth * (1.0f - uk) / (1.0f - u);
            vk.SagPos = vf.RestPos + c * uk + v * dk;
        }
        s.Active = 1;
        // The target is a share of the sag shape, where 1 is the whole of it: Rigidity 0.25 and a
        // load of 2 give 1.5.
        s.Target = (1.0f - rope.Rigidity) * k.RopeLoad();
        rope.Resting = 0;
    }
}

namespace {
// The hidden refresh of a rope: true when it is hidden (frozen this frame).
inline bool RopeHiddenRefresh(ObjRopes_G& rope) {
    const Node_Z* node = rope.GetNode();
    rope.Hidden = node && (node->GetFlag() & NODE_HIDDEN) ? 1 : 0;
    return rope.Hidden != 0;
}
}  // namespace

void Ropes_G::StepRope(ObjRopes_G& rope, const ObjRopes_G* moverRope, bool withMover, f32 dt) {
    // A rope at rest costs its hidden test only.
    if (RopeHiddenRefresh(rope) || rope.Resting) return;
    StepSprings(rope, moverRope, withMover, dt);
}

void Ropes_G::StepSprings(ObjRopes_G& rope, const ObjRopes_G* moverRope, bool withMover, f32 dt) {
    const bool other = withMover && moverRope != &rope;
    bool stepped = false;
    for (s32 i = 0; i < rope.Segments.GetSize(); ++i) {
        ObjRopesSegment_G& s = rope.Segments[i];
        // With a mover elsewhere the segment is sent back to rest; with no mover at all the
        // targets stay as they are.
        if (other) s.Target = 0.0f;
        if (!(Abs(s.Velocity) > 0.001f || Abs(s.Acceleration) > 0.001f || s.Active)) continue;
        stepped = true;
        // Active lasts for one step, so Pull has to set it again each frame to keep a still
        // segment awake.
        s.Active = 0;
        s.Acceleration = rope.Stiffness * (s.Target - s.Value) - rope.Friction * s.Velocity;
        // Value uses the velocity just updated, which is steadier than the reverse order. From
        // rest with Stiffness 50, Target 1 and dt 0.02, acceleration is 50, velocity 1 and Value
        // 0.02.
        s.Velocity += s.Acceleration * dt;
        s.Value += s.Velocity * dt;
        // The segment's two end vertices are left out and so stay fixed; Value 0 gives the rest
        // shape and 1 the full sag.
        for (s32 j = s.First + 1; j < s.Last; ++j) {
            ObjRopesVertex_G& v = rope.Vertices[j];
            v.Pos = v.RestPos + (v.SagPos - v.RestPos) * s.Value;
        }
    }
    // Resting once no segment moved, its targets cleared by another rope's mover when there is
    // one (a target left by the hero's own landing waits for his pull, which wakes the rope).
    rope.Resting = stepped ? 0 : 1;
}

// The pull comes before the springs so that a new target acts in the same frame. It is withheld in
// the two landing states and for a Rigidity of 1 or more.
void Ropes_G::UpdateRopes(f32 dt, CreaturesMove_G* k) {
    ObjRopes_G* moverRope = k ? k->GetCurrentRope() : nullptr;
    if (k) {
        ObjRopes_G* rope = moverRope;
        const MOVE_STATES state = k->GetCurrentState();
        if (rope && ObjRopes_G::HandleOf(rope).IsValid() && rope->Rigidity < 1.0f && state != LANDROPE &&
            state != LANDROPEJUMP)
            Pull(*rope, *k);
    }
    const u32 count = ObjRopes_G::Instances.GetSize();
    for (u32 i = 0; i < count; ++i) {
        ObjRopes_G& rope = *ObjRopes_G::Instances[i];
        if (RopeHiddenRefresh(rope) || rope.Resting) continue;
        StepSprings(rope, moverRope, k != nullptr, dt);
    }
}

void Ropes_G::SharedDataInit(const Game_ZHdl& game) {
    RopesGame = game;
    LevelObjects_G::Read(game);
}

void Ropes_G::ParseHierarchy(const Node_ZHdl& root, bool) {
    if (ObjRopes_G::Instances.GetSize() > 0) {
        ExceptionBool_Z(false, "Ropes_G: the rope list is built once; a second walk adds nothing");
        return;
    }
    LevelObjects_G::ReadRopes(static_cast<Node_Z*>(root.GetPtr()));
}

bool Ropes_G::Minimize() {
    LevelObjects_G::Forget();
    RopesGame = Game_ZHdl();
    return true;
}

void Ropes_G::Update(f32 dt) {
    UpdateLoads();
    // A null mover means no rope is pulled, while springs already moving run on.
    UpdateRopes(dt, MainPlayerMove ? MainPlayerMove() : nullptr);
}

void Ropes_G::InstallCreatureHooks() {
    CreatureExtrasHooks_G& h = gCreatureExtrasHooks;
    h.GetNearestRopeFromPos = [](const Vec3f& pos, const Vec3f* dir, f32 radius, s32 type, bool nearest) {
        return Ropes_G::GetNearestRopeFromPos(pos, dir, radius, type, nullptr, nearest);
    };
    h.GetNearestRopeFromArrayPos = [](const Vec3f* positions, s32 count, const Vec3f* dir, f32 radius, s32 type,
                                      bool nearest, Vec3f& hit) {
        return Ropes_G::GetNearestRopeFromArrayPos(count, positions, dir, radius, type, &hit, nearest);
    };
    h.GetNearestRopeInfos = [](ObjRopes_G* rope, const Vec3f& from, f32& param, Vec3f& point) {
        ColRopeInfo_G info;
        if (!rope || !rope->GetNearestRopeInfos(from, info, false, nullptr, -1.0f)) return false;
        param = info.Param;
        point = info.Pos;
        return true;
    };
    h.GetRopePos = [](ObjRopes_G* rope, f32 param) {
        ColRopeInfo_G info;
        return rope && rope->GetRopePos(param, info, 0.0f) ? info.Pos : VEC3F_NULL;
    };
    // Answers for CanFall, not for mere existence: a rope with CanFall 0 gives false.
    h.IsRope = [](ObjRopes_G* rope) { return rope && rope->CanFall != 0; };
    h.GetRopeLength = [](ObjRopes_G* rope) { return rope ? rope->Length : 0.0f; };
    h.GetRopeNode = [](ObjRopes_G* rope) { return rope ? rope->GetNode() : nullptr; };
    // The poles' point and tangent at a fraction, and whether a pole once caught is still listed
    // (a rope deleted since is never touched: only its address is compared).
    h.GetRopePosInfo = [](ObjRopes_G* rope, f32 param, f32 margin, Vec3f& pos, Vec3f& dir) {
        ColRopeInfo_G info;
        if (!rope || !ObjRopes_G::HandleOf(rope).IsValid() || !rope->GetRopePos(param, info, margin)) return false;
        pos = info.Pos;
        dir = info.Dir;
        return true;
    };
    h.IsRopeAlive = [](ObjRopes_G* rope) { return ObjRopes_G::HandleOf(rope).IsValid(); };
}
