// SubWorld_Z: the stored form (leaves, animations, refused files), making a sub-world live in a
// game's world and taking it out in both read modes; SubWorldRange_Z: bounds and outline.
#include <algorithm>
#include <cmath>
#include <random>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/World/SubWorld_Z.h"
#include "Tests/Support/SceneAnimRecord.h"
#include "Tests/Engine/Runtime/GameFixtures.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/WorldWriter.h"

namespace {

// Gives each test a game whose world W has one node, HOOK, under its root. The leaf that a
// sub-world brings in is built apart from that tree, so tests can see it being hung and taken out.
// The usual course is MakeLeafTree, Writer, Load, then UnHide or Remove.
class SubWorld_ZTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        // The animation class is registered with the counting version, which is what lets a test
        // cast an animation to CountingSceneAnim and read how often it was reset. The
        // registrations come before the first object of these classes is made.
        c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", CountingSceneAnim::New);
        c.RegisterClass("LightData_Z", "ResourceObject_Z", LightData_Z::NewObject);
        c.RegisterClass("Lod_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Lod_Z); });
        light = gData.ClassMgr->NewObject(Name_Z("LightData_Z"), Name_Z("DEFAULT"));
        datas.DefaultLightData = light;
        world = NewWorld("W");
        hook = Rsc("HOOK");
        world->Root->AddSon(hook, false, false);
        mgr->AddGame(world, "W", 1, false, Name_Z("CameraAgent_Z"));
        game = GameOf(world);
        anim = gData.ClassMgr->NewResource(Name_Z("AnimFrame_Z"), Name_Z("ANIM"));
    }

    // Makes a named resource. The stored sub-world refers to nodes by the ID of their name, so the
    // names given here are the ones Writer has to use.
    Node_ZHdl Rsc(const char* name) {
        Node_ZHdl n = gData.ClassMgr->NewResource(Name_Z("Node_Z"), Name_Z(name));
        n->Changed();
        n->Update();
        return n;
    }
    // A leaf tree: LEAF (a Lod that asks for the generic agent) with a son LEAFSON; both hidden and
    // marked 0x1000 as a removed sub-world leaves them.
    void MakeLeafTree() {
        // LEAF gets no parent here; a test that wants it in the tree already adds it to HOOK
        // itself. Tests call this before Load, so that the stored IDs have nodes to resolve to.
        leaf = Rsc("LEAF");
        son = Rsc("LEAFSON");
        leaf->AddSon(son, false, false);
        Object_ZHdl lod = gData.ClassMgr->NewObject(Name_Z("Lod_Z"), Name_Z("Lod"));
        lod->SetType(OBJ_LOD);
        lod->EnableFlag(LOD_GENERIC_AGENT);
        leaf->SetObject(lod);
        leaf->EnableFlag(NODE_LOD_AGENT);
        // Set last and passed down, so that LEAFSON, already a son by now, gets both flags too.
        leaf->EnableFlag(NODE_HIDDEN | NODE_SUBWORLD_REMOVED, true);
    }
    // One leaf (LEAF under HOOK, also naming LEAFSON) and the animation twice.
    SubWorldWriter Writer() const {
        SubWorldWriter w;
        SubWorldWriter::Leaf l;
        l.Parent = Name_Z("HOOK").GetID();
        l.Node = Name_Z("LEAF").GetID();
        // The second ID belongs to an animation on purpose: it exists but is no node, so its entry
        // must stay in the list with an invalid handle.
        l.Nodes = {Name_Z("LEAFSON").GetID(), Name_Z("ANIM").GetID()};
        l.Word = 77;
        l.Region.X0 = -5, l.Region.Z0 = -5, l.Region.X1 = 5, l.Region.Z1 = 5;
        l.Region.Outline = {{-5, -5}, {5, -5}, {5, 5}};
        l.Region.Boxes = 1;
        w.Leaves.push_back(l);
        w.Animations = {Name_Z("ANIM").GetID(), Name_Z("ANIM").GetID()};
        return w;
    }
    // Reads the bytes into the resource SUB and finishes the load. The result goes to ok before
    // EndLoad, and is true only if the cursor didn't fail and no byte was left over, so a record
    // read too short counts as an error as well.
    SubWorld_Z* Load(const std::vector<uint8_t>& bytes, bool* ok = nullptr) {
        SubWorld_Z* s = SubWorld_ZHdl(gData.ClassMgr->NewResource(Name_Z("SubWorld_Z"), Name_Z("SUB")));
        ReadCursor_Z c(bytes.data(), bytes.size());
        s->Load(c);
        if (ok) *ok = !c.Failed() && c.Remaining() == 0;
        s->EndLoad();
        return s;
    }
    Game_ZHdl G() const { return Game_ZHdl(game->GetHandle()); }
    static bool HasSon(const Node_ZHdl& parent, const Node_ZHdl& n) {
        // Walks the sibling chain from the parent's side. Looking at the son's own parent pointer
        // would not show a node that is still linked in the chain.
        for (Node_Z* s = parent->GetHeadSon(); s; s = s->GetNext())
            if (s == static_cast<Node_Z*>(n)) return true;
        return false;
    }

    LightData_ZHdl light;
    World_ZHdl world;
    Node_ZHdl hook, leaf, son;
    Game_Z* game = nullptr;
    AnimFrame_ZHdl anim;
};

using SubWorldRange_ZTest = SubWorld_ZTest;

TEST_F(SubWorld_ZTest, LoadResolvesLeavesAndAnimations) {
    MakeLeafTree();
    bool ok = false;
    SubWorld_Z* s = Load(Writer().Bytes(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(s->IsLoadFailed());
    // Writer sets none of the header words, so these are the values that SubWorldWriter puts there
    // by itself.
    EXPECT_EQ(s->Header[0], 1u);
    EXPECT_EQ(s->Header[4], 5u);
    EXPECT_EQ(s->Unused, -1);
    ASSERT_EQ(s->Leaves.GetSize(), 1);
    const SubWorldLeaf_Z& l = s->Leaves[0];
    EXPECT_EQ(l.Parent, hook);
    EXPECT_EQ(l.Node, leaf);
    EXPECT_EQ(l.Word, 77u);
    ASSERT_EQ(l.Nodes.GetSize(), 2);
    EXPECT_EQ(l.Nodes[0], son);
    EXPECT_FALSE(l.Nodes[1].IsValid());  // an animation is no node
    EXPECT_EQ(l.Range.Outline.GetSize(), 3);
    EXPECT_EQ(l.Range.Bounds.Upper.x, 5.0f);
    // The repeated animation is kept twice here; only the world's own list avoids duplicates.
    ASSERT_EQ(s->Animations.GetSize(), 2);
    EXPECT_EQ(s->Animations[1], anim);
    EXPECT_TRUE(s->MarkHandles());
    EXPECT_FALSE(s->MarkHandles());  // marked already in this pass
}

TEST_F(SubWorld_ZTest, UnHideHangsADetachedLeafAndMakesItLive) {
    MakeLeafTree();
    world->AddAnimation(anim);  // listed already: not listed again
    SubWorld_Z* s = Load(Writer().Bytes());
    s->UnHide(G());
    EXPECT_EQ(leaf->GetParent(), static_cast<Node_Z*>(hook));
    for (Node_Z* n : {static_cast<Node_Z*>(leaf), static_cast<Node_Z*>(son)})
        EXPECT_EQ(n->GetFlag() & (NODE_HIDDEN | NODE_SUBWORLD_REMOVED), 0u) << n->GetDebugName();
    // The world listed the animation before, and the sub-world names it twice, yet one entry
    // remains.
    ASSERT_EQ(world->Animations.GetSize(), 1);
    EXPECT_EQ(world->Animations[0], anim);
    EXPECT_EQ(static_cast<CountingSceneAnim*>(static_cast<AnimFrame_Z*>(anim))->Resets, 2);  // listed twice by the sub-world: reset twice
    // The lighting of its new place (the default light: nothing above gives one), the agent it asks
    // for, and the script manager told once for the leaf.
    EXPECT_EQ(leaf->GetLight(), static_cast<LightData_Z*>(light));
    EXPECT_EQ(son->GetLight(), static_cast<LightData_Z*>(light));
    EXPECT_TRUE(leaf->GetAgent().IsValid());
    // Only the leaf is reported, not LEAFSON, although both had their flags cleared.
    EXPECT_EQ(script.StreamNodes, std::vector<Node_ZHdl>{leaf});
}

TEST_F(SubWorld_ZTest, UnHideOfALeafKeptInTheTreeOnlyClearsItsFlags) {
    MakeLeafTree();
    hook->AddSon(leaf, false, false);
    // A flag that has nothing to do with sub-worlds. It must survive UnHide, which shows that only
    // the hidden and removed flags are cleared and the flag word isn't reset as a whole.
    leaf->EnableFlag(NODE_WORLD_ANIM);
    SubWorld_Z* s = Load(Writer().Bytes());
    s->UnHide(G());
    EXPECT_EQ(leaf->GetParent(), static_cast<Node_Z*>(hook));
    EXPECT_EQ(hook->GetHeadSon(), static_cast<Node_Z*>(leaf));
    // Together with the check of the head son this proves that HOOK has exactly one son.
    EXPECT_EQ(leaf->GetNext(), nullptr);  // not hung a second time
    EXPECT_EQ(leaf->GetFlag() & (NODE_HIDDEN | NODE_SUBWORLD_REMOVED | NODE_WORLD_ANIM | NODE_LOD_AGENT),
              NODE_WORLD_ANIM | NODE_LOD_AGENT);
    EXPECT_EQ(son->GetFlag() & (NODE_HIDDEN | NODE_SUBWORLD_REMOVED), 0u);
    EXPECT_EQ(script.StreamNodes.size(), 1u);
}

TEST_F(SubWorld_ZTest, ALeafWhoseParentDoesNotResolveStaysOutAndIsReportedOnce) {
    MakeLeafTree();
    Node_ZHdl other = Rsc("OTHER");
    SubWorldWriter w = Writer();
    // The first leaf can't be placed, while the second one can. This order shows that UnHide goes
    // on with the remaining leaves after a failure.
    w.Leaves[0].Parent = Name_Z("NOWHERE").GetID();
    SubWorldWriter::Leaf second;
    second.Parent = Name_Z("HOOK").GetID();
    second.Node = Name_Z("OTHER").GetID();
    w.Leaves.push_back(second);
    SubWorld_Z* s = Load(w.Bytes());
    // Starts after Load, so only what the two UnHide calls report is counted.
    AssertCapture capture;
    s->UnHide(G());
    s->UnHide(G());
    ASSERT_EQ(capture.records.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the sub-world's name.
    EXPECT_EQ(capture.records[0].message.rfind(std::string("SubWorld ") + s->GetDebugName() + ": ", 0), 0u)
        << capture.records[0].message;
    EXPECT_EQ(leaf->GetParent(), nullptr);
    EXPECT_TRUE(leaf->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(leaf->GetAgent().IsValid());
    EXPECT_EQ(other->GetParent(), static_cast<Node_Z*>(hook));
    // The script manager hears of the placed leaf on each UnHide, in contrast to the failure,
    // which is reported once for both calls.
    EXPECT_EQ(script.StreamNodes, (std::vector<Node_ZHdl>{other, other}));
}

TEST_F(SubWorld_ZTest, RemoveInPackedReadModeTakesTheNodesOut) {
    MakeLeafTree();
    SubWorld_Z* s = Load(Writer().Bytes());
    s->UnHide(G());
    const Agent_ZHdl agent = leaf->GetAgent();
    ASSERT_TRUE(agent.IsValid());
    // Counted after UnHide has given the leaf its agent, so the drop by one below is that agent
    // going away.
    const s32 agents = game->Agents.GetSize();
    // Switched only now, so loading and UnHide ran in the other mode and just Remove sees the
    // packed one.
    gData.ClassMgr->SetBigFileMode(true, false);
    s->Remove(G());
    EXPECT_EQ(leaf->GetParent(), nullptr);
    EXPECT_FALSE(HasSon(hook, leaf));
    EXPECT_EQ(son->GetParent(), static_cast<Node_Z*>(leaf));  // with its sons
    EXPECT_TRUE(leaf->GetFlag() & NODE_SUBWORLD_REMOVED);
    EXPECT_TRUE(son->GetFlag() & NODE_SUBWORLD_REMOVED);
    // The sub-world lets go of the node and of its animations in this mode, so a later call has
    // nothing left to work on.
    EXPECT_FALSE(s->Leaves[0].Node.IsValid());
    EXPECT_EQ(s->Animations.GetSize(), 0);
    EXPECT_EQ(game->Agents.GetSize(), agents - 1);
    // A second Remove finds no node.
    leaf->DisableFlag(NODE_SUBWORLD_REMOVED, true);
    s->Remove(G());
    EXPECT_EQ(leaf->GetFlag() & NODE_SUBWORLD_REMOVED, 0u);
    EXPECT_EQ(game->Agents.GetSize(), agents - 1);
}

TEST_F(SubWorld_ZTest, RemoveInTheOtherModeOnlyMarksTheNodes) {
    MakeLeafTree();
    SubWorld_Z* s = Load(Writer().Bytes());
    s->UnHide(G());
    const s32 agents = game->Agents.GetSize();
    // No read mode has been set here. The agent goes away as in packed mode, but the node stays
    // under HOOK and the sub-world keeps its handle, which is what allows the UnHide further down
    // to work without another load.
    s->Remove(G());
    EXPECT_EQ(leaf->GetParent(), static_cast<Node_Z*>(hook));
    EXPECT_TRUE(leaf->GetFlag() & NODE_SUBWORLD_REMOVED);
    EXPECT_TRUE(son->GetFlag() & NODE_SUBWORLD_REMOVED);
    EXPECT_EQ(s->Leaves[0].Node, leaf);
    EXPECT_EQ(s->Animations.GetSize(), 2);
    EXPECT_EQ(game->Agents.GetSize(), agents - 1);
    // Made live again: the flags go, the node stays where it is.
    s->UnHide(G());
    EXPECT_EQ(leaf->GetFlag() & NODE_SUBWORLD_REMOVED, 0u);
    EXPECT_EQ(hook->GetHeadSon(), static_cast<Node_Z*>(leaf));
}

TEST_F(SubWorld_ZTest, ARefusedFileIsReportedAndLeavesTheSubWorldEmpty) {
    MakeLeafTree();
    const std::vector<uint8_t> good = Writer().Bytes();
    // Loads one damaged file and requires the same outcome each time: a single report, an empty
    // sub-world, and calls to UnHide and Remove that change nothing in the world.
    auto check = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
        AssertCapture capture;
        bool ok = true;
        SubWorld_Z* s = Load(bytes, &ok);
        EXPECT_FALSE(ok) << what;
        EXPECT_TRUE(s->IsLoadFailed()) << what;
        ASSERT_EQ(capture.records.size(), 1u) << what;
        EXPECT_EQ(capture.records[0].message.rfind(std::string("SubWorld ") + s->GetDebugName() + ": ", 0), 0u)
            << capture.records[0].message;
        // Sizes aren't negative, so a sum of zero means that both lists are empty, including
        // entries read before the damage was met.
        EXPECT_EQ(s->Leaves.GetSize() + s->Animations.GetSize(), 0) << what;
        s->UnHide(G());
        s->Remove(G());
        EXPECT_EQ(leaf->GetParent(), nullptr) << what;
        EXPECT_EQ(world->Animations.GetSize(), 0) << what;
        EXPECT_TRUE(s->MarkHandles()) << what;
        // Frees the resource so that the next round starts with a new SUB instead of the one that
        // has just failed.
        gData.ClassMgr->DeleteHandle(s->GetHandle());
    };
    // Tries each length from an empty file up to one byte short of the whole.
    for (size_t n = 0; n < good.size(); ++n) check(std::vector<uint8_t>(good.begin(), good.begin() + n), "cut at " + std::to_string(n));
    // Counts past the block: leaves, node ids, outline points, boxes, animation ids.
    const size_t leafAt = 24, nodesAt = leafAt + 8, outlineAt = nodesAt + 4 + 8 + 4 + 24;
    // Three outline points of 8 bytes put the box count at 72 + 4 + 24 = 100, and one box of 64
    // bytes puts the animation count at 168. Any change to what Writer stores shifts these.
    const size_t boxesAt = outlineAt + 4 + 3 * 8, animsAt = boxesAt + 4 + 64;
    struct Patch {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // Some counts are picked so that count times element size is exactly 2 to the power 32:
    // 0x40000000 * 4, 0x20000000 * 8 and 0x04000000 * 64. In 32 bits each product wraps to 0 and
    // would seem to fit. The small counts ask for just one element more than is stored.
    for (const Patch& p : {Patch{"leaves", 20, 2}, Patch{"leaves, huge", 20, 0x7FFFFFFF}, Patch{"node ids", nodesAt, 0x40000000},
                           Patch{"outline", outlineAt, 0x20000000}, Patch{"boxes", boxesAt, 0x04000000},
                           Patch{"boxes, one more", boxesAt, 2}, Patch{"animations", animsAt, 3},
                           Patch{"animations, huge", animsAt, 0xFFFFFFFF}}) {
        std::vector<uint8_t> bad = good;
        // Highest byte first, as the file stores its numbers: 0x20000000 becomes 20 00 00 00.
        for (int k = 0; k < 4; ++k) bad[p.offset + size_t(k)] = uint8_t(p.value >> (24 - 8 * k));
        check(bad, p.what);
    }
}

// ---- ranges ----

// The region (0, 0)..(10, 10) with a triangle (0, 0), (10, 0), (10, 10) as its outline.
SubWorldRange_Z Triangle() {
    // The outline covers the half of the square where x is greater than z, so the bounds and the
    // outline give different answers for points such as (3, 7).
    SubWorldRange_Z r;
    r.Bounds = Vec2fRect_Z{Vec2f(0, 0), Vec2f(10, 10)};
    for (const Vec2f& p : {Vec2f(0, 0), Vec2f(10, 0), Vec2f(10, 10)}) r.Outline.Add(p);
    return r;
}

TEST_F(SubWorldRange_ZTest, BoundsAreInclusiveAndTheOutlineDecides) {
    const SubWorldRange_Z r = Triangle();
    struct Case {
        Vec2f p;
        bool inside;
    };
    for (const Case& c : {Case{Vec2f(10, 5), true},     // on the maximum x bound, inside the outline
                          Case{Vec2f(8, 0), false},     // on the minimum z bound, the outline's edge: out
                          Case{Vec2f(5, 10), false},    // on the maximum z bound, outside the triangle
                          Case{Vec2f(7, 3), true},      // inside both
                          Case{Vec2f(3, 7), false},     // in the bounds, outside the outline
                          Case{Vec2f(10.001f, 5), false}})
        EXPECT_EQ(r.Inside(c.p), c.inside) << c.p.x << "," << c.p.y;
    // An outline wider than the bounds: the bounds still cut.
    SubWorldRange_Z wide = Triangle();
    // The triangle still reaches x = 10, so (9.5, 2) is inside the outline and only the bounds can
    // reject it. (9, 2) lies on the bound itself, which counts as in.
    wide.Bounds.Upper = Vec2f(9, 9);
    EXPECT_FALSE(wide.Inside(Vec2f(9.5f, 2)));
    EXPECT_TRUE(wide.Inside(Vec2f(9, 2)));
}

TEST_F(SubWorldRange_ZTest, AnEmptyOutlineIsOutsideEverywhere) {
    SubWorldRange_Z r;
    r.Bounds = Vec2fRect_Z{Vec2f(-100, -100), Vec2f(100, 100)};
    // Both corners of the bounds are among the points, so it is the missing outline and not the
    // bounds that rejects them.
    for (const Vec2f& p : {Vec2f(0, 0), Vec2f(-100, -100), Vec2f(100, 100), Vec2f(50, -3)}) EXPECT_FALSE(r.Inside(p));
}

// Winding number of a closed polygon around p, in double precision.
int Winding(const std::vector<Vec2f>& poly, const Vec2f& p) {
    int w = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2f& a = poly[i];
        const Vec2f& b = poly[(i + 1) % poly.size()];
        // Positive when p lies to the left of the edge from a to b, negative when it lies to the
        // right.
        const double cross = (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
        // An edge counts its lower end but not its upper one, so a vertex level with p isn't
        // counted twice. For p.y = 5 with edges rising 0 to 5 and 5 to 10, only the second counts.
        // Horizontal edges never count.
        if (a.y <= p.y) {
            if (b.y > p.y && cross > 0) ++w;
        } else if (b.y <= p.y && cross < 0) {
            --w;
        }
    }
    return w;
}

// Distance from p to the polygon's nearest edge.
double EdgeDistance(const std::vector<Vec2f>& poly, const Vec2f& p) {
    double best = 1e30;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2f& a = poly[i];
        const Vec2f& b = poly[(i + 1) % poly.size()];
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const double len2 = dx * dx + dy * dy;
        // Two equal neighbouring points give a length of zero; t = 0 then measures the distance to
        // that point and avoids the division.
        double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0.0;
        // Keeps the nearest point on the edge itself. For the edge (0, 0) to (10, 0) and p = (13,
        // 4), t is 1.3 and becomes 1, which gives a distance of 5 from the end point.
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
        best = std::min(best, std::sqrt(ex * ex + ey * ey));
    }
    return best;
}

TEST_F(SubWorldRange_ZTest, InsideAgreesWithAWindingNumberOnRandomPolygons) {
    std::mt19937 rng(50);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int compared = 0;
    for (int poly = 0; poly < 200; ++poly) {
        // A simple polygon of 4 to 24 points, star-shaped around a random centre (each point in its
        // own sector, so no angular gap reaches a half turn), turning either way.
        const int n = 4 + int(unit(rng) * 21);
        std::vector<float> angles;
        // Each point uses the first 0.8 of its sector, so neighbours are less than 1.8 sectors
        // apart. With 4 points, the worst case, that is 0.45 of a turn.
        for (int i = 0; i < n; ++i) angles.push_back((float(i) + 0.8f * unit(rng)) / float(n) * 6.2831853f);
        // A reversed outline has winding number -1 instead of 1, which is why the comparison below
        // asks only whether it differs from 0.
        if (unit(rng) < 0.5f) std::reverse(angles.begin(), angles.end());
        const Vec2f c(unit(rng) * 200 - 100, unit(rng) * 200 - 100);
        SubWorldRange_Z r;
        std::vector<Vec2f> pts;
        for (float a : angles) {
            const float rad = 1.0f + unit(rng) * 50.0f;
            pts.push_back(Vec2f(c.x + rad * std::cos(a), c.y + rad * std::sin(a)));
            r.Outline.Add(pts.back());
        }
        // The radius stays within 51 and the sample points within 60 on each axis, so the bounds
        // hold them all and the outline alone decides.
        r.Bounds = Vec2fRect_Z{Vec2f(c.x - 60, c.y - 60), Vec2f(c.x + 60, c.y + 60)};
        for (int k = 0; k < 200; ++k) {
            const Vec2f p(c.x + unit(rng) * 120 - 60, c.y + unit(rng) * 120 - 60);
            // This close to an edge, rounding may put a point on different sides in the two
            // calculations, so neither answer is held against the other.
            if (EdgeDistance(pts, p) < 1e-4) continue;
            ++compared;
            ASSERT_EQ(r.Inside(p), Winding(pts, p) != 0) << "polygon " << poly << " point " << p.x << "," << p.y;
        }
    }
    // Of 200 * 200 = 40000 points fewer than 1000 may be skipped. Without this check a test that
    // skipped nearly everything would still pass.
    EXPECT_GT(compared, 39000);
}

}  // namespace
