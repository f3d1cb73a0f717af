// CreatureRigClimb: the poles and climbable walls of the creature-state rig (CreatureRig.h), laid
// between x = 160 and x = 180, away from every other family's pieces:
//
// - ClimbFloor: y = 0 over x 160..180, z -10..20 (plain ground);
// - ClimbWall: the plane z = 5, x 160..164, y -0.5..2, facing -z, surface kind 4 (0x1000002), with
//   ClimbTop, its walkable top y = 2 over x 160..164, z 5..8; AngledFace continues it from x = 164
//   to (166, 6), turned about 26.6 degrees (its normal (1, 0, -2) / sqrt 5), also kind 4; the wall
//   ends sideways at x = 160 and x = 166;
// - OverhangWall: the plane z = -5, x 170..174, y -0.5..3, kind 4; Overhang over it, y = 1.2 over
//   x 170..172, z -6..-5, facing down; Corner, a plain wall across its east end (x = 174, z -7..-5,
//   facing -x); HeadBlock, a plain strip at head height (x = 170.5, y 0.6..0.9, z -5.3..-5, facing
//   +x); PlainWall beside it (z = -5, x 174..178, material 0x2; tests change its kind);
// - RoofWall: the plane z = 12, x 176..180, y -0.5..1.5, kind 4, its top y = 1.5 (RoofTop, z
//   12..14) blocked for the body sphere by Roof, y = 1.95 over it, facing down.
//
// Poles are the rope manager's answers through gCreatureExtrasHooks (the rig's RigPole records,
// straight bars from A to B with a node of their own): the nearest pole of the type within the
// radius of the asked position (the last position asked and the count kept), its nearest point,
// its point and tangent at a fraction, its node and whether it is still alive. Climbers get a Lod
// object with the body sphere "DURL" (centre (0, 0.4, 0), radius 0.1), a slim collision sphere
// (radius 0.1) and a skeleton with the hands (bones 77 and 81, 0.6 above the feet). Header only.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Scene/Lod_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Tests/Support/CreatureRig.h"

struct RigPole {
    Vec3f A{0, 0, 0}, B{1, 0, 0};
    s32 Type = 2;
    bool Alive = true;
    Node_Z* Node = nullptr;
    // The fraction of the point of the bar nearest to p.
    f32 Nearest(const Vec3f& p) const {
        const Vec3f ab = B - A;
        const f32 l2 = ab * ab;
        f32 t = l2 > 0.0f ? ((p - A) * ab) / l2 : 0.0f;
        return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    }
    Vec3f At(f32 t) const { return A + (B - A) * t; }
};

class CreatureClimbRigTest : public CreatureRigTest {
protected:
    static constexpr u64 CLIMB = 0x1000002;
    static constexpr u64 PLAIN = 0x2;

    void SetUp() override {
        CreatureRigTest::SetUp();
        gData.ClassMgr->RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
        gCreatureExtrasHooks = CreatureExtrasHooks_G{};
        Poles.clear();
        Climbing.clear();
        Asked = 0;
        ClimbFloor = Surface({160, 0, -10}, {0, 0, 30}, {20, 0, 0}, PLAIN, "CLIMBFLOOR");
        ClimbWall = Surface({160, -0.5f, 5}, {0, 2.5f, 0}, {4, 0, 0}, CLIMB, "CLIMBWALL");
        ClimbTop = Surface({160, 2, 5}, {0, 0, 3}, {4, 0, 0}, PLAIN, "CLIMBTOP");
        AngledFace = Surface({164, -0.5f, 5}, {0, 2.5f, 0}, {2, 0, 1}, CLIMB, "ANGLEDFACE");
        OverhangWall = Surface({170, -0.5f, -5}, {0, 3.5f, 0}, {4, 0, 0}, CLIMB, "OVERHANGWALL");
        Overhang = Surface({170, 1.2f, -6}, {2, 0, 0}, {0, 0, 1}, PLAIN, "OVERHANG");
        Corner = Surface({174, -0.5f, -7}, {0, 0, 2}, {0, 3.5f, 0}, PLAIN, "CORNER");
        HeadBlock = Surface({170.5f, 0.6f, -5.3f}, {0, 0.3f, 0}, {0, 0, 0.3f}, PLAIN, "HEADBLOCK");
        PlainWall = Surface({174, -0.5f, -5}, {0, 3.5f, 0}, {4, 0, 0}, PLAIN, "PLAINWALL");
        RoofWall = Surface({176, -0.5f, 12}, {0, 2, 0}, {4, 0, 0}, CLIMB, "ROOFWALL");
        RoofTop = Surface({176, 1.5f, 12}, {0, 0, 2}, {4, 0, 0}, PLAIN, "ROOFTOP");
        Roof = Surface({176, 1.95f, 12}, {4, 0, 0}, {0, 0, 2}, PLAIN, "ROOF");
        InstallPoleHooks();
    }
    void TearDown() override {
        gCreatureExtrasHooks = CreatureExtrasHooks_G{};
        Poles.clear();
        CreatureRigTest::TearDown();
    }

    // A surface of the climbing pieces (e1 x e2 points out of the side it faces).
    Node_Z* Surface(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, u64 material, const char* name) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
        s->Set(o, e1, e2, material);
        Node_Z* n = NewWorldNode(Level.World, s, Vec3f(0, 0, 0), name);
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        Climbing.push_back(n);
        return n;
    }
    // The segment queries every climbing piece has answered.
    s32 RayQueries() const {
        s32 n = 0;
        for (Node_Z* p : Climbing) n += CreatureWorld::Of(p)->Lines;
        return n;
    }

    // A climber: a player of the rig at p with hands and a body sphere, its states' animations
    // made (0.5 s each; the swing 55 with its release window 213-214 from 0.2 to 0.3 s).
    Rig& Climber(const Vec3f& p, const char* object, MOVE_STATES start = WAIT, bool body = true, s32 bones = 100) {
        RigOwnerSettings s;
        s.Player = true;
        s.Jump = true;
        s.Start = start;
        SkelBones = bones;
        Rig& r = Spawn(s, p, object);
        SkelBones = 5;
        for (s32 id : {54, 56, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 36, 37}) Anim(object, id, 0.5f);
        Anim(object, 55, 0.5f, {{0.2f, 213}, {0.3f, 214}});
        GiveBody(r, body);
        return r;
    }

    // A slim body for the move pass (radius 0.1, so that a creature may stand within reach of a
    // wall) and, with sphere, a Lod object with the body sphere "DURL" for the room tests.
    static void GiveBody(Rig& r, bool sphere = true) {
        if (!r.M) return;
        if (r.M->FastNode)
            if (Object_Z* o = r.M->FastNode->GetObject()) o->SetBSphere(Sphere_Z(Vec3f(0.0f, 0.3f, 0.0f), 0.1f));
        if (!sphere) return;
        Lod_Z* lod = static_cast<Lod_Z*>(gData.ClassMgr->NewObject("Lod_Z").GetPtr());
        SphereCol_Z body;
        body.Sphere = Sphere_Z(Vec3f(0, 0.4f, 0), 0.1f);
        body.Name = Name_Z("DURL");
        lod->GetColSpheres().Add(body);
        r.M->LodObject = Object_ZHdl(lod->GetHandle());
    }

    // A pole (a bar from a to b) with its node at node.
    RigPole& Pole(const Vec3f& a, const Vec3f& b, const Vec3f& node) {
        Poles.push_back(std::make_unique<RigPole>());
        RigPole& p = *Poles.back();
        p.A = a;
        p.B = b;
        p.Node = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("POLE")));
        MovePoleNode(p, node);
        return p;
    }
    static void MovePoleNode(RigPole& p, const Vec3f& at) {
        p.Node->SetTranslation(at);
        p.Node->Changed();
        p.Node->Update();
    }
    static ObjRopes_G* AsRope(RigPole& p) { return reinterpret_cast<ObjRopes_G*>(&p); }
    // The rig's pole behind a rope pointer, null for one no longer listed (as the rope manager
    // answers for a rope it no longer holds).
    static RigPole* OfRope(ObjRopes_G* r) {
        for (auto& p : Poles)
            if (reinterpret_cast<ObjRopes_G*>(p.get()) == r) return p.get();
        return nullptr;
    }

    static void InstallPoleHooks() {
        CreatureExtrasHooks_G& h = gCreatureExtrasHooks;
        h.GetNearestRopeFromPos = [](const Vec3f& pos, const Vec3f*, f32 radius, s32 type, bool) -> ObjRopes_G* {
            ++Asked;
            LastAsked = pos;
            RigPole* best = nullptr;
            f32 bestD2 = radius * radius;
            for (auto& p : Poles) {
                if (p->Type != type || !p->Alive) continue;
                const Vec3f d = p->At(p->Nearest(pos)) - pos;
                if (d * d <= bestD2) bestD2 = d * d, best = p.get();
            }
            return best ? AsRope(*best) : nullptr;
        };
        h.GetNearestRopeInfos = [](ObjRopes_G* r, const Vec3f& from, f32& param, Vec3f& point) {
            RigPole* p = OfRope(r);
            if (!p || !p->Alive) return false;
            param = p->Nearest(from);
            point = p->At(param);
            return true;
        };
        h.GetRopePosInfo = [](ObjRopes_G* r, f32 t, f32, Vec3f& pos, Vec3f& dir) {
            RigPole* p = OfRope(r);
            if (!p || !(t >= 0.0f && t <= 1.0f)) return false;
            pos = p->At(t);
            dir = p->B - p->A;
            dir = dir / std::sqrt(dir * dir);
            return true;
        };
        h.GetRopeNode = [](ObjRopes_G* r) -> Node_Z* { return OfRope(r) ? OfRope(r)->Node : nullptr; };
        h.IsRopeAlive = [](ObjRopes_G* r) { return OfRope(r) && OfRope(r)->Alive; };
    }

    static inline std::vector<std::unique_ptr<RigPole>> Poles;
    static inline s32 Asked = 0;
    static inline Vec3f LastAsked{0, 0, 0};
    std::vector<Node_Z*> Climbing;
    Node_Z* ClimbFloor = nullptr;
    Node_Z* ClimbWall = nullptr;
    Node_Z* ClimbTop = nullptr;
    Node_Z* AngledFace = nullptr;
    Node_Z* OverhangWall = nullptr;
    Node_Z* Overhang = nullptr;
    Node_Z* Corner = nullptr;
    Node_Z* HeadBlock = nullptr;
    Node_Z* PlainWall = nullptr;
    Node_Z* RoofWall = nullptr;
    Node_Z* RoofTop = nullptr;
    Node_Z* Roof = nullptr;
};
