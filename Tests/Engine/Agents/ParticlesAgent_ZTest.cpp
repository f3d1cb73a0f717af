// The particles agent: its player, suspension and restoring, script control, and placing the
// effect on a followed node or bone.
#include "Engine/Agents/ParticlesAgent_Z.h"

#include "Engine/Anim/Particles_Z.h"
#include "Engine/Anim/SuperSpray_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Tests/Engine/Agents/EngineAgentFixture.h"

namespace {

// A skeleton of n lone bones, each placed by its own transform; entry 5 is null.
struct TestSkel : Skel_Z {
    // The class manager calls this factory for "Skel_Z", so what NewObject returns really is a
    // TestSkel and the tests may cast it down to reach Build and Place.
    static BaseObject_Z* New() { return new TestSkel; }
    // No bone is given a parent, so Place can move one without touching the others. n must be
    // above 5 for the null entry to exist; the tests use 30.
    void Build(s32 n) {
        BonesArray = new BoneNode_Z[n];
        NbBones = n;
        for (s32 i = 0; i < n; ++i) {
            BonesArray[i].SetScale(Vec3f(1, 1, 1));
            BonesArray[i].InitNode();
            // Entry 5 is null in this list, but BonesArray[5] still exists. An index therefore
            // means the same bone in both arrays, and Place(7) moves the one that Bones[7] points
            // to.
            Bones.Add(i == 5 ? nullptr : &BonesArray[i]);
        }
    }
    void Place(s32 i, const Vec3f& t, const Quat& q) {
        BonesArray[i].SetTranslation(t);
        BonesArray[i].SetRotation(q);
        // Build already ran InitNode on the default placement, so it is run again here, after both
        // setters.
        BonesArray[i].InitNode();
    }
};

void ExpectNear(const Vec3f& a, const Vec3f& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
void ExpectSameRotation(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value. For unit quaternions the dot
    // product is the cosine of half the angle between them, so a result of 0.999 still lets two
    // rotations differ by about 5 degrees.
    EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0f, 1e-3f);  // table sines
}

// Builds an agent on a node with a particle object, and a second node for it to follow. Positions
// and rotations are read back from the agent's own node in world space, so a test checks where the
// effect ended up and not what the agent remembers.
class ParticlesAgent_ZTest : public EngineAgentTest {
protected:
    // The base set-up runs first because the class manager used below is reached through gData.
    // The sine tables are filled before the tests build quaternions from angles. PlayParticles_Z
    // is registered ahead of its child SuperSpray_Z and with a null factory, since here it serves
    // as a parent name.
    void SetUp() override {
        EngineAgentTest::SetUp();
        MathInitTables();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Particles_Z", "Object_Z", Particles_Z::NewObject);
        c.RegisterClass("PlayParticles_Z", "Manipulator_Z", nullptr);
        c.RegisterClass("SuperSpray_Z", "PlayParticles_Z", SuperSpray_Z::NewObject);
        c.RegisterClass("Skel_Z", "Object_Z", TestSkel::New);
    }
    void TearDown() override {
        // The nodes go with the base's tear-down, which also clears the slot: the pool goes last.
        Mat4x4Buffer_Z* pool = gData.MatrixBuffer;
        EngineAgentTest::TearDown();
        delete pool;
    }
    // A node carrying a particle object with one looping element of the given flags.
    Node_ZHdl EffectNode(u32 elementFlags) {
        Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("FX"));
        Particles_Z* p = static_cast<Particles_Z*>(gData.ClassMgr->NewObject(Name_Z("Particles_Z"), Name_Z("SMOKE")).GetPtr());
        p->SetType(OBJ_PARTICLES);
        ParticlesEle_Z e;
        e.Flag = elementFlags;
        p->Elements.Add(e);
        n->SetObject(p);
        n->Changed();
        n->Update();
        return n;
    }
    // UseNode is given a node that already carries its particle object. If the agent cannot be
    // created the result is null, which is what the ASSERT_NE checks in the tests are for.
    ParticlesAgent_Z* Effect(u32 elementFlags = PARTICLES_ELE_LOOP) {
        ParticlesAgent_Z* a = NewAgent<ParticlesAgent_Z>("ParticlesAgent_Z");
        Node_ZHdl n = EffectNode(elementFlags);
        if (a) a->UseNode(n);
        return a;
    }
    // A turned, moved node.
    Node_ZHdl Target(const Vec3f& pos, const Quat& rot) {
        Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("TARGET"));
        n->SetTranslation(pos);
        n->SetRotation(rot);
        // Changed and Update come after both setters so that the world transform, which a
        // following effect is placed by, agrees with them.
        n->Changed();
        n->Update();
        return n;
    }
    static PlayParticles_Z* Player(const ParticlesAgent_Z* a) { return a->GetPlayer(); }
    static Vec3f Pos(const ParticlesAgent_Z* a) { return static_cast<Node_Z*>(a->GetNode())->GetWorldTranslation(); }
    static Quat Rot(const ParticlesAgent_Z* a) { return static_cast<Node_Z*>(a->GetNode())->GetRotInWorld(); }
};

TEST_F(ParticlesAgent_ZTest, AfterUseNodeTheEffectIsStoppedAndResumeStartsAndPlacesIt) {
    ParticlesAgent_Z* a = Effect();
    ASSERT_NE(a, nullptr);
    PlayParticles_Z* p = Player(a);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetGroup(), 16);
    EXPECT_EQ(p->_NodeHdl, a->GetNode());
    EXPECT_FALSE(p->IsActive());
    EXPECT_EQ(a->ScriptFlags() & AGENT_FLAG_PARTICLES_KEEP, 0u);
    Node_ZHdl target = Target(Vec3f(3, 4, 5), Quat(0.5f, Vec3f(0, 1, 0)));
    // With a null skeleton the bone number has nothing to refer to, so the effect takes the
    // transform of the node itself.
    a->Follow(target, nullptr, 0);
    // Moved away, then Resume plays and puts it back on the followed node at once.
    a->SetPos(Vec3f(-9, -9, -9));
    a->Pause();
    EXPECT_EQ(a->IsPaused(), 1);
    a->Resume();
    EXPECT_TRUE(p->IsActive());
    EXPECT_EQ(a->IsPaused(), 0);
    ExpectNear(Pos(a), Vec3f(3, 4, 5));
    ExpectSameRotation(Rot(a), Quat(0.5f, Vec3f(0, 1, 0)));
    // Replay plays too; Reset stops again.
    a->Pause();
    a->Replay();
    EXPECT_EQ(a->IsPaused(), 0);
    a->Reset();
    EXPECT_FALSE(p->IsActive());
}

TEST_F(ParticlesAgent_ZTest, EmitterFlag256SurvivesSuspendAnd0x40000BlocksRestore) {
    ParticlesAgent_Z* keep = Effect(PARTICLES_ELE_LOOP | PARTICLES_EMITTER_KEEPS_RUNNING);
    ParticlesAgent_Z* plain = Effect();
    ASSERT_NE(keep, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(keep->ScriptFlags() & AGENT_FLAG_PARTICLES_KEEP, 0u);
    // Both effects are stopped after UseNode, so they are started first. Otherwise the plain one
    // would be found inactive below even if Suspend did nothing.
    for (ParticlesAgent_Z* a : {keep, plain}) a->Restore();
    for (ParticlesAgent_Z* a : {keep, plain}) a->Suspend();
    EXPECT_TRUE(Player(keep)->IsActive());
    EXPECT_FALSE(Player(plain)->IsActive());
    // 0x20000 keeps it running too.
    plain->Restore();
    plain->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    plain->Suspend();
    EXPECT_TRUE(Player(plain)->IsActive());
    plain->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    // With the keep flag off again this Suspend really stops the player, so the next check can
    // tell a blocked Restore from a player that was still running.
    plain->Suspend();
    plain->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    plain->Restore();
    EXPECT_FALSE(Player(plain)->IsActive());
    // The same flag holds back Resume, so script control is no way round it.
    plain->Resume();
    EXPECT_FALSE(Player(plain)->IsActive());
}

TEST_F(ParticlesAgent_ZTest, ABoneBeyondTheSkeletonOrANullEntryFollowsTheNodeItself) {
    ParticlesAgent_Z* a = Effect();
    TestSkel* skel = static_cast<TestSkel*>(gData.ClassMgr->NewObject(Name_Z("Skel_Z"), Name_Z("SKEL")).GetPtr());
    skel->Build(30);
    const Quat turn(0.8f, Vec3f(0, 0, 1));
    Node_ZHdl target = Target(Vec3f(1, 2, 3), turn);
    // The skeleton has bones 0 to 29: 60 is far outside, 30 is the first index past the end, -1
    // lies below the range, and 5 is in range but null.
    for (s32 bone : {60, 30, -1, 5}) {
        SCOPED_TRACE(bone);
        // Moving the effect away first keeps the placement from the previous bone from passing as
        // this one's. No DoFollow is called, so Follow itself must place the effect.
        a->SetPos(Vec3f(0, 0, 0));
        a->Follow(target, skel, bone);
        EXPECT_EQ(a->GetFollowedNode(), target);
        EXPECT_FALSE(a->GetFollowedSkel().IsValid());
        ExpectNear(Pos(a), Vec3f(1, 2, 3));
        ExpectSameRotation(Rot(a), turn);
    }
}

TEST_F(ParticlesAgent_ZTest, AValidBoneIsCarriedByTheNodesWorldMatrix) {
    ParticlesAgent_Z* a = Effect();
    TestSkel* skel = static_cast<TestSkel*>(gData.ClassMgr->NewObject(Name_Z("Skel_Z"), Name_Z("SKEL")).GetPtr());
    skel->Build(30);
    const Vec3f offset(2, 0, 0);
    const Quat boneRot(0.6f, Vec3f(1, 0, 0));
    skel->Place(7, offset, boneRot);
    const Quat nodeRot(1.5707963f, Vec3f(0, 1, 0));  // a quarter turn about y
    const Vec3f nodePos(10, 1, -4);
    Node_ZHdl target = Target(nodePos, nodeRot);
    a->Follow(target, skel, 7);
    EXPECT_EQ(a->GetFollowedBone(), 7);
    // The bone's offset turned by the node, then moved with it; the node's turn after the bone's.
    const Vec3f want = nodeRot * offset + nodePos;
    ExpectNear(Pos(a), want);
    EXPECT_NEAR(want.z, -6.0f, 1e-4f);  // +x turned a quarter about y is -z
    // The right-hand factor is applied first, so swapping the two would turn the effect about the
    // wrong axes.
    ExpectSameRotation(Rot(a), nodeRot * boneRot);
    // The followed node moves: the next DoFollow takes the effect with it.
    static_cast<Node_Z*>(target)->SetTranslation(Vec3f(0, 0, 0));
    static_cast<Node_Z*>(target)->Changed();
    static_cast<Node_Z*>(target)->Update();
    a->DoFollow();
    // The node now sits at the origin with its rotation unchanged, so just the turned offset (0,
    // 0, -2) is left.
    ExpectNear(Pos(a), nodeRot * offset);
}

TEST_F(ParticlesAgent_ZTest, SetPosOnAFollowingEffectIsUndoneAndFollowNullLeavesItWhereItIs) {
    ParticlesAgent_Z* a = Effect();
    Node_ZHdl target = Target(Vec3f(5, 0, 0), Quat(1, 0, 0, 0));
    a->Follow(target, nullptr, 0);
    a->SetPos(Vec3f(0, 7, 0));
    // The set position holds until the next DoFollow, which copies the followed node's place over
    // it.
    ExpectNear(Pos(a), Vec3f(0, 7, 0));
    a->DoFollow();
    ExpectNear(Pos(a), Vec3f(5, 0, 0));
    a->SetPosAndRot(Vec3f(1, 1, 1), Quat(0.3f, Vec3f(0, 1, 0)));
    a->Follow(nullptr, nullptr, 0);
    EXPECT_FALSE(a->GetFollowedNode().IsValid());
    // With no followed node DoFollow must leave the transform alone, not reset it to the origin.
    a->DoFollow();
    ExpectNear(Pos(a), Vec3f(1, 1, 1));
    ExpectSameRotation(Rot(a), Quat(0.3f, Vec3f(0, 1, 0)));
}

TEST_F(ParticlesAgent_ZTest, WithoutAPlayerTheOperationsDoNothing) {
    ParticlesAgent_Z* a = Effect();
    ASSERT_NE(a, nullptr);
    // The player is deleted behind the agent's back. The agent's handle then resolves to null, and
    // the calls below have to cope with that.
    gData.ClassMgr->DeleteHandle(a->GetPlayer());
    EXPECT_EQ(a->GetPlayer().GetPtr(), nullptr);
    a->Pause();
    a->Resume();
    a->Replay();
    a->Suspend();
    a->Restore();
    // A missing player counts as paused, even straight after Resume and Replay.
    EXPECT_EQ(a->IsPaused(), 1);
    EXPECT_FLOAT_EQ(a->GetEmitRange(0), 0.0f);
    // SMOKE is the name EffectNode gave the Particles_Z object, and it can still be read with the
    // player gone.
    EXPECT_EQ(a->GetParticlesName(), Name_Z("SMOKE"));
}

TEST_F(ParticlesAgent_ZTest, JoiningAGameDeclaresThePlayer) {
    ParticlesAgent_Z* a = Effect();
    Game_ZHdl game = NewGame();
    a->RegisterWithGame(game);
    EXPECT_EQ(a->GetGame(), game);
    // Marks are cleared first so that the first MarkHandles has something new to mark and returns
    // true. The second finds the handles marked already and returns false.
    gData.ClassMgr->ClearMark();
    EXPECT_TRUE(a->MarkHandles());
    EXPECT_NE(gData.ClassMgr->IsMarked(a->GetPlayer()), 0);
    EXPECT_FALSE(a->MarkHandles());
    a->UnRegisterFromGame(game);
    EXPECT_FALSE(a->GetGame().IsValid());
}

}  // namespace
