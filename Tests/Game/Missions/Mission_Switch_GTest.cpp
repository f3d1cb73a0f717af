// Mission_Switch: the rule read from the volume's keyword lines (the last one winning), each
// rule's condition, the end volume re-arming the entry rules, the listed enemies (sons first, at
// most 32), the revived spawn points of the kill rule, and the smell trail's targets.
#include <gtest/gtest.h>

#include <functional>

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_CarryingMove.h"
#include "Game/Missions/Mission_Switch.h"
#include "Tests/Game/Missions/ObjectiveMissionFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
// A carried item whose node and mover the test gives it (the level's carried items are agents on
// their nodes; the mover names the item by its level-of-detail object).
struct SwitchBox : IT_Carrying {
    static BaseObject_Z* New() { return new SwitchBox; }
    void Give(Node_Z* node, ObjectThrow_Z* mover) {
        Node = Node_ZHdl(node->GetHandle());
        node->SetAgent(Agent_ZHdl(GetHandle()));
        Move = ObjectMove_ZHdl(mover->GetHandle());
        mover->Agent = Agent_ZHdl(GetHandle());
        mover->Node = Node_ZHdl(node->GetHandle());
        AddToStaticList();
    }
};

class SwitchMissionTest : public ObjectiveMissionTest {
protected:
    void RegisterMore(ClassManager_Z& c) override {
        ObjectiveMissionTest::RegisterMore(c);
        if (c.GetClassIndex(Name_Z("EnemyGenerator_G")) < 0) c.RegisterClass("EnemyGenerator_G", "ObjectGame_Z", EnemyGenerator_G::NewObject);
        if (c.GetClassIndex(Name_Z("IT_Carrying")) < 0) c.RegisterClass("IT_Carrying", "Throwable_Z", IT_Carrying::NewObject);
        if (c.GetClassIndex(Name_Z("SwitchBox")) < 0) c.RegisterClass("SwitchBox", "IT_Carrying", SwitchBox::New);
        if (c.GetClassIndex(Name_Z("IT_CarryingMove")) < 0) c.RegisterClass("IT_CarryingMove", "ObjectThrow_Z", IT_CarryingMove::NewObject);
    }
    // The volume SW with its lines and its end volume SEND (at 0 0 6, a box 2 m wide), then carried
    // items: each under the end volume (a record with SEND as its end volume) or under SW (a record
    // without one), or outside the volume (no record), at its place, its level of detail named.
    struct BoxAt {
        const char* Name;
        const char* Parent;  // "SEND", "SW" or null
        Vec3f At;
        const char* LodName;
    };
    Mission_Switch* SwitchWithBoxes(const char* lines, const std::vector<BoxAt>& boxes) {
        Hero();
        using E = LevelObjectEntry;
        Build({{"SW", nullptr, E::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        LevelObjectEntry end{"SEND", "SW", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 6)};
        end.Boxes = {{Vec3f(0, 0, 0), Vec3f(2, 2, 2)}};
        Build({end});
        ClassManager_Z& c = *gData.ClassMgr;
        for (const BoxAt& b : boxes) {
            Build({{b.Name, b.Parent, E::NODE, nullptr, nullptr, b.At}});
            Node_Z* node = Named(b.Name);
            auto* item = static_cast<SwitchBox*>(c.NewObject(Name_Z("SwitchBox")).GetPtr());
            auto* mover = static_cast<ObjectThrow_Z*>(c.NewObject(Name_Z("IT_CarryingMove")).GetPtr());
            if (!node || !item || !mover) return nullptr;
            item->Give(node, mover);
            if (b.LodName) {
                // The item's object names it, as its mover's level of detail does.
                auto* lod = static_cast<Object_Z*>(c.NewObject(Name_Z("Lod_Z"), Name_Z(b.LodName)).GetPtr());
                node->SetObject(lod);
                mover->GetLodObject() = Object_ZHdl(lod->GetHandle());
            }
            Boxes.push_back(item);
        }
        // The records are read when the level starts.
        if (auto* v = AgentOn<MissionVolumeAgent_G>("SW")) v->InitVolume();
        return Begin<Mission_Switch>("SW", MISSION_TYPE_SWITCH);
    }
    static Node_Z* ItemNode(IT_Carrying* it) { return it ? static_cast<Node_Z*>(it->GetNode()) : nullptr; }
    // The volume SW with its lines, its end volume SEND (at 0 0 6) and spawn points under it.
    Mission_Switch* Switch(const char* lines, s32 spawnPoints = 0, bool endVolume = true) {
        Hero();
        using E = LevelObjectEntry;
        Build({{"SW", nullptr, E::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        if (endVolume) Build({{"SEND", "SW", E::VOLUME, nullptr, "EndMissionVolumeAgent_G", Vec3f(0, 0, 6)}});
        if (spawnPoints > 0) {
            if (!Gen) {
                Gen = static_cast<EnemyGenerator_G*>(gData.ClassMgr->NewObject(Name_Z("EnemyGenerator_G")).GetPtr());
                Scripts->EnemyGenerator = BaseObject_ZHdl(Gen->GetHandle());
            }
            AssertCapture quiet;  // points without a template are reported
            for (s32 i = spawnPoints - 1; i >= 0; --i) {
                const std::string name = "GEN_NMY" + std::to_string(i);
                Build({{name.c_str(), "SW", E::NODE, nullptr, nullptr, Vec3f(static_cast<f32>(i), 0, 3)}});
                DummyGen* d = Gen->CreateNewDummy(DUMMY_GEN_ENEMY, Named(name), nullptr, Name_Z("NMY"));
                if (d) d->State = DUMMY_WAITING;
                Points.insert(Points.begin(), d);
            }
        }
        return Begin<Mission_Switch>("SW", MISSION_TYPE_SWITCH);
    }
    void Clear() {
        for (SwitchBox* b : Boxes) b->StopCarryObject(false, false, -1.0f);
        ReleaseAndClear();
        Points.clear();
        Boxes.clear();
    }
    CreaturesMove_G* HeroMove() const { return Scripts->GetMainPlayer(0)->GetCreatureMove(); }
    EnemyGenerator_G* Gen = nullptr;
    std::vector<DummyGen*> Points;
    std::vector<SwitchBox*> Boxes;
};
}  // namespace

TEST_F(SwitchMissionTest, TheLastKeywordLineChoosesTheRule) {
    const struct {
        const char* Lines;
        s32 Mode;
        const char* Item;
        const char* Enemy;
    } rows[] = {
        {nullptr, SWITCH_RULE_NEVER, "", ""},
        {"SWITCH_NOW", SWITCH_RULE_NOW, "", ""},
        {"switch_enter", SWITCH_RULE_ENTER, "", ""},
        {"SWITCH_POINTJUMP", SWITCH_RULE_POINTJUMP, "", ""},
        {"SWITCH_LANDPOINTJUMP", SWITCH_RULE_LANDPOINTJUMP, "", ""},
        {"SWITCH_ACTION", SWITCH_RULE_ACTION, "", ""},
        {"SWITCH_CARRYOBJECT", SWITCH_RULE_CARRYOBJECT, "", ""},
        {"SWITCH_CARRYOBJECTNAME BOX", SWITCH_RULE_CARRYOBJECTNAME, "BOX", ""},
        {"SWITCH_CARRYOBJECTNAMEACTION STICK", SWITCH_RULE_CARRYOBJECTNAMEACTION, "STICK", ""},
        {"SWITCH_DROPOBJECTS", SWITCH_RULE_DROPOBJECTS, "", ""},
        {"SWITCH_KILLENEMIES", SWITCH_RULE_KILLENEMIES, "", ""},
        {"SWITCH_ENEMYENTER", SWITCH_RULE_ENEMYENTER, "", ""},
        {"SWITCH_ENEMYNAMEENTER RAT", SWITCH_RULE_ENEMYNAMEENTER, "", "RAT"},
        {"SWITCH_NOW\nSWITCH_ACTION", SWITCH_RULE_ACTION, "", ""},
        {"SWITCH_ACTION\nSOMETHINGELSE 3\nSWITCH_ENTER", SWITCH_RULE_ENTER, "", ""},
    };
    for (const auto& r : rows) {
        Mission_Switch* m = Switch(r.Lines);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Mode, r.Mode) << (r.Lines ? r.Lines : "-");
        EXPECT_EQ(m->ItemName, Name_Z(r.Item)) << (r.Lines ? r.Lines : "-");
        EXPECT_EQ(m->EnemyName, Name_Z(r.Enemy)) << (r.Lines ? r.Lines : "-");
        EXPECT_TRUE(m->StopCarrying);
        EXPECT_FALSE(m->HideCarrying);
        Clear();
    }
    Mission_Switch* m = Switch("SWITCH_CARRYOBJECT\nDONTSTOPCARRYINGWHENSUCCESS\nHIDECARRYINGWHENSUCCESS");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->StopCarrying);
    EXPECT_TRUE(m->HideCarrying);
}

TEST_F(SwitchMissionTest, EachRuleSucceedsOnlyWhenItsConditionHolds) {
    const struct {
        const char* Lines;
        bool Enter;
        MOVE_STATES State;
        bool Action;
        bool Wins;
    } rows[] = {
        {"SWITCH_NOW", false, WAIT, false, true},
        {"SWITCH_ENTER", false, WAIT, false, false},
        {"SWITCH_ENTER", true, WAIT, false, true},
        {"SWITCH_POINTJUMP", true, WAIT, false, false},
        {"SWITCH_POINTJUMP", true, WAITPOINTJUMP, false, true},
        {"SWITCH_LANDPOINTJUMP", true, LANDPOINTJUMPJUMPEND, false, true},
        {"SWITCH_LANDPOINTJUMP", true, WAITPOINTJUMP, false, true},
        {"SWITCH_LANDPOINTJUMP", true, WAIT, false, false},
        {"SWITCH_ACTION", true, WAIT, false, false},
        {"SWITCH_ACTION", true, WAIT, true, true},
        {"SWITCH_ACTION", false, WAIT, true, false},
        {"SWITCH_CARRYOBJECT", true, WAIT, true, false},      // nothing carried
        {"SWITCH_CARRYOBJECTNAME BOX", true, WAIT, false, false},
        {"SWITCH_DROPOBJECTS", true, WAIT, true, false},       // only a landing decides
        {"SWITCH_ENEMYENTER", true, WAIT, true, false},
        {nullptr, true, WAITPOINTJUMP, true, false},
    };
    for (const auto& r : rows) {
        Mission_Switch* m = Switch(r.Lines);
        ASSERT_NE(m, nullptr);
        CreaturesMove_G* move = HeroMove();
        move->SetCurrentState(r.State);
        move->Command.Button(PAD_CONTEXT).Pressed = r.Action ? 1 : 0;
        if (r.Enter) m->EnterEndMissionVolume(End("SEND"), Agent_ZHdl());
        m->Update(0.02f, false);
        const std::string what = std::string(r.Lines ? r.Lines : "-") + " state " + std::to_string(r.State);
        EXPECT_EQ(m->Won != 0, r.Wins) << what;
        EXPECT_EQ(m->MissionDef->IsWon(false), r.Wins) << what;
        move->Command.Button(PAD_CONTEXT).Pressed = 0;
        move->SetCurrentState(WAIT);
        Clear();
    }
}

TEST_F(SwitchMissionTest, LeavingTheEndVolumeDisarmsAndEnteringAgainRearms) {
    Mission_Switch* m = Switch("SWITCH_ACTION");
    ASSERT_NE(m, nullptr);
    CreaturesMove_G* move = HeroMove();
    m->EnterEndMissionVolume(End("SEND"), Agent_ZHdl());
    m->Update(0.02f, false);
    m->ExitEndMissionVolume(End("SEND"), Agent_ZHdl());
    move->Command.Button(PAD_CONTEXT).Pressed = 1;
    m->Update(0.02f, false);
    EXPECT_FALSE(m->Won);
    m->EnterEndMissionVolume(End("SEND"), Agent_ZHdl());
    m->Update(0.02f, false);
    EXPECT_TRUE(m->Won);
    move->Command.Button(PAD_CONTEXT).Pressed = 0;
}

TEST_F(SwitchMissionTest, TheNowRuleOnAWonMissionDoesNothing) {
    Mission_Switch* m = Switch("SWITCH_NOW");
    ASSERT_NE(m, nullptr);
    m->Won = 1;
    m->Update(0.02f, false);
    EXPECT_FALSE(m->MissionDef->IsWon(false));
}

TEST_F(SwitchMissionTest, TheKillRuleRevivesItsPointsAndWinsWhenAllAreKilled) {
    Mission_Switch* m = nullptr;
    {
        AssertCapture quiet;
        m = Switch("SWITCH_KILLENEMIES", 3);
    }
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->EnemyCount, 3);
    // Points finished before the set-up are generated again.
    Points[1]->State = DUMMY_FINISHED;
    m->SetUpMission(true);
    EXPECT_EQ(Points[1]->State, DUMMY_WAITING);
    Points[0]->State = DUMMY_FINISHED;
    Points[1]->State = DUMMY_FINISHED;
    m->EnemyKilled(nullptr);
    EXPECT_FALSE(m->Won);
    Vec3f at;
    ASSERT_TRUE(m->GetMissionSmelloObjectif(at));
    EXPECT_EQ(at, Vec3f(2, 0, 3));  // the first point still alive
    Points[2]->State = DUMMY_FINISHED;
    EXPECT_FALSE(m->GetMissionSmelloObjectif(at));
    m->EnemyKilled(nullptr);
    EXPECT_TRUE(m->Won);
    Clear();
    // An empty list wins at the first kill.
    Mission_Switch* empty = Switch("SWITCH_KILLENEMIES");
    ASSERT_NE(empty, nullptr);
    empty->EnemyKilled(nullptr);
    EXPECT_TRUE(empty->Won);
}

TEST_F(SwitchMissionTest, AtMostThirtyTwoEnemiesAreListedWithOneReport) {
    AssertCapture capture;
    Mission_Switch* m = Switch("SWITCH_KILLENEMIES", 33);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->EnemyCount, SWITCH_MAX_ENEMIES);
    const size_t before = capture.records.size();
    m->GetEnemies();
    EXPECT_EQ(m->EnemyCount, SWITCH_MAX_ENEMIES);
    EXPECT_EQ(capture.records.size(), before);  // reported once
}

TEST_F(SwitchMissionTest, TheEnemyEntryRules) {
    Mission_Switch* m = nullptr;
    {
        AssertCapture quiet;
        m = Switch("SWITCH_ENEMYENTER", 2);
    }
    ASSERT_NE(m, nullptr);
    Creatures_G* first = NewCreature<Creatures_G>("Creatures_G", false);
    Creatures_G* other = NewCreature<Creatures_G>("Creatures_G", false);
    ASSERT_NE(first, nullptr);
    Points[0]->Agent = Agent_ZHdl(first->GetHandle());
    m->EnemyEnterEndMissionVolume(End("SEND"), Agent_ZHdl(other->GetHandle()));
    EXPECT_FALSE(m->Won);
    m->EnemyEnterEndMissionVolume(End("SEND"), Agent_ZHdl(first->GetHandle()));
    EXPECT_TRUE(m->Won);
    Points[0]->Agent = Agent_ZHdl();
    Clear();
    // With an empty list the rule never holds.
    Mission_Switch* none = Switch("SWITCH_ENEMYENTER");
    ASSERT_NE(none, nullptr);
    none->EnemyEnterEndMissionVolume(End("SEND"), Agent_ZHdl(first->GetHandle()));
    EXPECT_FALSE(none->Won);
}

TEST_F(SwitchMissionTest, TheSmellTargetOfEachRule) {
    const struct {
        const char* Lines;
        bool EndVolume;
        bool Has;
    } rows[] = {
        {"SWITCH_NOW", true, false},           {"SWITCH_ENTER", true, true},          {"SWITCH_POINTJUMP", true, true},
        {"SWITCH_LANDPOINTJUMP", true, true},  {"SWITCH_ACTION", true, true},         {"SWITCH_CARRYOBJECT", true, false},
        {"SWITCH_CARRYOBJECTNAME BOX", true, false}, {"SWITCH_CARRYOBJECTNAMEACTION BOX", true, true},
        {"SWITCH_DROPOBJECTS", true, false},   {"SWITCH_ENEMYENTER", true, true},     {"SWITCH_ENEMYNAMEENTER RAT", true, true},
        {nullptr, true, false},                {"SWITCH_ENTER", false, false},        {"SWITCH_ENEMYENTER", false, false},
    };
    for (const auto& r : rows) {
        Mission_Switch* m = Switch(r.Lines, 0, r.EndVolume);
        ASSERT_NE(m, nullptr);
        Vec3f at(9, 9, 9);
        const std::string what = std::string(r.Lines ? r.Lines : "-") + (r.EndVolume ? "" : " (no end volume)");
        EXPECT_EQ(m->GetMissionSmelloObjectif(at), r.Has) << what;
        if (r.Has) {
            EXPECT_EQ(at, Vec3f(0, 0, 6)) << what;
        }
        Clear();
    }
}

TEST_F(SwitchMissionTest, TheEnemiesAreTheSonsThenTheNodeVolumesNodes) {
    Mission_Switch* m = nullptr;
    {
        AssertCapture quiet;  // points without a template are reported
        m = Switch("SWITCH_KILLENEMIES", 2);
        ASSERT_NE(m, nullptr);
        // Two more spawn points outside the volume, listed by a node volume under it, and a plain node
        // the node volume lists too (no spawn point: not an enemy).
        using E = LevelObjectEntry;
        Build({{"FAR_NMY0", nullptr, E::NODE, nullptr, nullptr, Vec3f(20, 0, 3)},
               {"FAR_NMY1", nullptr, E::NODE, nullptr, nullptr, Vec3f(21, 0, 3)},
               {"FAR_PLAIN", nullptr, E::NODE, nullptr, nullptr, Vec3f(22, 0, 3)}});
        for (const char* name : {"FAR_NMY0", "FAR_NMY1"}) {
            DummyGen* d = Gen->CreateNewDummy(DUMMY_GEN_ENEMY, Named(name), nullptr, Name_Z("NMY"));
            ASSERT_NE(d, nullptr);
            d->State = DUMMY_WAITING;
        }
        LevelObjectEntry list{"SW_NODES", "SW", E::VOLUME, nullptr, "NodeVolumeAgent_G", Vec3f(0, -10, 0)};
        list.Nodes = {"FAR_NMY1", "FAR_PLAIN", "FAR_NMY0"};
        Build({list});
    }
    m->GetEnemies();
    ASSERT_EQ(m->EnemyCount, 4);
    auto node = [&](s32 i) {
        DummyGen* d = Gen->GetDummy(m->Enemies[i]);
        return d ? d->GetNode() : nullptr;
    };
    // The volume's sons first (in child order), then the node volume's nodes in their order.
    EXPECT_EQ(node(0), Named("GEN_NMY0"));
    EXPECT_EQ(node(1), Named("GEN_NMY1"));
    EXPECT_EQ(node(2), Named("FAR_NMY1"));
    EXPECT_EQ(node(3), Named("FAR_NMY0"));
}

// The carried-item rules with a real carried item: mode 5 wants an item of the volume's records
// (released unless DONTSTOPCARRYINGWHENSUCCESS, hidden with HIDECARRYINGWHENSUCCESS), modes 6 and 7
// an item of the name (released and hidden only with HIDECARRYINGWHENSUCCESS; 7 in the stick-use
// state as well).
TEST_F(SwitchMissionTest, TheCarriedItemRulesWithARealItem) {
    const struct {
        const char* Lines;
        const char* Carried;       // the box the hero carries (null: none)
        MOVE_STATES State;
        bool Wins;
        bool StillCarried;         // after the update
        bool Hidden;
    } rows[] = {
        {"SWITCH_CARRYOBJECT", "RECORDED", WAIT, true, false, false},
        {"SWITCH_CARRYOBJECT", "FOREIGN", WAIT, false, true, false},
        {"SWITCH_CARRYOBJECT", nullptr, WAIT, false, false, false},
        {"SWITCH_CARRYOBJECT\nDONTSTOPCARRYINGWHENSUCCESS", "RECORDED", WAIT, true, true, false},
        {"SWITCH_CARRYOBJECT\nHIDECARRYINGWHENSUCCESS", "RECORDED", WAIT, true, false, true},
        {"SWITCH_CARRYOBJECT\nDONTSTOPCARRYINGWHENSUCCESS\nHIDECARRYINGWHENSUCCESS", "RECORDED", WAIT, true, true, true},
        {"SWITCH_CARRYOBJECTNAME CRATE", "FOREIGN", WAIT, true, true, false},
        {"SWITCH_CARRYOBJECTNAME CRATE", "RECORDED", WAIT, false, true, false},
        {"SWITCH_CARRYOBJECTNAME CRATE\nHIDECARRYINGWHENSUCCESS", "FOREIGN", WAIT, true, false, true},
        {"SWITCH_CARRYOBJECTNAME CRATE\nDONTSTOPCARRYINGWHENSUCCESS\nHIDECARRYINGWHENSUCCESS", "FOREIGN", WAIT, true, false, true},
        {"SWITCH_CARRYOBJECTNAMEACTION CRATE", "FOREIGN", WAIT, false, true, false},
        {"SWITCH_CARRYOBJECTNAMEACTION CRATE", "FOREIGN", CARRYUSESTICK, true, true, false},
        {"SWITCH_CARRYOBJECTNAMEACTION CRATE", "RECORDED", CARRYUSESTICK, false, true, false},
        {"SWITCH_CARRYOBJECTNAMEACTION CRATE\nHIDECARRYINGWHENSUCCESS", "FOREIGN", CARRYUSESTICK, true, false, true},
    };
    for (const auto& r : rows) {
        // RECORDED lies under the volume (one of its records), FOREIGN outside it.
        Mission_Switch* m = SwitchWithBoxes(r.Lines, {{"RECORDED", "SW", Vec3f(0, 0, 2), "BOX"}, {"FOREIGN", nullptr, Vec3f(4, 0, 0), "CRATE"}});
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->GetMissionVolume()->CarriedCount, 1);
        CreaturesMove_G* move = HeroMove();
        SwitchBox* carried = nullptr;
        for (SwitchBox* b : Boxes)
            if (r.Carried && ItemNode(b)->GetName() == Name_Z(r.Carried)) carried = b;
        if (carried) carried->CarryObject(move);
        ASSERT_EQ(IT_Carrying::CarriedBy(move), carried);
        move->SetCurrentState(r.State);
        // Outside the end volume nothing holds.
        m->Update(0.02f, false);
        EXPECT_FALSE(m->Won);
        m->EnterEndMissionVolume(End("SEND"), Agent_ZHdl());
        m->Update(0.02f, false);
        const std::string what = std::string(r.Lines) + " carrying " + (r.Carried ? r.Carried : "nothing");
        EXPECT_EQ(m->Won != 0, r.Wins) << what;
        EXPECT_EQ(m->MissionDef->IsWon(false), r.Wins) << what;
        if (carried) {
            EXPECT_EQ(IT_Carrying::CarriedBy(move) == carried, r.StillCarried) << what;
            EXPECT_EQ((ItemNode(carried)->GetFlag() & NODE_HIDDEN) != 0, r.Hidden) << what;
        }
        move->SetCurrentState(WAIT);
        Clear();
    }
}

// Mode 8: a landing of a recorded item wins once every record with an end volume has its item
// inside that volume's box; an item outside the records, or one still outside, decides nothing.
TEST_F(SwitchMissionTest, TheDropRuleWinsWhenTheLastItemLandsInItsEndVolume) {
    // IN lies inside SEND's box (2 m around 0 0 6); OUT is SEND's too but lies away from it; LOOSE
    // is a record without an end volume (satisfied); STRAY is no record.
    Mission_Switch* m = SwitchWithBoxes("SWITCH_DROPOBJECTS", {{"IN", "SEND", Vec3f(0, 0, 6), "BOX"},
                                                                {"OUT", "SEND", Vec3f(0, 0, 6), "BOX"},
                                                                {"LOOSE", "SW", Vec3f(3, 0, 0), "BOX"},
                                                                {"STRAY", nullptr, Vec3f(0, 0, 6), "BOX"}});
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->GetMissionVolume()->CarriedCount, 3);
    auto item = [&](const char* name) -> SwitchBox* {
        for (SwitchBox* b : Boxes)
            if (ItemNode(b)->GetName() == Name_Z(name)) return b;
        return nullptr;
    };
    // IN and OUT are SEND's sons: their place is given in its space (SEND stands at 0 0 6).
    auto placeAt = [&](const char* name, const Vec3f& world) {
        Node_Z* n = ItemNode(item(name));
        n->SetTranslation(world - Vec3f(0, 0, 6));
        n->InitNode(false);
    };
    placeAt("IN", Vec3f(0.5f, 0, 6));
    placeAt("OUT", Vec3f(0, 0, 1));
    ASSERT_NEAR(ItemNode(item("IN"))->GetWorldTranslation().z, 6.0f, 1e-4f);
    ASSERT_NEAR(ItemNode(item("OUT"))->GetWorldTranslation().z, 1.0f, 1e-4f);
    EXPECT_FALSE(m->CheckEveryCarrying());
    m->CarryingLanded(item("IN"));
    EXPECT_FALSE(m->Won);
    // The player standing in the end volume does not matter to this rule.
    m->EnterEndMissionVolume(End("SEND"), Agent_ZHdl());
    m->Update(0.02f, false);
    EXPECT_FALSE(m->Won);
    placeAt("OUT", Vec3f(-0.5f, 0.5f, 6.5f));
    EXPECT_TRUE(m->CheckEveryCarrying());
    // A landing of an item outside the records decides nothing.
    m->CarryingLanded(item("STRAY"));
    EXPECT_FALSE(m->Won);
    m->CarryingLanded(item("OUT"));
    EXPECT_TRUE(m->Won);
    EXPECT_TRUE(m->MissionDef->IsWon(false));
}

// Modes 5 and 6 lead the smell trail to the item while the hero has not got it, then to the end volume.
TEST_F(SwitchMissionTest, TheCarriedItemRulesSmellTheItemThenTheEndVolume) {
    for (const char* lines : {"SWITCH_CARRYOBJECT", "SWITCH_CARRYOBJECTNAME BOX"}) {
        Mission_Switch* m = SwitchWithBoxes(lines, {{"HIDDENBOX", "SW", Vec3f(2, 0, 2), "BOX"}, {"SHOWNBOX", "SW", Vec3f(3, 0, 2), "BOX"}});
        ASSERT_NE(m, nullptr);
        ItemNode(Boxes[0])->Hide(true);
        Vec3f at;
        ASSERT_TRUE(m->GetMissionSmelloObjectif(at)) << lines;
        EXPECT_EQ(at, ItemNode(Boxes[1])->GetWorldTranslation()) << lines;
        Boxes[1]->CarryObject(HeroMove());
        ASSERT_TRUE(m->GetMissionSmelloObjectif(at)) << lines;
        EXPECT_EQ(at, Vec3f(0, 0, 6)) << lines;
        Boxes[1]->StopCarryObject(false, false, -1.0f);
        ItemNode(Boxes[1])->Hide(true);
        EXPECT_FALSE(m->GetMissionSmelloObjectif(at)) << lines;
        Clear();
    }
}
