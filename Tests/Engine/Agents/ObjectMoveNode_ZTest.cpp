// The node link (the moving node an object stands on) and the shadow placement.
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Tests/Engine/Agents/MoveFixture.h"
#include "Tests/Support/SurfaceWriter.h"

using ObjectMoveNode_ZTest = MoveTest;

namespace {
const Sphere_Z kProbeSphere(Vec3f(0, 0.5f, 0), 0.5f);
// The probe's lowest point is its local origin (0.5 - 0.5 = 0), and Pos lies 0.05 above the ground
// at y 0. That small gap shows up in the displacement as soon as it is measured from the position.
const Vec3f Pos(50, 0.05f, 50);
}  // namespace

TEST_F(ObjectMoveNode_ZTest, ACarrierNodeIsLinkedUnlessItIsAlreadyTheFather) {
    Node_Z* platform = GroundAt(0.0f);
    platform->EnableFlag(MOVE_NODE_CARRIER);
    ObjectMove_Z* m = NewMover();
    Node_Z* n = NewNode("RIDER");  // no object: the probe meets the platform only
    n->Update();
    m->SetNodeObject(H(n), 0);
    Vec3f offset(0, 1, 0), offsetWorld;
    {
        // The zone lives only inside this block, so it has closed before the scene graph is
        // changed and the next one is opened.
        TestZone z(world);
        // The call that makes the link returns zero, because the platform has not moved since the
        // contact was stored.
        ExpectVec(m->UpdateCollisionNode(z.Zone, Pos, kProbeSphere, offset, offsetWorld, 0, false), Vec3f(0, 0, 0));
    }
    EXPECT_EQ(static_cast<Node_Z*>(m->NodeLink.Node), platform);
    ExpectVec(m->NodeLink.HitPoint, Vec3f(50, 0, 50));
    EXPECT_EQ(m->NodeLink.PatchId, 3u);

    // Already a son of the platform: the scene graph moves it, no link.
    platform->AddSon(H(n), true, true);
    // The update follows AddSon so that the second probe works on world poses that match the new
    // hierarchy.
    world->Root->Update();
    {
        TestZone z(world);
        m->UpdateCollisionNode(z.Zone, Pos, kProbeSphere, offset, offsetWorld, 0, false);
    }
    EXPECT_FALSE(m->NodeLink.Node.IsValid());
}

TEST_F(ObjectMoveNode_ZTest, TheLinkFollowsAMovedAndATurnedPlatform) {
    Node_Z* platform = GroundAt(0.0f);
    platform->EnableFlag(MOVE_NODE_CARRIER);
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(NewNode("RIDER")), 0);
    Vec3f offset(0, 1, 0), offsetWorld;
    {
        TestZone z(world);
        m->UpdateCollisionNode(z.Zone, Pos, kProbeSphere, offset, offsetWorld, 0, false);
    }
    ASSERT_TRUE(m->NodeLink.Node.IsValid());
    // The platform goes from z 50 to z 48 while the rider's node stays put. The link point stored
    // at (50, 0, 50) is therefore carried to (50, 0, 48), a displacement of (0, 0, -2).
    platform->SetTranslation(Vec3f(50, 0, 48));
    platform->Changed();
    world->Root->Update();
    TestZone z(world);
    // Kept: the displacement since the link was made, no turn.
    ExpectVec(m->UpdateCollisionNode(z.Zone, Pos, kProbeSphere, offset, offsetWorld, 0, true), Vec3f(0, 0, -2));
    EXPECT_FALSE(m->HasFlag(MOVE_FLAG_LINK_ROTATED));
    // Measured from the position.
    m->EnableFlag(MOVE_FLAG_LINK_FROM_POS);
    // The carried point minus Pos gives (50, 0, 48) - (50, 0.05, 50) = (0, -0.05, -2), so the
    // probe's gap above the ground is now part of the result.
    ExpectVec(m->GetCollisionNodeDepl(Pos, offset, offsetWorld), Vec3f(0, -0.05f, -2));
    EXPECT_TRUE(m->HasFlag(MOVE_FLAG_LINK_ROTATED));
    // The world offset is the carried link point plus the offset: (50, 0, 48) + (0, 1, 0).
    ExpectVec(offsetWorld, Vec3f(50, 1, 48));
    // Both bits are dropped: the first to measure from the link again, the second so that the
    // later check proves the next call sets it and does not just find it left over.
    m->DisableFlag(MOVE_FLAG_LINK_FROM_POS | MOVE_FLAG_LINK_ROTATED);

    // Turned 120 degrees about Y: the link rotation is that turn.
    const Quat turn(2.0943951f, Vec3f(0, 1, 0));
    // The link point coincides with the platform's origin, so the turn leaves it where it is and
    // the displacement stays at (0, 0, -2). Only the rotation and the offset can change.
    platform->SetRotation(turn);
    platform->Changed();
    world->Root->Update();
    m->EnableFlag(MOVE_FLAG_LINK_TURN);
    // The offset is passed in and rewritten by the call, so it is set afresh here to give the turn
    // a known start.
    offset = Vec3f(0, 1, 0);
    // The displacement is still the full -2 although an earlier call already returned it: asking
    // for it does not move the link's reference point.
    const Vec3f depl = m->GetCollisionNodeDepl(Pos, offset, offsetWorld);
    ExpectVec(depl, Vec3f(0, 0, -2));
    EXPECT_TRUE(m->HasFlag(MOVE_FLAG_LINK_ROTATED));
    // Two axes are compared because a single one would not reveal an extra twist about itself.
    // Together they fix the whole rotation.
    ExpectVec(m->LinkRotation * Vec3f(0, 0, 1), turn * Vec3f(0, 0, 1), 1e-3f);
    ExpectVec(m->LinkRotation * Vec3f(1, 0, 0), turn * Vec3f(1, 0, 0), 1e-3f);
    // On return the offset runs from the displaced position to the world offset point, so that the
    // two outputs agree with each other.
    ExpectVec(offset, offsetWorld - (Pos + depl));

    // The platform deleted: no displacement.
    platform->Remove(false, true);
    gData.ClassMgr->DeleteHandle(platform->GetHandle());
    // The link holds a handle, which no longer resolves once the node is deleted. The call then
    // gives zero and also puts LinkRotation back to no turn, so the 120 degrees from before do not
    // linger.
    ExpectVec(m->GetCollisionNodeDepl(Pos, offset, offsetWorld), Vec3f(0, 0, 0));
    ExpectVec(m->LinkRotation * Vec3f(0, 0, 1), Vec3f(0, 0, 1));
}

TEST_F(ObjectMoveNode_ZTest, APatchLinkEndsWhenTheNodeNoLongerShowsTheSurfaceHit) {
    // The high bit is the anchor bit, the one that the deformed-patch test below clears to fall
    // back on the stored local point.
    Node_Z* patch = GroundAt(0.0f, 0x2 | 0x8000000000000ull);
    patch->EnableFlag(MOVE_NODE_PATCH);
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(NewNode("RIDER")), 0);
    Vec3f offset(0, 1, 0), offsetWorld;
    TestZone z(world);
    m->UpdateCollisionNode(z.Zone, Pos, kProbeSphere, offset, offsetWorld, 0, false);
    ASSERT_TRUE(m->NodeLink.Node.IsValid());
    // The link remembers which object was hit as well as which node, and this is what lets it
    // notice a swapped object below.
    EXPECT_EQ(m->NodeLink.SurfaceObject, patch->GetObject());
    // Another object on the node: the stored surface is not read, the link ends.
    Ground* other = static_cast<Ground*>(gData.ClassMgr->NewObject("Ground").GetPtr());
    patch->SetObject(other);
    // Asking for the displacement is not a pure read: when the node shows a different object, the
    // call drops the link itself and returns zero.
    ExpectVec(m->GetCollisionNodeDepl(Pos, offset, offsetWorld), Vec3f(0, 0, 0));
    EXPECT_FALSE(m->NodeLink.Node.IsValid());
    // A node without either flag makes no link.
    patch->DisableFlag(MOVE_NODE_PATCH);
    m->UpdateCollisionNode(z.Zone, Pos, kProbeSphere, offset, offsetWorld, 0, false);
    EXPECT_FALSE(m->NodeLink.Node.IsValid());
}

// A patch surface whose points can be lifted, as a deforming surface moves them.
struct LiftSurface : Surface_Z {
    static BaseObject_Z* New() { return new LiftSurface; }
    // Each point rises by the same dy, so a point at a fixed UV of a patch rises by exactly dy
    // too, and the test can expect that number.
    void Lift(f32 dy) {
        for (s32 i = 0; i < Positions.GetSize(); ++i) Positions[i].y += dy;
    }
};

TEST_F(ObjectMoveNode_ZTest, APatchAnchorFollowsTheDeformedPatch) {
    // Registration has to come before NewObject: it makes the name Surface_Z produce a
    // LiftSurface, and the static_cast on the next line depends on that.
    gData.ClassMgr->RegisterClass("Surface_Z", "Object_Z", LiftSurface::New);
    LiftSurface* surface = static_cast<LiftSurface*>(gData.ClassMgr->NewObject("Surface_Z").GetPtr());
    const auto bytes = SurfaceWriter::Grid(1, 1, 3.0f).Bytes();
    ReadCursor_Z cursor(bytes.data(), bytes.size());
    surface->Load(cursor);
    // The patch lookup below needs the loaded positions, so a failed load ends the test here.
    ASSERT_FALSE(cursor.Failed());
    Node_Z* patch = NewNode("PATCH");
    patch->SetObject(surface);
    patch->EnableFlag(MOVE_NODE_PATCH);
    patch->Update();
    const Vec2f uv(0.5f, 0.5f);
    const Vec3f point = surface->GetLocalCoordFromPatchIdAndUV(nullptr, 0, uv);
    // The hit is filled in by hand, which pins the patch index, the UV and the flags without a
    // probe. The patch node is given no pose, so the local point serves as the world position as
    // well.
    ColLineResult_Z hit;
    hit.Hit = true;
    hit.Pos = Vec4f(point.x, point.y, point.z, 1.0f);
    hit.Node = patch;
    hit.Object = surface;
    hit.ObjectDatas = patch->GetObjectDatas();
    hit.Index = 0;
    hit.UV = uv;
    hit.Flags = 0x2 | 0x8000000000000ull;
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(NewNode("RIDER")), 0);
    m->InitLinkCollisionNode(hit, Vec3f(0, 0, 0), 0);
    Vec3f offset(0, 0, 0), offsetWorld;
    ExpectVec(m->GetCollisionNodeDepl(point, offset, offsetWorld), Vec3f(0, 0, 0));
    // Only the surface's points move and the node stays still. The 0.75 can therefore come only
    // from evaluating patch 0 at the stored UV again.
    surface->Lift(0.75f);
    ExpectVec(m->GetCollisionNodeDepl(point, offset, offsetWorld), Vec3f(0, 0.75f, 0));
    // Without the anchor bit the stored local point is kept.
    m->NodeLink.SurfaceFlags = 0x2;
    ExpectVec(m->GetCollisionNodeDepl(point, offset, offsetWorld), Vec3f(0, 0, 0));
}

// ---- shadow placement: a body whose shadow sphere is centred at (50, 10, 50) ----

class ObjectMoveShadow_ZTest : public MoveTest {
protected:
    void SetUp() override {
        MoveTest::SetUp();
        body = Body(Vec3f(50, 10, 50), 0.5f);
        // The cast holds only as long as the class manager makes a CountData for the name
        // LodData_Z. Its counters are how the tests below see what the mover did.
        data = static_cast<CountData*>(gData.ClassMgr->NewObject("LodData_Z").GetPtr());
        body->SetObjectDatas(ObjectDatas_ZHdl(data->GetHandle()));
        body->EnableFlag(NODE_SHADOW_DATA);
        mover = NewMover();
        mover->SetNodeObject(H(body), 0);
    }
    // Runs one shadow update in a zone that closes on return. The tests then read the outcome from
    // the mover, the body's flags and the counters in data.
    void Place() {
        TestZone z(world);
        mover->UpdateShadow(z.Zone, 0.02f, 0);
    }
    Node_Z* body = nullptr;
    CountData* data = nullptr;
    ObjectMove_Z* mover = nullptr;
};

TEST_F(ObjectMoveShadow_ZTest, TheSearchIsBudgetedFromTheLastDistance) {
    // The query counts fit a first segment of 2 m followed by segments of 1 m. A distance of 5.6
    // falls in the fifth (5 to 6), 6.6 in the sixth, and the seventh ends at 8, short of 8.6.
    struct Case {
        // The previous distance seeds ShadowDistance, and -1 is the value of a mover that has
        // found no ground yet. A miss leaves the seed as it was: -1 stays -1 and 12 stays 12.
        f32 below, previous;
        bool found;
        // Distances run from 0.1 above the sphere's centre, so ground 0.5 below the centre gives
        // 0.6.
        f32 distance;
        s32 queries;
    } cases[] = {
        {0.5f, -1.0f, true, 0.6f, 1},
        {1.5f, -1.0f, true, 1.6f, 1},
        {5.5f, -1.0f, true, 5.6f, 5},   // in the fifth segment
        {6.5f, -1.0f, true, 6.6f, 6},
        {8.5f, -1.0f, false, -1.0f, 7}, // the budget runs out after the segment from 7 to 8 m
        {20.0f, 12.0f, false, 12.0f, 1},  // a far last ground: one segment only
        {8.9f, 9.0f, true, 9.0f, 1},     // the first segment starts past the last ground
    };
    for (const Case& c : cases) {
        Node_Z* g = GroundAt(10.0f - c.below);
        mover->ShadowDistance = c.previous;
        // A miss clears this flag and the 0x20 bit below. Both are set again for each case, so
        // that a cleared one is the work of this search.
        body->EnableFlag(NODE_SHADOW_DATA);
        data->EnableFlag(0x20);
        data->Shadows = 0;
        Place();
        EXPECT_EQ(GroundOf(g)->Lines, c.queries) << c.below;
        EXPECT_NEAR(mover->ShadowDistance, c.distance, 1e-4f) << c.below;
        EXPECT_EQ(data->Shadows, c.found ? 1 : 0) << c.below;
        EXPECT_EQ((body->GetFlag() & NODE_SHADOW_DATA) != 0, c.found) << c.below;
        if (!c.found) {
            EXPECT_EQ(data->GetFlags() & 0x60, 0u) << c.below;
        }
        if (c.found) {
            ExpectVec(data->LastP, Vec3f(50, 10.1f, 50));
            EXPECT_NEAR(data->LastHitY, 10.0f - c.below, 1e-4f);
            EXPECT_NEAR(data->LastRadius, 0.5f, 1e-6f);
        }
        // The shared static result is emptied whether or not ground was found, so a hit cannot be
        // carried into a later placement.
        EXPECT_FALSE(ObjectMove_Z::ColLineResult.Hit);
        EXPECT_EQ(ObjectMove_Z::ColLineResult.Node, nullptr);
        // The ground is taken out so that the next case meets only its own.
        g->Remove(false, true);
    }
}

TEST_F(ObjectMoveShadow_ZTest, AnEarlierGroundHitNearbyIsReused) {
    Node_Z* g = GroundAt(9.0f);
    struct Case {
        u64 flags;
        f32 dx;
        bool reused;
    } cases[] = {
        {0x2, 0.1f, true}, {0x4000000000ull, 0.1f, true}, {0x20000000000ull, 0.1f, true},
        {0x1, 0.1f, false}, {0x2, 0.3f, false},
    };
    for (const Case& c : cases) {
        ColLineResult_Z& hit = ObjectMove_Z::ColLineResult;
        hit.Reset();
        hit.Hit = true;
        // The planted hit lies at y 8 while the real ground is at y 9, so the distance tells which
        // was used: 10.1 - 8 = 2.1 for the planted hit, 10.1 - 9 = 1.1 for a new search. The shift
        // applies to both x and z.
        hit.Pos = Vec4f(50 + c.dx, 8.0f, 50 + c.dx, 1);
        hit.Node = g;
        hit.Flags = c.flags;
        GroundOf(g)->Lines = 0;
        // Without this the distance found by the previous case would set the budget of this
        // search.
        mover->ShadowDistance = -1.0f;
        Place();
        EXPECT_EQ(GroundOf(g)->Lines, c.reused ? 0 : 1) << c.flags << " " << c.dx;
        EXPECT_NEAR(mover->ShadowDistance, c.reused ? 2.1f : 1.1f, 1e-4f) << c.flags;
        EXPECT_FALSE(ObjectMove_Z::ColLineResult.Hit);
    }
}

TEST_F(ObjectMoveShadow_ZTest, TheShadowFlagAndTheReflectionKindFollowTheGround) {
    struct Case {
        u64 surface, moverOff;
        bool shadow;
        // With both 0x40 and 0x80 on the surface, 0x40 wins and gives kind 0x20. Turning off the
        // mover's reflection flag gives kind 0 and leaves the shadow alone.
        u32 kind;
    } cases[] = {
        {0x2, 0, true, 0},
        {0x2 | 0x200, 0, false, 0},
        {0x2, MOVE_FLAG_SHADOW, false, 0},
        {0x2 | 0x40, 0, true, 0x20},
        {0x2 | 0x80, 0, true, 0x40},
        {0x2 | 0xC0, 0, true, 0x20},
        {0x2 | 0x40, MOVE_FLAG_REFLECTION, true, 0},
    };
    for (const Case& c : cases) {
        Node_Z* g = GroundAt(9.0f, c.surface);
        // The defaults are switched on again first, because the previous case may have turned one
        // of them off.
        mover->EnableFlag(MOVE_FLAGS_DEFAULT);
        mover->DisableFlag(c.moverOff);
        body->EnableFlag(NODE_SHADOW_DATA);
        // Both kind bits start set, so an expected 0 shows that the placement clears them and an
        // expected single bit shows that the other one was removed.
        data->EnableFlag(0x60);
        Place();
        EXPECT_EQ((body->GetFlag() & NODE_SHADOW_DATA) != 0, c.shadow) << c.surface << " " << c.moverOff;
        EXPECT_EQ(data->GetFlags() & 0x60, c.kind) << c.surface << " " << c.moverOff;
        g->Remove(false, true);
    }
    // None of the three flags: nothing is placed.
    GroundAt(9.0f);
    // Ground is within reach here, so the flags alone are what stops the placement.
    mover->DisableFlag(MOVE_FLAGS_DEFAULT);
    data->Shadows = 0;
    Place();
    EXPECT_EQ(data->Shadows, 0);
}

TEST_F(ObjectMoveShadow_ZTest, TheGroundLightsOnlyALod) {
    Node_Z* g = GroundAt(9.0f);
    Place();
    EXPECT_EQ(data->Lightings, 0);
    Lod_Z* lod = static_cast<Lod_Z*>(gData.ClassMgr->NewObject("Lod_Z").GetPtr());
    SphereColNode_Z* shadow = new SphereColNode_Z;
    shadow->Sphere = Sphere_Z(Vec3f(0, 0, 0), 0.5f);
    lod->SetShadowSphere(shadow);
    // Only the object on the node changes. The data stays the same, so the step from 0 to 1 comes
    // from the object now being a Lod_Z.
    body->SetObject(lod);
    Place();
    EXPECT_EQ(data->Lightings, 1);
    EXPECT_EQ(data->LastLightNode, g);
    mover->DisableFlag(MOVE_FLAG_LIGHTING);
    Place();
    // The counter is never reset in this test, so a count still at 1 means the last placement
    // added no lighting.
    EXPECT_EQ(data->Lightings, 1);
}

TEST_F(ObjectMoveShadow_ZTest, OutsideTheMovePassItOpensAZoneOfItsOwn) {
    GroundAt(9.0f);
    mover->UpdateCollisionShadow(world, 0.02f);
    EXPECT_NEAR(mover->ShadowDistance, 1.1f, 1e-4f);
    EXPECT_EQ(data->Shadows, 1);
    // The zone opened inside the call is closed again before it returns.
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
}
