// The level's ropes (ObjRopes_G, Ropes_G) on the creature rig, x 180..200: building a rope from its
// node's spline, the sag under the main player, the queries the creatures ask and the tube
// drawing; and the jump points' search (PointJump_G).
#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Items/LevelObjects_G.h"
#include "Game/Items/Ropes_G.h"
#include "Tests/Support/CreatureRigLevelObjects.h"
#include "Tests/Support/StripRecorder.h"

namespace {
class RopesTest : public CreatureRigLevelObjectsTest {
protected:
    void SetUp() override {
        CreatureRigLevelObjectsTest::SetUp();
        ObjRopes_G::Instances.Flush();
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("ObjRopes_G")) < 0) c.RegisterClass("ObjRopes_G", "BaseObject_Z", ObjRopes_G::NewObject);
        if (c.GetClassIndex(Name_Z("Spline_Z")) < 0) c.RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
    }
    void TearDown() override {
        ObjRopes_G::Instances.Flush();
        CreatureRigLevelObjectsTest::TearDown();
    }

    static ObjRopes_G* NewRope() {
        return static_cast<ObjRopes_G*>(gData.ClassMgr->NewObject(Name_Z("ObjRopes_G")).GetPtr());
    }
    // A node at p carrying a spline through the points (in the node's space).
    Node_Z* SplineNode(const Vec3f& p, const std::vector<Vec3f>& points, const char* name = "ROPENODE", f32 scale = 1.0f) {
        Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z"), Name_Z(name)).GetPtr());
        Spline_Z::PointArray a;
        for (const Vec3f& q : points) a.Add(q);
        s->BuildSpline(a);
        Node_Z* n = LevelNode(p, name);
        n->SetObject(s);
        n->SetScale(scale);
        n->Changed();
        Level.World->Root->Update();
        return n;
    }
    // A rope built on the node's spline with the settings given.
    static ObjRopes_G* Built(Node_Z* n, f32 rigidity = 1.0f, u8 canFall = 1) {
        ObjRopes_G* r = NewRope();
        r->RopeType = ROPE_TYPE_ROPE;
        r->Rigidity = rigidity;
        r->CanFall = canFall;
        r->NodeHdl = Node_ZHdl(n->GetHandle());
        r->Spline = static_cast<Spline_Z*>(n->GetObject());
        return r->InitRope() ? r : nullptr;
    }
    // A rope of one segment of count vertices evenly along the chord from a to b (no node), whose
    // arc length is arc: the sag's test piece.
    static ObjRopes_G* Segment(const Vec3f& a, const Vec3f& b, f32 arc, s32 count) {
        std::vector<Vec3f> pts;
        for (s32 i = 0; i < count; ++i) pts.push_back(a + (b - a) * (static_cast<f32>(i) / static_cast<f32>(count - 1)));
        ObjRopes_G* r = NewRope();
        r->RopeType = ROPE_TYPE_ROPE;
        r->SetPoints(pts.data(), count);
        r->Segments.SetSize(1, false);
        r->Segments[0] = ObjRopesSegment_G();
        r->Segments[0].First = 0;
        r->Segments[0].Last = count - 1;
        r->Length = arc;
        r->InitAllSegments();
        return r;
    }
};
}  // namespace

// ---- building ----

TEST_F(RopesTest, AStraightSinglePieceGivesTwoVerticesAndCurvedPiecesAreCutByTheirStep) {
    ObjRopes_G* straight = Built(SplineNode({182, 2, 0}, {{0, 0, 0}, {2, 0, 0}}, "STRAIGHT"), 0.5f);
    ASSERT_NE(straight, nullptr);
    EXPECT_EQ(straight->GetPointCount(), 2);
    ASSERT_EQ(straight->GetSegmentCount(), 1);
    EXPECT_NEAR(straight->Length, 2.0f, 1e-4f);
    // Three points: two curved pieces, each cut into max(1, length / step) steps, sharing the joint.
    const std::vector<Vec3f> bend = {{0, 0, 0}, {1, 0.6f, 0}, {2.2f, 0, 0.3f}};
    for (const f32 rigidity : {1.0f, 0.5f}) {
        Node_Z* n = SplineNode({185, 2, 0}, bend, rigidity < 1.0f ? "SOFTBEND" : "RIGIDBEND");
        const Spline_Z* s = static_cast<Spline_Z*>(n->GetObject());
        ObjRopes_G* r = Built(n, rigidity);
        ASSERT_NE(r, nullptr);
        const f32 step = rigidity < 1.0f ? 0.15f : 0.25f;
        const f32 l0 = s->GetSegment(0).Length, l1 = s->GetSegment(1).Length;
        const s32 n0 = std::max(1, static_cast<s32>(l0 / step)), n1 = std::max(1, static_cast<s32>(l1 / step));
        ASSERT_EQ(r->GetPointCount(), n0 + n1 + 1) << rigidity;
        ASSERT_EQ(r->GetSegmentCount(), 2);
        EXPECT_EQ(r->Segments[0].First, 0);
        EXPECT_EQ(r->Segments[0].Last, n0);
        EXPECT_EQ(r->Segments[1].First, n0);
        EXPECT_EQ(r->Segments[1].Last, n0 + n1);
        EXPECT_NEAR(r->Length, l0 + l1, 1e-4f);
        EXPECT_NEAR(r->Vertices[n0].Fraction, l0 / (l0 + l1), 1e-5f);
        EXPECT_NEAR(r->Vertices[1].Fraction, l0 / n0 / (l0 + l1), 1e-5f);
        EXPECT_EQ(r->Vertices[n0 + n1].Fraction, 1.0f);
        // The arc and chord lengths of each piece.
        for (s32 i = 0; i < 2; ++i) {
            const ObjRopesSegment_G& g = r->Segments[i];
            EXPECT_NEAR(g.ArcLength, r->Length * (r->Vertices[g.Last].Fraction - r->Vertices[g.First].Fraction), 1e-5f);
            EXPECT_NEAR(g.ChordLength, (r->Vertices[g.Last].RestPos - r->Vertices[g.First].RestPos).GetNorm(), 1e-5f);
        }
        // The rest positions are the spline's points in the node's space; the sphere holds them.
        Vec3f w;
        s->GetValueOnTrack(Node_ZHdl(n->GetHandle()), r->Vertices[2].Fraction, w);
        EXPECT_NEAR((r->Vertices[2].RestPos - (w - Vec3f(185, 2, 0))).GetNorm(), 0.0f, 1e-4f);
        for (s32 i = 0; i < r->GetPointCount(); ++i)
            EXPECT_LE((r->Vertices[i].RestPos - r->Sphere.Center).GetNorm(), r->Sphere.Radius + 1e-4f);
        EXPECT_EQ(r->Looped, 0);
    }
}

TEST_F(RopesTest, TheLengthIsInTheNodesUnitsAndALoopOfTwoPiecesClosesWithOneTangent) {
    ObjRopes_G* scaled = Built(SplineNode({182, 2, 4}, {{0, 0, 0}, {1, 0, 0}}, "SCALED", 2.0f));
    ASSERT_NE(scaled, nullptr);
    EXPECT_NEAR(scaled->Length, 1.0f, 1e-4f);
    ObjRopes_G* loop = Built(SplineNode({186, 2, 4}, {{0, 0, 0}, {1, 0, 1}, {0, 0, 0}}, "LOOP"));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Looped, 1);
    const ObjRopesVertex_G& a = loop->Vertices[0];
    const ObjRopesVertex_G& b = loop->Vertices[loop->GetPointCount() - 1];
    EXPECT_EQ(a.Tangent, b.Tangent);
    EXPECT_EQ(a.HorizDir, b.HorizDir);
    EXPECT_NEAR(a.Tangent.GetNorm(), 1.0f, 1e-5f);
}

TEST_F(RopesTest, ASplineOfNoLengthMakesNoRopeWithOneReportAndABeamWalksOnWood77) {
    const s32 before = ObjRopes_G::NoLengthReports;
    EXPECT_EQ(Built(SplineNode({190, 2, 0}, {{0, 0, 0}, {0, 0, 0}}, "POINTLIKE")), nullptr);
    EXPECT_EQ(Built(SplineNode({190, 2, 2}, {{0, 0, 0}, {1, 0, 0}}, "FLAT", 0.0f)), nullptr);
    EXPECT_EQ(ObjRopes_G::NoLengthReports, before + 2);
    ObjRopes_G* beam = NewRope();
    beam->CanFall = 0;
    beam->Sound = 52;
    beam->NodeHdl = Node_ZHdl(SplineNode({190, 2, 4}, {{0, 0, 0}, {1, 0, 0}}, "BEAM")->GetHandle());
    beam->Spline = static_cast<Spline_Z*>(static_cast<Node_Z*>(beam->NodeHdl)->GetObject());
    ASSERT_TRUE(beam->InitRope());
    EXPECT_EQ(beam->Sound, 77);
}

// ---- the sag ----

TEST_F(RopesTest, TheHeroPullsASlackSegmentIntoAVAndTheSpringFollowsItsRecurrence) {
    struct Piece {
        f32 Arc;  // chord 1.6
        bool Slack;
    } const pieces[] = {{1.6f * 1.001f, false}, {2.0f, true}};
    const f32 places[] = {0.01f, 0.25f, 0.5f, 0.97f};
    const f32 loads[] = {1.0f, 2.0f};
    Rig& r = Spawn(Hero(), Vec3f(199, 0, 18), "ROPEHERO");
    for (const Piece& p : pieces)
        for (const f32 u : places)
            for (const f32 load : loads) {
                ObjRopes_G::Instances.Flush();
                ObjRopes_G* rope = Segment({181, 3, 0}, {182.6f, 3, 0}, p.Arc, 17);
                rope->Rigidity = 0.25f;
                r.M->SetCurrentRope(rope);
                r.M->SetCurrentState(WAITROPE);
                r.M->RopeParam() = u;
                r.M->RopeMargin() = 0.0f;
                r.M->RopeLoad() = load;
                f32 value = 0, velocity = 0;
                const bool bends = p.Slack && u > 0.02f && u < 0.98f;
                const f32 target = bends ? 0.75f * load : 0.0f;
                const f32 a = p.Arc, b = 1.6f;
                const f32 h = std::sqrt(a * a / 4 - b * b / 4);
                const f32 off = b * std::fabs(0.5f - u);
                const f32 depth = h * std::sqrt(1.0f - off * off / (a * a / 4));
                for (s32 f = 0; f < 10; ++f) {
                    Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
                    if (bends) {
                        const f32 acc = 10.0f * (target - value) - 1.0f * velocity;
                        velocity += acc / 60.0f;
                        value += velocity / 60.0f;
                    }
                }
                const ObjRopesSegment_G& s = rope->Segments[0];
                EXPECT_NEAR(s.Target, target, 1e-6f) << p.Arc << " " << u << " " << load;
                EXPECT_NEAR(s.Value, value, 1e-5f) << p.Arc << " " << u << " " << load;
                // The V: depth D under the hero, straight on either side.
                for (s32 k = 1; k < 16 && bends; ++k) {
                    const f32 uk = k / 16.0f;
                    const f32 dk = uk < u ? depth * uk / u : depth * (1 - uk) / (1 - u);
                    const ObjRopesVertex_G& v = rope->Vertices[k];
                    EXPECT_NEAR(v.SagPos.y, 3.0f - dk, 1e-4f) << u << " " << k;
                    EXPECT_NEAR(v.Pos.y, 3.0f - dk * value, 1e-4f) << u << " " << k;
                }
                if (!bends) {
                    EXPECT_EQ(rope->Vertices[8].Pos, rope->Vertices[8].RestPos);
                }
                r.M->SetCurrentRope(nullptr);
            }
}

TEST_F(RopesTest, TheLandingsKeepTheTargetsAHiddenRopeFreezesAndOnlyTheMoverBends) {
    Rig& r = Spawn(Hero(), Vec3f(199, 0, 18), "ROPEHERO");
    ObjRopes_G* rope = Segment({181, 3, 0}, {182.6f, 3, 0}, 2.0f, 9);
    rope->Rigidity = 0.5f;
    Node_Z* node = LevelNode({0, 0, 0}, "SAGNODE");
    rope->NodeHdl = Node_ZHdl(node->GetHandle());
    r.M->SetCurrentRope(rope);
    r.M->RopeParam() = 0.5f;
    r.M->RopeMargin() = 0.0f;
    r.M->RopeLoad() = 1.0f;
    for (const MOVE_STATES landing : {LANDROPE, LANDROPEJUMP}) {
        rope->Segments[0].Target = 0.123f;
        r.M->SetCurrentState(landing);
        Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
        EXPECT_FLOAT_EQ(rope->Segments[0].Target, 0.123f) << landing;
    }
    r.M->SetCurrentState(WAITROPE);
    for (s32 i = 0; i < 5; ++i) Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_FLOAT_EQ(rope->Segments[0].Target, 0.5f);
    const Vec3f bent = rope->Vertices[4].Pos;
    EXPECT_LT(bent.y, 3.0f);
    // Hidden: frozen, and skipped by the searches.
    node->EnableFlag(NODE_HIDDEN);
    for (s32 i = 0; i < 5; ++i) Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_EQ(rope->Hidden, 1);
    EXPECT_EQ(rope->Vertices[4].Pos, bent);
    EXPECT_EQ(Ropes_G::GetNearestRopeFromPos(bent, nullptr, 1.0f, ROPE_TYPE_ROPE, nullptr, false), nullptr);
    node->DisableFlag(NODE_HIDDEN);
    // Another creature (not the mover) on no rope: the rope relaxes towards its rest.
    r.M->SetCurrentRope(nullptr);
    Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_EQ(rope->Hidden, 0);
    EXPECT_EQ(rope->Segments[0].Target, 0.0f);
    // Springs at rest are not stepped.
    ObjRopes_G* still = Segment({181, 3, 4}, {182.6f, 3, 4}, 2.0f, 9);
    still->Segments[0].Value = 0.5f;  // a value with no motion stays as it is
    Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_EQ(still->Segments[0].Value, 0.5f);
    EXPECT_EQ(still->Vertices[4].Pos, still->Vertices[4].RestPos);
}

TEST_F(RopesTest, ARopeAtRestCostsItsHiddenTestOnlyUntilTheHerosPullWakesIt) {
    Rig& r = Spawn(Hero(), Vec3f(199, 0, 22), "RESTHERO");
    ObjRopes_G* rope = Segment({181, 3, 12}, {182.6f, 3, 12}, 2.0f, 9);
    rope->Rigidity = 0.5f;
    Node_Z* node = LevelNode({0, 0, 0}, "RESTNODE");
    rope->NodeHdl = Node_ZHdl(node->GetHandle());
    // Nothing moves: one step finds every spring at rest and marks the rope.
    Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_EQ(rope->Resting, 1);
    // At rest its springs are left alone (a value set behind the manager's back stays), but the
    // hidden flag still follows its node.
    rope->Segments[0].Velocity = 0.5f;
    node->EnableFlag(NODE_HIDDEN);
    Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_EQ(rope->Hidden, 1);
    node->DisableFlag(NODE_HIDDEN);
    Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_EQ(rope->Hidden, 0);
    EXPECT_EQ(rope->Segments[0].Value, 0.0f);
    EXPECT_EQ(rope->Vertices[4].Pos, rope->Vertices[4].RestPos);
    rope->Segments[0].Velocity = 0.0f;
    // The hero waiting on it pulls: the rope wakes and bends, and rests again once he left and
    // its spring came back to rest.
    r.M->SetCurrentRope(rope);
    r.M->RopeParam() = 0.5f;
    r.M->RopeMargin() = 0.0f;
    r.M->RopeLoad() = 1.0f;
    r.M->SetCurrentState(WAITROPE);
    Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_EQ(rope->Resting, 0);
    for (s32 i = 0; i < 10; ++i) Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_LT(rope->Vertices[4].Pos.y, 3.0f);
    r.M->SetCurrentRope(nullptr);
    for (s32 i = 0; i < 3000 && !rope->Resting; ++i) Ropes_G::UpdateRopes(1.0f / 60.0f, r.M);
    EXPECT_EQ(rope->Resting, 1);
    EXPECT_NEAR(rope->Vertices[4].Pos.y, rope->Vertices[4].RestPos.y, 0.01f);
}

// ---- the queries ----

TEST_F(RopesTest, ThePointAtAFractionSqueezesByTheMarginAndRefusesWhatNoIntervalHolds) {
    ObjRopes_G* open = Segment({181, 2, 8}, {183.5f, 2, 8}, 2.5f, 6);
    open->Length = 2.5f;
    ColRopeInfo_G info;
    ASSERT_TRUE(open->GetRopePos(0.0f, info, 0.5f));
    EXPECT_NEAR(info.Param, 0.1f, 1e-6f);
    EXPECT_NEAR(info.Pos.x, 181.25f, 1e-4f);
    open->UseMargin = 0;
    ASSERT_TRUE(open->GetRopePos(0.0f, info, 0.5f));
    EXPECT_EQ(info.Param, 0.0f);
    open->UseMargin = 1;
    open->Looped = 1;
    ASSERT_TRUE(open->GetRopePos(0.0f, info, 0.5f));
    EXPECT_EQ(info.Param, 0.0f);
    open->Looped = 0;
    // An exact vertex fraction takes the later interval; 1.0 the last with w = 1.
    ASSERT_TRUE(open->GetRopePos(0.4f, info, 0.0f));
    EXPECT_EQ(info.Segment, 2);
    ASSERT_TRUE(open->GetRopePos(1.0f, info, 0.0f));
    EXPECT_EQ(info.Segment, 4);
    EXPECT_NEAR(info.Pos.x, 183.5f, 1e-4f);
    // Outside 0..1, or a margin far beyond the length: false... the record untouched.
    ColRopeInfo_G kept;
    kept.Segment = 77;
    EXPECT_FALSE(open->GetRopePos(1.01f, kept, 0.0f));
    EXPECT_FALSE(open->GetRopePos(-0.01f, kept, 0.0f));
    EXPECT_FALSE(open->GetRopePos(std::nanf(""), kept, 0.0f));
    EXPECT_EQ(kept.Segment, 77);
    ASSERT_TRUE(open->GetRopePos(0.0f, info, 100.0f));  // squeezed to the middle, not beyond
    EXPECT_NEAR(info.Param, 0.5f, 1e-6f);
    // Duplicated end vertices: the zero-width interval is passed over.
    const Vec3f dup[4] = {{181, 2, 9}, {182, 2, 9}, {183, 2, 9}, {183, 2, 9}};
    ObjRopes_G* twin = NewRope();
    twin->SetPoints(dup, 4);
    ASSERT_TRUE(twin->GetRopePos(1.0f, info, 0.0f));
    EXPECT_TRUE(std::isfinite(info.Pos.x));
    EXPECT_NEAR(info.Pos.x, 183.0f, 1e-5f);
}

TEST_F(RopesTest, TheNearestPointIsAFootOfAPerpendicularAndCoincidentVerticesAreSkipped) {
    const Vec3f bend[4] = {{181, 2, 12}, {183, 2, 12}, {183, 2, 12}, {183, 2, 14}};
    ObjRopes_G* r = NewRope();
    r->RopeType = ROPE_TYPE_ROPE;
    r->SetPoints(bend, 4);
    ColRopeInfo_G info;
    ASSERT_TRUE(r->GetNearestRopeInfos(Vec3f(182, 2.3f, 12), info, false, nullptr, -1.0f));
    EXPECT_NEAR((info.Pos - Vec3f(182, 2, 12)).GetNorm(), 0.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(info.Dir.x));
    EXPECT_EQ(info.Segment, 0);
    // Beyond an end, and in the bend's outer corner: no foot.
    EXPECT_FALSE(r->GetNearestRopeInfos(Vec3f(180, 2, 11), info, false, nullptr, -1.0f));
    EXPECT_FALSE(r->GetNearestRopeInfos(Vec3f(184, 2, 11), info, false, nullptr, -1.0f));
    // A bound below the distance finds nothing.
    EXPECT_FALSE(r->GetNearestRopeInfos(Vec3f(182, 2.3f, 12), info, false, nullptr, 0.08f));
    EXPECT_TRUE(r->GetNearestRopeInfos(Vec3f(182, 2.3f, 12), info, false, nullptr, 0.1f));
}

TEST_F(RopesTest, TheSearchPrefersRopesInFrontAndTheFirstInReachWithoutNearest) {
    const Vec3f pos(190, 2, 0);
    const Vec3f behind[2] = {{189, 2, -0.2f}, {191, 2, -0.2f}};
    const Vec3f ahead[2] = {{189, 2, 0.3f}, {191, 2, 0.3f}};
    const Vec3f pole[2] = {{190, 1, 0.1f}, {190, 3, 0.1f}};
    ObjRopes_G* back = NewRope();
    back->SetPoints(behind, 2);
    back->RopeType = ROPE_TYPE_ROPE;
    ObjRopes_G* front = NewRope();
    front->SetPoints(ahead, 2);
    front->RopeType = ROPE_TYPE_ROPE;
    ObjRopes_G* other = NewRope();
    other->SetPoints(pole, 2);
    other->RopeType = ROPE_TYPE_POLE;
    const Vec3f facing(0, 0, 1);
    Vec3f at;
    EXPECT_EQ(Ropes_G::GetNearestRopeFromPos(pos, &facing, 0.4f, ROPE_TYPE_ROPE, &at, true), front);
    EXPECT_NEAR((at - Vec3f(190, 2, 0.3f)).GetNorm(), 0.0f, 1e-5f);
    EXPECT_EQ(Ropes_G::GetNearestRopeFromPos(pos, nullptr, 0.4f, ROPE_TYPE_ROPE, nullptr, true), back);
    EXPECT_EQ(Ropes_G::GetNearestRopeFromPos(pos, &facing, 0.4f, ROPE_TYPE_ROPE, nullptr, false), back);
    EXPECT_EQ(Ropes_G::GetNearestRopeFromPos(pos, &facing, 0.25f, ROPE_TYPE_ROPE, nullptr, true), back);
    EXPECT_EQ(Ropes_G::GetNearestRopeFromPos(pos, &facing, 0.15f, ROPE_TYPE_ROPE, nullptr, true), nullptr);
    EXPECT_EQ(Ropes_G::GetNearestRopeFromPos(pos, &facing, 0.4f, ROPE_TYPE_POLE, nullptr, true), other);
    back->Hidden = 1;
    EXPECT_EQ(Ropes_G::GetNearestRopeFromPos(pos, nullptr, 0.25f, ROPE_TYPE_ROPE, nullptr, true), nullptr);
}

TEST_F(RopesTest, TheArrayFormTestsTheLineFromTheFirstPositionAndMayWriteItsPointAndAnswerNull) {
    // A wall at x 193 between the jump's start and a rope (x 194) that tests collisions.
    Surface({193, 0, -2}, {0, 0, 4}, {0, 4, 0}, CreatureWorld::FLOOR, "ROPEWALLQ");
    const Vec3f line[2] = {{194, 2, -1}, {194, 2, 1}};
    Node_Z* node = LevelNode({0, 0, 0}, "WALLEDROPE");
    ObjRopes_G* r = NewRope();
    r->NodeHdl = Node_ZHdl(node->GetHandle());
    r->SetPoints(line, 2);
    r->RopeType = ROPE_TYPE_ROPE;
    const Vec3f jump[3] = {{192.5f, 2, 0}, {193.5f, 2, 0}, {194.3f, 2, 0}};
    Vec3f at(0, 0, 0);
    EXPECT_EQ(Ropes_G::GetNearestRopeFromArrayPos(3, jump, nullptr, 0.38f, ROPE_TYPE_ROPE, &at, true), r);
    EXPECT_NEAR((at - Vec3f(194, 2, 0)).GetNorm(), 0.0f, 1e-5f);
    r->TestCollisions = 1;
    EXPECT_EQ(Ropes_G::GetNearestRopeFromArrayPos(3, jump, nullptr, 0.38f, ROPE_TYPE_ROPE, &at, true), nullptr);
    EXPECT_EQ(Ropes_G::GetNearestRopeFromPos(jump[2], nullptr, 0.38f, ROPE_TYPE_ROPE, nullptr, true), r);
    // Found about the positions' sphere, but the best point lies beyond the radius: written, null.
    r->TestCollisions = 0;
    const Vec3f wide[2] = {{193.4f, 2, 0}, {194.6f, 2, 0}};
    at = Vec3f(0, 0, 0);
    EXPECT_EQ(Ropes_G::GetNearestRopeFromArrayPos(2, wide, nullptr, 0.45f, ROPE_TYPE_ROPE, &at, true), nullptr);
    EXPECT_NEAR((at - Vec3f(194, 2, 0)).GetNorm(), 0.0f, 1e-5f);
}

// ---- drawing ----

namespace {
class RopesDrawTest : public RopesTest {
protected:
    void SetUp() override {
        RopesTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        if (c.GetClassIndex(Name_Z("Material_Z")) < 0) c.RegisterClass("Material_Z", "BaseObject_Z", MaterialGC_Z::NewObject);
        if (c.GetClassIndex(Name_Z("MaterialAnim_Z")) < 0) c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        Mat = static_cast<Material_Z*>(gData.ClassMgr->NewObject(Name_Z("Material_Z")).GetPtr());
        Anim = static_cast<MaterialAnim_Z*>(gData.ClassMgr->NewObject(Name_Z("MaterialAnim_Z")).GetPtr());
        ASSERT_NE(Mat, nullptr);
        ASSERT_NE(Anim, nullptr);
        *Anim->GetMaterial() = Material_ZHdl(Mat->GetHandle());
        Rec.Reserve(256, 256 * 14);
        View.Rdr = &Rec;
        View.View.SetIdentity();
        View.TanHalfFov = 0.4f;
    }
    // A drawn rope of count vertices along x at depth z (camera space = world here).
    ObjRopes_G* Drawn(s32 count, f32 z) {
        std::vector<Vec3f> pts;
        for (s32 i = 0; i < count; ++i) pts.push_back(Vec3f(static_cast<f32>(i) * 0.1f, 0, z));
        ObjRopes_G* r = NewRope();
        r->SetPoints(pts.data(), count);
        r->RopeType = ROPE_TYPE_ROPE;
        r->Material = MaterialAnim_ZHdl(Anim->GetHandle());
        return r;
    }
    // The centre line of the ring held by slot half (0 even, 1 odd) of strip s: slot 0 minus the
    // up offset.
    Vec3f Ring(size_t s, u32 half, f32 radius) const {
        const Vertex3D& v = Rec.At(s, half);
        return Vec3f(v.x, v.y - radius, v.z);
    }
    StripRecorder Rec;
    RopeView_G View;
    Material_Z* Mat = nullptr;
    MaterialAnim_Z* Anim = nullptr;
};
}  // namespace

TEST_F(RopesDrawTest, AFarRopeRingsEveryStepThVertexPlusTheOneBeforeEachSegmentEnd) {
    ObjRopes_G* r = Drawn(13, 4.0f);
    // Two segments 0..6 and 6..12; its camera-space sphere 4 away with radius 2: step 3.
    r->Segments.SetSize(2, false);
    r->Segments[0].First = 0, r->Segments[0].Last = 6;
    r->Segments[1].First = 6, r->Segments[1].Last = 12;
    r->Sphere = Sphere_Z(Vec3f(0, 0, 4), 2.0f);
    EXPECT_EQ(Ropes_G::RingStep(Vec3f(0, 0, 4), 2.0f, 13), 3);
    EXPECT_EQ(Ropes_G::RingStep(Vec3f(0, 0, 1), 2.0f, 13), 1);
    EXPECT_EQ(Ropes_G::RingStep(Vec3f(0, 0, 1000), 0.0f, 13), 13);  // clamped before it is an integer
    Ropes_G::DrawRopes(View);
    const s32 rings[] = {0, 3, 5, 6, 9, 12};
    ASSERT_EQ(Rec.Strips.size(), 5u);
    EXPECT_EQ(Rec.Materials.size(), 1u);
    for (size_t s = 0; s < Rec.Strips.size(); ++s) {
        EXPECT_EQ(Rec.Strips[s].Triangles, 12u);
        EXPECT_EQ(Rec.Strips[s].Material, Mat);
        // Rings alternate between the halves: strip s holds rings s and s + 1.
        const u32 earlier = static_cast<u32>(s & 1), later = 1 - earlier;
        EXPECT_NEAR(Ring(s, earlier, r->Radius).x, rings[s] * 0.1f, 1e-5f) << s;
        EXPECT_NEAR(Ring(s, later, r->Radius).x, rings[s + 1] * 0.1f, 1e-5f) << s;
        // v mirrored on every second piece: the even half has v 0, the odd v 1.
        EXPECT_EQ(Rec.At(s, 0).v, 0.0f);
        EXPECT_EQ(Rec.At(s, 1).v, 1.0f);
        EXPECT_NEAR(Rec.At(s, 12).u, 1.0f, 1e-6f);
        EXPECT_EQ(Rec.At(s, 0).r, 0.25f);
    }
    // Each viewport draws its own.
    Rec.Clear();
    for (s32 vp = 0; vp < 4; ++vp) Ropes_G::DrawRopes(View);
    EXPECT_EQ(Rec.Strips.size(), 20u);
}

TEST_F(RopesDrawTest, ThinFarRopesFadeAndHiddenOrUntexturedRopesDrawNothing) {
    ObjRopes_G* far = Drawn(2, 20.0f);
    far->FadeAlpha = 1;
    far->Radius = 0.04f;
    Ropes_G::DrawRopes(View);
    ASSERT_EQ(Rec.Strips.size(), 1u);  // one segment of two vertices: one strip
    EXPECT_NEAR(Rec.At(0, 0).a, 0.5f, 1e-5f);
    far->Vertices[0].Pos.z = far->Vertices[1].Pos.z = 8.0f;
    Rec.Clear();
    Ropes_G::DrawRopes(View);
    ASSERT_EQ(Rec.Strips.size(), 1u);
    EXPECT_EQ(Rec.At(0, 0).a, 1.0f);
    far->Hidden = 1;
    Rec.Clear();
    Ropes_G::DrawRopes(View);
    EXPECT_TRUE(Rec.Strips.empty());
    far->Hidden = 0;
    far->Material = MaterialAnim_ZHdl();
    Ropes_G::DrawRopes(View);
    EXPECT_TRUE(Rec.Strips.empty());
}

// ---- jump points ----

TEST_F(RopesTest, AJumpPointBehindAWallIsFoundOnlyWithoutTestCollisionsAndWithinTheRadius) {
    Surface({186, 0, 3}, {0, 0, 4}, {0, 4, 0}, CreatureWorld::FLOOR, "POINTWALL");
    ObjPointJump_G* p = PointAt(Vec3f(187, 1, 5), "POINT_JUMP");
    const Vec3f origin(185, 1, 5);
    const Vec3f near[1] = {{187, 1.29f, 5}};
    const Vec3f far[1] = {{187, 1.31f, 5}};
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(1, origin, near, 0.3f, nullptr), p);
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(1, origin, far, 0.3f, nullptr), nullptr);
    p->TestView = true;
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(1, origin, near, 0.3f, nullptr), nullptr);
    const Vec3f clear(187, 1, 6.9f);  // beside the point, the wall not between
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(1, Vec3f(187.5f, 1, 5), near, 0.3f, nullptr), p);
    (void)clear;
    // A point whose node went is skipped.
    Node_Z* n = p->Node;
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(n->GetHandle()));
    EXPECT_EQ(PointJump_G::GetNearestPointJumpFromArrayPos(1, Vec3f(187.5f, 1, 5), near, 0.3f, nullptr), nullptr);
}

TEST_F(RopesTest, ABonePointFollowsItsBoneThroughItsNodeAndAPlainPointPlaysNothing) {
    ObjPointJump_G* p = MovingPoint(Vec3f(195, 1, -5));
    Vec3f at;
    p->GetPos(&at);
    EXPECT_NEAR((at - Vec3f(195, 1.1f, -5)).GetNorm(), 0.0f, 1e-5f);
    MovePerch(Vec3f(196, 1, -5));
    p->GetPos(&at);
    EXPECT_NEAR((at - Vec3f(196, 1.1f, -5)).GetNorm(), 0.0f, 1e-5f);
    // Without an animated agent on the node nothing starts.
    p->PlayerJustLanded(nullptr);
    EXPECT_EQ(p->LastAnim, ObjPointJump_G::POINT_ANIM_LANDED);
    EXPECT_EQ(p->AnimsStarted, 0);
    ObjPointJump_G* plain = PointAt(Vec3f(197, 1, -5), "PLAINPOINT");
    plain->PlayerJustJump(nullptr);
    EXPECT_EQ(plain->LastAnim, 0);
}

// ---- the manager's life cycle ----

#include "Engine/Scene/UserDefine_Z.h"

TEST_F(RopesTest, TheManagerWalksTheRopesBelowARootOnceAndMinimizeDestroysThem) {
    Node_Z* a = SplineNode({185, 2, 0}, {{0, 0, 0}, {1, 0, 0}}, "WALKED_CLIMB");
    Node_Z* b = SplineNode({185, 2, 2}, {{0, 0, 0}, {0, 1, 0}}, "WALKED_POLE");
    Node_Z* c = SplineNode({185, 2, 4}, {{0, 0, 0}, {1, 0, 0}}, "WALKED_PLAIN");
    UserDefine_Z climb, pole, plain;
    ASSERT_TRUE(climb.GetCmd().Set("CLIMB", 5));
    ASSERT_TRUE(pole.GetCmd().Set("POLE", 4));
    ASSERT_TRUE(plain.GetCmd().Set("RADIUS 8", 8));
    a->SetUserDefine(&climb), b->SetUserDefine(&pole), c->SetUserDefine(&plain);
    Ropes_G ropes;
    // The root itself is not examined: a walk from a rope node finds nothing below it.
    ropes.ParseHierarchy(Node_ZHdl(a->GetHandle()), false);
    EXPECT_EQ(ObjRopes_G::Instances.GetSize(), 0u);
    ropes.ParseHierarchy(Node_ZHdl(Level.World->Root->GetHandle()), false);
    ASSERT_EQ(ObjRopes_G::Instances.GetSize(), 2u) << "a spline whose text names no type is no rope";
    EXPECT_EQ(LevelObjects_G::GetNbRopes(), 2);
    s32 climbs = 0, poles = 0;
    for (u32 i = 0; i < ObjRopes_G::Instances.GetSize(); ++i) {
        climbs += ObjRopes_G::Instances[i]->RopeType == ROPE_TYPE_CLIMB;
        poles += ObjRopes_G::Instances[i]->RopeType == ROPE_TYPE_POLE;
    }
    EXPECT_EQ(climbs, 1);
    EXPECT_EQ(poles, 1);
    // Built once: a second walk adds nothing.
    ropes.ParseHierarchy(Node_ZHdl(Level.World->Root->GetHandle()), false);
    EXPECT_EQ(ObjRopes_G::Instances.GetSize(), 2u);
    EXPECT_TRUE(ropes.Minimize());
    EXPECT_EQ(ObjRopes_G::Instances.GetSize(), 0u);
    EXPECT_EQ(LevelObjects_G::GetNbRopes(), 0);
    EXPECT_FALSE(ropes.GetGame().IsValid());
    a->SetUserDefine(nullptr), b->SetUserDefine(nullptr), c->SetUserDefine(nullptr);
}

// ---- the rope's fog ----

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/HFogData_Z.h"

TEST_F(RopesDrawTest, EachRingTakesTheFogOfItsHeightInItsNodesFogBox) {
    // A vertical rope of five vertices a metre apart, 1 in front of the camera, in one segment.
    ObjRopes_G* r = NewRope();
    std::vector<Vec3f> pts;
    for (s32 i = 0; i < 5; ++i) pts.push_back(Vec3f(0, static_cast<f32>(i), 1));
    r->SetPoints(pts.data(), 5);
    r->Segments.SetSize(1, false);
    r->Segments[0] = ObjRopesSegment_G();
    r->Segments[0].First = 0, r->Segments[0].Last = 4;
    r->RopeType = ROPE_TYPE_ROPE;
    r->Material = MaterialAnim_ZHdl(Anim->GetHandle());
    r->Sphere = Sphere_Z(Vec3f(0, 0, 1), 2.0f);  // near: every vertex rings
    Node_Z* node = LevelNode(Vec3f(0, 0, 0), "FOGGED_ROPE");
    r->NodeHdl = Node_ZHdl(node->GetHandle());
    // The node's fog box: 2 high from the floor, so the fog is thickest at the floor and thins by half
    // its range a metre up, none from the box's top at 2 m (the plane's 256 over the box's height).
    HFogData_Z fog;
    fog.Mode = 1;
    fog.WorldBox.m[1][1] = 2.0f;
    node->SetHFog(&fog);
    DrawInfo_Z info;
    View.Info = &info;
    Ropes_G::DrawRopes(View);
    ASSERT_EQ(Rec.Strips.size(), 4u);
    auto expected = [](s32 ring) { return 1.0f - std::min(128.0f * static_cast<f32>(ring), 255.0f) / 255.0f; };
    for (size_t s = 0; s < Rec.Strips.size(); ++s) {
        const u32 earlier = static_cast<u32>(s & 1), later = 1 - earlier;
        EXPECT_NEAR(Rec.At(s, earlier).w, expected(static_cast<s32>(s)), 1e-5f) << s;
        EXPECT_NEAR(Rec.At(s, later).w, expected(static_cast<s32>(s) + 1), 1e-5f) << s;
        EXPECT_NEAR(Rec.At(s, 12 + later).w, expected(static_cast<s32>(s) + 1), 1e-5f) << "every vertex of the ring";
    }
    // Without the frame's draw information, or with the node's fog off, no ring is fogged (0).
    for (s32 pass = 0; pass < 2; ++pass) {
        Rec.Clear();
        if (pass == 0) View.Info = nullptr;
        else View.Info = &info, fog.Mode = 0;
        Ropes_G::DrawRopes(View);
        ASSERT_EQ(Rec.Strips.size(), 4u);
        for (size_t s = 0; s < Rec.Strips.size(); ++s) EXPECT_EQ(Rec.At(s, 0).w, 0.0f) << pass;
    }
    node->SetHFog(nullptr);
    View.Info = nullptr;
}
