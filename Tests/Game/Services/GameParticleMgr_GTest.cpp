// The game's particle pool: the prepared agents, plays with and without replay, reuse by node,
// staleness, failed names, stop and kill by key and by node, random bones and removed owners.
#include "Game/Services/GameParticleMgr_G.h"

#include "Tests/Game/Services/GamePoolsFixture.h"

namespace {

class ParticlePoolTest : public GamePoolsTest {
protected:
    void SetUp() override {
        GamePoolsTest::SetUp();
        for (const Name_Z& n : kPreparedParticleNames) (void)n;
        for (const char* name : {"FX_RunGrass", "FX_Slide", "FX_RunEarth", "FX_RunEarthMouse", "FX_TEST", "FX_OTHER"})
            AddEffectObject(name);
        Fx = Declare<GameParticleMgr_G>("GameParticleMgr_G", GameParticleMgr_G::NewObject);
        ASSERT_NE(Fx, nullptr);
        NodeA = NewNode("A", World->Root, Vec3f(1, 0, 0));
        NodeB = NewNode("B", World->Root, Vec3f(2, 0, 0));
        NodeC = NewNode("C", World->Root, Vec3f(3, 0, 0));
    }
    static PoolsParticleAgent* AgentOf(const ParticlesBuffer_Z& e) { return dynamic_cast<PoolsParticleAgent*>(e.ParticleAgent.GetPtr()); }
    PoolsParticleAgent* At(s32 i) { return AgentOf(Fx->GetEntries()[i]); }
    // The entry keyed on the node playing the effect, -1 when none.
    s32 EntryOn(Node_Z* node, const char* name) {
        for (s32 i = 0; i < Fx->GetEntries().GetSize(); ++i) {
            const ParticlesBuffer_Z& e = Fx->GetEntries()[i];
            if (e.Owner == node && AgentOf(e) && AgentOf(e)->GetParticlesName() == Name_Z(name)) return i;
        }
        return -1;
    }
    bool Play(const char* name, Node_Z* node, bool replay = true, const Vec3f* pos = nullptr, s32 bone = -1, Skel_Z* skel = nullptr) {
        return Fx->PlayParticle(Name_Z(name), node, replay, pos, bone, skel);
    }
    s32 Size() const { return Fx->GetEntries().GetSize(); }

    GameParticleMgr_G* Fx = nullptr;
    Node_ZHdl NodeA, NodeB, NodeC;
};

TEST_F(ParticlePoolTest, SetGamePreparesThreePausedAgentsOfEachPreparedEffect) {
    EXPECT_EQ(GameParticleMgr_G::Get(), Fx);
    ASSERT_EQ(Size(), PARTICLES_PREPARED_COUNT * PARTICLES_PREPARED_EACH);
    for (s32 i = 0; i < Size(); ++i) {
        SCOPED_TRACE(i);
        const ParticlesBuffer_Z& e = Fx->GetEntries()[i];
        PoolsParticleAgent* fx = AgentOf(e);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->GetParticlesName(), kPreparedParticleNames[i / PARTICLES_PREPARED_EACH]);
        EXPECT_TRUE(e.IsFree());
        EXPECT_EQ(fx->IsPaused(), 1);
        EXPECT_EQ(fx->ScriptFlags() & (AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS),
                  AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS);
        EXPECT_FALSE(fx->GetFollowedNode().IsValid());
    }
    // A second SetGame releases the entries without killing them and prepares nothing more.
    ASSERT_TRUE(Play("FX_Slide", NodeA));
    const s32 i = EntryOn(NodeA, "FX_Slide");
    ASSERT_GE(i, 0);
    EXPECT_EQ(At(i)->IsPaused(), 0);
    const s32 resets = At(i)->Resets;
    Fx->SetGame(Game);
    EXPECT_EQ(Size(), 12);
    EXPECT_TRUE(Fx->GetEntries()[i].IsFree());
    EXPECT_EQ(At(i)->IsPaused(), 1);
    EXPECT_EQ(At(i)->Resets, resets);
}

TEST_F(ParticlePoolTest, ReplayRestartsTheEffectAndWithoutReplayItIsOnlyMoved) {
    ASSERT_TRUE(Play("FX_TEST", NodeA));
    ASSERT_EQ(Size(), 13);  // a new agent for an effect that was not prepared
    PoolsParticleAgent* fx = At(12);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(Fx->GetEntries()[12].Owner, static_cast<Node_Z*>(NodeA));
    EXPECT_EQ(fx->IsPaused(), 0);
    EXPECT_EQ(fx->GetFollowedNode(), NodeA);
    const s32 starts = fx->Restores;
    ASSERT_TRUE(Play("FX_TEST", NodeA, true));
    EXPECT_EQ(Size(), 13);
    EXPECT_GT(fx->Restores, starts);  // restarted
    // Without replay: no restart, only the position given.
    const s32 restarted = fx->Restores;
    const Vec3f at(5, 6, 7);
    ASSERT_TRUE(Play("FX_TEST", NodeA, false, &at));
    EXPECT_EQ(fx->Restores, restarted);
    const Vec3f placed = static_cast<Node_Z*>(fx->GetNode())->GetWorldTranslation();
    EXPECT_FLOAT_EQ(placed.x, 5.0f);
    EXPECT_FLOAT_EQ(placed.z, 7.0f);
    ASSERT_TRUE(Play("FX_TEST", NodeA, false));
    EXPECT_EQ(fx->Restores, restarted);
    EXPECT_EQ(Size(), 13);
}

TEST_F(ParticlePoolTest, TwoNodesUseTwoAgentsAndAThirdTakesAFreeOneBeforeANewOne) {
    ASSERT_TRUE(Play("FX_TEST", NodeA));
    ASSERT_TRUE(Play("FX_TEST", NodeB));
    ASSERT_EQ(Size(), 14);
    const s32 a = EntryOn(NodeA, "FX_TEST"), b = EntryOn(NodeB, "FX_TEST");
    EXPECT_NE(a, b);
    Fx->StopParticle(Name_Z("FX_TEST"), NodeA, nullptr, -1);
    EXPECT_TRUE(Fx->GetEntries()[a].IsFree());
    ASSERT_TRUE(Play("FX_TEST", NodeC));
    EXPECT_EQ(Size(), 14);
    EXPECT_EQ(EntryOn(NodeC, "FX_TEST"), a);
    // The prepared agents serve the first three nodes of a prepared effect.
    ASSERT_TRUE(Play("FX_RunGrass", NodeA));
    ASSERT_TRUE(Play("FX_RunGrass", NodeB));
    ASSERT_TRUE(Play("FX_RunGrass", NodeC));
    EXPECT_EQ(Size(), 14);
    EXPECT_LT(EntryOn(NodeC, "FX_RunGrass"), 3);
}

TEST_F(ParticlePoolTest, AnEntryNotAskedForIsReleasedOnceStaleForThreeEmissionRanges) {
    ASSERT_TRUE(Play("FX_TEST", NodeA));
    const s32 i = EntryOn(NodeA, "FX_TEST");
    ASSERT_GE(i, 0);
    GiveStates(At(i));
    ASSERT_FLOAT_EQ(At(i)->GetEmitRange(0), 1.0f);
    for (int k = 0; k < 3; ++k) Fx->Update(1.0f);
    EXPECT_EQ(EntryOn(NodeA, "FX_TEST"), i);  // 3.0 s: not beyond
    // Asked for again: fresh.
    ASSERT_TRUE(Play("FX_TEST", NodeA, false));
    Fx->Update(2.5f);
    EXPECT_EQ(EntryOn(NodeA, "FX_TEST"), i);
    Fx->Update(0.6f);
    EXPECT_EQ(EntryOn(NodeA, "FX_TEST"), -1);
    EXPECT_TRUE(Fx->GetEntries()[i].IsFree());
    EXPECT_EQ(At(i)->IsPaused(), 1);
    EXPECT_FALSE(At(i)->GetFollowedNode().IsValid());
}

TEST_F(ParticlePoolTest, ANameWithoutASystemObjectFailsAtOnceUntilTheNextReset) {
    EXPECT_FALSE(Play("FX_LATER", NodeA));
    ASSERT_EQ(Fx->GetFailedNames().GetSize(), 1);
    EXPECT_EQ(Fx->GetFailedNames()[0], Name_Z("FX_LATER"));
    AddEffectObject("FX_LATER");
    EXPECT_FALSE(Play("FX_LATER", NodeA));  // not tried again
    EXPECT_EQ(Fx->GetFailedNames().GetSize(), 1);
    EXPECT_EQ(Size(), 12);
    Fx->Reset();
    EXPECT_EQ(Fx->GetFailedNames().GetSize(), 0);
    EXPECT_TRUE(Play("FX_LATER", NodeA));
    EXPECT_EQ(Size(), 13);
    // SetGame forgets them too.
    EXPECT_FALSE(Play("FX_NEVER", NodeA));
    Fx->SetGame(Game);
    EXPECT_EQ(Fx->GetFailedNames().GetSize(), 0);
}

// A packed file names every resource once: the effect's node carries the effect's name and its
// particle object another. The entry keeps the name it was made for, so the node's effect is found
// again rather than made anew at every request.
TEST_F(ParticlePoolTest, AnEffectWhoseObjectIsNamedApartIsFoundByTheNameItWasMadeFor) {
    AddEffectObject("FX_PACKED", "LEVEL_FX_FX_PACKED");
    ASSERT_TRUE(Play("FX_PACKED", NodeA));
    ASSERT_EQ(Size(), 13);
    ASSERT_NE(At(12), nullptr);
    EXPECT_EQ(At(12)->GetParticlesName(), Name_Z("LEVEL_FX_FX_PACKED"));
    EXPECT_EQ(Fx->GetEntries()[12].Owner, static_cast<Node_Z*>(NodeA));
    ASSERT_TRUE(Play("FX_PACKED", NodeA, false));
    ASSERT_TRUE(Play("FX_PACKED", NodeA, true));
    EXPECT_EQ(Size(), 13);
    // Stopped by its name, then taken again by another node before a new agent is made.
    Fx->StopParticle(Name_Z("FX_PACKED"), NodeA, nullptr, -1);
    EXPECT_TRUE(Fx->GetEntries()[12].IsFree());
    ASSERT_TRUE(Play("FX_PACKED", NodeB));
    EXPECT_EQ(Size(), 13);
    EXPECT_EQ(Fx->GetEntries()[12].Owner, static_cast<Node_Z*>(NodeB));
    // Another effect's name does not reach it.
    Fx->StopParticle(Name_Z("LEVEL_FX_FX_PACKED"), NodeB, nullptr, -1);
    EXPECT_FALSE(Fx->GetEntries()[12].IsFree());
}

TEST_F(ParticlePoolTest, StopAndKillWithASkeletonAndBoneReachAnEffectStartedOnTheNode) {
    Skel_Z* skel = NewSkel("SKEL", 8);
    ASSERT_NE(skel, nullptr);
    ASSERT_TRUE(Play("FX_TEST", NodeA, true, nullptr, 3, skel));
    const s32 i = EntryOn(NodeA, "FX_TEST");
    ASSERT_GE(i, 0);
    // Keyed on the node alone, following the bone.
    EXPECT_EQ(Fx->GetEntries()[i].Skel, nullptr);
    EXPECT_EQ(At(i)->GetFollowedBone(), 3);
    EXPECT_EQ(At(i)->GetFollowedSkel(), skel->GetHandle());
    // A name the node does not play changes nothing.
    Fx->StopParticle(Name_Z("FX_OTHER"), NodeA, skel, 3);
    EXPECT_EQ(EntryOn(NodeA, "FX_TEST"), i);
    const s32 resets = At(i)->Resets;
    Fx->StopParticle(Name_Z("FX_TEST"), NodeA, skel, 3);
    EXPECT_EQ(EntryOn(NodeA, "FX_TEST"), -1);
    EXPECT_EQ(At(i)->Resets, resets);  // stopped, not killed
    ASSERT_TRUE(Play("FX_TEST", NodeA, true, nullptr, 3, skel));
    Fx->KillParticle(Name_Z("FX_TEST"), NodeA, skel, 3);
    EXPECT_EQ(EntryOn(NodeA, "FX_TEST"), -1);
    EXPECT_EQ(At(i)->Resets, resets + 1);
}

TEST_F(ParticlePoolTest, KillingOnANodeEndsEveryEffectOfThatNode) {
    ASSERT_TRUE(Play("FX_TEST", NodeA));
    ASSERT_TRUE(Play("FX_OTHER", NodeA));
    ASSERT_TRUE(Play("FX_Slide", NodeA));
    ASSERT_TRUE(Play("FX_TEST", NodeB));
    const s32 kept = EntryOn(NodeB, "FX_TEST");
    const s32 resets = At(kept)->Resets;
    Fx->KillParticleOnNode(NodeA);
    EXPECT_EQ(EntryOn(NodeA, "FX_TEST"), -1);
    EXPECT_EQ(EntryOn(NodeA, "FX_OTHER"), -1);
    EXPECT_EQ(EntryOn(NodeA, "FX_Slide"), -1);
    EXPECT_EQ(EntryOn(NodeB, "FX_TEST"), kept);
    EXPECT_EQ(At(kept)->Resets, resets);
}

TEST_F(ParticlePoolTest, ARandomBoneEntryFollowsOneOfTheFifteenBonesEachFrameBySeed) {
    Skel_Z* skel = NewSkel("SKEL88", 88);  // bones 88, 89 and 90 of the list are missing
    ASSERT_NE(skel, nullptr);
    RegMessage_Z msg;
    GameParticleMgr_G::MakeKey(msg, Name_Z("FX_TEST"), NodeA, skel, -1);
    msg.Bone = reinterpret_cast<BoneNode_Z*>(PARTICLES_RANDOM_BONE);
    PoolsParticleAgent* fx = dynamic_cast<PoolsParticleAgent*>(Fx->GetParticlesAgent(msg).GetPtr());
    ASSERT_NE(fx, nullptr);
    GiveStates(fx);
    InitRandom(11);
    std::vector<s32> expected;
    for (int k = 0; k < 30; ++k) expected.push_back(kParticleRandomBones[Alea(0, 14)]);
    InitRandom(11);
    bool missing = false, present = false;
    for (int k = 0; k < 30; ++k) {
        SCOPED_TRACE(k);
        Fx->Update(0.01f);
        // (the stale time stays far below three ranges)
        if (expected[k] >= 88) {
            missing = true;
            EXPECT_FALSE(fx->GetFollowedSkel().IsValid());
        } else {
            present = true;
            EXPECT_EQ(fx->GetFollowedSkel(), skel->GetHandle());
            EXPECT_EQ(fx->GetFollowedBone(), expected[k]);
        }
        EXPECT_EQ(fx->GetFollowedNode(), NodeA);
    }
    EXPECT_TRUE(missing && present);
    // The key: found again with the same message.
    EXPECT_EQ(Fx->FindParticlesAgent(msg).GetPtr(), static_cast<BaseObject_Z*>(fx));
}

TEST_F(ParticlePoolTest, AnOwnerDeletedWhileInUseIsReleasedAtTheNextUpdate) {
    Node_ZHdl doomed = NewNode("DOOMED", World->Root);
    Skel_Z* skel = NewSkel("SKELD", 4);
    RegMessage_Z msg;
    GameParticleMgr_G::MakeKey(msg, Name_Z("FX_TEST"), doomed, skel, 2);
    PoolsParticleAgent* fx = dynamic_cast<PoolsParticleAgent*>(Fx->GetParticlesAgent(msg).GetPtr());
    ASSERT_NE(fx, nullptr);
    ASSERT_TRUE(Play("FX_OTHER", doomed));
    Node_Z* gone = doomed;
    gone->Remove(false, false);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(doomed));
    gData.ClassMgr->DeleteHandle(skel->GetHandle());
    ASSERT_EQ(doomed.GetPtr(), nullptr);
    Fx->Update(0.02f);
    for (s32 i = 0; i < Size(); ++i) {
        const ParticlesBuffer_Z& e = Fx->GetEntries()[i];
        EXPECT_NE(e.Owner, gone);
        EXPECT_TRUE(e.IsFree());
    }
    EXPECT_EQ(fx->IsPaused(), 1);
}

}  // namespace
