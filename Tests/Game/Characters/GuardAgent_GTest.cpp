// The guards: the sight check's table of positions around the range and the idle and reacting
// cones with clear and blocked rays, the lengthening range, the reports, the killer and the
// blindness, the delays of the next check, the link-node gate, the animation part; and the
// reaction manipulator's sighting, end, catch and release with the head turns.
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/PlayableCharacters_G.h"
#include "Tests/Game/Characters/GuardFixture.h"

namespace {
// The point at distance d from the origin, a degrees off the +z axis (toward +x).
Vec3f GuardAt(f32 d, f32 degrees) {
    const f32 a = degrees * 3.14159265f / 180.0f;
    return Vec3f(d * std::sin(a), 0.0f, d * std::cos(a));
}
struct GuardSightWorld {
    std::map<Node_Z*, Node_Z*> Links;
    bool Inside = false;
    bool Carried = false;
};
GuardSightWorld* gGuardSightWorld = nullptr;
}  // namespace

class GuardSightTest : public GuardTest {
protected:
    // A guard on a node whose skeleton has a chain of bones 0.1 apart ending at the link bone, and the eye spheres
    // "YEUX" and "NUQUE", the eyes looking along the skeleton's +x.
    GuardAgent_G* EyedGuard(const Vec3f& p) {
        // LINK is the standard bone 17.
        const std::vector<std::string> names = {"SOL", "HIPS", "BASDOS", "MILDOS", "TETE", "LINK"};
        std::vector<int> parents;
        for (size_t i = 0; i < names.size(); ++i) parents.push_back(static_cast<int>(i) - 1);
        SkelBlock b = SkelBlock::Tree(names, parents);
        for (BoneRecord& r : b.Bones) r.Translation[1] = 0.1f;
        SkelSphere eyes, nape;
        eyes.Center[0] = 0.1f;
        eyes.Center[1] = 1.5f;
        eyes.Name = Name_Z("YEUX").ID;
        nape.Center[0] = -0.1f;
        nape.Center[1] = 1.5f;
        nape.Name = Name_Z("NUQUE").ID;
        b.Spheres2 = {eyes, nape};
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("GUARD"));
        Node_Z* n = h;
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("CreatureSkin"), Name_Z("GUARD")).GetPtr());
        n->SetObject(o);
        o->SetType(OBJ_SKIN);
        o->EnableFlag(CREATURE_OBJ_SKELETON);
        n->EnableFlag(NODE_ANIMATED);
        std::vector<BaseObject_ZHdl> made = LoadRecords({SkelResource("EYEDSKEL", b)});
        if (made.empty()) return nullptr;
        if (Skel_Z* sk = dynamic_cast<Skel_Z*>(made[0].GetPtr())) sk->Update();
        n->SetObjectDatas(ObjectDatas_ZHdl(made[0]));
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        GuardAgent_G* g = dynamic_cast<GuardAgent_G*>(scripts->NewAgent("GuardAgent_G").GetPtr());
        g->UseNode(h);
        if (PlayAnim_Z* pl = g->GetAnimPlayer())
            if (!pl->GetSkel()) pl->SetNode(h);
        g->RegisterWithGame(Game);
        return g;
    }
    void SetUp() override {
        GuardTest::SetUp();
        gGuardSightWorld = &W;
        gCommandHooks.GetLinkedNode = [](Node_Z* n) -> Node_Z* {
            auto it = gGuardSightWorld->Links.find(n);
            return it == gGuardSightWorld->Links.end() ? nullptr : it->second;
        };
        gCommandHooks.IsPlayerInside = [](Agent_Z*) { return gGuardSightWorld->Inside; };
        gGuardHooks.IsCarriedByPlayer = [](Agent_Z*) { return gGuardSightWorld->Carried; };
    }
    void TearDown() override {
        gGuardSightWorld = nullptr;
        GuardTest::TearDown();
    }
    GuardSightWorld W;
};

TEST_F(GuardSightTest, InSightFollowsItsRules) {
    const f32 range = 2.0f;
    // Squared lengths against range squared and 1e-6; the front's height does not count and it is
    // not normalised.
    EXPECT_FLOAT_EQ(GuardAgent_G::InSight({0, 5, 1}, {0, 0, 0}, {0, 0, 1}, range), 1.0f);
    EXPECT_FLOAT_EQ(GuardAgent_G::InSight({0, 0, 2}, {0, 0, 0}, {0, 0, 1}, range), 0.0f);
    EXPECT_FLOAT_EQ(GuardAgent_G::InSight({0, 0, 0.0005f}, {0, 0, 0}, {0, 0, 1}, range), 0.0f);
    EXPECT_FLOAT_EQ(GuardAgent_G::InSight({0, 0, -1}, {0, 0, 0}, {0, 0, 1}, range), 0.0f);
    EXPECT_FLOAT_EQ(GuardAgent_G::InSight({1, 0, 1}, {0, 0, 0}, {0, 7, 2}, range), 2.0f / std::sqrt(2.0f));
}

// Positions around the range and the two cones, with the rays clear or blocked.
TEST_F(GuardSightTest, TableOfPositionsAroundRangeAndCones) {
    const struct {
        f32 Dist, Degrees;
        bool Reacting, Blocked, Seen, Danger;
    } cases[] = {
        {1.9f, 0, false, false, true, true},    {2.1f, 0, false, false, false, false},
        {1.9f, 0, false, true, false, true},    {1.5f, 10, false, false, true, true},
        {1.5f, 15, false, false, false, false}, {1.5f, 15, true, false, true, true},
        {1.5f, 25, true, false, false, false},  {2.2f, 0, true, false, true, true},
        {1.5f, 15, true, true, false, true},    {1.5f, 180, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Dist << " at " << c.Degrees << (c.Reacting ? " reacting" : "")
                                        << (c.Blocked ? " blocked" : ""));
        GuardAgent_G* g = Guard();
        ASSERT_NE(g, nullptr);
        PlayerMove_G* p = Player(GuardAt(c.Dist, c.Degrees));
        ASSERT_NE(p, nullptr);
        Node_Z* wall = c.Blocked ? Blocker(0.5f * c.Dist * std::cos(c.Degrees * 3.14159265f / 180.0f),
                                           0.5f * c.Dist * std::sin(c.Degrees * 3.14159265f / 180.0f))
                                 : nullptr;
        if (c.Reacting) g->GetGuardMove()->SeeTime = 0.5f;
        EXPECT_FLOAT_EQ(g->RunSightCheck(), GUARD_CHECK_DELAY);
        EXPECT_EQ(g->LastSees, c.Seen);
        EXPECT_EQ(g->LastDanger, c.Danger);
        EXPECT_EQ(p->SightGuards.GetSize(), c.Seen ? 1 : 0);
        EXPECT_EQ(p->DangerGuards.GetSize(), c.Danger ? 1 : 0);
        // The guard's node takes part in collision again after the rays.
        EXPECT_TRUE(g->GetNode()->GetFlag() & NODE_COLLIDES);
        // The wall stays filed in the world (deleting a filed node would leave the grid a dangling
        // entry); out of the collision queries it blocks nothing more.
        if (wall) wall->DisableFlag(NODE_COLLIDES);
        gData.ClassMgr->DeleteHandle(p->FastAgent->GetHandle());
        gData.ClassMgr->DeleteHandle(g->GetHandle());
    }
}

TEST_F(GuardSightTest, CarriedObjectDoesNotBlockOtherObjectsDo) {
    GuardAgent_G* g = Guard();
    PlayerMove_G* p = Player({0, 0, 1.5f});
    Node_Z* wall = Blocker(0.75f);
    Agent_Z* item = AgentOn(wall, KIND_CARRIABLE_ITEM);
    ASSERT_NE(item, nullptr);
    W.Carried = true;
    g->RunSightCheck();
    EXPECT_TRUE(g->LastSees);
    W.Carried = false;
    g->RunSightCheck();
    EXPECT_FALSE(g->LastSees);
    // Once out of sight it leaves the player's list; in danger it stays, listed once.
    EXPECT_EQ(p->SightGuards.GetSize(), 0);
    EXPECT_EQ(p->DangerGuards.GetSize(), 1);
}

TEST_F(GuardSightTest, ReactingGuardLengthensItsRangeForGood) {
    GuardAgent_G* g = Guard();
    Player({0, 0, 1.0f});
    g->RunSightCheck();
    EXPECT_FLOAT_EQ(g->SeeDist, 2.0f);
    g->GetGuardMove()->SeeTime = 0.1f;
    for (s32 i = 0; i < 10; ++i) g->RunSightCheck();
    EXPECT_NEAR(g->SeeDist, 5.0f, 1e-4f);
    // A player at 4.5 straight ahead is seen by the idle guard afterwards.
    g->GetGuardMove()->SeeTime = 0.0f;
    Place(MoveOf(Creatures_G::GetIndAgent(Creatures_G::GetAgentCount() - 1)), {0, 0, 4.5f});
    g->RunSightCheck();
    EXPECT_TRUE(g->LastSees);
}

TEST_F(GuardSightTest, DontCatchReactsAndEndangersButNeverEntersTheSightList) {
    GuardAgent_G* g = Guard();
    PlayerMove_G* p = Player({0, 0, 1.0f});
    g->DontCatch = true;
    g->RunSightCheck();
    EXPECT_TRUE(g->LastSees);
    EXPECT_EQ(p->SightGuards.GetSize(), 0);
    EXPECT_EQ(p->DangerGuards.GetSize(), 1);
    EXPECT_TRUE(g->GetGuardMove()->IsActive());
}

TEST_F(GuardSightTest, KillerSeesAnywhereOnceGraceIsOver) {
    GuardAgent_G* g = Guard();
    PlayerMove_G* p = Player({30, 0, -30});
    Blocker(-10.0f, 10.0f);
    g->Kills = true;
    p->UnseenTime = 0.4f;
    g->RunSightCheck();
    EXPECT_FALSE(g->LastSees);
    p->UnseenTime = 0.0f;
    g->RunSightCheck();
    EXPECT_TRUE(g->LastSees);
    EXPECT_FALSE(g->LastDanger);
    EXPECT_EQ(p->SightGuards.GetSize(), 1);
}

TEST_F(GuardSightTest, NextCheckDelays) {
    GuardAgent_G* g = Guard();
    // No player.
    EXPECT_FLOAT_EQ(g->RunSightCheck(), GUARD_CHECK_DELAY_NO_PLAYER);
    PlayerMove_G* p = Player({0, 0, 1.0f});
    EXPECT_FLOAT_EQ(g->RunSightCheck(), GUARD_CHECK_DELAY);
    // Blind near and far.
    g->Blind = true;
    EXPECT_FLOAT_EQ(g->RunSightCheck(), GUARD_CHECK_DELAY_BLIND_NEAR);
    EXPECT_FALSE(g->LastSees);
    EXPECT_FALSE(g->LastDanger);
    Place(p, {0, 0, 3.5f});
    EXPECT_FLOAT_EQ(g->RunSightCheck(), GUARD_CHECK_DELAY);
    g->Blind = false;
    // Hidden: 5 s, and the reaction stops.
    g->GetGuardMove()->Activate();
    g->GetNode()->EnableFlag(NODE_HIDDEN);
    EXPECT_FLOAT_EQ(g->RunSightCheck(), GUARD_CHECK_DELAY_HIDDEN);
    EXPECT_FALSE(g->GetGuardMove()->IsActive());
}

TEST_F(GuardSightTest, KitchenBoyIsNeverWatched) {
    gData.ClassMgr->RegisterClass("P_FENWOR", "Player_G", P_FENWOR::NewObject);
    GuardAgent_G* g = Guard();
    CreaturesMove_G* boy = MoveOf(NewCreature("P_FENWOR", false, "HERO", false));
    ASSERT_NE(boy, nullptr);
    Place(boy, {0, 0, 1.0f});
    EXPECT_FLOAT_EQ(g->RunSightCheck(), GUARD_CHECK_DELAY_NO_PLAYER);
    EXPECT_FALSE(g->LastSees);
}

TEST_F(GuardSightTest, SightLoopRunsOnTimedMessagesAndBlindnessFollowsMessages) {
    GuardAgent_G* g = Guard();
    Player({0, 0, 1.0f});
    // The first check runs in the next update and asks for the next one 0.1 s later.
    scripts->Update(Dt);
    EXPECT_TRUE(g->LastSees);
    const ABC_Message* t = scripts->GetTimedMessages();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Msg, GUARD_MSG_SIGHT);
    EXPECT_NEAR(t->Time, GUARD_CHECK_DELAY, 1e-5f);
    g->Receive(GUARD_MSG_BLIND, BaseObject_ZHdl(), GUARD_MSG_PARAM);
    scripts->Update(Dt);
    EXPECT_TRUE(g->Blind);
    for (s32 i = 0; i < 20; ++i) scripts->Update(Dt);
    EXPECT_TRUE(g->Blind);
    EXPECT_FALSE(g->LastSees);
    g->Receive(GUARD_MSG_UNBLIND, BaseObject_ZHdl(), GUARD_MSG_PARAM);
    scripts->Update(Dt);
    EXPECT_FALSE(g->Blind);
    for (s32 i = 0; i < 10; ++i) scripts->Update(Dt);
    EXPECT_TRUE(g->LastSees);
}

TEST_F(GuardSightTest, CanSeeThroughLinkNodesAndDetectVolumes) {
    GuardAgent_G* g = Guard();
    Node_Z* node = g->GetNode();
    EXPECT_TRUE(GuardAgent_G::CanSee(node));
    Node_Z* link = CreatureNode("VOLUME", false);
    W.Links[node] = link;
    EXPECT_TRUE(GuardAgent_G::CanSee(node));
    Agent_Z* plain = AgentOn(link, KIND_DETECT_VOLUME);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(GuardAgent_G::CanSee(node));
    plain->EnableKindFlag(KIND_SIGHT_VOLUME);
    W.Inside = false;
    EXPECT_FALSE(GuardAgent_G::CanSee(node));
    W.Inside = true;
    EXPECT_TRUE(GuardAgent_G::CanSee(node));
    // The volume's object has no material at 0 yet; then the material of the index given.
    EXPECT_EQ(GuardAgent_G::GetVolumeMaterial(node, 0).GetPtr(), nullptr);
    gData.ClassMgr->RegisterClass("CollisionVol_Z", "Object_Z", CollisionVol_Z::NewObject);
    CollisionVol_Z* vol = static_cast<CollisionVol_Z*>(gData.ClassMgr->NewObject(Name_Z("CollisionVol_Z")).GetPtr());
    ASSERT_NE(vol, nullptr);
    link->SetObject(vol);
    const BaseObject_ZHdl mat = gData.ClassMgr->NewObject(Name_Z("Node_Z"));
    vol->GetMatAnims().Add(MaterialAnim_ZHdl(mat));
    EXPECT_EQ(GuardAgent_G::GetVolumeMaterial(node, 0).GetValue(), mat.GetValue());
    EXPECT_EQ(GuardAgent_G::GetVolumeMaterial(node, 1).GetPtr(), nullptr);
    EXPECT_EQ(GuardAgent_G::GetVolumeMaterial(node, -1).GetPtr(), nullptr);
    plain->DisableKindFlag(KIND_SIGHT_VOLUME);
    EXPECT_EQ(GuardAgent_G::GetVolumeMaterial(node, 0).GetPtr(), nullptr);
    plain->EnableKindFlag(KIND_SIGHT_VOLUME);
    // A guard behind a closed volume sees nothing.
    PlayerMove_G* p = Player({0, 0, 1.0f});
    W.Inside = false;
    g->RunSightCheck();
    EXPECT_FALSE(g->LastSees);
    EXPECT_EQ(p->DangerGuards.GetSize(), 0);
}

TEST_F(GuardSightTest, AnimationPartFromLatestPartMessageBeforeTime) {
    Animation_Z* watch = Anim(GUARD_ANIM_WATCH, 4.0f, {{0.0f, 224}, {1.0f, 225}, {2.0f, 226}, {3.0f, 227}, {3.5f, 5}});
    GuardAgent_G* g = Guard();
    PlayAnim_Z* pl = g->GetAnimPlayer();
    ASSERT_NE(pl, nullptr);
    const struct {
        f32 Time;
        s32 Part;
    } cases[] = {{0.0f, 0}, {0.5f, 0}, {1.0f, 0}, {1.5f, 1}, {2.5f, 2}, {3.9f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time);
        MixAnim_Z& l = pl->GetLayer(0);
        l.Anim = Animation_ZHdl(watch->GetHandle());
        l.CurTime = c.Time;
        l.Flags &= ~MixAnim_Z::TRANSITION;
        EXPECT_EQ(g->GetAnimationPart(), c.Part);
    }
}

TEST_F(GuardSightTest, UserDefineKeywordsNodeLinesWin) {
    GuardAgent_G* g = Guard();
    UserDefine_Z text;
    const char raw[] = "SEE_DIST 3.5\nkills\nGUARDDISTMIN 1.25\nGUARDVALUEMAX\nDONT_CATCH\nUNKNOWN 9";
    ASSERT_TRUE(text.GetCmd().Set(raw, sizeof raw - 1));
    g->InterPretUserDefine(&text);
    EXPECT_FLOAT_EQ(g->SeeDist, 3.5f);
    EXPECT_TRUE(g->Kills);
    EXPECT_FLOAT_EQ(g->KillTime, 0.5f);
    EXPECT_FLOAT_EQ(g->GuardDistMin, 1.25f);
    EXPECT_FLOAT_EQ(g->GuardValueMax, -1.0f);
    EXPECT_TRUE(g->DontCatch);
    UserDefine_Z second;
    const char raw2[] = "KILLS 2\nSEE_DIST 1";
    ASSERT_TRUE(second.GetCmd().Set(raw2, sizeof raw2 - 1));
    g->InterPretUserDefine(&second);
    EXPECT_FLOAT_EQ(g->KillTime, 2.0f);
    EXPECT_FLOAT_EQ(g->SeeDist, 1.0f);
    // Registration restores the defaults first.
    g->SetDefaults();
    EXPECT_FLOAT_EQ(g->SeeDist, 2.0f);
    EXPECT_FALSE(g->Kills);
}

TEST_F(GuardSightTest, EyesFromTheSkeletonsSpheresAndTheLinkBone) {
    GuardAgent_G* g = EyedGuard({0, 0, 0});
    ASSERT_NE(g, nullptr);
    // The player's height: its body ray, from eyes above, ends above the floor.
    ParameterValues[CREATURE_PARAM_BASE + 40] = 0.5f;
    PlayerMove_G* p = Player({1.5f, 0, 0});
    g->RunSightCheck();
    EXPECT_NEAR(g->EyePos.x, 0.1f, 1e-5f);
    EXPECT_NEAR(g->EyePos.y, 1.5f, 1e-5f);
    EXPECT_NEAR(g->EyeFront.x, 1.0f, 1e-5f);
    EXPECT_NEAR(g->EyeFront.z, 0.0f, 1e-5f);
    EXPECT_TRUE(g->LastDanger);
    EXPECT_TRUE(g->LastSees);
    // Straight ahead of the node but not of the eyes: unseen.
    Place(p, {0, 0, 1.5f});
    g->RunSightCheck();
    EXPECT_FALSE(g->LastSees);
    // Bone 17 through the node's matrix; a skeleton of 5 bones and no agent give none.
    Vec3f pos;
    Quat rot;
    ASSERT_TRUE(GuardAgent_G::GetLinkPosAndRot(pos, rot, H(g->GetNode())));
    BoneNode_Z* bone = g->GetAnimPlayer()->GetSkel()->GetBoneNode(GUARD_LINK_BONE);
    EXPECT_NEAR(pos.y, bone->GetWorldTranslation().y, 1e-5f);
    EXPECT_GT(pos.y, 0.5f);
    GuardAgent_G* small = Guard({3, 0, 0});
    EXPECT_FALSE(GuardAgent_G::GetLinkPosAndRot(pos, rot, H(small->GetNode())));
    EXPECT_FALSE(GuardAgent_G::GetLinkPosAndRot(pos, rot, H(CreatureNode("BARE", false))));
    ParameterValues[CREATURE_PARAM_BASE + 40] = 0.0f;
}

TEST_F(GuardSightTest, UpdateGuardParametersReplacesOnlyPositiveOverrides) {
    GuardAgent_G* g = Guard();
    g->GuardDistMin = 1.5f;
    g->GuardValueMax = 4.0f;
    f32 dmin = 1, dmax = 2, vmin = 3, vmax = 5;
    g->UpdateGuardParameters(&dmin, &dmax, &vmin, &vmax);
    EXPECT_FLOAT_EQ(dmin, 1.5f);
    EXPECT_FLOAT_EQ(dmax, 2.0f);
    EXPECT_FLOAT_EQ(vmin, 3.0f);
    EXPECT_FLOAT_EQ(vmax, 4.0f);
}

TEST_F(GuardSightTest, GuardListHoldsEachOnceAndFreesWhenEmpty) {
    GuardAgent_G* a = Guard();
    GuardAgent_G* b = Guard({3, 0, 0});
    ASSERT_EQ(GuardAgent_G::instances.GetSize(), 2u);
    a->AddToStaticList();
    EXPECT_EQ(GuardAgent_G::instances.GetSize(), 2u);
    gData.ClassMgr->DeleteHandle(a->GetHandle());
    ASSERT_EQ(GuardAgent_G::instances.GetSize(), 1u);
    EXPECT_EQ(GuardAgent_G::instances[0], b);
    gData.ClassMgr->DeleteHandle(b->GetHandle());
    EXPECT_EQ(GuardAgent_G::instances.GetSize(), 0u);
    EXPECT_EQ(GuardAgent_G::instances.GetArrayPtr(), nullptr);
}

// ---- the reaction manipulator ----

class GuardMoveTest : public GuardTest {
protected:
    void SetUp() override {
        GuardTest::SetUp();
        Anim(GUARD_ANIM_WATCH, 4.0f, {{0.0f, 224}, {2.0f, 226}});
        for (s32 part = 0; part < 4; ++part) {
            Anim(GUARD_ANIM_SEE + part, 1.0f);
            Anim(GUARD_ANIM_END + part, 0.5f);
        }
        Anim(GUARD_ANIM_CATCH, 1.0f);
        Anim(GUARD_ANIM_CATCH_LOOP, 1.0f);
        Anim(GUARD_ANIM_RELEASE, 0.6f);
        G = Guard();
        M = G->GetGuardMove();
        P = Player({0, 0, 1});
        gGuardSeqCalls.clear();
    }
    void Frames(f32 seconds) {
        for (f32 t = 0.0f; t < seconds - 1e-4f; t += Dt) M->Update(Dt);
    }
    GuardAgent_G* G = nullptr;
    GuardMove_G* M = nullptr;
    PlayerMove_G* P = nullptr;
};

TEST_F(GuardMoveTest, SeesPlayerStartsSightingOfCurrentPartOnce) {
    ASSERT_NE(M, nullptr);
    MixAnim_Z& l = G->GetAnimPlayer()->GetLayer(0);
    l.Anim = G->GetAnimation(GUARD_ANIM_WATCH);
    l.CurTime = 2.5f;
    l.Flags &= ~MixAnim_Z::TRANSITION;
    M->SeesPlayer();
    EXPECT_TRUE(M->IsActive());
    EXPECT_EQ(M->AnimPart, 2);
    EXPECT_FLOAT_EQ(M->WatchAnimTime, 2.5f);
    Frames(0.2f);
    M->SeesPlayer();
    EXPECT_EQ(Started(G), std::vector<s32>({GUARD_ANIM_SEE + 2}));
}

TEST_F(GuardMoveTest, EndWaitsThenPlaysEndAndResumesWatch) {
    MixAnim_Z& l = G->GetAnimPlayer()->GetLayer(0);
    l.Anim = G->GetAnimation(GUARD_ANIM_WATCH);
    l.CurTime = 2.5f;
    M->SeesPlayer();
    Frames(0.5f);
    M->End();
    EXPECT_FALSE(M->Ending);
    Frames(0.3f);
    M->End();
    EXPECT_TRUE(M->Ending);
    EXPECT_FLOAT_EQ(M->EndAnimTime, 0.5f);
    // 0.3 s more before the end animation.
    gGuardSeqCalls.clear();
    Frames(0.3f);
    EXPECT_TRUE(Started(G).empty());
    Frames(0.02f);
    EXPECT_EQ(Started(G), std::vector<s32>({GUARD_ANIM_END + 2}));
    // While ending the head turns back.
    EXPECT_TRUE(CreaturesMove_G::LastHeadTurnReturning);
    EXPECT_FLOAT_EQ(M->SeeTime, 0.0f);
    Frames(0.52f);
    ASSERT_EQ(Started(G), std::vector<s32>({GUARD_ANIM_END + 2, GUARD_ANIM_WATCH}));
    const SeqAnim_Z& watch = gGuardSeqCalls.back().Entry;
    EXPECT_FLOAT_EQ(watch.StartTime, 2.5f);
    EXPECT_FLOAT_EQ(watch.BlendFactor, 0.1f);
    EXPECT_FALSE(watch.NoLoop);
    EXPECT_FALSE(M->Ending);
    EXPECT_FALSE(M->IsActive());
    // The head turned toward the player all along, and back while ending.
    EXPECT_GT(CreaturesMove_G::HeadTurnCalls, 40);
}

TEST_F(GuardMoveTest, CatchHoldsWhileCaughtThenReleases) {
    M->SeesPlayer();
    Frames(0.2f);
    G->CatchRat();
    EXPECT_TRUE(M->Catching);
    EXPECT_EQ(Started(G).back(), GUARD_ANIM_CATCH);
    // While the player is still being seen nothing happens, the head included.
    P->SetCurrentState(SEENBYHUMAN);
    s32 heads = CreaturesMove_G::HeadTurnCalls;
    Frames(0.2f);
    EXPECT_FALSE(M->CatchLoopStarted);
    EXPECT_EQ(CreaturesMove_G::HeadTurnCalls, heads);
    // Caught: the holding loop, once, and no head turn.
    P->SetCurrentState(CAUGHTBYHUMAN);
    Frames(0.5f);
    EXPECT_TRUE(M->CatchLoopStarted);
    EXPECT_EQ(Started(G), std::vector<s32>({GUARD_ANIM_SEE, GUARD_ANIM_CATCH, GUARD_ANIM_CATCH_LOOP}));
    EXPECT_EQ(CreaturesMove_G::HeadTurnCalls, heads);
    // Any other state: the release for its duration, then the reaction's values again.
    P->SetCurrentState(WAIT);
    M->Update(Dt);
    EXPECT_FALSE(M->Catching);
    EXPECT_EQ(Started(G).back(), GUARD_ANIM_RELEASE);
    EXPECT_FLOAT_EQ(M->ReleaseTime, 0.6f);
    Frames(0.56f);
    EXPECT_EQ(CreaturesMove_G::HeadTurnCalls, heads);
    Frames(0.1f);
    EXPECT_FLOAT_EQ(M->ReleaseTime, 0.0f);
    EXPECT_GT(CreaturesMove_G::HeadTurnCalls, heads);
    EXPECT_GT(M->SeeTime, 0.7f);
    M->End();
    EXPECT_TRUE(M->Ending);
}

// Without a player mover any more, a catching guard lets go.
TEST_F(GuardMoveTest, CatchingWithoutPlayerReleases) {
    M->SeesPlayer();
    G->CatchRat();
    gData.ClassMgr->DeleteHandle(P->FastAgent->GetHandle());
    M->Update(Dt);
    EXPECT_FALSE(M->Catching);
    EXPECT_EQ(Started(G).back(), GUARD_ANIM_RELEASE);
}
