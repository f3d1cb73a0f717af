// The game manager: split-screen sharing, removal, viewport lookup, the overlay, and every
// game-manager console command in tables of refusals and effects.
#include "Engine/Runtime/Games/GameManager_Z.h"

#include <cstring>

#include "Engine/Core/Math_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/GlobalCommands_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Tests/Engine/Runtime/GameFixtures.h"

namespace {

struct CountingRenderer : Renderer_Z {
    s32 Strings = 0;
    std::vector<std::string> Texts;
    void DrawString(const Vec2f&, const char* t, const Color&, f32, f32) override {
        // Keeps the strings in drawing order and draws nothing.
        ++Strings;
        Texts.emplace_back(t);
    }
};

class GameManager_ZTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // RegisterGameMgrCommand takes no console, so gData.Cons is set and initialised before it
        // runs. The base SetUp comes earlier still because it resets the program state.
        gData.Cons = &cons;
        cons.Init();
        RegisterGameMgrCommand();
        AddTemplate("Hero");
    }
    void TearDown() override {
        gData.Cons = nullptr;
        Language_Z::ResetForTests();
        GameTest::TearDown();
    }
    // Turns the interpreter's result into success or refusal: zero means the line was refused.
    bool Run(const char* line) { return cons.InterpCommand(line, 0) != 0; }
    // World "name" with a game of n players (all added).
    Game_Z* Level(const char* name, s32 n) {
        // The game is left off screen; a test activates it itself. Games are numbered in the order
        // they are made, so the first Level is game 0.
        World_ZHdl w = NewWorld(name);
        char line[128];
        snprintf(line, sizeof(line), "SetGame %s %d", name, static_cast<int>(n));
        EXPECT_TRUE(Run(line));
        // Player numbers in commands start at 1, while the slots they fill start at 0.
        for (s32 p = 1; p <= n; ++p) {
            snprintf(line, sizeof(line), "AddGamePlayer %s %d Hero", name, static_cast<int>(p));
            EXPECT_TRUE(Run(line));
        }
        return GameOf(w);
    }
    Console_Z cons;
};

TEST_F(GameManager_ZTest, SplitScreenSharing) {
    Game_Z* a = Level("A", 1);
    Game_Z* b = Level("B", 2);
    EXPECT_TRUE(mgr->ActivateGame(0, 1));
    EXPECT_TRUE(mgr->ActivateGame(1, 2));
    // A takes viewport 0 and B the next two, 1 and 2, which makes three in all.
    EXPECT_EQ(a->GetFirstVp(), 0);
    EXPECT_EQ(b->GetFirstVp(), 1);
    EXPECT_EQ(b->GetNbVp(), 2);
    EXPECT_EQ(renderer.GetNbViewport(), 3);
    EXPECT_EQ(renderer.Viewports[2].GetWorld(), b->World);
    EXPECT_TRUE(renderer.Flags & RENDERER_SPLIT_CHANGED);
    // Viewport 2 lies in B's range, 1 to 2. Viewport 3 belongs to no game and gives -1.
    EXPECT_EQ(mgr->GetGameFromViewPort(2), 1);
    EXPECT_EQ(mgr->GetGameFromViewPort(3), -1);
    // A again: after the two that B holds.
    EXPECT_TRUE(mgr->ActivateGame(0, 1));
    // A gives up its old viewport before it is placed again, so the total stays 2 + 1 = 3 and A
    // ends up last, at index 2.
    EXPECT_EQ(a->GetFirstVp(), 2);
    EXPECT_EQ(renderer.GetNbViewport(), 3);
    // More than four viewports: refused, the game stays as it was.
    EXPECT_FALSE(mgr->ActivateGame(0, 3));
    // B's two and the three asked for would make five.
    EXPECT_EQ(a->GetFirstVp(), 2);
    EXPECT_EQ(a->GetNbVp(), 1);
    // Zero viewports and an index without a game are refused as well.
    EXPECT_FALSE(mgr->ActivateGame(0, 0));
    EXPECT_FALSE(mgr->ActivateGame(7, 1));
    // Deactivating A re-activates B from viewport 0.
    mgr->DeactivateGame(0);
    // -1 marks a game that is off screen.
    EXPECT_EQ(a->GetFirstVp(), -1);
    EXPECT_EQ(b->GetFirstVp(), 0);
    EXPECT_EQ(renderer.GetNbViewport(), 2);
}

TEST_F(GameManager_ZTest, AddGameIsUniquePerWorldAndRemoveGameEmptiesTheSlots) {
    World_ZHdl w = NewWorld("A");
    mgr->AddGame(w, "A", 2, false, Name_Z("CameraAgent_Z"));
    // The world already has a game, so this call is ignored and the player count stays 2, not 3.
    mgr->AddGame(w, "A", 3, false, Name_Z("CameraAgent_Z"));
    EXPECT_EQ(mgr->GetNbGames(), 1);
    EXPECT_EQ(GameOf(w)->GetNbPlayers(), 2);
    s32 index = -1;
    EXPECT_TRUE(mgr->IsGamePlayer(w, 2, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(mgr->IsGamePlayer(w, 3, index));
    GameOf(w)->AddGamePlayer(1, Name_Z("Hero"), 0);
    // Drops what the set-up logged, so the comparison below sees the removal's calls alone.
    script.Calls.clear();
    mgr->RemoveGame(w, false);
    EXPECT_EQ(mgr->GetNbGames(), 0);
    EXPECT_EQ(worlds.Removed, 1);
    EXPECT_EQ((std::vector<std::string>{"RemoveGame", "GameRemoved"}), script.Calls);
    mgr->RemoveGame(w, false);  // no game: nothing
    EXPECT_EQ(worlds.Removed, 1);
}

TEST_F(GameManager_ZTest, UpdateSkipsWhilePausedAndUpdatesOnScreenWorlds) {
    Game_Z* a = Level("A", 1);
    mgr->ActivateGame(0, -1);
    // Goes from the handle to World_Z and then down to RecWorld, the type the fixture registers
    // for "World_Z".
    RecWorld* w = static_cast<RecWorld*>(static_cast<World_Z*>(a->World));
    mgr->Paused = true;
    mgr->Update(0.02f);
    // A paused manager leaves the world untouched. The time is not made up later: the next update
    // counts as one.
    EXPECT_EQ(w->Updates, 0);
    mgr->Paused = false;
    mgr->Update(0.02f);
    EXPECT_EQ(w->Updates, 1);
}

TEST_F(GameManager_ZTest, OverlayOnlyWithDebugFlag8) {
    CountingRenderer rdr;
    // Set before the activation, so the game is given the viewports of rdr. The pointer must go
    // back to the fixture's renderer before rdr leaves scope.
    gData.MainRdr = &rdr;
    Level("A", 2);
    mgr->ActivateGame(0, -1);
    mgr->DebugDisplay(&rdr.Viewports[0]);
    EXPECT_EQ(rdr.Strings, 0);
    // The same call drew nothing before this bit was set.
    gData.DebugFlags |= 0x8;
    mgr->DebugDisplay(&rdr.Viewports[0]);
    // An assert, not an expect, because Texts[1] is read next.
    ASSERT_EQ(rdr.Strings, 4);
    EXPECT_EQ(rdr.Texts[1], "Cam (N=0.10,F=60.00)");  // a new camera: near 0.1, far 60
    gData.MainRdr = &renderer;
}

TEST_F(GameManager_ZTest, CommandRefusals) {
    Level("A", 2);
    World_ZHdl lone = NewWorld("LONE");  // a world without a game
    (void)lone;
    // Covers missing words, text where a number is wanted, unknown worlds, a world without a game
    // and numbers out of range. A has two players, so "AddGamePlayer A 3 Hero" and "AddGamePlayer
    // A 0 Hero" both miss the range 1 to 2.
    const char* refused[] = {
        "SetGame A",               "SetGame A x",         "SetGame NOWORLD 2",  "SetGame B 5",
        "SetGame B 0",             "SetMonoGame B 5",     "ActivateGame",       "ActivateGame A B",
        "ActivateGame NOWORLD",    "ActivateGame LONE",   "DeactivateGame LONE", "RemoveGame NOWORLD",
        "SwitchGameToMono LONE",   "SwitchGameToMUlti A", "SwitchGameToMUlti A 0", "SwitchGameToMUlti A 5",
        "AddGamePlayer A 1",       "AddGamePlayer A x Hero", "AddGamePlayer A 3 Hero", "AddGamePlayer A 0 Hero",
        "AddMenuPlayer A 5 Hero",  "ReMoveGamePlayer A 0", "ReMoveGamePlayer A -1", "ReMoveGamePlayer A 3",
        "DeactivateGamePlayer A 0", "ACtivateGamePlayer A -1", "ACtivateGamePlayer A", "REsetGame",
        "REsetGame x",             "REsetGame 1",         "PlayerGotoCoord 1 2", "PlayerGotoCoord 1 2 z",
        "PlayerGotoCoord 1 2 3 x", "SwitchCameraUser",    "SwitchCameraUser -1", "SwitchCameraUser 4",
        "SwitchCameraUser x",      "SetPersoCamera 0",    "SetRTC A",            "SetRTC A -1",
        "SetRTC A x",              "SetRTC LONE 2",       "LoadRTC A 1",         "LoadRTC A 1 NORTC",
        "PlayRTC A",               "PlayRTC LONE 1",      "SHutRTC A",           "SHutRTC NOWORLD 1",
        "LoadSubLevel A S",        "LoadSubLevel LONE S 1", "LoadSubData A NOSUB 1", "RemoveSubData A",
        "RemoveSubLevel A 1 2",
    };
    for (const char* line : refused) EXPECT_FALSE(Run(line)) << line;
    // The refused lines must leave no trace: still one game, off screen, with no cutscene slots.
    EXPECT_EQ(mgr->GetNbGames(), 1);
    EXPECT_EQ(mgr->GetGame(0)->GetFirstVp(), -1);
    EXPECT_EQ(mgr->GetGame(0)->GetRtcCount(), 0);
    // A name longer than the game's buffer is refused.
    std::string longName(300, 'N');
    EXPECT_FALSE(Run(("SetGame " + longName + " 1").c_str()));
}

// The commands run in sequence on one game and build on the state left by those before, so the
// order matters.
TEST_F(GameManager_ZTest, GameCommandsEffects) {
    World_ZHdl w = NewWorld("A");
    EXPECT_TRUE(Run("SetGame A 2"));
    Game_Z* g = GameOf(w);
    ASSERT_NE(g, nullptr);
    EXPECT_NE(As<RecCam>(g->CameraAgents[1]), nullptr);
    EXPECT_EQ(g->GetNbVp(), 2);
    EXPECT_TRUE(Run("AddGamePlayer A 1 Hero 3"));
    // Commands count teams from 1 and agents from 0, so the word 3 is stored as 2.
    EXPECT_EQ(As<RecLod>(g->PlayerAgents[0])->TeamId, 2);
    EXPECT_TRUE(Run("AddMenuPlayer A 2 Hero"));
    // Without a team word the team ends up as -1.
    EXPECT_EQ(As<RecLod>(g->PlayerAgents[1])->TeamId, -1);
    EXPECT_TRUE(Run("ActivateGame A"));
    EXPECT_EQ(g->GetFirstVp(), 0);
    EXPECT_TRUE(Run("SwitchGameToMono A"));
    EXPECT_EQ(g->GetNbVp(), 1);
    EXPECT_TRUE(Run("SwitchGameToMUlti A 2"));
    EXPECT_EQ(g->GetNbVp(), 2);
    EXPECT_TRUE(Run("DeactivateGamePlayer A 2"));
    EXPECT_TRUE(As<RecLod>(g->PlayerAgents[1])->Suspended);
    EXPECT_TRUE(Run("ACtivateGamePlayer A 2"));
    EXPECT_FALSE(As<RecLod>(g->PlayerAgents[1])->Suspended);
    // Activation also hands the player its viewport: the second player of a two-way split gets
    // index 1.
    EXPECT_EQ(As<RecLod>(g->PlayerAgents[1])->ViewportId, 1);
    EXPECT_TRUE(Run("REsetGame 2"));
    // A reset reaches the player as message 96, queued once.
    EXPECT_EQ(As<RecLod>(g->PlayerAgents[0])->Count(96), 1);
    // The fourth number is the viewport, so 1 moves the second player and leaves the first at x =
    // 0.
    EXPECT_TRUE(Run("PlayerGotoCoord 5 6 7 1"));
    EXPECT_FLOAT_EQ(g->PlayerAgents[1]->GetNode()->GetWorldTranslation().x, 5.0f);
    EXPECT_FLOAT_EQ(g->PlayerAgents[0]->GetNode()->GetWorldTranslation().x, 0.0f);
    EXPECT_TRUE(Run("PlayerGotoCoord 8 9 10"));  // viewport 0
    EXPECT_FLOAT_EQ(g->PlayerAgents[0]->GetNode()->GetWorldTranslation().z, 10.0f);
    // The free camera: on freezes the players of the viewport, off gives them back.
    EXPECT_TRUE(Run("SwitchCameraUser 0"));
    EXPECT_TRUE(mgr->UserCameraOn[0]);
    EXPECT_TRUE(mgr->UserCamera[0]->IsActive());
    EXPECT_TRUE(As<RecLod>(g->PlayerAgents[0])->Suspended);
    EXPECT_TRUE(Run("SwitchCameraUser 0"));
    EXPECT_FALSE(mgr->UserCameraOn[0]);
    EXPECT_FALSE(mgr->UserCamera[0]->IsActive());
    EXPECT_FALSE(As<RecLod>(g->PlayerAgents[0])->Suspended);
    // The camera drop: a hit below the point in front of the camera.
    RecWorld* rw = static_cast<RecWorld*>(static_cast<World_Z*>(w));
    // RecWorld reports this hit whatever the line is, so the player of viewport 1 must land at
    // HitPos, with y = -2.
    rw->Hit = true;
    rw->HitPos = Vec3f(1, -2, 3);
    EXPECT_TRUE(Run("SetPersoCamera 1"));
    w->Root->Update();  // the frame's update brings the moved node's world transform
    EXPECT_FLOAT_EQ(g->PlayerAgents[1]->GetNode()->GetWorldTranslation().y, -2.0f);
    // The line searched for ground is 50 long.
    EXPECT_FLOAT_EQ(rw->LastSeg.Length, 50.0f);
    EXPECT_TRUE(Run("ReMoveGamePlayer A 1"));
    EXPECT_FALSE(g->PlayerAgents[0].IsValid());
    // Removing a player asks for one collection. The total is exactly 1, so none of the commands
    // before it asked for one.
    EXPECT_EQ(Collections(), 1);
    EXPECT_TRUE(Run("DeactivateGame A"));
    EXPECT_EQ(g->GetFirstVp(), -1);
    EXPECT_TRUE(Run("RemoveGame A"));
    EXPECT_EQ(mgr->GetNbGames(), 0);
    // Mono game, camera class word.
    World_ZHdl m = NewWorld("M");
    EXPECT_TRUE(Run("SetMonoGame M 3 CameraAgent_Z"));
    // Three players share one viewport, since the game is mono.
    EXPECT_EQ(GameOf(m)->GetNbVp(), 1);
}

TEST_F(GameManager_ZTest, CutsceneAndSubWorldCommands) {
    Game_Z* g = Level("A", 1);
    EXPECT_TRUE(Run("SetRTC A 2"));
    EXPECT_EQ(g->GetRtcCount(), 2);
    Rtc_ZHdl rtc = gData.ClassMgr->NewObject(Name_Z("ResourceObject_Z"), Name_Z("DB:>INTRO_RTC.VRTC"));
    (void)rtc;  // not loaded from a packed file: not found
    EXPECT_FALSE(Run("LoadRTC A 1 INTRO"));
    std::string longName(300, 'R');
    EXPECT_FALSE(Run(("LoadRTC A 1 " + longName).c_str()));
    // A null cutscene still gets an agent in its slot, which is enough to test playing and
    // shutting.
    g->SetRtc(0, Rtc_ZHdl(), Name_Z("RtcAgent_Z"));
    g->SetRtc(1, Rtc_ZHdl(), Name_Z("RtcAgent_Z"));
    RecRtc* r0 = As<RecRtc>(g->RtcAgents[0]);
    ASSERT_NE(r0, nullptr);
    EXPECT_TRUE(Run("PlayRTC A 1"));
    EXPECT_EQ(r0->GetViewport(), 0);
    // The second argument turns on packed file writing, during which playing is refused. It is
    // switched off again for the commands that follow.
    gData.ClassMgr->SetBigFileMode(false, true);
    EXPECT_FALSE(Run("PlayRTC A 1"));
    gData.ClassMgr->SetBigFileMode(false, false);
    // The number 0 empties both slots, whereas the PlayRTC above uses 1 for slot 0.
    EXPECT_TRUE(Run("SHutRTC A 0"));
    EXPECT_FALSE(g->RtcAgents[0].IsValid());
    EXPECT_FALSE(g->RtcAgents[1].IsValid());

    World_Z* w = g->World;
    SubWorldData_Z& r = w->SubWorlds[w->SubWorlds.Add()];
    r.Kind = SUBWORLD_DATA;
    // The ids 7 and 3 differ from the record indices 0 and 1, so the checks below can tell which
    // of the two a message carries.
    r.Id = 7;
    SubWorldData_Z& l = w->SubWorlds[w->SubWorlds.Add()];
    l.Kind = SUBWORLD_LEVEL;
    l.Id = 3;
    SubWorld_ZHdl sub = gData.ClassMgr->NewObject(Name_Z("SubWorld_Z"), Name_Z("S"));
    RecSubWorld* rs = static_cast<RecSubWorld*>(static_cast<SubWorld_Z*>(sub));
    Node_ZHdl leaf = NewNode("LEAF");
    SubWorldLeaf_Z& leafRec = rs->Leaves[rs->Leaves.Add()];
    leafRec.Node = leaf;
    // The node starts detached; this names the place where loading hangs it.
    leafRec.Parent = w->Root;
    EXPECT_TRUE(Run("LoadSubData A S 9"));  // no record: success, nothing
    EXPECT_EQ(rs->UnHides, 0);
    EXPECT_TRUE(Run("LoadSubData A S 7"));
    EXPECT_EQ(w->SubWorlds[0].State, SUBWORLD_LOADED);
    EXPECT_EQ(leaf->GetParent(), static_cast<Node_Z*>(w->Root));  // made live
    RecLod* p = As<RecLod>(g->PlayerAgents[0]);
    ASSERT_EQ(p->Count(99), 1);
    // Message 99 carries the id of the sub-data, while message 97 further down carries a record
    // index.
    EXPECT_FLOAT_EQ(p->Msgs().back().Value, 7.0f);
    EXPECT_TRUE(Run("LoadSubLevel A S 3"));
    EXPECT_EQ(p->Count(97), 1);
    EXPECT_FLOAT_EQ(p->Msgs().back().Value, 1.0f);  // the record index
    // The first argument is packed read mode, in which removal also takes the leaves out of the
    // tree.
    gData.ClassMgr->SetBigFileMode(true, false);
    EXPECT_TRUE(Run("RemoveSubLevel A 3"));
    EXPECT_EQ(leaf->GetParent(), nullptr);  // taken out of the tree in packed read mode
    EXPECT_FALSE(rs->Leaves[0].Node.IsValid());
    // The command names the id, 3, and record 1 is the one that is cleared.
    EXPECT_EQ(w->SubWorlds[1].State, 0);
    EXPECT_FALSE(w->SubWorlds[1].SubWorld.IsValid());
    EXPECT_TRUE(Run("RemoveSubData A 7 0"));
    // One removal for the level and one for the data, as both records held the same sub-world.
    EXPECT_EQ(rs->Removes, 2);
    EXPECT_FALSE(w->SubWorlds[0].SubWorld.IsValid());
    EXPECT_EQ(Collections(), 0);
    // Put back by hand, because the removal above left nothing loaded. The trailing 1 then asks
    // for a collection, which the 0 before did not.
    w->SubWorlds[0].State = SUBWORLD_LOADED;
    EXPECT_TRUE(Run("RemoveSubData A 7 1"));
    EXPECT_EQ(Collections(), 1);
}

TEST_F(GameManager_ZTest, TextParameterAndMemoryCommandsAlwaysSucceed) {
    // These succeed even with their arguments missing, such as "PutParameter 1" without a value.
    const char* always[] = {"TransText", "TransText 5", "SetLanguage", "FreeLanguage", "PutParameter 1",
                            "ReadParameters", "MarkMEMory", "ShowUnmarkedMEMory"};
    for (const char* line : always) EXPECT_TRUE(Run(line)) << line;
    ParametersLoaded = 0;  // as after "ReadParameters"
    Language_Z::LangLoaded = 0;
    EXPECT_TRUE(Run("PutParameter 3 -2.5"));
    // A value that reads as a number is stored as that number.
    EXPECT_FLOAT_EQ(ParameterValues[3], -2.5f);
    EXPECT_TRUE(Run("PutParameter 4 Speed"));
    const f32 v = ParameterValues[4];
    u32 bits;
    // A word is stored as the bits of its name id inside the float. The bits are compared because
    // such a pattern may be a NaN, which does not equal even itself.
    std::memcpy(&bits, &v, sizeof(bits));
    EXPECT_EQ(bits, Name_Z("Speed").ID);
    EXPECT_TRUE(Run("TransText 12 \"Hello\""));
    EXPECT_STREQ(TT(12), "Hello");
    EXPECT_TRUE(Run("FreeLanguage"));
    // A freed text reads as an empty string, not as null.
    EXPECT_STREQ(TT(12), "");
    // Set back by hand, as the test changed this global itself.
    ParametersLoaded = -1;
}

}  // namespace
