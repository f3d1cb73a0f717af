// The player agent and the playable character classes: flags, list, damage, pick-up rule, the
// behaviours' actions, the classes' answers and their registration.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Characters/PlayableCharacters_G.h"
#include "Game/Creatures/CreaturesBoneManip.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
// The state the player hooks read and write in these tests. SetUp points gRecord at the fixture's
// record and installs hooks that answer from it, a test changes its fields to set a scene, and the
// player's calls come back as lost health or dialog names. TearDown resets the hooks before it
// clears the pointer, so no hook set here is left reading a null record.
struct HealthRecord {
    s32 Health = 4, Max = 4, Players = 1;
    bool Invincible = false, Frozen = false;
    std::vector<std::string> Dialogs;
};
HealthRecord* gRecord = nullptr;

class Player_GTest : public CreatureTest {
protected:
    // The base SetUp comes first because the loop registers with gData.ClassMgr. Registration
    // makes each playable class creatable by name, which is how tests get "P_KAVO" or "P_FENWOR"
    // from NewCreature.
    void SetUp() override {
        CreatureTest::SetUp();
        gRecord = &Record;
        Player_G::InitClass();
        for (const PlayableClassRow_G& row : PLAYABLE_CLASSES) {
            row.InitClass();
            gData.ClassMgr->RegisterClass(row.Name, row.Parent, row.Create);
        }
        gPlayerHooks.GetNbPlayer = [] { return gRecord->Players; };
        gPlayerHooks.GetHealth = [] { return gRecord->Health; };
        gPlayerHooks.GetHealthMax = [] { return gRecord->Max; };
        // Health stops at 0 instead of going negative: with 1 left and an impact of 3, 1 > 3 fails
        // and 0 is stored.
        gPlayerHooks.DecreaseHealth = [](s32 n) { gRecord->Health = gRecord->Health > n ? gRecord->Health - n : 0; };
        gPlayerHooks.IsInvincible = [] { return gRecord->Invincible; };
        gPlayerHooks.InteractionsFrozen = [] { return gRecord->Frozen; };
        gPlayerHooks.WantGroupDialog = [](Player_G*, const char* d) { gRecord->Dialogs.push_back(d); };
    }
    void TearDown() override {
        // The holders are released through the category tables, which the next loop sets to null,
        // so the two loops cannot change places.
        for (const PlayableClassRow_G& row : PLAYABLE_CLASSES) ABC_Agent::ReleaseCategoryHolders(ABC_CategoryTableOf(row.Categories()));
        for (const PlayableClassRow_G& row : PLAYABLE_CLASSES) ABC_SetCategoryTable(row.Categories(), nullptr);
        Player_G::ShutClass();
        Friends_G::ShutClass();
        CreatureTest::TearDown();
        Player_G::FreeInstances();
        Friends_G::FreeInstances();
        gPlayerHooks = PlayerHooks_G{};
        gRecord = nullptr;
    }
    // Googletest builds a new fixture for each test, so each one starts at 4 of 4 health with one
    // player and no dialogs.
    HealthRecord Record;
};
}  // namespace

TEST_F(Player_GTest, ConstructionSetsThePlayersFlagsAndFields) {
    Player_G p;
    EXPECT_TRUE(p.HasFlag(KIND_PLAYER));
    EXPECT_EQ(p.ScriptFlags() & (0x1u | 0x4u), 0u);
    // Comparing with 0x500 demands both bits, 0x100 and 0x400; a plain non-zero check would pass
    // with only one of them set.
    EXPECT_EQ(p.ScriptFlags() & (0x100u | 0x400u), 0x500u);
    EXPECT_EQ(p.ActionContext, -1);
    EXPECT_FLOAT_EQ(p.Work3, 0.5f);
    EXPECT_EQ(p.GetPlayerId(), 0);
    EXPECT_FLOAT_EQ(p.StartRot.w, 1.0f);
    EXPECT_EQ(p.ViewportId, 0);
    EXPECT_FLOAT_EQ(p.RunSpeedFactor, 1.0f);
    EXPECT_EQ(p.InputLockFrames, 0);
    EXPECT_EQ(p.RaftControlsFrozen, 0);
    // One variable serves both calls, so each must return 1 and also overwrite the number: 105
    // going in, then 106 coming out.
    int msg = 0;
    EXPECT_EQ(p.GetCollisionMessageIn(msg), 1);
    EXPECT_EQ(msg, 105);
    EXPECT_EQ(p.GetCollisionMessageOut(msg), 1);
    EXPECT_EQ(msg, 106);
    EXPECT_STREQ(p.namePerso(), "NAME");
}

TEST_F(Player_GTest, ListsEachPlayerOnceInOrder) {
    Player_G* a = NewCreature<Player_G>("Player_G");
    Player_G* b = NewCreature<Player_G>("P_KAVO");
    ASSERT_TRUE(a && b);
    // NewCreature has already listed both players, so this is a second registration of a, and the
    // count must stay at 2.
    a->RegisterWithGame(Game);
    ASSERT_EQ(Player_G::GetAgentCount(), 2u);
    // With two players the valid indices are 0 and 1, and index 2 answers null instead of reading
    // past the end.
    EXPECT_EQ(Player_G::GetIndAgent(2), nullptr);
    Player_G loose;
    loose.UnRegisterFromGame(Game);  // not listed: nothing changes
    EXPECT_EQ(Player_G::GetAgentCount(), 2u);
    a->UnRegisterFromGame(Game);
    ASSERT_EQ(Player_G::GetAgentCount(), 1u);
    // Removing a closes the gap, so b moves from index 1 to 0. The Friends_G list must lose a in
    // the same call.
    EXPECT_EQ(Player_G::GetIndAgent(0), b);
    EXPECT_EQ(Friends_G::GetIndAgent(0), b);
}

TEST_F(Player_GTest, ImpactsTakeSharedHealth) {
    Player_G* p = NewCreature<Player_G>("Player_G");
    ASSERT_NE(p, nullptr);
    // The maximum is 4. This impact leaves 2 of 4 and asks for no dialog, while the next leaves 1
    // of 4 and asks for "NRJ_LOW", so the limit for low health lies between the two.
    EXPECT_EQ(p->SetImpact(2), 1);
    EXPECT_EQ(Record.Health, 2);
    EXPECT_TRUE(Record.Dialogs.empty());
    EXPECT_EQ(p->SetImpact(1), 1);
    EXPECT_EQ(Record.Health, 1);
    ASSERT_EQ(Record.Dialogs.size(), 1u);
    EXPECT_EQ(Record.Dialogs[0], "NRJ_LOW");
    EXPECT_EQ(p->SetImpact(3), 1);
    EXPECT_EQ(Record.Health, 0);

    // Each row departs from the accepted case above in one respect only, so a failure points at
    // one condition. The kitchen boy's row leaves the hooks' answers as they were and changes just
    // the class.
    struct Case {
        const char* What;
        s32 Players;
        bool Invincible, Frozen;
        const char* Class;
    } const ignored[] = {{"two players", 2, false, false, "Player_G"},
                         {"invincible", 1, true, false, "Player_G"},
                         {"frozen", 1, false, true, "Player_G"},
                         {"kitchen boy", 1, false, false, "P_FENWOR"}};
    for (const Case& c : ignored) {
        // All four values are written anew for each row, since the impacts above left the health
        // at 0 and each row would otherwise inherit the one before.
        Record.Health = 4;
        Record.Players = c.Players;
        Record.Invincible = c.Invincible;
        Record.Frozen = c.Frozen;
        Player_G* q = NewCreature<Player_G>(c.Class);
        ASSERT_NE(q, nullptr) << c.What;
        EXPECT_EQ(q->SetImpact(1), 0) << c.What;
        EXPECT_EQ(Record.Health, 4) << c.What;
    }
}

TEST_F(Player_GTest, AZeroMaximumAsksNoLowHealthDialog) {
    Player_G* p = NewCreature<Player_G>("Player_G");
    ASSERT_NE(p, nullptr);
    Record.Health = 0;
    Record.Max = 0;
    // The impact still counts as taken and returns 1, although health stays at 0 and the maximum
    // of 0 gives nothing to measure low health against.
    EXPECT_EQ(p->SetImpact(1), 1);
    EXPECT_TRUE(Record.Dialogs.empty());
}

TEST_F(Player_GTest, LifeItemsWaitForLostHealth) {
    Player_G p;
    struct Case {
        s32 Health;
        const char* Item;
        // The maximum stays at 4 here. Life items are refused at 4 and also at 5, so the rule is
        // "at or above the maximum" and not equality; at 3 they are accepted. The coin shows that
        // full health blocks life items only.
        bool Refused;
    } const cases[] = {{4, "IT_LIFE", true},      {4, "IT_LIFEFULL", true}, {4, "IT_LIFE_PIPE", true},
                       {4, "IT_COIN", false},     {3, "IT_LIFE", false},    {3, "IT_LIFEFULL", false},
                       {3, "IT_LIFE_PIPE", false}, {5, "IT_LIFE", true}};
    for (const Case& c : cases) {
        Record.Health = c.Health;
        EXPECT_EQ(p.CantPickUpObject(Name_Z(c.Item)), c.Refused) << c.Item << " " << c.Health;
    }
}

TEST_F(Player_GTest, TuningParametersWrapRoundTheTable) {
    // ParameterValues is shared by the whole program, so the three entries are kept here and
    // written back at the end.
    const f32 saved[3] = {ParameterValues[74], ParameterValues[73], ParameterValues[6]};
    Player_G p;
    // With so high a base, the getters must still land on the low entries 74, 73 and 6, which is
    // only possible if the index wraps.
    p.ParamBase = 16350;
    ParameterValues[74] = 3.25f;
    ParameterValues[73] = 2.5f;
    ParameterValues[6] = 0.9f;
    EXPECT_FLOAT_EQ(p.GetRunAnimSpeed(), 3.25f);
    EXPECT_FLOAT_EQ(p.GetParameterSPEED(), 2.5f);
    EXPECT_FLOAT_EQ(p.GetPersoHeight(), 0.9f);
    P_R_WCCT w;
    w.ParamBase = 16350;
    // With the same base this class answers 0.2, not the 0.9 just stored in entry 6, so its height
    // does not follow that entry.
    EXPECT_FLOAT_EQ(w.GetPersoHeight(), 0.2f);
    ParameterValues[74] = saved[0], ParameterValues[73] = saved[1], ParameterValues[6] = saved[2];
}

TEST_F(Player_GTest, BehaviourActionsReachTheMover) {
    Player_G* p = NewCreature<Player_G>("Player_G");
    ASSERT_NE(p, nullptr);
    CreaturesMove_G* m = p->GetCreatureMove();
    // Cleared first so that the equality below proves the call sets this one flag and no other.
    m->EventFlags = 0;
    p->AnimEventReached();
    EXPECT_EQ(m->EventFlags, PLAYER_EVENT_ANIM);
    // The node's rotation takes +Z to +X: the impact comes from -X.
    p->GetNode()->SetRotation(Quat(static_cast<float>(M_PI) / 2, Vec3f(0, 1, 0)));
    p->HitReceived();
    EXPECT_NEAR(m->ImpactVector.x, -1.0f, 1e-5f);
    EXPECT_NEAR(m->ImpactVector.z, 0.0f, 1e-5f);
    EXPECT_EQ(m->ImpactType, 1);
    EXPECT_EQ(m->GetCurrentState(), IMPACT);
}

TEST_F(Player_GTest, WarpMessagesGoToTheLogicAgentInOrder) {
    Player_G* p = NewCreature<Player_G>("Player_G");
    Player_G* other = NewCreature<Player_G>("Player_G");
    ASSERT_TRUE(p && other);
    // Static because the hook's lambda captures nothing and can only name a variable with static
    // storage.
    static Agent_Z* logic = nullptr;
    Player_G sink;
    logic = &sink;
    gPlayerHooks.GetLogicAgent = [](Player_G*) { return logic; };
    // The messages arrive as 170, 171, 169, deliberately not in the order expected at the sink.
    // Two come without a sender and all carry 0 as parameter, so the checks can tell what
    // forwarding replaces.
    p->Receive(170, BaseObject_ZHdl(), 0.0f);
    p->Receive(171, other->GetHandle(), 0.0f);
    p->Receive(169, BaseObject_ZHdl(), 0.0f);
    // Received messages become current only after a swap, so the player needs one before
    // forwarding and the sink needs one before its list is read.
    p->SwapMessageList();
    p->ForwardWarpMessages();
    EXPECT_EQ(p->Message(169) + p->Message(170) + p->Message(171), 0);
    sink.SwapMessageList();
    std::vector<int> got;
    std::vector<const BaseObject_Z*> from;
    for (const ABC_Message* m = sink.GetCurrentMessages(); m; m = m->Next) {
        got.push_back(m->Msg);
        from.push_back(m->Sender.GetPtr());
        EXPECT_FLOAT_EQ(m->Param, PLAYER_MSG_DEFAULT_PARAM);
    }
    EXPECT_EQ(got, (std::vector<int>{169, 171, 170}));
    ASSERT_EQ(from.size(), 3u);
    // A message without a sender goes on in the player's own name, while 171 keeps the sender it
    // came with.
    EXPECT_EQ(from[0], p);
    EXPECT_EQ(from[1], other);
    EXPECT_EQ(from[2], p);
    sink.FlushAllMessages(true);
}

namespace {
s32 gTemplate = -1;
}  // namespace

TEST_F(Player_GTest, PadBindingFollowsWhoPlays) {
    InputPlatForm_Z input;
    input.Init();
    for (int i = 0; i < 3; ++i) input.AddDevice();
    gTemplate = input.AddContextTemplate(0, false);
    input.GetContextTemplate(gTemplate)->AddAction(0);
    InputPlatForm_Z* const saved = gData.InputMgr;
    gData.InputMgr = &input;
    // The hook must be in place before the creatures are made, because the bot binds its context
    // while it is being registered.
    gPlayerHooks.GetGameplayContext = [] { return gTemplate; };

    Player_G* bot = NewCreature<Player_G>("P_AIMOSK");
    Player_G* person = NewCreature<Player_G>("Player_G");
    ASSERT_TRUE(bot && person);
    // Three devices were added, so pad 2 is the last one, and the live context must carry that
    // same slot.
    person->SetPlayerPad(2);
    person->SetActionContext();
    ASSERT_NE(bot->GetActionContext(), -1);  // bound at registration
    // Used with no pad filter.
    EXPECT_EQ(input.GetLiveContext(bot->GetActionContext())->DeviceSlot, -1);
    ASSERT_NE(person->GetActionContext(), -1);
    const s32 held = person->GetActionContext();
    EXPECT_EQ(input.GetLiveContext(held)->DeviceSlot, 2);
    EXPECT_TRUE(input.GetLiveContext(held)->Active);

    person->SetPlayerPad(-1);  // no pad: the held context stays
    person->SetActionContext();
    EXPECT_EQ(person->GetActionContext(), held);
    const s32 botContext = bot->GetActionContext();
    bot->SetActionContext();  // the computer plays: it stays too
    EXPECT_EQ(bot->GetActionContext(), botContext);

    person->UnRegisterFromGame(Game);  // given back and forgotten
    EXPECT_EQ(person->GetActionContext(), -1);
    bot->UnRegisterFromGame(Game);
    // The input manager is a local object, so the global pointer goes back before it is destroyed,
    // but only after both players have returned their contexts to it.
    gData.InputMgr = saved;
}

namespace {
// Records what the menu hooks are asked to do and holds the answers they give. The hooks capture
// nothing and reach it through gMenus.
struct MenuLog {
    std::vector<s32> Menus;
    s32 Smell = 0, Qivrane = 0, Fades = 0;
    bool Fading = false;
    const char* Level = "LEVEL01";
    Player_G* Main = nullptr;
    Agent_Z* Logic = nullptr;
};
MenuLog* gMenus = nullptr;
}  // namespace

TEST_F(Player_GTest, MenusOpenThroughAReadyLogicAgent) {
    MenuLog log;
    gMenus = &log;
    Player_G logic;  // stands for the game's logic agent
    log.Logic = &logic;
    gPlayerHooks.GetLogicAgent = [](Player_G*) { return gMenus->Logic; };
    gPlayerHooks.IsFadingToBlack = [] { return gMenus->Fading; };
    gPlayerHooks.PauseGame = [](Agent_Z*, s32, s32 menu, MenuParams*) { gMenus->Menus.push_back(menu); };
    gPlayerHooks.DisableSmell = [] { ++gMenus->Smell; };
    gPlayerHooks.GetMainPlayer = [] { return gMenus->Main; };
    gPlayerHooks.FadeInForText = [] { ++gMenus->Fades; };
    gPlayerHooks.IsQivraneAvailable = [] { return true; };
    gPlayerHooks.ActivateQivrane = [] { ++gMenus->Qivrane; };
    gPlayerHooks.LevelName = [] { return gMenus->Level; };

    Player_G* p = NewCreature<Player_G>("Player_G");
    ASSERT_NE(p, nullptr);
    p->CallMenuPause(Player_G::MENU_PAUSE, nullptr);  // no viewport: nothing
    EXPECT_TRUE(log.Menus.empty());
    // From here on one obstacle is removed before the next is tried, so each refused call has a
    // single cause. This object and its first viewport clear the first.
    Game->Objects = ObjectsGame_ZHdl(gData.ClassMgr->NewObject(Name_Z("ObjectsGame_Z")));
    ASSERT_TRUE(Game->Objects.IsValid());
    Game->Objects->FirstVp = 0;
    p->CallMenuPause(Player_G::MENU_PAUSE, nullptr);  // logic agent not ready
    EXPECT_TRUE(log.Menus.empty());
    EXPECT_EQ(p->InputLockFrames, 0);
    logic.EnableKindFlag(0x20);
    log.Fading = true;
    p->CallMenuPause(Player_G::MENU_PAUSE, nullptr);  // fading to black
    EXPECT_TRUE(log.Menus.empty());
    log.Fading = false;
    scripts->Paused = true;
    p->CallMenuPause(Player_G::MENU_PAUSE, nullptr);  // paused
    EXPECT_TRUE(log.Menus.empty());
    scripts->Paused = false;
    p->CallMenuPause(Player_G::MENU_OBJECTIVES, nullptr);
    // Only this call gets through, so 12 is the sole entry. The smell count of 1 also shows that
    // the refused calls stopped before touching it.
    EXPECT_EQ(log.Menus, (std::vector<s32>{12}));
    EXPECT_EQ(p->InputLockFrames, 5);
    EXPECT_EQ(log.Smell, 1);

    p->AddTextInfos(0, 3);  // no main player: only the companion
    EXPECT_EQ(log.Menus.size(), 1u);
    EXPECT_EQ(log.Qivrane, 1);
    log.Main = p;
    // With a main player and this level name, the text opens menu 7 after a fade-in. The
    // companion's count stays at 1 although it still reports itself available.
    log.Level = "DREAM02";
    p->AddTextInfos(0, 3);
    EXPECT_EQ(log.Menus, (std::vector<s32>{12, 7}));
    EXPECT_EQ(log.Fades, 1);
    EXPECT_EQ(log.Qivrane, 1);
    // The log is local to the test, so the pointer is cleared before the log goes out of scope.
    gMenus = nullptr;
}
