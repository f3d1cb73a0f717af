// The pad checker, the rumble and the music as the script manager makes and reaches them: their
// start-up, a pad handed to a waiting player (its game's menu manager and its input context told),
// the error text's "player" variable, the pads the running missions need, the rumble on the main
// player's remote and its switches, and the music's console commands.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Camera/CameraFog_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/CameraFxVolumeAgent_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Game/Services/VibrationManager_C.h"
#include "Tests/Engine/Runtime/GameFixtures.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/InputRecorder.h"

namespace {

// Stands in for the sound manager and logs stream and stop requests as text in call order, so a
// test can compare the whole list or just its last entry.
struct RemotesSound : SoundManager_Z {
    std::vector<std::string> Calls;
    s32 OpenStreamBF(const char* name) override {
        Calls.push_back(std::string("open ") + name);
        return 1;
    }
    // The fade is logged in whole tenths, cut toward zero: 0.5 becomes "stop 5" and 0 becomes
    // "stop 0".
    void StopMusic(f32 fade) override { Calls.push_back("stop " + std::to_string(static_cast<int>(fade * 10.0f))); }
    // A fixed answer, so the music manager is told that nothing is playing on every update.
    bool IsMusicPlaying() override { return false; }
};

// Gives the class manager a factory of its own to register, so SetUp can build the player by name
// and hold it by its real type.
struct RemotesPlayer : Player_G {
    static BaseObject_Z* New() { return new RemotesPlayer; }
};

// Builds a one-player game around a real script manager and takes the pad checker, the rumble and
// the music from that manager instead of making them itself. Input and sound are recorders, so
// what the services send out can be compared.
class RemoteServicesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The fixture's managers go into gData before the script manager is made, so its start-up
        // already finds them there.
        gData.ManipulatorMgr = &manips;
        gData.Cons = &console;
        gData.InputMgr = &input;
        gData.SoundMgr = &sound;
        console.Init();
        // Pads 0 to 3 are all connected, which lets the tests hand out pads 1, 2 and 3 as well as
        // the first.
        for (s32 i = 0; i < 4; ++i) input.Connect(i);
        ClassManager_Z& c = *gData.ClassMgr;
        // These rows have to exist before anything asks for the classes by name, as the NewObject
        // calls for RemotesPlayer and MenuManager_G do later.
        c.RegisterClass("CharsData_G", "BaseObject_Z", &CharsData_G::NewObject);
        c.RegisterClass("LevelData_G", "BaseObject_Z", &LevelData_G::NewObject);
        c.RegisterClass("LevelAdvancement_G", "BaseObject_Z", &LevelAdvancement_G::NewObject);
        c.RegisterClass("MissionManager_G", "Manipulator_Z", &MissionManager_G::NewObject);
        c.RegisterClass("MenuManager_G", "BaseObject_Z", &MenuManager_G::NewObject);
        c.RegisterClass("RemotesPlayer", "LodAgent_Z", &RemotesPlayer::New);
        c.RegisterClass("PaddleChecker_G", "Manipulator_Z", &PaddleChecker_G::NewObject);
        c.RegisterClass("VibrationManager_C", "Manipulator_Z", &VibrationManager_C::NewObject);
        c.RegisterClass("MusicManager_G", "Manipulator_Z", &MusicManager_G::NewObject);
        scripts = new ScriptManager_G;
        gData.ScriptMgr = scripts;
        scripts->Init();
        InstallPlayerServices();
        // The gameplay context: one template of the input manager.
        s_Template = input.AddContextTemplate(0, false);
        // The lambda captures nothing and reads the static index, so it does not depend on a
        // fixture instance.
        gPlayerHooks.GetGameplayContext = [] { return s_Template; };
        world = NewWorld("LEVEL0");
        mgr->AddGame(world, "LEVEL0", 1, true, Name_Z("CameraAgent_Z"));
        game = GameOf(world);
        // The static cast holds because the row registered above builds exactly this type.
        player = static_cast<RemotesPlayer*>(c.NewObject(Name_Z("RemotesPlayer")).GetPtr());
        // The game's first player slot is the test's player.
        if (game->PlayerAgents.GetSize() > 0) game->PlayerAgents[0] = LodAgent_ZHdl(player->GetHandle());
        else game->PlayerAgents.Add(LodAgent_ZHdl(player->GetHandle()));
        // With one player in the game, indexes 1 to 3 have a place in the checker but no player
        // agent; the tests use 1 and 3 for that case.
        game->PlayerNb = 1;
        pads = scripts->GetPaddleChecker();
        rumble = scripts->GetVibrationManager();
        music = scripts->GetMusicManager();
    }
    void TearDown() override {
        RemovePlayerServices();
        // Cleared before the delete, so gData does not point at a dead game manager while the
        // remaining objects go.
        gData.GameMgr = nullptr;
        delete mgr;
        mgr = nullptr;
        // Scans the whole record table, skipping empty records, and deletes the objects still
        // listed while the script manager they may refer to is alive.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        scripts->Shut();
        delete scripts;
        // The manager that gData held was just deleted, so the pointer goes back to the inherited
        // one before the base TearDown runs.
        gData.ScriptMgr = &script;
        gData.InputMgr = nullptr;
        gData.SoundMgr = nullptr;
        console.DeleteInterp();
        gData.Cons = nullptr;
        GameTest::TearDown();
        // Cleared last, so the manipulator manager can still be reached during the base TearDown.
        gData.ManipulatorMgr = nullptr;
    }
    // Makes a game logic agent, lists it under the test's game and gives it a menu manager. The
    // answer is null when the class cannot be built as that type, so callers check it first.
    GameLogicAgent_G* LogicWithMenus() {
        GameLogicAgent_G* a = dynamic_cast<GameLogicAgent_G*>(scripts->NewAgent(Name_Z("GameLogicAgent_G"), nullptr).GetPtr());
        if (!a) return nullptr;
        scripts->AddLogicAgent(LogicAgent_GHdl(a->GetHandle()), Game_ZHdl(game->GetHandle()));
        a->MenuMgr = MenuManager_GHdl(gData.ClassMgr->NewObject(Name_Z("MenuManager_G")));
        return a;
    }
    LevelAgent_G* Level() { return static_cast<LevelAgent_G*>(scripts->GetLevelAgent()); }

    // Static so that the hook's lambda can read it; each SetUp overwrites it with the index of a
    // new template.
    static inline s32 s_Template = -1;
    ManipulatorManager_Z manips;
    Console_Z console;
    InputRecorder input;
    RemotesSound sound;
    ScriptManager_G* scripts = nullptr;
    World_ZHdl world;
    Game_Z* game = nullptr;
    RemotesPlayer* player = nullptr;
    PaddleChecker_G* pads = nullptr;
    VibrationManager_C* rumble = nullptr;
    MusicManager_G* music = nullptr;
};

TEST_F(RemoteServicesTest, TheThreeServicesStartInGroupZeroAndRunWhileActive) {
    ASSERT_NE(pads, nullptr);
    ASSERT_NE(rumble, nullptr);
    ASSERT_NE(music, nullptr);
    // The casts give the list one element type; three different pointer types would not deduce.
    for (const Manipulator_Z* m : {static_cast<Manipulator_Z*>(pads), static_cast<Manipulator_Z*>(rumble), static_cast<Manipulator_Z*>(music)}) {
        EXPECT_TRUE(m->IsActive());
        EXPECT_EQ(m->GetGroup(), 0);
    }
    EXPECT_TRUE(scripts->AreVibrationsEnabled());
    // The manipulator step runs them.
    manips.Update(0.25f);
    EXPECT_EQ(pads->GetTime(), 0.25f);
    EXPECT_EQ(rumble->GetTime(), 0.25f);
    EXPECT_EQ(music->GetTime(), 0.25f);
    EXPECT_EQ(rumble->Anims.GetSize(), 4);
    EXPECT_EQ(music->GetNbMusicNames(), 1);
    // The player's pad comes from the checker.
    EXPECT_EQ(player->GetPlayerPad(), 0);
    // Written straight into the checker: the player's answer changes at once, so it keeps no copy
    // of its own.
    pads->PlayerPads[0].Pad = 3;
    EXPECT_EQ(player->GetPlayerPad(), 3);
    // The play-through's basic inputs reach the checker.
    ASSERT_NE(GameCommandServices().SetBasicInputs, nullptr);
    // Puts player 0 back from pad 3 to pad 0.
    GameCommandServices().SetBasicInputs();
    EXPECT_EQ(player->GetPlayerPad(), 0);
}

TEST_F(RemoteServicesTest, AHandedOutPadTellsTheGamesMenuManagerAndBindsThePlayersInput) {
    GameLogicAgent_G* logic = LogicWithMenus();
    ASSERT_NE(logic, nullptr);
    MenuManager_G* menus = logic->MenuMgr;
    ASSERT_NE(menus, nullptr);
    pads->SetPlayerWaitingForPad(0);
    // The pad is only expected so far. The player answers -1 until the next Update hands pad 2
    // over.
    pads->PlayerPads[0].ExpectedPad = 2;
    EXPECT_EQ(player->GetPlayerPad(), -1);
    pads->Update(0.1f);
    EXPECT_EQ(player->GetPlayerPad(), 2);
    // The count adds up over the test: 1 after player 0, 2 after player 3 below.
    EXPECT_EQ(menus->PadsAffected, 1);
    EXPECT_EQ(menus->LastPadPlayer, 0);
    // The player's context index must name a live context, which shows that the input was bound
    // along with the pad.
    const InputActionContext_Z* live = input.GetLiveContext(player->GetActionContext());
    ASSERT_NE(live, nullptr);
    // A player the game does not have is given its pad; only the menus hear of it.
    pads->SetPlayerWaitingForPad(3);
    pads->PlayerPads[3].ExpectedPad = 3;
    pads->Update(0.1f);
    // Asked of the checker, because no player agent exists for index 3.
    EXPECT_EQ(pads->GetPlayerPad(3), 3);
    EXPECT_EQ(menus->PadsAffected, 2);
    EXPECT_EQ(menus->LastPadPlayer, 3);
}

TEST_F(RemoteServicesTest, TheErrorMessageSetsThePlayerVariableOfTheLevel) {
    ASSERT_NE(Level(), nullptr);
    char out[32];
    pads->PlayerPads[1].PadRemoved = true;
    // Only index 1 has lost its pad, and the variable counts players from one, so it reads "2".
    EXPECT_EQ(pads->GetErrorMessage(false), 441);
    Level()->UpdateVariableInBuffer("{player}", out, sizeof out);
    EXPECT_STREQ(out, "2");
    pads->PlayerPads[0].PadRemoved = true;
    // Both pads are now gone and the lower index wins: the message changes from 441 to 440 and the
    // variable to "1".
    EXPECT_EQ(pads->GetErrorMessage(false), 440);
    Level()->UpdateVariableInBuffer("{player}", out, sizeof out);
    EXPECT_STREQ(out, "1");
    // Nothing removed: no message and the variable is left as it was.
    pads->PlayerPads[0].PadRemoved = pads->PlayerPads[1].PadRemoved = false;
    EXPECT_EQ(pads->GetErrorMessage(true), -1);
    Level()->UpdateVariableInBuffer("{player}", out, sizeof out);
    EXPECT_STREQ(out, "1");
}

namespace {
// Differs from the plain template only in its multiplayer answer, so a change in the pad count can
// come from nothing else.
struct TwoPlayerMission : MissionTemplate_G {
    bool IsMultiPlayerMission() override { return true; }
};
}  // namespace

TEST_F(RemoteServicesTest, AMultiplayerMissionNeedsTwoPads) {
    MissionManager_G* missions = scripts->GetMissionManagerPtr();
    ASSERT_NE(missions, nullptr);
    // With no mission running the answer is already one pad, not zero.
    EXPECT_EQ(pads->NbOfPadRequired(), 1);
    ASSERT_TRUE(missions->AppendMission(new MissionTemplate_G));
    EXPECT_EQ(pads->NbOfPadRequired(), 1);
    // The ordinary mission is still in the list, so a single multiplayer mission beside it is
    // enough to raise the need to two.
    ASSERT_TRUE(missions->AppendMission(new TwoPlayerMission));
    EXPECT_EQ(pads->NbOfPadRequired(), 2);
}

TEST_F(RemoteServicesTest, TheMainPlayersRumbleGoesThroughTheScriptManagersSwitches) {
    // The motor strength checked below is measured with the fade volume at 1.0.
    scripts->GetHVBGameMgr()->SetFadeVolume(1.0f);
    // Player 0 gets pad 1, so the records show whether the motor is addressed by pad or by player
    // index.
    pads->PlayerPads[0].Pad = 1;
    scripts->PlayVibration(0, 1, 255.0f);
    ASSERT_EQ(rumble->GetNbRunning(), 1);
    EXPECT_EQ(rumble->Vibrations[rumble->Vibrations.FindFirst()].Pad, 1);
    rumble->Update(0.06f);
    EXPECT_EQ(input.Motors.back(), (InputRecorder::Motor{1, 9, 1}));
    scripts->StopVibration(0);
    EXPECT_EQ(input.Motors.back(), (InputRecorder::Motor{1, 0, 0}));
    EXPECT_EQ(rumble->GetNbRunning(), 0);
    // An index the game has no player for: nothing.
    scripts->PlayVibration(1, 1, 255.0f);
    EXPECT_EQ(rumble->GetNbRunning(), 0);
    // Switched off: every motor stops, the manager sleeps and refuses.
    scripts->PlayVibration(0, 3, 255.0f);
    // Drops the earlier records so that the comparison below sees only what switching off sends.
    input.Motors.clear();
    scripts->DeactivateVibrations();
    EXPECT_FALSE(scripts->AreVibrationsEnabled());
    EXPECT_FALSE(rumble->IsActive());
    EXPECT_EQ(input.Motors, (std::vector<InputRecorder::Motor>{{1, 0, 0}}));
    // Switched on again: the stop's block time runs out only while active.
    scripts->ActivateVibrations();
    EXPECT_TRUE(rumble->IsActive());
    EXPECT_TRUE(scripts->AreVibrationsEnabled());
    // Refused although the manager is active again, because the block time left by the stop has
    // not run down yet.
    scripts->PlayVibration(0, 1, 255.0f);
    EXPECT_EQ(rumble->GetNbRunning(), 0);
    // Five steps of 0.2 make one second, by which time the block has run out and the same call is
    // accepted.
    for (s32 i = 0; i < 5; ++i) rumble->Update(0.2f);
    scripts->PlayVibration(0, 1, 255.0f);
    EXPECT_EQ(rumble->GetNbRunning(), 1);
    scripts->StopAllVibrations();
    EXPECT_EQ(rumble->GetNbRunning(), 0);
}

TEST_F(RemoteServicesTest, TheMusicCommandsReachTheScriptManagersMusicManager) {
    // A static shared with other tests, so it is restored at the end. The test uses EXPECT alone,
    // which does not return early, so that line is reached.
    const int savedWave = Language_Z::LangForWav;
    Language_Z::LangForWav = 3;
    // The name is stored in capitals: "intro" becomes "INTRO".
    EXPECT_EQ(console.InterpCommand("SetRtcMusic intro", CONSOLE_SOURCE_SCRIPT), 1);
    EXPECT_STREQ(music->RtcMusicName, "INTRO");
    EXPECT_EQ(music->MusicState, 4);
    EXPECT_EQ(sound.Calls, (std::vector<std::string>{"stop 0"}));
    // Two updates take the state from 4 to 5.
    music->Update(0.1f);
    music->Update(0.1f);
    EXPECT_EQ(music->MusicState, 5);
    EXPECT_EQ(console.InterpCommand("SetRtcSBF intro", CONSOLE_SOURCE_SCRIPT), 1);
    // The wave language goes into the path as two digits, 3 as "03", and the name in capitals
    // again.
    EXPECT_EQ(sound.Calls.back(), "open SOUNDS\\DIALOG\\03\\EPI\\INTRO");
    // Without a word the commands do nothing; a name that is not plain is refused with a report.
    sound.Calls.clear();
    AssertCapture asserts;
    console.InterpCommand("SetRtcMusic", CONSOLE_SOURCE_SCRIPT);
    console.InterpCommand("SetRtcSBF", CONSOLE_SOURCE_SCRIPT);
    console.InterpCommand("SetRtcSBF ..\\x", CONSOLE_SOURCE_SCRIPT);
    console.InterpCommand("SetRtcMusic a/b", CONSOLE_SOURCE_SCRIPT);
    EXPECT_TRUE(sound.Calls.empty());
    // Four commands but two reports: the two without a word stay silent, while "..\x" and "a/b"
    // are each reported.
    EXPECT_EQ(asserts.records.size(), 2u);
    // A refused name leaves the earlier one in place.
    EXPECT_STREQ(music->RtcMusicName, "INTRO");
    Language_Z::LangForWav = savedWave;
}

// The camera runs its effect-volume probe only while the level holds camera-effect volumes: the
// program's hook answers their live count, and is gone once the services are removed.
TEST_F(RemoteServicesTest, TheCameraReadsTheLiveCameraEffectVolumeCount) {
    ASSERT_NE(gCamFogHooks.CameraFxVolumeCount, nullptr);
    // The count is compared with this starting value, so volumes that already exist do not matter.
    const s32 before = gCamFogHooks.CameraFxVolumeCount();
    // Made with plain new and added to no level: construction alone raises the count and deletion
    // lowers it.
    auto* first = new CameraFxVolumeAgent_G;
    auto* second = new CameraFxVolumeAgent_G;
    EXPECT_EQ(gCamFogHooks.CameraFxVolumeCount(), before + 2);
    delete first;
    EXPECT_EQ(gCamFogHooks.CameraFxVolumeCount(), before + 1);
    delete second;
    EXPECT_EQ(gCamFogHooks.CameraFxVolumeCount(), before);
    RemovePlayerServices();
    EXPECT_EQ(gCamFogHooks.CameraFxVolumeCount, nullptr);
    // Put back so that TearDown removes the services from the same state as after SetUp.
    InstallPlayerServices();
}

}  // namespace
