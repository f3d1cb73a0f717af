// The playable character classes: every answer of the 27 classes, written out from the table of
// the character roles, their registration order and the bones and race command of registration.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Characters/PlayableCharacters_G.h"
#include "Game/Creatures/CreaturesBoneManip.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
// Checks the playable classes against a second table written out by hand. The fixture initialises
// and registers the rows of PLAYABLE_CLASSES under their parents, so the tests can make players by
// class name. AnswersOf packs a player's yes/no answers into a mask of these bits, and one
// comparison with the row's mask covers them all. The tests then look at the table's order, at a
// fresh object of each class, and at the bones and commands a player has after joining the game.
enum Ability : u32 {
    JUMP = 1 << 0, DJUMP = 1 << 1, BUMPER = 1 << 2, ROPE = 1 << 3, KAVO = 1 << 4, FENWORTH = 1 << 5,
    STICKY = 1 << 6, FISHING = 1 << 7, DASH = 1 << 8, CHASE = 1 << 9, HELPERS = 1 << 10, BALL = 1 << 11,
};
// P_KAVO_C cannot use this mask: it has CHASE and lacks HELPERS. No row contains BALL, so the test
// demands that HasBallImpactable is false for all the classes.
constexpr u32 HERO = JUMP | DJUMP | BUMPER | ROPE | KAVO | STICKY | DASH | HELPERS;

struct Row {
    const char* Class;
    const char* Parent;
    u32 Abilities;
    s32 Start;
    int Name;  // text id, 0: "NAME"
    bool IA;
};
// The rows stand in the order of PLAYABLE_CLASSES, because the first test compares the two tables
// index by index. A class added there needs its row at the same place here.
const Row kRows[] = {
    {"P_KAVO", "Player_G", HERO, 2, 0x1676, false},
    {"P_LYSA_M", "P_KAVO", HERO, 2, 0x1678, false},
    {"P_OTTAK", "P_KAVO", HERO, 2, 0x1677, false},
    {"P_AIOTTA", "P_OTTAK", HERO, 2, 0x1677, true},
    {"P_AIMOSK", "P_AIOTTA", HERO, 2, 0x1679, true},
    {"P_AILYSA", "P_AIOTTA", HERO, 2, 0x1678, true},
    {"P_FENWOR", "Player_G", FENWORTH, 2, 0, false},
    {"P_L_CAKE", "P_FENWOR", FENWORTH, 141, 0, false},
    {"P_SOUP01", "P_FENWOR", FENWORTH, 141, 0, false},
    {"P_L_KAVO", "P_FENWOR", FENWORTH, 2, 0, false},
    {"P_PLAT01", "P_FENWOR", FENWORTH, 141, 0, false},
    {"P_L_WASH", "P_FENWOR", FENWORTH, 141, 0, false},
    {"P_L_WASH2", "P_L_WASH", FENWORTH, 141, 0, false},
    {"P_L_CREP", "P_FENWOR", FENWORTH, 141, 0, false},
    {"P_L_POTA", "P_FENWOR", FENWORTH, 141, 0, false},
    {"P_R_COL", "P_FENWOR", FENWORTH, 141, 0, false},
    {"P_R_BUT", "Player_G", DASH, 2, 0, false},
    {"P_R_BKD", "Player_G", DASH, 141, 0, false},
    {"P_R_SOUP", "Player_G", DASH, 141, 0, false},
    {"P_KAVO_C", "Player_G", JUMP | DJUMP | BUMPER | ROPE | KAVO | STICKY | DASH | CHASE, 2, 0, false},
    {"P_KAVO_R", "Player_G", HERO, 2, 0x1676, false},
    {"P_KAVO_S", "Player_G", DASH, 2, 0, false},
    {"P_KAVO_T", "Player_G", DASH, 2, 0, false},
    {"P_R_SWMK", "Player_G", DASH, 2, 0, false},
    {"P_R_SWKN", "Player_G", DASH, 2, 0, false},
    {"P_FISH", "Player_G", FISHING | DASH, 140, 0, false},
    {"P_R_WCCT", "Player_G", DASH, 2, 0, false},
};

// A mismatch is reported as two numbers, to be read bit by bit: P_FISH should give FISHING | DASH
// = 128 + 256 = 384, so an answer of 256 means that HasFishing failed.
u32 AnswersOf(Player_G* p) {
    u32 a = 0;
    a |= p->HasJump() ? u32(JUMP) : 0u;
    a |= p->HasDoubleJump() ? u32(DJUMP) : 0u;
    a |= p->HasBumper() ? u32(BUMPER) : 0u;
    a |= p->HasRope() ? u32(ROPE) : 0u;
    a |= p->HasKavo() ? u32(KAVO) : 0u;
    a |= p->HasFenworth() ? u32(FENWORTH) : 0u;
    a |= p->HasSticky() ? u32(STICKY) : 0u;
    a |= p->HasFishing() ? u32(FISHING) : 0u;
    a |= p->HasDash() ? u32(DASH) : 0u;
    a |= p->HasChaseAnim() ? u32(CHASE) : 0u;
    a |= p->HasActionHelpers() ? u32(HELPERS) : 0u;
    a |= p->HasBallImpactable() ? u32(BALL) : 0u;
    return a;
}

class PlayableCharacters_GTest : public CreatureTest {
protected:
    void SetUp() override {
        CreatureTest::SetUp();
        Player_G::InitClass();
        for (const PlayableClassRow_G& row : PLAYABLE_CLASSES) {
            row.InitClass();
            gData.ClassMgr->RegisterClass(row.Name, row.Parent, row.Create);
        }
    }
    void TearDown() override {
        for (const PlayableClassRow_G& row : PLAYABLE_CLASSES) {
            // The holders are reached through the category table, so they are released before the
            // next line sets that table to null.
            ABC_Agent::ReleaseCategoryHolders(ABC_CategoryTableOf(row.Categories()));
            ABC_SetCategoryTable(row.Categories(), nullptr);
        }
        Player_G::ShutClass();
        Friends_G::ShutClass();
        CreatureTest::TearDown();
        Player_G::FreeInstances();
        Friends_G::FreeInstances();
    }
};
}  // namespace

TEST_F(PlayableCharacters_GTest, TheTableListsTheClassesParentsFirst) {
    // This must stop the test on failure: the loop indexes kRows up to PLAYABLE_CLASS_COUNT and
    // would read past its end if the class table were longer.
    ASSERT_EQ(PLAYABLE_CLASS_COUNT, static_cast<s32>(std::size(kRows)));
    // Player_G is a parent without being a row, so it counts as seen from the start.
    std::vector<std::string> seen = {"Player_G"};
    for (s32 i = 0; i < PLAYABLE_CLASS_COUNT; ++i) {
        EXPECT_STREQ(PLAYABLE_CLASSES[i].Name, kRows[i].Class);
        EXPECT_STREQ(PLAYABLE_CLASSES[i].Parent, kRows[i].Parent);
        // The parent must stand in an earlier row: P_AIMOSK at index 4 passes because P_AIOTTA was
        // added at index 3.
        EXPECT_NE(std::find(seen.begin(), seen.end(), kRows[i].Parent), seen.end()) << kRows[i].Class;
        seen.push_back(kRows[i].Class);
        EXPECT_TRUE(gData.ClassMgr->IsObjectInherit(Name_Z(kRows[i].Class), Name_Z("Player_G"))) << kRows[i].Class;
    }
}

TEST_F(PlayableCharacters_GTest, EveryClassAnswersAsItsRole) {
    // The parameters are global, so the old value is kept and put back at the end. The modulo
    // keeps the index inside the array.
    const f32 savedHeight = ParameterValues[(CREATURE_PARAM_BASE + 40) % PARAMETER_COUNT];
    ParameterValues[(CREATURE_PARAM_BASE + 40) % PARAMETER_COUNT] = 1.75f;
    for (const Row& r : kRows) {
        Player_G* p = dynamic_cast<Player_G*>(gData.ClassMgr->NewObject(Name_Z(r.Class)).GetPtr());
        ASSERT_NE(p, nullptr) << r.Class;
        EXPECT_EQ(gData.ClassMgr->GetClassName(p->GetHandle()), Name_Z(r.Class));
        EXPECT_EQ(AnswersOf(p), r.Abilities) << r.Class;
        EXPECT_TRUE(p->HasBoneManipulator()) << r.Class;
        EXPECT_EQ(static_cast<s32>(p->GetStartingState()), r.Start) << r.Class;
        // The texts are compared, not the pointers. A row with id 0 expects the literal "NAME".
        EXPECT_STREQ(p->namePerso(), r.Name ? TT(r.Name) : "NAME") << r.Class;
        EXPECT_EQ(p->IsIAControlled(), r.IA) << r.Class;
        // P_R_WCCT answers 0.2 although the parameter holds 1.75; the other classes follow the
        // parameter.
        EXPECT_FLOAT_EQ(p->GetPersoHeight(), std::string(r.Class) == "P_R_WCCT" ? 0.2f : 1.75f) << r.Class;
        if (P_FISH* f = dynamic_cast<P_FISH*>(p)) {
            for (const BaseAgent_GHdl& h : f->Handles) EXPECT_FALSE(h.IsValid());
        }
    }
    ParameterValues[(CREATURE_PARAM_BASE + 40) % PARAMETER_COUNT] = savedHeight;
}

TEST_F(PlayableCharacters_GTest, TheHerosFamilyAddsItsBonesAndTheRacersRace) {
    // The tail's id is looked up by name, so the check below does not depend on its place in the
    // skeleton.
    const s32 tail = gData.AnimationMgr->GetNodeByName(Name_Z("TONCUL"));
    struct Case {
        const char* Class;
        bool Bones, Race;
    } const cases[] = {{"P_KAVO", true, false},  {"P_LYSA_M", true, false}, {"P_OTTAK", true, false},
                       {"P_AIOTTA", true, true}, {"P_AIMOSK", true, true},  {"P_AILYSA", true, true},
                       {"P_KAVO_R", false, false}, {"P_KAVO_C", false, false}};
    // P_KAVO_R has the same abilities as P_KAVO but Player_G as its parent, and must get no bones:
    // they come with the P_KAVO family, not with the ability mask.
    for (const Case& c : cases) {
        Player_G* p = NewCreature<Player_G>(c.Class);  // registered with the game
        ASSERT_NE(p, nullptr) << c.Class;
        CreaturesBoneManip* b = dynamic_cast<CreaturesBoneManip*>(p->BoneManip.GetPtr());
        ASSERT_NE(b, nullptr) << c.Class;
        if (c.Bones) {
            // The fixture's skeleton is short: the pelvis (94) and the head (82) lie outside it and
            // are not added; only the tail bone the hero inserts may be.
            ASSERT_LE(b->GetBones().GetSize(), 1) << c.Class;
            for (s32 i = 0; i < b->GetBones().GetSize(); ++i) EXPECT_EQ(b->GetBones()[i].BoneId, tail);
            EXPECT_EQ(b->GetBoneInfo(94), nullptr);
            EXPECT_EQ(b->GetBoneInfo(82), nullptr);
        } else {
            EXPECT_EQ(b->GetBones().GetSize(), 0) << c.Class;
        }
        const auto& stack = p->GetCreatureMove()->CommandStack;
        if (c.Race) {
            // The size is asserted first because the next line reads entry 0.
            ASSERT_EQ(stack.GetSize(), 1) << c.Class;
            EXPECT_EQ(stack[0].Type, PLAYER_COM_RACERAFT);
        } else {
            EXPECT_EQ(stack.GetSize(), 0) << c.Class;
        }
    }
}
