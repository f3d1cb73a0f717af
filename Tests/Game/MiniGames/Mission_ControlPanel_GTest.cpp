// Mission_ControlPanel: the panel read from its station volume (levers with their switches,
// standing positions, animated nodes, lights, capacities), the strafe rules, the flick latches,
// the points with their lights, animated nodes and sounds, the shuffle, the twelfth point's end
// delay with the heist's added time, the step speed, and levers out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Creatures/MoveStates_G.h"
#include "Game/Items/IT_Switch.h"
#include "Game/MiniGames/Mission_ControlPanel.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Tests/Game/Missions/ObjectiveMissionFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {
class ScriptedPanel : public Mission_ControlPanel {
public:
    ControlPanelInput ReadInput() override { return In; }
    void MissionSuccess() override { ++Successes; }
    ControlPanelInput In;
    s32 Successes = 0;
};

class ControlPanelTest : public ObjectiveMissionTest {
protected:
    void SetUp() override {
        ObjectiveMissionTest::SetUp();
        IT_Switch::Instances().Flush();
    }
    void TearDown() override {
        ObjectiveMissionTest::TearDown();
        IT_Switch::Instances().Flush();
    }
    // A lever node under the panel with its switch of that many positions.
    void Lever(const std::string& name, s32 positions) {
        Build({{name.c_str(), "CPV", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
        Node_Z* node = Named(name);
        const std::string line = "SETMAXPOS " + std::to_string(positions);
        GiveLod(node, line.c_str());
        auto* s = dynamic_cast<IT_Switch*>(scripts->NewAgent(Name_Z("IT_Switch"), nullptr).GetPtr());
        ASSERT_NE(s, nullptr);
        Node_ZHdl h = H(node);
        s->UseNode(h);
        node->SetAgent(Agent_ZHdl(s->GetHandle()));
        s->RegisterWithGame(Game);
    }
    // The panel: levers of those position counts, standing positions 2 m apart, lights and
    // animated nodes, and the volume's lines.
    ScriptedPanel* Panel(const std::vector<s32>& levers, s32 positions, s32 lights, s32 animNodes, const char* lines = nullptr) {
        Hero();
        using E = LevelObjectEntry;
        Build({{"CPV", nullptr, E::VOLUME, lines, "MissionVolumeAgent_G", Vec3f(0, 0, 0)}});
        Build({{"CAMERA_POS", "CPV", E::NODE, nullptr, nullptr, Vec3f(0, 2, -5)}, {"CAMERA_TARGET", "CPV", E::NODE, nullptr, nullptr, Vec3f(0, 1, 5)}});
        Names.clear();
        for (size_t i = 0; i < levers.size(); ++i) Lever("LEVER" + std::to_string(i), levers[i]);
        std::vector<std::string> pos, anim;
        for (s32 i = 0; i < positions; ++i) {
            pos.push_back("POS" + std::to_string(i));
            Build({{pos.back().c_str(), "CPV", E::NODE, nullptr, nullptr, Vec3f(2.0f * static_cast<f32>(i), 0, 0)}});
        }
        for (s32 i = 0; i < animNodes; ++i) {
            anim.push_back("ANIM" + std::to_string(i));
            Build({{anim.back().c_str(), "CPV", E::NODE, nullptr, nullptr, Vec3f(0, 3, 0)}});
        }
        Build({{"DEFINITION_BOUTONS", "CPV", E::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
        for (s32 i = lights - 1; i >= 0; --i) Build({{("LIGHT" + std::to_string(i)).c_str(), "DEFINITION_BOUTONS", E::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
        auto holder = [&](const char* name, const std::vector<std::string>& names) {
            LevelObjectEntry e{name, "CPV", E::VOLUME, nullptr, "MissionVolumeAgent_G", Vec3f(0, -10, 0)};
            for (const std::string& n : names) e.Nodes.push_back(n.c_str());
            Build({e});
        };
        std::vector<std::string> leverNames;
        for (size_t i = 0; i < levers.size(); ++i) leverNames.push_back("LEVER" + std::to_string(i));
        holder("DEFINITION_SWITCH", leverNames);
        holder("DEFINITION_DUMMYPOS", pos);
        holder("DEFINITION_ANIMNODE", anim);
        auto* v = AgentOn<MissionVolumeAgent_G>("CPV");
        v->AddedTime = 9.0f;
        return Begin<ScriptedPanel>("CPV", MISSION_TYPE_CONTROLPANEL);
    }
    CreaturesMove_G* Move() { return Hero()->GetCreatureMove(); }
    void Wait() { Move()->SetCurrentState(CONTROLPANEL_WAIT); }
    // Brings the wanted positions to the levers' present ones (a match at the next frame).
    void Match(ScriptedPanel* m) {
        for (s32 i = 0; i < m->LeverCount(); ++i) m->WantedPos[i] = m->LeverPos(i);
    }
    // Frames until the shuffle is over.
    void EndShuffle(ScriptedPanel* m) {
        for (s32 i = 0; i < 40 && m->Shuffling; ++i) m->Update(0.05f, false);
    }
    bool LightOut(s32 i) const { return Hidden(("LIGHT" + std::to_string(i)).c_str()); }
    std::vector<std::string> Names;
};
}  // namespace

TEST_F(ControlPanelTest, ThePanelIsReadFromItsVolume) {
    ScriptedPanel* m = Panel({3, 2, 4, 3, 3, 3}, 3, 16, 4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->LeverCount(), 6);
    EXPECT_EQ(m->GetPositionCount(), 3);
    EXPECT_EQ(m->PanelPosNodes.GetSize(), 3);
    EXPECT_EQ(m->LightCount, 16);
    EXPECT_EQ(m->AnimNodeCount, 4);
    EXPECT_EQ(m->PositionRange, 1) << "the smallest highest position";
    EXPECT_TRUE(m->Ready);
    EXPECT_TRUE(m->HeistMode);
    EXPECT_EQ(m->Score, 0);
    EXPECT_EQ(m->ScoreNeeded, 12);
    EXPECT_EQ(m->LeftLatch, -1);
    EXPECT_EQ(m->RightLatch, -1);
    for (s32 i = 0; i < 6; ++i) EXPECT_LE(m->WantedPos[i], 1);
    EXPECT_FALSE(m->PauseTimerInHeistOrFenworth());
}

TEST_F(ControlPanelTest, TheStrafeRules) {
    ScriptedPanel* m = Panel({3, 3, 3, 3, 3, 3}, 3, 16, 4);
    ASSERT_NE(m, nullptr);
    const struct {
        u8 At;
        f32 Left, Right;
        MOVE_STATES Then;
    } rows[] = {
        {0, 0.0f, 0.9f, CONTROLPANEL_STRAF_RIGHT}, {1, 0.0f, 0.9f, CONTROLPANEL_STRAF_RIGHT}, {2, 0.0f, 0.9f, CONTROLPANEL_WAIT},
        {0, 0.9f, 0.0f, CONTROLPANEL_WAIT},        {1, 0.9f, 0.0f, CONTROLPANEL_STRAF_LEFT},  {2, 0.9f, 0.0f, CONTROLPANEL_STRAF_LEFT},
        {1, 0.0f, 0.8f, CONTROLPANEL_WAIT},        {1, 0.8f, 0.0f, CONTROLPANEL_WAIT},
    };
    for (const auto& r : rows) {
        Wait();
        m->CurrentPanelIndex = r.At;
        m->Shuffling = true, m->ShuffleTimeLeft = 10.0f;  // no point scored meanwhile
        m->In = ControlPanelInput{};
        m->In.Left = r.Left, m->In.Right = r.Right;
        m->Update(0.02f, false);
        EXPECT_EQ(Move()->GetCurrentState(), r.Then) << int(r.At) << " " << r.Left << " " << r.Right;
    }
}

TEST_F(ControlPanelTest, AFlickFiresOnceAndOnlyThroughRest) {
    const struct {
        std::vector<f32> Acc;
        s32 Fired;
    } rows[] = {
        {{0.5f, 0.5f, 0.5f}, 0},                // never near rest: never armed
        {{-1.0f, 0.3f}, 1},                     // rest (1 + a = 0), then a flick
        {{-1.0f, 0.3f, 0.3f, 0.3f}, 1},         // held: once
        {{-1.0f, 0.3f, -1.0f, 0.3f}, 2},        // back through rest: again
        {{-1.04f, 0.21f}, 1},                   // |1 + a| just below 0.05; 1 + a just above 1.2
        {{-1.06f, 0.3f}, 0},                    // not near enough rest
        {{-1.0f, 0.19f}, 0},                    // not hard enough
    };
    for (const auto& r : rows) {
        s16 latch = -1;
        s32 fired = 0;
        for (f32 a : r.Acc) fired += Mission_ControlPanel::Flick(latch, a);
        EXPECT_EQ(fired, r.Fired) << r.Acc.size();
    }
    // In the frame: the remote throws the right lever, the nunchuk the left; the stick held stops both.
    ScriptedPanel* m = Panel({3, 3, 3, 3}, 2, 16, 4);
    ASSERT_NE(m, nullptr);
    m->Shuffling = true, m->ShuffleTimeLeft = 10.0f;
    auto frame = [&](f32 remote, f32 nunchuk, f32 stick) {
        Wait();
        m->In = ControlPanelInput{};
        m->In.RemoteY = remote, m->In.NunchukY = nunchuk, m->In.Left = stick;
        m->Update(0.02f, false);
    };
    frame(-1.0f, -1.0f, 0.0f);
    frame(0.5f, -1.0f, 0.0f);
    EXPECT_EQ(m->LeverPos(1), 1);
    EXPECT_EQ(m->LeverPos(0), 0);
    EXPECT_EQ(m->LastLeverAnim, 319) << "the right lever thrown from 0";
    frame(-1.0f, 0.5f, 0.0f);
    EXPECT_EQ(m->LeverPos(0), 1);
    EXPECT_EQ(m->LastLeverAnim, 321);
    frame(-1.0f, -1.0f, 0.0f);
    frame(0.5f, -1.0f, 0.0f);
    EXPECT_EQ(m->LastLeverAnim, 318) << "the right lever thrown from 1";
    m->LeftLatch = m->RightLatch = -1;
    frame(-1.0f, -1.0f, 0.3f);
    frame(0.5f, 0.5f, 0.3f);
    frame(0.5f, 0.5f, 0.0f);
    EXPECT_EQ(m->LeverPos(0), 1) << "the stick held: no arming, no throw";
    EXPECT_EQ(m->LeverPos(1), 2);
    // A lever at its highest position wraps to 0.
    frame(-1.0f, -1.0f, 0.0f);
    frame(0.5f, -1.0f, 0.0f);
    EXPECT_EQ(m->LeverPos(1), 0);
}

TEST_F(ControlPanelTest, PointsPutOutLightsStartNodesAndShuffle) {
    ScriptedPanel* m = Panel({2, 2, 2, 2, 2, 2}, 3, 16, 4);
    ASSERT_NE(m, nullptr);
    std::vector<s32> sounds;
    for (s32 point = 1; point <= 11; ++point) {
        Match(m);
        m->Update(0.02f, false);
        ASSERT_EQ(m->Score, point);
        sounds.push_back(m->LastPointSound);
        EXPECT_TRUE(m->Shuffling);
        // During the shuffle the wanted positions are drawn every frame and matches do not count.
        Match(m);
        m->Update(0.02f, false);
        EXPECT_EQ(m->Score, point);
        EndShuffle(m);
    }
    EXPECT_EQ(sounds, (std::vector<s32>{108, 108, 110, 108, 108, 110, 108, 108, 110, 108, 108}));
    EXPECT_EQ(m->NextAnimNode, 3);
    EXPECT_EQ(m->NextLight, 14);
    for (s32 i = 0; i < 14; ++i) EXPECT_TRUE(LightOut(i)) << i;
    EXPECT_FALSE(LightOut(14));
    // The twelfth point: lights 14 and 15 out, the last node started, then 0.5 s and the success.
    auto* heist = new Mission_Heist;
    ASSERT_TRUE(Missions()->AppendMission(heist));
    heist->StartMission();
    heist->TotalTime = 30.0f;
    Match(m);
    m->Update(0.02f, false);
    EXPECT_EQ(m->Score, 12);
    EXPECT_EQ(m->LastPointSound, 110);
    EXPECT_EQ(m->NextAnimNode, 4);
    EXPECT_TRUE(LightOut(15));
    EXPECT_FALSE(m->Shuffling);
    for (s32 i = 0; i < 23; ++i) m->Update(0.02f, false);
    EXPECT_EQ(m->Successes, 0);
    EXPECT_FLOAT_EQ(heist->TotalTime, 30.0f);
    for (s32 i = 0; i < 3; ++i) m->Update(0.02f, false);
    EXPECT_EQ(m->Successes, 1);
    EXPECT_EQ(m->State, 1);
    EXPECT_FLOAT_EQ(heist->TotalTime, 39.0f) << "the added time, once";
    EXPECT_TRUE(m->PauseTimerInHeistOrFenworth());
    for (s32 i = 0; i < 30; ++i) m->Update(0.02f, false);
    EXPECT_EQ(m->Successes, 1);
    EXPECT_FLOAT_EQ(heist->TotalTime, 39.0f);
}

TEST_F(ControlPanelTest, TheStepSpeed) {
    ScriptedPanel* m = Panel({3, 3, 3, 3, 3, 3}, 3, 0, 0);
    ASSERT_NE(m, nullptr);
    const struct {
        u8 From, To;
        f32 Time;
        bool Ok;
        f32 X;
    } rows[] = {{0, 1, 0.5f, true, 4.0f}, {2, 1, 0.25f, true, -8.0f}, {0, 2, 1.0f, true, 4.0f}, {0, 3, 1.0f, false, 0.0f}, {0, 1, 0.0f, false, 0.0f}};
    for (const auto& r : rows) {
        m->CurrentPanelIndex = r.From;
        Vec3f v(7, 7, 7);
        EXPECT_EQ(m->GetStrafSpeed(r.To, r.Time, &v), r.Ok);
        if (r.Ok) {
            EXPECT_FLOAT_EQ(v.x, r.X);
            EXPECT_FLOAT_EQ(v.y, 0.0f);
            EXPECT_FLOAT_EQ(v.z, 0.0f);
        } else {
            EXPECT_EQ(v, Vec3f(7, 7, 7));
        }
    }
}

TEST_F(ControlPanelTest, AnOddLeverCountAndAFarStartThrowNothingOutOfRange) {
    ScriptedPanel* m = Panel({3, 3, 3}, 3, 0, 0, "START_AT_DUMMY POS2");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CurrentPanelIndex, 2);
    EXPECT_EQ(m->GetPositionCount(), 1);
    m->Shuffling = true, m->ShuffleTimeLeft = 10.0f;
    for (f32 a : {-1.0f, 0.5f}) {
        Wait();
        m->In = ControlPanelInput{};
        m->In.RemoteY = a, m->In.NunchukY = a;
        m->Update(0.02f, false);
    }
    for (s32 i = 0; i < 3; ++i) EXPECT_EQ(m->LeverPos(i), 0) << i;
    m->CurrentPanelIndex = 1;  // lever 2 is there, lever 3 is not
    for (f32 a : {-1.0f, 0.5f}) {
        Wait();
        m->In = ControlPanelInput{};
        m->In.RemoteY = a, m->In.NunchukY = a;
        m->Update(0.02f, false);
    }
    EXPECT_EQ(m->LeverPos(2), 1);
}

TEST_F(ControlPanelTest, TablesStopAtTheirCapacityAndReportOnce) {
    AssertCapture captured;
    ScriptedPanel* m = Panel({3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 9, 18, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->LeverCount(), CONTROLPANEL_MAX_LEVERS);
    EXPECT_EQ(m->PanelPosNodes.GetSize(), CONTROLPANEL_MAX_POSITIONS);
    EXPECT_EQ(m->LightCount, CONTROLPANEL_MAX_LIGHTS);
    s32 reports = 0;
    for (const AssertRecord& r : captured.records) reports += r.message.find("Control panel") != std::string::npos;
    EXPECT_EQ(reports, 3);
}

#include "Tests/Support/ZAllocSpy.h"

namespace {

TEST_F(ControlPanelTest, AThousandFramesOfStrafesAndFlicksAllocateNothing) {
    ScriptedPanel* m = Panel({3, 3, 3, 3, 3, 3}, 3, 16, 4);
    ASSERT_NE(m, nullptr);
    EndShuffle(m);
    s32 scored = 0;
    std::vector<ZAllocCall> calls;
    {
        ZAllocSpy spy;
        for (s32 f = 0; f < 1000; ++f) {
            Wait();
            m->In = ControlPanelInput{};
            // A cycle of 8 frames: rest, a remote flick, rest, a nunchuk flick, then a strafe each way.
            switch (f % 8) {
                case 0: case 2: m->In.RemoteY = -1.0f, m->In.NunchukY = -1.0f; break;
                case 1: m->In.RemoteY = 0.5f, m->In.NunchukY = -1.0f; break;
                case 3: m->In.RemoteY = -1.0f, m->In.NunchukY = 0.5f; break;
                case 4: m->In.Right = 1.0f; break;
                case 6: m->In.Left = 1.0f; break;
                default: break;
            }
            // Every hundredth frame the wanted positions are met: a point, its light and sound.
            if (f % 100 == 50 && !m->Shuffling) Match(m);
            m->Update(0.02f, false);
            scored = m->Score;
        }
        calls = spy.Calls;
    }
    EXPECT_TRUE(calls.empty()) << calls.size() << " allocations, the first " << (calls.empty() ? "" : calls[0].Name);
    EXPECT_GT(scored, 3) << "the frames threw levers and scored";
}

}  // namespace
