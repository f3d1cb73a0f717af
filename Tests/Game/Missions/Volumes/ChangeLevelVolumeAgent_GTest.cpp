// ChangeLevelVolumeAgent_G: the destination by the node's name, the unlocked decorations, the
// question, the direct change in its order, the next character and start base, and the faults
// mended (no level agent, a long CHARACTER word, a name that is no level).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"
#include "Game/Services/MenuParams.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"
#include "Tests/Support/VolumeAnimCounter.h"

namespace {
// -1 stands for no menu asked for; the PauseGame hook set up below overwrites it with the menu's
// number.
s32 gMenu = -1;
MenuParams gAsked;
// Stands for the game's logic agent; made on first use, so that it goes before the engine's globals.
Agent_Z& Logic() {
    static Agent_Z logic;
    return logic;
}

// Adds a second level and two characters to the fixture, and puts recorders in place of the menu,
// movie and level commands, so a change of level can be read from gMenu, gAsked, Ran and the level
// agent without one taking place. A test builds a volume with Exit, passes it to Register, then
// calls Entering by hand instead of moving a player into it.
class ChangeLevelVolumeTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ChangeLevelVolumeAgent_G", "Agent_Z", &ChangeLevelVolumeAgent_G::NewObject);
        c.RegisterClass("ChangePlainAgent", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new Agent_Z); });
        VolumeAnimCounter::Register(c);
        for (const char* name : {"PlayLevel", "ChoosePlayMovie"}) Console.AddCommand(name, &RecordRan, "");
        ScriptManager_G& s = *Scripts;
        LevelData_G* course = s.AddLevelData();
        // The two names differ, which tells their uses apart: a volume's node name is matched
        // against LevelName, while the PlayLevel command receives BigFileName. A node called
        // COURSE therefore finds no level.
        course->LevelName.StrCpy("COURSE_WORLD");
        course->BigFileName.StrCpy("COURSE");
        // The order counts: the first declared character is the one taken when a volume has no
        // CHARACTER line.
        s.AddCharacter()->Name.StrCpy("P_KAVO");
        s.AddCharacter()->Name.StrCpy("P_OTTAK");
        // The hooks are one global table, so all of it is kept here and put back in TearDown;
        // otherwise the lambdas below would stay in force for later tests.
        Saved = gPlayerHooks;
        gMenu = -1;
        gAsked = MenuParams();
        Logic().EnableKindFlag(0x20);
        gPlayerHooks.GetLogicAgent = [](Player_G*) { return &Logic(); };
        // The parameters are copied, because the tests read them after the call has returned.
        gPlayerHooks.PauseGame = [](Agent_Z*, s32, s32 m, MenuParams* p) { gMenu = m, gAsked = *p; };
        // This static outlives a test, so it is emptied both here and in TearDown.
        Game_Z::m_AddStartBaseName.Empty();
    }
    void TearDown() override {
        gPlayerHooks = Saved;
        // The direct change pauses the program.
        if (gData.ScriptMgr) gData.ScriptMgr->Paused = false;
        if (gData.ManipulatorMgr) gData.ManipulatorMgr->Paused = false;
        if (gData.GameMgr) gData.GameMgr->Paused = false;
        // The level agent's ChangeLevel sets this request, which would otherwise carry over into
        // the next test.
        gData.UnpauseRequested = false;
        Game_Z::m_AddStartBaseName.Empty();
        LevelObjectsTest::TearDown();
    }
    // The fixture's own LEVEL has index 0, and SetUp adds this level after it.
    LevelData_G* Course() const { return Scripts->GetLevelData(1); }
    // A change-level volume named name with its lines and sons (made after it), registered.
    ChangeLevelVolumeAgent_G* Exit(const char* name, const char* lines = nullptr, std::vector<LevelObjectEntry> sons = {}) {
        std::vector<LevelObjectEntry> list{{name, nullptr, LevelObjectEntry::VOLUME, lines, "ChangeLevelVolumeAgent_G", Vec3f(3, 0, 4)}};
        for (LevelObjectEntry& s : sons) list.push_back(s);
        Build(list);
        return AgentOn<ChangeLevelVolumeAgent_G>(name);
    }
    // Kept apart from Exit because registration already applies the unlocked decorations: counted
    // animations have to be attached between the two calls.
    void Register(ChangeLevelVolumeAgent_G* v) {
        Game_ZHdl g = Game;
        v->RegisterWithGame(g);
    }
    Player_G* ViewingPlayer() {
        Player_G* p = MainPlayer();
        if (ObjectsGame_Z* objects = Game->Objects; p && objects) objects->FirstVp = 0;
        return p;
    }
    static Agent_ZHdl Hdl(BaseObject_Z* a) { return Agent_ZHdl(a->GetHandle()); }
    static bool Hidden(const Node_Z* n) { return n && (n->GetFlag() & NODE_HIDDEN) != 0; }
    // Each comparison adds 0 or 1, so the result is the number of reports that contain part,
    // however often it occurs in one of them.
    static s32 Reports(const AssertCapture& c, const char* part) {
        s32 n = 0;
        for (const AssertRecord& r : c.records) n += r.message.find(part) != std::string::npos;
        return n;
    }
    // The timed messages 121 to the level agent, as their delays.
    std::vector<f32> ChangeMessages() const {
        // One delay for each waiting message, in the order of the list; empty when no change is on
        // its way.
        std::vector<f32> out;
        for (const ABC_Message* m = Scripts->GetTimedMessages(); m; m = m->Next)
            if (m->Msg == CHANGE_LEVEL_MESSAGE && m->Sender.GetPtr() == LevelAgent()) out.push_back(m->Time);
        return out;
    }
    PlayerHooks_G Saved;
};
}  // namespace

TEST_F(ChangeLevelVolumeTest, TheDestinationIsTheLevelOfTheNodesNameInAnyCase) {
    const struct {
        const char* Node;
        s32 Index;
    } cases[] = {{"COURSE_WORLD", 1}, {"course_World", 1}, {"LEVEL", 0}, {"NOWHERE", -1}, {"COURSE", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Node);
        // Opened before the volume is built, so that a report is counted whether building or
        // registering makes it.
        AssertCapture capture;
        ChangeLevelVolumeAgent_G* v = Exit(c.Node, "NOSMELLO\nNOTFORDEMO");
        ASSERT_NE(v, nullptr);
        Register(v);
        EXPECT_EQ(v->LevelIndex, c.Index);
        EXPECT_TRUE(v->NoSmell && v->NotForDemo && !v->WithMenu);
        EXPECT_EQ(Reports(capture, "is no declared level"), c.Index < 0 ? 1 : 0);
    }
    // Made is not cleared between the cases, and a volume whose name is no level is listed too,
    // which gives one entry for each of the five cases.
    EXPECT_EQ(ChangeLevelVolumeAgent_G::Instances().GetSize(), 5u);
}

TEST_F(ChangeLevelVolumeTest, AnUnlockedDestinationOpensTheExitAndALockedOneChangesNothing) {
    for (const bool unlocked : {false, true}) {
        SCOPED_TRACE(unlocked);
        // Must be set before Register, which is where the lock is read and the sons are changed.
        Course()->GetAdvancement()->LevelUnlocked = unlocked ? 1 : 0;
        Made.clear();
        ChangeLevelVolumeAgent_G* v = Exit("COURSE_WORLD", nullptr,
                                           {{"OPEN", "COURSE_WORLD", LevelObjectEntry::VOLUME},
                                            {"DOOR", "COURSE_WORLD", LevelObjectEntry::NODE},
                                            {"KNOB", "DOOR", LevelObjectEntry::NODE},
                                            {"OTHER", "COURSE_WORLD", LevelObjectEntry::VOLUME}});
        ASSERT_NE(v, nullptr);
        auto vol = [&](const char* n) { return dynamic_cast<CollisionVol_Z*>(Named(n)->GetObject()); };
        // Attached before Register; a start made during registration would be missed by a counter
        // added later.
        VolumeAnimCounter* open = AddCountedAnim(*gData.ClassMgr, vol("OPEN"));
        VolumeAnimCounter* other = AddCountedAnim(*gData.ClassMgr, vol("OTHER"));
        ASSERT_TRUE(open && other);
        Register(v);
        EXPECT_EQ(open->Starts, unlocked ? 1 : 0);
        // Only the volume son called OPEN is started. Another volume son gets neither a start nor
        // a reset, whether the level is unlocked or not.
        EXPECT_EQ(other->Starts + other->Resets, 0);
        // A son that is a plain node acts as the barrier: it is hidden when the destination is
        // unlocked and stays visible when it is locked.
        EXPECT_EQ(Hidden(Named("DOOR")), unlocked);
        EXPECT_FALSE(Hidden(Named("KNOB")));  // without its sons
        EXPECT_FALSE(Hidden(Named("OTHER")));
        EXPECT_FALSE(Hidden(Named("OPEN")));
    }
}

TEST_F(ChangeLevelVolumeTest, OnlyAPlayerLeavesAndANameThatIsNoLevelNeverReacts) {
    ChangeLevelVolumeAgent_G* v = Exit("COURSE_WORLD");
    ChangeLevelVolumeAgent_G* nowhere = Exit("NOWHERE", "WITHMENU");
    Player_G* p = ViewingPlayer();
    ASSERT_TRUE(v && nowhere && p);
    Register(v);
    Register(nowhere);
    for (const u32 kind : {KIND_ENEMY, KIND_FRIEND, 0u}) {
        // The temporary string behind c_str() lives until the end of this whole statement, so the
        // pointer is valid for as long as Build runs, but not after it.
        Build({{("A" + std::to_string(kind)).c_str(), nullptr, LevelObjectEntry::NODE, nullptr, "ChangePlainAgent"}});
        auto* a = AgentOn<Agent_Z>("A" + std::to_string(kind));
        ASSERT_NE(a, nullptr);
        a->EnableKindFlag(kind);
        v->Entering(Hdl(a));
    }
    // Here the visitor is a real player and the volume has WITHMENU, so the missing level alone
    // must keep both the question and the direct change from happening.
    nowhere->Entering(Hdl(p));
    EXPECT_FALSE(Scripts->Paused);
    EXPECT_TRUE(ChangeMessages().empty());
    EXPECT_EQ(gMenu, -1);
    // -1 is the level agent's value for no level chosen.
    EXPECT_EQ(LevelAgent()->NextLevel, -1);
}

TEST_F(ChangeLevelVolumeTest, WithMenuTheQuestionOpensWithTheVolumesIdAndTheLevel) {
    ChangeLevelVolumeAgent_G* v = Exit("COURSE_WORLD", "WITHMENU");
    Player_G* p = ViewingPlayer();
    ASSERT_TRUE(v && p);
    Register(v);
    v->Entering(Hdl(p));
    EXPECT_EQ(gMenu, CHANGE_LEVEL_QUESTION_MENU);
    EXPECT_GT(gAsked.Words[0], 0);
    EXPECT_EQ(MissionRegistry_G::FindChangeLevelVolume(gAsked.Words[0]), v);
    // Change-level volumes and mission volumes are looked up separately: an id of one kind must
    // not be found as the other.
    EXPECT_EQ(MissionRegistry_G::FindMissionVolume(gAsked.Words[0]), nullptr);
    // Word 1 is the destination's index, here COURSE_WORLD's 1, so the answer to the question can
    // tell the level without reading the volume.
    EXPECT_EQ(gAsked.Words[1], 1);
    EXPECT_EQ(gAsked.Words[2], 0);
    EXPECT_EQ(gAsked.Words[3], -1);
    // Only the question: nothing paused, no level chosen.
    EXPECT_FALSE(Scripts->Paused);
    EXPECT_TRUE(ChangeMessages().empty());
    // The id names nothing once the volume is gone.
    const s32 id = gAsked.Words[0];
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(v->GetHandle()));
    EXPECT_EQ(MissionRegistry_G::FindChangeLevelVolume(id), nullptr);
    // Deleting the volume also takes it out of the static list, so no pointer to it is left there.
    EXPECT_EQ(ChangeLevelVolumeAgent_G::Instances().GetSize(), 0u);
}

TEST_F(ChangeLevelVolumeTest, TheDirectChangePausesSetsTheLevelFadesAndSendsTheChangeMessage) {
    // Gives the destination a cutscene. Its name becomes the start of the next level, and its
    // presence keeps the movie from being played.
    Course()->SetRTCs("INTRO", nullptr);
    ChangeLevelVolumeAgent_G* v = Exit("COURSE_WORLD");
    Player_G* p = ViewingPlayer();
    ASSERT_TRUE(v && p);
    Register(v);
    // A value left by an earlier change. The volume has no START_BASE line, so entering must empty
    // it and not pass it on.
    Game_Z::m_AddStartBaseName.StrCpy("_OLD");
    v->Entering(Hdl(p));
    LevelAgent_G* level = LevelAgent();
    EXPECT_STREQ(level->CharacterText, "P_KAVO");  // the first declared character
    EXPECT_STREQ(static_cast<const char*>(Game_Z::m_AddStartBaseName), "");
    EXPECT_TRUE(Scripts->Paused);
    EXPECT_EQ(level->NextLevel, 1);
    EXPECT_STREQ(level->NextLevelStart, "INTRO");
    EXPECT_EQ(Hud()->Fades, (std::vector<std::string>{"ToBlack 0.30"}));
    // The change is not made within Entering: it waits in a timed message whose delay is the
    // fade's constant.
    EXPECT_EQ(ChangeMessages(), (std::vector<f32>{CHANGE_LEVEL_FADE_TIME}));
    EXPECT_TRUE(Ran.empty());  // no movie with a cutscene
    // The level agent's step: the pause ends and the destination plays.
    level->ChangeLevel();
    EXPECT_TRUE(gData.UnpauseRequested);
    EXPECT_EQ(Ran, (std::vector<std::string>{"PlayLevel COURSE P_KAVO NONE INTRO"}));
}

TEST_F(ChangeLevelVolumeTest, WithoutACutsceneTheDestinationsMovieRunsAtOnce) {
    Course()->Video.StrCpy("CLIP");
    // Each keyword appears twice with different words, so the values read below show which line
    // counts. START_BASE WEST is stored with a leading underscore, as _WEST.
    ChangeLevelVolumeAgent_G* v = Exit("COURSE_WORLD", "CHARACTER P_OTTAK\nSTART_BASE EAST\nCHARACTER P_KAVO\nSTART_BASE WEST");
    Player_G* p = ViewingPlayer();
    ASSERT_TRUE(v && p);
    Register(v);
    v->Entering(Hdl(p));
    EXPECT_EQ(Ran, (std::vector<std::string>{"ChoosePlayMovie CLIP"}));
    EXPECT_EQ(LevelAgent()->NextLevel, 1);
    EXPECT_STREQ(LevelAgent()->NextLevelStart, "");
    // Later lines win.
    EXPECT_STREQ(LevelAgent()->CharacterText, "P_KAVO");
    EXPECT_STREQ(static_cast<const char*>(Game_Z::m_AddStartBaseName), "_WEST");
    // A movie word that is no plain name plays nothing (reported).
    Ran.clear();
    AssertCapture capture;
    Course()->Video.StrCpy("A;B");
    // Entering works a second time although the first change is still waiting, so the new movie
    // word is read again here.
    v->Entering(Hdl(p));
    EXPECT_TRUE(Ran.empty());
    EXPECT_EQ(Reports(capture, "is no name"), 1);
}

TEST_F(ChangeLevelVolumeTest, PrepareForNextLevelCutsALongCharacterWordWithOneReport) {
    // The word has 20 letters, A to T; the first 15, A to O, are kept. The cut does not disturb
    // the START_BASE line after it.
    ChangeLevelVolumeAgent_G* v = Exit("COURSE_WORLD", "CHARACTER ABCDEFGHIJKLMNOPQRST\nSTART_BASE HALL");
    ASSERT_NE(v, nullptr);
    Register(v);
    AssertCapture capture;
    v->PrepareForNextLevel();
    EXPECT_STREQ(LevelAgent()->CharacterText, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(Reports(capture, "CHARACTER cut to"), 1);
    EXPECT_STREQ(static_cast<const char*>(Game_Z::m_AddStartBaseName), "_HALL");
    // The question's yes answer: a later call without lines gives the first declared character.
    ChangeLevelVolumeAgent_G* plain = Exit("LEVEL");
    Register(plain);
    // Both values are written on each call, even without lines: the cut word and _HALL from the
    // other volume must not survive.
    plain->PrepareForNextLevel();
    EXPECT_STREQ(LevelAgent()->CharacterText, "P_KAVO");
    EXPECT_STREQ(static_cast<const char*>(Game_Z::m_AddStartBaseName), "");
}

TEST_F(ChangeLevelVolumeTest, WithoutALevelAgentNothingPausesAndTheLevelGoesOn) {
    ChangeLevelVolumeAgent_G* v = Exit("COURSE_WORLD");
    Player_G* p = ViewingPlayer();
    ASSERT_TRUE(v && p);
    Register(v);
    // The agent goes after the volume was registered, so the volume has to look for it at the
    // moment of entering.
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(Scripts->GetLevelAgent()));
    ASSERT_EQ(LevelAgent(), nullptr);
    AssertCapture capture;
    v->Entering(Hdl(p));
    // The level agent's step is what ends the pause, so its absence must be noticed before
    // anything is paused or faded; otherwise the game would stay paused.
    EXPECT_FALSE(Scripts->Paused);
    EXPECT_TRUE(Hud()->Fades.empty());
    EXPECT_EQ(Reports(capture, "no level agent"), 1);
}
