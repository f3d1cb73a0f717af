// The game's start-up hooks: the build flags and the game's class rows.
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Interface/FootPrints_G.h"
#include "Game/Interface/InGameCreatures_G.h"
#include "Game/Items/Ropes_G.h"
#include "Game/Services/CreaturesMgr_G.h"
#include "Game/Services/InGameFX_G.h"
#include "Game/Services/ProGroundMgr_G.h"
#include "Game/Services/TextGameDraw_G.h"
#include "Game/Framework/GameHooks_G.h"

#include <cstring>
#include <set>
#include <typeinfo>

#include <gtest/gtest.h>

#include "Tests/Support/RegisteredClassesFixture.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/InGameDatas_Z.h"
#include "Engine/Runtime/Program/ClassRegistrations_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Framework/CameraUser_C.h"
#include "Game/Framework/DialogGroup_G.h"
#include "Game/Framework/GameMovers_G.h"
#include "Game/Framework/LevelManipulator_G.h"
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Game/Services/PersoLight_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Interface/AutoCompletion_G.h"
#include "Game/Items/PLTF02_GROUP.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Checks the game's start-up state from three sides. FlagsText feeds texts to GetFlagsFromGame
// through the global FlagsString and reads the result in gData.PlatformFlags. GameClassRows
// compares the registry with the game's own class table, then asks it for objects and for ancestry
// by name. The last test spoils a set of program globals and expects ResetGameProgramState to
// restore their starting values. The flag texts and the spoiled state live in globals, so each
// side depends on its reset, while one ancestry test builds a registry of its own to control the
// order of registration.
class FlagsText : public ::testing::Test {
protected:
    // Both are globals, so without this a test's text and flags would carry into whatever runs
    // next. FlagsString goes back to the shipped text, not to an empty one.
    void TearDown() override {
        FlagsString = PatchFlags;
        gData.PlatformFlags = 0;
    }
};

TEST_F(FlagsText, EachLetterCountsOnlyAsItsCapital) {
    // Each position in turn holds its capital, its lower-case letter or another character; the
    // other three keep their capitals.
    const struct {
        s32 position;
        // These are the bits the capital at that position stands for. Positions count from zero:
        // "PATCH_FLAGS_" fills 0 to 11, so P is at 12, D at 14, B at 16 and L at 18.
        u32 bits;
    } letters[] = {{12, 0x181}, {14, 0x2000}, {16, 0x1000}, {18, 0x800}};
    // 0x64000 is set whatever the letters say; with every letter's bits added the sum is 0x67981.
    const u32 all = 0x64000u | 0x181u | 0x2000u | 0x1800u;
    for (const auto& l : letters) {
        for (char c : {'U', 'l', '#'}) {
            // The text is built afresh on each pass, so only one position differs from the shipped
            // text at a time.
            char text[] = "PATCH_FLAGS_P_D_B_L";
            const char capital = text[l.position];
            // The lower-case form is found by offset: 'P' - 'A' + 'a' gives 'p'. The '#' goes in
            // as it is.
            text[l.position] = c == 'U' ? capital : c == 'l' ? static_cast<char>(capital - 'A' + 'a') : c;
            FlagsString = text;
            GetFlagsFromGame();
            // B and L are always in: every build reads its files from the disc.
            const u32 expected = c == 'U' || l.bits == 0x1000 || l.bits == 0x800 ? all : all & ~l.bits;
            EXPECT_EQ(gData.PlatformFlags, expected) << "position " << l.position << " holding " << text[l.position];
        }
    }
}

TEST_F(FlagsText, WordsWithSomeLettersAndTheShippedText) {
    // Here several letters are missing at once. 0x64000 and 0x1800 make 0x65800, the least any
    // text gives; a capital P raises that to 0x65981, and a capital D adds 0x2000 to it.
    const struct {
        const char* text;
        u32 flags;
    } cases[] = {
        {"PATCH_FLAGS_P_x_x_x", 0x64000u | 0x1800u | 0x181u},
        {"PATCH_FLAGS_P_D_x_x", 0x64000u | 0x1800u | 0x181u | 0x2000u},
        {"PATCH_FLAGS_x_x_x_x", 0x65800u},
        {"PATCH_FLAGS_p_D_B_L", 0x64000u | 0x2000u | 0x1800u},
        {"PATCH", 0x65800u},  // a short text has no letters past its end
        {"", 0x65800u},
    };
    for (const auto& c : cases) {
        FlagsString = c.text;
        GetFlagsFromGame();
        EXPECT_EQ(gData.PlatformFlags, c.flags) << c.text;
    }
    FlagsString = PatchFlags;
    EXPECT_STREQ(PatchFlags, "PATCH_FLAGS_P_D_B_L");
    // The old value holds bits the answer lacks, such as 0x10000. Had the call merged its bits
    // into the field, the result would be 0x77BC5 instead of 0x67981, so this shows that it
    // overwrites.
    gData.PlatformFlags = 0x12345;
    GetFlagsFromGame();
    const u32 first = gData.PlatformFlags;
    // A second call on the same text must give the same value, so reading the flags twice does no
    // harm.
    GetFlagsFromGame();
    EXPECT_EQ(first, 0x64000u | 0x2000u | 0x1800u | 0x181u);
    EXPECT_EQ(gData.PlatformFlags, first);
}

class GameClassRows : public RegisteredClassesTest {
protected:
    // The question is put by name alone, so the base may be a name that has no row of its own.
    bool Inherits(const char* c, const char* base) { return Reg().IsObjectInherit(Name_Z(c), Name_Z(base)); }
};

// Row i of the game's table must sit at registry index 86 + i. Adding, removing or moving an
// engine row ahead of the game's rows shifts them all and fails here first.
TEST_F(GameClassRows, FollowTheEngineRowsInOrderWithTheirParents) {
    const s32 first = Reg().GetClassIndex(Name_Z("CameraUser_Z"));
    // Indices 0 to 85 belong to the engine's rows. This is an ASSERT because every lookup in the
    // loop below is an offset from this index.
    ASSERT_EQ(first, 86);
    for (s32 i = 0; i < GAME_CLASS_COUNT; ++i) {
        SCOPED_TRACE(GetGameClassName(i));
        // Both sides of this comparison draw on the game's table, so it proves order and
        // registration but not that the table's own text is right. The literal rows further down
        // cover that.
        EXPECT_EQ(Reg().GetClassRec(first + i).ClassName, Name_Z(GetGameClassName(i)));
        EXPECT_EQ(Reg().GetClassRec(first + i).ParentName, Name_Z(GetGameClassParent(i)));
    }
    // A few rows read against the table as written.
    const struct {
        s32 row;
        const char* name;
        const char* parent;
    } rows[] = {{1, "PlayerMove_G", "FriendsMove_G"}, {16, "BaseInGameDatas_G", "InGameDatas"},
                {31, "PaddleChecker_G", "Manipulator"}, {33, "IT_SOURCEENERGYMove_G", "ObjectMove"},
                {55, "IT_LinkHameconMove", "IT_LinkObjMove"}, {61, "DialogGroup_G", "BaseObject_Z"}};
    for (const auto& r : rows) {
        // The row numbers count from zero within the game's table: row 1 here is registry index
        // 87.
        EXPECT_STREQ(GetGameClassName(r.row), r.name);
        EXPECT_STREQ(GetGameClassParent(r.row), r.parent);
    }
    // One past the last row and one before the first both give null rather than reading outside
    // the table.
    EXPECT_EQ(GetGameClassName(GAME_CLASS_COUNT), nullptr);
    EXPECT_EQ(GetGameClassName(-1), nullptr);
}

// A row's name need not be the name of the C++ class it makes: CameraUser_Z makes a CameraUser_C,
// and EnemiesMove_G makes a FriendsMove_G. Changing a row's factory means changing its entry here.
TEST_F(GameClassRows, NamesStandingForOtherClassesBuildThem) {
    const struct {
        const char* name;
        const std::type_info& built;
    } cases[] = {
        {"CameraUser_Z", typeid(CameraUser_C)},
        {"BaseInGameDatas_G", typeid(InGameDatas_Z)},
        {"IT_SOURCEENERGYMove_G", typeid(IT_SOURCEENERGYMove_G)},
        {"PhysicObj_G", typeid(PhysicObj_G)},
        {"V_RaftMove", typeid(V_RaftMove)},
        {"IT_LinkObjMove", typeid(IT_LinkObjMove)},
        {"IT_LinkHameconMove", typeid(IT_LinkHameconMove)},
        {"CameraMove_G", typeid(CameraMove_G)},
        {"GlobalInGameDatas_G", typeid(GlobalInGameDatas_G)},
        {"LevelData_G", typeid(LevelData_G)},
        {"CharsData_G", typeid(CharsData_G)},
        {"LevelAdvancement_G", typeid(LevelAdvancement_G)},
        {"LogicLevel_G", typeid(LogicLevel_G)},
        {"LevelManipulator_G", typeid(LevelManipulator_G)},
        {"DialogGroup_G", typeid(DialogGroup_G)},
        {"CreaturesMove_G", typeid(CreaturesMove_G)},
        {"FriendsMove_G", typeid(FriendsMove_G)},
        {"EnemiesMove_G", typeid(FriendsMove_G)},
        {"PlayerMove_G", typeid(PlayerMove_G)},
        {"MissionManager_G", typeid(MissionManager_G)},
        {"MusicManager_G", typeid(MusicManager_G)},
        {"PaddleChecker_G", typeid(PaddleChecker_G)},
        {"PersoLight_G", typeid(PersoLight_G)},
        {"TextGameDraw_G", typeid(TextGameDraw_G)},
        {"InGameFX_G", typeid(InGameFX_G)},
        {"CreaturesMgr_G", typeid(CreaturesMgr_G)},
        {"ProGroundMgr_G", typeid(ProGroundMgr_G)},
        {"LoadingDraw_C", typeid(LoadingDraw_C)},
        {"InGamePlayer_G", typeid(InGamePlayer_G)},
        {"MenuManager_G", typeid(MenuManager_G)},
        {"PhysicWorld_G", typeid(PhysicWorld_G)},
        {"Ropes_G", typeid(Ropes_G)},
        {"ActionHelper_G", typeid(ActionHelper_G)},
        {"FootPrints_G", typeid(FootPrints_G)},
        {"InGameCreatures_G", typeid(InGameCreatures_G)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BaseObject_ZHdl h = Reg().NewObject(c.name);
        // The check must stop the test on null, since typeid on a dereferenced null pointer throws
        // std::bad_typeid.
        ASSERT_NE(h.GetPtr(), nullptr);
        // typeid compares the exact dynamic type. A dynamic_cast would also accept a class derived
        // from the expected one and so let a wrong factory pass.
        EXPECT_EQ(typeid(*h.GetPtr()), c.built);
    }
}

// These objects come from the registry, not from a direct constructor call, so the starting values
// are those a class made by name really has.
TEST_F(GameClassRows, TheLinkedBodiesStartWithTheirFactorAndTheHookFlagClear) {
    const BaseObject_ZHdl hook = Reg().NewObject("IT_LinkHameconMove");
    auto* h = dynamic_cast<IT_LinkHameconMove*>(hook.GetPtr());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->HookFlag, 0);
    EXPECT_EQ(h->LinkFactor, 3.0f);
    auto* l = dynamic_cast<IT_LinkObjMove*>(Reg().NewObject("IT_LinkObjMove").GetPtr());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->LinkFactor, 3.0f);
    auto* e = dynamic_cast<ObjectMove_Z*>(Reg().NewObject("IT_SOURCEENERGYMove_G").GetPtr());
    ASSERT_NE(e, nullptr);
    // Both handles must start out invalid, so that code testing them before use sees that nothing
    // is attached yet.
    EXPECT_FALSE(e->Node.IsValid());
    EXPECT_FALSE(e->CameraAgent.IsValid());
}

// Ancestry climbs from parent name to parent name. PaddleChecker_G names "Manipulator" as its
// parent, so that matches, but no row is called that and the climb ends there; "Manipulator_Z" is
// therefore not reached, although the names look related.
TEST_F(GameClassRows, AncestryStopsAtTheParentNamesNoRowRegisters) {
    const struct {
        const char* cls;
        const char* base;
        bool inherits;
    } cases[] = {
        {"PaddleChecker_G", "Manipulator", true},
        {"PaddleChecker_G", "Manipulator_Z", false},
        {"LoadingDraw_C", "ManipulatorDraw", true},
        {"LoadingDraw_C", "ManipulatorDraw_Z", false},
        {"IT_COLLECTMove_G", "ObjectMove", true},
        {"IT_COLLECTMove_G", "ObjectMove_Z", false},
        {"RtcScripted_G", "RtcPlayer", true},
        {"RtcScripted_G", "RtcPlayer_Z", false},
        {"GlobalInGameDatas_G", "InGameDatas", true},
        {"GlobalInGameDatas_G", "InGameDatas_Z", false},
        {"CameraMove_G", "CameraEngineZone", true},
        {"CameraMove_G", "CameraEngine_Z", false},
        {"PhysicWorld_G", "ObjectGame_Z", true},
        {"PhysicWorld_G", "BaseObject_Z", false},
        {"Ropes_G", "ManipulatorSceneDraw_Z", true},
        {"Ropes_G", "Manipulator_Z", false},
        {"LevelData_G", "BaseObject_Z", true},
        // Registered before its parent, resolved once every row is in.
        {"PlayerMove_G", "FriendsMove_G", true},
        {"PlayerMove_G", "CreaturesMove_G", true},
        {"PlayerMove_G", "LodMove_Z", true},
        {"PlayerMove_G", "Manipulator_Z", true},
        {"IT_LinkHameconMove", "PhysicObj_G", true},
        {"IT_LinkHameconMove", "ObjectMove_Z", true},
        {"IT_FishMove_G", "PhysicObj_G", true},
        {"EnemiesMove_G", "PlayerMove_G", false},
    };
    // Both names go into the message because one class appears in several cases and the result
    // alone would not tell which failed.
    for (const auto& c : cases) EXPECT_EQ(Inherits(c.cls, c.base), c.inherits) << c.cls << " " << c.base;
}

// A bare registry is used because the fixture's has every row in already. The null factories do no
// harm, as no object is made here.
TEST(GameClassRowsAlone, ARowBeforeItsParentResolvesOnceTheParentIsIn) {
    ClassManager_Z reg;
    reg.RegisterClass("PlayerMove_G", "FriendsMove_G", nullptr);
    // The climb reaches the name FriendsMove_G, finds no row for it yet and stops short of
    // CreaturesMove_G.
    EXPECT_FALSE(reg.IsObjectInherit(Name_Z("PlayerMove_G"), Name_Z("CreaturesMove_G")));
    reg.RegisterClass("FriendsMove_G", "CreaturesMove_G", nullptr);
    // The same question now succeeds without registering PlayerMove_G again, so parents are looked
    // up when asked for and not fixed at registration. CreaturesMove_G still has no row; matching
    // its name is enough.
    EXPECT_TRUE(reg.IsObjectInherit(Name_Z("PlayerMove_G"), Name_Z("CreaturesMove_G")));
}

TEST_F(GameClassRows, NoGameRowRepeatsAName) {
    std::set<u32> ids;
    // insert reports false in second when the ID is already in the set, so two different names
    // that shared one ID would fail as well.
    for (s32 i = 0; i < GAME_CLASS_COUNT; ++i) EXPECT_TRUE(ids.insert(Name_Z(GetGameClassName(i)).ID).second) << i;
    // Each name's record is the game's own row, not an engine row of the same name.
    for (s32 i = 0; i < GAME_CLASS_COUNT; ++i) EXPECT_EQ(Reg().GetClassIndex(Name_Z(GetGameClassName(i))), 86 + i);
}

}  // namespace

namespace {
// What a run before leaves behind, then the game's start: everything as a fresh program has it.
TEST(GameHooks, AProgramStartPutsBackTheStateTheRunBeforeLeft) {
    // Each value set from here on differs from its starting value; one that matched it would let a
    // missed reset go unnoticed.
    PhysWorldTime = 42.0f;
    SleepingGroupUpdateTime = 0.125f;
    LogicAgent_G::consoleBoot = 0;
    LogicAgent_G::mainMenuActivation = 1;
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
    Creatures_G::SetPointToAvoid(Vec3f(1.0f, 2.0f, 3.0f), 10.0f);
    Creatures_G::bAllCreaturesHidden = true;
    CreaturesMove_G::CostControls = false;
    PlayerMove_G::TeleportCountdown = 0.5f;
    CameraMove_G::OldVecteur = Vec3f(0.0f, 0.0f, -1.0f);
    CameraMove_G::CurSpeedAltitudeC = 2.0f;
    RtcScriptAgent_G::PlayingRtc = 2;
    RtcScriptAgent_G::ScreenFxStrength = 0.7f;
    RtcScriptAgent_G::IsRtcReallyStarted = true;
    PLTF02_GROUP::animDefaultDuration = 4.0f;
    AutoCompletion_G::PendingStart = 1;
    AutoCompletion_G::PendingRestriction = 3;
    FLAG_PauseDynamics = 1;
    // The one step under test: everything above is spoiled before it and everything below is read
    // after it.
    ResetGameProgramState();
    EXPECT_EQ(PhysWorldTime, 0.0f);
    EXPECT_EQ(SleepingGroupUpdateTime, 0.0f);
    EXPECT_EQ(CurrentWorld, nullptr);
    // Clearing everything to zero would not be enough: consoleBoot starts at 1, CostControls at
    // true, and animDefaultDuration and PendingRestriction at -1.
    EXPECT_EQ(LogicAgent_G::consoleBoot, 1);
    EXPECT_EQ(LogicAgent_G::mainMenuActivation, 0);
    EXPECT_EQ(MissionManager_G::IsMissionLaunchedFrom(), LAUNCHER_STORY);
    EXPECT_FALSE(Creatures_G::HasPointToAvoid);
    EXPECT_EQ(Creatures_G::AvoidDistance, 0.0f);
    EXPECT_FALSE(Creatures_G::bAllCreaturesHidden);
    EXPECT_TRUE(CreaturesMove_G::CostControls);
    EXPECT_EQ(PlayerMove_G::TeleportCountdown, 0.0f);
    // The starting vector has x at 1. Since the spoiled one had x at 0 and z at -1, both parts
    // must change for these two checks to pass.
    EXPECT_EQ(CameraMove_G::OldVecteur.x, 1.0f);
    EXPECT_EQ(CameraMove_G::OldVecteur.z, 0.0f);
    EXPECT_EQ(CameraMove_G::CurSpeedAltitudeC, 0.0f);
    EXPECT_EQ(RtcScriptAgent_G::PlayingRtc, 0);
    EXPECT_EQ(RtcScriptAgent_G::ScreenFxStrength, 0.0f);
    EXPECT_FALSE(RtcScriptAgent_G::IsRtcReallyStarted);
    EXPECT_EQ(PLTF02_GROUP::animDefaultDuration, -1.0f);
    EXPECT_EQ(AutoCompletion_G::PendingStart, 0);
    EXPECT_EQ(AutoCompletion_G::PendingRestriction, -1);
    EXPECT_EQ(FLAG_PauseDynamics, 0);
}
}  // namespace
