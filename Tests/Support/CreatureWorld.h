// CreatureWorld: the in-memory level the creature frame tests and benchmarks walk on, built into the
// world of CreatureTest (Tests/Support/CreatureFixture.h) the way WorldBuild.h builds one: grids
// over (-50, -50)..(250, 50) (the state families' own pieces lie beyond x 50) and, under the root,
// one-sided rectangles (CreatureSurface) that answer the segment and sphere queries exactly:
//
// - Floor: y = 0 over x -40..20, z -40..40, material 0x2 (plain ground), one rectangle or tiles;
// - Wall: the plane x = 10, z -5..5, y 0..3, facing -x, material 0x2;
// - Ledge: y = 1 over x 12..16, z -5..5, ground code 8 in bits 22-25 (0x2000002);
// - Slope: rising from (-20, 0) to (-30, 5) along -x, z -5..5, code 1 in bits 28-29 (0x10000002);
// - Pool: its bottom at y = -3 and its water surface at y = 0 over x 20..30, z -5..5; the surface
//   carries the water kind (1 in bits 18-21) and the deep-water code (3 in bits 22-25): 0xC40002;
// - Sticky: y = 0 over x 20..30, z 10..20, surface kind 6 in bits 22-25 (0x1800002);
// - Dusty: y = 0 over x 20..30, z 20..30, ground material 10 in bits 18-21 (0x280002);
// - Ceiling: y = 0.65 over x 2..6, z 32..36, facing down, a wall surface within a hero's height;
// - LedgeRoof: y = 1.3 over x 14..16, z -5..-3, facing down: the ledge's top is blocked there (room
//   on top elsewhere).
//
// Put(node, p) files a creature's node in the world (its world id stamped, a body sphere of radius
// 0.3 over its feet) so that the game's move pass collides it. CreatureWorldTest is CreatureTest on
// that level: Rigged makes a creature with the rig's states filed in the level and active, Step runs
// its frame and then the game's move pass. Header only.
#pragma once

#include <cmath>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Support/CreatureFixture.h"
#include "Tests/Support/WorldBuild.h"

// A one-sided rectangle O + u E1 + v E2 (u, v in 0..1) facing N = unit(E1 x E2).
struct CreatureSurface : Object_Z {
    static BaseObject_Z* New() { return new CreatureSurface; }
    Vec3f O{0, 0, 0}, E1{1, 0, 0}, E2{0, 0, 1}, N{0, 1, 0};
    u64 Material = 0x2;
    // Tested as Facets x Facets sub-rectangles, one after the other, as a mesh's faces are (the
    // nearest answer kept): a surface as costly to query as a level's mesh.
    s32 Facets = 1;
    // The first SkipLines segment queries miss (a surface that appears between two probes).
    s32 SkipLines = 0;
    s32 Lines = 0, Spheres = 0;
    // When set, each query records whether this node still took part in the collision.
    const Node_Z* Watched = nullptr;
    bool WatchedCollided = false;

    void Set(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, u64 material) {
        O = o;
        E1 = e1;
        E2 = e2;
        const Vec3f n = e1 ^ e2;
        N = n * (1.0f / std::sqrt(n * n));
        Material = material;
        const Vec3f half = (e1 + e2) * 0.5f;
        SetBSphere(Sphere_Z(o + half, std::sqrt(half * half) + 0.01f));
    }
    void Watch() {
        if (Watched && (Watched->GetFlag() & NODE_COLLIDES)) WatchedCollided = true;
    }
    bool Inside(const Vec3f& p, f32& u, f32& v) const {
        u = ((p - O) * E1) / (E1 * E1);
        v = ((p - O) * E2) / (E2 * E2);
        return u >= -1e-5f && u <= 1.00001f && v >= -1e-5f && v <= 1.00001f;
    }
    // The segment against the sub-rectangle (i, j) of n x n; the hit distance or -1.
    f32 LineFacet(const Segment_Z& s, s32 i, s32 j, s32 n, Vec3f& p) const {
        const f32 den = s.Direction * N;
        if (!(den < 0.0f)) return -1.0f;
        const Vec3f o = O + E1 * (static_cast<f32>(i) / n) + E2 * (static_cast<f32>(j) / n);
        const f32 t = ((o - s.Origin) * N) / den;
        if (t < 0.0f || t > s.Length) return -1.0f;
        p = s.Origin + s.Direction * t;
        const f32 u = ((p - o) * E1) / (E1 * E1) * n, v = ((p - o) * E2) / (E2 * E2) * n;
        return u >= -1e-5f && u <= 1.00001f && v >= -1e-5f && v <= 1.00001f ? t : -1.0f;
    }
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64, u64) override {
        ++Lines;
        Watch();
        if (Lines <= SkipLines) return false;
        f32 best = -1.0f;
        Vec3f p(0.0f, 0.0f, 0.0f);
        for (s32 i = 0; i < Facets; ++i)
            for (s32 j = 0; j < Facets; ++j) {
                Vec3f q;
                const f32 t = LineFacet(s, i, j, Facets, q);
                if (t >= 0.0f && (best < 0.0f || t < best)) best = t, p = q;
            }
        if (best < 0.0f || (res.Hit && !(best < res.Dist))) return false;
        const f32 t = best;
        res.Hit = true;
        res.Dist = t;
        res.Pos = Vec4f(p.x, p.y, p.z, 1.0f);
        res.Normal = Vec4f(N.x, N.y, N.z, 0.0f);
        res.Node = node;
        res.Object = this;
        res.ObjectDatas = data;
        res.Index = 0;
        res.Flags = Material;
        return true;
    }
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& s, ColSphereResultArray_Z& out, u64, u64) override {
        ++Spheres;
        Watch();
        // The nearest point over the facets (one contact, as a mesh merges its coplanar faces).
        Vec3f q;
        f32 best = -1.0f;
        const f32 n = static_cast<f32>(Facets);
        for (s32 i = 0; i < Facets; ++i)
            for (s32 j = 0; j < Facets; ++j) {
                const Vec3f o = O + E1 * (static_cast<f32>(i) / n) + E2 * (static_cast<f32>(j) / n);
                f32 u = ((s.Center - o) * E1) / (E1 * E1) * n, v = ((s.Center - o) * E2) / (E2 * E2) * n;
                u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
                v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
                const Vec3f c = o + E1 * (u / n) + E2 * (v / n);
                const Vec3f d = s.Center - c;
                const f32 l2 = d * d;
                if (best < 0.0f || l2 < best) best = l2, q = c;
            }
        const Vec3f d = s.Center - q;
        const f32 l = std::sqrt(d * d);
        if (!(l < s.Radius)) return false;
        ColSphereResult_Z& r = out[out.Add()];
        r.Pos = q;
        r.Normal = l > 1e-6f ? d * (1.0f / l) : N;
        r.Dist = d * N >= 0.0f ? l : -l;
        r.Node = node;
        r.Flags = Material;
        r.Index = 0;
        return true;
    }
};

struct CreatureWorld {
    static constexpr u64 FLOOR = 0x2;
    static constexpr u64 LEDGE = 0x2000002;
    static constexpr u64 SLOPE = 0x10000002;
    static constexpr u64 WATER = 0xC40002;
    static constexpr u64 STICKY = 0x1800002;
    static constexpr u64 DUSTY = 0x280002;

    static void RegisterClasses(ClassManager_Z& c) { c.RegisterClass("CreatureSurface", "Object_Z", CreatureSurface::New); }

    // The level in w (which the caller registered), and its surfaces. tile > 0 lays the floor as
    // squares of that side instead of one rectangle, each of facets x facets faces (a floor as
    // costly to collide with as a level's meshes; Floor is then the first square).
    void Build(World_Z* w, f32 tile = 0.0f, s32 facets = 1) {
        World = w;
        BuildWorldGrids(w, "LEVEL", -50.0f, -50.0f, 250.0f, 50.0f, 30, 10, false);
        if (tile > 0.0f) {
            for (f32 x = -40.0f; x < 20.0f - 1e-3f; x += tile)
                for (f32 z = -40.0f; z < 40.0f - 1e-3f; z += tile) {
                    Node_Z* n = Add({x, 0, z}, {0, 0, tile}, {tile, 0, 0}, FLOOR, "FLOORTILE");
                    Of(n)->Facets = facets;
                    if (!Floor) Floor = n;
                }
        } else {
            Floor = Add({-40, 0, -40}, {0, 0, 80}, {60, 0, 0}, FLOOR, "FLOOR");
        }
        Wall = Add({10, 0, -5}, {0, 0, 10}, {0, 3, 0}, FLOOR, "WALL");
        Ledge = Add({12, 1, -5}, {0, 0, 10}, {4, 0, 0}, LEDGE, "LEDGE");
        Slope = Add({-20, 0, -5}, {-10, 5, 0}, {0, 0, 10}, SLOPE, "SLOPE");
        PoolBottom = Add({20, -3, -5}, {0, 0, 10}, {10, 0, 0}, FLOOR, "POOLBOTTOM");
        Water = Add({20, 0, -5}, {0, 0, 10}, {10, 0, 0}, WATER, "WATER");
        Sticky = Add({20, 0, 10}, {0, 0, 10}, {10, 0, 0}, STICKY, "STICKY");
        Dusty = Add({20, 0, 20}, {0, 0, 10}, {10, 0, 0}, DUSTY, "DUSTY");
        Ceiling = Add({2, 0.65f, 32}, {4, 0, 0}, {0, 0, 4}, FLOOR, "CEILING");
        LedgeRoof = Add({14, 1.3f, -5}, {2, 0, 0}, {0, 0, 2}, FLOOR, "LEDGEROOF");
    }
    // The surfaces the falling and dashing states meet, away from everything Build lays:
    // - Edge: a platform y = 1.2 over x -10..0, z -30..-20 (plain ground); its edge x = 0 lies
    //   across a walk along +x, with the floor 1.2 below;
    // - DashWall: the plane x = 10, z 15..25, y 0..3, facing -x, of surface kind 8 (the walls a dash
    //   bumps against); PlainWall beside it: x = 10, z 26..36, the same without the kind;
    // - EdgeWall: a wall 1 high just past the edge, x = 0.05, z -22..-20, facing -x;
    // - DashRamp: the slope's twin at z 15..25 (rising from (-20, 0) to (-30, 5)) of surface kind 8;
    // - Patches: 2 x 2 squares 0.005 over the floor at x -12..-10, z 4i..4i + 2 (i = 0, 1, ...),
    //   of the ground materials in PatchMaterials (bits 18-21), the floor's 0x2 kept.
    static constexpr u64 DASH_WALL = 0x2000002;
    static constexpr s32 PatchMaterials[] = {1, 2, 3, 4, 5, 6, 10};
    static constexpr s32 PatchCount = static_cast<s32>(sizeof(PatchMaterials) / sizeof(PatchMaterials[0]));
    static constexpr f32 EdgeHeight = 1.2f;
    void BuildStateSurfaces() {
        Edge = Add({-10, EdgeHeight, -30}, {0, 0, 10}, {10, 0, 0}, FLOOR, "EDGE");
        DashWall = Add({10, 0, 15}, {0, 0, 10}, {0, 3, 0}, DASH_WALL, "DASHWALL");
        PlainWall = Add({10, 0, 26}, {0, 0, 10}, {0, 3, 0}, FLOOR, "PLAINWALL");
        EdgeWall = Add({0.05f, EdgeHeight, -22}, {0, 0, 2}, {0, 1, 0}, FLOOR, "EDGEWALL");
        DashRamp = Add({-20, 0, 15}, {-10, 5, 0}, {0, 0, 10}, DASH_WALL, "DASHRAMP");
        for (s32 i = 0; i < PatchCount; ++i)
            Patches[i] = Add({-12, 0.005f, 4.0f * i}, {0, 0, 2}, {2, 0, 0}, (static_cast<u64>(PatchMaterials[i]) << 18) | FLOOR, "PATCH");
    }
    // The centre of the patch of ground material m (the origin when there is none).
    static Vec3f PatchAt(s32 m) {
        for (s32 i = 0; i < PatchCount; ++i)
            if (PatchMaterials[i] == m) return Vec3f(-11.0f, 0.005f, 4.0f * i + 1.0f);
        return Vec3f(0, 0, 0);
    }
    // Files a creature's node in the world at p, with a body sphere of radius 0.3 over its feet.
    void Put(Node_Z* node, const Vec3f& p) {
        if (Object_Z* o = node->GetObject()) o->SetBSphere(Sphere_Z(Vec3f(0.0f, 0.3f, 0.0f), 0.3f));
        node->EnableFlag(NODE_COLLIDES);
        FileInWorld(World, node, p);
        node->Update();
    }
    static CreatureSurface* Of(Node_Z* n) { return static_cast<CreatureSurface*>(n->GetObject()); }

    World_Z* World = nullptr;
    Node_Z* Floor = nullptr;
    Node_Z* Wall = nullptr;
    Node_Z* Ledge = nullptr;
    Node_Z* Slope = nullptr;
    Node_Z* PoolBottom = nullptr;
    Node_Z* Water = nullptr;
    Node_Z* Edge = nullptr;
    Node_Z* DashWall = nullptr;
    Node_Z* PlainWall = nullptr;
    Node_Z* EdgeWall = nullptr;
    Node_Z* DashRamp = nullptr;
    Node_Z* Patches[PatchCount] = {};
    Node_Z* Sticky = nullptr;
    Node_Z* Dusty = nullptr;
    Node_Z* Ceiling = nullptr;
    Node_Z* LedgeRoof = nullptr;

private:
    // e1 x e2 must point out of the side the surface faces.
    Node_Z* Add(const Vec3f& o, const Vec3f& e1, const Vec3f& e2, u64 material, const char* name) {
        CreatureSurface* s = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
        s->Set(o, e1, e2, material);
        Node_Z* n = NewWorldNode(World, s, Vec3f(0, 0, 0), name);
        n->EnableFlag(NODE_COLLIDES);
        n->Update();
        return n;
    }
};

class CreatureWorldTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        CreatureWorld::RegisterClasses(*gData.ClassMgr);
        Level.Build(World);
    }
    // A creature with the rig's state functions, filed in the level at p and active (a second
    // creature needs another object name to get a skeleton of its own).
    CreaturesMove_G* Rigged(const char* cls = "Creatures_G", const Vec3f& p = Vec3f(0, 0, 0), const char* object = "HERO") {
        Creatures_G* a = NewCreature(cls, true, object);
        CreaturesMove_G* m = MoveOf(a);
        if (m) {
            m->UpdateFastPtrs();
            Level.Put(m->FastNode, p);
            m->Activate();
        }
        return m;
    }
    // The frame, then the game's move pass (the collision pass of every mover).
    void Step(CreaturesMove_G* m, f32 dt = Dt) {
        m->Update(dt);
        Pass(dt);
    }
    void Pass(f32 dt = Dt) {
        if (ObjectsGame_Z* o = Game->Objects) {
            o->UpdateBuffer();
            o->UpdateObject(dt);
        }
    }
    CreatureWorld Level;
};
