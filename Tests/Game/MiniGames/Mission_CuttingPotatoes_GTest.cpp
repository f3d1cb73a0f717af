// The potato station: strokes then chops per potato with their actions and cameras, the win
// sound, the win animation and the success; alone its time-out fails it, in a session the
// session decides (LooseByTime) and receives the added time once.
#include "Game/MiniGames/Mission_CuttingPotatoes.h"

#include <gtest/gtest.h>

#include "Engine/Scene/Material_Z.h"
#include "Game/Interface/PageCuttingPotatoes.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

// Fixture for the station's tests: they write accelerometer values into Motion, step frames, and
// read back what the fixture recorded in Actions, TextInfos and Played.
class PotatoStation : public MiniGameTest {
protected:
    // The text in lines goes to the POTA volume; "MODE_FENWORTHMAKING" there puts the station in
    // session mode, and null leaves it alone. The result can be null, so callers assert on it
    // before use.
    Mission_CuttingPotatoes* Make(const char* lines = nullptr) {
        std::vector<LevelObjectEntry> level = {
            {"POTA", nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G"},
            {"CAMERA_POS", "POTA"}, {"CAMERA_TARGET", "POTA"}, {"CAMERA_POS1", "POTA"}, {"CAMERA_TARGET1", "POTA"},
            {"DEF_POTA", "POTA"},
        };
        // Nine sons where the station takes eight, so that the set-up can be seen to stop at
        // POTATO_COUNT.
        for (const char* p : {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8"}) level.push_back({p, "DEF_POTA"});
        Build(level);
        Pictures = Materials("POTA", 5);
        Hero();
        // With frames of 0.02 s an action is over after a few frames, which the waits in the tests
        // below rely on.
        ActionTime = 0.04f;
        Durations[POTATO_SOUND_WIN] = 0.2f;
        auto* m = Begin<Mission_CuttingPotatoes>("POTA", MISSION_TYPE_CUTTINGPOTATOES);
        // Far beyond what the gesture tests step through, so that no time-out cuts in; the
        // time-out tests lower it again after the start.
        if (m) m->TimeLimit = 1000.0f;
        return m;
    }
    // One stroke: left, then right, each a frame, then rest.
    void Stroke() {
        // Y has to be negative during the swing, since a swing with Y above zero is not counted.
        // The whole stroke takes five frames, 0.1 s.
        Motion["WII_RACC_X"] = -0.9f, Motion["WII_RACC_Y"] = -0.5f;
        Step(0.02f);
        Motion["WII_RACC_X"] = 0.9f;
        Step(0.02f);
        Motion["WII_RACC_X"] = 0.0f, Motion["WII_RACC_Y"] = -1.0f;
        Step(0.02f, 3);
    }
    // One chop: the lift, the drop, then rest, three frames each, 0.18 s in all. The lift must
    // come first, because a drop without one is not counted.
    void Chop() {
        Motion["WII_RACC_Y"] = 1.0f;
        Step(0.02f, 3);
        Motion["WII_RACC_Y"] = -3.0f;
        Step(0.02f, 3);
        Motion["WII_RACC_Y"] = -1.0f;
        Step(0.02f, 3);
    }
    bool Hidden(const char* name) const {
        const Node_Z* n = Named(name);
        return n && (n->GetFlag() & NODE_HIDDEN);
    }
    std::vector<MaterialAnim_Z*> Pictures;
};

TEST_F(PotatoStation, SetUpReadsItsPicturesHidesThePiecesAndStartsTheBoy) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->SessionMode);
    EXPECT_EQ(m->GetInterfaceMat(), Pictures[0]);
    // The first eight sons are the pieces, hidden; a ninth is left alone.
    s32 n = 0;
    // The sons come in the order they were listed in the level, so n is also the index in Pieces.
    for (Node_Z* son = Named("DEF_POTA")->GetHeadSon(); son; son = son->GetNext(), ++n) {
        EXPECT_EQ((son->GetFlag() & NODE_HIDDEN) != 0, n < POTATO_COUNT) << n;
        if (n < POTATO_COUNT) { EXPECT_EQ(m->Pieces[n].GetPtr(), son) << n; }
    }
    EXPECT_EQ(n, 9);
    EXPECT_EQ(TextVariables, (std::vector<std::string>{"NBPATATE=8"}));
    Step(0.02f);
    ASSERT_FALSE(Actions.empty());
    EXPECT_EQ(Actions[0], POTATO_ANIM_START);
}

TEST_F(PotatoStation, EightStrokesThenEightChopsAPotatoWithTheirActionsAndTheLastCutOnTheEighth) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    // Longer than the default so that the extra stroke and chop below, 0.28 s together, still fall
    // inside the win sound.
    Durations[POTATO_SOUND_WIN] = 1.0f;
    // Lets the start action run out, then forgets it, so that Actions.back() below can come only
    // from a gesture.
    Step(0.1f);
    Actions.clear();
    for (s32 potato = 0; potato < POTATO_COUNT; ++potato) {
        for (s32 k = 0; k < POTATO_GESTURES; ++k) {
            Stroke();
            // The peeling actions have consecutive ids: stroke k plays POTATO_ANIM_PEEL + k, with
            // k from 0 to 7.
            EXPECT_EQ(Actions.back(), POTATO_ANIM_PEEL + k) << potato;
        }
        // The eighth stroke ends the peeling, and the page's picture changes along with the stage.
        EXPECT_EQ(m->Stage, 1);
        EXPECT_EQ(m->GetInterfaceMat(), Pictures[1]);
        for (s32 k = 0; k < POTATO_GESTURES; ++k) {
            Chop();
            // True for potato 7 and chop 7 only, where the last cut takes the place of
            // POTATO_ANIM_CUT + 7.
            const bool last = potato == POTATO_COUNT - 1 && k == POTATO_GESTURES - 1;
            EXPECT_EQ(Actions.back(), last ? POTATO_ANIM_LAST_CUT : POTATO_ANIM_CUT + k) << potato << " " << k;
        }
        EXPECT_EQ(m->PotatoesDone, potato + 1);
        // The last potato is left out because no further one follows it to be peeled.
        if (potato < POTATO_COUNT - 1) { EXPECT_EQ(m->Stage, 0); }
    }
    EXPECT_TRUE(m->WaitingWinSound);
    EXPECT_FALSE(static_cast<Node_Z*>(m->Pieces[POTATO_COUNT - 1].GetPtr())->GetFlag() & NODE_HIDDEN);
    // More gestures while the win sound plays count nothing.
    const size_t actions = Actions.size();
    Stroke();
    Chop();
    EXPECT_EQ(m->PotatoesDone, POTATO_COUNT);
    // The count went back to zero with the last cut, and the extra stroke and chop must not raise
    // it.
    EXPECT_EQ(m->GesturesInStage, 0);
    EXPECT_EQ(Actions.size(), actions);
    // 110, then 430, then the success.
    Step(0.02f, 40);
    // The 40 frames are 0.8 s; with the 0.28 s of extra gestures that makes 1.08 s, past the end
    // of the 1 s sound.
    EXPECT_FALSE(m->WaitingWinSound);
    EXPECT_EQ(Actions.back(), POTATO_ANIM_WIN);
    EXPECT_EQ(TextInfos, (std::vector<s32>{POTATO_TEXT_WON}));
    EXPECT_TRUE(Missions()->AreRunningTimesFrozen());
    // Five frames, 0.1 s, outlast the 0.04 s win action, after which the mission counts as won.
    Step(0.02f, 5);
    EXPECT_TRUE(m->MissionDef->IsWon(false));
    std::vector<s32> sounds;
    for (s32 s : Played)
        if (s == POTATO_SOUND_WIN || s == POTATO_SOUND_POTATO) sounds.push_back(s);
    // One sound for each of the eight potatoes plus the win sound, which must come last.
    EXPECT_EQ(sounds.size(), 9u);
    EXPECT_EQ(sounds.back(), POTATO_SOUND_WIN);
}

TEST_F(PotatoStation, ADropBeforeTheLiftAndAStrokeWithYPositiveDoNothing) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    // The same swing as in Stroke() but with Y at 0.5, so only the sign of Y can be what rejects
    // it.
    Motion["WII_RACC_X"] = -0.9f, Motion["WII_RACC_Y"] = 0.5f;
    Step(0.02f);
    Motion["WII_RACC_X"] = 0.9f;
    Step(0.02f);
    EXPECT_EQ(m->GesturesInStage, 0);
    // Goes straight to the chopping stage, then holds the drop value for ten frames without a lift
    // before it.
    m->Stage = 1;
    Motion["WII_RACC_X"] = 0.0f, Motion["WII_RACC_Y"] = -3.0f;
    Step(0.02f, 10);
    EXPECT_EQ(m->GesturesInStage, 0);
    EXPECT_EQ(m->Gesture[1], 0.0f);
}

TEST_F(PotatoStation, AloneTheTimeOutShowsText2000AndFailsOnce) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    // Lowered once the mission runs; the ten frames below make 0.2 s, twice this limit. The single
    // text expected also shows that the frames after the time-out do not repeat it.
    m->TimeLimit = 0.1f;
    Step(0.02f, 10);
    EXPECT_EQ(TextInfos, (std::vector<s32>{POTATO_TEXT_TIMEOUT}));
    EXPECT_TRUE(m->FailureSent);
    EXPECT_FALSE(m->MissionDef->IsWon(false));
}

TEST_F(PotatoStation, WithoutAVolumeTheTimeIsTwentySeconds) {
    // The mission is set up bare, with no level, volume or hero, so the set-up must cope without
    // them and fall back on its own limit.
    Mission_CuttingPotatoes m;
    m.SetUpMission(false);
    EXPECT_EQ(m.TimeLimit, 20.0f);
}

TEST_F(PotatoStation, InASessionTheStationLeavesItsTimeOutToTheSession) {
    auto* m = Make("MODE_FENWORTHMAKING");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->SessionMode);
    // The same limit and frames as when the station is alone, but here they must produce neither a
    // text nor a failure.
    m->TimeLimit = 0.1f;
    Step(0.02f, 10);
    EXPECT_TRUE(TextInfos.empty());
    EXPECT_FALSE(m->FailureSent);
    // The session's time-out.
    EXPECT_FALSE(m->LooseByTime());
    EXPECT_EQ(TextInfos, (std::vector<s32>{POTATO_TEXT_TIMEOUT_SESSION}));
    EXPECT_EQ(HeroMove()->StaticActionAnim, POTATO_ANIM_DISAPPOINTED);
    EXPECT_FALSE(m->LooseByTime());  // asked again while the action plays: text once
    EXPECT_EQ(TextInfos.size(), 1u);
    // 0.1 s, longer than the 0.04 s action, so the next call can answer true.
    Step(0.02f, 5);
    EXPECT_TRUE(m->LooseByTime());
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
}

TEST_F(PotatoStation, TheAddedTimeReachesTheSessionOnceOverSeveralEndCheckFrames) {
    Build({{"SESSION", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    // The session must be running before the station ends, as the added time goes into its
    // TotalTime.
    auto* session = Begin<Mission_FenworthMaking>("SESSION", MISSION_TYPE_FENWORTHMAKING);
    ASSERT_NE(session, nullptr);
    session->TotalTime = 100.0f;
    auto* m = Make("MODE_FENWORTHMAKING");
    ASSERT_NE(m, nullptr);
    AgentOn<MissionVolumeAgent_G>("POTA")->AddedTime = 12.5f;
    Durations[POTATO_SOUND_WIN] = 1.0f;
    // Set directly to spare the 128 gestures (8 potatoes of 8 strokes and 8 chops) that would lead
    // here.
    m->PotatoesDone = POTATO_COUNT;
    // Six frames are 0.12 s, within the 1 s win sound, so the end check runs repeatedly. Adding
    // each time would give 100 + 6 * 12.5 = 175 instead of 112.5.
    Step(0.02f, 6);
    EXPECT_FLOAT_EQ(session->TotalTime, 112.5f);
    EXPECT_TRUE(m->TimeGivenToSession);
}

}  // namespace

namespace {

TEST_F(PotatoStation, ThePageShowsTheGesturePictureAndTheDoneMarks) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    PageCuttingPotatoes& page = HudOf(Hero())->CuttingPotatoes;
    page.InitPage(nullptr);
    // Slot 0 at the bottom of the right column, slot 7 at the top of the left one.
    EXPECT_FLOAT_EQ(page.GetItem(8)->X, 0.885f);
    // Slot 0 is in the fourth row, three row heights below the top, so each column holds four
    // slots.
    EXPECT_FLOAT_EQ(page.GetItem(8)->Y, 0.101f + 3 * 0.0999975f);
    EXPECT_FLOAT_EQ(page.GetItem(15)->X, 0.795f);
    EXPECT_FLOAT_EQ(page.GetItem(15)->Y, 0.101f);
    EXPECT_EQ(page.GetItem(3)->BoxStyle, 16);
    EXPECT_EQ(page.GetItem(6)->BoxStyle, 17);
    for (s32 done : {0, 3, 8}) {
        SCOPED_TRACE(done);
        m->PotatoesDone = static_cast<u8>(done);
        // A frame of zero length hands the new count to the page without moving any timer.
        Step(0.0f);
        EXPECT_TRUE(page.NeedToBeDrawn());
        page.LayOutMarks();
        for (s32 i = 0; i < 8; ++i) {
            // Items 16 to 23 mark finished potatoes and items 24 to 31 the current one. With 3
            // done, 16 to 18 and 27 show; with 8 done all of 16 to 23 show and none of the others.
            EXPECT_EQ(page.GetItem(16 + i)->Hidden, i < done ? 0 : 1) << i;
            EXPECT_EQ(page.GetItem(24 + i)->Hidden, i == done ? 0 : 1) << i;
        }
    }
}

// A level's volume gives its pictures as plain materials: the page draws them all the same, and
// the picture's frame lies behind the picture (items draw in the order added).
TEST_F(PotatoStation, ThePageTakesPlainMaterialsAndDrawsTheFrameBehindThePicture) {
    auto* m = Make();
    ASSERT_NE(m, nullptr);
    PageCuttingPotatoes& page = HudOf(Hero())->CuttingPotatoes;
    page.InitPage(nullptr);
    ClassManager_Z& c = *gData.ClassMgr;
    // A negative index means that the class is not registered yet; it is registered here only in
    // that case.
    if (c.GetClassIndex(Name_Z("Material_Z")) < 0)
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
    BaseObject_ZHdl plain[5];
    for (BaseObject_ZHdl& h : plain) h = gData.ClassMgr->NewObject(Name_Z("Material_Z"));
    // Makes sure the objects really are plain materials, otherwise the checks below would prove
    // nothing about them.
    ASSERT_NE(dynamic_cast<Material_Z*>(plain[0].GetPtr()), nullptr);
    // Five pictures, two potatoes done, stage 1. The first two pictures belong to the stages; the
    // others are for the slots, the done marks and the current mark.
    page.SetStation(plain, 5, 2, 1);
    page.UpdatePage(0.0f);
    page.LayOutMarks();
    EXPECT_EQ(page.GetItem(2)->Material.GetPtr(), plain[1].GetPtr()) << "the cutting picture in stage 1";
    EXPECT_EQ(page.GetItem(8)->Material.GetPtr(), plain[2].GetPtr());
    EXPECT_EQ(page.GetItem(16)->Material.GetPtr(), plain[3].GetPtr());
    EXPECT_EQ(page.GetItem(24 + 2)->Material.GetPtr(), plain[4].GetPtr());
    EXPECT_EQ(page.GetItem(16 + 1)->Hidden, 0);
    EXPECT_EQ(page.GetItem(24 + 2)->Hidden, 0);
    s32 frameAt = -1, pictureAt = -1;
    // An item's id is not its position in Items, and the position decides the drawing order, so
    // both ids are searched for.
    for (s32 i = 0; i < page.Items.GetSize(); ++i) {
        if (page.Items[i].Id == 3) frameAt = i;
        if (page.Items[i].Id == 2) pictureAt = i;
    }
    // Rules out a missing frame; a missing picture would leave pictureAt at -1 and fail the next
    // comparison.
    ASSERT_GE(frameAt, 0);
    EXPECT_LT(frameAt, pictureAt);
}

}  // namespace
