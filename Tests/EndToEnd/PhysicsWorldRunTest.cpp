// The game's physics world in the running program: the level's game makes one and declares it,
// the current-world lookup finds it, and the level's physics agents (the raft) have their bodies
// in it; over a few seconds of a headless run a ball dropped into the demo level's world falls
// onto its floor patch (the patch surfaces, with the meshes' boxes and spheres, are the physics'
// ground), rests there and sleeps, and the same run gives the same place again. The course's game
// has its world too.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <filesystem>
#include <string>
#include <unistd.h>

#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Characters/V_RaftMove.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/SphereCol_Z.h"
#include "Tests/Support/FixtureLevelRun.h"
#include "Tests/Support/PhysicsScene.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/WorldBuild.h"

namespace {
namespace fs = std::filesystem;

struct PhysSeen {
    bool WorldMade = false;     // the game declares a physics world, the current one
    bool RaftRegistered = false;
    f32 StartY = 0.0f;
    f32 EndY = -1000.0f;
    f32 EndSpeed = -1.0f;
    bool Asleep = false;
    u32 Bodies = 0;
};

PhysicWorld_G* DeclaredWorld(Game_Z* game) {
    if (!game) return nullptr;
    for (s32 i = 0; i < game->ObjectGames.GetSize(); ++i)
        if (auto* w = dynamic_cast<PhysicWorld_G*>(static_cast<ObjectGame_Z*>(game->ObjectGames[i].GetPtr()))) return w;
    return nullptr;
}

Game_Z* LastGame() { return gData.GameMgr ? gData.GameMgr->GetGame(gData.GameMgr->GetNbGames() - 1) : nullptr; }

V_RaftMove* RaftBody(Game_Z* game) {
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    Node_Z* n = world ? static_cast<Node_Z*>(world->GetNodeByName(Name_Z("RAFT1")).GetPtr()) : nullptr;
    if (!n) n = world ? static_cast<Node_Z*>(world->GetNodeByName(Name_Z("RAFT")).GetPtr()) : nullptr;
    V_RAFT* raft = n ? dynamic_cast<V_RAFT*>(n->GetAgent().GetPtr()) : nullptr;
    return raft ? raft->GetRaftMove() : nullptr;
}

// A ball of radius 0.3 dropped at (0, 1.5, -2.5), over the demo level's floor patch, into the running game's world, as a physics item
// would put it there: a node with a level of detail of one collision sphere, its body registered
// with the game's physics world.
PhysicObj_G* gDropped = nullptr;

void Drop() {
    ClassManager_Z& c = *gData.ClassMgr;
    if (c.GetClassIndex(Name_Z("FallingBody")) < 0) c.RegisterClass("FallingBody", "PhysicObj_G", FallingBody::New);
    Game_Z* game = LastGame();
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    PhysicWorld_G* w = DeclaredWorld(game);
    if (!world || !w) return;
    Lod_Z* lod = static_cast<Lod_Z*>(c.NewObject(Name_Z("Lod_Z"), Name_Z("DROPPED_LOD")).GetPtr());
    SphereCol_Z sphere;
    sphere.Sphere = Sphere_Z(Vec3f(0, 0, 0), 0.3f);
    sphere.Flag = DYN_DUR_FLAG;
    lod->GetColSpheres().Add(sphere);
    Node_Z* n = Node_ZHdl(c.NewObject(Name_Z("Node_Z"), Name_Z("DROPPED")));
    n->SetObject(lod);
    FileInWorld(world, n, Vec3f(0.0f, 1.5f, -2.5f));
    n->Update();
    auto* b = static_cast<PhysicObj_G*>(c.NewObject(Name_Z("FallingBody")).GetPtr());
    b->Init();
    b->SetNodeObject(Node_ZHdl(n->GetHandle()), 0);
    w->AddPWObj(b);
    gDropped = b;
}

void LookAtStart(PhysSeen& s) {
    Game_Z* game = LastGame();
    PhysicWorld_G* w = DeclaredWorld(game);
    s.WorldMade = w && w == GetCurrentPhysicsWorldPtr();
    if (V_RaftMove* b = RaftBody(game)) s.RaftRegistered = w && b->World == w;
    s.Bodies = w ? w->GetNbObjects() : 0;
    Drop();
    if (gDropped) s.StartY = gDropped->GetNodePtr()->GetWorldTranslation().y;
}

void LookAtEnd(PhysSeen& s) {
    if (PhysicObj_G* b = gDropped) {
        s.EndY = b->GetNodePtr()->GetWorldTranslation().y;
        s.EndSpeed = std::sqrt(b->State.LinVel.x * b->State.LinVel.x + b->State.LinVel.y * b->State.LinVel.y +
                               b->State.LinVel.z * b->State.LinVel.z);
        s.Asleep = b->Asleep != 0;
    }
    gDropped = nullptr;
}

class PhysicsWorldRun : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        base = fs::temp_directory_path() / ("physics_world_run_" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "disc" / "WORLD");
        fs::create_directories(base / "scene");
    }
    void TearDown() override {
        fs::remove_all(base);
        ResetProgramState();
    }
    fs::path base;
};
}  // namespace

TEST_F(PhysicsWorldRun, ABallDroppedOnTheDemoLevelRestsOnItsGroundPatchAndSleeps) {
    fs::copy_file(std::string(TB_BUILD_DIR) + "/disc/WORLD/DEMO.DRV", base / "disc" / "WORLD" / "DEMO.DRV");
    PhysSeen runs[2];
    for (PhysSeen& s : runs) {
        ResetProgramState();
        const fixturelevel::Run run = fixturelevel::PlayOnDisc((base / "disc").string(), "DEMO", [&s] { LookAtStart(s); },
                                                               6 * 60, [&s] { LookAtEnd(s); });
        ASSERT_TRUE(run.Activated);
        EXPECT_TRUE(s.WorldMade);
        EXPECT_NEAR(s.StartY, 1.5f, 1e-3f);
        // On the floor patch (its box's top at 0.005, the ground patch 5 mm over it), not through
        // it, still and asleep.
        EXPECT_NEAR(s.EndY, 0.01f + 0.3f, 0.02f);
        EXPECT_LT(s.EndSpeed, 0.01f);
        EXPECT_TRUE(s.Asleep);
    }
    EXPECT_EQ(runs[0].EndY, runs[1].EndY);
}

TEST_F(PhysicsWorldRun, TheCoursesGameHasItsWorldWithTheRaftInIt) {
    fs::copy_file(std::string(TB_BUILD_DIR) + "/disc/WORLD/COURSE.DRV", base / "disc" / "WORLD" / "COURSE.DRV");
    PhysSeen s;
    const fixturelevel::Run run = fixturelevel::PlayOnDisc((base / "disc").string(), "COURSE", [&s] { LookAtStart(s); });
    ASSERT_TRUE(run.Activated);
    EXPECT_TRUE(s.WorldMade);
    EXPECT_TRUE(s.RaftRegistered);
}
