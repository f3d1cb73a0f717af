// Force fields: their lifetime, direction and fall-off, the strongest-field answer with its ties,
// the body's push with its exclusions and limit, the wake-up of what a new field reaches, the
// explosions' object scan and the refused radii.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Engine/Scene/UserDefine_Z.h"
#include "Tests/Game/Physics/PhysicsSceneFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// A world that counts the objects an explosion tells.
struct CountingWorld : PhysicWorld_G {
    static BaseObject_Z* New() { return new CountingWorld; }
    // Replaces the message with a counter and sends nothing on, so a test can tell how many times
    // a scan reached a target that passed its threshold.
    void SendFireMessage() override { ++Fires; }
    s32 Fires = 0;
};

// A ground object the explosion's queries hit: every swept and sphere query answers its node.
struct ScanTarget : Object_Z {
    static BaseObject_Z* New() { return new ScanTarget; }
    s32 GetCollisions(Node_Z* node, ObjectDatas_Z*, const Sphere_Z&, const Vec3f&, f32, ColLineResult_Z* out, s32 max, u64,
                      u64) override {
        // With no room in the result array nothing may be written, so the guard precedes the first
        // access to out[0].
        if (max < 1) return 0;
        out[0].Hit = true;
        // Hands back the node it was asked about, which lets the scan go on to that node's agent
        // and user define.
        out[0].Node = node;
        return 1;
    }
};

class FieldTest : public PhysicsSceneTest {
protected:
    // The first field of the list.
    const PForceField& Head() { return phys->GetForceFields()[phys->GetForceFields().GetHead()]; }
    PhysicObj_G* ListedBall(const Vec3f& p, f32 r) {
        PhysicObj_G* b = Ball(p, r);
        b->InitPhysics();
        b->LocalizeDynDur();
        phys->GetForceFieldList(b->State.Pos, b->InteractionRadius, b->ForceFieldList);
        return b;
    }
};

TEST_F(FieldTest, AFieldLivesForItsDurationInWholeSteps) {
    struct Case {
        f32 duration;
        s32 steps;
    } cases[] = {{0.0f, 1}, {0.03f, 2}, {0.05f, 3}};
    // With steps of 0.02 a duration of 0.03 needs two steps (0.04) and 0.05 needs three (0.06). A
    // duration of 0 still gets one full step, so an instant field is felt once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        phys->Reset();
        ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 0), 10.0f, c.duration, 1.0f, 0x8));
        EXPECT_EQ(Head().FirstUpdate, 1);
        s32 steps = 0;
        // The bound of 10 ends the loop if a field fails to expire; the count check then reports
        // it instead of the test hanging.
        while (phys->GetNbForceFields() && steps < 10) {
            phys->Update(0.02f);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(FieldTest, TheDirectionDecidesWhetherAFieldIsDirectional) {
    struct Case {
        Vec3f dir;
        // The flag passed in does not decide: a direction of length 0.1 loses FF_DIRECTIONAL and
        // one of 0.11 gains it. Unrelated bits such as 0x88 come through unchanged.
        u32 passed, kept;
    } cases[] = {{Vec3f(0.1f, 0, 0), FF_DIRECTIONAL, 0}, {Vec3f(0.11f, 0, 0), 0, FF_DIRECTIONAL}, {Vec3f(0, 0, 0), 0x88, 0x88}};
    for (const Case& c : cases) {
        phys->Reset();
        ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(1, 2, 3), c.dir, 1.0f, 0.0f, 2.0f, c.passed));
        EXPECT_EQ(Head().Flags, c.kept) << c.dir.x;
        EXPECT_EQ(Head().Pos.w, 0.0f);
        // The inverse of the radius 2 is what the field stores.
        EXPECT_FLOAT_EQ(Head().InvRadius, 0.5f);
    }
}

TEST_F(FieldTest, ARadiusThatIsNotAPositiveNumberIsRefusedWithAReport) {
    // Infinity and NaN need their own rows: infinity is above zero, and every ordered comparison
    // with NaN is false, so a plain test for r <= 0 would let both through.
    const f32 bad[] = {0.0f, -1.0f, std::numeric_limits<f32>::infinity(), std::nanf("")};
    for (f32 r : bad) {
        // A new capture for each radius, so the count of one below belongs to this call alone.
        AssertCapture capture;
        EXPECT_FALSE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 0), 1.0f, 0.0f, r, 0));
        EXPECT_EQ(capture.records.size(), 1u) << r;
    }
    EXPECT_EQ(phys->GetNbForceFields(), 0u);
}

TEST_F(FieldTest, AtARadialFieldsCentreThePushIsZeroOrStraightUp) {
    Vec4f force, point;
    u32 flags = 0;
    // A zero direction makes the field radial, and the query below sits right on its centre, where
    // no direction can be formed.
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 0), 10.0f, 0.0f, 2.0f, 0));
    // The field's node is null: ask for another node.
    Node_Z* other = NewNode("OTHER");
    ASSERT_TRUE(phys->GetForceField(other, Vec4f(0, 0, 0, 0), 0.5f, 1.0f, force, point, flags, nullptr));
    EXPECT_NEAR(force.x * force.x + force.y * force.y + force.z * force.z, 0.0f, 1e-6f);
    // Normalising a zero-length vector would divide by zero. The push has to come back as a plain
    // zero, because a NaN would spread into the body's state.
    EXPECT_FALSE(std::isnan(force.x));
    phys->Reset();
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 0), 10.0f, 0.0f, 2.0f, FF_UPWARD));
    ASSERT_TRUE(phys->GetForceField(other, Vec4f(0, 0, 0, 0), 0.5f, 1.0f, force, point, flags, nullptr));
    EXPECT_EQ(force.x, 0.0f);
    EXPECT_EQ(force.z, 0.0f);
    EXPECT_GT(force.y, 9.0f);
    EXPECT_EQ(flags, FF_UPWARD);
    // The field does not act on its emitter.
    phys->Reset();
    // Here the emitter and the node that asks are the same, so the query fails even though the
    // point lies at the centre.
    ASSERT_TRUE(phys->AddForceField(other, Vec3f(0, 0, 0), Vec3f(0, 0, 0), 10.0f, 0.0f, 2.0f, 0));
    EXPECT_FALSE(phys->GetForceField(other, Vec4f(0, 0, 0, 0), 0.5f, 1.0f, force, point, flags, nullptr));
}

TEST_F(FieldTest, TheFallOffOfAPushingField) {
    Node_Z* other = NewNode("OTHER");
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 0), 100.0f, 0.0f, 2.0f, 0));
    struct Case {
        f32 at, share;
    } cases[] = {{2.5f, 0.75f}, {3.49f, 0.01f}, {1.2f, 1.0f}};
    for (const Case& c : cases) {
        Vec4f force, point;
        u32 flags = 0;
        ASSERT_TRUE(phys->GetForceField(other, Vec4f(c.at, 0, 0, 0), 0.5f, 1.0f, force, point, flags, nullptr)) << c.at;
        EXPECT_NEAR(std::sqrt(force.x * force.x + force.y * force.y + force.z * force.z), 100.0f * c.share, 0.05f) << c.at;
    }
    // Out of reach (2 + 0.5 + 1).
    Vec4f force, point;
    u32 flags = 0;
    EXPECT_FALSE(phys->GetForceField(other, Vec4f(3.5f, 0, 0, 0), 0.5f, 1.0f, force, point, flags, nullptr));
    // A pulling field: the square root of 2 (1 - d / R) at the centre's side, 0.01 beyond R.
    phys->Reset();
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 0), -100.0f, 0.0f, 2.0f, 0));
    ASSERT_TRUE(phys->GetForceField(other, Vec4f(1.0f, 0, 0, 0), 0.5f, 1.0f, force, point, flags, nullptr));
    // At half the radius 2 x (1 - 1 / 2) is 1 and so is its root, giving the full 100. The minus
    // sign is the pull back toward the centre.
    EXPECT_NEAR(force.x, -100.0f, 1e-3f);
    ASSERT_TRUE(phys->GetForceField(other, Vec4f(2.5f, 0, 0, 0), 0.5f, 1.0f, force, point, flags, nullptr));
    // The point at 2.5 is past the radius of 2 but still in reach, so the floor of 0.01 applies: 1
    // out of 100.
    EXPECT_NEAR(force.x, -1.0f, 1e-4f);
}

TEST_F(FieldTest, TheStrongestFieldIsTakenAndTiesKeepTheFirstMet) {
    Node_Z* other = NewNode("OTHER");
    // Added second, met first: of equal strength it is kept.
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(1, 0, 0), 10.0f, 1.0f, 2.0f, 0x100));
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 1, 0), 10.0f, 1.0f, 2.0f, 0x200));
    Vec4f force, point;
    u32 flags = 0;
    ASSERT_TRUE(phys->GetForceField(other, Vec4f(0, 0, 0, 0), 0.5f, 1.0f, force, point, flags, nullptr));
    // The push points along y, the direction of the field added second, and 0x100 is missing from
    // the flags: a tie adds nothing to the answer.
    EXPECT_GT(force.y, 9.0f);
    EXPECT_EQ(flags, 0x200u | FF_DIRECTIONAL);
    // A stronger one met later wins; the flags keep every field taken on the way.
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 1), 5.0f, 1.0f, 2.0f, FF_MAGNET));
    ASSERT_TRUE(phys->GetForceField(other, Vec4f(0, 0, 0, 0), 0.5f, 3.0f, force, point, flags, nullptr));
    // The factor 3 passed to the query lifts the magnet's 5 to 15, above the 10 of the two other
    // fields.
    EXPECT_NEAR(force.z, 15.0f, 1e-3f);
    EXPECT_EQ(flags, FF_MAGNET | FF_DIRECTIONAL);
    // onlyNode keeps only its own fields.
    EXPECT_FALSE(phys->GetForceField(other, Vec4f(0, 0, 0, 0), 0.5f, 3.0f, force, point, flags, other));
}

TEST_F(FieldTest, TheBodysPushIsLimitedAndItsLeverKeptWithinItsRadius) {
    PhysicObj_G* b = Ball(Vec3f(0, 0, 0), 0.5f);
    b->InitPhysics();
    b->LocalizeDynDur();
    u32 flags = 0;
    // Nothing listed: nothing done, flags untouched.
    flags = 77;
    EXPECT_EQ(b->ComputeForceFieldsMax(flags, 1.0f), 0.0f);
    EXPECT_EQ(flags, 77u);
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(2, 0, 0), Vec3f(0, 0, 0), -200.0f, 1.0f, 3.0f, FF_EXPLOSION));
    // The push works from the body's own list, so the list is refreshed after the field is added;
    // adding it to the world alone would leave the body unaffected.
    phys->GetForceFieldList(b->State.Pos, b->InteractionRadius, b->ForceFieldList);
    ASSERT_EQ(b->ForceFieldList.GetSize(), 1);
    // Cleared so that the force and torque read below come from this one call.
    b->Forces = DYN_FORCES{};
    const f32 s = b->ComputeForceFieldsMax(flags, 10.0f);
    // Pulled toward the centre at 2: k = sqrt(2 (1 - 2 / 3)).
    const f32 k = std::sqrt(2.0f * (1.0f - 2.0f / 3.0f));
    // The return value is the strength before the limit: k is about 0.816, so roughly 163 comes
    // back although just 10 is applied.
    EXPECT_NEAR(s, 200.0f * k, 1e-3f);
    EXPECT_NEAR(b->ForceFieldPower, 200.0f * k, 1e-3f);  // stored before the limit
    EXPECT_NEAR(b->Forces.Force.x, 10.0f, 1e-4f);         // the push limited to 10
    // The point 0.5 x 2 from the centre toward the body is 1 from it: the lever is cut to 0.5.
    EXPECT_NEAR(b->Forces.Torque.x * b->Forces.Torque.x + b->Forces.Torque.y * b->Forces.Torque.y +
                    b->Forces.Torque.z * b->Forces.Torque.z,
                0.0f, 1e-6f);
    // The second form: then scaled.
    b->Forces = DYN_FORCES{};
    b->ComputeForceFieldsMax(flags, 0, 3.0f, 1.0f);
    EXPECT_NEAR(b->Forces.Force.x, 3.0f, 1e-4f);
}

TEST_F(FieldTest, ExcludedFlagsLeaveTheBodyAlone) {
    struct Case {
        const char* what;
        u32 fieldFlags;
        u8 noMagnet;
        bool thrown;
        bool moves;
    } cases[] = {{"weight on a loose body", 0x88, 0, false, true},
                 {"weight on a thrown body", 0x88, 0, true, false},
                 {"magnet on a NOMAGNET body", FF_MAGNET, 1, false, false},
                 {"magnet on a body", FF_MAGNET, 0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        phys->Reset();
        PhysicObj_G* b = Ball(Vec3f(0, 0.3f, 0), 0.3f);
        b->InitPhysics();
        b->LocalizeDynDur();
        b->NoMagnet = c.noMagnet;
        ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0, 0.55f, 0), Vec3f(0, -1, 0), 15.0f, 0.0f, 0.05f, c.fieldFlags));
        phys->GetForceFieldList(b->State.Pos, b->InteractionRadius, b->ForceFieldList);
        b->Forces = DYN_FORCES{};
        u32 flags = 0;
        // The thrown case goes through the overload that takes flags to exclude; the loose case
        // uses the short form, where the same 0x88 field does push.
        if (c.thrown)
            b->ComputeForceFieldsMax(flags, FF_CHARACTER, 100.0f * b->Mass, 1.0f);
        else
            b->ComputeForceFieldsMax(flags, 150.0f * b->Mass);
        // Comparing two booleans covers both outcomes: a listed push must point down, and an
        // excluded one must leave the force at zero or above.
        EXPECT_EQ(b->Forces.Force.y < 0.0f, c.moves);
    }
}

TEST_F(FieldTest, ANewFieldWakesTheBodiesItReachesAndTheirIsland) {
    physfix::GroundShapes* g = Ground();
    // The box is centred at -0.5 with a half height of 0.5, so its top is at y = 0 and balls of
    // radius 0.3 at height 0.3 rest on it.
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(20, 0.5f, 20)));
    PhysicObj_G* near = Ball(Vec3f(0, 0.3f, 0), 0.3f);
    PhysicObj_G* far = Ball(Vec3f(10, 0.3f, 0), 0.3f);
    near->SleepTimer = far->SleepTimer = 1000.0f;  // at rest, they sleep at once
    Run(10, 1.0f / 60.0f);
    ASSERT_EQ(near->Asleep, 1);
    ASSERT_EQ(far->Asleep, 1);
    PWorldGroup* island = phys->GetGroups().Get(static_cast<u16>(near->GroupIndex));
    ASSERT_EQ(island->Sleeping, 1);
    // The near ball is 0.5 from the field's centre and the far one 9.5. No step runs before the
    // checks, so the wake-up has to happen inside this call.
    ASSERT_TRUE(phys->AddForceField(nullptr, Vec3f(0.5f, 0.3f, 0), Vec3f(0, 0, 0), 500.0f, 0.1f, 0.5f, 0x4A));
    EXPECT_EQ(near->Asleep, 0);
    // The island must wake with its body: a body awake in a sleeping island would be left out of
    // the step.
    EXPECT_EQ(island->Sleeping, 0);
    EXPECT_EQ(far->Asleep, 1);
}

TEST_F(FieldTest, TheExplosionScanTellsTheObjectsAboveTheirThreshold) {
    gData.ClassMgr->RegisterClass("CountingWorld", "PhysicWorld_G", CountingWorld::New);
    gData.ClassMgr->RegisterClass("ScanTarget", "Object_Z", ScanTarget::New);
    gData.ClassMgr->RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
    auto* w = static_cast<CountingWorld*>(gData.ClassMgr->NewObject(Name_Z("CountingWorld")).GetPtr());
    w->SetGame(game);
    struct Case {
        const char* what;
        const char* lines;
        f32 power;
        // Power 10 is held against the threshold of the user define. A MINPOWER of 20 blocks it,
        // an EXPLODAMAGE of 5 lets it through, and with both lines present the later one decides.
        s32 fires;
    } cases[] = {{"no user define", nullptr, 10.0f, 1},
                 {"below MINPOWER", "MINPOWER 20\n", 10.0f, 0},
                 {"the last line counts", "MINPOWER 20\nEXPLODAMAGE 5\n", 10.0f, 1},
                 {"the last line counts again", "EXPLODAMAGE 5\nMINPOWER 20\n", 10.0f, 0},
                 {"not an explosion", nullptr, -1.0f, 0}};
    auto* t = static_cast<ScanTarget*>(gData.ClassMgr->NewObject(Name_Z("ScanTarget")).GetPtr());
    t->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 5.0f));
    Node_Z* n = NewWorldNode(World(), t, Vec3f(0, 0, 0), "TARGET");
    FlagAgent* a = static_cast<FlagAgent*>(gData.ClassMgr->NewObject(Name_Z("FlagAgent")).GetPtr());
    n->SetAgent(Agent_ZHdl(a->GetHandle()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefine_Z* u = nullptr;
        if (c.lines) {
            u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
            const std::string text = c.lines;
            u->GetCmd().Set(text.data(), static_cast<u32>(text.size()));
        }
        // Assigned in every case, null included, so that the text of an earlier case does not
        // carry over.
        n->SetUserDefine(u);
        w->Fires = 0;
        const bool explosion = c.power > 0.0f;
        // The last case keeps the power of 10 and drops the bit 0x2 from the flags, so the missing
        // message comes from the flags and not from a weak field.
        ASSERT_TRUE(w->AddForceField(nullptr, Vec3f(0, 0, 0), Vec3f(0, 0, 0), explosion ? c.power : 10.0f, 0.1f, 2.0f,
                                     explosion ? 0x4Au : 0x48u));
        w->UpdateForceFields(0.02f);
        EXPECT_EQ(w->Fires, c.fires);
        // Only at the field's first step end.
        w->UpdateForceFields(0.02f);
        EXPECT_EQ(w->Fires, c.fires);
        // Removes the field before the next case; left in place, it would still be in the list
        // when the next one is added.
        w->Reset();
    }
    n->SetUserDefine(nullptr);
    // This world was created by the test beside the fixture's own, so the test deletes it itself.
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(w->GetHandle()));
}

}  // namespace
