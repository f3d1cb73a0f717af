// A level whose scene text places its objects (a rope, a jump point, a bumper, a spawn point, a
// guard with its wandering path, a creature group with its trigger zone, a carried item, a
// checkpoint and the raft), built by MakeScene and MakeLevel and started through the level flow in
// this process: at the activation each object is there, made from the records the tools wrote, with
// the settings its words gave.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Agents/VolumeAgent_Z.h"
#include "Game/Items/IT_FISH_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/DummyGen.h"
#include "Game/Characters/GroupAgent_G.h"
#include "Game/Characters/GroupTriggerZone_G.h"
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Characters/WanderingPath_G.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Engine/Scene/Lod_Z.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_Bumper.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_CarryingMove.h"
#include "Game/Items/LevelObjects_G.h"
#include "Game/Items/ObjPointJump_G.h"
#include "Game/Items/PointJump_G.h"
#include "Tests/Support/FixtureLevelRun.h"
#include "Tests/Support/SceneLevelTest.h"
#include "Tests/Support/ProgramState.h"

namespace {
namespace fs = std::filesystem;

const char* const kObjectsScene = R"(
material GREY 0.5 0.5 0.5
box floor GREY 0 -0.5 0 40 1 40
directional sun 0 1 -0.5 0.6 0.6 0.6 0.4 0.4 0.4
camera cam 0 3 -12 0 -10 60

object ROPE1 ObjRopes_G 0 3 0
says EQUILIBRE
says RADIUS 5
says BLOCKATEND
point -2 3 0
point 0 2.8 0
point 2 3 0

object POINT_JUMP - 5 2 0
says TESTCOLLISIONS

object BUMPER1 IT_Bumper -5 0 0
says BUMPER_CATAPULTE

object SPAWN1 - 8 0 8
says GEN_NMY Enemies_G
says SEE_DIST 6

object GUARD1 GuardAgent_G 4 0 4 90
says SEE_DIST 8
says KILLS 2.5

object PATH1 WanderingPath_G 0 0 10
says WANDERING
says START
says WAIT 1.5
point 0 0 10
point 6 0 10

object GROUP1 GroupAgent_G 0 0.5 6
object ZONE1 GroupTriggerZone_G 0 1 6
volume 4 2 4
link 0 GROUP1
value 0 1
says HIDE_DIST 9

object CRATE1 IT_Carrying -3 0 3
says WALK

object CHECK1 CheckpointVolAgent_G 0 1 -6
volume 3 2 3

object RAFT1 V_RAFT 10 0 -10
)";

// What the test looks at on the activation frame.
struct Seen {
    bool Game = false;
    s32 Ropes = -1, RopeType = -1, RopePoints = 0, RopeBlockAtEnd = -1;
    f32 RopeRadius = -1, RopeLength = 0;
    bool RopeOnItsNode = false;
    s32 Points = -1;
    bool PointTestView = false;
    Vec3f PointAt{0, 0, 0};
    std::string BumperObject, BumperText, CrateObject, CrateText;
    // The bumper's agent and its mode (-1: no bumper agent); the crate's agent a listed carried
    // item with its own mover.
    s32 BumperMode = -1;
    bool CrateIsItem = false, CrateListed = false, CrateHasMove = false;
    s32 SpawnPoints = -1;
    bool SpawnOnItsNode = false;
    bool Guard = false;
    f32 GuardSeeDist = 0, GuardKillTime = 0;
    bool GuardKills = false;
    Vec3f GuardAt{0, 0, 0};
    s32 WanderingSplines = -1;
    f32 WanderingWait = 0;
    bool GroupAgent = false, Zone = false, ZoneTemplateIsGroup = false;
    f32 ZoneHideDist = 0;
    s32 ZoneMembers = -1;
    bool Checkpoint = false, CheckpointNamesItsClass = false;
    f32 CheckpointBoxVolume = 0;
    bool Raft = false;
    // The spawn points whose pool name found its template object (a library node carrying an
    // object: the level's, or a character's, as the course's skinned enemy) and that are not
    // finished for the want of one.
    s32 SpawnsWithTemplate = 0;
};

// The first line of a node's text, or "".
std::string FirstLine(Node_Z* n) {
    UserDefine_Z* text = n ? n->GetUserDefine() : nullptr;
    u32 length = 0;
    const char* line = text ? text->GetFirstCommand(length) : nullptr;
    return line ? std::string(line, length) : std::string();
}
std::string ObjectName(Node_Z* n) {
    const Object_Z* o = n ? n->GetObject() : nullptr;
    return o && o->GetName() == Name_Z("IT_Bumper")     ? "IT_Bumper"
           : o && o->GetName() == Name_Z("IT_Carrying") ? "IT_Carrying"
           : o                                         ? "other"
                                                       : "";
}

void Look(Seen& s) {
    Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(gData.GameMgr->GetNbGames() - 1) : nullptr;
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!world) return;
    s.Game = true;
    auto node = [&](const char* name) { return static_cast<Node_Z*>(world->GetNodeByName(Name_Z(name)).GetPtr()); };

    s.Ropes = LevelObjects_G::GetNbRopes();
    if (ObjRopes_G* r = LevelObjects_G::GetRope(0)) {
        s.RopeType = r->RopeType, s.RopePoints = r->GetPointCount(), s.RopeBlockAtEnd = r->BlockAtEnd;
        s.RopeRadius = r->Radius, s.RopeLength = r->Length;
        s.RopeOnItsNode = r->GetNode() == node("ROPE1");
    }
    s.Points = static_cast<s32>(PointJump_G::Points.GetSize());
    if (ObjPointJump_G* p = LevelObjects_G::GetPoint(0)) {
        s.PointTestView = p->TestView;
        p->GetPos(&s.PointAt);
    }
    s.BumperObject = ObjectName(node("BUMPER1"));
    s.BumperText = FirstLine(node("BUMPER1"));
    s.CrateObject = ObjectName(node("CRATE1"));
    s.CrateText = FirstLine(node("CRATE1"));
    if (Node_Z* n = node("BUMPER1"))
        if (IT_Bumper* b = dynamic_cast<IT_Bumper*>(n->GetAgent().GetPtr())) s.BumperMode = b->Mode;
    if (Node_Z* n = node("CRATE1"))
        if (IT_Carrying* it = dynamic_cast<IT_Carrying*>(n->GetAgent().GetPtr())) {
            s.CrateIsItem = true;
            s.CrateHasMove = it->GetCarryingMove() != nullptr;
            for (u32 i = 0; i < IT_Carrying::GetAgentCount(); ++i) s.CrateListed |= IT_Carrying::GetIndAgent(i) == it;
        }
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) {
        if (EnemyGenerator_G* gen = scripts->GetEnemyGenerator()) {
            s.SpawnPoints = gen->GetDummyCount();
            if (DummyGen* d = gen->GetDummy(0)) s.SpawnOnItsNode = d->GetNode() == node("SPAWN1");
            for (s32 i = 0; i < gen->GetDummyCount(); ++i)
                if (const EnemyDummyGen* d = dynamic_cast<const EnemyDummyGen*>(gen->GetDummy(i)))
                    if (const Node_Z* t = d->TemplateObject; t && t->GetObject() && d->State != DUMMY_FINISHED)
                        ++s.SpawnsWithTemplate;
        }
        if (WanderingPath_G* paths = scripts->GetWanderingPath()) {
            s.WanderingSplines = paths->GetNbSplines();
            if (WanderingSpline_G* w = paths->GetSpline(0)) s.WanderingWait = w->StartWait;
        }
    }
    if (Node_Z* n = node("GUARD1") ? node("GUARD1") : node("GUARD")) {
        if (GuardAgent_G* g = dynamic_cast<GuardAgent_G*>(n->GetAgent().GetPtr())) {
            s.Guard = true;
            s.GuardSeeDist = g->SeeDist, s.GuardKills = g->Kills, s.GuardKillTime = g->KillTime;
            s.GuardAt = n->GetWorldTranslation();
        }
    }
    if (Node_Z* n = node("GROUP1") ? node("GROUP1") : node("GROUP")) s.GroupAgent = dynamic_cast<GroupAgent_G*>(n->GetAgent().GetPtr()) != nullptr;
    if (Node_Z* n = node("ZONE1") ? node("ZONE1") : node("GROUP_ZONE")) {
        if (GroupTriggerZone_G* z = dynamic_cast<GroupTriggerZone_G*>(n->GetAgent().GetPtr())) {
            s.Zone = true;
            s.ZoneTemplateIsGroup = z->TemplateNode.GetPtr() == (node("GROUP1") ? node("GROUP1") : node("GROUP"));
            s.ZoneHideDist = z->HideDist;
            s.ZoneMembers = z->MemberCount;
        }
    }
    if (Node_Z* n = node("CHECK1") ? node("CHECK1") : node("CHECKPOINT")) {
        s.Checkpoint = dynamic_cast<VolumeAgent_Z*>(n->GetAgent().GetPtr()) != nullptr;
        if (CollisionVol_Z* v = dynamic_cast<CollisionVol_Z*>(n->GetObject())) {
            Name_Z named;
            s.CheckpointNamesItsClass = v->HasAgentClass(named) && named == Name_Z("CheckpointVolAgent_G");
            Box_Z box;
            s.CheckpointBoxVolume = v->GetVolumeBox(n, 0, box);
        }
    }
    if (Node_Z* n = node("RAFT1") ? node("RAFT1") : node("RAFT")) s.Raft = dynamic_cast<V_RAFT*>(n->GetAgent().GetPtr()) != nullptr;
}

class LevelObjectsRun : public SceneLevelTest {
protected:
    LevelObjectsRun() : SceneLevelTest("level_objects") {}
};
}  // namespace

TEST_F(LevelObjectsRun, EveryPlacedObjectIsMadeWithTheSettingsItsWordsGive) {
    ASSERT_TRUE(Build(kObjectsScene));
    Seen s;
    const fixturelevel::Run run = fixturelevel::PlayOnDisc((base / "disc").string(), "FIXTURE", [&s] { Look(s); });
    ASSERT_TRUE(run.Activated);
    ASSERT_TRUE(s.Game);
    // The rope: a beam of its three points (two pieces of 2.01, each cut into eight steps of about
    // 0.25: 17 vertices), its own node, a radius of 5 hundredths, blocked at its end.
    EXPECT_EQ(s.Ropes, 1);
    EXPECT_EQ(s.RopeType, ROPE_TYPE_ROPE);
    EXPECT_EQ(s.RopePoints, 17);
    EXPECT_TRUE(s.RopeOnItsNode);
    EXPECT_FLOAT_EQ(s.RopeRadius, 0.05f);
    EXPECT_EQ(s.RopeBlockAtEnd, 1);
    EXPECT_NEAR(s.RopeLength, 2.0f * std::sqrt(4.0f + 0.04f), 1e-4f);
    // The jump point at its node, looking before it catches.
    EXPECT_EQ(s.Points, 1);
    EXPECT_TRUE(s.PointTestView);
    EXPECT_NEAR(s.PointAt.x, 5.0f, 1e-5f);
    EXPECT_NEAR(s.PointAt.y, 2.0f, 1e-5f);
    EXPECT_NEAR(s.PointAt.z, 0.0f, 1e-5f);
    // The bumper and the carried item: their class's object and their words on their nodes.
    EXPECT_EQ(s.BumperObject, "IT_Bumper");
    EXPECT_EQ(s.BumperText, "BUMPER_CATAPULTE");
    // The agents are the items' own: a catapult without its points is not usable.
    EXPECT_EQ(s.BumperMode, IT_Bumper::MODE_NONE);
    EXPECT_TRUE(s.CrateIsItem);
    EXPECT_TRUE(s.CrateListed);
    EXPECT_TRUE(s.CrateHasMove);
    EXPECT_EQ(s.CrateObject, "IT_Carrying");
    EXPECT_EQ(s.CrateText, "WALK");
    // The spawn point, owned by the level's enemy generator.
    EXPECT_EQ(s.SpawnPoints, 1);
    EXPECT_TRUE(s.SpawnOnItsNode);
    // The guard with its words, where it was placed; its wandering path with its start's wait.
    EXPECT_TRUE(s.Guard);
    EXPECT_FLOAT_EQ(s.GuardSeeDist, 8.0f);
    EXPECT_TRUE(s.GuardKills);
    EXPECT_FLOAT_EQ(s.GuardKillTime, 2.5f);
    EXPECT_NEAR(s.GuardAt.x, 4.0f, 1e-5f);
    EXPECT_NEAR(s.GuardAt.z, 4.0f, 1e-5f);
    EXPECT_EQ(s.WanderingSplines, 1);
    EXPECT_FLOAT_EQ(s.WanderingWait, 1.5f);
    // The group and its zone: the zone's template is the group's node, one creature, its hide distance.
    EXPECT_TRUE(s.GroupAgent);
    EXPECT_TRUE(s.Zone);
    EXPECT_TRUE(s.ZoneTemplateIsGroup);
    EXPECT_EQ(s.ZoneMembers, 1);
    EXPECT_FLOAT_EQ(s.ZoneHideDist, 9.0f);
    // The checkpoint: a volume agent on a 3 x 2 x 3 box naming its class.
    EXPECT_TRUE(s.Checkpoint);
    EXPECT_TRUE(s.CheckpointNamesItsClass);
    EXPECT_NEAR(s.CheckpointBoxVolume, 1.5f * 1.0f * 1.5f, 1e-4f);
    // The raft.
    EXPECT_TRUE(s.Raft);
}

// The course built with the disc: its objects file's rope, beam and pole, jump points, spawn
// points, guard and paths, group and zone, checkpoint and raft are all there once it starts.
TEST_F(LevelObjectsRun, TheCourseStartsWithItsObjects) {
    fs::copy_file(std::string(TB_BUILD_DIR) + "/disc/WORLD/COURSE.DRV", base / "disc" / "WORLD" / "COURSE.DRV");
    fs::create_directories(base / "disc" / "DATAS");
    fs::copy_file(std::string(TB_BUILD_DIR) + "/disc/DATAS/Enemies_G.DRV", base / "disc" / "DATAS" / "Enemies_G.DRV",
                  fs::copy_options::overwrite_existing);
    Seen s;
    std::vector<s32> types;
    std::vector<u8> canFall, textured;
    std::vector<f32> rigidity;
    std::vector<s32> vertices;
    f32 slack = 0.0f;
    // The catapult, the box and the crates: their agents and the figures their nodes show.
    s32 catapultMode = -1;
    bool catapultPoints = false, boxShown = false, bombCrate = false, plainCrate = false, chiliShown = false;
    // The chili's words (CHILI 1 2) are its class's text: its node says nothing of its own (the
    // chili's run, CourseItemsRunTest, shows the words at work: its fuse and its 2 m blast).
    bool chiliNodeSilent = false, chiliClassSays = false;
    s32 fishListed = -1;
    const fixturelevel::Run run = fixturelevel::PlayOnDisc((base / "disc").string(), "COURSE", [&] {
        Look(s);
        Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(gData.GameMgr->GetNbGames() - 1) : nullptr;
        World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
        auto node = [&](const char* name) { return world ? static_cast<Node_Z*>(world->GetNodeByName(Name_Z(name)).GetPtr()) : nullptr; };
        auto shows = [](Node_Z* n, const char* cls) {
            const Lod_Z* lod = n ? dynamic_cast<const Lod_Z*>(n->GetObject()) : nullptr;
            return lod && lod->GetName() == Name_Z(cls) && lod->GetNbLevels() == 1;
        };
        if (Node_Z* n = node("BUMPER"))
            if (IT_Bumper* b = dynamic_cast<IT_Bumper*>(n->GetAgent().GetPtr())) {
                catapultMode = b->Mode;
                catapultPoints = b->Destination.GetPtr() == node("DESTINATION") && b->CancelPoint.GetPtr() == node("CANCEL") &&
                                 node("DESTINATION") && shows(n, "IT_Bumper");
            }
        if (Node_Z* n = node("CARRY")) boxShown = dynamic_cast<IT_Carrying*>(n->GetAgent().GetPtr()) && shows(n, "IT_Carrying");
        chiliShown = shows(node("CHILI"), "IT_CHILI");
        // The pool's two fish, listed once each in the fish list.
        fishListed = 0;
        for (long i = 0; i < IT_FISH_G::GetAgentCount(); ++i)
            if (IT_FISH_G* f = IT_FISH_G::GetIndAgent(static_cast<unsigned long>(i)))
                fishListed += f->GetNode() == node("FISH_A") || f->GetNode() == node("FISH_B");
        if (Node_Z* n = node("CHILI")) {
            chiliNodeSilent = n->GetUserDefine() == nullptr;
            const Lod_Z* lod = dynamic_cast<const Lod_Z*>(n->GetObject());
            if (UserDefine_Z* u = lod ? lod->GetUserDefine() : nullptr) {
                u32 length = 0;
                const char* line = u->GetFirstCommand(length);
                chiliClassSays = line && std::string(line, length).rfind("CHILI 1 2", 0) == 0;
            }
        }
        for (u32 i = 0; i < IT_Break::GetAgentCount(); ++i)
            if (IT_Break* b = IT_Break::GetIndAgent(i)) {
                Node_Z* n = b->Node;
                if (n == node("CRATE_BOMB")) bombCrate = (b->ActionFlags & ITEM_ACTION_BOMB) && shows(n, "IT_Break");
                if (n == node("CRATE_PLAIN")) plainCrate = !(b->ActionFlags & ITEM_ACTION_BOMB) && shows(n, "IT_Break");
            }
        for (s32 i = 0; i < LevelObjects_G::GetNbRopes(); ++i) {
            const ObjRopes_G* r = LevelObjects_G::GetRope(i);
            types.push_back(r->RopeType);
            canFall.push_back(r->CanFall);
            textured.push_back(r->Material.GetPtr() != nullptr);
            rigidity.push_back(r->Rigidity);
            vertices.push_back(r->GetPointCount());
            if (i == 0) slack = r->Segments[0].ArcLength / r->Segments[0].ChordLength;
        }
    }, 2, {}, "OpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\nCloseBF\n", 30);
    ASSERT_TRUE(run.Activated);
    ASSERT_TRUE(s.Game);
    // Rope, beam (it does not let the hero hang), pole, the hanging rope and the slack rope, in the
    // files' order: the ropes soft and drawn with the course's texture, as the hanging one.
    EXPECT_EQ(types, (std::vector<s32>{ROPE_TYPE_ROPE, ROPE_TYPE_ROPE, ROPE_TYPE_POLE, ROPE_TYPE_CLIMB, ROPE_TYPE_ROPE}));
    EXPECT_EQ(canFall, (std::vector<u8>{1, 0, 1, 1, 1}));
    EXPECT_EQ(textured, (std::vector<u8>{1, 0, 0, 1, 1}));
    EXPECT_EQ(rigidity, (std::vector<f32>{0.5f, 1.0f, 1.0f, 0.7f, 0.3f}));
    // Subdivided: the soft rope's two pieces of about 2.5 into 16 steps each; the straight beam and
    // pole are single pieces of two vertices.
    ASSERT_EQ(vertices.size(), 5u);
    EXPECT_EQ(vertices[0], 33);
    EXPECT_EQ(vertices[1], 2);
    EXPECT_EQ(vertices[2], 2);
    // Slack enough to sag: each piece longer than its chord by more than a thousandth.
    EXPECT_GT(slack, 1.001f);
    EXPECT_EQ(s.Points, 2);
    EXPECT_EQ(s.SpawnPoints, 3);
    // All three (the third the thrower) lend the course's enemy "Enemies_G", the character whose
    // library the start loads.
    EXPECT_EQ(s.SpawnsWithTemplate, 3);
    EXPECT_EQ(s.WanderingSplines, 3);
    EXPECT_TRUE(s.Guard);
    EXPECT_FLOAT_EQ(s.GuardSeeDist, 8.0f);
    EXPECT_FALSE(s.GuardKills);
    EXPECT_TRUE(s.GroupAgent);
    EXPECT_TRUE(s.Zone);
    EXPECT_TRUE(s.ZoneTemplateIsGroup);
    EXPECT_FLOAT_EQ(s.ZoneHideDist, 8.0f);
    EXPECT_TRUE(s.Checkpoint);
    EXPECT_TRUE(s.CheckpointNamesItsClass);
    EXPECT_TRUE(s.Raft);
    // The catapult with its destination and cancel points (usable), drawn; the box an item, drawn;
    // the chili's node shows its own figure; the crates breakables, one giving way to a blast.
    EXPECT_EQ(catapultMode, IT_Bumper::MODE_CATAPULTE);
    EXPECT_TRUE(catapultPoints);
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(chiliShown);
    EXPECT_EQ(fishListed, 2);
    EXPECT_TRUE(chiliNodeSilent);
    EXPECT_TRUE(chiliClassSays);
    EXPECT_TRUE(bombCrate);
    EXPECT_TRUE(plainCrate);
}

TEST_F(LevelObjectsRun, TheToolsRefuseObjectsTheyCannotWrite) {
    const char* const head = "material GREY 0.5 0.5 0.5\nbox floor GREY 0 -0.5 0 4 1 4\n";
    for (const char* bad : {"object A ObjRopes_G 0 0 0\npoint 0 0 0\n",                 // one path point
                            "object A GroupTriggerZone_G 0 0 0\nvolume 1 1 1\nlink 0 NOBODY\n",  // a link to no node
                            "object A - 0 0 0\nvolume 1 1 1\n",                        // a volume without its class
                            "object A B 0 0 0\nsays SEE;DIST\n",                       // a line break inside a line
                            "says SEE_DIST 8\n"}) {                                   // words before any object
        EXPECT_FALSE(Build(std::string(head) + bad)) << bad;
        EXPECT_FALSE(fs::exists(base / "disc" / "WORLD" / "FIXTURE.DRV")) << bad;
    }
}
