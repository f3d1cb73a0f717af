// Switches: the words and their texts, the positions and their animations, the jump test of the
// first player and the uses by agent.
#include "Game/Items/IT_Switch.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ItemsFixture.h"

namespace {
class SwitchTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        IT_Switch::Instances().Flush();
    }
    void TearDown() override {
        ItemsTest::TearDown();
        IT_Switch::Instances().Flush();
    }
    // A switch at `at` whose Lod has the object's lines and an "ACTION" sphere of radius r, with
    // the node's own lines.
    IT_Switch* Switch(const char* name, const Vec3f& at, const char* objectLines, const char* nodeLines = nullptr,
                      f32 r = 0.3f) {
        Build({{name, nullptr, LevelObjectEntry::NODE, nodeLines, nullptr, at}});
        Node_Z* node = Named(name);
        GiveLod(node, objectLines, {{"ACTION", Vec3f(0, 0, 0), r}});
        auto* s = dynamic_cast<IT_Switch*>(scripts->NewAgent(Name_Z("IT_Switch"), nullptr).GetPtr());
        if (!s) return nullptr;
        Node_ZHdl h = H(node);
        s->UseNode(h);
        node->SetAgent(Agent_ZHdl(s->GetHandle()));
        s->RegisterWithGame(Game);
        return s;
    }
    CreaturesMove_G* FirstPlayerAt(const Vec3f& p) {
        Player_G* pl = MainPlayer(p);
        CreaturesMove_G* m = pl ? pl->GetCreatureMove() : nullptr;
        if (!m) return nullptr;
        Game->PlayerMoves.SetSize(1, true);
        Game->PlayerMoves[0] = LodMove_ZHdl(m->GetHandle());
        return m;
    }
    static std::vector<s32> Cycle(IT_Switch* s, s32 uses) {
        std::vector<s32> out;
        for (s32 i = 0; i < uses; ++i) {
            s->SwitchAction();
            out.push_back(s->GetCurrentPos());
            EXPECT_EQ(s->GetLastAnim(), SWITCH_ANIM_FIRST + s->GetCurrentPos());
        }
        return out;
    }
};
}  // namespace

TEST_F(SwitchTest, ThePositionsCycleEachWithItsAnimation) {
    IT_Switch* s = Switch("SW4", Vec3f(0, 0, 0), "SETMAXPOS 4\nSETACTPOS 9");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetMaxPos(), 3);
    EXPECT_EQ(s->GetCurrentPos(), 3);  // clamped at registration
    EXPECT_EQ(s->GetLastAnim(), 307);
    EXPECT_EQ(Cycle(s, 5), (std::vector<s32>{0, 1, 2, 3, 0}));
    IT_Switch* three = Switch("SW3", Vec3f(2, 0, 0), "SETMAXPOS 3\nSETACTPOS 5");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetCurrentPos(), 2);
    EXPECT_EQ(Cycle(three, 2), (std::vector<s32>{0, 1}));
    // Reset keeps the position.
    IT_Switch::ResetAll();
    EXPECT_EQ(three->GetCurrentPos(), 1);
}

TEST_F(SwitchTest, TheCountOfPositionsIsAtLeastOneAndAtMostTwoHundredFiftySix) {
    struct Row {
        const char* Lines;
        s32 Max;
        size_t Reports;
    } rows[] = {
        {nullptr, 0, 0},
        {"SETMAXPOS 0", 0, 0},
        {"SETMAXPOS -3", 0, 0},
        {"SETMAXPOS 1", 0, 0},
        {"SETMAXPOS 256", 255, 0},
        {"SETMAXPOS 300", 255, 1},
        {"SETMAXPOS 3\nSETMAXPOS", 2, 0},  // a line without its argument changes nothing
        {"SETACTPOS 1\nSETACTPOS\nSETMAXPOS 2", 1, 0},
    };
    s32 made = 0;
    for (const Row& r : rows) {
        AssertCapture reports;
        const std::string name = "SWROW" + std::to_string(made++);
        IT_Switch* s = Switch(name.c_str(), Vec3f(0, 0, 0), r.Lines);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetMaxPos(), r.Max) << (r.Lines ? r.Lines : "none");
        EXPECT_EQ(reports.records.size(), r.Reports) << (r.Lines ? r.Lines : "none");
        if (r.Max == 0) {
            EXPECT_EQ(Cycle(s, 2), (std::vector<s32>{0, 0}));
        }
    }
    EXPECT_EQ(IT_Switch::Instances()[7]->GetCurrentPos(), 1);
}

TEST_F(SwitchTest, TheNodesOwnLineOverridesItsObjectsAndEverySwitchIsAuto) {
    IT_Switch* s = Switch("SWN", Vec3f(0, 0, 0), "SETMAXPOS 2\nSETMODE ACTION", "SETMAXPOS 5\nSETACTPOS 4");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetMaxPos(), 4);
    EXPECT_EQ(s->GetCurrentPos(), 4);
    EXPECT_EQ(s->GetMode(), SWITCH_MODE_AUTO);
    s->RegisterWithGame(Game);  // twice: listed once
    EXPECT_EQ(IT_Switch::Instances().GetSize(), 1u);
}

TEST_F(SwitchTest, AJumpSwitchesTheSwitchesItsSegmentTouches) {
    // The first player stands at the origin; the jump's segment runs one unit straight down.
    IT_Switch* under = Switch("UNDER", Vec3f(0, -0.8f, 0), "SETMAXPOS 3\nSETMODE ACTION");
    IT_Switch* also = Switch("ALSO", Vec3f(0.1f, -0.5f, 0), "SETMAXPOS 3");
    IT_Switch* deep = Switch("DEEP", Vec3f(0, -1.5f, 0), "SETMAXPOS 3");
    IT_Switch* hidden = Switch("HIDDEN", Vec3f(0, -0.2f, 0), "SETMAXPOS 3");
    ASSERT_TRUE(under && also && deep && hidden);
    static_cast<Node_Z*>(hidden->GetNode())->Hide(false);
    // No player: nothing.
    IT_Switch::CollisionWithPlayer(SWITCH_MODE_AUTO, Vec3f(0, -1, 0));
    EXPECT_EQ(under->GetCurrentPos(), 0);
    ASSERT_NE(FirstPlayerAt(Vec3f(0, 0, 0)), nullptr);
    IT_Switch::CollisionWithPlayer(SWITCH_MODE_AUTO, Vec3f(0, -1, 0));
    EXPECT_EQ(under->GetCurrentPos(), 1);
    EXPECT_EQ(also->GetCurrentPos(), 1);
    EXPECT_EQ(deep->GetCurrentPos(), 0);    // the segment misses it
    EXPECT_EQ(hidden->GetCurrentPos(), 0);  // hidden: not by a jump
    // A mode the switches do not have switches nothing.
    IT_Switch::CollisionWithPlayer(SWITCH_MODE_ACTION, Vec3f(0, -1, 0));
    EXPECT_EQ(under->GetCurrentPos(), 1);
    // The uses by agent switch a hidden switch too, and only switches.
    IT_Switch::SwitchAction(hidden);
    EXPECT_EQ(hidden->GetCurrentPos(), 1);
    IT_Switch::SwitchAction(nullptr);
    IT_Switch::SwitchAction(static_cast<Node_Z*>(hidden->GetNode()));
    EXPECT_EQ(hidden->GetCurrentPos(), 1);
}

TEST_F(SwitchTest, TwoSwitchesInReachSwitchInListOrder) {
    IT_Switch* a = Switch("A", Vec3f(0, -0.5f, 0), "SETMAXPOS 2");
    IT_Switch* b = Switch("B", Vec3f(0, -0.6f, 0), "SETMAXPOS 2");
    ASSERT_TRUE(a && b);
    ASSERT_NE(FirstPlayerAt(Vec3f(0, 0, 0)), nullptr);
    ASSERT_EQ(IT_Switch::Instances().GetSize(), 2u);
    EXPECT_EQ(IT_Switch::Instances()[0], a);
    IT_Switch::CollisionWithPlayer(SWITCH_MODE_AUTO, Vec3f(0, -1, 0));
    EXPECT_EQ(a->GetCurrentPos(), 1);
    EXPECT_EQ(b->GetCurrentPos(), 1);
    // Destruction leaves the list, keeping the others' order.
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(a->GetHandle()));
    ASSERT_EQ(IT_Switch::Instances().GetSize(), 1u);
    EXPECT_EQ(IT_Switch::Instances()[0], b);
}
