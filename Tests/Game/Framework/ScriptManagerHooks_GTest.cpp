// The game script manager's engine hooks: one effect omni light per level, the special-vision marks,
// the key-frame messages, the platform phase and the per-game managers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/Friends_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Tests/Engine/Runtime/GameFixtures.h"

namespace {
// Stands in for the in-game HUD and logs each fade as text, such as "to 0.500000", in call order,
// so one vector comparison checks which fades ran, how long they were and in what order.
struct HudDouble : GlobalInGameDatas_G {
    static BaseObject_Z* New() { return new HudDouble; }
    std::vector<std::string> Fades;
    void StartFadeFromBlack(f32 t, const BaseObject_ZHdl&, s32, f32, bool, bool, bool) override {
        Fades.push_back("from " + std::to_string(t));
    }
    void StartFadeToBlack(f32 t, const BaseObject_ZHdl&, s32, f32, bool, bool, bool) override {
        Fades.push_back("to " + std::to_string(t));
    }
};

// A per-game manager double.
struct ManagerDouble : ObjectGame_Z {
    static BaseObject_Z* New() { return new ManagerDouble; }
    void Update(f32) override {}
};

// A friend placed on a node of a game, listed with the friends.
struct HookFriend : Friends_G {
    void Place(const char* name, const Node_ZHdl& node, const Game_ZHdl& game) {
        SetName(Name_Z(name), false);
        Node = node;
        Game = game;
        // RetrieveNode goes through this class-wide list, so the order of the Place calls decides
        // which of two friends with one name answers.
        AddToStaticList();
    }
};

// Puts a script manager beside a level "LEVEL" that has one game. The class rows are registered
// first because the HUD, the omnis and the user defines are all made by class name.
class ScriptManagerHooksTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The manipulator manager is a member of the fixture, so only the global slot is set here
        // and cleared again in TearDown; nothing is allocated.
        gData.ManipulatorMgr = &manips;
        ClassManager_Z& c = *gData.ClassMgr;
        // It has no creator because it only serves as the parent row that Omni_Z names.
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Omni_Z", "Object_Z", &Omni_Z::NewObject);
        c.RegisterClass("UserDefine_Z", "ResourceObject_Z", &UserDefine_Z::NewObject);
        // The double is registered under the game's own class name, which is what makes the
        // static_cast in Hud() valid.
        c.RegisterClass("GlobalInGameDatas_G", "BaseObject_Z", &HudDouble::New);
        scripts = new ScriptManager_G;
        *scripts->GetInGameDatas() = GlobalInGameDatas_GHdl(c.NewObject(Name_Z("GlobalInGameDatas_G")));
        world = NewWorld("LEVEL");
        mgr->AddGame(world, "G", 1, true, Name_Z("CameraAgent_Z"));
        game = Game_ZHdl(GameOf(world)->GetHandle());
    }
    void TearDown() override {
        // The script manager goes before the base fixture takes down the level and the class
        // manager it worked with.
        delete scripts;
        GameTest::TearDown();
        gData.ManipulatorMgr = nullptr;
    }
    UserDefine_Z* Text(const char* name, const std::string& text) {
        auto* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z"), Name_Z(name)).GetPtr());
        u->GetCmd().Set(text.data(), static_cast<u32>(text.size()));
        texts.push_back(text);
        return u;
    }
    // The object is an Omni_Z only because a node must hold some object before a VISION line can
    // mark it.
    Node_ZHdl WithObject(const char* name, const Node_ZHdl& parent) {
        Node_ZHdl n = NewNode(name, parent);
        n->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("Omni_Z")).GetPtr()));
        return n;
    }
    HudDouble* Hud() { return static_cast<HudDouble*>(scripts->GetInGameDatas()->GetPtr()); }

    ManipulatorManager_Z manips;
    ScriptManager_G* scripts = nullptr;
    World_ZHdl world;
    Game_ZHdl game;
    std::vector<std::string> texts;
};

// Bit 29 of the node flags, raised by ParseHierarchy on a node whose text has a VISION line.
constexpr u32 kVision = 0x20000000;

TEST_F(ScriptManagerHooksTest, TwoGameSetsMakeOneEffectOmniUnderTheRoot) {
    s32 before = 0;
    // The sons are counted before and after, so the nodes already under the root do not matter:
    // two GameSet calls may add one son, not two.
    world->Root->GetSonsCount(before, false);
    scripts->GameSet(game);
    scripts->GameSet(game);
    s32 after = 0;
    world->Root->GetSonsCount(after, false);
    EXPECT_EQ(after, before + 1);
    ASSERT_TRUE(scripts->EffectOmniNode.IsValid());
    const Omni_Z* omni = dynamic_cast<const Omni_Z*>(scripts->EffectOmniNode->GetObject());
    ASSERT_NE(omni, nullptr);
    EXPECT_EQ(omni->GetStart(), 2.0f);
    EXPECT_EQ(omni->GetEnd(), 5.0f);
    EXPECT_EQ(omni->GetFlags() & 0x100000u, 0u);
    scripts->RemoveGame(game);
    EXPECT_FALSE(scripts->EffectOmniNode.IsValid());
}

// Each node isolates one rule: the root is skipped, BARE has no object, OTHER has a different
// word, while SEEN and DEEP meet every condition.
TEST_F(ScriptManagerHooksTest, VisionLinesFlagNodesWithAnObjectBelowTheRootOnly) {
    Node_ZHdl root = world->Root;
    root->SetUserDefine(Text("R", "VISION"));
    Node_ZHdl seen = WithObject("SEEN", root);
    // The word comes on the second line and in lower case, so the text must be searched line by
    // line and compared in any case.
    seen->SetUserDefine(Text("S", "SPEED 1\nvision on"));
    Node_ZHdl bare = NewNode("BARE", root);
    bare->SetUserDefine(Text("B", "VISION"));
    // DEEP hangs below a node that gets no mark, which shows that the walk still goes down through
    // such a node.
    Node_ZHdl deep = WithObject("DEEP", bare);
    deep->SetUserDefine(Text("D", "VISION"));
    Node_ZHdl other = WithObject("OTHER", root);
    other->SetUserDefine(Text("O", "VISIONS"));
    // A pass with true must leave the marks alone; the flags checked below come from the pass with
    // false.
    scripts->ParseHierarchy(root, true);
    EXPECT_EQ(deep->GetFlag() & kVision, 0u);
    scripts->ParseHierarchy(root, false);
    EXPECT_EQ(root->GetFlag() & kVision, 0u);
    EXPECT_NE(seen->GetFlag() & kVision, 0u);
    EXPECT_EQ(bare->GetFlag() & kVision, 0u);
    EXPECT_NE(deep->GetFlag() & kVision, 0u);
    EXPECT_EQ(other->GetFlag() & kVision, 0u);
    root->SetUserDefine(nullptr);
    for (Node_ZHdl n : {seen, bare, deep, other}) n->SetUserDefine(nullptr);
}

// For message 186 a Param of 1 raises renderer flag 0x1000, while 2 and 0 clear it. The flag is
// raised again before the 0 case, so each clearing starts from a set flag.
TEST_F(ScriptManagerHooksTest, KeyframeMessagesSetTheRendererFlagAndFade) {
    RegMessage_Z msg;
    msg.Clear();
    const struct {
        s32 Number;
        u32 Param;
        u32 Flag;
    } cases[] = {{186, 1, 0x1000}, {186, 2, 0}, {186, 1, 0x1000}, {186, 0, 0}};
    for (const auto& c : cases) {
        msg.Number = c.Number;
        msg.Param = c.Param;
        scripts->InterpKeyframeMsg(msg);
        EXPECT_EQ(renderer.IsEffectFlag(0x1000), c.Flag) << c.Param;
    }
    // Message 178 fades from black and 179 to black, each over 0.5. Message 177 is sent last and
    // must add no third entry.
    msg.Number = 178;
    scripts->InterpKeyframeMsg(msg);
    msg.Number = 179;
    scripts->InterpKeyframeMsg(msg);
    msg.Number = 177;
    scripts->InterpKeyframeMsg(msg);
    EXPECT_EQ(Hud()->Fades, (std::vector<std::string>{"from " + std::to_string(0.5f), "to " + std::to_string(0.5f)}));
}

TEST_F(ScriptManagerHooksTest, PlatformPhaseWrapsWithinTheLength) {
    // Worked through with a length of 2: 1.9 + 0.3 = 2.2 wraps to 0.2, and 1.0 + 7.5 = 8.5 loses
    // four whole lengths to give 0.5. A phase of exactly 2.0 stays, since only a value past the
    // length wraps.
    const struct {
        f32 Phase, Dt, Expected;
    } cases[] = {{1.9f, 0.3f, 0.2f}, {0.5f, 0.5f, 1.0f}, {0.0f, 2.0f, 2.0f}, {1.0f, 7.5f, 0.5f}, {0.0f, 0.0f, 0.0f}};
    scripts->PlatformAnimLength = 2.0f;
    for (const auto& c : cases) {
        scripts->PlatformPhaseTime = c.Phase;
        scripts->UpdatePlatForms(c.Dt);
        EXPECT_NEAR(scripts->PlatformPhaseTime, c.Expected, 1e-5f) << c.Phase << " + " << c.Dt;
    }
    // The last case left the phase at 0, so a paused update that still advanced would show up as
    // 1.
    scripts->Paused = true;
    scripts->UpdatePlatForms(1.0f);
    EXPECT_NEAR(scripts->PlatformPhaseTime, 0.0f, 1e-6f);
    scripts->Paused = false;
    // With a length of zero there is nothing to wrap within. The phase has to stay 0, where a
    // plain remainder by zero would give NaN.
    scripts->PlatformAnimLength = 0.0f;
    scripts->UpdatePlatForms(1.0f);
    EXPECT_NEAR(scripts->PlatformPhaseTime, 0.0f, 1e-6f);
}

TEST_F(ScriptManagerHooksTest, GameAgentSetMakesTheSixPerGameManagersInOrder) {
    const char* names[] = {"Game_SoundMgr", "ProGroundMgr_G", "GameParticleMgr_G",
                           "ItemMgr_G",     "CreaturesMgr_G", "EnemyGenerator_G"};
    // All six names share one double, so the class name behind each handle is the only thing that
    // tells the managers apart.
    for (const char* n : names) gData.ClassMgr->RegisterClass(n, "ObjectGame_Z", &ManagerDouble::New);
    scripts->GameAgentSet(game);
    // The first five names fill GameManagers in the order of the list; the sixth has a handle of
    // its own, EnemyGenerator, checked after the loop.
    for (s32 i = 0; i < 5; ++i) {
        ASSERT_TRUE(scripts->GameManagers[i].IsValid()) << names[i];
        EXPECT_EQ(gData.ClassMgr->GetClassName(scripts->GameManagers[i]), Name_Z(names[i])) << names[i];
    }
    ASSERT_TRUE(scripts->EnemyGenerator.IsValid());
    EXPECT_EQ(gData.ClassMgr->GetClassName(scripts->EnemyGenerator), Name_Z("EnemyGenerator_G"));
}

TEST_F(ScriptManagerHooksTest, RetrieveNodeAsksTheFriendsFirstThenTheirLevel) {
    Node_ZHdl door = NewNode("DOOR", world->Root);
    // No friend: no game is known, not even the level's own node answers.
    EXPECT_FALSE(scripts->RetrieveNode(Name_Z("DOOR")).IsValid());
    HookFriend first, second;
    const Node_ZHdl a = NewNode("A", world->Root), b = NewNode("B", world->Root);
    first.Place("P_GUIDE", a, game);
    // Both friends carry the same name on different nodes, so the lookup must return A, the node
    // of the friend listed first.
    second.Place("P_GUIDE", b, game);
    EXPECT_EQ(scripts->RetrieveNode(Name_Z("P_GUIDE")), a);
    // No friend is called DOOR. The node is found through the game the friends belong to, which is
    // why the same lookup failed before any friend was placed.
    EXPECT_EQ(scripts->RetrieveNode(Name_Z("DOOR")), door);
    EXPECT_FALSE(scripts->RetrieveNode(Name_Z("NONE")).IsValid());
}
}  // namespace
