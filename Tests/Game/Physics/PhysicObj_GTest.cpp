// The physics body's life cycle: the defaults of Init and the mover flags, what Reset restores
// and keeps, activation on a hidden and a shown node, placement with a centre-of-mass offset and
// the node write-back, the three placements and InvalidatePosition.
#include <gtest/gtest.h>

#include "Tests/Game/Physics/PhysicsBodyFixture.h"

namespace {

using physfix::MakeBox;
using physfix::Turn;

// A body class that records its placement hook.
struct PlacedBody : PhysicObj_G {
    // Factory handed to the class manager in SetUp; NewBody<PlacedBody> then asks for the class by
    // the same name, so the name used there and the one registered must match.
    static BaseObject_Z* New() { return new PlacedBody; }
    // Counts instead of acting, and does not call the inherited hook. The tests read Placements to
    // tell a real placement from a call that left the position alone.
    void UponInitPosition() override { ++Placements; }
    s32 Placements = 0;
};

class PhysicObjTest : public PhysicsBodyTest {
protected:
    void SetUp() override {
        PhysicsBodyTest::SetUp();
        // Registration follows the base set-up and comes before the test body runs, because tests
        // create PlacedBody by name and that name has to be known by then.
        gData.ClassMgr->RegisterClass("PlacedBody", "PhysicObj_G", PlacedBody::New);
    }
};

TEST_F(PhysicObjTest, InitSetsEveryDefaultOfTheBody) {
    // A null node and no InitPhysics call: what is read below is what creation alone leaves in the
    // body, before any shape, mass or position has been worked out.
    PhysicObj_G* b = NewBody(nullptr);
    ASSERT_NE(b, nullptr);
    // Bits cleared and set on top of the mover's defaults.
    EXPECT_EQ(b->Flags & PHYS_MOVE_FLAGS_CLEARED, 0u);
    // Comparing with the whole mask demands that every bit of it is on. A plain non-zero check
    // would pass with a single bit set.
    EXPECT_EQ(b->Flags & PHYS_MOVE_FLAGS_SET, PHYS_MOVE_FLAGS_SET);
    // Each row carries the member's name, which is streamed into the failure message; without it a
    // failure inside the shared loop would show two numbers and no field.
    struct F {
        const char* name;
        f32 value, expected;
    } floats[] = {
        {"Gravity.y", b->Gravity.y, 0.0f},           {"CenterOfMassOffset.x", b->CenterOfMassOffset.x, 0.0f},
        {"GroundContactParams.x", b->GroundContactParams.x, 1.0f},
        {"GroundContactParams.y", b->GroundContactParams.y, 1.0f},
        {"GroundContactParams.z", b->GroundContactParams.z, 1000.0f},
        {"GroundContactParams.w", b->GroundContactParams.w, 1.0f},
        {"MaxSpeed", b->MaxSpeed, -1.0f},             {"AirDrag", b->AirDrag, 200.0f},
        {"ForceFieldPower", b->ForceFieldPower, 0.0f}, {"ForceFieldClock", b->ForceFieldClock, -1.0f},
        {"Radius", b->Radius, 0.2f},                  {"Radius2", b->Radius2, 0.2f * 0.2f},
        {"SleepTimer", b->SleepTimer, 1000.0f},       {"SpeedFactor", b->SpeedFactor, 1.0f},
        {"InvMass", b->InvMass, 1.0f},                {"Mass", b->Mass, 1.0f},
        {"Density", b->Density, 2000.0f},             {"ExplodeDelay", b->ExplodeDelay, -1.0f},
        {"Resistance", b->Resistance, -1.0f},         {"InitResistance", b->InitResistance, -1.0f},
        {"ExplodeTimer", b->ExplodeTimer, -1.0f},     {"TimeStep", b->TimeStep, 0.01f},
        {"FarSleepDistance", b->FarSleepDistance, 100.0f}, {"NearAwakeDistance", b->NearAwakeDistance, 0.0f},
        {"UntouchedTime", b->UntouchedTime, 0.0f},    {"ExplodeDamage", b->ExplodeDamage, 0.0f},
        {"BaseMargin", b->BaseMargin, 0.1f},          {"Margin", b->Margin, 0.5f},
        {"DepthOrigin", b->DepthOrigin, -100000.0f},
        // The default inertia: 0.66 Radius2 on the diagonal, and its inverse.
        {"InertiaBody[0][0]", b->InertiaBody.m[0][0], 0.0264f}, {"InertiaBody[2][2]", b->InertiaBody.m[2][2], 0.0264f},
        {"InertiaBody[0][1]", b->InertiaBody.m[0][1], 0.0f},
        {"InvInertiaBody[1][1]", b->InvInertiaBody.m[1][1], 1.0f / 0.0264f},
        {"State.Rot.w", b->State.Rot.w, 1.0f},        {"State.Rot.x", b->State.Rot.x, 0.0f},
        {"State.LinVel.x", b->State.LinVel.x, 0.0f},  {"State.AngVel.y", b->State.AngVel.y, 0.0f},
    };
    // EXPECT_FLOAT_EQ allows a few units in the last place, which the derived rows need: Radius2
    // is 0.2 x 0.2 = 0.04, the inertia 0.66 x 0.04 = 0.0264, and its inverse about 37.88. A failed
    // row does not stop the loop, so one run reports every wrong default.
    for (const F& f : floats) EXPECT_FLOAT_EQ(f.value, f.expected) << f.name;
    struct B {
        const char* name;
        // Small unsigned members widen to u32 without a cast inside the braces. A signed member
        // would be a narrowing conversion and needs an explicit cast, as NbSphereDur gets in the
        // Reset test.
        u32 value, expected;
    } bytes[] = {
        {"UseContactNormal", b->UseContactNormal, 0}, {"UseWaterFlow", b->UseWaterFlow, 1},
        {"Destroyed", b->Destroyed, 0},               {"NeverSleep", b->NeverSleep, 0},
        {"NoGroundCheck", b->NoGroundCheck, 0},       {"ForceSleep", b->ForceSleep, 0},
        {"Asleep", b->Asleep, 0},                     {"Stored", b->Stored, 0},
        {"BodyKind", b->BodyKind, 0},                 {"AssumeVisible", b->AssumeVisible, 0},
        {"PositionReady", b->PositionReady, 0},       {"ObjectReady", b->ObjectReady, 0},
        {"ReplaceName", b->ReplaceName, 0},           {"RefreshFlagsA", b->RefreshFlagsA, 1},
        {"RefreshFlagsNear", b->RefreshFlagsNear, 1}, {"RefreshDepth", b->RefreshDepth, 1},
        {"RefreshKeepAwake", b->RefreshKeepAwake, 0}, {"ExplodeFx", b->ExplodeFx.GetID(), 0},
    };
    for (const B& f : bytes) EXPECT_EQ(f.value, f.expected) << f.name;
    // This mask has bits above the 32nd, so it is checked on its own; the u32 table above could
    // not hold it.
    EXPECT_EQ(b->GroundColMask, 0x87e300000002ull);
    EXPECT_EQ(b->NodeCache, nullptr);
    EXPECT_EQ(b->AgentCache, nullptr);
}

// Values are written over the body's fields before Reset, chosen to differ from the defaults, so
// that kept and restored can be told apart. Density shows the idea: 500 is written, the default is
// 2000, and 500 must still be there afterwards.
TEST_F(PhysicObjTest, ResetRestoresTheRestStateAndKeepsTheConfiguration) {
    Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), 0.4f}});
    PhysicObj_G* b = NewBody(BodyNode("BODY", lod));
    // Activation comes first so that the radius and the sphere count hold what the shapes gave,
    // and not just the defaults, when they are saved below.
    ASSERT_TRUE(b->InitPhysics());
    // What the agent configured.
    b->Density = 500.0f;
    b->AirDrag = 50.0f;
    b->ExplodeDelay = 2.0f;
    // Resistance itself is not written here. After Reset it must read 30, which shows that it is
    // refilled from InitResistance and not from the default of -1.
    b->InitResistance = 30.0f;
    b->ExplodeFx = Name_Z("BOOM");
    b->ReplaceName = 7;
    b->ExplodeDamage = 4.0f;
    b->ExplodeOnTouch = 1;
    b->FixedStep = 1;
    b->NoMagnet = 1;
    b->BaseMargin = 0.2f;
    b->Margin = 0.3f;
    b->GroundContactParams = Vec4f(0.5f, 0.25f, 10.0f, 0.75f);
    // What a run changes.
    b->MaxSpeed = 5.0f;
    b->CenterOfMassOffset = Vec4f(1, 0, 0, 0);
    b->Destroyed = 1;
    b->State.LinVel = Vec4f(1, 2, 3, 0);
    b->State.Rot = Turn(30.0f, Vec3f(0, 1, 0));
    b->ForceFieldPower = 3.0f;
    b->ForceFieldClock = 2.0f;
    b->ExplodeTimer = 1.0f;
    b->Asleep = b->ForceSleep = b->Stored = b->NeverSleep = 1;
    b->SleepTimer = 3.0f;
    b->FarSleepDistance = 5.0f;
    b->NearAwakeDistance = 2.0f;
    b->AssumeVisible = 1;
    b->SurfaceSpeed = b->SmoothSurfaceSpeed = 4.0f;
    b->ContactNow = b->TouchedNow = b->Touched = 1;
    b->UseContactNormal = 1;
    b->DepthOrigin = 3.0f;
    b->TimeStep = 0.02f;
    b->RefreshFlagsA = 0;
    b->RefreshKeepAwake = 1;
    b->PlayerKnown = 1;
    b->GroundUnder = b->GroundSearched = 1;
    b->Flags |= 0x400u;
    // The ull suffix keeps the upper half of the complement set. With a 32-bit unsigned constant,
    // a 64-bit Flags would lose its high bits along with 0x4000.
    b->Flags &= ~0x4000ull;
    // Saved before the call, since Reset must leave both as they are even though it drops
    // ObjectReady to 0.
    const f32 keptRadius = b->Radius;
    const s32 keptSpheres = b->NbSphereDur;
    // No activation follows in this test, so Mass and InvMass are expected at 1 and not at a value
    // built from the kept density of 500.
    b->Reset();

    // The tables copy the members when they are built, so they have to come after Reset; built
    // earlier, they would compare the values written above.
    struct F {
        const char* name;
        f32 value, expected;
    } floats[] = {
        // kept
        {"Density", b->Density, 500.0f},           {"AirDrag", b->AirDrag, 50.0f},
        {"ExplodeDelay", b->ExplodeDelay, 2.0f},   {"InitResistance", b->InitResistance, 30.0f},
        {"ExplodeDamage", b->ExplodeDamage, 4.0f}, {"BaseMargin", b->BaseMargin, 0.2f},
        {"Margin", b->Margin, 0.3f},               {"GroundContactParams.y", b->GroundContactParams.y, 0.25f},
        {"Radius", b->Radius, keptRadius},
        // restored
        {"Resistance", b->Resistance, 30.0f},      {"MaxSpeed", b->MaxSpeed, -1.0f},
        {"CenterOfMassOffset.x", b->CenterOfMassOffset.x, 0.0f}, {"Gravity.y", b->Gravity.y, 0.0f},
        {"State.LinVel.y", b->State.LinVel.y, 0.0f}, {"State.Rot.w", b->State.Rot.w, 1.0f},
        {"ForceFieldPower", b->ForceFieldPower, 0.0f}, {"ForceFieldClock", b->ForceFieldClock, -1.0f},
        {"ExplodeTimer", b->ExplodeTimer, -1.0f},  {"SleepTimer", b->SleepTimer, 1000.0f},
        {"FarSleepDistance", b->FarSleepDistance, 100.0f}, {"NearAwakeDistance", b->NearAwakeDistance, 0.0f},
        {"SurfaceSpeed", b->SurfaceSpeed, 0.0f},   {"SmoothSurfaceSpeed", b->SmoothSurfaceSpeed, 0.0f},
        {"DepthOrigin", b->DepthOrigin, -100000.0f}, {"TimeStep", b->TimeStep, 0.01f},
        {"Mass", b->Mass, 1.0f},                   {"InvMass", b->InvMass, 1.0f},
    };
    for (const F& f : floats) EXPECT_FLOAT_EQ(f.value, f.expected) << f.name;
    struct B {
        const char* name;
        // The name's ID and the sphere count share this table with the byte flags. The count is
        // signed, hence the casts on both sides of its row.
        u32 value, expected;
    } bytes[] = {
        // kept
        {"ExplodeOnTouch", b->ExplodeOnTouch, 1}, {"FixedStep", b->FixedStep, 1}, {"NoMagnet", b->NoMagnet, 1},
        {"ReplaceName", b->ReplaceName, 7},       {"NbSphereDur", static_cast<u32>(b->NbSphereDur), static_cast<u32>(keptSpheres)},
        {"ExplodeFx", b->ExplodeFx.GetID(), Name_Z("BOOM").GetID()},
        // restored
        {"Destroyed", b->Destroyed, 0},           {"Asleep", b->Asleep, 0},        {"ForceSleep", b->ForceSleep, 0},
        {"Stored", b->Stored, 0},                 {"NeverSleep", b->NeverSleep, 0}, {"AssumeVisible", b->AssumeVisible, 0},
        {"ContactNow", b->ContactNow, 0},         {"TouchedNow", b->TouchedNow, 0}, {"Touched", b->Touched, 0},
        {"UseContactNormal", b->UseContactNormal, 0}, {"RefreshFlagsA", b->RefreshFlagsA, 1},
        {"RefreshKeepAwake", b->RefreshKeepAwake, 0}, {"PlayerKnown", b->PlayerKnown, 0},
        {"GroundUnder", b->GroundUnder, 0},       {"GroundSearched", b->GroundSearched, 0},
        {"SteppedThisFrame", b->SteppedThisFrame, 1}, {"PositionReady", b->PositionReady, 0},
        {"ObjectReady", b->ObjectReady, 0},
    };
    for (const B& f : bytes) EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(b->Flags & PHYS_MOVE_FLAGS_CLEARED, 0u);
    EXPECT_EQ(b->Flags & PHYS_MOVE_FLAGS_SET, PHYS_MOVE_FLAGS_SET);
    // The body was created on a node and activated, yet the cached node must be gone: a reset body
    // has to look its node up again at the next activation.
    EXPECT_EQ(b->NodeCache, nullptr);
}

TEST_F(PhysicObjTest, AHiddenNodeKeepsTheBodyOutOfTheStepUntilItIsShown) {
    Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), 0.4f}});
    Node_Z* n = BodyNode("BODY", lod);
    PhysicObj_G* b = NewBody(n);
    n->Hide(false);
    // False here does not mean that the set-up failed. It reports that the body stays out of the
    // step, while the checks below show the shapes and the position ready.
    EXPECT_FALSE(b->InitPhysics());
    EXPECT_EQ(b->ForceSleep, 1);
    // Built all the same.
    EXPECT_EQ(b->ObjectReady, 1);
    EXPECT_EQ(b->PositionReady, 1);
    n->UnHide(false);
    // The same call serves as the wake-up: with the node shown it returns true and takes
    // ForceSleep back to 0, with no Reset in between.
    EXPECT_TRUE(b->InitPhysics());
    EXPECT_EQ(b->ForceSleep, 0);
}

TEST_F(PhysicObjTest, ResetThenActivationPlacesTheBodyAtItsNodeAndRebuildsTheMassFromTheKeptDensity) {
    Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), 0.5f}});
    Node_Z* n = BodyNode("BODY", lod, Vec3f(1, 2, 3));
    PhysicObj_G* b = NewBody(n);
    // Set before the activation because that is when the mass is worked out from the density;
    // Reset keeps the value, so the second activation below arrives at the same mass.
    b->Density = 1000.0f;
    ASSERT_TRUE(b->InitPhysics());
    // 0.522125 x 1000 gives 522.125. The volume is close to the 0.5236 of an exact ball of radius
    // 0.5.
    EXPECT_FLOAT_EQ(b->Mass, (0.0001f + 0.522025f) * 1000.0f);
    // The body moves away from its node.
    b->State.Pos = Vec4f(9, 9, 9, 1);
    b->Reset();
    // Between Reset and the next activation the mass is the neutral 1, so a caller must activate
    // the body before relying on its weight.
    EXPECT_FLOAT_EQ(b->Mass, 1.0f);
    ASSERT_TRUE(b->InitPhysics());
    // The state was at 9, 9, 9 before the reset, so 1, 2, 3 can come only from the node's own
    // position.
    EXPECT_FLOAT_EQ(b->State.Pos.x, 1.0f);
    EXPECT_FLOAT_EQ(b->State.Pos.y, 2.0f);
    EXPECT_FLOAT_EQ(b->State.Pos.z, 3.0f);
    EXPECT_FLOAT_EQ(b->Mass, (0.0001f + 0.522025f) * 1000.0f);
    // Init and Reset both leave gravity at 0; the activation is what fills it in.
    EXPECT_FLOAT_EQ(b->Gravity.y, -9.81f);
}

TEST_F(PhysicObjTest, TheCentreOfMassOffsetTurnsWithTheNodeAndTheWriteBackPutsTheNodeBackExactly) {
    Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), 0.4f}});
    const Quat q = Turn(90.0f, Vec3f(0, 1, 0));
    Node_Z* n = BodyNode("BODY", lod, Vec3f(1, 2, 3), q);
    PhysicObj_G* b = NewBody(n);
    // The offset must be in place before InitPhysics, which uses it both to place the body and to
    // shift the shapes. Reset would clear it again.
    b->CenterOfMassOffset = Vec4f(0.2f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(b->InitPhysics());
    // +x turned 90 degrees about y is -z.
    const Vec3f off = n->GetRotInWorld() * Vec3f(0.2f, 0.0f, 0.0f);
    EXPECT_NEAR(off.z, -0.2f, 1e-6f);
    // Exact equality is meant here: the placement must do the same sum as the test, node position
    // plus turned offset. The body ends up near 1, 2, 2.8.
    EXPECT_EQ(b->State.Pos.x, 1.0f + off.x);
    EXPECT_EQ(b->State.Pos.y, 2.0f + off.y);
    EXPECT_EQ(b->State.Pos.z, 3.0f + off.z);
    EXPECT_EQ(b->StartPos.x, b->State.Pos.x);
    EXPECT_EQ(b->SleepRefPos.z, b->State.Pos.z);
    // The shapes are expressed about the centre of mass.
    EXPECT_NEAR(b->BodySpheres[0].Center.x, -0.2f, 1e-7f);
    const Vec3f before = n->GetWorldTranslation();
    // The write-back takes the turned offset off again: z goes from about 2.8 back to 3. Without
    // that step the node would drift by the offset at every write-back.
    b->UpdateEngineWorldPos();
    const Vec3f after = n->GetWorldTranslation();
    EXPECT_NEAR(after.x, before.x, 1e-6f);
    EXPECT_NEAR(after.y, before.y, 1e-6f);
    EXPECT_NEAR(after.z, before.z, 1e-6f);
    // Moved by the state: the node follows.
    b->State.Pos.y += 1.0f;
    b->UpdateEngineWorldPos();
    // The state's height went from 2 to 3 and the node must follow by the same amount, while x
    // stays at 1.
    EXPECT_NEAR(n->GetWorldTranslation().y, 3.0f, 1e-6f);
    EXPECT_NEAR(n->GetWorldTranslation().x, 1.0f, 1e-6f);
}

TEST_F(PhysicObjTest, WithoutAnOffsetTheCentreOfMassIsTheNodesOrigin) {
    // The node is tilted by 40 degrees on purpose. With a zero offset the rotation has nothing to
    // turn, so the position must match exactly.
    PhysicObj_G* b = ActiveBody({{Vec3f(0, 0, 0), 0.4f}}, {}, Vec3f(4, 5, 6), Turn(40.0f, Vec3f(1, 0, 0)));
    EXPECT_EQ(b->State.Pos.x, 4.0f);
    EXPECT_EQ(b->State.Pos.y, 5.0f);
    EXPECT_EQ(b->State.Pos.z, 6.0f);
}

TEST_F(PhysicObjTest, TheNodeMovesOnlyThroughTheWriteBack) {
    Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), 0.4f}});
    Node_Z* n = BodyNode("BODY", lod, Vec3f(1, 0, 0));
    PhysicObj_G* b = NewBody(n);
    ASSERT_TRUE(b->InitPhysics());
    // The mover's positional update is empty.
    b->Update(Vec3f(1, 0, 0), Vec3f(5, 5, 5), Vec3f(0, 0, 1), 0.02f, 0);
    // Refreshing the node before reading it makes sure that a change left pending by the mover's
    // update would show up in the world position.
    n->Update();
    EXPECT_EQ(n->GetWorldTranslation().x, 1.0f);
    // Before the placement the node keeps its own transform through the write-back.
    b->InvalidatePosition();
    b->State.Pos = Vec4f(7, 7, 7, 1);
    b->UpdateEngineWorldPos();
    EXPECT_EQ(n->GetWorldTranslation().x, 1.0f);
}

TEST_F(PhysicObjTest, InvalidatePositionTakesTheNodesPoseAndAsksForANewPlacement) {
    Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), 0.4f}});
    Node_Z* n = BodyNode("BODY", lod, Vec3f(1, 0, 0));
    PlacedBody* b = NewBody<PlacedBody>(n, "PlacedBody");
    ASSERT_TRUE(b->InitPhysics());
    EXPECT_EQ(b->Placements, 1);
    n->SetTranslation(Vec3f(3, 0, 0));
    n->SetRotation(Turn(90.0f, Vec3f(0, 0, 1)));
    // Changed and Update bring the node's world pose up to date first, because InvalidatePosition
    // reads the pose from the node.
    n->Changed();
    n->Update();
    b->InvalidatePosition();
    EXPECT_EQ(b->State.Pos.x, 3.0f);
    // A quarter turn about z has the quaternion component sin(45 degrees), about 0.7071.
    EXPECT_NEAR(b->State.Rot.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(b->PositionReady, 0);
    // The reference positions stay.
    EXPECT_EQ(b->StartPos.x, 1.0f);
    EXPECT_EQ(b->SleepRefPos.x, 1.0f);
    // The next activation places the body again, with the hook.
    EXPECT_TRUE(b->InitPhysics());
    // The hook count goes from 1 to 2 and StartPos moves from 1 to 3: the reference positions
    // belong to the placement, not to InvalidatePosition.
    EXPECT_EQ(b->Placements, 2);
    EXPECT_EQ(b->StartPos.x, 3.0f);
    // An activation with the position known does not place it again, unless the node carries a
    // world animation.
    EXPECT_TRUE(b->InitPhysics());
    EXPECT_EQ(b->Placements, 2);
    n->EnableFlag(NODE_WORLD_ANIM);
    EXPECT_TRUE(b->InitPhysics());
    EXPECT_EQ(b->Placements, 3);
}

TEST_F(PhysicObjTest, TheThreePlacements) {
    Lod_Z* lod = ShapesLod("BALL", {{Vec3f(0, 0, 0), 0.4f}});
    struct Case {
        const char* name;
        int kind;  // 0 ResetAndSetPos, 1 ResetAndSetPosAndRot, 2 SetMyPosAndRot
        // Drives the expectations on speed, velocity and ObjectReady; turns drives the one on
        // rotation. A new way of placing needs a row here and a call in the loop.
        bool resets;
        bool turns;
    } cases[] = {{"ResetAndSetPos", 0, true, false},
                 {"ResetAndSetPosAndRot", 1, true, true},
                 {"SetMyPosAndRot", 2, false, true}};
    const Quat q = Turn(90.0f, Vec3f(0, 1, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node_Z* n = BodyNode("BODY", lod);
        PlacedBody* b = NewBody<PlacedBody>(n, "PlacedBody");
        ASSERT_TRUE(b->InitPhysics());
        // The activation above has already placed the body once, so the count restarts here and
        // the check for 1 below covers just the call under test.
        b->Placements = 0;
        b->MaxSpeed = 9.0f;
        b->Asleep = b->Stored = 1;
        b->State.LinVel = Vec4f(1, 0, 0, 0);
        // Hidden together with asleep and stored, so that each of the three placements has to
        // bring the body back into play and show its node.
        n->Hide(false);
        const Vec3f at(2, 3, 4);
        if (c.kind == 0) b->ResetAndSetPos(at);
        if (c.kind == 1) b->ResetAndSetPosAndRot(at, q);
        if (c.kind == 2) b->SetMyPosAndRot(at, q);
        EXPECT_EQ(b->Asleep, 0);
        EXPECT_EQ(b->Stored, 0);
        EXPECT_EQ(n->GetFlag() & NODE_HIDDEN, 0u);
        EXPECT_EQ(b->Placements, 1);
        // For the two resetting calls this holds because the placement comes after the reset,
        // which would otherwise leave the flag at 0. ObjectReady does not come back the same way.
        EXPECT_EQ(b->PositionReady, 1);
        EXPECT_NEAR(n->GetWorldTranslation().x, 2.0f, 1e-6f);
        EXPECT_NEAR(b->State.Pos.z, 4.0f, 1e-6f);
        EXPECT_NEAR(b->StartPos.y, 3.0f, 1e-6f);
        // The 9 and the velocity of 1 are markers: a reset wipes them to -1 and 0, while
        // SetMyPosAndRot moves the body without touching its motion.
        EXPECT_FLOAT_EQ(b->MaxSpeed, c.resets ? -1.0f : 9.0f);
        EXPECT_FLOAT_EQ(b->State.LinVel.x, c.resets ? 0.0f : 1.0f);
        EXPECT_NEAR(b->State.Rot.y, c.turns ? std::sqrt(0.5f) : 0.0f, 1e-6f);
        // A reset asks for the shapes and mass again at the next activation.
        EXPECT_EQ(b->ObjectReady, c.resets ? 0 : 1);
    }
}

}  // namespace
