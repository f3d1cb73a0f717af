// Games: cameras, players and their placement, activation messages, agents of the node tree,
// sub-levels, stream answers and cutscene slots, over recording doubles.
#include "Engine/Runtime/Games/Game_Z.h"

#include <cmath>

#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Tests/Engine/Runtime/GameFixtures.h"

namespace {

class Game_ZTest : public GameTest {};

TEST_F(Game_ZTest, CamerasGetNodesCameraObjectsAndAgentsOfTheClassOrTheFallBack) {
    World_ZHdl w = NewWorld("LEVEL");
    NewNode("Start_Base", w->Root, Vec3f(4, 1, 6));
    // No such class is registered, which forces the fallback checked below.
    mgr->AddGame(w, "LEVEL", 2, false, Name_Z("NoSuchCamera"));
    Game_Z* g = GameOf(w);
    ASSERT_NE(g, nullptr);
    // One camera per player. The assert guards the indexing in the loop.
    ASSERT_EQ(g->CameraNodes.GetSize(), 2);
    for (s32 i = 0; i < 2; ++i) {
        char name[64];
        // The name is built from the world's name and the viewport: LEVEL_CAMERA_VP_0, then
        // LEVEL_CAMERA_VP_1.
        snprintf(name, sizeof(name), "LEVEL_CAMERA_VP_%d", static_cast<int>(i));
        Node_Z* n = g->CameraNodes[i];
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->GetName(), Name_Z(name));
        EXPECT_NE(As<Camera_Z>(n->GetObject()->GetHandle()), nullptr);
        EXPECT_EQ(n->GetParent(), static_cast<Node_Z*>(w->Root));
        // The camera takes x = 4 and z = 6 from Start_Base.
        EXPECT_FLOAT_EQ(n->GetWorldTranslation().x, 4.0f);
        EXPECT_FLOAT_EQ(n->GetWorldTranslation().z, 6.0f);
        RecCam* cam = As<RecCam>(g->CameraAgents[i]);
        ASSERT_NE(cam, nullptr);  // "CameraAgent_Z" stood in for the unknown class
        EXPECT_EQ(cam->GetNode(), g->CameraNodes[i]);
        EXPECT_EQ(cam->Registered, 1);
    }
    EXPECT_EQ(g->GetNbVp(), 2);
    // Set up but not yet shown: the viewport count is known while the first viewport is still -1.
    EXPECT_EQ(g->GetFirstVp(), -1);
    // A second set-up changes nothing.
    g->SetGamePlayerNb(4, true, Name_Z("CameraAgent_Z"));
    // The later request for four players is ignored.
    EXPECT_EQ(g->GetNbPlayers(), 2);
    // One pair of calls, although SetGamePlayerNb ran twice.
    EXPECT_EQ((std::vector<std::string>{"GameSet", "GameAgentSet"}), script.Calls);
}

TEST_F(Game_ZTest, DefaultCameraPositionIsTheGridCentreWithoutAStartNode) {
    World_ZHdl w = NewWorld("W");
    w->CollisionGrid.Origin = Vec2f(-10, 2);
    w->CollisionGrid.Far = Vec2f(30, 8);
    mgr->AddGame(w, "W", 1, false, Name_Z("CameraAgent_Z"));
    // The middle of the grid: (-10 + 30) / 2 = 10 and (2 + 8) / 2 = 5. The grid's second axis is
    // the world's z, and the height is 0.
    const Vec3f p = GameOf(w)->CameraNodes[0]->GetWorldTranslation();
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);
}

TEST_F(Game_ZTest, PlayerThreeIsPlacedAtItsPlotFacingTheStart) {
    World_ZHdl w = NewWorld("W");
    // The plot is found by the player's number, not by its slot.
    NewNode("Plot3", w->Root, Vec3f(1, 2, 3));
    NewNode("Start_Base", w->Root, Vec3f(2, 0, 3));  // +x of the plot: a quarter turn
    AddTemplate("Hero");
    mgr->AddGame(w, "W", 4, false, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    // Player 3 goes into slot 2 and team 5 is stored as 4, since the game keeps both from 0.
    ASSERT_TRUE(g->AddGamePlayer(3, Name_Z("Hero"), 5));
    MovingPlayer* a = As<MovingPlayer>(g->PlayerAgents[2]);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetNode()->GetName(), Name_Z("PLAYER03"));
    EXPECT_EQ(a->PlayerId, 2);
    EXPECT_EQ(a->InputId, 2);
    EXPECT_EQ(a->TeamId, 4);
    LodMove_Z* m = g->PlayerMoves[2];
    ASSERT_NE(m, nullptr);
    // The character agent's own mover, made by its Init, bound to the player's node.
    EXPECT_EQ(g->PlayerMoves[2], a->GetObjectMove());
    EXPECT_EQ(m->Agent, a->GetHandle());
    EXPECT_EQ(m->Node, a->GetNode());
    // The mover is tied to the camera of its own slot, and the next line checks the way back from
    // that camera.
    EXPECT_EQ(m->CameraAgent, g->CameraAgents[2]);
    EXPECT_EQ(CameraMover(g, 2), g->PlayerMoves[2]);
    const Vec3f p = a->GetNode()->GetWorldTranslation();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    // The plot's height of 2 plus a lift of 0.05.
    EXPECT_NEAR(p.y, 2.05f, 1e-6);
    EXPECT_FLOAT_EQ(p.z, 3.0f);
    const Quat q = a->GetNode()->GetRotInWorld();
    // A turn about y by pi / 2 has the half angle pi / 4, so y and w are both about 0.7071.
    EXPECT_NEAR(q.y, std::sin(M_PI / 4), 1e-3);
    EXPECT_NEAR(q.w, std::cos(M_PI / 4), 1e-3);
    EXPECT_NEAR(q.x, 0.0f, 1e-6);
    // The slot is taken: a second add is refused.
    EXPECT_FALSE(g->AddGamePlayer(3, Name_Z("Hero"), 5));
    // No template: refused, nothing created.
    EXPECT_FALSE(g->AddGamePlayer(1, Name_Z("Nobody"), 0));
    // The refused template leaves slot 0 empty.
    EXPECT_FALSE(g->PlayerAgents[0].IsValid());
}

TEST_F(Game_ZTest, StartBaseSuffixAndTheFallbackPlayer) {
    World_ZHdl w = NewWorld("W");
    NewNode("Plot2_B", w->Root, Vec3f(0, 0, 0));
    NewNode("Start_Base_B", w->Root, Vec3f(0, 0, -5));  // behind: a half turn
    AddTemplate("Nomove");  // no agent class: the fallback "LodAgent_Z"
    mgr->AddGame(w, "W", 2, false, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    // The suffix is added to both names, giving Plot2_B and Start_Base_B. It is static, so it is
    // emptied right after the add; otherwise later lookups, in other tests too, would use it.
    Game_Z::SetAddStartBaseName("_B");
    EXPECT_TRUE(g->AddGamePlayer(2, Name_Z("Nomove"), 1));
    Game_Z::SetAddStartBaseName("");
    RecLod* a = As<RecLod>(g->PlayerAgents[1]);
    // "Nomove" has a template but no agent class, so the agent is the registered fallback type.
    ASSERT_NE(a, nullptr);
    // Its flags 0x80 and 0x08 were cleared after Init: it keeps the LodMove_Z Init made, gets no
    // animation player, and both are declared as the slot's.
    EXPECT_EQ(a->ScriptFlags() & (AGENT_FLAG_PLAY_ANIM | AGENT_FLAG_LOD_MOVE), 0u);
    EXPECT_FALSE(a->GetPlayAnim().IsValid());
    ASSERT_NE(dynamic_cast<LodMove_Z*>(a->GetObjectMove().GetPtr()), nullptr);
    EXPECT_EQ(g->PlayerMoves[1], a->GetObjectMove());
    // The camera follows this mover although the agent did not declare it: RecLod, unlike
    // MovingPlayer, just counts its registration.
    EXPECT_EQ(CameraMover(g, 1), g->PlayerMoves[1]);
    EXPECT_EQ(g->PlayerMoves[1]->Node, a->GetNode());
    // The mover placed it at its plot facing the start behind it.
    EXPECT_NEAR(std::fabs(a->GetNode()->GetRotInWorld().y), 1.0f, 1e-3);
    // Without a plot the player stays where it was made.
    EXPECT_FALSE(g->SetPlayerLocated(1, 2, -1));
}

TEST_F(Game_ZTest, ActivationMessagesAndNotifications) {
    World_ZHdl w = NewWorld("W");
    AddTemplate("Hero");
    // The true makes the game mono, so both players will share viewport 0.
    mgr->AddGame(w, "W", 2, true, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    g->AddGamePlayer(1, Name_Z("Hero"), 0);
    g->AddGamePlayer(2, Name_Z("Hero"), 0);
    script.Calls.clear();
    // -1 leaves the number of viewports to the game's own set-up, here 1.
    EXPECT_TRUE(mgr->ActivateGame(0, -1));
    RecLod* p0 = As<RecLod>(g->PlayerAgents[0]);
    RecCam* c1 = As<RecCam>(g->CameraAgents[1]);
    EXPECT_EQ(p0->Count(94), 1);
    EXPECT_EQ(c1->Count(94), 1);
    EXPECT_FLOAT_EQ(p0->Msgs().back().Value, -1612.0f);
    // The game itself is the sender, so an agent can tell which game spoke.
    EXPECT_EQ(p0->Msgs().back().Sender, g->GetHandle().GetValue());
    // The whole list is compared, so one update of the script manager must come before the two
    // notifications.
    EXPECT_EQ((std::vector<std::string>{"Update", "ActivateGame", "ViewportDone"}), script.Calls);
    // Mono: one viewport for both players; camera 1 suspended.
    EXPECT_EQ(g->GetNbVp(), 1);
    EXPECT_EQ(p0->ViewportId, 0);
    EXPECT_EQ(As<RecLod>(g->PlayerAgents[1])->ViewportId, 0);
    // Camera 0 is the one shown, which is why camera 1 is suspended below.
    EXPECT_EQ(renderer.Viewports[0].GetCamera(), g->CameraNodes[0]);
    EXPECT_TRUE(c1->Suspended);
    EXPECT_FALSE(As<RecCam>(g->CameraAgents[0])->Suspended);
    // Again on screen: no second 94, a waiting 95 flushed, ViewportDone told.
    script.Calls.clear();
    // Queued by hand to play the part of a deactivation the agent has not read yet. Activating
    // must drop it, or the agent would act on it while on screen.
    p0->Receive(95, BaseObject_ZHdl(), -1612.0f);
    mgr->ActivateGame(0, -1);
    EXPECT_EQ(p0->Count(94), 1);
    EXPECT_EQ(p0->Count(95), 0);
    EXPECT_EQ((std::vector<std::string>{"ViewportDone"}), script.Calls);
    // Deactivation: 95 once; again off screen: nothing.
    mgr->DeactivateGame(0);
    EXPECT_EQ(p0->Count(95), 1);
    EXPECT_EQ(p0->ViewportId, -1);
    // The game marks off screen with a first viewport of -1, whereas its world goes back to first
    // 0 and count 0.
    EXPECT_EQ(g->GetFirstVp(), -1);
    EXPECT_EQ(w->FirstVp, 0);
    EXPECT_EQ(w->NbVp, 0);
    // Called on the game directly, past the manager; the count of 95 must not grow.
    g->Deactivate();
    EXPECT_EQ(p0->Count(95), 1);
    // Reset: 96 with -1612.0, every agent reset, the game layer told.
    g->Reset();
    // The game is off screen at this point, so a reset does not depend on being shown.
    EXPECT_EQ(p0->Count(96), 1);
    EXPECT_FLOAT_EQ(p0->Msgs().back().Value, -1612.0f);
    EXPECT_EQ(p0->Resets, 1);
    EXPECT_EQ(c1->Resets, 1);
    EXPECT_EQ(static_cast<RecWorld*>(static_cast<World_Z*>(w))->Resets, 1);
    EXPECT_EQ(script.Calls.back(), "GameReseted");
}

TEST_F(Game_ZTest, AgentsOfTheNodeTreeAndTheClassFallBacks) {
    // Bound to RecAgent so that their registrations can be counted.
    gData.ClassMgr->RegisterClass("VolumeAgent_Z", "Agent_Z", RecAgent::New);
    gData.ClassMgr->RegisterClass("ParticlesAgent_Z", "Agent_Z", RecAgent::New);
    gData.ClassMgr->RegisterClass("Rock", "Agent_Z", RecAgent::New);
    gData.ClassMgr->RegisterClass("Lod_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Lod_Z); });
    gData.ClassMgr->RegisterClass("Object_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Object_Z); });
    gData.ClassMgr->RegisterClass("CollisionVol_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new CollisionVol_Z); });
    World_ZHdl w = NewWorld("W");
    auto withObject = [&](const char* node, const char* cls, const char* objName, s32 kind) {
        // The nodes must hang under the root before AddGame, which walks the tree to make the
        // agents.
        Node_ZHdl n = NewNode(node, w->Root);
        Object_ZHdl o = gData.ClassMgr->NewObject(Name_Z(cls), Name_Z(objName));
        o->SetType(static_cast<u16>(kind));
        n->SetObject(o);
        return n;
    };
    // Type 2 gets no agent, yet the walk goes on to its son, which does.
    Node_ZHdl mesh = withObject("MESH", "Object_Z", "Mesh", 2);                     // no agent
    Node_ZHdl meshSon = NewNode("MESHSON", mesh);
    Object_ZHdl ps = gData.ClassMgr->NewObject(Name_Z("Object_Z"), Name_Z("Sparks"));
    ps->SetType(OBJ_PARTICLES);
    meshSon->SetObject(ps);                                                             // "ParticlesAgent_Z"
    // The object's name matches the registered class "Rock", so that class is used.
    Node_ZHdl rock = withObject("ROCK", "Object_Z", "Rock", OBJ_ROTSHAPE);           // its own name
    Node_ZHdl vol = withObject("VOL", "CollisionVol_Z", "Vol", OBJ_COLLISIONVOL);    // "VolumeAgent_Z"
    Node_ZHdl lod = withObject("LOD", "Lod_Z", "Lod", OBJ_LOD);                       // generic: "LodAgent_Z"
    // A generic agent takes this node flag and the object flag on the next line. LOD2 has neither
    // and gets none.
    lod->EnableFlag(NODE_LOD_AGENT);
    lod->GetObject()->EnableFlag(LOD_GENERIC_AGENT);
    Node_ZHdl lodNone = withObject("LOD2", "Lod_Z", "Lod2", OBJ_LOD);                 // no generic flag: none
    // Also named "Rock", so nothing but the node flag keeps it from getting an agent.
    Node_ZHdl barred = withObject("BARRED", "Object_Z", "Rock", OBJ_ROTSHAPE);        // flag 0x1000: none
    barred->EnableFlag(NODE_NO_AGENT);

    mgr->AddGame(w, "W", 1, false, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    // MESHSON, ROCK, VOL and LOD. The camera agent is kept apart from this array.
    EXPECT_EQ(g->Agents.GetSize(), 4);
    EXPECT_FALSE(mesh->GetAgent().IsValid());
    EXPECT_TRUE(meshSon->GetAgent().IsValid());
    EXPECT_TRUE(rock->GetAgent().IsValid());
    EXPECT_TRUE(vol->GetAgent().IsValid());
    EXPECT_NE(As<RecLod>(lod->GetAgent()), nullptr);
    EXPECT_FALSE(lodNone->GetAgent().IsValid());
    EXPECT_FALSE(barred->GetAgent().IsValid());
    // The flag holds for a direct request too, not just for the walk.
    EXPECT_FALSE(g->CreateAgentForNode(barred, Name_Z("Rock")));
    for (int i = 0; i < g->Agents.GetSize(); ++i) {
        // Rec<Agent_Z> and Rec<PlayerLod> are unrelated types, so the counter is reached through
        // whichever cast fits.
        EXPECT_EQ(As<RecAgent>(g->Agents[i]) ? As<RecAgent>(g->Agents[i])->Registered : As<RecLod>(g->Agents[i])->Registered, 1);
    }
    // Unregistering the second of four keeps the order of the others.
    Agent_ZHdl a0 = g->Agents[0], a2 = g->Agents[2], a3 = g->Agents[3];
    // The handles were saved first because the entries behind index 1 move down. Filling the gap
    // with the last entry would break the order checked here.
    EXPECT_TRUE(g->UnRegisterFromGame(g->Agents[1]));
    ASSERT_EQ(g->Agents.GetSize(), 3);
    EXPECT_EQ(g->Agents[0], a0);
    EXPECT_EQ(g->Agents[1], a2);
    EXPECT_EQ(g->Agents[2], a3);
    // Mask 8 reaches the agents array only.
    g->SendMessage(GAME_MSG_AGENTS, 7, 1.5f);
    EXPECT_EQ(As<RecCam>(g->CameraAgents[0])->Count(7), 0);
}

TEST_F(Game_ZTest, SubLevelChoiceAndAttachment) {
    World_ZHdl w = NewWorld("W");
    // Records are added in call order, and that order is the index which the needed and covered
    // lists refer to.
    auto add = [&](s32 kind, s32 id, f32 x0, f32 x1, std::vector<s32> needed, std::vector<s32> covered) {
        SubWorldData_Z& r = w->SubWorlds[w->SubWorlds.Add()];
        r.Kind = kind;
        r.Id = id;
        // The region: its bounds and the same rectangle as its outline.
        r.Range.Bounds = Vec2fRect_Z{Vec2f(x0, -100), Vec2f(x1, 100)};
        for (const Vec2f& p : {Vec2f(x0, -100), Vec2f(x1, -100), Vec2f(x1, 100), Vec2f(x0, 100)}) r.Range.Outline.Add(p);
        for (s32 n : needed) r.NeededWith.Add(n);
        for (s32 c : covered) r.ExcludedBy.Add(c);
    };
    add(2, 1, 0, 0, {}, {});            // 0: sub-data
    // Record 1 needs 4 and 2. The repeated 4 must count once, and -1 and 99 must drop out.
    add(1, 10, 0, 10, {4, 2, 4, -1, 99}, {});  // 1 (indices that name no record are left out)
    add(1, 11, 5, 20, {}, {});         // 2: overlaps 1
    add(1, 12, 30, 40, {}, {1, 2, 6, -3});    // 3: covers 1 and 2
    add(1, 3, 50, 60, {}, {});         // 4: id 3 at index 4
    add(1, 3, 70, 80, {}, {});         // 5: same id, later
    mgr->AddGame(w, "W", 1, false, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    DynArray_Z<s32, 32, 0, 0, 4> idx, ids;
    // x = 7 lies in record 1 (0 to 10) and in record 2 (5 to 20), but the first match decides. Its
    // own index comes first, then those it needs: 1, 2, 4.
    EXPECT_EQ(g->GetSubLevelId(Vec3f(7, 0, 0), idx, ids, false), 3);  // the first range only
    EXPECT_EQ((std::vector<s32>{idx[0], idx[1], idx[2]}), (std::vector<s32>{1, 2, 4}));
    // The ids run parallel to the indices, so index 4 gives id 3.
    EXPECT_EQ((std::vector<s32>{ids[0], ids[1], ids[2]}), (std::vector<s32>{10, 11, 3}));
    // x = 100 lies outside all the ranges, which is a plain zero, not an error.
    EXPECT_EQ(g->GetSubLevelId(Vec3f(100, 0, 0), idx, ids, false), 0);
    // Both bounds are inclusive and the outline decides: x = 10 is record 1's (its outline holds its
    // right edge), x = 0 is not (its outline leaves its left edge out).
    EXPECT_EQ(g->GetSubLevelId(Vec3f(10, 0, 0), idx, ids, false), 3);
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(g->GetSubLevelId(Vec3f(0, 0, 0), idx, ids, false), 0);

    SubWorld_ZHdl sub = gData.ClassMgr->NewObject(Name_Z("SubWorld_Z"), Name_Z("S"));
    // Its one leaf: a detached node to hang under the root.
    Node_ZHdl leaf = NewNode("LEAF");
    SubWorldLeaf_Z& l = sub->Leaves[sub->Leaves.Add()];
    l.Node = leaf;
    l.Parent = w->Root;
    w->SubWorlds[3].State = SUBWORLD_LOADED;  // 3 covers 1 and 2
    // With record 3 loaded, both records around x = 7 are covered, so nothing is chosen.
    EXPECT_EQ(g->GetSubLevelId(Vec3f(7, 0, 0), idx, ids, false), 0);
    // Record 3 does not cover itself and needs no others, so it comes back alone.
    EXPECT_EQ(g->GetSubLevelId(Vec3f(35, 0, 0), idx, ids, false), 1);
    EXPECT_EQ(idx[0], 3);
    EXPECT_EQ(ids[0], 12);

    // Id 3 is held by records 4 and 5. The first one takes the sub-world, and record 5 stays
    // unloaded.
    g->AddSubLevel(sub, 3);
    EXPECT_EQ(w->SubWorlds[4].State, SUBWORLD_LOADED);
    EXPECT_EQ(w->SubWorlds[4].SubWorld, sub);
    EXPECT_EQ(w->SubWorlds[5].State, 0);
    EXPECT_EQ(static_cast<RecSubWorld*>(static_cast<SubWorld_Z*>(sub))->UnHides, 1);
    // The script manager is told the record's index, 4, not the id, 3.
    EXPECT_EQ(script.StreamIndices, std::vector<s32>{4});
    EXPECT_EQ(leaf->GetParent(), static_cast<Node_Z*>(w->Root));
    // Each leaf is also announced by its node; here there is one.
    EXPECT_EQ(script.StreamNodes, std::vector<Node_ZHdl>{leaf});
    RecCam* cam = As<RecCam>(g->CameraAgents[0]);
    ASSERT_EQ(cam->Count(97), 1);
    // Message 97 carries the index as well.
    EXPECT_FLOAT_EQ(cam->Msgs().back().Value, 4.0f);
    // A missing sub-world clears the bits and sends nothing.
    g->AddSubLevel(SubWorld_ZHdl(), 3);
    EXPECT_EQ(w->SubWorlds[4].State, 0);
    // The count from the first load is unchanged.
    EXPECT_EQ(cam->Count(97), 1);
}

TEST_F(Game_ZTest, StreamAnswerWaitsWhilePackedFileWritingIsOn) {
    World_ZHdl w = NewWorld("W");
    mgr->AddGame(w, "W", 1, false, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    gData.ClassMgr->RegisterClass("Asker", "Agent_Z", RecAgent::New);
    // Made by hand and not registered with the game, since an answer goes to whichever agent is
    // passed.
    Agent_ZHdl asker(gData.ClassMgr->NewObject("Asker"));
    // While writing is on, the request below is held back instead of answered.
    gData.ClassMgr->SetBigFileMode(false, true);
    g->Stream(Vec3f(1, 2, 3), asker, 193);
    g->Update(0.02f);  // off screen: retried, still writing
    EXPECT_EQ(As<RecAgent>(asker)->Count(193), 0);
    gData.ClassMgr->SetBigFileMode(false, false);
    // The held request is tried again on update, so the answer comes with the first update after
    // writing ends.
    g->Update(0.02f);
    ASSERT_EQ(As<RecAgent>(asker)->Count(193), 1);
    EXPECT_FLOAT_EQ(As<RecAgent>(asker)->Msgs()[0].Value, -1612.0f);
    EXPECT_EQ(As<RecAgent>(asker)->Msgs()[0].Sender, g->GetHandle().GetValue());
    g->Update(0.02f);
    // An answered request is dropped, so another update sends nothing more.
    EXPECT_EQ(As<RecAgent>(asker)->Count(193), 1);
}

TEST_F(Game_ZTest, CutsceneSlotsViewportsAndMessage43) {
    World_ZHdl w = NewWorld("W");
    AddTemplate("Hero");
    World_ZHdl other = NewWorld("O");
    // Added first, so this is game 0 and the game under test is game 1.
    mgr->AddGame(other, "O", 1, false, Name_Z("CameraAgent_Z"));
    mgr->AddGame(w, "W", 2, false, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    g->AddGamePlayer(1, Name_Z("Hero"), 0);
    g->SetRtcCount(2);
    g->SetRtc(0, Rtc_ZHdl(), Name_Z("RtcAgent_Z"));
    RecRtc* r = As<RecRtc>(g->RtcAgents[0]);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->GetPlayer().IsValid());  // made by its Init
    // Off screen, vp -1: viewport 0.
    g->StartRtc(0, -1);
    EXPECT_EQ(r->GetViewport(), 0);
    EXPECT_TRUE(g->IsRtcActive(0));
    // Slot -1 asks whether some slot is playing.
    EXPECT_TRUE(g->IsRtcActive(-1));
    // A playing cutscene keeps the game from being suspended.
    EXPECT_FALSE(g->TryToSuspend());
    RecLod* p = As<RecLod>(g->PlayerAgents[0]);
    ASSERT_EQ(p->Count(43), 1);
    // Message 43 comes from the cutscene agent, not from the game.
    EXPECT_EQ(p->Msgs().back().Sender, r->GetHandle().GetValue());
    // Stops the first run so that the starts below begin afresh.
    r->GetPlayer()->Deactivate();
    mgr->ActivateGame(0, 1);
    // The other game holds viewport 0, so this one gets 1 and 2.
    mgr->ActivateGame(1, 2);  // first viewport 1
    g->StartRtc(0, -1);
    // On screen, -1 stands for the game's own first viewport, here 1.
    EXPECT_EQ(r->GetViewport(), 1);
    g->StartRtc(0, 1);
    // A given viewport is relative to the game: first viewport 1 plus 1 makes 2. The message
    // carries this final number.
    EXPECT_EQ(r->GetViewport(), 2);
    EXPECT_FLOAT_EQ(p->Msgs().back().Value, 2.0f);
    // Slots outside the array act as empty.
    g->StartRtc(5, 0);
    g->ShutRtc(5);
    EXPECT_FALSE(g->IsRtcActive(5));
    // -1 empties the slots but keeps their number.
    g->ShutRtc(-1);
    EXPECT_EQ(g->GetRtcCount(), 2);
    EXPECT_FALSE(g->RtcAgents[0].IsValid());
    // Reading r here relies on shutting a slot not deleting its agent at once; it unregisters the
    // agent and clears the handle.
    EXPECT_EQ(r->Unregistered, 1);
    g->SetRtcCount(-3);
    // A negative count is ignored.
    EXPECT_EQ(g->GetRtcCount(), 2);
}

TEST_F(Game_ZTest, RemovingAPlayerLeavesANullSlot) {
    World_ZHdl w = NewWorld("W");
    AddTemplate("Hero");
    mgr->AddGame(w, "W", 2, false, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    g->AddGamePlayer(1, Name_Z("Hero"), 0);
    // Node and agent are fetched first, because the removal empties the slot they are reached
    // through.
    Node_ZHdl node = g->PlayerAgents[0]->GetNode();
    RecLod* a = As<RecLod>(g->PlayerAgents[0]);
    EXPECT_TRUE(g->RemoveGamePlayer(0, false));
    // The count stays 2, so the other player keeps its slot.
    EXPECT_EQ(g->GetNbPlayers(), 2);
    EXPECT_FALSE(g->PlayerAgents[0].IsValid());
    EXPECT_FALSE(g->PlayerMoves[0].IsValid());
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(a->Unregistered, 1);
    // The camera of the emptied slot has nobody to follow and is suspended.
    EXPECT_TRUE(As<RecCam>(g->CameraAgents[0])->Suspended);
}

}  // namespace

namespace {

class Game_ZBatch : public GameTest {};

// A system object created while a batch registers is registered once, by the batch loop.
struct Spawner : RecAgent {
    void RegisterWithGame(Game_ZHdl& g) override {
        RecAgent::RegisterWithGame(g);
        if (!Spawned) {
            // Set before the child is made, so registering this agent again, even from inside the
            // call below, would not make a second one.
            Spawned = true;
            // The null handle leaves the choice of parent to the game.
            Child = g->CreateAgentForSystemObject(Name_Z("Crate"), Name_Z("Boxy"), Node_ZHdl(), 0, 0);
        }
    }
    bool Spawned = false;
    Agent_ZHdl Child;
    static BaseObject_Z* New() { return new Spawner; }
};

TEST_F(Game_ZBatch, SystemObjectMadeDuringABatchIsRegisteredOnce) {
    gData.ClassMgr->RegisterClass("Spawn", "Agent_Z", Spawner::New);
    gData.ClassMgr->RegisterClass("Boxy", "Agent_Z", RecAgent::New);
    gData.ClassMgr->RegisterClass("Object_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Object_Z); });
    World_ZHdl w = NewWorld("W");
    // A system object made without a parent is hung here.
    Node_ZHdl sub = NewNode("SUB_ROOT", w->Root);
    Node_ZHdl n = NewNode("SPAWNER", w->Root);
    // The object's name picks the agent class "Spawn".
    Object_ZHdl o = gData.ClassMgr->NewObject(Name_Z("Object_Z"), Name_Z("Spawn"));
    o->SetType(OBJ_ROTSHAPE);
    n->SetObject(o);
    Node_ZHdl crate = NewNode("Crate");
    Object_ZHdl co = gData.ClassMgr->NewObject(Name_Z("Object_Z"), Name_Z("CrateObj"));
    co->SetType(OBJ_ROTSHAPE);
    crate->SetObject(co);
    // The crate is a template outside the world's tree, so the walk does not meet it.
    datas.Templates.push_back(crate);
    mgr->AddGame(w, "W", 1, false, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    // The spawner and the child it added while the batch was running.
    ASSERT_EQ(g->Agents.GetSize(), 2);
    Spawner* s = As<Spawner>(g->Agents[0]);
    ASSERT_NE(s, nullptr);
    RecAgent* child = As<RecAgent>(s->Child);
    ASSERT_NE(child, nullptr);
    // The child joins the array that the batch is working through. Registering it on creation too
    // would make this 2.
    EXPECT_EQ(child->Registered, 1);
    EXPECT_EQ(child->GetNode()->GetParent(), static_cast<Node_Z*>(sub));  // under the sub-root
    // Outside a batch it is registered at once; a missing object gives a null agent.
    Agent_ZHdl later = g->CreateAgentForSystemObject(Name_Z("Crate"), Name_Z("Boxy"), n, 0x4, 0);
    ASSERT_NE(As<RecAgent>(later), nullptr);
    EXPECT_EQ(As<RecAgent>(later)->Registered, 1);
    EXPECT_EQ(later->GetNode()->GetParent(), static_cast<Node_Z*>(n));
    // The 0x4 passed in ends up among the flags of the new node.
    EXPECT_EQ(later->GetNode()->GetFlag() & 0x4u, 0x4u);
    EXPECT_FALSE(g->CreateAgentForSystemObject(Name_Z("None"), Name_Z("Boxy"), n, 0, 0).IsValid());
    // Not in the game: false, nothing changes.
    EXPECT_FALSE(g->UnRegisterFromGame(Agent_ZHdl(g->CameraAgents[0])));
    // The spawner, its child and the later one. Camera agents are not in this array, so
    // unregistering one finds nothing.
    EXPECT_EQ(g->Agents.GetSize(), 3);
}

TEST_F(Game_ZBatch, CameraStreamerAsksTheGameOfItsViewport) {
    World_ZHdl w = NewWorld("W");
    mgr->AddGame(w, "W", 1, false, Name_Z("CameraAgent_Z"));
    Game_Z* g = GameOf(w);
    mgr->ActivateGame(0, -1);
    gData.ClassMgr->RegisterClass("Asker", "Agent_Z", RecAgent::New);
    Agent_ZHdl asker(gData.ClassMgr->NewObject("Asker"));
    // Writing is on just while the request is made, so it has to wait rather than be answered at
    // once.
    gData.ClassMgr->SetBigFileMode(false, true);
    g->Stream(Vec3f(0, 0, 0), asker, 0);
    gData.ClassMgr->SetBigFileMode(false, false);
    // With the game on screen, viewport 0 has a streamer in the manager.
    ASSERT_TRUE(mgr->Streamer[0].IsValid());
    // Runs the streamer alone, without an update of the game, which shows that the answer comes by
    // this path.
    mgr->Streamer[0]->Update(0.02f);
    EXPECT_EQ(As<RecAgent>(asker)->Count(0), 1);
}

}  // namespace
