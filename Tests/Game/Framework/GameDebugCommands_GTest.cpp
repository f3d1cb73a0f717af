// The debug and cheat commands: the toggles, the teleport target, the player's tuning line, the
// packed-file builds, the automatic play-through, lives, money, purchases and difficulty on
// doubles, and the mission cheats by mission id.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Characters/Player_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// What the services were asked.
struct DebugServiceLog {
    // Names are appended as the doubles run, so comparing the whole vector catches a missing, an
    // extra and a reordered call alike.
    std::vector<std::string> Calls;
    s32 Money = 0;
    bool MoneySaved = false;
    // Starts at -2 because -1 is a real argument: the play-through passes it when no single level
    // is chosen. A double that never ran therefore can't pass for one called with -1.
    s32 OnlyLevel = -2;
};
// The doubles are lambdas without captures, so they reach their log as a global. SetUp replaces it
// with a fresh one, which keeps one test's calls out of the next test's expectations.
DebugServiceLog g_DebugLog;

class GameDebug : public GameCommandTest {
protected:
    // The base fixture runs first, so the doubles are written over whatever it has prepared. Each
    // double only records its call; none of them changes the game's state.
    void SetUp() override {
        GameCommandTest::SetUp();
        g_DebugLog = DebugServiceLog();
        GameCommandServices_G& s = GameCommandServices();
        s.BuyAll = [] { g_DebugLog.Calls.push_back("BuyAll"); };
        // The comma joins two assignments in one statement. This double writes its own two fields
        // and not Calls, so BeRich does not appear in the ordered call list.
        s.SetMoney = [](s32 money, bool save) { g_DebugLog.Money = money, g_DebugLog.MoneySaved = save; };
        s.SwitchEnemies = [] { g_DebugLog.Calls.push_back("SwitchEnemies"); };
        s.CheckAutostartMissions = [] { g_DebugLog.Calls.push_back("CheckAutostart"); };
        s.SeeStartedMission = [] { g_DebugLog.Calls.push_back("SeeStarted"); };
        s.SetBasicInputs = [] { g_DebugLog.Calls.push_back("BasicInputs"); };
        s.StartAutoCompletion = [](s32 only) {
            g_DebugLog.Calls.push_back("AutoCompletion");
            g_DebugLog.OnlyLevel = only;
        };
        s.EnterMissionVolume = [](MissionDef_G*, Player_G*) { g_DebugLog.Calls.push_back("EnterVolume"); };
        // One fixed rule for whatever mission is asked about. The teleport test recognises this 6
        // again in LastForcedRule.
        s.UnlockRuleFor = [](MissionDef_G*) { return 6; };
    }
};

TEST_F(GameDebug, EachToggleFlipsItsFlag) {
    struct Case {
        const char* Command;
        u8* Flag;
    };
    // Each row points at the live global, so the loop reads what the command really wrote. The
    // flags must be 0 on entry and go 0, 1, 0 over two runs, which also leaves them clear for the
    // tests that follow.
    const Case cases[] = {{"CAMDebug", &CAM_Debug_Fl},          {"ActiveTeleport", &ActiveTeleport_Flag},
                          {"PauseTheDynamics", &FLAG_PauseDynamics}, {"DebugMenuBox", &DebugBoxes},
                          {"DebugWhiteFade", &GLB_DebugWhiteFade}, {"NoFadeAndStrip", &b_NoFadeAndStrip},
                          {"PersoSPEED", &GBL_PersoSpeed}};
    for (const Case& c : cases) {
        EXPECT_EQ(*c.Flag, 0) << c.Command;
        EXPECT_TRUE(Run(c.Command));
        EXPECT_EQ(*c.Flag, 1) << c.Command;
        EXPECT_TRUE(Run(c.Command));
        EXPECT_EQ(*c.Flag, 0) << c.Command;
    }
    // For these commands only the answer is checked: each must be recognised and return true.
    // ConvertToQuat is the one given arguments.
    for (const char* none : {"CameraMouseControl", "DebugMC", "KillHelicopter", "DebugWeaponCamera", "DisplayFollowSplines",
                             "DisplaySurfaceBox", "EndOfMission", "CompleteObjectif", "NetConnect", "VOID", "DebugItemMgr",
                             "DebugNmyMgr", "SEERunningMission", "SeeEnemies", "ConvertToQuat 1 2 3"})
        EXPECT_TRUE(Run(none)) << none;
    // Unlike the toggles, this pair sets a definite state: one command writes 1 and the other
    // writes 0.
    EXPECT_TRUE(Run("EnableDebugTools"));
    EXPECT_EQ(scripts->DebugTools, 1);
    EXPECT_TRUE(Run("DisableDebugTools"));
    EXPECT_EQ(scripts->DebugTools, 0);
}

// The target is held in two globals, an index and a name, and each form of the command resets the
// one it does not use. A number empties the name, and a name sets the index to 65535.
TEST_F(GameDebug, TheTeleportTargetIsAnIndexOrANameCutToItsField) {
    AssertCapture asserts;
    EXPECT_TRUE(Run("GotoDummyTeleport 12"));
    EXPECT_EQ(DummyToGo, 12);
    EXPECT_STREQ(DummyToGoName, "");
    EXPECT_TRUE(Run("GotoDummyTeleport D_START"));
    EXPECT_EQ(DummyToGo, 65535);
    EXPECT_STREQ(DummyToGoName, "D_START");
    // Nothing has been reported so far, so the single record counted below belongs to the name
    // that is too long.
    EXPECT_TRUE(asserts.records.empty());
    // The word has 22 characters and 15 of them are kept. Cutting it is reported through an
    // assertion, yet the command still answers true.
    EXPECT_TRUE(Run("GotoDummyTeleport A_NAME_OF_TWENTY_CHARS"));
    EXPECT_STREQ(DummyToGoName, "A_NAME_OF_TWENT");
    EXPECT_EQ(asserts.records.size(), 1u);
    // Both a missing word and a second word are refused, and the target of the last accepted line
    // stays in place.
    EXPECT_FALSE(Run("GotoDummyTeleport"));
    EXPECT_FALSE(Run("GotoDummyTeleport 1 2"));
    EXPECT_STREQ(DummyToGoName, "A_NAME_OF_TWENT");
}

TEST_F(GameDebug, PlayerPPFindsItsBaseAndQueuesTheParameterLine) {
    // Parameters keep name ids bit for bit; this one's bits are a NaN pattern.
    const char* name = "P_BASE_NAN";
    // A float is a NaN when all its exponent bits (0x7f800000) are set and its mantissa
    // (0x007fffff) is not zero. The id has to meet both conditions, since a NaN never compares
    // equal to itself and a search by float comparison would miss it.
    u32 id = Name_Z(name).GetID();
    const char* used = name;
    char other[24];
    // Tries P_NAN_0, P_NAN_1 and so on until an id has the NaN pattern. An id with all exponent
    // bits set but an empty mantissa would be an infinity, which does compare equal, so the loop
    // passes over it too.
    for (int k = 0; (id & 0x7f800000u) != 0x7f800000u || !(id & 0x007fffffu); ++k) {
        std::snprintf(other, sizeof other, "P_NAN_%d", k);
        id = Name_Z(other).GetID();
        used = other;
    }
    f32 bits;
    // Copies the bits unchanged. A conversion from u32 to f32 would give the nearest number and
    // lose the id.
    std::memcpy(&bits, &id, sizeof bits);
    // The same id stands at two indexes so that the search order shows. The expected line is 13000
    // + 5 = 13005; a search that stopped at the first match would give 12005.
    ParameterValues[12000] = bits;
    ParameterValues[13000] = bits;  // the last one wins
    EXPECT_TRUE(Run(std::string("PlayerPP 5 1.5 ") + used));
    EXPECT_TRUE(Run("PlayerPP 7 2"));  // no name, no player: from 10,000
    // A name that is not found falls back to the same base as no name at all: 10000 + 3 = 10003.
    EXPECT_TRUE(Run("PlayerPP 3 2 NOT_A_PARAMETER"));
    EXPECT_TRUE(Run("PlayerPP 3"));    // too few words: nothing
    // Four lines ran but three were queued, because the short one answers true without queuing.
    // The value is written with six decimals, so 1.5 becomes 1.500000.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"PP 13005 1.500000", "PP 10007 2.000000", "PP 10003 2.000000"}));
    // The parameter table is global, so both entries are cleared before the second half and before
    // other tests read it.
    ParameterValues[12000] = ParameterValues[13000] = 0.0f;

    // With a main player and no name: the player's own base.
    ClearQueue();
    // The class must be registered before NewObject can build a player from its name.
    gData.ClassMgr->RegisterClass("Player_G", "LodAgent_Z", &Player_G::NewObject);
    Game_Z* game = AddGameOn("DOCK_WORLD");
    Player_G* player = static_cast<Player_G*>(gData.ClassMgr->NewObject(Name_Z("Player_G")).GetPtr());
    ASSERT_NE(player, nullptr);
    // Differs from the 10000 used without a player, so the result tells which base was taken:
    // 11000 + 2 = 11002.
    player->ParamBase = 11000;
    // The player in the game's first player slot.
    if (game->PlayerAgents.GetSize() == 0) game->PlayerAgents.Add(LodAgent_ZHdl(player->GetHandle()));
    else game->PlayerAgents[0] = LodAgent_ZHdl(player->GetHandle());
    // The slot and the count are both filled in before the main player is looked up. The assertion
    // after this checks the set-up itself, so a mistake here is not mistaken for a wrong base.
    game->PlayerNb = 1;
    ASSERT_EQ(scripts->GetMainPlayer(0), player);
    EXPECT_TRUE(Run("PlayerPP 2 -1"));
    EXPECT_EQ(Queued(), std::vector<std::string>{"PP 11002 -1.000000"});
}

TEST_F(GameDebug, MakeAllBFTakesItsArgumentForms) {
    DeclareLevels();
    // A second level with its build flag set, so that naming one level can be told from building
    // them all.
    ASSERT_TRUE(Run("AddLevel ROOF roofbf 1 4"));
    struct Case {
        const char* Line;
        bool Characters;  // the character builds are queued
        bool Levels;      // the levels' lines are queued
        const char* FirstLevelLine;
    };
    // The first word chooses between characters and levels and is read in any case, as nOpErSo
    // shows. With ROOF as second word the first level line is ROOF's and not DOCK's, so DOCK was
    // not queued ahead of it.
    const Case cases[] = {
        {"MakeAllBF", true, true, "OpenBF WORLD\\DOCKBF StreamGameAgent_G"},
        {"MakeAllBF NOPERSO", false, true, "OpenBF WORLD\\DOCKBF StreamGameAgent_G"},
        {"MakeAllBF ONLYPERSO", true, false, nullptr},
        {"MakeAllBF ALL ROOF", true, true, "OpenBF WORLD\\ROOFBF StreamGameAgent_G"},
        {"MakeAllBF nOpErSo ROOF", false, true, "OpenBF WORLD\\ROOFBF StreamGameAgent_G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        // The queue keeps the lines of the previous row, so it is emptied before each run.
        ClearQueue();
        EXPECT_TRUE(Run(c.Line));
        const std::vector<std::string> q = Queued();
        // One known character line stands for the whole group of character builds.
        const bool characters = std::find(q.begin(), q.end(), "ForceBF DATAS\\HERO") != q.end();
        EXPECT_EQ(characters, c.Characters);
        // Calling rfind with position 0 can match only at the start of the line, so this is a
        // prefix test. It finds the first line that opens a level's packed file.
        auto first = std::find_if(q.begin(), q.end(), [](const std::string& l) { return l.rfind("OpenBF WORLD\\", 0) == 0; });
        EXPECT_EQ(first != q.end(), c.Levels);
        // ONLYPERSO has no level line, so its expected text is null and must not be compared.
        if (c.FirstLevelLine && first != q.end()) {
            EXPECT_EQ(*first, c.FirstLevelLine);
        }
        // The menu level has no build flag: it is never built.
        EXPECT_EQ(std::find(q.begin(), q.end(), "OpenBF WORLD\\MENUBF StreamGameAgent_G"), q.end());
    }
}

TEST_F(GameDebug, SetAutoCompletionQueuesTheFrameStepAndSetsTheProgramFlag) {
    DeclareLevels();
    EXPECT_TRUE(Run("SetAutoCompletion"));
    // The whole queue is compared, so the frame step is the one line the command adds.
    EXPECT_EQ(Queued(), std::vector<std::string>{"sf 4"});
    EXPECT_TRUE(gData.StageFlags & 0x400);
    // The basic inputs are set before the play-through starts, and the vector comparison keeps
    // that order.
    EXPECT_EQ(g_DebugLog.Calls, (std::vector<std::string>{"BasicInputs", "AutoCompletion"}));
    EXPECT_EQ(g_DebugLog.OnlyLevel, -1);
    // The word only, given after a level, limits the play-through to that level: DOCK has index 1,
    // which reaches both the forced level and the service.
    EXPECT_TRUE(Run("SetAutoCompletion DOCK only"));
    EXPECT_EQ(scripts->GetUnLockEvents().LastForcedLevel, 1);
    EXPECT_EQ(g_DebugLog.OnlyLevel, 1);
    // Without the word only, the service gets -1 again although a level is named. Since the last
    // call left 1 in the log, the change also proves that the service ran.
    EXPECT_TRUE(Run("SetAutoCompletion DOCK"));
    EXPECT_EQ(g_DebugLog.OnlyLevel, -1);
}

TEST_F(GameDebug, LivesMoneyPurchasesAndDifficulty) {
    PlayerSaveStruct_G& save = scripts->GetPlayerSave();
    // Lowered first, so that the refill to HealthMax can be seen.
    save.Health = 1;
    EXPECT_TRUE(Run("KillPlayer"));
    // KillPlayer takes 1000 lives from the starting 5 and leaves -995; the count is not held at
    // zero. Health is refilled by the same command.
    EXPECT_EQ(save.Lives, 5 - 1000);
    EXPECT_EQ(save.Health, save.HealthMax);
    EXPECT_TRUE(Run("BeRich"));
    EXPECT_EQ(g_DebugLog.Money, 1000000);
    EXPECT_TRUE(g_DebugLog.MoneySaved);
    EXPECT_TRUE(Run("BuyAll"));
    EXPECT_TRUE(Run("SWitchEnemies"));
    EXPECT_TRUE(Run("EnableNightmareDifficulty"));
    // The command does two things: it selects difficulty 4 and makes nightmare available.
    EXPECT_EQ(scripts->GetHVBGameMgr()->GetConfig().Difficulty, 4);
    EXPECT_TRUE(scripts->GetHVBGameMgr()->IsNightmareAvailable());
    // This command and the next three add two CheckAutostart entries and then two SeeStarted
    // entries to the log, so different command names share a service.
    EXPECT_TRUE(Run("UnlockAll"));
    EXPECT_TRUE(Run("CheckAutoStart"));
    EXPECT_TRUE(Run("SEEStartedMission"));
    EXPECT_TRUE(Run("InfoMissions"));
    EXPECT_EQ(g_DebugLog.Calls, (std::vector<std::string>{"BuyAll", "SwitchEnemies", "CheckAutostart", "CheckAutostart",
                                                          "SeeStarted", "SeeStarted"}));
    // Without its number the command is refused. SetLightLevel likewise needs both of its values,
    // as the refusal of a single one below shows.
    EXPECT_FALSE(Run("SetBOrderMargin"));
    EXPECT_TRUE(Run("SetBOrderMargin 0.25"));
    EXPECT_FLOAT_EQ(BorderMargin, 0.25f);
    EXPECT_FALSE(Run("SetLightLevel 1"));
    EXPECT_TRUE(Run("SetLightLevel 1 2"));
    // The two words go to the two entries of LightLevel in the order given.
    EXPECT_FLOAT_EQ(scripts->GetHVBGameMgr()->LightLevel[0], 1.0f);
    EXPECT_FLOAT_EQ(scripts->GetHVBGameMgr()->LightLevel[1], 2.0f);
}

TEST_F(GameDebug, TeleportToMissionAndForceUnlockWorkOnRegisteredMissions) {
    DeclareLevels();
    ASSERT_TRUE(Run("AddMISSION DOCK MISSION_SWITCH1"));
    MissionDef_G* m = scripts->GetMission("DOCK", "MISSION_SWITCH1");
    // The mission is marked as won so that the teleport has something to clear; further down IsWon
    // must be false.
    m->SetWon(true, true);
    // Ids are given out by the registry, so the test asks for this one and does not write it as a
    // constant.
    const std::string id = std::to_string(MissionRegistry_G::GetMissionId(m));
    // Neither 0 nor an id that no mission holds is accepted, and both are answered with false.
    EXPECT_FALSE(Run("TeleportToMission 0"));
    EXPECT_FALSE(Run("TeleportToMission 424242"));
    EXPECT_TRUE(Run("TeleportToMission " + id));
    EXPECT_EQ(scripts->GetUnLockEvents().LastForcedRule, 6);  // not opened: its rule is forced
    EXPECT_FALSE(m->IsWon(true));
    EXPECT_EQ(g_DebugLog.Calls, std::vector<std::string>{"EnterVolume"});
    // Put back to -1 by hand; otherwise the 6 from the first teleport would still be there and
    // hide whether the second one forced a rule.
    scripts->GetUnLockEvents().LastForcedRule = -1;
    m->SetOpened(true);
    EXPECT_TRUE(Run("TeleportToMission " + id));
    EXPECT_EQ(scripts->GetUnLockEvents().LastForcedRule, -1);  // already opened: no rule forced
    // Closed again, so that the opening checked after ForceUnLock can only come from that command.
    m->SetOpened(false);
    EXPECT_TRUE(Run("ForceUnLock MISSION DOCK MISSION_SWITCH1"));
    EXPECT_TRUE(m->IsOpened(false));
    // A mission that does not exist is still answered with true, unlike an unknown id given to
    // TeleportToMission.
    EXPECT_TRUE(Run("ForceUnLock MISSION DOCK MISSION_SWITCH9"));
}

}  // namespace
