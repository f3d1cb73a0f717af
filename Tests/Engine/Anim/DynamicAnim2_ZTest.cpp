// DynamicAnim2_Z: the settings of the dynamic bones, their order, the sub-steps, resets, the
// forces and the bone turned toward its simulated tip.
#include "Engine/Anim/DynamicAnim2_Z.h"

#include <cstring>
#include <gtest/gtest.h>

#include "Engine/Core/Hi_MemoryManager_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Tests/Engine/Anim/AnimFixture.h"

// The helpers depend on order: build a chain, give its bones their text, then let Springs attach
// the dynamics, since the text is read when the skeleton is set. Each test then steps Update by
// hand and reads the bone descriptions.
class DynamicAnim2Test : public AnimTest {
protected:
    // A chain from the root: SOL, HIPS, then the given bones, at translations (0, i, 0).
    Skel_Z* ChainSkel(const std::vector<std::string>& tail, const char* name = "DSKEL") {
        std::vector<std::string> names = {"SOL", "HIPS"};
        names.insert(names.end(), tail.begin(), tail.end());
        // Every bone is the son of the one before it, so the order of names is the hierarchy.
        return MakeSkel(name, Chain(names));
    }
    void SetText(BoneNode_Z* bone, const char* text) {
        UserDefine_Z* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject("UserDefine_Z").GetPtr());
        // The assertion only leaves this helper when it fails; the calling test goes on.
        ASSERT_TRUE(u->GetCmd().Set(text, static_cast<u32>(std::strlen(text))));
        *bone->GetUserDefine() = UserDefine_ZHdl(u->GetHandle());
    }
    // The node and the skeleton are brought up to date before the dynamics are attached, so the
    // first step starts from valid world positions. Activation comes last. The node is handed back
    // through n for tests that move it.
    DynamicAnim2_Z* Springs(Skel_Z* s, Node_Z*& n) {
        n = SkelNode(s, "SPRINGNODE");
        n->InitNode(false);
        s->Update();
        DynamicAnim2_Z* d = static_cast<DynamicAnim2_Z*>(gData.ClassMgr->NewObject("DynamicAnim2_Z").GetPtr());
        d->Init();
        d->SetSkel(s);
        d->SetNode(n);
        d->Activate();
        return d;
    }
    static void MoveTo(Node_Z* n, const Vec3f& p) {
        n->SetTranslation(p);
        n->Changed();
        n->InitNode(false);
    }
    static f32 Dist(const Vec4f& a, const Vec4f& b) { return Vec4_Dist(a, b); }
};

TEST_F(DynamicAnim2Test, SettingsFromTheEditorText) {
    // Most values are percentages: 35 becomes 0.35. Filters and viscosity are held between 0 and
    // 1, so 250 gives 1 and -3 gives 0, while wind power may exceed 1. DYN_VCOL is divided by 1000
    // instead, so 120 becomes 0.12. Keywords must match whole words, as the last row shows.
    struct Case {
        const char* Text;
        f32 NodeDesc_Z::*Field;
        f32 Value;
    };
    const Case cases[] = {
        {"DYN_TENSION 35", &NodeDesc_Z::Tension, 0.35f},
        {"DYN_XFILTER 250", &NodeDesc_Z::XFilter, 1.0f},
        {"DYN_YFILTER 40", &NodeDesc_Z::YFilter, 0.4f},
        {"DYN_VISCOSITY -3", &NodeDesc_Z::Viscosity, 0.0f},
        {"DYN_VISCOSITY 300", &NodeDesc_Z::Viscosity, 1.0f},
        {"DYN_MOVETENSION 50", &NodeDesc_Z::MoveTension, 0.5f},
        {"DYN_PARENTTENSION 20", &NodeDesc_Z::ParentTension, 0.2f},
        {"DYN_WINDPOW 150", &NodeDesc_Z::WindPower, 1.5f},
        {"DYN_EXTPOW 0", &NodeDesc_Z::ExtPower, 0.0f},
        {"DYN_VCOL 120", &NodeDesc_Z::GroundOffset, 0.12f},
        {"DYNAMICON;DYN_TENSIONX 35", &NodeDesc_Z::Tension, 0.1f},  // not a keyword: the default
    };
    for (const Case& c : cases) {
        Skel_Z* s = ChainSkel({"DYN1"}, "SETSKEL");
        SetText(Bone(s, "DYN1"), c.Text);
        DynamicAnim2_Z d;
        d.SetSkel(s);
        ASSERT_EQ(d.GetNbDesc(), 1) << c.Text;
        EXPECT_FLOAT_EQ(d.GetDesc(0).*c.Field, c.Value) << c.Text;
        // The ground plane is switched on by the presence of the VCOL keyword alone.
        EXPECT_EQ(d.GetDesc(0).GroundPlane, std::strstr(c.Text, "VCOL") != nullptr) << c.Text;
        // Every case reuses the name SETSKEL, so the skeleton is removed before the next one is
        // made.
        gData.ClassMgr->DeleteHandle(s->GetHandle());
    }
}

TEST_F(DynamicAnim2Test, MoveRatiosAreAveragedAndSonsFollowTheirParents) {
    // DYN2 (id 39) hangs below DYN5 (id 42): the son comes first in id order.
    Skel_Z* s = ChainSkel({"DYN5", "DYN2"});
    SetText(Bone(s, "DYN5"), "DYN_MVRATIO 30");
    SetText(Bone(s, "DYN2"), "DYN_MVRATIO 70;DYN_STATICROTATION");
    DynamicAnim2_Z d;
    d.SetSkel(s);
    ASSERT_EQ(d.GetNbDesc(), 2);
    // Parents are placed before their sons whatever their ids, so one pass in index order finds
    // each parent already handled.
    EXPECT_EQ(d.GetDesc(0).Bone, Bone(s, "DYN5"));
    EXPECT_EQ(d.GetDesc(1).Bone, Bone(s, "DYN2"));
    EXPECT_EQ(d.GetDesc(1).ParentDesc, 0);
    EXPECT_EQ(d.GetDesc(0).ParentDesc, -1);
    // The ratio is shared by all bones: 0.3 and 0.7 average to 0.5, and both descriptions receive
    // it.
    EXPECT_FLOAT_EQ(d.GetDesc(0).MoveRatio, 0.5f);
    EXPECT_FLOAT_EQ(d.GetDesc(1).MoveRatio, 0.5f);
    EXPECT_TRUE(d.GetDesc(1).StaticRotation);
    EXPECT_FLOAT_EQ(d.GetSubStep(), DynamicAnim2_Z::ShortStep);
    // The rest vector is the son's translation, or the bone's own without son.
    EXPECT_FLOAT_EQ(d.GetDesc(0).RestVector.y, 3.0f);
    // DYN5 is the third bone of the chain and DYN2 the fourth, at (0, 3, 0) from its parent. That
    // is the length of DYN5, and with no son DYN2 uses the same vector for itself.
    EXPECT_FLOAT_EQ(d.GetDesc(0).Length, 3.0f);
    EXPECT_FLOAT_EQ(d.GetDesc(1).RestVector.y, 3.0f);
    // A skeleton without dynamic bones gets no description.
    DynamicAnim2_Z none;
    none.SetSkel(MakeSkel("PLAIN"));
    EXPECT_EQ(none.GetNbDesc(), 0);
}

// The short-step rows fit a step of 0.05 rounded up: 0.06 takes 2, exactly 0.1 still takes 2,
// 0.101 takes 3 and 0.04 takes 1. LongStep belongs to long chains and is the finer of the two,
// with 1/15 of a second cut into 6 parts.
TEST_F(DynamicAnim2Test, SubStepsByChainLengthAndFrameTime) {
    struct Case {
        std::vector<std::string> Tail;
        f32 Dt;
        f32 Step;
        s32 SubSteps;
    };
    const Case cases[] = {
        {{"DYN1", "DYN2", "DYN3"}, 1.0f / 15.0f, DynamicAnim2_Z::LongStep, 6},
        {{"DYN1", "DYN2"}, 0.06f, DynamicAnim2_Z::ShortStep, 2},
        {{"DYN1", "DYN2"}, 0.1f, DynamicAnim2_Z::ShortStep, 2},
        {{"DYN1", "DYN2"}, 0.101f, DynamicAnim2_Z::ShortStep, 3},
        {{"DYN1"}, 0.04f, DynamicAnim2_Z::ShortStep, 1},
    };
    int k = 0;
    for (const Case& c : cases) {
        Node_Z* n = nullptr;
        Skel_Z* s = ChainSkel(c.Tail, ("SUB" + std::to_string(k++)).c_str());
        DynamicAnim2_Z* d = Springs(s, n);
        EXPECT_FLOAT_EQ(d->GetSubStep(), c.Step);
        d->Update(c.Dt);
        EXPECT_EQ(d->GetLastSubSteps(), c.SubSteps) << c.Dt;
    }
}

TEST_F(DynamicAnim2Test, TinyFramesChangeNothingAndTheTipsStartAtTheAnimatedPose) {
    Node_Z* n = nullptr;
    DynamicAnim2_Z* d = Springs(ChainSkel({"DYN1", "DYN2"}), n);
    // Below the smallest frame time Update returns without even starting the simulation, so the
    // first real frame still does the initial placement.
    d->Update(0.00005f);
    EXPECT_FALSE(d->IsStarted());
    EXPECT_FALSE(d->GetDesc(0).Initialised);
    d->Update(0.02f);
    EXPECT_TRUE(d->IsStarted());
    EXPECT_TRUE(d->GetDesc(0).Initialised);
    EXPECT_LT(Dist(d->GetDesc(0).Position, d->GetDesc(0).Target), 0.05f);
}

TEST_F(DynamicAnim2Test, ResetsRestartTheTipsAtTheAnimatedTips) {
    enum Kind { Teleport, FrozenRoot, FlagReturns };
    for (Kind kind : {Teleport, FrozenRoot, FlagReturns}) {
        Node_Z* n = nullptr;
        Skel_Z* s = ChainSkel({"DYN1", "DYN2"}, ("RESET" + std::to_string(kind)).c_str());
        DynamicAnim2_Z* d = Springs(s, n);
        // Two normal frames come first, so the simulation is running and has an earlier position
        // to measure the jump against.
        d->Update(0.02f);
        d->Update(0.02f);
        NodeDesc_Z& first = d->GetDesc(0);
        // The tip is thrown far away. Being within 0.05 of its target after one more frame can
        // then only come from a restart, not from the spring pulling it back.
        first.Position = Vec4f(50.0f, 50.0f, 50.0f, 1.0f);
        if (kind == Teleport) {
            MoveTo(n, Vec3f(10.0f, 0.0f, 0.0f));  // 500 units per second
        } else if (kind == FrozenRoot) {
            // This flag on the root freezes the whole simulation. Taking it off again must restart
            // the tips instead of resuming from the old position.
            s->GetRootNode()->EnableBoneFlag(0x200);
            d->Update(0.02f);
            EXPECT_FLOAT_EQ(first.Position.x, 50.0f);  // frozen: nothing moves
            s->GetRootNode()->DisableBoneFlag(0x200, false);
        } else {
            // Clearing this flag on the bone makes the next update drop its initialised state.
            // Once the flag is back, the following update places the tip anew.
            first.Bone->DisableBoneFlag(0x40, false);
            d->Update(0.02f);
            EXPECT_FALSE(first.Initialised);
            first.Bone->EnableBoneFlag(0x40);
        }
        d->Update(0.02f);
        EXPECT_TRUE(first.Initialised) << kind;
        EXPECT_LT(Dist(first.Position, first.Target), 0.05f) << kind;
    }
}

TEST_F(DynamicAnim2Test, ForcesAreKeptWhileActiveAndAtMostFourOfAKind) {
    Node_Z* n = nullptr;
    DynamicAnim2_Z* d = Springs(ChainSkel({"DYN1"}), n);
    for (int i = 0; i < 5; ++i) {
        d->AddSphericForce(Sphere_Z(Vec3f(0, 0, 0), 1.0f), 1.0f, 1.0f);
        d->AddConicForce(Vec3f(0, 0, 0), Vec3f(0, 1, 0), 1, 0.5f, 0.2f, 1, 2);
    }
    // Five of each were added: the fifth is ignored and does not replace an earlier one.
    EXPECT_EQ(d->GetNbSphericForces(), 4);
    EXPECT_EQ(d->GetNbConicForces(), 4);
    d->Update(0.02f);  // the lists empty after each update
    EXPECT_EQ(d->GetNbSphericForces(), 0);
    // While inactive, added forces are dropped at once and are not kept for a later activation.
    d->Deactivate();
    d->AddSphericForce(Sphere_Z(Vec3f(0, 0, 0), 1.0f), 1.0f, 1.0f);
    d->AddConicForce(Vec3f(0, 0, 0), Vec3f(0, 1, 0), 1, 0.5f, 0.2f, 1, 2);
    EXPECT_EQ(d->GetNbSphericForces(), 0);
    EXPECT_EQ(d->GetNbConicForces(), 0);
}

TEST_F(DynamicAnim2Test, ExternalForcesOfSpheresAndCones) {
    Node_Z* n = nullptr;
    DynamicAnim2_Z* d = Springs(ChainSkel({"DYN1"}), n);
    d->AddSphericForce(Sphere_Z(Vec3f(1, 2, 3), 2.0f), 3.0f, 1.0f);
    // The point is 1 unit from the centre of a sphere of radius 2, and the push is the strength of
    // 3, directed away from the centre.
    Vec4f f = d->CalcExternalForce(Vec4f(1, 2, 4, 1));  // 1 unit out along +z
    EXPECT_NEAR(f.x, 0.0f, 1e-6f);
    EXPECT_NEAR(f.y, 0.0f, 1e-6f);
    EXPECT_NEAR(f.z, 3.0f, 1e-5f);
    // This point is 3 units from the centre, beyond the radius of 2.
    f = d->CalcExternalForce(Vec4f(1, 2, 6, 1));  // outside the sphere
    EXPECT_FLOAT_EQ(f.z, 0.0f);
    // An update empties the force lists, so the cone below is measured alone.
    d->Update(0.02f);
    // Strength 3, near 1, far 4, a point 2 units before the origin on the axis: 1 toward it.
    d->AddConicForce(Vec3f(0, 0, 0), Vec3f(1, 0, 0), 3.0f, 0.9f, 0.5f, 1.0f, 4.0f);
    f = d->CalcExternalForce(Vec4f(-2, 0, 0, 1));
    // The result equals 3 * (2 - 1) / (4 - 1) = 1: the strength times the point's share of the way
    // from near to far.
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.y, 0.0f, 1e-6f);
    // Off the cone (behind it): nothing.
    f = d->CalcExternalForce(Vec4f(2, 0, 0, 1));
    EXPECT_FLOAT_EQ(f.x, 0.0f);
}

TEST_F(DynamicAnim2Test, TheGroundPlaneKeepsTheTipsAboveIt) {
    Node_Z* n = nullptr;
    Skel_Z* s = ChainSkel({"DYN1", "DYN2"});
    // 20000 / 1000 puts the plane offset at 20, while the animated tips stand at heights 6 and 9.
    // Only the plane can hold them up there.
    SetText(Bone(s, "DYN1"), "DYN_VCOL 20000");
    SetText(Bone(s, "DYN2"), "DYN_VCOL 20000");
    DynamicAnim2_Z* d = Springs(s, n);
    d->Update(0.02f);  // no ground normal yet: nothing holds the tips
    EXPECT_LT(d->GetDesc(0).Position.y, 19.0f);
    // The offset has no effect until a normal is supplied, so both are needed for the ground to
    // work.
    d->SetVColGroundNormal(Vec3f(0, 1, 0));
    for (int i = 0; i < 5; ++i) {
        d->Update(0.02f);
        // The small margin allows for float rounding after the tip is moved onto the plane.
        for (s32 b = 0; b < d->GetNbDesc(); ++b) EXPECT_GE(d->GetDesc(b).Position.y, 20.0f - 1e-4f);
    }
}

TEST_F(DynamicAnim2Test, StaticRotationKeepsTheWorldOrientation) {
    Node_Z* n = nullptr;
    Skel_Z* s = ChainSkel({"DYN1", "DYN2"});
    SetText(Bone(s, "DYN1"), "DYN_STATICROTATION");
    DynamicAnim2_Z* d = Springs(s, n);
    Bone(s, "HIPS")->SetRotation(Quat(1.2f, Vec3f(0, 0, 1)));
    // World rotations must be refreshed after the parent is turned and before the dynamics read
    // them.
    s->Update();
    d->Update(0.02f);
    const Quat& q = Bone(s, "DYN1")->GetRotInWorld();
    // A turn of 1.2 radians about z gives a quaternion z of sin(0.6), about 0.56, just above this
    // limit.
    ASSERT_GT(std::fabs(Bone(s, "HIPS")->GetRotInWorld().z), 0.5f);  // the parent did turn
    // (The table trigonometry leaves the parent's rotation a little off unit length.)
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-3f);
    EXPECT_NEAR(q.z, 0.0f, 1e-3f);
}

// The same pull is applied with and without the filter, so the unfiltered run proves that a turn
// about x would otherwise happen.
TEST_F(DynamicAnim2Test, AnXFilterOfZeroRemovesTheTurnAboutX) {
    for (bool filtered : {false, true}) {
        Node_Z* n = nullptr;
        Skel_Z* s = ChainSkel({"DYN1", "TIP"}, filtered ? "FILTERED" : "FREE");
        if (filtered) SetText(Bone(s, "DYN1"), "DYN_XFILTER 0");
        DynamicAnim2_Z* d = Springs(s, n);
        d->Update(0.02f);
        // The tip pulled toward +z and +x: a bone along +y turns about x and about z.
        NodeDesc_Z& desc = d->GetDesc(0);
        desc.Position = desc.Target + Vec4f(0.5f, 0.0f, 0.5f, 0.0f);
        // With no speed left over, the offset alone decides the direction of the bone.
        desc.Velocity = Vec4f(0, 0, 0, 1);
        // The step is long enough to be simulated but so short that the spring hardly pulls the
        // tip back before the rotation is worked out.
        d->Update(0.001f);
        // One comparison covers both runs: x must be near zero when filtered and must not be when
        // free.
        EXPECT_EQ(std::fabs(desc.Rotation.x) < 1e-6f, filtered) << filtered;
        EXPECT_GT(std::fabs(desc.Rotation.z), 0.05f) << filtered;
    }
}

TEST_F(DynamicAnim2Test, NothingIsAllocatedPerUpdate) {
    Node_Z* n = nullptr;
    DynamicAnim2_Z* d = Springs(ChainSkel({"DYN1", "DYN2", "DYN3"}), n);
    // The first update runs before the count is taken, so any one-time setup is not charged to the
    // loop.
    d->Update(1.0f / 15.0f);
    const u32 before = MemManager.GetFrameNbAlloc();
    for (int i = 0; i < 10; ++i) {
        d->AddSphericForce(Sphere_Z(Vec3f(0, 3, 0), 2.0f), 3.0f, 1.0f);
        // 0.01 units per frame is 0.15 units per second, far from the 500 that the reset test uses
        // as a teleport, so the ordinary simulation path is measured.
        MoveTo(n, Vec3f(0.01f * static_cast<f32>(i), 0, 0));
        d->Update(1.0f / 15.0f);
    }
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), before);
}
