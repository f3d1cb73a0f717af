// The mini-games' fixture and shared routines on a level: keyword lines and node-parameter
// tables of a volume built in code, page texts, the hero's static action ending after its time,
// the sound double and the cutscene double.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Runtime/Language_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/MiniGameFixture.h"

namespace {

// A mission recording what the doubles pass it.
struct ToolsProbeMission : MissionTemplate_G {
    void StaticActionEnded(Creatures_G*) override { ++Ended; }
    void RtcStarted(const Name_Z& rtc) override { Started.push_back(rtc.GetID()); }
    void RtcShut(const Name_Z& rtc) override { Shut.push_back(rtc.GetID()); }
    s32 Ended = 0;
    std::vector<u32> Started, Shut;
};

class MiniGameToolsTest : public MiniGameTest {};

TEST_F(MiniGameToolsTest, KeywordLinesAreFoundByTheirFirstWordInAnyCase) {
    Build({{"VOL", nullptr, LevelObjectEntry::VOLUME, "rtcwin WIN_CUT\nMODE_FENWORTHMAKING\nRTCLOSE  LOSE_CUT extra", "MissionVolumeAgent_G"}});
    Node_Z* node = Named("VOL");
    char value[16];
    EXPECT_TRUE(MiniGameTools_G::FindLine(node, "RTCWIN", value, sizeof value));
    EXPECT_STREQ(value, "WIN_CUT");
    EXPECT_TRUE(MiniGameTools_G::FindLine(node, "Mode_FenworthMaking"));
    EXPECT_TRUE(MiniGameTools_G::FindLine(node, "RTCLOSE", value, 5));
    EXPECT_STREQ(value, "LOSE");  // cut to its capacity
    EXPECT_FALSE(MiniGameTools_G::FindLine(node, "MODE_HEIST", value, sizeof value));
    EXPECT_STREQ(value, "");
    EXPECT_FALSE(MiniGameTools_G::FindLine(node, "WIN_CUT"));  // a second word is no keyword
    EXPECT_FALSE(MiniGameTools_G::FindLine(nullptr, "RTCWIN"));
}

TEST_F(MiniGameToolsTest, NodeParametersStopAtTheFirstGapAndAtCapacityWithOneReport) {
    Build({{"A"}, {"B"}, {"C"}, {"D"}});
    const struct {
        std::vector<const char*> nodes;
        s32 capacity, count, reports;
    } cases[] = {
        {{"A", "B", "C"}, 8, 3, 0},
        {{"A", "B", "C", "D"}, 3, 3, 1},
        {{"A", "B", "C"}, 3, 3, 0},
        {{}, 8, 0, 0},
    };
    s32 n = 0;
    for (const auto& k : cases) {
        const std::string name = "LIST" + std::to_string(n++);
        LevelObjectEntry e{name.c_str(), nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"};
        e.Nodes = k.nodes;
        Build({e});
        Node_Z* table[8] = {};
        AssertCapture capture;
        EXPECT_EQ(MiniGameTools_G::ReadNodeParams(AgentOn<VolumeAgent_Z>(name), table, k.capacity, "test list"), k.count) << name;
        EXPECT_EQ(static_cast<s32>(capture.records.size()), k.reports) << name;
        for (s32 i = 0; i < k.count; ++i) EXPECT_EQ(table[i], Named(k.nodes[static_cast<size_t>(i)])) << name;
    }
}

TEST_F(MiniGameToolsTest, PageTextsAreFormattedWithTypedArgumentsAndARefusedFormatIsEmpty) {
    Language_Z::ResetForTests();
    Language_Z::LangLoaded = 0;
    char text1[] = "%d / %d", text2[] = "%n oops", text3[] = "caf\xC3\xA9 %s";
    AddString(9651, text1);
    AddString(9652, text2);
    AddString(9653, text3);
    const VsprintfArg_Z two[] = {VsprintfArg_Z::FromInt(1), VsprintfArg_Z::FromInt(5)};
    char out[32];
    EXPECT_TRUE(MiniGameTools_G::FormatText(out, sizeof out, 9651, two, 2));
    EXPECT_STREQ(out, "1 / 5");
    AssertCapture capture;
    EXPECT_FALSE(MiniGameTools_G::FormatText(out, sizeof out, 9652, two, 2));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(MiniGameTools_G::FormatText(out, sizeof out, 9652, two, 2));
    EXPECT_EQ(static_cast<s32>(capture.records.size()), 1);  // reported once
    EXPECT_EQ(MiniGameTools_G::RefusedFormatReports, 1);
    const VsprintfArg_Z word[] = {VsprintfArg_Z::FromText("x")};
    EXPECT_TRUE(MiniGameTools_G::FormatText(out, 5, 9653, word, 1));
    EXPECT_STREQ(out, "caf");  // the é would be cut in half
    Language_Z::ResetForTests();
}

TEST_F(MiniGameToolsTest, TheHerosStaticActionEndsAfterItsTimeAndTellsTheMissions) {
    Build({{"VOL", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    Hero();
    auto* m = Begin<ToolsProbeMission>("VOL", MISSION_TYPE_CUTTINGPOTATOES);
    ASSERT_NE(m, nullptr);
    ActionTime = 0.1f;
    ASSERT_TRUE(MiniGameTools_G::PlayStaticAction(351, true));
    EXPECT_EQ(MiniGameTools_G::HeroAnim(), 351);
    EXPECT_TRUE(MiniGameTools_G::HeroInStaticAction());
    Step(0.02f, 4);
    EXPECT_EQ(m->Ended, 0);
    MiniGameTools_G::PlayStaticAction(352, false);  // written again: starts over
    Step(0.02f, 4);
    EXPECT_EQ(m->Ended, 0);
    Step(0.02f, 2);
    EXPECT_EQ(m->Ended, 1);
    EXPECT_FALSE(MiniGameTools_G::HeroInStaticAction());
    EXPECT_EQ(Actions, (std::vector<s32>{351, 352}));
}

TEST_F(MiniGameToolsTest, SoundsLastTheirScriptedTimeAndCutscenesReachTheMissions) {
    Build({{"VOL", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    auto* m = Begin<ToolsProbeMission>("VOL", MISSION_TYPE_CUTTINGPOTATOES);
    ASSERT_NE(m, nullptr);
    Durations[110] = 0.1f;
    MiniGameTools_G::PlaySound(m, 110);
    MiniGameTools_G::PlaySound(m, 33);
    EXPECT_TRUE(MiniGameTools_G::IsSoundPlaying(m, 110));
    Step(0.02f, 5);
    EXPECT_FALSE(MiniGameTools_G::IsSoundPlaying(m, 110));
    EXPECT_TRUE(MiniGameTools_G::IsSoundPlaying(m, 33));
    MiniGameTools_G::StopSound(m, 33);
    EXPECT_FALSE(MiniGameTools_G::IsSoundPlaying(m, 33));
    EXPECT_EQ(Played, (std::vector<s32>{110, 33}));
    RtcStart("RTC_WIN");
    RtcEnd("RTC_WIN");
    EXPECT_EQ(m->Started, (std::vector<u32>{Name_Z("RTC_WIN").GetID()}));
    EXPECT_EQ(m->Shut.size(), 1u);
}

TEST_F(MiniGameToolsTest, MaterialsAreTheVolumesEntriesInOrder) {
    Build({{"VOL", nullptr, LevelObjectEntry::VOLUME, nullptr, "MissionVolumeAgent_G"}});
    const auto mats = Materials("VOL", 3);
    auto* v = AgentOn<MissionVolumeAgent_G>("VOL");
    ASSERT_EQ(v->GetNbMaterial(), 3);
    for (s32 i = 0; i < 3; ++i) EXPECT_EQ(v->GetMaterial(i).GetPtr(), mats[static_cast<size_t>(i)]);
}

}  // namespace
