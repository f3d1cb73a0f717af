// ConditionVolumeAgent_G: the OK and NOTOK lines, the six child lists by the result, a change of
// result, entering, the list and the unlock step that checks every volume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Missions/Volumes/ConditionVolumeAgent_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/LevelObjectsFixture.h"
#include "Tests/Support/VolumeAnimCounter.h"

namespace {
// Conditions here rest on a single mission, Goto, whose won state the tests switch. Registering a
// volume already runs its first check, so the state, the sons and any counted animations have to
// be ready before that.
class ConditionVolumeTest : public LevelObjectsTest {
protected:
    void SetUp() override {
        LevelObjectsTest::SetUp();
        gData.ClassMgr->RegisterClass("ConditionVolumeAgent_G", "Agent_Z", &ConditionVolumeAgent_G::NewObject);
        VolumeAnimCounter::Register(*gData.ClassMgr);
        // The conditions name this definition as LEVEL MISSION_GOTO1: the level, then the kind
        // with the record number 1.
        Goto = AddMission(MISSION_TYPE_GOTO, 1);
    }
    ConditionVolumeAgent_G* Cond(const char* name, const char* lines, std::vector<LevelObjectEntry> sons = {}) {
        std::vector<LevelObjectEntry> list{{name, nullptr, LevelObjectEntry::VOLUME, lines, "ConditionVolumeAgent_G"}};
        for (LevelObjectEntry& s : sons) list.push_back(s);
        Build(list);
        auto* v = AgentOn<ConditionVolumeAgent_G>(name);
        // Registration runs a check at once, so a volume returned by Cond has Checks at 1 and its
        // lists already applied.
        if (v) {
            Game_ZHdl g = Game;
            v->RegisterWithGame(g);
        }
        return v;
    }
    // Counts from the moment of attaching only: starts and resets made by an earlier registration
    // do not show.
    VolumeAnimCounter* Anim(const char* node) {
        return AddCountedAnim(*gData.ClassMgr, dynamic_cast<CollisionVol_Z*>(Named(node)->GetObject()));
    }
    static bool Hidden(const Node_Z* n) { return n && (n->GetFlag() & NODE_HIDDEN) != 0; }
    static s32 Reports(const AssertCapture& c, const char* part) {
        s32 n = 0;
        for (const AssertRecord& r : c.records) n += r.message.find(part) != std::string::npos;
        return n;
    }
    MissionDef_G* Goto = nullptr;
};
}  // namespace

TEST_F(ConditionVolumeTest, EveryLineCountsAndAnOkAndANotOkOnOneConditionNeverHold) {
    // Won is the mission's state before the volume is made, Ok the expected result, and Reported
    // the number of unknown conditions reported. No lines, or lines with neither keyword, leave
    // the result true. An unknown condition counts as not met, so OK BANANA fails while NOTOK
    // BANANA holds.
    const struct {
        const char* Lines;
        bool Won, Ok;
        s32 Reported;
    } cases[] = {
        {nullptr, false, true, 0},
        {"NOTHING ELSE", false, true, 0},
        {"OK ALWAYS", false, true, 0},
        {"notok always", false, false, 0},
        {"OK MISSION LEVEL MISSION_GOTO1", false, false, 0},
        {"OK MISSION LEVEL MISSION_GOTO1", true, true, 0},
        {"NOTOK MISSION LEVEL MISSION_GOTO1", true, false, 0},
        {"OK MISSION LEVEL MISSION_GOTO1\nNOTOK MISSION LEVEL MISSION_GOTO1", true, false, 0},
        {"OK MISSION LEVEL MISSION_GOTO1\nNOTOK MISSION LEVEL MISSION_GOTO1", false, false, 0},
        // Every line is read: the bad line after a failing one is still reported (once).
        {"NOTOK ALWAYS\nOK BANANA 1 2\nOK BANANA 3 4", false, false, 1},
        {"NOTOK BANANA", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines ? c.Lines : "(none)");
        // Set before Cond, whose registration already evaluates the lines.
        Goto->SetWon(c.Won, false);
        AssertCapture capture;
        Made.clear();
        ConditionVolumeAgent_G* v = Cond("COND", c.Lines);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->IsConditionOK(), c.Ok);
        EXPECT_EQ(Reports(capture, "is no unlock condition"), c.Reported);
    }
}

TEST_F(ConditionVolumeTest, TheHoldingCasesListsApplyAndAChangeLeavesTheOtherCasesNodesAsTheyWere) {
    Build({{"A", nullptr, LevelObjectEntry::NODE}, {"B", nullptr, LevelObjectEntry::NODE},
           {"C", nullptr, LevelObjectEntry::NODE}, {"D", nullptr, LevelObjectEntry::NODE}});
    // B and D start hidden so that the two UNHIDE lists have something to show; A and C start
    // visible for the HIDE lists.
    Named("B")->Hide(false);
    Named("D")->Hide(false);
    Goto->SetWon(true, false);
    // The last braces name the node that the list volume points to. The check hides or shows that
    // target, not the list volume itself.
    auto son = [](const char* name, const char* target) {
        return LevelObjectEntry{name, "COND", LevelObjectEntry::VOLUME, nullptr, nullptr, Vec3f(0, 0, 0), {}, {target}};
    };
    // Registered last, once the animations are given.
    Build({{"COND", nullptr, LevelObjectEntry::VOLUME, "OK MISSION LEVEL MISSION_GOTO1", "ConditionVolumeAgent_G"},
           son("OK_HIDE", "A"), son("OK_UNHIDE", "B"), son("NOTOK_HIDE", "C"), son("NOTOK_UNHIDE", "D"),
           {"OK_START", "COND", LevelObjectEntry::VOLUME}, {"NOTOK_START", "COND", LevelObjectEntry::VOLUME},
           {"OTHER", "COND", LevelObjectEntry::VOLUME}, {"PLAIN", "COND", LevelObjectEntry::NODE}});
    VolumeAnimCounter* okStart = Anim("OK_START");
    VolumeAnimCounter* notStart = Anim("NOTOK_START");
    VolumeAnimCounter* other = Anim("OTHER");
    VolumeAnimCounter* hideList = Anim("NOTOK_HIDE");
    auto* v = AgentOn<ConditionVolumeAgent_G>("COND");
    ASSERT_TRUE(okStart && notStart && other && hideList && v);
    Game_ZHdl g = Game;
    v->RegisterWithGame(g);
    // Ok: A hidden, B shown, OK_START started; the other start child and the other volumes reset.
    EXPECT_TRUE(Hidden(Named("A")));
    EXPECT_FALSE(Hidden(Named("B")));
    EXPECT_FALSE(Hidden(Named("C")));
    EXPECT_TRUE(Hidden(Named("D")));
    EXPECT_EQ(okStart->Starts, 1);
    // The start child of the holding case is left out of the reset; resetting it as well would
    // undo its start.
    EXPECT_EQ(okStart->Resets, 0);
    EXPECT_EQ(notStart->Resets, 1);
    EXPECT_EQ(other->Resets, 1);
    // The list children are volumes too, so their own animations are reset like that of OTHER.
    EXPECT_EQ(hideList->Resets, 1);
    EXPECT_EQ(notStart->Starts + other->Starts, 0);
    // Each check starts the holding case's start child again.
    v->CheckConditions();
    EXPECT_EQ(okStart->Starts, 2);
    // Not ok: C hidden, D shown, NOTOK_START started; A and B stay as the ok case left them.
    Goto->SetWon(false, false);
    v->CheckConditions();
    EXPECT_TRUE(Hidden(Named("A")));
    EXPECT_FALSE(Hidden(Named("B")));
    EXPECT_TRUE(Hidden(Named("C")));
    EXPECT_FALSE(Hidden(Named("D")));
    EXPECT_EQ(notStart->Starts, 1);
    // When the result turns, the start child of the former case is reset. Over the three checks
    // OK_START has two starts and this one reset.
    EXPECT_EQ(okStart->Resets, 1);
    // A son that is no volume is neither hidden nor shown in either case.
    EXPECT_FALSE(Hidden(Named("PLAIN")));
}

TEST_F(ConditionVolumeTest, EnteringDoesNothingAndEveryUnlockCheckRunsEveryVolume) {
    ConditionVolumeAgent_G* a = Cond("CA", "OK ALWAYS", {{"OK_START", "CA", LevelObjectEntry::VOLUME}});
    ConditionVolumeAgent_G* b = Cond("CB", nullptr);
    ASSERT_TRUE(a && b);
    // Attached after Cond, so the start made by registration is not counted, and the sum below is
    // 0 unless entering starts something.
    VolumeAnimCounter* own = Anim("CA");
    VolumeAnimCounter* start = Anim("OK_START");
    ASSERT_TRUE(own && start);
    Build({{"ANY", nullptr, LevelObjectEntry::NODE}});
    a->Entering(Agent_ZHdl(MainPlayer()->GetHandle()));
    EXPECT_EQ(own->Starts + start->Starts, 0);
    ASSERT_EQ(ConditionVolumeAgent_G::STC_Instances().GetSize(), 2u);
    EXPECT_EQ(ConditionVolumeAgent_G::STC_Instances()[0], a);
    Scripts->CheckUnlock(true);
    // One check from registration and one from CheckUnlock make 2. The volume without lines is
    // checked as well.
    EXPECT_EQ(a->Checks, 2);
    EXPECT_EQ(b->Checks, 2);
    EXPECT_EQ(start->Starts, 1);
    Game_ZHdl g = Game;
    // Leaving the game takes the volume out of the static list and the next one moves up to index
    // 0. The check that follows raises only b, from 2 to 3.
    a->UnRegisterFromGame(g);
    ASSERT_EQ(ConditionVolumeAgent_G::STC_Instances().GetSize(), 1u);
    EXPECT_EQ(ConditionVolumeAgent_G::STC_Instances()[0], b);
    ConditionVolumeAgent_G::CheckAllConditions();
    EXPECT_EQ(a->Checks, 2);
    EXPECT_EQ(b->Checks, 3);
}
