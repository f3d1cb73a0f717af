// The plate station: slots and extras from the plate's skeleton, proposals over seeded draws, the
// accept and refuse flicks, plate restarts, the four plates and the win, the loss by time, the
// rat mode's camera travel, and a station without plate model.
#include "Game/MiniGames/Mission_CookingPlate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/CookingStationFixture.h"

namespace {

struct PlateProbeStation : Mission_CookingPlate {
    void MissionSuccess() override { ++Successes; }
    void MissionFailure(bool menu) override { Failures.push_back(menu); }
    s32 Successes = 0;
    std::vector<bool> Failures;
};

class PlateStation : public CookingStationTest {
protected:
    // Plate models P0.. with the objects of each; the volume's lines; 33 materials.
    PlateProbeStation* Make(const std::vector<std::vector<std::string>>& plates, const char* lines = nullptr) {
        std::vector<LevelObjectEntry> level = {
            {"PLATEV", nullptr, LevelObjectEntry::VOLUME, lines, "MissionVolumeAgent_G"},
            {"CAMERA_POS", "PLATEV"}, {"CAMERA_TARGET", "PLATEV"}, {"DEF_PLATE", "PLATEV"}, {"DEF_SPLINE", "PLATEV"},
            {"RAT_1", "PLATEV"}, {"RAT_2", "PLATEV"}, {"RAT_3", "PLATEV"},
        };
        for (size_t i = 0; i < plates.size(); ++i) PlateNames.push_back("P" + std::to_string(i));
        for (const std::string& n : PlateNames) level.push_back({n.c_str(), "DEF_PLATE"});
        Build(level);
        for (size_t i = 0; i < plates.size(); ++i) SkelOn(PlateNames[i].c_str(), plates[i]);
        for (const char* r : {"RAT_1", "RAT_2", "RAT_3"}) Named(r)->GetAgent() = Scripts->NewAgent(Name_Z("Agent_Z"), nullptr);
        Pictures = Materials("PLATEV", 33);
        Hero();
        ActionTime = 0.1f;
        Motion["WII_RACC_Y"] = -1.0f, Motion["WII_LACC_Y"] = -1.0f;
        auto* m = Begin<PlateProbeStation>("PLATEV", MISSION_TYPE_COOKINGPLATE);
        if (m) m->TotalTime = 1000.0f;
        return m;
    }
    // A plate asking components (from 0) in slot order.
    static std::vector<std::string> Asking(const std::vector<s32>& components) {
        std::vector<std::string> out;
        char name[32];
        for (size_t s = 0; s < components.size(); ++s) {
            std::snprintf(name, sizeof name, "HIDE_%02d_%02d", static_cast<int>(s + 1), static_cast<int>(components[s] + 1));
            out.push_back(name);
        }
        return out;
    }
    // One flick of the remote (accept) or the nunchuk (refuse), then back to rest.
    void Flick(bool remote, bool nunchuk) {
        if (remote) Motion["WII_RACC_Y"] = 0.5f;
        if (nunchuk) Motion["WII_LACC_Y"] = 0.5f;
        Step(0.02f);
        Motion["WII_RACC_Y"] = -1.0f, Motion["WII_LACC_Y"] = -1.0f;
        Step(0.02f);
    }
    // Waits until the hero presents the proposal (his action has started).
    void Settle() { Step(0.02f, 2); }
    // Answers the proposal rightly until the plate's asked component is proposed and accepted.
    void PlaceAsked(PlateProbeStation* m) {
        for (s32 i = 0; i < 50 && m->Proposed != m->Asked; ++i) {
            Flick(false, true);
            Settle();
        }
        ASSERT_EQ(m->Proposed, m->Asked);
        Flick(true, false);
        Step(0.02f, 8);  // the put-on action passes its message
    }
    std::vector<std::string> PlateNames;
    std::vector<MaterialAnim_Z*> Pictures;
};

TEST_F(PlateStation, SlotsAndExtrasComeFromThePlatesSkeleton) {
    auto* m = Make({{"HIDE_01_03", "HIDE_02_05", "HIDE_02_06", "HIDE_03_01", "HIDE_NO_02", "OTHER"}});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NbPlates, 1);
    // Slot 2 is named twice: counted once, with its first component.
    EXPECT_EQ(m->AskedSlots, 3);
    EXPECT_EQ(m->Extras, 1);
    EXPECT_EQ(m->SlotsToFill, 3);
    const s8 want[5] = {2, 4, 0, 1, -1};
    for (s32 i = 0; i < 5; ++i) EXPECT_EQ(m->SlotComponent[i], want[i]) << i;
    EXPECT_EQ(m->SlotNames[0], Name_Z("HIDE_01_03"));
    EXPECT_EQ(m->SlotNames[3], Name_Z("HIDE_NO_02"));
    EXPECT_EQ(m->SlotNames[4], Name_Z("NO_COMPONENT"));
    EXPECT_EQ(m->Asked, 2);
    EXPECT_EQ(m->GetAskedComponentMat().GetPtr(), Pictures[2]->GetMaterial()->GetPtr());
    EXPECT_EQ(m->PlateHudBitmap(22).GetPtr(), Pictures[22]->GetMaterial()->GetPtr());
    Skel_Z* skel = CookingStation_G::SkelOf(Named("P0"));
    for (const char* o : {"HIDE_01_03", "HIDE_02_05", "HIDE_03_01", "HIDE_NO_02"}) EXPECT_TRUE(ObjectHidden(skel, o)) << o;
    EXPECT_FALSE(ObjectHidden(skel, "OTHER"));
    // Ten slots and more extras stop at ten entries.
    ReleaseAll();
    PlateNames.clear();
    std::vector<std::string> full = Asking({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    full.push_back("HIDE_NO_01");
    m = Make({full});
    EXPECT_EQ(m->AskedSlots, 10);
    EXPECT_EQ(m->Extras, 0);
}

TEST_F(PlateStation, ProposalsFavourTheAskedComponentAndNeverRepeatWithAgain) {
    auto* m = Make({Asking({3, 5, 7})});
    ASSERT_NE(m, nullptr);
    s32 asked = 0, repeats = 0;
    const s32 draws = 2000;
    for (s32 i = 0; i < draws; ++i) {
        Seed(i + 1);
        m->GeneratePropositionComponent(false);
        asked += m->Proposed == m->Asked ? 1 : 0;
        const s8 last = m->Proposed;
        m->GeneratePropositionComponent(true);
        repeats += m->Proposed == last ? 1 : 0;
        ASSERT_GE(m->Proposed, 0);
        ASSERT_LT(m->Proposed, PLATE_COMPONENTS);
    }
    EXPECT_GT(asked, draws / 2);
    EXPECT_EQ(repeats, 0);
    // With one component or none available, the random branch keeps the last proposal.
    for (s32 left : {1, 0}) {
        for (u8& a : m->Available) a = 0;
        if (left) m->Available[9] = 1;
        m->Proposed = 4;
        m->Asked = 3;
        for (s32 i = 0; i < 300; ++i) {
            Seed(i + 7);
            m->GeneratePropositionComponent(false);
            ASSERT_TRUE(m->Proposed == 4 || m->Proposed == 3) << left;
            m->Proposed = 4;
        }
    }
}

TEST_F(PlateStation, FlicksAnswerOnceUntilTheReadingComesBack) {
    auto* m = Make({Asking({3, 5, 7})});
    ASSERT_NE(m, nullptr);
    Settle();
    // Force a wrong proposal: accepting it restarts the plate; refusing it brings the next one.
    m->Proposed = 6;
    MiniGameTools_G::PlayStaticAction(PLATE_ANIM_PRESENT + 6, false);
    Played.clear();
    Motion["WII_RACC_Y"] = 0.21f;  // 1 + 0.21 above 1.2
    Step(0.02f);
    EXPECT_EQ(Played.front(), PLATE_SOUND_WRONG);
    EXPECT_EQ(m->RemoteGesture, -1);
    EXPECT_FLOAT_EQ(m->AcceptColor.r, 1.0f);
    // Held up: no second answer.
    Played.clear();
    Step(0.02f, 3);
    EXPECT_TRUE(Played.empty());
    Motion["WII_RACC_Y"] = -0.95f;  // back below 0.1
    Step(0.02f);
    EXPECT_EQ(m->RemoteGesture, 0);
    // Both in one frame: the refuse wins.
    Settle();
    m->Proposed = 6;
    m->Asked = 3;
    MiniGameTools_G::PlayStaticAction(PLATE_ANIM_PRESENT + 6, false);
    Played.clear();
    Flick(true, true);
    EXPECT_FLOAT_EQ(m->RefuseColor.g, 1.0f);  // a wrong component refused: green
    EXPECT_EQ(std::count(Played.begin(), Played.end(), PLATE_SOUND_WRONG), 0);
    EXPECT_EQ(std::count(Played.begin(), Played.end(), PLATE_SOUND_PRESENT), 1);  // the next proposal
    // A flick just at 1.2 is no answer.
    Motion["WII_RACC_Y"] = 0.2f;
    Played.clear();
    Step(0.02f);
    EXPECT_TRUE(Played.empty());
}

TEST_F(PlateStation, RefusingTheAskedComponentOrAcceptingAnotherRestartsThePlate) {
    AnimMessages = {};
    for (s32 c = 0; c < 10; ++c) AnimMessages.push_back({PLATE_ANIM_PUT + c, PLATE_MSG_PRESENTED});
    auto* m = Make({Asking({3, 5, 7})});
    ASSERT_NE(m, nullptr);
    Settle();
    PlaceAsked(m);
    EXPECT_EQ(m->SlotsToFill, 2);
    EXPECT_EQ(m->Correct, 1);
    EXPECT_EQ(m->Asked, 5);
    Skel_Z* skel = CookingStation_G::SkelOf(Named("P0"));
    EXPECT_FALSE(ObjectHidden(skel, "HIDE_01_04"));
    // Refusing the asked one empties the plate.
    Settle();
    for (s32 i = 0; i < 50 && m->Proposed != m->Asked; ++i) {
        Flick(false, true);
        Settle();
    }
    ASSERT_EQ(m->Proposed, 5);
    Flick(false, true);
    EXPECT_EQ(m->SlotsToFill, 3);
    EXPECT_EQ(m->Correct, 0);
    EXPECT_EQ(m->Asked, 3);
    EXPECT_TRUE(ObjectHidden(skel, "HIDE_01_04"));
    EXPECT_FLOAT_EQ(m->RefuseColor.r, 1.0f);
    // Accepting another one empties it too.
    Settle();
    PlaceAsked(m);
    ASSERT_EQ(m->Correct, 1);
    Settle();
    for (s32 i = 0; i < 50 && m->Proposed == m->Asked; ++i) {
        Flick(false, true);
        Settle();
    }
    Settle();
    Flick(true, false);
    EXPECT_EQ(m->Correct, 0);
    EXPECT_EQ(m->SlotsToFill, 3);
    EXPECT_EQ(m->Asked, 3);
}

TEST_F(PlateStation, TheFourthPlateShowsItsTextPausesPlaysTheWinAndOnlyThenSucceeds) {
    for (s32 c = 0; c < 10; ++c) AnimMessages.push_back({PLATE_ANIM_PUT + c, PLATE_MSG_PRESENTED});
    Durations[PLATE_SOUND_PLATE] = 0.1f;
    auto* m = Make({Asking({1}), Asking({2})});
    ASSERT_NE(m, nullptr);
    for (s32 plate = 0; plate < 4; ++plate) {
        Settle();
        PlaceAsked(m);
        EXPECT_EQ(m->PlatesDone, plate + 1);
        if (plate < 3) {
            EXPECT_FLOAT_EQ(HudOf(Hero())->CookingPlate.Progress, static_cast<f32>(5 * (plate + 1)) / 20.0f);
            Step(0.1f, 6);  // the pause, then the next plate
            EXPECT_EQ(m->SlotsToFill, 1);
        }
    }
    EXPECT_TRUE(std::find(Played.begin(), Played.end(), PLATE_SOUND_PLATE) != Played.end());
    Step(0.05f, 3);  // sound 110 is over
    EXPECT_EQ(std::count(TextInfos.begin(), TextInfos.end(), PLATE_TEXT_WON), 1);
    EXPECT_TRUE(Missions()->AreRunningTimesFrozen());
    EXPECT_EQ(m->Successes, 0);
    ActionTime = 0.3f;
    Step(0.1f, 5);  // the 0.5 s pause
    EXPECT_EQ(m->Result, 1);
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
    EXPECT_EQ(m->Successes, 0);  // the win animation plays first
    Step(0.1f, 5);
    EXPECT_EQ(Actions.back(), PLATE_ANIM_WIN);
    EXPECT_EQ(m->Successes, 1);
}

TEST_F(PlateStation, AloneItLosesByTimeWithItsTextAndAnimation) {
    auto* m = Make({Asking({3, 5})});
    ASSERT_NE(m, nullptr);
    m->TotalTime = 1.0f;
    m->RunningTime = 0.99f;
    Step(0.02f);
    EXPECT_EQ(TextInfos, (std::vector<s32>{PLATE_TEXT_TIMEOUT}));
    EXPECT_EQ(m->Result, -1);
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
    Step(0.05f, 10);
    EXPECT_EQ(Actions.back(), PLATE_ANIM_LOSE);
    EXPECT_TRUE(m->Ended);
    EXPECT_TRUE(m->LooseByTime());
    // The loss is reported once, with the failure menu.
    EXPECT_EQ(m->Failures, (std::vector<bool>{true}));
    EXPECT_EQ(TextInfos.size(), 1u);
    // In the session the session decides.
    ReleaseAll();
    PlateNames.clear();
    m = Make({Asking({3})}, "MODE_FENWORTHMAKING");
    m->TotalTime = 1.0f;
    m->RunningTime = 2.0f;
    Step(0.02f, 20);
    EXPECT_EQ(m->Result, 0);
    EXPECT_FALSE(m->LooseByTime());
    Step(0.05f, 10);
    EXPECT_TRUE(m->LooseByTime());
    EXPECT_TRUE(m->Failures.empty());
}

TEST_F(PlateStation, WithoutPlateModelNothingIsProposed) {
    auto* m = Make({});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NbPlates, 0);
    EXPECT_EQ(m->Asked, -1);
    EXPECT_EQ(m->Proposed, -1);
    EXPECT_TRUE(std::find(Played.begin(), Played.end(), PLATE_SOUND_PRESENT) == Played.end());
    Flick(true, false);
    Flick(false, true);
    Step(0.02f, 10);
    EXPECT_EQ(m->Proposed, -1);
    EXPECT_EQ(m->GetAskedComponentMat().GetPtr(), nullptr);
    // A plate without slots asks for none and proposes none.
    m->GeneratePropositionComponent(false);
    EXPECT_EQ(m->Proposed, -1);
}

TEST_F(PlateStation, RatModeTravelsTheCameraAndIgnoresAnswersWhileItMoves) {
    auto* m = Make({Asking({0, 2})}, "RAT_MODE\nDEF_RAT1 RAT_1\nDEF_RAT2 RAT_2\nDEF_RAT3 RAT_3");
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->RatMode);
    for (s32 r = 0; r < 3; ++r) ASSERT_NE(m->RatNodes[r].GetPtr(), nullptr) << r;
    // Component to rat table.
    const s32 rats[10] = {1, 2, 0, 2, 0, 2, 0, 1, 1, 1}, anims[10] = {6, 8, 0, 9, 1, 7, 2, 4, 5, 3};
    for (s32 c = 0; c < 10; ++c) {
        s32 rat, anim;
        Mission_CookingPlate::GetRatAndAnimIndexFromComponent(c, rat, anim);
        EXPECT_EQ(rat, rats[c]);
        EXPECT_EQ(anim, anims[c]);
    }
    PageCookingPlate& page = HudOf(Hero())->CookingPlate;
    EXPECT_NEAR(page.GetItem(1)->X, 0.305f, 1e-6f);
    EXPECT_EQ(page.GetItem(19)->Hidden, 0);
    // The presenting rat shows the proposal.
    for (s32 i = 0; i < 50 && m->Proposed != m->Asked; ++i) {
        m->GeneratePropositionComponent(false);
    }
    ASSERT_EQ(m->Proposed, 0);
    EXPECT_EQ(m->PresentingRat, 1);
    EXPECT_EQ(RatNow[static_cast<Agent_Z*>(Named("RAT_2")->GetAgent().GetPtr())], PLATE_ANIM_PRESENT + 6);
    Flick(true, false);
    EXPECT_TRUE(m->CameraMoving);
    EXPECT_EQ(m->Correct, 1);
    EXPECT_EQ(RatNow[static_cast<Agent_Z*>(Named("RAT_2")->GetAgent().GetPtr())], PLATE_ANIM_PUT + 6);
    EXPECT_NEAR(m->CameraT, 0.02f, 1e-5f);
    // Answers are ignored while it moves.
    Played.clear();
    Flick(false, true);
    EXPECT_TRUE(Played.empty());
    Step(0.1f, 10);
    EXPECT_FALSE(m->CameraMoving);
    EXPECT_FLOAT_EQ(m->CameraT, 1.0f);
    EXPECT_EQ(m->CameraSide, 1);
    EXPECT_NEAR(page.GetItem(1)->X, 0.425f, 1e-6f);
    ASSERT_FALSE(CameraCommands.empty());
    EXPECT_NEAR(CameraCommands.back().Fov, 3.1415927f / 2.0f, 1e-5f);
    EXPECT_EQ(CameraCommands.back().Pos, Named("CAMERA_POS"));
    // On side 1 the asked component's icon is the rat-mode one.
    EXPECT_EQ(m->GetAskedComponentMat().GetPtr(), Pictures[23 + m->Asked]->GetMaterial()->GetPtr());
}

}  // namespace

namespace {
TEST_F(PlateStation, APlateWithoutSkeletonTakesItsSlotsFromItsNodes) {
    Build({{"PLATEV", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}, {"CAMERA_POS", "PLATEV"},
           {"CAMERA_TARGET", "PLATEV"}, {"DEF_PLATE", "PLATEV"}, {"NP0", "DEF_PLATE"}, {"HIDE_01_05", "NP0"},
           {"HIDE_02_01", "NP0"}, {"HIDE_NO_03", "NP0"}});
    Hero();
    auto* m = Begin<PlateProbeStation>("PLATEV", MISSION_TYPE_COOKINGPLATE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->AskedSlots, 2);
    EXPECT_EQ(m->Extras, 1);
    EXPECT_EQ(m->Asked, 4);
    EXPECT_TRUE(Named("HIDE_01_05")->GetFlag() & NODE_HIDDEN);
    m->ShowComponent(4);
    EXPECT_FALSE(Named("HIDE_01_05")->GetFlag() & NODE_HIDDEN);
}
}  // namespace
