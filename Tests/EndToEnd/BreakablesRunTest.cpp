// A level whose scene text places a breakable holding a collectable, a switch and a breakable
// container, built by MakeScene and MakeLevel and started through the level flow in this process:
// at the activation each is the agent of its node with the settings its words gave, the
// breakable's content hidden; a jump-kind hit breaks the breakable and reveals its content, two
// uses bring the switch to its position 2 and message 191 fires the container.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Game/Items/IT_BREAKBASE_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/IT_Switch.h"
#include "Tests/Support/FixtureLevelRun.h"
#include "Tests/Support/SceneLevelTest.h"
#include "Tests/Support/ProgramState.h"

namespace {
namespace fs = std::filesystem;

const char* const kBreakablesScene = R"(
material GREY 0.5 0.5 0.5
box floor GREY 0 -0.5 0 40 1 40
directional sun 0 1 -0.5 0.6 0.6 0.6 0.4 0.4 0.4
camera cam 0 3 -12 0 -10 60

object BOX1 IT_Break 0 0.5 3
says JUMP
says PUNCH
says NEEDSAVE
object GEM1 IT_COLLECT_G 0 0.5 3
parent BOX1

object SWITCH1 IT_Switch 3 0 3
says SETMAXPOS 3

object CHEST1 IT_BREAKBASE_G -3 0.5 3
says HIDESONS
says NUMBER 2
object LID1 - -3 1 3
parent CHEST1
)";

struct SeenBreakables {
    bool Game = false;
    s32 Breakables = -1, Switches = -1;
    u32 BoxFlags = 0;
    bool BoxSaved = false, BoxOnItsNode = false, GemHiddenWhole = false, GemShownBroken = false;
    s32 Broken = 0;
    s32 SwitchMax = -1, SwitchAfterTwo = -1;
    bool Chest = false, LidHiddenFired = false;
    s32 ChestCount = 0;
};

void LookAtBreakables(SeenBreakables& s) {
    Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(gData.GameMgr->GetNbGames() - 1) : nullptr;
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!world) return;
    s.Game = true;
    auto node = [&](const char* name) { return static_cast<Node_Z*>(world->GetNodeByName(Name_Z(name)).GetPtr()); };
    auto hidden = [](Node_Z* n) { return n && (n->GetFlag() & NODE_HIDDEN) != 0; };
    s.Breakables = static_cast<s32>(IT_Break::GetAgentCount());
    s.Switches = static_cast<s32>(IT_Switch::Instances().GetSize());
    if (IT_Break* b = IT_Break::GetIndAgent(0)) {
        s.BoxFlags = b->ActionFlags;
        s.BoxSaved = b->NeedSave;
        s.BoxOnItsNode = b->Node.GetPtr() == node("BOX1");
        s.GemHiddenWhole = hidden(node("GEM1"));
        // A hit of a jump straight down through the box breaks it.
        const Vec3f top = node("BOX1")->GetWorldTranslation() + Vec3f(0, 1, 0);
        s.Broken = b->TestBreak(ITEM_ACTION_JUMP, Segment_Z(top, Vec3f(0, -1, 0), 1.5f), nullptr) ? 1 : 0;
        s.GemShownBroken = !hidden(node("GEM1"));
    }
    if (IT_Switch* sw = IT_Switch::Instances().GetSize() ? IT_Switch::Instances()[0] : nullptr) {
        s.SwitchMax = sw->GetMaxPos();
        IT_Switch::SwitchAction(sw);
        IT_Switch::SwitchAction(sw);
        s.SwitchAfterTwo = sw->GetCurrentPos();
    }
    Node_Z* chestNode = node("CHEST1");
    if (auto* chest = chestNode ? dynamic_cast<IT_BREAKBASE_G*>(chestNode->GetAgent().GetPtr()) : nullptr) {
        s.Chest = true;
        chest->Receive(MSG_BREAKBASE_FIRE, BaseObject_ZHdl(), -1612.0f);
        if (gData.ScriptMgr) gData.ScriptMgr->Update(0.0f);
        s.LidHiddenFired = hidden(node("LID1"));
        s.ChestCount = chest->Count;
    }
}

class BreakablesRun : public SceneLevelTest {
protected:
    BreakablesRun() : SceneLevelTest("breakables") {}
};
}  // namespace

TEST_F(BreakablesRun, ThePlacedBreakableSwitchAndContainerWorkInTheStartedLevel) {
    ASSERT_TRUE(Build(kBreakablesScene));
    SeenBreakables s;
    const fixturelevel::Run run = fixturelevel::PlayOnDisc((base / "disc").string(), "FIXTURE", [&s] { LookAtBreakables(s); });
    ASSERT_TRUE(run.Activated);
    ASSERT_TRUE(s.Game);
    EXPECT_EQ(s.Breakables, 1);
    EXPECT_TRUE(s.BoxOnItsNode);
    EXPECT_EQ(s.BoxFlags, ITEM_ACTION_JUMP | ITEM_ACTION_PUNCH);
    EXPECT_TRUE(s.BoxSaved);
    EXPECT_TRUE(s.GemHiddenWhole);
    EXPECT_EQ(s.Broken, 1);
    EXPECT_TRUE(s.GemShownBroken);
    EXPECT_EQ(s.Switches, 1);
    EXPECT_EQ(s.SwitchMax, 2);
    EXPECT_EQ(s.SwitchAfterTwo, 2);
    EXPECT_TRUE(s.Chest);
    EXPECT_TRUE(s.LidHiddenFired);
    EXPECT_EQ(s.ChestCount, 2);
}
