// A level whose scene text places two animated objects (the springboards' script class's parent)
// showing one figure, built by MakeScene and
// MakeLevel and started through the level flow in this process: at the activation each node
// carries the class's level of detail (its one level the figure's mesh, its "ACTION" sphere) in
// the display grid, and is the agent of the class; the figure's own node draws nothing.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Engine/Scene/Lod_Z.h"
#include "Game/Creatures/LightVolAnimatedAgent_Z.h"
#include "Tests/Support/FixtureLevelRun.h"
#include "Tests/Support/SceneLevelTest.h"
#include "Tests/Support/ProgramState.h"

namespace {
namespace fs = std::filesystem;

const char* const kShownScene = R"(
material GREY 0.5 0.5 0.5
material RED 0.8 0.1 0.1
box floor GREY 0 -0.5 0 40 1 40
box pad RED 0 0.1 0 1 0.2 1
box post RED 0 -0.2 0 0.3 0.4 0.3
figure PADFIG pad post
directional sun 0 1 -0.5 0.6 0.6 0.6 0.4 0.4 0.4
camera cam 0 3 -12 0 -10 60

object PAD1 LightVolAnimatedAgent_Z 2 0 3
shows PADFIG
sphere ACTION 0 0.3 0 0.6
object PAD2 LightVolAnimatedAgent_Z -2 0 3 90
shows PADFIG
)";

struct SeenShown {
    bool Game = false;
    int Agents = 0, OneLevel = 0, InGrids = 0, ActionSpheres = 0;
    bool SharedLod = false, FigureDrawsNothing = false;
};

void LookAtShown(SeenShown& s) {
    Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(gData.GameMgr->GetNbGames() - 1) : nullptr;
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!world) return;
    s.Game = true;
    auto node = [&](const char* name) { return static_cast<Node_Z*>(world->GetNodeByName(Name_Z(name)).GetPtr()); };
    Lod_Z* first = nullptr;
    for (const char* name : {"PAD1", "PAD2"}) {
        Node_Z* n = node(name);
        if (!n) continue;
        if (dynamic_cast<LightVolAnimatedAgent_Z*>(n->GetAgent().GetPtr())) ++s.Agents;
        Lod_Z* lod = dynamic_cast<Lod_Z*>(n->GetObject());
        if (!lod) continue;
        if (lod->GetNbLevels() == 1 && lod->GetLevel(0) && lod->GetLevel(0)->GetType() == OBJ_MESH) ++s.OneLevel;
        if ((n->GetFlag() & NODE_COLLIDES) && !(n->GetFlag() & (NODE_NO_DISPLAY_GRID | NODE_NO_COLLISION_GRID))) ++s.InGrids;
        s32 i = 0;
        if (const SphereCol_Z* a = lod->ItSphere(i, Name_Z("ACTION")); a && a->Flag == 0x8002u) ++s.ActionSpheres;
        if (!first) first = lod;
        else s.SharedLod = first == lod;
    }
    Node_Z* figure = node("FIX_PADFIG");
    // Nor do the figure's boxes stand where they were declared.
    s.FigureDrawsNothing = figure && !figure->GetObject() && !node("FIX_pad") && !node("FIX_post") && node("FIX_floor");
}

class ShownFigureRun : public SceneLevelTest {
protected:
    ShownFigureRun() : SceneLevelTest("shown_figure") {}
};
}  // namespace

TEST_F(ShownFigureRun, ObjectsShowingAFigureAreDrawnCollidedAndMadeAgentsOfTheirClass) {
    ASSERT_TRUE(Build(kShownScene));
    SeenShown s;
    const fixturelevel::Run run = fixturelevel::PlayOnDisc((base / "disc").string(), "FIXTURE", [&s] { LookAtShown(s); });
    ASSERT_TRUE(run.Activated);
    ASSERT_TRUE(s.Game);
    EXPECT_EQ(s.OneLevel, 2);
    EXPECT_TRUE(s.SharedLod);
    EXPECT_EQ(s.InGrids, 2);
    // The first object's spheres are the class's: both nodes find its "ACTION".
    EXPECT_EQ(s.ActionSpheres, 2);
    EXPECT_EQ(s.Agents, 2);
    EXPECT_TRUE(s.FigureDrawsNothing);
}
