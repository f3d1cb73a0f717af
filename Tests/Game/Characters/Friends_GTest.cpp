// The friendly characters: their list, their mover, the contextual-sound flags and the AI command
// language of their node's user-define lines.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/Friends_G.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
// Each test builds creatures through the creature fixture, lets Friends_G turn its node's text or
// its messages into state, and reads the result back from the mover, either its CommandStack or
// its EventFlags. The UserDefine_Z class has to be registered before a friend can be given text,
// and Friends_G::InitClass has to run before any friend is made.
class Friends_GTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        gData.ClassMgr->RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        Friends_G::InitClass();
    }
    void TearDown() override {
        Friends_G::ShutClass();
        CreatureTest::TearDown();
        // The list's storage goes last, after the base teardown, the same order GeneratorTest
        // keeps.
        Friends_G::FreeInstances();
    }
    // A friend whose node carries the text as its user-define lines.
    Friends_G* FriendWith(const std::string& text) {
        // Returns null when the creature, the text object or the copy of the text fails, so
        // callers assert on the result before using it. The text is only attached here; nothing is
        // parsed until GetCommandsFromUserdefine is called.
        Friends_G* f = NewCreature<Friends_G>("Friends_G");
        if (!f) return nullptr;
        UserDefine_Z* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
        if (!u || !u->GetCmd().Set(text.data(), static_cast<u32>(text.size()))) return nullptr;
        f->GetNode()->SetUserDefine(u);
        return f;
    }
    // A named node in the world at p.
    Node_Z* WorldNode(const char* name, const Vec3f& p) {
        // The root is made on first use, and later nodes of the same test hang under it.
        if (!World->Root.IsValid()) World->Root = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("ROOT")));
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Node_Z* n = h;
        n->SetTranslation(p);
        World->Root->AddSon(h, false, true);
        n->Changed();
        n->Update();
        return n;
    }
    // Goes through the mover without a check, so it is only for friends that have one, not for a
    // bare Friends_G.
    static const CommandStack_G& Stack(Friends_G* f) { return f->GetCreatureMove()->CommandStack; }
};
}  // namespace

TEST_F(Friends_GTest, ListsEachFriendOnceInOrder) {
    Friends_G* a = NewCreature<Friends_G>("Friends_G");
    Friends_G* b = NewCreature<Friends_G>("Enemies_G");
    Friends_G* c = NewCreature<Friends_G>("Player_G");
    ASSERT_TRUE(a && b && c);
    // Creation has already listed all three, so registering the first again must leave the count
    // at 3.
    a->RegisterWithGame(Game);
    ASSERT_EQ(Friends_G::GetAgentCount(), 3u);
    EXPECT_EQ(Friends_G::GetIndAgent(3), nullptr);
    a->UnRegisterFromGame(Game);
    ASSERT_EQ(Friends_G::GetAgentCount(), 2u);
    // Removal closes the gap and keeps the order: b moves from index 1 to 0 and c from 2 to 1.
    EXPECT_EQ(Friends_G::GetIndAgent(0), b);
    EXPECT_EQ(Friends_G::GetIndAgent(1), c);
    a->RemoveFromStaticList();  // not listed: nothing changes
    EXPECT_EQ(Friends_G::GetAgentCount(), 2u);
    EXPECT_EQ(Friends_G::GetIndAgent(2), nullptr);
}

TEST_F(Friends_GTest, InitGivesAFriendsMoverOnlyToNonPlayers) {
    struct Case {
        const char* Class;
        const char* Mover;
    } const cases[] = {{"Friends_G", "FriendsMove_G"}, {"Enemies_G", "FriendsMove_G"}, {"Player_G", "PlayerMove_G"}};
    for (const Case& c : cases) {
        Friends_G* f = NewCreature<Friends_G>(c.Class);
        ASSERT_NE(f, nullptr) << c.Class;
        EXPECT_EQ(gData.ClassMgr->GetClassName(f->GetObjectMove()), Name_Z(c.Mover)) << c.Class;
        // The distance is squared: 2500 stands for 50 units.
        EXPECT_EQ(f->GetMinSqrDistActive(), 2500.0f) << c.Class;
    }
}

TEST_F(Friends_GTest, ContextualSoundSetsTheMoversEventFlags) {
    Friends_G* f = NewCreature<Friends_G>("Friends_G");
    ASSERT_NE(f, nullptr);
    CreaturesMove_G* m = f->GetCreatureMove();
    f->Receive(210, BaseObject_ZHdl(), 0.0f);
    // A received message is pending until the lists are swapped; only then does ContextualSound
    // find 210.
    f->SwapMessageList();
    // Cleared first, so the equality below shows exactly what this one call sets.
    m->EventFlags = 0;
    f->ContextualSound();
    EXPECT_EQ(m->EventFlags, FRIEND_EVENT_SOUND_210);
    f->FlushAllMessages(true);
    m->EventFlags = 0;
    f->ContextualSound();
    EXPECT_EQ(m->EventFlags, FRIEND_EVENT_SOUND_OTHER);

    Friends_G bare;  // no mover: nothing to set
    bare.ContextualSound();
    EXPECT_EQ(bare.GetCreatureMove(), nullptr);
}

TEST_F(Friends_GTest, EachLineAppendsItsCommand) {
    struct Case {
        const char* Text;
        s32 Type;
        const char* Name;
        f32 Speed, Precision, Param;
    } const cases[] = {
        {"GotoNode B 75", 2, "B", 0.75f, 0.5f, 0.0f},
        {"GOTONODE B 0", 2, "B", 0.4f, 0.5f, 0.0f},
        {"GOTONODE B", 2, "B", 0.4f, 0.5f, 0.0f},
        {"AVOIDNODE C 20", 6, "C", 0.2f, 3.5f, 0.0f},
        {"avoidnode C 20 2", 6, "C", 0.2f, 3.5f, 2.0f},
        {"FOLLOWSPLINE P 7", 7, "P", 0.4f, 0.0f, 0.0f},
        {"FOLLOWSPLINE P 7 1.25", 7, "P", 0.4f, 0.0f, 1.25f},
        {"FS_CONST Q", 8, "Q", 0.4f, 0.0f, 0.0f},
        {"WaitFor 0.75", 3, "", 0.0f, 0.0f, 0.75f},
        {"WAITFOR x", 3, "", 0.0f, 0.0f, 0.0f},
        {"WAITFOR", 3, "", 0.0f, 0.0f, 0.0f},
        {"WAITFOR\nGOTONODE 5", 3, "", 0.0f, 0.0f, 0.0f},
        {"RESTART", 5, "", 0.0f, 0.0f, 0.0f},
    };
    // Speed is a percentage, so 75 gives 0.75, while 0 or no number gives the default 0.4. The 7
    // after a spline's name leaves the speed at 0.4; only the number after it reaches Param.
    // Keywords match in either case, and a WAITFOR without a number gives 0 rather than taking the
    // 5 from the next line.
    for (const Case& c : cases) {
        Friends_G* f = FriendWith(c.Text);
        ASSERT_NE(f, nullptr) << c.Text;
        f->GetCommandsFromUserdefine();
        // At least one, not exactly one, because one text holds two lines; only the first command
        // is compared.
        ASSERT_GE(Stack(f).GetSize(), 1) << c.Text;
        const PCom_Z& p = Stack(f)[0];
        EXPECT_EQ(p.Type, c.Type) << c.Text;
        EXPECT_STREQ(p.Name, c.Name) << c.Text;
        EXPECT_FLOAT_EQ(p.Speed, c.Speed) << c.Text;
        EXPECT_FLOAT_EQ(p.Precision, c.Precision) << c.Text;
        EXPECT_FLOAT_EQ(p.Param, c.Param) << c.Text;
    }
}

TEST_F(Friends_GTest, LinesKeepTheirOrderAndUnknownOnesAreSkipped) {
    const std::string longName(40, 'N');
    Friends_G* f = FriendWith("FOLLOWSPLINE S;STAY;BOGUS 1 2;AVOIDNODE A;GOTONODERAND NOWHERE 50;GOTONODE " +
                              longName + ";RESTART");
    ASSERT_NE(f, nullptr);
    f->GetCommandsFromUserdefine();
    // Seven lines leave three commands. STAY, the unknown word, the random goto to a node that
    // doesn't exist and the goto with a 40-letter name add nothing, and the lines after them are
    // still read.
    ASSERT_EQ(Stack(f).GetSize(), 3);
    EXPECT_EQ(Stack(f)[0].Type, 7);
    EXPECT_EQ(Stack(f)[1].Type, 6);
    EXPECT_EQ(Stack(f)[2].Type, 5);
}

TEST_F(Friends_GTest, RandomGotoAimsInASquareRoundTheNode) {
    WorldNode("M", Vec3f(10, 2, -3));
    struct Case {
        const char* Text;
        f32 Speed, Side;
    } const cases[] = {{"GOTONODERAND M 40", 0.4f, 4.0f}, {"GOTONODERAND M 0 8", 0.4f, 8.0f},
                       {"GOTONODERAND M 100 6", 1.0f, 6.0f}, {"GOTONODERAND M", 0.4f, 4.0f}};
    for (const Case& c : cases) {
        Friends_G* f = FriendWith(c.Text);
        ASSERT_NE(f, nullptr);
        for (s16 id = 0; id < 8; ++id)  // the friend stands in the test's world
            if (gData.WorldMgr->GetWorldPtr(id) == static_cast<World_Z*>(World)) f->GetNode()->SetWorldId(id, false);
        // Seeding twice with the same value lets the test draw the two numbers the parser will
        // draw. The friend is built before the second seeding, so its creation can't shift the
        // sequence.
        InitRandom(7);
        const f32 r1 = Random(), r2 = Random();
        InitRandom(7);
        f->GetCommandsFromUserdefine();
        ASSERT_EQ(Stack(f).GetSize(), 1) << c.Text;
        const PCom_Z& p = Stack(f)[0];
        // Type 0 carries a position fixed while parsing, unlike GOTONODE's type 2, which carries
        // the node's name.
        EXPECT_EQ(p.Type, 0) << c.Text;
        EXPECT_FLOAT_EQ(p.Speed, c.Speed) << c.Text;
        EXPECT_FLOAT_EQ(p.Precision, 0.5f) << c.Text;
        // The first draw moves x and the second z, each by at most half the side. With side 4 and
        // a draw of 0.75, x is 10 + 4 * 0.25 = 11. The height stays the node's own.
        EXPECT_NEAR(p.Pos.x, 10 + c.Side * (r1 - 0.5f), 1e-4f) << c.Text;
        EXPECT_NEAR(p.Pos.y, 2.0f, 1e-4f) << c.Text;
        EXPECT_NEAR(p.Pos.z, -3 + c.Side * (r2 - 0.5f), 1e-4f) << c.Text;
    }
}

TEST_F(Friends_GTest, NoMoverOrNoNodeReadsNothing) {
    Friends_G bare;
    bare.GetCommandsFromUserdefine();  // neither: nothing happens
    EXPECT_EQ(bare.GetCreatureMove(), nullptr);
    Friends_G* f = NewCreature<Friends_G>("Friends_G");
    ASSERT_NE(f, nullptr);
    f->GetCommandsFromUserdefine();  // no user-define text: an empty stack
    EXPECT_EQ(Stack(f).GetSize(), 0);
}
