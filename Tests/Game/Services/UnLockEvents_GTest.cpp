// The unlock rules: what each kind of info asks and does, rules declared from the console's words,
// their application in one check, forcing them, and the rules that can never apply.
#include "Game/Services/UnLockEvents_G.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/SaveGameRig.h"

namespace {

// Two levels whose indices the tests rely on: DOCK is 0 and PORT is 1. The missions start neither
// won nor opened, so a change seen in a test comes from its own steps or from a rule.
class UnlockRules : public ::testing::Test {
protected:
    void SetUp() override {
        dock = rig.AddLevel("DOCK", true);
        port = rig.AddLevel("PORT", true);
        // The index counts from 0 but the words of a rule count from 1: MISSION_HEIST2 is m[1].
        for (s32 i = 0; i < 3; ++i) m[i] = dock->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, i, false);
        other = port->GetAdvancement()->AddMission(MISSION_TYPE_COLLECT, 0, false);
    }
    UnLockEvents_G& Rules() { return rig.Scripts->GetUnLockEvents(); }
    // The target's words come first, then the condition's. The kind decides how many words are
    // read: three for MISSION, two for LEVEL, ABILITY and DIFFICULTY, one for ALWAYS and
    // ALLMISSIONS.
    void Need(std::vector<const char*> words) { Rules().AddUnlockEvent(words.data(), static_cast<s32>(words.size())); }
    LevelAdvancement_G* Port() { return port->GetAdvancement(); }

    SaveGameRig rig;
    LevelData_G* dock = nullptr;
    LevelData_G* port = nullptr;
    MissionDef_G* m[3] = {};
    MissionDef_G* other = nullptr;
};

TEST_F(UnlockRules, EachKindAnswersAndForcesAsItsTableSays) {
    struct Case {
        const char *Kind, *A, *B;
        bool Before;        // condition before any force
        bool AfterForce;    // condition(true)
        const char* Text;
    } cases[] = {
        {"MISSION", "DOCK", "MISSION_HEIST2", false, true, "M DOCK HEIST2"},
        {"LEVEL", "PORT", "", false, true, "L PORT"},
        {"ABILITY", "POWERJUMP", "", false, true, "A POWERJUMP"},
        {"DIFFICULTY", "MODE_HARD", "", true, true, "D MODE_HARD"},  // unlocked by the default options
        {"ALWAYS", "", "", true, true, "ALWAYS"},
        {"ALLMISSIONS", "", "", false, true, "ALLMISSIONS"},
    };
    // The rows share one game state and each force changes it, so their order matters. ALLMISSIONS
    // must stay last: its force wins every mission, and the MISSION row could then no longer
    // expect false before its own force.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        UnlockInfo_G info;
        EXPECT_TRUE(info.GetValues(c.Kind, c.A, c.B));
        EXPECT_STREQ(info.Text, c.Text);
        // These three calls must keep their order. The first reads the untouched state, the second
        // changes the game to make the condition true, and the third asks again without force to
        // show that the change has stayed.
        EXPECT_EQ(info.ConditionOkToUnlock(false), c.Before);
        EXPECT_EQ(info.ConditionOkToUnlock(true), c.AfterForce);
        EXPECT_TRUE(info.ConditionOkToUnlock(false));
    }
    // What force did: the mission won (launch mode), the level unlocked, the ability bit, every
    // mission won for ALLMISSIONS.
    EXPECT_TRUE(m[1]->IsWon(false));
    EXPECT_EQ(Port()->LevelUnlocked, 1);
    EXPECT_EQ(rig.Scripts->GetUnlockedAbilities(), ABILITY_POWERJUMP);
    // No row names the collect mission, so only the force of ALLMISSIONS can have won it.
    EXPECT_TRUE(other->IsWon(false));
    // Already unlocked and unlock.
    UnlockInfo_G mission, level, ability, difficulty, none;
    mission.GetValues("MISSION", "DOCK", "MISSION_HEIST3");
    EXPECT_FALSE(mission.AlreadyUnlocked());
    // Unlock on a mission opens it, whereas a forced condition wins it: a mission is opened as a
    // target but has to be won as a condition.
    mission.Unlock();
    EXPECT_TRUE(m[2]->IsOpened(false));
    EXPECT_TRUE(mission.AlreadyUnlocked());
    EXPECT_EQ(mission.GetMission(), m[2]);
    ability.GetValues("ABILITY", "LONGJUMP", nullptr);
    EXPECT_FALSE(ability.AlreadyUnlocked());
    ability.Unlock();
    // The new ability is added to the bits already there; POWERJUMP is left from the loop above.
    EXPECT_EQ(rig.Scripts->GetUnlockedAbilities(), ABILITY_POWERJUMP | ABILITY_LONGJUMP);
    // Cleared first, so that the check for "not yet unlocked" does not depend on the default
    // options, which already unlock MODE_HARD.
    rig.Game().GetConfig().DifficultyUnlocked[4] = 0;
    difficulty.GetValues("DIFFICULTY", "MODE_NIGHTMARE", nullptr);
    EXPECT_FALSE(difficulty.AlreadyUnlocked());
    difficulty.Unlock();
    EXPECT_EQ(rig.Game().GetConfig().DifficultyUnlocked[4], 1);
    level.GetValues("LEVEL", "DOCK", nullptr);
    // 0 is a real level index here, so it cannot be used to mean "no level".
    EXPECT_EQ(level.Value, 0);
    EXPECT_FALSE(level.AlreadyUnlocked());
    level.Unlock();
    EXPECT_EQ(dock->GetAdvancement()->LevelUnlocked, 1);
    none.GetValues("SOMETHING", "A", "B");
    EXPECT_EQ(none.Kind, UnlockInfo_G::NONE);
    // Even force leaves a condition of no kind false, so an unknown word cannot unlock anything.
    EXPECT_FALSE(none.ConditionOkToUnlock(true));
    EXPECT_FALSE(none.AlreadyUnlocked());
}

TEST_F(UnlockRules, AllMissionsWaitsOnlyForTheCountedKinds) {
    UnlockInfo_G all;
    all.GetValues("ALLMISSIONS", nullptr, nullptr);
    for (MissionDef_G* x : m) x->SetWon(true, false);
    EXPECT_FALSE(all.ConditionOkToUnlock(false));  // the collect mission is not won
    // The collect mission is still not won. With its type out of the count, the three won heists
    // are enough.
    MissionManager_G::GetMissionInfo(MISSION_TYPE_COLLECT)->CountsForAllMissions = 0;
    EXPECT_TRUE(all.ConditionOkToUnlock(false));
}

TEST_F(UnlockRules, RulesOnOneTargetAreJoinedByAnd) {
    // Both rules open m[0]: one waits for m[1] to be won, the other for PORT to be unlocked. The
    // three checks below try the win alone, the level alone, then both.
    Need({"MISSION", "DOCK", "MISSION_HEIST1", "MISSION", "DOCK", "MISSION_HEIST2"});
    Need({"MISSION", "DOCK", "MISSION_HEIST1", "LEVEL", "PORT"});
    ASSERT_EQ(Rules().GetNbEvents(), 2);
    m[1]->SetWon(true, false);
    rig.Scripts->CheckUnlock(true);
    EXPECT_FALSE(m[0]->IsOpened(false));  // the level is still locked
    Port()->LevelUnlocked = 1;
    // The win is taken back so that only the level's rule holds at the next check.
    m[1]->SetWon(false, false);
    rig.Scripts->CheckUnlock(true);
    EXPECT_FALSE(m[0]->IsOpened(false));
    m[1]->SetWon(true, false);
    rig.Scripts->CheckUnlock(true);
    EXPECT_TRUE(m[0]->IsOpened(false));
}

TEST_F(UnlockRules, AChainOfThreeMissionsOpensInOneCheck) {
    Need({"MISSION", "DOCK", "MISSION_HEIST2", "MISSION", "DOCK", "MISSION_HEIST1"});
    Need({"MISSION", "DOCK", "MISSION_HEIST3", "MISSION", "DOCK", "MISSION_HEIST2"});
    // Won and opened are separate states: m[1] is won here although no rule has opened it yet.
    m[0]->SetWon(true, false), m[1]->SetWon(true, false);
    const s32 checks = Rules().Checks;
    Rules().CheckUnlock(true);
    // One call counts as one check, even though it opens two missions and the second one's rule
    // names the first.
    EXPECT_EQ(Rules().Checks, checks + 1);
    EXPECT_TRUE(m[1]->IsOpened(false));
    EXPECT_TRUE(m[2]->IsOpened(false));
}

TEST_F(UnlockRules, JustUnlockedMarksTextedRulesWhoseConditionIsNotAlways) {
    // Both rules get a text below and both are applied by the first check, so the kind of
    // condition is all that can explain the different marks.
    Need({"ABILITY", "WALLJUMP", "ALWAYS"});
    Need({"LEVEL", "PORT", "MISSION", "DOCK", "MISSION_HEIST1"});
    // The text id comes first, as a word, then the words of the target whose rule receives it.
    const char* tt1[] = {"12", "ABILITY", "WALLJUMP"};
    const char* tt2[] = {"13", "LEVEL", "PORT"};
    Rules().AddUnlockTTInfos(tt1, 3);
    Rules().AddUnlockTTInfos(tt2, 3);
    m[0]->SetWon(true, false);
    Rules().CheckUnlock(false);  // a won mission: the marks stay for the menus
    EXPECT_EQ(rig.Scripts->GetUnlockedAbilities(), ABILITY_WALLJUMP);
    EXPECT_FALSE(Rules().GetEvent(0)->JustUnlocked);
    EXPECT_TRUE(Rules().GetEvent(1)->JustUnlocked);
    EXPECT_EQ(Port()->LevelUnlocked, 1);
    // With true the marks are cleared. PORT is already unlocked by now, so its rule is not marked
    // a second time.
    Rules().CheckUnlock(true);
    EXPECT_FALSE(Rules().GetEvent(1)->JustUnlocked);
}

TEST_F(UnlockRules, OnlyMissionLevelAbilityAndDifficultyAreTargets) {
    // The first three are refused for their target and the fourth for its condition. A refused
    // rule takes no place in the list, so the indices used below start at 0.
    Need({"ALWAYS", "ABILITY", "WALLJUMP"});
    Need({"ALLMISSIONS", "ALWAYS"});
    Need({"NOTHING", "X", "ALWAYS"});
    Need({"ABILITY", "WALLJUMP", "NOTHING"});  // a condition of no kind
    EXPECT_EQ(Rules().GetNbEvents(), 0);
    // Words are matched whatever their case. MODE_HARD has the value 3, one below the index 4 that
    // MODE_NIGHTMARE uses in DifficultyUnlocked.
    Need({"difficulty", "mode_hard", "allmissions"});
    Need({"mission", "dock", "mission_heist2", "ability", "smashjump"});
    ASSERT_EQ(Rules().GetNbEvents(), 2);
    EXPECT_EQ(Rules().GetEvent(0)->Target.Kind, UnlockInfo_G::DIFFICULTY);
    EXPECT_EQ(Rules().GetEvent(0)->Target.Value, 3);
    EXPECT_EQ(Rules().GetEvent(0)->Condition.Kind, UnlockInfo_G::ALLMISSIONS);
    EXPECT_EQ(Rules().GetEvent(1)->Target.GetMission(), m[1]);
    EXPECT_EQ(Rules().GetEvent(1)->Condition.Value, static_cast<s32>(ABILITY_SMASHJUMP));
    const UnlockEvent& fresh = *Rules().GetEvent(1);
    // Unset numbers are -1 and not 0, since 0 is the index of the first level.
    EXPECT_EQ(fresh.TextId, -1);
    EXPECT_EQ(fresh.PlayLevel, -1);
    EXPECT_EQ(fresh.PlayMission, nullptr);
    EXPECT_FALSE(fresh.JustUnlocked);
}

TEST_F(UnlockRules, TextsAndCutscenesGoToTheFirstRuleAndPlayMissionToEveryRule) {
    Need({"LEVEL", "PORT", "MISSION", "DOCK", "MISSION_HEIST1"});
    Need({"LEVEL", "PORT", "MISSION", "DOCK", "MISSION_HEIST2"});
    const char* tt[] = {"44", "LEVEL", "PORT"};
    Rules().AddUnlockTTInfos(tt, 3);
    // 25 characters, of which the rule keeps the first 15.
    const char* rtc[] = {"A_VERY_LONG_CUTSCENE_NAME", "LEVEL", "PORT"};
    Rules().AddUnlockRTCInfos(rtc, 3);
    // The mission to play comes first, then the target. PlayLevel gets the index of that mission's
    // level, 1 for PORT.
    const char* play[] = {"MISSION", "PORT", "MISSION_COLLECT1", "LEVEL", "PORT"};
    Rules().AddUnlockPlayMission(play, 5);
    EXPECT_EQ(Rules().GetEvent(0)->TextId, 44);
    EXPECT_EQ(Rules().GetEvent(1)->TextId, -1);
    EXPECT_STREQ(Rules().GetEvent(0)->RtcName, "A_VERY_LONG_CUT");
    EXPECT_STREQ(Rules().GetEvent(1)->RtcName, "");
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_EQ(Rules().GetEvent(i)->PlayMission, other);
        EXPECT_EQ(Rules().GetEvent(i)->PlayLevel, 1);
    }
    // A target no rule has: dropped.
    const char* stray[] = {"45", "ABILITY", "WALLJUMP"};
    Rules().AddUnlockTTInfos(stray, 3);
    EXPECT_EQ(Rules().GetEvent(0)->TextId, 44);
    const char* unknown[] = {"MISSION", "PORT", "MISSION_COLLECT9", "LEVEL", "PORT"};
    Rules().AddUnlockPlayMission(unknown, 5);
    // An unknown mission leaves the value set earlier in place instead of clearing it.
    EXPECT_EQ(Rules().GetEvent(0)->PlayMission, other);
}

TEST_F(UnlockRules, ForcingALevelWinsTheMissionsItsRuleWaitsFor) {
    Need({"LEVEL", "PORT", "MISSION", "DOCK", "MISSION_HEIST2"});
    Need({"MISSION", "DOCK", "MISSION_HEIST2", "MISSION", "DOCK", "MISSION_HEIST1"});
    // The force follows the rules backwards: PORT waits for m[1], whose own rule waits for m[0],
    // so both are won. The level itself is only opened by the next check.
    Rules().ForceLevelUnLock(1);
    EXPECT_TRUE(m[0]->IsWon(false));
    EXPECT_TRUE(m[1]->IsWon(false));
    EXPECT_EQ(Port()->LevelUnlocked, 0);  // the check does it
    Rules().CheckUnlock(true);
    EXPECT_EQ(Port()->LevelUnlocked, 1);
    EXPECT_EQ(Rules().LastForcedLevel, 1);
    Rules().ForceLevelUnLock(0);  // no rule for it: nothing
    EXPECT_EQ(dock->GetAdvancement()->LevelUnlocked, 0);
}

TEST_F(UnlockRules, RulesInACircleEndWhenForced) {
    // Each mission's rule waits for the other mission, so a force that followed conditions without
    // a stop would go round for ever.
    Need({"MISSION", "DOCK", "MISSION_HEIST1", "MISSION", "DOCK", "MISSION_HEIST2"});
    Need({"MISSION", "DOCK", "MISSION_HEIST2", "MISSION", "DOCK", "MISSION_HEIST1"});
    Rules().ForceUnlock(0);
    EXPECT_TRUE(m[1]->IsWon(false));
    Rules().CheckUnlock(true);
    EXPECT_TRUE(m[0]->IsOpened(false));
    EXPECT_TRUE(m[1]->IsOpened(false));
    // By mission: its rule, or its opened flag without one.
    Rules().ForceUnlock(other);
    EXPECT_TRUE(other->IsOpened(false));
    // Rule 0 does target m[0], but the lookup skips a target that is already unlocked.
    EXPECT_EQ(Rules().GetRuleFor(m[0]), -1);  // already opened
}

TEST_F(UnlockRules, UnknownMissionsAndLevelsAreReportedAndNeverApplied) {
    AssertCapture asserts;
    Need({"MISSION", "DOCK", "MISSION_HEIST9", "ALWAYS"});
    // A rule with an unknown mission still takes a place in the list, unlike one with an unknown
    // kind. It is reported once, and the two checks that follow add no further report.
    ASSERT_EQ(Rules().GetNbEvents(), 1);
    Rules().CheckUnlock(true);
    Rules().CheckUnlock(true);
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].expression, "Mission non connue : voir console");
    Rules().ForceUnlock(0);
    // m[0] is the first mission of the named level; it must not be opened in place of the unknown
    // one.
    EXPECT_FALSE(m[0]->IsOpened(false));
    asserts.Clear();
    Need({"LEVEL", "NOWHERE", "ALWAYS"});
    Need({"ABILITY", "WALLJUMP", "MISSION", "NOWHERE", "MISSION_HEIST1"});
    // One report for the unknown level as a target, one for the unknown level inside a mission
    // condition.
    ASSERT_EQ(asserts.records.size(), 2u);
    EXPECT_NE(asserts.records[0].message.find("NOWHERE"), std::string::npos);
    Rules().CheckUnlock(true);
    EXPECT_EQ(dock->GetAdvancement()->LevelUnlocked, 0);  // not the first level in its place
    EXPECT_EQ(rig.Scripts->GetUnlockedAbilities(), 0u);
    // Index 1 is the LEVEL NOWHERE rule, because the unknown mission's rule above still holds
    // index 0.
    EXPECT_TRUE(Rules().GetEvent(1)->Target.Invalid);
}

}  // namespace
