// The procedural ground objects on a ground built in the test: the pool, the placement of a grid
// point and its return after a take-back, the neighbourhood's edge, the ground tests, the fade, the
// take-back by distance and by view, the cache, and an empty pool.
#include <cmath>
#include <functional>
#include <string>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Game/Services/ProGroundMgr_G.h"
#include "Tests/Support/CreatureFixture.h"
#include "Tests/Support/WorldBuild.h"

namespace {
// The ground: a plane through the origin with the test's normal, whose collision flags at (x, z)
// the test's function gives (0: nothing there).
struct TestGround : Object_Z {
    static BaseObject_Z* New() { return new TestGround; }
    static inline Vec3f Normal{0, 1, 0};
    static inline std::function<u32(f32, f32)> FlagsAt;
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64 include, u64) override {
        if (include != ((1ull << 32) | 2ull)) return false;
        const u32 flags = FlagsAt ? FlagsAt(s.Origin.x, s.Origin.z) : 0x04000000;
        if (!flags) return false;
        // Straight down onto y = -(nx x + nz z) / ny.
        const f32 y = -(Normal.x * s.Origin.x + Normal.z * s.Origin.z) / Normal.y;
        const f32 t = s.Origin.y - y;
        if (t < 0.0f || t > s.Length || (res.Hit && !(t < res.Dist))) return false;
        res.Hit = true;
        res.Dist = t;
        res.Pos = Vec4f(s.Origin.x, y, s.Origin.z, 1.0f);
        res.Normal = Vec4f(Normal.x, Normal.y, Normal.z, 0.0f);
        res.Flags = (1ull << 32) | flags;
        res.Node = node;
        res.Object = this;
        res.ObjectDatas = data;
        return true;
    }
};

bool GroundNear(const Vec3f& a, const Vec3f& b, f32 e = 1e-4f) {
    return std::fabs(a.x - b.x) < e && std::fabs(a.y - b.y) < e && std::fabs(a.z - b.z) < e;
}

class ProGroundTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("TestGround", "Object_Z", TestGround::New);
        c.RegisterClass("AnimatedAgent_Z", "LodAgent_Z", AnimatedAgent_Z::NewObject);
        TestGround::Normal = Vec3f(0, 1, 0);
        TestGround::FlagsAt = nullptr;
        World_Z* w = World;
        BuildWorldGrids(w, "LEVEL", -60, -60, 60, 60, 12, 12, false);
        auto* ground = static_cast<TestGround*>(c.NewObject(Name_Z("TestGround"), Name_Z("GROUND")).GetPtr());
        ground->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 80.0f));
        Ground = NewWorldNode(w, ground, Vec3f(0, 0, 0), "GROUND");
        Ground->EnableFlag(NODE_COLLIDES);
        for (const char* name : {"PROCEDURAL_1", "PROCEDURAL_2", "PROCEDURAL_3"}) AddProp(name);
    }
    void TearDown() override {
        TestGround::FlagsAt = nullptr;
        for (ProGroundMgr_G* m : Made) delete m;
        Made.clear();
        CreatureTest::TearDown();
        SeadZone_Z::SeadZonesCount = 0;
    }
    // A manager of the game with its pool, at the camera.
    ProGroundMgr_G* Manager(const Vec3f& camera) {
        auto* m = new ProGroundMgr_G;
        m->Init();
        m->SetGame(Game);
        m->World = World;
        m->CameraPos = camera;
        Made.push_back(m);
        return m;
    }
    // The placed object standing at p, or null.
    static const ProGroundObject_G* At(ProGroundMgr_G& m, const Vec3f& p) {
        for (s32 i = 0; i < m.LinkedObjects.GetSize(); ++i)
            if (m.LinkedObjects[i].Placed && GroundNear(m.LinkedObjects[i].Pos, p)) return &m.LinkedObjects[i];
        return nullptr;
    }
    static s32 Placed(ProGroundMgr_G& m) {
        s32 n = 0;
        for (s32 i = 0; i < m.LinkedObjects.GetSize(); ++i) n += m.LinkedObjects[i].Placed;
        return n;
    }
    Node_Z* Ground = nullptr;
    std::vector<ProGroundMgr_G*> Made;
};

// The point (1.5, -1.5) of the grid, jittered by its hash.
const Vec3f kPoint(1.26225f, 0.0f, -1.35795f);

TEST_F(ProGroundTest, ThePoolHoldsEveryKindsObjectsHiddenAndSuspended) {
    ProGroundMgr_G* m = Manager(Vec3f(0, 0, 0));
    ASSERT_EQ(m->LinkedObjects.GetSize(), 384);
    for (s32 i = 0; i < m->LinkedObjects.GetSize(); ++i) {
        const ProGroundObject_G& o = m->LinkedObjects[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(o.Kind, 0x04000000u * static_cast<u32>(i / 128 + 1));
        EXPECT_EQ(o.Name, Name_Z(ProGroundMgr_G::procedural[i / 128].Name));
        EXPECT_EQ(o.Placed, 0);
        const Node_Z* n = o.Node;
        ASSERT_NE(n, nullptr);
        EXPECT_NE(n->GetFlag() & NODE_HIDDEN, 0u);
        EXPECT_NE(n->GetFlag() & NODE_COLLIDES, 0u);
        const Agent_Z* a = o.Agent;
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS, 0u);
        EXPECT_EQ(a->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS, 0u);
    }
}

TEST_F(ProGroundTest, AGridPointAlwaysPutsItsObjectAtTheSamePlaceWithTheSameTurn) {
    EXPECT_EQ(ProGroundMgr_G::Hash(1.5f, -1.5f), static_cast<u32>(205 * 77999 - 226 * 78007));
    ProGroundMgr_G* m = Manager(Vec3f(1.5f, 0.0f, -1.5f));
    m->Step();
    const ProGroundObject_G* o = At(*m, kPoint);
    ASSERT_NE(o, nullptr);
    const Node_Z* n = o->Node;
    EXPECT_EQ(n->GetFlag() & NODE_HIDDEN, 0u);
    EXPECT_TRUE(GroundNear(n->GetWorldTranslation(), kPoint));
    // The turn's half-angle sine and cosine come from the engine's table.
    const Quat turn(10.0f * 0.41866669f, VEC3F_UP);
    EXPECT_NEAR(std::atan2(turn.y, turn.w) * 2.0f, 10.0f * 0.41866669f, 2e-3f);
    auto same = [](const Quat& a, const Quat& b) {
        return std::fabs(a.w - b.w) < 1e-5f && std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f &&
               std::fabs(a.z - b.z) < 1e-5f;
    };
    EXPECT_TRUE(same(n->GetRotInWorld(), turn));
    const Agent_Z* a = o->Agent;
    EXPECT_NE(a->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS, 0u);
    EXPECT_EQ(a->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS, 0u);
    // Away, over ground of no kind: every object taken back and its cell freed; back: the same
    // place and turn again.
    TestGround::FlagsAt = [](f32 x, f32) { return x > 20.0f ? 0x1u : 0x04000000u; };
    m->CameraPos = Vec3f(40, 0, 40);
    m->Step();
    EXPECT_EQ(At(*m, kPoint), nullptr);
    EXPECT_EQ(m->CellOf(kPoint).Occupied, 0);
    EXPECT_NE(n->GetFlag() & NODE_HIDDEN, 0u);
    m->CameraPos = Vec3f(1.5f, 0.0f, -1.5f);
    m->Step();
    const ProGroundObject_G* again = At(*m, kPoint);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(same(static_cast<const Node_Z*>(again->Node)->GetRotInWorld(), turn));
    EXPECT_EQ(m->CellOf(kPoint).Occupied, 1);
}

TEST_F(ProGroundTest, APointAtTheNeighbourhoodsEdgeGetsAnObjectAndOneFartherNone) {
    // The camera 4.5 along x from the point (exactly, in floats), and a hair farther.
    const Vec3f point = ProGroundMgr_G::SamplePoint(1.5f, -1.5f);
    ASSERT_TRUE(GroundNear(point, kPoint));
    const Vec3f edge(point.x + 4.5f, 0.0f, point.z);
    ASSERT_EQ(edge.x - point.x, 4.5f);
    const struct {
        const char* what;
        Vec3f camera;
        bool placed;
    } cases[] = {{"at 4.5", edge, true}, {"farther", Vec3f(std::nextafter(edge.x, 10.0f), 0.0f, point.z), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProGroundMgr_G* m = Manager(c.camera);
        m->Step();
        // The point's own jitter, recomputed exactly as the manager does.
        const ProGroundObject_G* o = nullptr;
        for (s32 i = 0; i < m->LinkedObjects.GetSize(); ++i)
            if (m->LinkedObjects[i].Placed && GroundNear(m->LinkedObjects[i].Pos, kPoint)) o = &m->LinkedObjects[i];
        EXPECT_EQ(o != nullptr, c.placed);
        for (s32 i = 0; i < m->LinkedObjects.GetSize(); ++i) {
            const ProGroundObject_G& p = m->LinkedObjects[i];
            if (!p.Placed) continue;
            const Vec3f d = p.Pos - c.camera;
            EXPECT_LE(d.x * d.x + d.y * d.y + d.z * d.z, 20.25f);
        }
    }
}

TEST_F(ProGroundTest, TheGroundTestsOfASample) {
    const struct {
        const char* what;
        Vec3f normal;
        std::function<u32(f32, f32)> flags;
        bool invalid;
        s32 rays;  // the rays the sample costs
    } cases[] = {
        {"flat ground of kind 1", Vec3f(0, 1, 0), nullptr, false, 5},
        {"a probe on another kind", Vec3f(0, 1, 0), [](f32 x, f32) { return x > 0.5f ? 0x08000000u : 0x04000000u; }, true, 2},
        {"a probe on no kind", Vec3f(0, 1, 0), [](f32, f32 z) { return z > 0.5f ? 0x1u : 0x04000000u; }, true, 5},
        {"a probe without ground", Vec3f(0, 1, 0), [](f32, f32 z) { return z < -0.5f ? 0u : 0x04000000u; }, true, 4},
        {"no ground", Vec3f(0, 1, 0), [](f32, f32) { return 0u; }, true, 1},
        {"ground of no kind", Vec3f(0, 1, 0), [](f32, f32) { return 0x1u; }, true, 5},
        // A centre normal of y 0.5 passes to the probes (which the 60 degree plane then drops
        // below), one below 0.5 stops at the centre.
        {"normal y 0.5", Vec3f(std::sqrt(0.75f), 0.5f, 0), nullptr, true, 2},
        {"normal y below 0.5", Vec3f(std::sqrt(1.0f - 0.49f * 0.49f), 0.49f, 0), nullptr, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestGround::Normal = c.normal;
        TestGround::FlagsAt = c.flags;
        ProGroundMgr_G* m = Manager(Vec3f(0, 0, 0));
        Vec3f p(0, 0, 0);
        GROUNDINFO* cell = nullptr;
        EXPECT_EQ(m->GetAltAndFlags(p, &cell), c.invalid);
        ASSERT_EQ(cell, &m->GroundCache[0][0]);
        EXPECT_EQ(cell->Invalid != 0, c.invalid);
        EXPECT_EQ(m->Rays, c.rays);
        // Asked again at the same point: the cell answers without a ray.
        const s32 rays = m->Rays;
        EXPECT_EQ(m->GetAltAndFlags(p, &cell), c.invalid);
        EXPECT_EQ(m->Rays, rays);
        EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
    }
}

TEST_F(ProGroundTest, TheFadeOverTheLastPartOfTheNeighbourhood) {
    const struct {
        f32 distance, alpha;
    } cases[] = {{0.0f, 1.0f}, {3.375f, 1.0f}, {3.9375f, 0.5f}, {4.5f, 0.0f}, {6.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ProGroundMgr_G::Fade(c.distance), c.alpha) << c.distance;
}

TEST_F(ProGroundTest, ObjectsLeavingTheViewAreTakenBackAndTheCacheSparesTheRays) {
    ProGroundMgr_G* m = Manager(Vec3f(0, 0, 0));
    m->Step();
    const s32 placed = Placed(*m);
    EXPECT_GT(placed, 20);
    EXPECT_LE(placed, 49);
    // The same frame again: no new ray, nothing moved.
    const s32 rays = m->Rays;
    m->Step();
    EXPECT_EQ(m->Rays, rays);
    EXPECT_EQ(Placed(*m), placed);
    // A view looking along +z: what stands more than 1 behind the camera's side planes goes.
    Viewport_Z view;
    for (s32 i = 0; i < 4; ++i) view.SideNormals[i] = Vec3f(0, 0, 1);
    view.BoxMin = Vec3f(-50, -50, -50);
    view.BoxMax = Vec3f(50, 50, 50);
    m->Viewport = &view;
    m->Step();
    s32 cellsTaken = 0;
    for (s32 i = 0; i < m->LinkedObjects.GetSize(); ++i) {
        const ProGroundObject_G& o = m->LinkedObjects[i];
        if (o.Placed) {
            EXPECT_GE(o.Pos.z, -1.0f);
            EXPECT_EQ(m->CellOf(o.Pos).Occupied, 1);
        }
    }
    for (auto& row : m->GroundCache)
        for (GROUNDINFO& cell : row)
            if (cell.Pos.z < -1.0f && !cell.Occupied && !cell.Invalid) ++cellsTaken;
    EXPECT_GT(cellsTaken, 0);
    EXPECT_LT(Placed(*m), placed);
    // Reset leaves them where they are.
    const s32 kept = Placed(*m);
    m->Reset();
    EXPECT_EQ(Placed(*m), kept);
}

TEST_F(ProGroundTest, AnEmptyPoolDoesNothing) {
    Props->Templates.clear();
    ProGroundMgr_G* m = Manager(Vec3f(0, 0, 0));
    EXPECT_EQ(m->LinkedObjects.GetSize(), 0);
    m->World = nullptr;
    m->Update(0.02f);
    EXPECT_EQ(m->World, nullptr);
    EXPECT_EQ(m->Rays, 0);
}

TEST_F(ProGroundTest, AMissingSystemObjectLeavesItsKindBare) {
    Props->Templates.erase(Props->Templates.begin() + 1);
    ProGroundMgr_G* m = Manager(Vec3f(0, 0, 0));
    EXPECT_EQ(m->LinkedObjects.GetSize(), 256);
    TestGround::FlagsAt = [](f32, f32) { return 0x08000000u; };
    m->Step();
    EXPECT_EQ(Placed(*m), 0);
}
}  // namespace
