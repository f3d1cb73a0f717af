// CreatureRigRope: the rig's ropes and beams (Tests/Support/CreatureRig.h), all within x 140..160
// (nothing of the other families' surfaces lies there), each a real ObjRopes_G listed with the
// rope manager, whose call-backs answer the creature core:
// - Open: a straight rope from (145, 2, 0) to (148, 2, 0) (length 3, Radius 0.03);
// - Looped: a square loop of side 2 at z 10..12, y 2 (its last vertex on its first);
// - Blocked: the open rope's twin at z 20, blocked at its end (BlockAtEnd);
// - Walled: the open rope's twin at z 30, crossed by the wall Wall (the plane x = 146.5, z 29..31,
//   y 0..4, facing -x); NoCollide: its twin at z 32 through the same wall's twin at z 31..33;
// - Beam: a beam (CanFall clear) from (145, 2, 40) to (148, 2, 40);
// - Moving: a rope on the node RopeNode at (145, 2, 50), from its origin to (3, 0, 0) in its space.
// Put stands a rig creature on a rope at a fraction, facing along or against it, in a state.
// Header only.
#pragma once

#include <vector>

#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Items/Ropes_G.h"
#include "Tests/Support/CreatureRig.h"

class CreatureRopeRigTest : public CreatureRigTest {
protected:
    void SetUp() override {
        CreatureRigTest::SetUp();
        // A fresh level lists only its own ropes (a rig set up again may leave the last one's).
        ObjRopes_G::Instances.Flush();
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("ObjRopes_G")) < 0) c.RegisterClass("ObjRopes_G", "BaseObject_Z", ObjRopes_G::NewObject);
        Ropes_G::InstallCreatureHooks();
        // The balance: a lean growing at 2 a second, lost beyond 0.4, wobbling beyond 0.25; the
        // walking speed on ropes 1.2, the running speed on beams 2.5.
        Param(STATE_PARAM_LEAN_GROWTH, 2.0f);
        Param(STATE_PARAM_LEAN_PUSH, 1.0f);
        Param(STATE_PARAM_LEAN_LOSS, 0.4f);
        Param(STATE_PARAM_ROPE_SPEED, 1.2f);
        Param(STATE_PARAM_LEAN_WOBBLE, 0.25f);
        Param(STATE_PARAM_BEAM_SPEED, 2.5f);
        Open = Rope({{145, 2, 0}, {148, 2, 0}});
        Looped = Rope({{145, 2, 10}, {147, 2, 10}, {147, 2, 12}, {145, 2, 12}, {145, 2, 10}});
        Blocked = Rope({{145, 2, 20}, {148, 2, 20}});
        Blocked->BlockAtEnd = 1;
        Walled = Rope({{145, 2, 30}, {148, 2, 30}});
        Wall = Surface({146.5f, 0, 29}, {0, 0, 2}, {0, 4, 0}, "ROPEWALL");
        NoCollide = Rope({{145, 2, 32}, {148, 2, 32}});
        NoCollide->NoCollide = 1;
        Surface({146.5f, 0, 31}, {0, 0, 2}, {0, 4, 0}, "ROPEWALL2");
        Beam = Rope({{145, 2, 40}, {148, 2, 40}});
        Beam->CanFall = 0;
        RopeNode = NewWorldNode(World, nullptr, Vec3f(145, 2, 50), "ROPENODE");
        RopeNode->Update();
        Moving = Rope({{0, 0, 0}, {3, 0, 0}}, RopeNode);
    }
    void TearDown() override {
        gCreatureExtrasHooks = CreatureExtrasHooks_G{};
        CreatureRigTest::TearDown();
    }

    // A rope (type 0) through the points (in the node's space when a node is given), Radius 0.03.
    static ObjRopes_G* Rope(const std::vector<Vec3f>& points, Node_Z* node = nullptr) {
        ObjRopes_G* r = static_cast<ObjRopes_G*>(gData.ClassMgr->NewObject(Name_Z("ObjRopes_G")).GetPtr());
        if (!r) return nullptr;
        r->Radius = 0.03f;
        r->RopeType = ROPE_TYPE_ROPE;
        if (node) r->NodeHdl = Node_ZHdl(node->GetHandle());
        r->SetPoints(points.data(), static_cast<s32>(points.size()));
        return r;
    }
    // A one-sided rectangle o + u e1 + v e2 facing unit(e1 x e2), plain ground.
    Node_Z* Surface(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, const char* name) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
        s->Set(o, e1, e2, CreatureWorld::FLOOR);
        Node_Z* n = NewWorldNode(World, s, Vec3f(0, 0, 0), name);
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }
    // A player standing by on the floor (it is put on a rope by Put), its pad idle for 2000 frames.
    Rig& Hero(const char* object = "ROPER", f32 height = 0.7f) {
        RigOwnerSettings s;
        s.Player = true;
        s.Jump = true;
        s.Rope = true;
        s.Height = height;
        Rig& r = Spawn(s, Vec3f(0, 0, -10), object);
        for (s32 id : {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81}) Anim(object, id, 1.0f);
        return r;
    }
    // The creature on the rope at fraction t (margin 0 unless given), facing along it (or against
    // it), in the state (entered on the next frame).
    static void Put(Rig& r, ObjRopes_G* rope, f32 t, MOVE_STATES state, bool along = true, f32 margin = 0.0f) {
        CreaturesMove_G* m = r.M;
        m->SetCurrentRope(rope);
        m->RopeParam() = t;
        m->RopeMargin() = margin;
        Vec3f p, dir;
        if (PST_Tools_RopeStandPoint(m, p, &dir)) {
            m->SetMyPos(p, true, true, true);
            m->SetMyPositionToFaceNow(p + dir * (along ? 1.0f : -1.0f), true, true);
        }
        m->SetTotalSpeed(VEC3F_NULL);
        PST_TOOLS_ChangeState(m, state);
    }
    // The rope's stand point at t (margin 0).
    static Vec3f StandAt(ObjRopes_G* rope, f32 t) {
        ColRopeInfo_G info;
        rope->GetRopePos(t, info, 0.0f);
        return info.Pos + Vec3f(0, rope->Radius, 0);
    }

public:
    // The level's ropes (public: tables of cases name them by member, as each row sets the level up
    // again).
    ObjRopes_G *Open = nullptr, *Looped = nullptr, *Blocked = nullptr, *Walled = nullptr, *NoCollide = nullptr;
    ObjRopes_G *Beam = nullptr, *Moving = nullptr;
    Node_Z* Wall = nullptr;
    Node_Z* RopeNode = nullptr;
};
