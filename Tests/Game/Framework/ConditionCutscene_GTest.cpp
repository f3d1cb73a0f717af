// Condition objects during a full cutscene (one that plays its own camera): only the records that
// watch cutscenes are evaluated, R_RUNNING met for the name of the game's last cutscene agent's
// cutscene; the records that hide in cutscenes are hidden, the others left as they are.
#include <gtest/gtest.h>

#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Items/IT_Condition.h"
#include "Tests/Game/Framework/RtcScriptFixture.h"
#include "Tests/Support/CutsceneRecord.h"

namespace {

class ConditionCutsceneTest : public RtcScriptTest {
protected:
    void TearDown() override {
        RtcScriptAgent_G::IsRtcReallyStarted = false;
        RtcScriptTest::TearDown();
    }
    Rtc_ZHdl LoadCutscene(const char* name, const RtcDesc& d) {
        const std::vector<BaseObject_ZHdl> made = LoadRecords({d.Record(std::string("DB:>RTC>") + name + "_RTC.VRTC")});
        return made.empty() ? Rtc_ZHdl() : Rtc_ZHdl(made[0]);
    }
    // A node of its own and one rule line, hidden by default unless shown is true.
    ConditionObj Record(s32 condition, s32 action, const Name_Z& cutscene, bool shown = false) {
        Node_Z* node = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z")));
        if (!shown) node->Hide(false);
        ConditionObj o;
        o.Node = Node_ZHdl(node->GetHandle());
        o.ShownByDefault = shown;
        if (condition) {
            o.LineCount = 1;
            o.Lines[0].Condition = condition;
            o.Lines[0].Action = action;
            o.Lines[0].Cutscene = cutscene;
            o.WatchesCutscenes = condition == COND_R_RUNNING;
        }
        return o;
    }
    static bool Shown(const ConditionObj& o) { return !(static_cast<Node_Z*>(o.Node)->GetFlag() & NODE_HIDDEN); }
};

}  // namespace

TEST_F(ConditionCutsceneTest, InAFullCutsceneOnlyTheCutsceneRulesAreEvaluated) {
    RtcDesc d;
    d.Duration = 5.0f;
    d.Messages = {{0.0f, {{149, 9000, 0, 0.0f, 0}}}};
    const Rtc_ZHdl rtc = LoadCutscene("INTRO", d);
    ASSERT_TRUE(rtc.IsValid());
    RtcScriptAgent_G* a = Make("INTRO");
    a->SetRtc(rtc);
    a->Init();
    const Name_Z name = a->GetRtcName();
    ASSERT_NE(name.GetID(), 0u);

    ConditionObj playing = Record(COND_R_RUNNING, COND_ACT_UNHIDE, name);
    ConditionObj other = Record(COND_R_RUNNING, COND_ACT_UNHIDE, Name_Z("OUTRO"));
    ConditionObj hides = Record(COND_PLATEFORM_WII, COND_ACT_UNHIDE, Name_Z(), true);
    hides.HideInCutscenes = true;
    ConditionObj left = Record(COND_PLATEFORM_WII, COND_ACT_HIDE, Name_Z(), true);
    const Game_ZHdl g(game->GetHandle());
    auto evaluate = [&] {
        ConditionSet frame;
        for (ConditionObj* o : {&playing, &other, &hides, &left}) o->CheckConditions(&frame, g);
    };

    // No cutscene: R_RUNNING is never met, the other rules act.
    evaluate();
    EXPECT_FALSE(Shown(playing));
    EXPECT_FALSE(Shown(other));
    EXPECT_TRUE(Shown(hides));
    EXPECT_FALSE(Shown(left));
    left.UnHideNode();

    // The full cutscene: its name meets the first; the record that hides in cutscenes is hidden;
    // the last one is not evaluated (its HIDE_ would hide it).
    a->Start(0);
    RtcScriptAgent_G::IsRtcReallyStarted = true;
    ASSERT_TRUE(RtcScriptAgent_G::IsPlayingAMaxRtc());
    evaluate();
    EXPECT_TRUE(Shown(playing));
    EXPECT_FALSE(Shown(other));
    EXPECT_FALSE(Shown(hides));
    EXPECT_TRUE(Shown(left));

    // Once it ended: the cutscene rule is no longer met.
    a->End();
    RtcScriptAgent_G::IsRtcReallyStarted = false;
    evaluate();
    EXPECT_FALSE(Shown(playing));
    EXPECT_TRUE(Shown(hides));
    EXPECT_FALSE(Shown(left));
}
