// The volumes others ask: the detect and human-seen volumes (the hero inside, the last carried
// object), the updrafts read from their node, the hurting areas (their settings, hidden, the box,
// their animations) and the light volumes (capacity, the smallest of nested ones, the lighting
// requests).
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Agents/MovingAgent_Z.h"
#include "Game/Characters/Enemies_G.h"
#include "Game/Characters/PlayableCharacters_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Missions/ImpactVolumeAgent_G.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Missions/Volumes/DetectVolumeAgent_G.h"
#include "Game/Missions/Volumes/FlyUpVolumeAgent_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"

namespace {
class SensingVolumesTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("SensingMovingAgent", "Agent_Z", &MovingAgent_Z::NewObject);
        c.RegisterClass("P_KAVO", "Player_G", &P_KAVO::NewObject);
        c.RegisterClass("P_FENWOR", "Player_G", &P_FENWOR::NewObject);
        c.RegisterClass("Enemies_G", "Creatures_G", &Enemies_G::NewObject);
        c.RegisterClass("IT_Carrying", "Agent_Z", &IT_Carrying::NewObject);
        c.RegisterClass("DetectVolumeAgent_G", "Agent_Z", DetectVolumeAgent_G::NewObject);
        c.RegisterClass("HumanSeenVolumeAgent_G", "DetectVolumeAgent_G", HumanSeenVolumeAgent_G::NewObject);
        c.RegisterClass("FlyUpVolumeAgent_G", "Agent_Z", FlyUpVolumeAgent_G::NewObject);
        c.RegisterClass("ImpactVolumeAgent_G", "Agent_Z", ImpactVolumeAgent_G::NewObject);
        c.RegisterClass("LightVolumeAgent_G", "Agent_Z", LightVolumeAgent_G::NewObject);
        LightVolumeAgent_G::Smallest = nullptr;
    }
    template <class T> T* Place(const char* name, const char* cls, Vec3f at, std::vector<std::pair<Vec3f, Vec3f>> boxes,
                                const char* lines = nullptr, std::vector<f32> floats = {}) {
        LevelObjectEntry e{name, nullptr, LevelObjectEntry::VOLUME, lines, cls, at};
        e.Boxes = boxes;
        e.Floats = floats;
        Build({e});
        T* v = AgentOn<T>(name);
        if (v) {
            Game_ZHdl g = Game;
            v->RegisterWithGame(g);
        }
        return v;
    }
    template <class T> T* Creature(const char* cls, u32 kinds, const char* object) {
        T* c = NewCreature<T>(cls, true, object);
        if (c) c->EnableKindFlag(kinds);
        return c;
    }
    // A carriable item on its own node at p.
    IT_Carrying* Item(const char* name, const Vec3f& p) {
        Build({{name, nullptr, LevelObjectEntry::NODE, nullptr, "IT_Carrying", p}});
        return AgentOn<IT_Carrying>(name);
    }
    static Agent_ZHdl Hdl(BaseObject_Z* a) { return Agent_ZHdl(a->GetHandle()); }
};

TEST_F(SensingVolumesTest, TheDetectVolumeKnowsTheHeroAndNotTheKitchenBoy) {
    for (const char* cls : {"DetectVolumeAgent_G", "HumanSeenVolumeAgent_G"}) {
        auto* v = Place<DetectVolumeAgent_G>(cls, cls, Vec3f(0, 0, 0), {{Vec3f(0, 0, 0), Vec3f(2, 2, 2)}});
        auto* hero = Creature<P_KAVO>("P_KAVO", KIND_PLAYER, "KAVO");
        auto* boy = Creature<P_FENWOR>("P_FENWOR", KIND_PLAYER, "FENWOR");
        ASSERT_TRUE(v && hero && boy) << cls;
        EXPECT_TRUE(v->HasFlag(KIND_DETECT_VOLUME) && v->HasFlag(KIND_SIGHT_VOLUME));
        v->Entering(Hdl(boy));
        EXPECT_FALSE(v->IsHeroInside()) << cls;
        v->Entering(Hdl(hero));
        EXPECT_TRUE(v->IsHeroInside());
        EXPECT_TRUE(DetectVolumeAgent_G::IsHeroInsideVolume(v));
        v->Exiting(Hdl(boy));
        EXPECT_TRUE(v->IsHeroInside());
        v->Exiting(Hdl(hero));
        EXPECT_FALSE(v->IsHeroInside());
        v->Inside(Hdl(hero));
        EXPECT_TRUE(v->IsHeroInside());
        v->Reset();
        EXPECT_FALSE(v->IsHeroInside());
        EXPECT_FALSE(DetectVolumeAgent_G::IsHeroInsideVolume(hero));
    }
}

TEST_F(SensingVolumesTest, TheLastCarriedObjectIsTheOneAPlayerBroughtIn) {
    auto* v = Place<DetectVolumeAgent_G>("DETECT", "DetectVolumeAgent_G", Vec3f(0, 0, 0), {{Vec3f(0, 0, 0), Vec3f(4, 2, 4)}});
    auto* hero = Creature<P_KAVO>("P_KAVO", KIND_PLAYER, "KAVO");
    auto* thief = Creature<Enemies_G>("Enemies_G", KIND_ENEMY, "THIEF");
    IT_Carrying* thrown = Item("THROWN", Vec3f(1, 0, 0));
    IT_Carrying* walked = Item("WALKED", Vec3f(-1, 0, 1));
    ASSERT_TRUE(v && hero && thief && thrown && walked);
    Agent_ZHdl got;
    EXPECT_FALSE(v->GetLastCarryingObject(got));
    // Thrown in with no carrier: not taken.
    v->Entering(Hdl(thrown));
    EXPECT_FALSE(v->GetLastCarryingObject(got));
    // Walked in by the player: taken, with its place.
    walked->Carrier = CreaturesMove_GHdl(hero->GetCreatureMove()->GetHandle());
    v->Entering(Hdl(walked));
    ASSERT_TRUE(v->GetLastCarryingObject(got));
    EXPECT_EQ(got.GetPtr(), walked);
    Vec3f pos;
    ASSERT_TRUE(v->GetLastCarryingObjectPos(pos));
    EXPECT_NEAR(pos.x, -1.0f, 1e-5f);
    EXPECT_NEAR(pos.z, 1.0f, 1e-5f);
    // Put down: still known where it lies.
    walked->Carrier = CreaturesMove_GHdl();
    EXPECT_TRUE(v->GetLastCarryingObjectPos(pos));
    // A thief holds it: no place, the handle still.
    walked->Carrier = CreaturesMove_GHdl(thief->GetCreatureMove()->GetHandle());
    EXPECT_FALSE(v->GetLastCarryingObjectPos(pos));
    EXPECT_TRUE(v->GetLastCarryingObject(got));
    // Another object leaving clears nothing; that one leaving clears it.
    v->Exiting(Hdl(thrown));
    v->Exiting(Hdl(hero));
    EXPECT_TRUE(v->GetLastCarryingObject(got));
    v->Exiting(Hdl(walked));
    EXPECT_FALSE(v->GetLastCarryingObject(got));
    EXPECT_EQ(v->GetLastCarryingObject(), nullptr);
    // Walked in again, then gone (its agent deleted): the stale handle reads as none.
    walked->Carrier = CreaturesMove_GHdl(hero->GetCreatureMove()->GetHandle());
    v->Entering(Hdl(walked));
    ASSERT_TRUE(v->GetLastCarryingObject(got));
    walked->Carrier = CreaturesMove_GHdl();
    gData.ClassMgr->DeleteHandle(got);
    EXPECT_FALSE(v->GetLastCarryingObject(got));
    EXPECT_EQ(v->GetLastCarryingObject(), nullptr);
    EXPECT_FALSE(v->GetLastCarryingObjectPos(pos));
}

TEST_F(SensingVolumesTest, AnUpdraftReadsItsBoxAndForceWhenItRegisters) {
    // A box 2 high from y 1 to 3 about the node at (10, 2, 0); force parameter 0: 2.0.
    auto* a = Place<FlyUpVolumeAgent_G>("LIFT", "FlyUpVolumeAgent_G", Vec3f(10, 2, 0), {{Vec3f(0, 0, 0), Vec3f(2, 2, 2)}});
    auto* b = Place<FlyUpVolumeAgent_G>("LIFT2", "FlyUpVolumeAgent_G", Vec3f(10, 2, 0), {{Vec3f(0, 0, 0), Vec3f(2, 2, 2)}}, nullptr,
                                        {6.0f});
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->Force, 2.0f);
    EXPECT_FLOAT_EQ(b->Force, 6.0f);
    EXPECT_NEAR(a->Bottom, 1.0f, 1e-5f);
    EXPECT_NEAR(a->Top, 3.0f, 1e-5f);
    EXPECT_NEAR(a->Centre.x, 10.0f, 1e-5f);
    EXPECT_NEAR(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(10, 1, 0)), 2.0f, 1e-5f);  // the first registered
    EXPECT_NEAR(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(10, 2, 0)), 1.0f, 1e-5f);
    EXPECT_NEAR(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(10, 3, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(FlyUpVolumeAgent_G::GetForceVolumes(Vec3f(12, 2, 0)), 0.0f);
    // Registering again lists it once.
    Game_ZHdl g = Game;
    a->RegisterWithGame(g);
    EXPECT_EQ(FlyUpVolumeAgent_G::instances.GetSize(), 2u);
}

TEST_F(SensingVolumesTest, AHurtingAreaReadsItsSettingsAndHurtsOnlyWhenShown) {
    struct Row {
        const char* Lines;
        s32 Nrj;
        bool Fire;
    };
    const Row rows[] = {{nullptr, 1, false}, {"NRJLOST 3", 3, false}, {"FIRE\nNRJLOST 2", 2, true}};
    s32 k = 0;
    for (const Row& r : rows) {
        const std::string name = "HOT" + std::to_string(k++);
        auto* v = Place<ImpactVolumeAgent_G>(name.c_str(), "ImpactVolumeAgent_G", Vec3f(0, 0, 0), {{Vec3f(0, 0.5f, 0), Vec3f(2, 1, 2)}}, r.Lines);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->NrjLost, r.Nrj) << name;
        EXPECT_EQ(v->Fire, r.Fire) << name;
    }
    EXPECT_EQ(ImpactVolumeAgent_G::instances.GetSize(), 3u);
    auto* v = AgentOn<ImpactVolumeAgent_G>("HOT0");
    EXPECT_TRUE(v->InsideVol(Vec3f(0.5f, 0.2f, -0.5f)));
    EXPECT_FALSE(v->InsideVol(Vec3f(0.5f, 1.2f, -0.5f)));
    EXPECT_FALSE(v->InsideVol(Vec3f(1.5f, 0.2f, 0)));
    Named("HOT0")->Hide(false);
    EXPECT_FALSE(v->InsideVol(Vec3f(0.5f, 0.2f, -0.5f)));
}

TEST_F(SensingVolumesTest, ALightVolumesCapacityIsItsLastBoxsHalfExtentProduct) {
    auto* one = Place<LightVolumeAgent_G>("L1", "LightVolumeAgent_G", Vec3f(0, 0, 0), {{Vec3f(0, 0, 0), Vec3f(2, 4, 6)}});
    auto* two = Place<LightVolumeAgent_G>("L2", "LightVolumeAgent_G", Vec3f(0, 0, 0),
                                          {{Vec3f(0, 0, 0), Vec3f(2, 4, 6)}, {Vec3f(5, 0, 0), Vec3f(2, 2, 2)}});
    auto* none = Place<LightVolumeAgent_G>("L0", "LightVolumeAgent_G", Vec3f(0, 0, 0), {});
    ASSERT_TRUE(one && two && none);
    EXPECT_TRUE(one->HasFlag(KIND_LIGHT_VOLUME));
    EXPECT_NEAR(one->GetCapacity(), 6.0f, 1e-4f);
    EXPECT_NEAR(two->GetCapacity(), 1.0f, 1e-4f);
    EXPECT_EQ(none->GetCapacity(), 0.0f);
}

// More light volumes around one query than it keeps: the answer is the smallest of those kept, and
// the crowding is reported once a level (the next level's volumes registering report it afresh).
TEST_F(SensingVolumesTest, ACrowdedLightQueryKeepsItsFirstVolumesAndSaysSoOnceALevel) {
    std::vector<LightVolumeAgent_G*> volumes;
    for (s32 i = 0; i < LIGHT_VOLUME_QUERY_MAX + 2; ++i) {
        const std::string name = "CROWD" + std::to_string(i);
        const f32 side = 2.0f + 0.1f * f32(i);
        volumes.push_back(Place<LightVolumeAgent_G>(name.c_str(), "LightVolumeAgent_G", Vec3f(0, 0, 0), {{Vec3f(0, 0, 0), Vec3f(side, 2, side)}}));
        ASSERT_NE(volumes.back(), nullptr);
    }
    World_Z* world = World;
    const auto query = [&](LightVolumeAgent_G*& best) {
        testing::internal::CaptureStderr();
        best = nullptr;
        EXPECT_TRUE(LightVolumeAgent_G::GetSmallestLightVolume(world, &best, Sphere_Z(Vec3f(0, 0, 0), 0.2f)));
        const std::string said = testing::internal::GetCapturedStderr();
        return said.find("more than 32 volumes around one light query") != std::string::npos;
    };
    LightVolumeAgent_G* best = nullptr;
    EXPECT_TRUE(query(best));
    ASSERT_NE(best, nullptr);
    // One of the volumes kept, and no bigger than most of them: at most two were left out.
    s32 smaller = 0;
    for (LightVolumeAgent_G* v : volumes) smaller += v->GetCapacity() < best->GetCapacity();
    EXPECT_LE(smaller, 2);
    EXPECT_FALSE(query(best));  // said once
    Game_ZHdl g = Game;
    volumes[0]->RegisterWithGame(g);  // a level's volumes registering
    EXPECT_TRUE(query(best));
}

TEST_F(SensingVolumesTest, TheSmallestOfNestedLightVolumesWins) {
    auto* hall = Place<LightVolumeAgent_G>("HALL", "LightVolumeAgent_G", Vec3f(0, 0, 0), {{Vec3f(0, 0, 0), Vec3f(10, 4, 10)}});
    auto* room = Place<LightVolumeAgent_G>("ROOM", "LightVolumeAgent_G", Vec3f(2, 0, 2), {{Vec3f(0, 0, 0), Vec3f(2, 2, 2)}});
    auto* twin = Place<LightVolumeAgent_G>("TWIN", "LightVolumeAgent_G", Vec3f(2, 0, 2), {{Vec3f(0, 0, 0), Vec3f(2, 2, 2)}});
    auto* flat = Place<LightVolumeAgent_G>("FLAT", "LightVolumeAgent_G", Vec3f(-3, 0, -3), {{Vec3f(0, 0, 0), Vec3f(2, 0, 2)}});
    ASSERT_TRUE(hall && room && twin && flat);
    World_Z* world = World;
    struct Row {
        Vec3f At;
        LightVolumeAgent_G* Best;
    };
    // Of the two equal rooms, the one the query returns first; the flat one lights nothing.
    const Row rows[] = {{Vec3f(2, 0, 2), room}, {Vec3f(-2, 0, 4), hall}, {Vec3f(-3, 0, -3), hall}, {Vec3f(30, 0, 30), nullptr}};
    for (const Row& r : rows) {
        LightVolumeAgent_G* best = nullptr;
        EXPECT_EQ(LightVolumeAgent_G::GetSmallestLightVolume(world, &best, Sphere_Z(r.At, 0.2f)), r.Best != nullptr);
        if (r.Best == room)
            EXPECT_TRUE(best == room || best == twin);  // equal: whichever the query returns first
        else
            EXPECT_EQ(best, r.Best) << r.At.x << " " << r.At.z;
    }
    // A later volume replaces the one found only when strictly smaller.
    LightVolumeAgent_G* best = hall;
    LightVolumeAgent_G::GetSmallestLightVolume(world, &best, Sphere_Z(Vec3f(-2, 0, 4), 0.2f));
    EXPECT_EQ(best, hall);
    best = room;
    LightVolumeAgent_G::GetSmallestLightVolume(world, &best, Sphere_Z(Vec3f(2, 0, 2), 0.2f));
    EXPECT_EQ(best, room);
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
}

// The world query makes a zone of its own: with two zones alive already it is refused (a third
// live zone is not allowed), said through the assertion channel, and answers none; with one it
// answers and leaves no zone alive.
TEST_F(SensingVolumesTest, TheWorldLightQueryIsRefusedWhenTwoZonesAreAlive) {
    auto* v = Place<LightVolumeAgent_G>("LAMP", "LightVolumeAgent_G", Vec3f(0, 0, 0), {{Vec3f(0, 0, 0), Vec3f(2, 2, 2)}});
    ASSERT_NE(v, nullptr);
    World_Z* world = World;
    const s32 before = SeadZone_Z::SeadZonesCount;
    alignas(SeadZoneData_Z) unsigned char a[sizeof(SeadZoneData_Z) * 8], b[sizeof(SeadZoneData_Z) * 8];
    LightVolumeAgent_G* best = nullptr;
    {
        SeadZone_Z first(reinterpret_cast<SeadZoneData_Z*>(a), 8, NODE_COLLIDES, NODE_HIDDEN);
        first.SetSeadFlag(0x8);
        ASSERT_EQ(SeadZone_Z::SeadZonesCount, before + 1);
        EXPECT_TRUE(LightVolumeAgent_G::GetSmallestLightVolume(world, &best, Sphere_Z(Vec3f(0, 0, 0), 0.2f)));
        EXPECT_EQ(best, v);
        EXPECT_EQ(SeadZone_Z::SeadZonesCount, before + 1);
        SeadZone_Z second(reinterpret_cast<SeadZoneData_Z*>(b), 8, NODE_COLLIDES, NODE_HIDDEN);
        second.SetSeadFlag(0x10);
        AssertCapture asserts;
        best = nullptr;
        EXPECT_FALSE(LightVolumeAgent_G::GetSmallestLightVolume(world, &best, Sphere_Z(Vec3f(0, 0, 0), 0.2f)));
        EXPECT_EQ(best, nullptr);
        ASSERT_EQ(asserts.records.size(), 1u);
        EXPECT_EQ(asserts.records[0].expression, "SeadZonesCount<=1");
    }
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, before);
}

TEST_F(SensingVolumesTest, CreaturesCrossingALightVolumeAskForTheirLightingAgain) {
    auto* v = Place<LightVolumeAgent_G>("LIGHT", "LightVolumeAgent_G", Vec3f(0, 0, 0), {{Vec3f(0, 0, 0), Vec3f(2, 2, 2)}});
    auto* enemy = Creature<Enemies_G>("Enemies_G", KIND_ENEMY, "ENEMY");
    Build({{"CRATE", nullptr, LevelObjectEntry::NODE, nullptr, "SensingMovingAgent"}});
    auto* crate = AgentOn<MovingAgent_Z>("CRATE");
    ASSERT_TRUE(v && enemy && crate);
    CreaturesMove_G* m = enemy->GetCreatureMove();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(enemy->HasFlag(KIND_CREATURE));
    for (const bool entering : {true, false}) {
        m->LightVolumeSearch = false;
        if (entering)
            v->Entering(Hdl(enemy));
        else
            v->Exiting(Hdl(enemy));
        EXPECT_TRUE(m->LightVolumeSearch) << entering;
    }
    v->Entering(Hdl(crate));  // not a creature: nothing to ask, nothing breaks
    v->Exiting(Hdl(crate));
}
}  // namespace
