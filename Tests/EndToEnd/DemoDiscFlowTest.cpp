// The demo disc on the game's own level flow, run in-process: its start-up script declares the
// front-end and demo levels and its play script plays the demo level with "PlayLevel". Once the
// level is up there is one game on the demo world, with the in-game logic agent; without a character
// the level run switches the free camera on itself; with the disc's hero the flow adds him on the
// level's plot with the game camera. Without a character: the free camera on
// and the bloom pass off (the level carries a "BLOOM" material of alpha 0); a level without one has
// the pass on; "BackToMenu" takes the game to the front-end level. Two runs capture the same frames.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraAgent_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Services/CreaturesMgr_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/PersoLight_G.h"
#include "Game/Services/ProGroundMgr_G.h"
#include "Game/Services/TextGameDraw_G.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDir.h"

namespace {

// What a run saw at its check frame.
struct FlowSeen {
    s32 Games = -1;
    bool OnWorld = false;         // the only game plays the named world
    bool InGameLogic = false;     // its logic agent is the in-game one
    bool MenuLogic = false;       // its logic agent is the front end's
    bool FreeCamera = false;      // viewport 0 shows the free camera
    bool BloomOn = false;         // the bloom pass after the activation's bloom set-up
    bool Hero = false;            // player 1 is the hero P_KAVO, a player of the game
    bool GameCamera = false;      // its camera agent is the game camera
    Vec3f HeroPos{0, 0, 0};       // the hero's node
    s32 HeroState = -1;           // its creature state
    // The demo level's records and the options.
    s32 NbMissions = -1;
    s32 NbCheckMissions = 0;      // CHECK missions numbered 0 to 23 in order, opened
    s32 Type24 = -1, Type25 = -1;  // the two after them
    s32 MusicCount = 0, MusicId = -1;
    bool DefaultOptions = false;
    f32 MusicVol = -1.0f, SfxVol = -1.0f, DlgVol = -1.0f;
    // The presentation managers: the slot omnis under the game's world root and those on, the
    // hero's object out of the other slots' groups, the creature manager and the procedural
    // ground of the game (an empty pool: the disc has no decorations), the scene-text drawer.
    s32 SlotOmnis = -1, SlotOmnisOn = -1;
    bool HeroInSlotZero = false;
    bool CreatureManager = false;
    s32 GroundPool = -1;
    bool TextsActive = false;
};

const char* g_FlowWorld = "";
u32 g_FlowCheckAt = 0, g_FlowPowerAt = 0;
FlowSeen g_FlowSeen;

void LookAtTheFlow() {
    FlowSeen& s = g_FlowSeen;
    GameManager_Z* games = gData.GameMgr;
    s.Games = games ? games->GetNbGames() : -1;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (scripts) {
        LevelData_G* demo = scripts->GetLevelData("DEMO_WORLD");
        LevelAdvancement_G* adv = demo ? demo->GetAdvancement() : nullptr;
        if (adv) {
            s.NbMissions = adv->GetNbMission();
            for (s32 n = 0; n < 24 && n < s.NbMissions; ++n) {
                const MissionDef_G* m = adv->GetMissionId(n);
                if (m->Type == 3 && m->Number == n && m->IsOpened(true)) ++s.NbCheckMissions;
            }
            if (const MissionDef_G* m = adv->GetMissionId(24)) s.Type24 = m->Type;
            if (const MissionDef_G* m = adv->GetMissionId(25)) s.Type25 = m->Type;
            s.MusicCount = demo->Musics.GetSize();
            s.MusicId = demo->GetMusicId(0);
        }
        HVBGameMgr_G* mgr = scripts->GetHVBGameMgr();
        const ConfigSaveStruct_G& c = mgr->GetConfig();
        s.DefaultOptions = c.MusicVolume == 8 && c.SfxVolume == 8 && c.DialogVolume == 8 && c.CamSens == 16 &&
                           c.Difficulty == 2 && c.SubTitles == 1 && c.InvertX == 0 && c.InvertY == 0 &&
                           c.ScreenPosX == 0 && c.ScreenPosY == 0 && c.DifficultyUnlocked[4] == 1;
    }
    if (gData.SoundMgr) {
        s.MusicVol = gData.SoundMgr->GetMusicVol();
        s.SfxVol = gData.SoundMgr->GetSfxVol();
        s.DlgVol = gData.SoundMgr->GetDlgVol();
    }
    const Game_Z* game = s.Games == 1 ? games->GetGame(0) : nullptr;
    if (!game || !gData.ClassMgr) return;
    const World_ZHdl world(gData.ClassMgr->GetObjectByName(Name_Z(g_FlowWorld), Name_Z("World_Z")));
    s.OnWorld = world.IsValid() && game->World == world;
    const LogicAgent_G* logic = scripts ? static_cast<LogicAgent_G*>(scripts->GetLogicAgent(Game_ZHdl(game->GetHandle()))) : nullptr;
    s.InGameLogic = dynamic_cast<const GameLogicAgent_G*>(logic) != nullptr;
    s.MenuLogic = dynamic_cast<const MenuLogicAgent_G*>(logic) != nullptr;
    s.FreeCamera = games->UserCameraOn[0];
    if (game->PlayerNb > 0) {
        const Player_G* hero = dynamic_cast<const Player_G*>(static_cast<LodAgent_Z*>(game->PlayerAgents[0]));
        s.Hero = hero && gData.ClassMgr->GetClassName(hero->GetHandle()) == Name_Z("P_KAVO") && hero->GetNode().IsValid();
        if (hero && hero->GetNode().IsValid()) s.HeroPos = hero->GetNode()->GetWorldTranslation();
        if (const CreaturesMove_G* m = hero ? hero->GetCreatureMove() : nullptr) s.HeroState = m->GetCurrentState();
        s.GameCamera = game->CameraAgents.GetSize() > 0 && dynamic_cast<const CameraAgent_G*>(static_cast<CameraAgent_Z*>(game->CameraAgents[0]));
    }
    if (scripts) {
        const PersoLight_G* lights = scripts->GetPersoLight();
        const World_Z* w = static_cast<const World_Z*>(game->World);
        if (lights && w) {
            s.SlotOmnis = s.SlotOmnisOn = 0;
            for (const auto& slot : lights->Slots)
                for (const PersoOmni& p : slot) {
                    const Node_Z* n = p.Node;
                    const Object_Z* o = dynamic_cast<const Object_Z*>(p.Omni.GetPtr());
                    if (!n || !o || n->GetObject() != o || n->GetParent() != static_cast<const Node_Z*>(w->Root)) continue;
                    ++s.SlotOmnis;
                    s.SlotOmnisOn += (o->GetFlags() & PERSO_OMNI_ON) ? 1 : 0;
                }
        }
        if (game->PlayerNb > 0)
            if (const LodAgent_Z* hero = game->PlayerAgents[0])
                if (const Node_Z* n = hero->GetNode())
                    if (const Object_Z* o = n->GetObject())
                        s.HeroInSlotZero = (o->GetFlags() & OBJ_FLAG_GROUPS) == 0x7FC00u;
        s.CreatureManager = dynamic_cast<const CreaturesMgr_G*>(scripts->GameManagers[4].GetPtr()) != nullptr;
        if (const ProGroundMgr_G* ground = dynamic_cast<const ProGroundMgr_G*>(scripts->GameManagers[1].GetPtr()))
            s.GroundPool = ground->LinkedObjects.GetSize();
        const TextGameDraw_G* texts = scripts->GetTextGameDraw();
        s.TextsActive = texts && texts->IsActive();
    }
    SetUpBloom();
    s.BloomOn = gData.MainRdr && (gData.MainRdr->Flags & RENDERER_BLOOM) != 0;
}

void FlowRetrace(uint32_t count) {
    OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    if (count == g_FlowCheckAt) LookAtTheFlow();
    if (count == g_FlowPowerAt) OSHostPressPower();
}

// The program on the disc until the power-off, looking at the flow at frame checkAt.
FlowSeen RunTheFlow(const std::filesystem::path& disc, const char* world, u32 checkAt) {
    g_FlowSeen = FlowSeen();
    g_FlowWorld = world;
    g_FlowCheckAt = checkAt;
    g_FlowPowerAt = checkAt + 2;
    ResetProgramState();
    OSHostSetEndHandler([](OSHostEnd, uint32_t) {});
    OSHostSetVirtualClock(true);
    DVDHostSetRoot(disc.string());
    StreamManager_Z::SetFrameWaitsForThread(true);
    VIHostSetRetraceHook(FlowRetrace);
    ConsoleMain();
    VIHostSetRetraceHook(nullptr);
    StreamManager_Z::SetFrameWaitsForThread(false);
    CloseProgram();
    delete gData.Cons;
    gData.Cons = nullptr;
    ResetProgramState();
    return g_FlowSeen;
}

TEST(DemoDiscFlow, TheDiscsScriptsLeaveOneGameOnTheDemoWorldWithItsLogicAgentAndTheFreeCamera) {
    progrun::DiscCopy disc("demo_disc_flow", progrun::kDemoLevelStartUp);
    const FlowSeen seen = RunTheFlow(disc.root, "DEMO_WORLD", 60);
    EXPECT_EQ(seen.Games, 1);
    EXPECT_TRUE(seen.OnWorld);
    EXPECT_TRUE(seen.InGameLogic);
    EXPECT_TRUE(seen.FreeCamera);
    EXPECT_FALSE(seen.BloomOn);  // the level's "BLOOM" material has alpha 0
}

// The demo disc's own start: the level played with the hero, whom the flow adds on the level's plot
// with the game camera; the free camera stays off.
TEST(DemoDiscFlow, TheDemoLevelIsPlayedWithTheHeroAndTheGameCamera) {
    progrun::DiscCopy disc("demo_disc_flow_hero", progrun::kDemoHeroStartUp);
    const FlowSeen seen = RunTheFlow(disc.root, "DEMO_WORLD", 60);
    EXPECT_EQ(seen.Games, 1);
    EXPECT_TRUE(seen.InGameLogic);
    EXPECT_TRUE(seen.Hero);
    EXPECT_TRUE(seen.GameCamera);
    EXPECT_FALSE(seen.FreeCamera);
    // On the plot (0, 0, -6) of Data/levels/demo/demo.scene, on the floor.
    EXPECT_NEAR(seen.HeroPos.x, 0.0f, 0.05f);
    EXPECT_NEAR(seen.HeroPos.z, -6.0f, 0.05f);
    EXPECT_NEAR(seen.HeroPos.y, 0.0f, 0.2f);
    EXPECT_EQ(seen.HeroState, WAIT) << seen.HeroPos.y;
    // The hero lit by the pair of slot 0 only; the game's presentation managers in place.
    EXPECT_EQ(seen.SlotOmnis, 20);
    EXPECT_EQ(seen.SlotOmnisOn, 2);
    EXPECT_TRUE(seen.HeroInSlotZero);
    EXPECT_TRUE(seen.CreatureManager);
    // The procedural ground's pool: 128 copies of the level's "PROCEDURAL_1" tuft (the level has no
    // "PROCEDURAL_2" or "PROCEDURAL_3").
    EXPECT_EQ(seen.GroundPool, 128);
    EXPECT_TRUE(seen.TextsActive);
}

// The disc's start-up script declares three missions and a music for the demo level: the level
// holds its 24 check missions then those three, its music, and the options are at their defaults
// with the sound manager's three volumes at half.
TEST(DemoDiscFlow, TheDemoLevelHoldsItsDeclaredMissionsAndMusicAndTheOptionsTheirDefaults) {
    // The disc's own script without its caution video, music and dialogue (as kDemoHeroStartUp).
    std::ifstream in(progrun::DemoLevelScriptPath());
    std::string script, line;
    while (std::getline(in, line))
        if (line.rfind("PlayCautionMovie", 0) && line.rfind("OpenSBF", 0) && line.rfind("PlayMUsic", 0) &&
            line.rfind("PlayDIalog", 0))
            script += line + "\n";
    ASSERT_NE(script.find("AddMISSION DEMO_WORLD"), std::string::npos);
    // The level's music line stands in the file the script runs in one frame, beside the kitchen
    // the level's door leads to.
    ASSERT_NE(script.find("BSouRCe KDLEVEL.VSC"), std::string::npos);
    std::string levels;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/KDLEVEL.VSC", levels));
    ASSERT_NE(levels.find("\nAddMUSIC DEMO_WORLD DEMO\n"), std::string::npos);
    progrun::DiscCopy disc("demo_disc_records", script);
    const FlowSeen seen = RunTheFlow(disc.root, "DEMO_WORLD", 60);
    EXPECT_EQ(seen.NbMissions, 27);  // and the timed run
    EXPECT_EQ(seen.NbCheckMissions, 24);
    EXPECT_EQ(seen.Type24, 7);  // GOTO
    EXPECT_EQ(seen.Type25, 5);  // COLLECT
    EXPECT_EQ(seen.MusicCount, 1);
    EXPECT_EQ(seen.MusicId, 1);
    EXPECT_TRUE(seen.DefaultOptions);
    EXPECT_FLOAT_EQ(seen.MusicVol, 0.5f);
    EXPECT_FLOAT_EQ(seen.SfxVol, 0.5f);
    EXPECT_FLOAT_EQ(seen.DlgVol, 0.5f);
}

TEST(DemoDiscFlow, ALevelWithoutABloomMaterialHasTheBloomPassOn) {
    TempDir dir;
    const std::string scene = dir.Path() + "/plain.scene";
    ASSERT_TRUE(progrun::WriteText(scene,
                                   "material PLAIN 0.8 0.8 0.8\n"
                                   "box FLOOR PLAIN  0 -0.5 0  6 1 6\n"
                                   "directional SUN  0 -1 0.3  0.6 0.6 0.6  0.3 0.3 0.3\n"
                                   "camera START  0 1.5 -4  0 -5 60\n"));
    const std::string tools = std::string(TB_BUILD_DIR) + "/Tools/";
    const progrun::ProgramRun made = progrun::RunCommand(tools + "MakeScene " + scene + " " + dir.Path() + "/plain.gltf", 60);
    ASSERT_EQ(made.status, 0) << made.err;
    progrun::DiscCopy disc("demo_disc_flow_plain", progrun::kDemoLevelStartUp);
    // The fixture level takes the demo level's place on the disc, under its name.
    const progrun::ProgramRun packed = progrun::RunCommand(
        tools + "MakeLevel " + dir.Path() + "/plain.gltf -o " + (disc.root / "WORLD/DEMO.DRV").string(), 60);
    ASSERT_EQ(packed.status, 0) << packed.err;
    const FlowSeen seen = RunTheFlow(disc.root, "DEMO_WORLD", 60);
    EXPECT_TRUE(seen.OnWorld);
    EXPECT_TRUE(seen.BloomOn);
}

TEST(DemoDiscFlow, BackToMenuOnceTheLevelIsUpLoadsTheFrontEndLevelAndRemovesTheDemoGame) {
    progrun::DiscCopy disc("demo_disc_flow_menu", progrun::kDemoLevelStartUp);
    ASSERT_TRUE(progrun::WriteText((disc.root / "PLAYFREE.VSC").string(), "PlayLevel DEMO\nSwitchCameraUser 0\nBackToMenu\n"));
    const FlowSeen seen = RunTheFlow(disc.root, "MENU02_WORLD", 90);
    EXPECT_EQ(seen.Games, 1);  // the demo game went
    EXPECT_TRUE(seen.OnWorld);
    EXPECT_TRUE(seen.MenuLogic);
}

TEST(DemoDiscFlow, TwoHeadlessRunsCaptureTheSameFrames) {
    progrun::DiscCopy disc("demo_disc_flow_twice", progrun::kDemoLevelStartUp);
    TempDir first, second;
    for (const TempDir* capture : {&first, &second}) {
        const progrun::ProgramRun run = progrun::RunHeadless(disc.root.string(), 40, " --capture " + capture->Path() + " --capture-frames");
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (int f = 1; f <= 40; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06d.png", f);
        std::string a, b;
        ASSERT_TRUE(progrun::ReadText(first.Path() + name, a)) << name;
        ASSERT_TRUE(progrun::ReadText(second.Path() + name, b)) << name;
        EXPECT_EQ(a, b) << name;
    }
}

}  // namespace
