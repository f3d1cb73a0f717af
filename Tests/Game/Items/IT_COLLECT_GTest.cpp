// Collectables: the class-wide list and its save bits, the object's words, the taking rule, the
// pick-up in both forms and the class-wide resets.
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ItemsFixture.h"

namespace {
class CollectTest : public ItemsTest {
protected:
    IT_COLLECT_G* Make(const char* name, const char* words = nullptr, const char* cls = "IT_COLLECT_G",
                       const Vec3f& at = Vec3f(0, 0, 0), const char* nodeLines = nullptr) {
        return Collectable(name, at, words, nodeLines, cls);
    }
    static std::vector<IT_COLLECT_G*> Listed() {
        std::vector<IT_COLLECT_G*> out;
        for (u32 i = 0; i < IT_COLLECT_G::STC_Instances().GetSize(); ++i) out.push_back(IT_COLLECT_G::STC_Instances()[i]);
        return out;
    }
};
}  // namespace

TEST_F(CollectTest, TheListKeepsRegistrationOrderAndGivesTheSaveBits) {
    std::vector<IT_COLLECT_G*> made;
    const char* names[] = {"C0", "C1", "C2", "C3", "C4"};
    for (s32 i = 0; i < 5; ++i) made.push_back(Make(names[i], i == 1 || i == 4 ? "NEEDSAVE" : nullptr));
    for (IT_COLLECT_G* c : made) ASSERT_NE(c, nullptr);
    made[2]->RegisterWithGame(Game);  // twice: listed once
    EXPECT_EQ(Listed(), made);
    for (s32 i = 0; i < 5; ++i) {
        EXPECT_EQ(IT_COLLECT_G::GetIdFromCollect(NodeOf(made[i])), i);
        EXPECT_EQ(IT_COLLECT_G::GetCollect(NodeOf(made[i])), made[i]);
    }
    EXPECT_EQ(IT_COLLECT_G::GetIdFromCollect(nullptr), -1);
    EXPECT_EQ(IT_COLLECT_G::GetCollect(nullptr), nullptr);
    // The player takes all five: the manager sets the bits of the saved ones only.
    Player_G* p = MainPlayer(Vec3f(50, 0, 0));
    for (IT_COLLECT_G* c : made) c->Collected(p);
    LevelAdvancement_G* adv = Progress();
    ASSERT_NE(adv, nullptr);
    for (s32 i = 0; i < 5; ++i) EXPECT_EQ(adv->CollectedBits.GetBit(i) != 0, i == 1 || i == 4) << i;
    // A sleeping collectable leaves the list, a waking one goes to the end; a saved one is reported.
    made[0]->Sleep();
    EXPECT_EQ(Listed(), (std::vector<IT_COLLECT_G*>{made[1], made[2], made[3], made[4]}));
    made[0]->WakeUp();
    EXPECT_EQ(Listed(), (std::vector<IT_COLLECT_G*>{made[1], made[2], made[3], made[4], made[0]}));
    {
        AssertCapture capture;
        made[1]->Sleep();
        EXPECT_EQ(capture.records.size(), 1u);
    }
    made[1]->WakeUp();
    // Unregistering removes it, keeping the others' order.
    made[3]->UnRegisterFromGame(Game);
    EXPECT_EQ(Listed(), (std::vector<IT_COLLECT_G*>{made[2], made[4], made[0], made[1]}));
}

TEST_F(CollectTest, TheObjectsWordsAndTheNodesDontNeedSave) {
    IT_COLLECT_G* plain = Make("PLAIN");
    EXPECT_TRUE(plain->Animate);
    EXPECT_FALSE(plain->NeedSave);
    EXPECT_FALSE(plain->Regenerate);
    EXPECT_EQ(plain->MagnetDist, -1.0f);
    EXPECT_FALSE(NodeOf(plain)->GetFlag() & NODE_SPECIAL_VISION);
    IT_COLLECT_G* all = Make("ALL", "noanim\nNEEDSAVE\nREGENERATE\nFARCOLLECT 2.5\nVISION");
    EXPECT_FALSE(all->Animate);
    EXPECT_TRUE(all->NeedSave);
    EXPECT_TRUE(all->Regenerate);
    EXPECT_FLOAT_EQ(all->MagnetDist, 2.5f);
    EXPECT_TRUE(NodeOf(all)->GetFlag() & NODE_SPECIAL_VISION);
    EXPECT_EQ(Make("ZERO", "FARCOLLECT 0")->MagnetDist, 0.0f);
    EXPECT_EQ(Make("NOVALUE", "FARCOLLECT")->MagnetDist, -1.0f);
    // DONTNEEDSAVE on the node wins over NEEDSAVE whatever the order.
    EXPECT_FALSE(Make("DONT", "NEEDSAVE", "IT_COLLECT_G", Vec3f(0, 0, 0), "DONTNEEDSAVE")->NeedSave);
    // The rest position is the node's world position at registration.
    EXPECT_EQ(Make("AT", nullptr, "IT_COLLECT_G", Vec3f(1, 2, 3))->RestPos, Vec3f(1, 2, 3));
    // Its flags: a collectable kind, an object agent, its sound class from the object.
    EXPECT_TRUE(plain->HasFlag(KIND_COLLECTABLE));
    EXPECT_TRUE(plain->HasFlag(KIND_OBJECT_AGENT));
    EXPECT_TRUE(plain->ScriptFlags() & AGENT_FLAG_SOUND_CLASS);
    ASSERT_NE(MoveOf(plain), nullptr);
    EXPECT_EQ(MoveOf(plain)->GetGroup(), COLLECT_MOVE_GROUP);
}

TEST_F(CollectTest, TheTakingRuleInItsOrder) {
    Player_G* p = MainPlayer(Vec3f(50, 0, 0));
    const struct {
        bool Taken, Ready, Flying, NoPlayer, Life, FullHealth, Show;
        bool Takes, Refusal;
    } rows[] = {
        {true, true, false, false, false, false, true, false, false},   // taken
        {false, false, false, false, false, false, true, false, false}, // still dropping
        {false, true, true, false, false, false, false, false, false},  // flying, no refusal asked
        {false, true, true, false, false, false, true, true, false},    // flying, the touch
        {false, true, false, true, true, true, false, true, false},     // no player
        {false, true, false, false, true, false, true, true, false},    // a health item, not full
        {false, true, false, false, true, true, false, false, false},   // full: refused silently
        {false, true, false, false, true, true, true, false, true},     // full: the refusal shows
        {false, true, false, false, false, true, true, true, false},    // not a health item
    };
    s32 k = 0;
    for (const auto& r : rows) {
        IT_COLLECT_G* c = Make(("RULE" + std::to_string(k++)).c_str(), nullptr, r.Life ? "IT_LIFE" : "IT_CHEESE");
        ASSERT_NE(c, nullptr);
        c->Taken = r.Taken;
        c->Ready = r.Ready;
        if (r.Flying) c->GotoPlayer(p);
        Health = r.FullHealth ? HealthMax : HealthMax - 1;
        EXPECT_EQ(c->CanTakeThisCollect(r.NoPlayer ? nullptr : p, r.Show), r.Takes) << k;
        EXPECT_EQ(MoveOf(c)->Refusal, r.Refusal) << k;
        if (r.Refusal) {
            EXPECT_EQ(MoveOf(c)->RefusalTimer, 0.0f);
        }
    }
}

TEST_F(CollectTest, CollectingHidesTellsTheMissionsAndRunsTheReactions) {
    Player_G* p = MainPlayer(Vec3f(50, 0, 0));
    IT_COLLECT_G* c = Make("TAKE", "NEEDSAVE\nTT 3");
    Build({{"SON", "TAKE", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 1, 0)}});
    LevelAdvancement_G* adv = Progress();
    adv->StorePosAgent(Agent_ZHdl(c->GetHandle()));
    ASSERT_GE(adv->GetAgentArrayId(Agent_ZHdl(c->GetHandle())), 0);
    // Frozen interactions: nothing happens, and it can be taken later.
    Frozen(true);
    c->Collected(p);
    EXPECT_FALSE(c->Taken);
    EXPECT_FALSE(NodeOf(c)->GetFlag() & NODE_HIDDEN);
    Frozen(false);
    c->GotoPlayer(p);
    c->Collected(p);
    EXPECT_TRUE(c->Taken);
    EXPECT_EQ(MoveOf(c)->GetTargetPlayer(), nullptr);
    EXPECT_TRUE(NodeOf(c)->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(Named("SON")->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(adv->GetAgentArrayId(Agent_ZHdl(c->GetHandle())), -1);
    EXPECT_TRUE(adv->CollectedBits.GetBit(0));
    // Taken: a second touch does nothing; Reset shows it again (not its sons) without moving it.
    EXPECT_FALSE(c->CanTakeThisCollect(p, true));
    c->Reset();
    EXPECT_FALSE(c->Taken);
    EXPECT_FALSE(NodeOf(c)->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(Named("SON")->GetFlag() & NODE_HIDDEN);
}

TEST_F(CollectTest, TheRestoreFormIsNeverBlockedAndPlaysNothing) {
    Scripts->CloneClassDone();
    IT_COLLECT_G* c = Make("SAVED", "NEEDSAVE\nTT 5\nPLAYSOUND", "IT_CHEESE");
    Frozen(true);
    ClearQueue();
    c->Collected(nullptr, true);
    EXPECT_TRUE(c->Taken);
    EXPECT_TRUE(NodeOf(c)->GetFlag() & NODE_HIDDEN);
    EXPECT_TRUE(Queued().empty());               // no text
    EXPECT_FALSE(Progress()->CollectedBits.GetBit(0));  // the missions are not told
}

TEST_F(CollectTest, TheClassWideResets) {
    Player_G* p = MainPlayer(Vec3f(50, 0, 0));
    IT_COLLECT_G* kept = Make("KEPT", "NEEDSAVE");
    IT_COLLECT_G* free1 = Make("FREE1");
    IT_COLLECT_G* free2 = Make("FREE2", nullptr, "IT_COLLECT_G", Vec3f(2, 0, 0));
    for (IT_COLLECT_G* c : {kept, free1}) c->Collected(p);
    IT_COLLECT_G::ResetAllNotSavedCollect();
    EXPECT_TRUE(kept->Taken);
    EXPECT_FALSE(free1->Taken);
    EXPECT_FALSE(NodeOf(free1)->GetFlag() & NODE_HIDDEN);
    // Flights to this player stop and go back to rest; others' flights go on.
    Player_G* other = reinterpret_cast<Player_G*>(this);
    free1->GotoPlayer(p);
    free2->GotoPlayer(other);
    NodeOf(free1)->SetFromWorldTrans(Vec3f(9, 9, 9));
    NodeOf(free1)->Changed();
    NodeOf(free1)->Update();
    IT_COLLECT_G::ResetAllGotoPlayer(p);
    EXPECT_EQ(MoveOf(free1)->GetTargetPlayer(), nullptr);
    EXPECT_EQ(NodeOf(free1)->GetWorldTranslation(), free1->RestPos);
    EXPECT_EQ(MoveOf(free2)->GetTargetPlayer(), other);
    MoveOf(free2)->Target = nullptr;
}

TEST_F(CollectTest, WaitBeforeToTakeDropsEveryCollectableOfTheNode) {
    IT_COLLECT_G* a = Make("TWIN", nullptr, "IT_COLLECT_G", Vec3f(1, 0, 0));
    // A second collectable on the same node.
    auto* b = dynamic_cast<IT_COLLECT_G*>(scripts->NewAgent(Name_Z("IT_COLLECT_G"), nullptr).GetPtr());
    ASSERT_NE(b, nullptr);
    Node_ZHdl h = H(NodeOf(a));
    b->UseNode(h);
    b->RegisterWithGame(Game);
    EXPECT_EQ(IT_COLLECT_G::GetCollect(NodeOf(a)), a);
    IT_COLLECT_G::WaitBeforeToTake(NodeOf(a), 0.7f, Vec3f(0, 1, 0));
    for (IT_COLLECT_G* c : {a, b}) {
        EXPECT_FALSE(c->Ready);
        EXPECT_TRUE(c->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS);
        EXPECT_FLOAT_EQ(MoveOf(c)->DropTimer, 0.7f);
        EXPECT_FLOAT_EQ(MoveOf(c)->DropDuration, 0.7f);
        EXPECT_EQ(MoveOf(c)->DropStart, Vec3f(0, 1, 0));
        EXPECT_TRUE(MoveOf(c)->IsActive());
    }
    // A drop without time lands at once: at rest, full scale, ready.
    IT_COLLECT_G* now = Make("NOW", nullptr, "IT_COLLECT_G", Vec3f(3, 0, 0));
    IT_COLLECT_G::WaitBeforeToTake(NodeOf(now), 0.0f, Vec3f(0, 1, 0));
    EXPECT_TRUE(now->Ready);
    EXPECT_EQ(MoveOf(now)->DropTimer, 0.0f);
    EXPECT_EQ(NodeOf(now)->GetWorldTranslation(), Vec3f(3, 0, 0));
    EXPECT_FLOAT_EQ(MoveOf(now)->ScaleBase, 1.0f);
    IT_COLLECT_G::WaitBeforeToTake(nullptr, 1.0f, Vec3f(0, 0, 0));  // nothing
    b->UnRegisterFromGame(Game);
}

TEST_F(CollectTest, TheSaveRestoresOnlyTheSavedBitsBelowFiveHundred) {
    std::vector<IT_COLLECT_G*> made;
    for (s32 i = 0; i < 520; ++i) made.push_back(Make(("S" + std::to_string(i)).c_str(), i == 3 ? nullptr : "NEEDSAVE"));
    BitArray_Z bits;
    bits.SetSize(LevelAdvancement_G::NB_LEVEL_BITS);
    for (s32 i : {2, 3, 499}) bits.SetBit(i);
    IT_COLLECT_G::SetCollectedFromSave(bits);
    for (s32 i = 0; i < 520; ++i) EXPECT_EQ(made[i]->Taken, i == 2 || i == 499) << i;
    EXPECT_TRUE(NodeOf(made[2])->GetFlag() & NODE_HIDDEN);
    // An empty list: every class-wide call returns at once.
    for (IT_COLLECT_G* c : made) c->UnRegisterFromGame(Game);
    EXPECT_EQ(IT_COLLECT_G::STC_Instances().GetSize(), 0u);
    IT_COLLECT_G::SetCollectedFromSave(bits);
    IT_COLLECT_G::ResetAllNotSavedCollect();
    IT_COLLECT_G::ResetAllGotoPlayer(nullptr);
}

TEST_F(CollectTest, ThePlainPickUpHidesTheNodeAloneAndTellsTheAgent) {
    Build({{"PLAINITEM", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)},
           {"PLAINSON", "PLAINITEM", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 1, 0)}});
    auto* item = dynamic_cast<ObjectAgent_G*>(scripts->NewAgent(Name_Z("ObjectAgent_G"), nullptr).GetPtr());
    ASSERT_NE(item, nullptr);
    Node_ZHdl h = H(Named("PLAINITEM"));
    item->UseNode(h);
    // Its mover is the collectables' one, and no Lod mover.
    EXPECT_NE(dynamic_cast<IT_COLLECTMove_G*>(item->GetObjectMove().GetPtr()), nullptr);
    EXPECT_TRUE(item->HasFlag(KIND_OBJECT_AGENT));
    EXPECT_FALSE(item->HasFlag(KIND_COLLECTABLE));
    item->Collected(nullptr);
    EXPECT_TRUE(Named("PLAINITEM")->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(Named("PLAINSON")->GetFlag() & NODE_HIDDEN);
    item->SwapMessageList();
    EXPECT_EQ(item->Message(MSG_OBJECT_COLLECTED), 1);
}

TEST_F(CollectTest, TheMagnetSweepFollowsTheListAsCollectablesComeGoAndMove) {
    CameraAt(Vec3f(0, 1, 0));
    Player_G* hero = MainPlayer(Vec3f(0, 0, 0));
    ASSERT_NE(hero, nullptr);
    PlayerMove_G* sweep = dynamic_cast<PlayerMove_G*>(hero->GetCreatureMove());
    ASSERT_NE(sweep, nullptr);
    auto flies = [&](IT_COLLECT_G* c) { return MoveOf(c)->GetTargetPlayer() == hero; };
    std::vector<IT_COLLECT_G*> all;
    // Every flight stopped (each back at its rest place).
    auto land = [&] {
        for (IT_COLLECT_G* c : all) MoveOf(c)->SetTargetPlayer(nullptr);
    };
    // Only a collectable its mover found near the camera is drawn: each steps once first.
    auto sweepNow = [&] {
        for (IT_COLLECT_G* c : all) StepMove(c, 0.02f);
        sweep->UpdateCollectNear();
    };
    // Within its distance it flies; out of it, or without a distance, it stays.
    IT_COLLECT_G* nearOne = Make("SWEEP_NEAR", "FARCOLLECT 1", "IT_COLLECT_G", Vec3f(0.5f, 0, 0));
    IT_COLLECT_G* outOne = Make("SWEEP_OUT", "FARCOLLECT 0.4", "IT_COLLECT_G", Vec3f(0.5f, 0, 0));
    IT_COLLECT_G* none = Make("SWEEP_NONE", nullptr, "IT_COLLECT_G", Vec3f(0.2f, 0, 0));
    all = {nearOne, outOne, none};
    sweepNow();
    EXPECT_TRUE(flies(nearOne));
    EXPECT_FALSE(flies(outOne));
    EXPECT_FALSE(flies(none));
    land();
    // One registered after the sweep ran is seen by the next sweep.
    IT_COLLECT_G* later = Make("SWEEP_LATER", "FARCOLLECT 2", "IT_COLLECT_G", Vec3f(0, 0, 1.5f));
    all.push_back(later);
    sweepNow();
    EXPECT_TRUE(flies(later));
    EXPECT_TRUE(flies(nearOne));
    land();
    // One moved into reach (its node moved, not its record) is drawn.
    IT_COLLECT_G::ChangePos(NodeOf(outOne), Vec3f(0.3f, 0, 0));
    IT_COLLECT_G::ChangePos(NodeOf(nearOne), Vec3f(0, 0, 2));
    sweepNow();
    EXPECT_TRUE(flies(outOne));
    EXPECT_FALSE(flies(nearOne));
    land();
    // One gone from the list (its mover with it): the ones after it are still found in their
    // new places.
    outOne->UnRegisterFromGame(Game);
    EXPECT_EQ(Listed(), (std::vector<IT_COLLECT_G*>{nearOne, none, later}));
    all = {nearOne, none, later};
    IT_COLLECT_G::ChangePos(NodeOf(later), Vec3f(0, 0, 1));
    sweepNow();
    EXPECT_TRUE(flies(later));
    EXPECT_FALSE(flies(none));
    land();
}

TEST_F(CollectTest, TheMagnetSweepSeesACollectableItsParentMovedSinceItsPositionWasKept) {
    CameraAt(Vec3f(20, 1, 0));
    Player_G* hero = MainPlayer(Vec3f(0, 0, 0));
    ASSERT_NE(hero, nullptr);
    PlayerMove_G* sweep = dynamic_cast<PlayerMove_G*>(hero->GetCreatureMove());
    ASSERT_NE(sweep, nullptr);
    Build({{"SWEEP_GROUP", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
    Node_Z* group = Named("SWEEP_GROUP");
    // It does not turn: a step near the camera leaves its node as it was.
    IT_COLLECT_G* c = Collectable("SWEEP_UNDER", Vec3f(2, 0, 0), "FARCOLLECT 1\nNOANIM", nullptr, "IT_COLLECT_G", "SWEEP_GROUP");
    ASSERT_NE(c, nullptr);
    const IT_COLLECTMove_G* m = MoveOf(c);
    // Far and idle: its mover keeps its place. The camera comes near: one step finds it near and
    // keeps the place (its node did not move); out of reach, the sweep leaves it.
    StepMove(c, 0.02f);
    ASSERT_GE(m->GetSlot(), 0);
    ASSERT_TRUE(IT_COLLECTMove_G::GetKeptPositions().Kept[m->GetSlot()]);
    CameraAt(Vec3f(0, 1, 0));
    StepMove(c, 0.02f);
    EXPECT_FALSE(c->CollectFarFormCamera());
    EXPECT_TRUE(IT_COLLECTMove_G::GetKeptPositions().Kept[m->GetSlot()]);
    sweep->UpdateCollectNear();
    EXPECT_EQ(m->GetTargetPlayer(), nullptr);
    // The group brings it within reach: the kept place is no longer its node's, the sweep reads
    // the node and draws it.
    group->SetTranslation(Vec3f(-1.5f, 0, 0));
    group->Changed();
    group->Update();
    EXPECT_FALSE(IT_COLLECTMove_G::GetKeptPositions().Kept[m->GetSlot()]);
    sweep->UpdateCollectNear();
    EXPECT_EQ(m->GetTargetPlayer(), hero);
    MoveOf(c)->SetTargetPlayer(nullptr);
    // Far and idle out of reach again, kept there: the sweep leaves it.
    group->SetTranslation(Vec3f(0, 0, 0));
    group->Changed();
    group->Update();
    CameraAt(Vec3f(20, 1, 0));
    StepMove(c, 0.02f);
    EXPECT_TRUE(IT_COLLECTMove_G::GetKeptPositions().Kept[m->GetSlot()]);
    sweep->UpdateCollectNear();
    EXPECT_EQ(m->GetTargetPlayer(), nullptr);
}
