// Ledges in the level tool and the scene text: a node's extras "ledge" (the edge's two ends) and
// "over" (from the edge across the ledge's top) become a patch surface that the engine's loader
// reads: one flat patch facing up (the top, on a material with the plain ground's collision flags)
// and the edge as its cling edge, whose side points away from the top; the node collides and is
// never drawn. The scene text's "ledge NAME BOX SIDE" gives those extras for the top edge of one
// side face of a box. A ground ("ground NAME BOX", extras "ground" with the ledge's) is the same top
// on a material of the scene, without a cling edge. What cannot be written is refused with its
// reason.
#include <gtest/gtest.h>

#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/ClingLineResult_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Tests/Tools/MakeLevelFixture.h"
#include "Tools/MakeScene/SceneText.h"

namespace {
using namespace leveltest;

// The program's collision tessellation cache, which the surface's queries use, for one loaded level
// (made after the level's reset of the program's state, deleted before its end).
struct LedgeColCache {
    LedgeColCache() { gData.ColSurfaceCache = new ColSurfaceCache_Z; }
    ~LedgeColCache() {
        delete gData.ColSurfaceCache;
        gData.ColSurfaceCache = nullptr;
    }
};

Gltf LedgeScene(const std::string& ledge) {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}};
    g.Materials = {"{\"name\":\"Ground\"}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}", ledge};
    g.Roots = {0, 1};
    return g;
}

// The node at (0, 0, -5) in the engine's frame; its edge from x -1 to 1 at y 1, the top over +z
// (glTF's -z) for 2 m.
const char* const kLedgeNode =
    R"({"name":"L1#named","translation":[0,0,5],"extras":{"ledge":[-1,1,0,1,1,0],"over":[0,0,-2]}})";

TEST(MakeLevelLedge, ALedgeIsAPatchSurfaceWithItsTopAndItsClingEdge) {
    SceneDir d;
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", LedgeScene(kLedgeNode).Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    LedgeColCache cache;
    Node_Z* node = level.Get<Node_Z>("L1");
    ASSERT_NE(node, nullptr);
    Surface_Z* s = level.Get<Surface_Z>("TST_LEDGE_L1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(node->GetObject(), s);
    // Collided, never drawn.
    EXPECT_NE(node->GetFlag() & NODE_COLLIDES, 0u);
    EXPECT_NE(node->GetFlag() & NODE_NO_DISPLAY_GRID, 0u);
    EXPECT_EQ(node->GetFlag() & NODE_NO_COLLISION_GRID, 0u);
    ASSERT_EQ(s->GetNbPatches(), 1);
    ASSERT_EQ(s->ClingEdges.GetSize(), 1);
    const Surface_Z::Patch& top = s->GetPatch(0);
    ASSERT_NE(top.Material, nullptr);
    EXPECT_EQ(*top.Material->GetCollisionFlag(), 7u);

    // A hand's segment crossing the edge from the hanging side (-z) finds it, its side pointing
    // back towards the hand; 3 cm over the edge it finds nothing.
    {
        ClingLineResult_Z hit;
        ASSERT_TRUE(s->GetClingLines(node, nullptr, Segment_Z(Vec3f(0.3f, 1.0f, -5.2f), Vec3f(0, 0, 1), 0.5f), hit));
        ASSERT_TRUE(hit.Hit);
        EXPECT_NEAR(hit.Pos.x, 0.3f, 1e-4f);
        EXPECT_NEAR(hit.Pos.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.Pos.z, -5.0f, 1e-4f);
        EXPECT_NEAR(hit.Dist, 0.2f, 1e-3f);
        EXPECT_NEAR(hit.Side.x, 0.0f, 1e-5f);
        EXPECT_NEAR(hit.Side.z, -1.0f, 1e-5f);
        EXPECT_EQ(hit.Surface, s);
        EXPECT_EQ(hit.Node, node);
        // The arc length to the hit and back to its place along the edge.
        const f32 at = s->GetEdgeLengthAndPosFromT(node->GetWorldMatrix(), s32(hit.Edge), hit.EdgePos, nullptr);
        EXPECT_NEAR(s->GetEdgeLengthAndPosFromT(node->GetWorldMatrix(), s32(hit.Edge), 1.0f, nullptr), 2.0f, 1e-4f);
        EXPECT_TRUE(std::fabs(at - 1.3f) < 1e-3f || std::fabs(at - 0.7f) < 1e-3f) << at;
    }
    {
        ClingLineResult_Z miss;
        EXPECT_FALSE(s->GetClingLines(node, nullptr, Segment_Z(Vec3f(0.3f, 1.03f, -5.2f), Vec3f(0, 0, 1), 0.5f), miss));
        EXPECT_FALSE(miss.Hit);
    }
    // A ray down over the top lands on it (what the grab's and the climb's landing tests look for);
    // beside the top, on the hanging side, it finds nothing of the ledge.
    {
        ColLineResult_Z down;
        ASSERT_TRUE(s->GetCollisionLines(node, nullptr, Segment_Z(Vec3f(0.3f, 2.0f, -4.0f), Vec3f(0, -1, 0), 2.0f), down, 0x1, 0x18));
        EXPECT_NEAR(down.Pos.y, 1.0f, 1e-3f);
        ColLineResult_Z beside;
        EXPECT_FALSE(s->GetCollisionLines(node, nullptr, Segment_Z(Vec3f(0.3f, 2.0f, -5.5f), Vec3f(0, -1, 0), 2.0f), beside, 0x1, 0x18));
    }
}

// The edge given either way round, and the top on either side: the hit's side always points away
// from the top.
TEST(MakeLevelLedge, TheSidePointsAwayFromTheTopWhicheverWayTheEdgeIsGiven) {
    const struct {
        const char* node;
        Vec3f from, dir, side;
    } cases[] = {
        {R"({"name":"L#named","extras":{"ledge":[1,1,0,-1,1,0],"over":[0,0,-2]}})", {0, 1, -0.2f}, {0, 0, 1}, {0, 0, -1}},
        {R"({"name":"L#named","extras":{"ledge":[-1,1,0,1,1,0],"over":[0,0,2]}})", {0, 1, 0.2f}, {0, 0, -1}, {0, 0, 1}},
        {R"({"name":"L#named","extras":{"ledge":[0,1,-1,0,1,1],"over":[2,0,0]}})", {-0.2f, 1, 0}, {1, 0, 0}, {-1, 0, 0}},
        {R"({"name":"L#named","extras":{"ledge":[0,1,1,0,1,-1],"over":[-2,0,0]}})", {0.2f, 1, 0}, {-1, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        SceneDir d;
        const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", LedgeScene(c.node).Text())));
        ASSERT_TRUE(b.Ok) << b.Error;
        LoadedLevel level(b.Bytes);
        ASSERT_TRUE(level.Opened);
        LedgeColCache cache;
        Node_Z* node = level.Get<Node_Z>("L");
        Surface_Z* s = level.Get<Surface_Z>("TST_LEDGE_L");
        ASSERT_TRUE(node && s);
        ClingLineResult_Z hit;
        ASSERT_TRUE(s->GetClingLines(node, nullptr, Segment_Z(c.from, c.dir, 0.5f), hit));
        EXPECT_NEAR(hit.Side.x, c.side.x, 1e-5f);
        EXPECT_NEAR(hit.Side.z, c.side.z, 1e-5f);
        // The top lies on the far side of the edge, facing up.
        ColLineResult_Z down;
        const Vec3f over = c.from + c.dir * 1.2f + Vec3f(0, 1, 0);
        EXPECT_TRUE(s->GetCollisionLines(node, nullptr, Segment_Z(over, Vec3f(0, -1, 0), 2.0f), down, 0x1, 0x18));
    }
}

TEST(MakeLevelLedge, BadLedgesAreRefusedWithTheirReason) {
    const struct {
        const char* node;
        const char* says;
    } cases[] = {
        {R"({"name":"L","extras":{"ledge":[0,1,0,1,1],"over":[0,0,-2]}})", "the edge's two ends, six numbers"},
        {R"({"name":"L","extras":{"ledge":[0,1,0,1,1,0]}})", "the way over its top, three numbers"},
        {R"({"name":"L","extras":{"over":[0,0,-2]}})", "six numbers"},
        {R"({"name":"L","extras":{"ledge":[0,1,0,1,1,"x"],"over":[0,0,-2]}})", "six numbers"},
        {R"({"name":"L","extras":{"ledge":[0,1,0,0.05,1,0],"over":[0,0,-2]}})", "a ledge's edge of"},
        {R"({"name":"L","extras":{"ledge":[0,1,0,1,1,0],"over":[0,1,-2]}})", "is not level"},
        {R"({"name":"L","extras":{"ledge":[0,1,0,1,1,0],"over":[0,0,-0.01]}})", "is not level or not"},
        {R"({"name":"L","extras":{"ledge":[0,1,0,1,1,0],"over":[2,0,0]}})", "does not lie across its edge"},
        {R"({"name":"L","mesh":0,"extras":{"ledge":[0,1,0,1,1,0],"over":[0,0,-2]}})", "holds no mesh"},
        {R"({"name":"L","extras":{"class":"-","ledge":[0,1,0,1,1,0],"over":[0,0,-2]}})", "object class"},
    };
    for (const auto& c : cases) {
        SceneDir d;
        const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", LedgeScene(c.node).Text())));
        EXPECT_FALSE(b.Ok) << c.node;
        EXPECT_NE(b.Error.find(c.says), std::string::npos) << c.node << ": " << b.Error;
    }
}

// A ground: the extras "ground" (a material's name) with "ledge" and "over" make the same top on
// that material's collision flags (here its procedural kind 1), without a cling edge; the
// procedural ground's rays (kind word 1, which no mesh answers) land on it.
TEST(MakeLevelLedge, AGroundIsAPatchSurfaceOnItsMaterialWithoutAClingEdge) {
    SceneDir d;
    Gltf g = LedgeScene(R"({"name":"G#named","translation":[0,0,5],"extras":{"ledge":[-1,1,0,1,1,0],"over":[0,0,-2],"ground":"Patch"}})");
    g.Materials = {"{\"name\":\"Patch#procedural1\"}"};
    const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", g.Text())));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    LedgeColCache cache;
    Node_Z* node = level.Get<Node_Z>("G");
    Surface_Z* s = level.Get<Surface_Z>("TST_GROUND_G");
    ASSERT_TRUE(node && s);
    EXPECT_EQ(node->GetObject(), s);
    EXPECT_NE(node->GetFlag() & NODE_COLLIDES, 0u);
    EXPECT_NE(node->GetFlag() & NODE_NO_DISPLAY_GRID, 0u);
    ASSERT_EQ(s->GetNbPatches(), 1);
    EXPECT_EQ(s->ClingEdges.GetSize(), 0);
    const Surface_Z::Patch& top = s->GetPatch(0);
    ASSERT_NE(top.Material, nullptr);
    EXPECT_EQ(*top.Material->GetCollisionFlag() & 0x0C000000u, 0x04000000u);
    constexpr u64 kProceduralRay = (1ull << 32) | 2ull;
    ColLineResult_Z down;
    ASSERT_TRUE(s->GetCollisionLines(node, nullptr, Segment_Z(Vec3f(0.3f, 2.0f, -4.0f), Vec3f(0, -1, 0), 2.0f), down, kProceduralRay, 0));
    EXPECT_NEAR(down.Pos.y, 1.0f, 1e-3f);
    EXPECT_EQ(static_cast<u32>(down.Flags) & 0x0C000000u, 0x04000000u);
    ClingLineResult_Z none;
    EXPECT_FALSE(s->GetClingLines(node, nullptr, Segment_Z(Vec3f(0.3f, 1.0f, -5.2f), Vec3f(0, 0, 1), 0.5f), none));
    // The floor's mesh, on the same material, answers nothing to that ray.
    const Node_Z* floor = level.Get<Node_Z>("TST_Floor");
    ASSERT_TRUE(floor && floor->GetObject());
    ColLineResult_Z mesh;
    EXPECT_FALSE(floor->GetObject()->GetCollisionLines(const_cast<Node_Z*>(floor), floor->GetObjectDatas(),
                                                       Segment_Z(Vec3f(0.3f, 2.0f, 0.5f), Vec3f(0, -1, 0), 4.0f), mesh, kProceduralRay, 0));
}

TEST(MakeLevelLedge, BadGroundsAreRefusedWithTheirReason) {
    const struct {
        const char* node;
        const char* says;
    } cases[] = {
        {R"({"name":"G","extras":{"ledge":[-1,1,0,1,1,0],"over":[0,0,-2],"ground":"Nowhere"}})", "ground 'G': no material 'Nowhere'"},
        {R"({"name":"G","extras":{"ground":"Ground"}})", "a ground needs \"ground\" (its material's name) with \"ledge\" and \"over\""},
        {R"({"name":"G","extras":{"ledge":[-1,1,0,1,1,0],"over":[0,0,-2],"ground":""}})", "a ground needs"},
    };
    for (const auto& c : cases) {
        SceneDir d;
        const Built b = BuildLevel(OptionsFor(d.Write("scene.gltf", LedgeScene(c.node).Text())));
        EXPECT_FALSE(b.Ok) << c.node;
        EXPECT_NE(b.Error.find(c.says), std::string::npos) << c.node << ": " << b.Error;
    }
}

// "ledge NAME BOX SIDE": the top edge of the face looking SIDE, kLedgeLift over the box's top, and
// the way over the top across the box.
TEST(SceneTextLedges, ALedgeIsTheTopEdgeOfABoxFace) {
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse("material M 1 1 1\nbox WALL M  -6.5 0.55 2.5  3 1.1 3\nbox TURNED M 0 1 0 2 2 4 0 90 0\n"
                                 "ledge A WALL -z\nledge B WALL +x\nledge C TURNED +z\nground D WALL\n",
                                 "t.scene", s, error))
        << error;
    ASSERT_EQ(s.Ledges.size(), 4u);
    EXPECT_FALSE(s.Ledges[0].Ground);
    // A ground is given as its box's -z face's top edge and the way over the top.
    EXPECT_TRUE(s.Ledges[3].Ground);
    const struct {
        size_t at;
        scenetext::V3 a, b, over;
    } cases[] = {
        {0, {-8, 1.1f + scenetext::kLedgeLift, 1}, {-5, 1.1f + scenetext::kLedgeLift, 1}, {0, 0, 3}},
        {3, {-8, 1.1f + scenetext::kLedgeLift, 1}, {-5, 1.1f + scenetext::kLedgeLift, 1}, {0, 0, 3}},
        {1, {-5, 1.1f + scenetext::kLedgeLift, 1}, {-5, 1.1f + scenetext::kLedgeLift, 4}, {-3, 0, 0}},
        // Turned a quarter about y: its +z face looks along +x.
        {2, {2, 2 + scenetext::kLedgeLift, 1}, {2, 2 + scenetext::kLedgeLift, -1}, {-4, 0, 0}},
    };
    for (const auto& c : cases) {
        scenetext::V3 a, b, over;
        ASSERT_TRUE(scenetext::LedgeEdge(s, s.Ledges[c.at], a, b, over));
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(a[k], c.a[k], 1e-5f) << c.at << " " << k;
            EXPECT_NEAR(b[k], c.b[k], 1e-5f) << c.at << " " << k;
            EXPECT_NEAR(over[k], c.over[k], 1e-5f) << c.at << " " << k;
        }
    }
}

TEST(SceneTextLedges, BadLedgeStatementsAreRefusedWithTheirLine) {
    const char* const head = "material M 1 1 1\nbox B M 0 0 0 1 1 1\nbox T M 0 0 0 1 1 1 10 0 0\n";
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"ledge L NONE -z\n", "no box 'NONE' declared before it"},
        {"ledge L B -y\n", "is not one of -x, +x, -z, +z"},
        {"ledge L B z\n", "is not one of"},
        {"ledge L T +x\n", "turned about x or z"},
        {"ledge L B -z\nledge L B +z\n", "a second ledge or ground named 'L'"},
        {"ledge L B -z\nground L B\n", "a second ledge or ground named 'L'"},
        {"ground G NONE\n", "ground 'G': no box 'NONE' declared before it"},
        {"ground G T\n", "turned about x or z"},
        {"ground G B -z\n", "t.scene:4"},
        {"ground G\n", "t.scene:4"},
        {"ledge L B\n", "t.scene:4"},
        {"ledge L B -z extra\n", "t.scene:4"},
        {"ledge L-1 B -z\n", "t.scene:4"},
    };
    for (const auto& c : cases) {
        scenetext::Scene s;
        std::string error;
        EXPECT_FALSE(scenetext::Parse(std::string(head) + c.text, "t.scene", s, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
