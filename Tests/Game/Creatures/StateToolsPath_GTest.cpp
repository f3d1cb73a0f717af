// A creature's path through the speed tools depends only on its scripted input and the fixed
// step: a test state set (WAIT, then WALK on the stick through the walking update, FALL through the
// jumping update) walks a creature over a floor, a slope and a ledge for 1,000 frames at 1/50 s,
// and the positions, speeds and states are equal bit for bit between runs, also with every core
// busy and in a second process of the test program; no engine allocation after the first frame.
// Two walks: one on the test's own ground profile with a pad script (the path is the tools'
// alone), and one fed through the real input path across CreatureWorld's level, collided by the
// game's move pass.
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Engine/Wii/RVInput_Z.h"
#include "Game/Framework/GameCommandHandlers_G.h"
#include "Game/Services/CInputDef_G.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Game/Creatures/StateToolsFixture.h"
#include "Tests/Support/CreatureWorld.h"
#include "Tests/Support/BusyCores.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {
// The ground height under x: a floor to 4, a slope rising 0.5 per unit to 8, a plateau to 12, then
// a ledge 3 lower.
f32 PathGround(f32 x) {
    if (x < 4.0f) return 0.0f;
    if (x < 8.0f) return 0.5f * (x - 4.0f);
    if (x < 12.0f) return 2.0f;
    return -1.0f;
}

// What the collision pass would do: move by the speed, stand on the ground, report contact.
void PathPlace(CreaturesMove_G* c, f32 dt) {
    Vec3f p = c->FastNode->GetWorldTranslation() + c->TotalSpeed * dt;
    const f32 g = PathGround(p.x);
    const bool contact = p.y <= g + 0.01f;
    if (p.y < g) p.y = g;
    c->SetEffectiveSpeed(c->TotalSpeed);
    if (contact) {
        c->Flags |= static_cast<u64>(TOOL_HIGH_GROUND_CONTACT) << 32;
        const f32 slope = p.x >= 4.0f && p.x < 8.0f ? 0.5f : 0.0f;
        const f32 len = std::sqrt(1.0f + slope * slope);
        c->GroundNormal = Vec3f(-slope / len, 1.0f / len, 0.0f);
        if (c->EffectiveSpeed.y < 0.0f) c->EffectiveSpeed.y = 0.0f;
    } else {
        c->Flags &= ~(static_cast<u64>(TOOL_HIGH_GROUND_CONTACT) << 32);
    }
    c->GroundWork2 = p.y - g;
    c->VerySmoothEffectiveSpeed = c->EffectiveSpeed;
    c->FastNode->SetTranslation(p);
    c->FastNode->Changed();
    c->FastNode->Update();
}

s32 PathNone(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 PathInit(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->SetCurrentState(WAIT);
    return 0;
}
s32 PathWait(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->RunForce = VEC3F_NULL;
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    PathPlace(c, dt);
    if (pad.Stick * pad.Stick > 0.01f) c->SetCurrentState(WALK);
    return 0;
}
s32 PathWalk(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    c->RunForce = pad.Stick;
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    PathPlace(c, dt);
    if (PST_TOOLS_IsFalling(c, false)) c->SetCurrentState(FALL);
    else if (pad.Stick * pad.Stick <= 0.01f) c->SetCurrentState(WAIT);
    return 0;
}
s32 PathFall(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    c->RunForce = pad.Stick;
    PST_TOOLS_UpdateJumpSpeed(c, dt, VEC3F_NULL, false);
    PathPlace(c, dt);
    if (PST_TOOLS_IsGroundUnderFeetNow(c)) c->SetCurrentState(WAIT);
    return 0;
}

const StateFunc_G* PathStates() {
    static StateFunc_G table[MOVE_STATE_COUNT];
    for (StateFunc_G& f : table) f = &PathNone;
    table[INIT] = &PathInit;
    table[WAIT] = &PathWait;
    table[WALK] = &PathWalk;
    table[FALL] = &PathFall;
    return table;
}

// One frame's record: position, speed and state, compared by their bits.
struct PathFrame {
    u32 Bits[7];
    bool operator==(const PathFrame&) const = default;
};

// A 64-bit FNV-1a digest of every frame's bits, as text.
std::string PathDigest(const std::vector<PathFrame>& frames) {
    u64 h = 14695981039346656037ull;
    for (const PathFrame& f : frames)
        for (u32 w : f.Bits)
            for (s32 b = 0; b < 4; ++b) {
                h ^= (w >> (8 * b)) & 0xFFu;
                h *= 1099511628211ull;
            }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The digest that the named test of this program prints after marker in a second process of it;
// empty when it could not be run.
std::string PathDigestOfSecondProcess(const char* test = "StateToolsPathTest.DigestForASecondProcess",
                                      const char* marker = "PATH-DIGEST ") {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    self[n] = 0;
    const std::string command = std::string("'") + self + "' --gtest_filter=" + test + " 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return "";
    std::string out;
    const std::string mark(marker);
    char line[256];
    while (std::fgets(line, sizeof line, child)) {
        const std::string l(line);
        const size_t at = l.find(mark);
        if (at != std::string::npos) out = l.substr(at + mark.size(), 16);
    }
    pclose(child);
    return out;
}
}  // namespace

class StateToolsPathTest : public StateToolsTest {
protected:
    // 1,000 frames: still for 20, then the stick along +x (three quarters, then full), a pause, on.
    void Script() {
        Pads.assign(1000, PCommand_Z{});
        for (s32 i = 20; i < 1000; ++i) Pads[i].Stick = Vec3f(i < 300 ? 0.75f : 1.0f, 0.0f, 0.02f * std::sin(0.01f * i));
        for (s32 i = 400; i < 430; ++i) Pads[i].Stick = VEC3F_NULL;
    }
    std::vector<PathFrame> Run(ZAllocSpy* spy = nullptr) {
        Param(103, 9.81f);
        Param(TOOL_PARAM_GROUND_TOLERANCE, 0.05f);
        Script();
        ScriptedPadSource::Next = 0;
        CreaturesMove_G* m = MoveOf(NewCreature());
        std::vector<PathFrame> out;
        if (!m) return out;
        m->InitStateFuncs(PathStates());
        m->RunSpeed = 3.0f;
        m->RunSpeedComputed = true;
        m->UpdateFastPtrs();
        out.reserve(1000);
        for (s32 i = 0; i < 1000; ++i) {
            if (i == 1 && spy) {
                SeenBefore = spy->Calls.size();
                spy->Calls.clear();
            }
            Frame(m);
            const Vec3f p = m->FastNode->GetWorldTranslation();
            const Vec3f& s = m->TotalSpeed;
            out.push_back({{std::bit_cast<u32>(p.x), std::bit_cast<u32>(p.y), std::bit_cast<u32>(p.z), std::bit_cast<u32>(s.x),
                            std::bit_cast<u32>(s.y), std::bit_cast<u32>(s.z), static_cast<u32>(m->GetCurrentState())}});
        }
        return out;
    }
    size_t SeenBefore = 0;
};

TEST_F(StateToolsPathTest, PathDependsOnlyOnInputAndStep) {
    std::vector<PathFrame> first;
    {
        ZAllocSpy spy;
        first = Run(&spy);
        EXPECT_GT(SeenBefore, 0u);  // the spy sees the creature being made
        EXPECT_TRUE(spy.Calls.empty()) << spy.Calls.size() << " allocations after the first frame";
    }
    ASSERT_EQ(first.size(), 1000u);
    // The path crossed the floor, climbed the slope, walked off the ledge and landed below.
    bool sawWalk = false, sawFall = false;
    f32 maxY = -100.0f;
    for (const PathFrame& f : first) {
        sawWalk |= f.Bits[6] == static_cast<u32>(WALK);
        sawFall |= f.Bits[6] == static_cast<u32>(FALL);
        maxY = std::fmax(maxY, std::bit_cast<f32>(f.Bits[1]));
    }
    EXPECT_TRUE(sawWalk);
    EXPECT_TRUE(sawFall);
    EXPECT_FLOAT_EQ(maxY, 2.0f);
    EXPECT_GT(std::bit_cast<f32>(first.back().Bits[0]), 12.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<f32>(first.back().Bits[1]), -1.0f);
    EXPECT_EQ(first[10].Bits[6], static_cast<u32>(WAIT));

    EXPECT_EQ(Run(), first);
    std::vector<PathFrame> busy;
    {
        BusyCores load;
        busy = Run();
    }
    EXPECT_EQ(busy, first);
    EXPECT_EQ(PathDigestOfSecondProcess(), PathDigest(first));
}

// Run by the test above in a second process: prints the digest of the same run.
TEST_F(StateToolsPathTest, DigestForASecondProcess) {
    const std::vector<PathFrame> frames = Run();
    ASSERT_EQ(frames.size(), 1000u);
    std::printf("PATH-DIGEST %s\n", PathDigest(frames).c_str());
}

// The same walk through the real input path and the real level: a scripted remote (the pad
// stand-in's script) read by the remotes' input manager, the game's input action map with its four
// direction actions bound by a binding script of the test ("InputDefAdd" lines run by the
// console), and a pad filler standing in for the player's pad: the stick from the four actions,
// Move from a camera looking along +z (stick right is +x, stick up is +z). The creature stands on
// CreatureWorld's ledge, walks off it, crosses the floor past the wall, climbs the slope, walks off
// its top and lands on the floor below; the game's move pass collides it with the level.
namespace {
s32 InputPathNone(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
s32 InputPathInit(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->SetCurrentState(WAIT);
    return 0;
}
bool InputPathStick(const PCommand_Z& pad) { return pad.Stick * pad.Stick > 0.01f; }
s32 InputPathWait(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    if (PST_TOOLS_IsFalling(c, false)) c->SetCurrentState(FALL);
    else if (InputPathStick(pad)) c->SetCurrentState(WALK);
    return 0;
}
s32 InputPathWalk(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) return 0;
    PST_TOOLS_UpdateWalkSpeed(c, dt, 1.0f, false);
    if (PST_TOOLS_IsFalling(c, false)) c->SetCurrentState(FALL);
    else if (!InputPathStick(pad)) c->SetCurrentState(WAIT);
    return 0;
}
s32 InputPathFall(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    PST_TOOLS_UpdateJumpSpeed(c, dt, VEC3F_NULL, false);
    if (PST_TOOLS_IsGroundUnderFeetNow(c)) c->SetCurrentState(WAIT);
    return 0;
}
const StateFunc_G* InputPathStates() {
    static StateFunc_G table[MOVE_STATE_COUNT];
    for (StateFunc_G& f : table) f = &InputPathNone;
    table[INIT] = &InputPathInit;
    table[WAIT] = &InputPathWait;
    table[WALK] = &InputPathWalk;
    table[FALL] = &InputPathFall;
    return table;
}

// The binding script: the four direction actions on the nunchuk stick's four directions.
const char* const kInputPathBindings[] = {
    "InputDefAdd LEFT_ACTION ANALOG_LEFT",
    "InputDefAdd RIGHT_ACTION ANALOG_RIGHT",
    "InputDefAdd UP_ACTION ANALOG_UP",
    "InputDefAdd DOWN_ACTION ANALOG_DOWN",
};

// The remote's script, 1,000 frames: still, then up off the ledge, left past the wall along the
// floor, left and down toward the slope, left up the slope and off its top, still again.
const char* const kInputPathScript =
    "20*.\n"
    "40*stick=0,1\n"
    "260*stick=-1,0\n"
    "60*stick=-0.7,-0.7\n"
    "255*stick=-1,0\n"
    "365*.\n";

uint32_t gInputPathFrame = 0;
uint32_t InputPathClock() { return gInputPathFrame; }
}  // namespace

class InputPathTest : public CreatureWorldTest {
protected:
    // Each run builds its own program state (SetUp and TearDown of the fixtures happen in Run).
    void SetUp() override {}
    void TearDown() override {}

    void InputUp() {
        VIHostReset();
        PADHostReset();
        KillHomeButtonMgr();
        gInputPathFrame = 0;
        PADHostSetFrameClock(InputPathClock);
        ASSERT_TRUE(Input.Init());
        gData.InputMgr = &Input;
        Map.InitInputs(&Input);
        ASSERT_GE(Map.ActionContext, 0);
        gData.Cons = new Console_Z;
        gData.Cons->Init();
        gData.Cons->AddCommand("InputDefAdd", GameCmd::InputDefAdd, "");
        for (const char* line : kInputPathBindings) gData.Cons->InterpCommand(line, 0);
        Live = Input.SetActionContext(Map.ActionContext, 0);
        ASSERT_GE(Live, 0);
        ASSERT_GE(Input.UseActionContext(Live, -1, 0), 0);
        std::string error;
        ASSERT_TRUE(PADHostSetScriptText(kInputPathScript, error)) << error;
        ASSERT_EQ(PADHostGetScriptFrames(), 1000u);
    }
    void InputDown() {
        Input.Shut();
        PADHostReset();
        KillHomeButtonMgr();
        delete gData.Cons;
        gData.Cons = nullptr;
        gData.InputMgr = nullptr;
    }
    f32 ActionOutput(s32 row) { return Input.GetInputAction(Live, static_cast<u32>(Map.ActionHandle[row]))->Output; }
    // The pad filler: the frame's pad from the four direction actions.
    void FillPad() {
        PCommand_Z& pad = Pads[0];
        pad = PCommand_Z{};
        const f32 x = ActionOutput(INPUTDEF_RIGHT_ACTION) - ActionOutput(INPUTDEF_LEFT_ACTION);
        const f32 z = ActionOutput(INPUTDEF_UP_ACTION) - ActionOutput(INPUTDEF_DOWN_ACTION);
        pad.Stick = Vec3f(x, 0.0f, z);
        pad.Move = Vec3f(x, 0.0f, z);
        ScriptedPadSource::Next = 0;
    }

    struct Walk {
        std::vector<PathFrame> Frames;
        std::vector<u32> Ground;  // the ground flags of each frame
    };
    Walk Run(ZAllocSpy* spy = nullptr) {
        Walk out;
        CreatureWorldTest::SetUp();
        // The game's world, given to its objects container too: the move pass collides with the level.
        if (Game_Z* g = Game) g->SetGameWorld(World, "LEVEL");
        InputUp();
        ParameterValues[CREATURE_PARAM_BASE + 100] = 2.0f;
        ParameterValues[CREATURE_PARAM_BASE + 101] = 3.0f;
        ParameterValues[CREATURE_PARAM_BASE + 102] = 4.0f;
        ParameterValues[CREATURE_PARAM_BASE + 103] = 9.81f;
        ParameterValues[CREATURE_PARAM_BASE + TOOL_PARAM_GROUND_TOLERANCE] = 0.05f;
        Pads.assign(1, PCommand_Z{});
        CreaturesMove_G* m = Rigged("Player_G", Vec3f(14.0f, 1.0f, 3.0f));
        // The level's grid room, as a loaded level has it for its movers: a wide node filed over the
        // level and moved out of it again leaves its grid entries free.
        Node_Z* room = CreatureNode("GRIDROOM", false);
        Level.Put(room, Vec3f(0, 0, 0));
        room->GetObject()->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 25.0f));
        room->Changed();
        room->Update();
        room->SetTranslation(Vec3f(1000, 0, 1000));
        room->Changed();
        room->Update();
        if (m) {
            m->InitStateFuncs(InputPathStates());
            m->RunSpeed = 5.0f;
            m->RunSpeedComputed = true;
            out.Frames.reserve(1000);
            out.Ground.reserve(1000);
            for (s32 i = 0; i < 1000; ++i) {
                if (i == 1 && spy) {
                    SeenBefore = spy->Calls.size();
                    spy->Calls.clear();
                }
                Input.UpdateInput(Dt);
                FillPad();
                Step(m);
                // The creature's script would take the collision pass's messages; this agent runs none.
                m->FastAgent->FlushAllMessages(false);
                DrawHomeButtonMgr();
                ++gInputPathFrame;
                const Vec3f p = m->FastNode->GetWorldTranslation();
                const Vec3f& v = m->TotalSpeed;
                out.Frames.push_back({{std::bit_cast<u32>(p.x), std::bit_cast<u32>(p.y), std::bit_cast<u32>(p.z),
                                       std::bit_cast<u32>(v.x), std::bit_cast<u32>(v.y), std::bit_cast<u32>(v.z),
                                       static_cast<u32>(m->GetCurrentState())}});
                out.Ground.push_back(m->GroundFlags);
            }
            if (spy) AfterFirstFrame = spy->Calls.size();
        }
        for (s32 i = 0; i < 300; ++i) ParameterValues[CREATURE_PARAM_BASE + i] = 0.0f;
        InputDown();
        CreatureWorldTest::TearDown();
        return out;
    }
    static f32 F(u32 bits) { return std::bit_cast<f32>(bits); }

    RVInput_Z Input;
    CInputDef_G Map;
    s32 Live = -1;
    size_t SeenBefore = 0, AfterFirstFrame = 0;
};

TEST_F(InputPathTest, AWalkFedByTheRemoteDependsOnlyOnItsInputAndTheStep) {
    Walk first;
    {
        ZAllocSpy spy;
        first = Run(&spy);
        EXPECT_GT(SeenBefore, 0u);  // the spy sees the level and the creature being made
        EXPECT_EQ(AfterFirstFrame, 0u) << "engine allocations after the first frame";
    }
    ASSERT_EQ(first.Frames.size(), 1000u);
    const auto at = [&](size_t i, s32 k) { return F(first.Frames[i].Bits[k]); };
    const auto state = [&](size_t i) { return static_cast<MOVE_STATES>(first.Frames[i].Bits[6]); };
    // Standing still on the ledge, then walking along +z on the stick pushed up.
    EXPECT_EQ(state(10), WAIT);
    EXPECT_EQ(first.Ground[10], CreatureWorld::LEDGE);
    EXPECT_FLOAT_EQ(at(10, 1), 1.0f);
    EXPECT_EQ(state(40), WALK);
    EXPECT_GT(at(40, 2), 3.5f);
    EXPECT_FLOAT_EQ(at(40, 0), 14.0f);
    // Off the ledge: falling, then walking on the floor along -x past the wall.
    bool fellOffLedge = false, onFloor = false, onSlope = false;
    f32 top = -100.0f;
    for (size_t i = 0; i < first.Frames.size(); ++i) {
        fellOffLedge |= i < 100 && state(i) == FALL && at(i, 1) < 0.99f;
        onFloor |= state(i) == WALK && first.Ground[i] == CreatureWorld::FLOOR && at(i, 0) < 5.0f && at(i, 0) > -15.0f;
        onSlope |= first.Ground[i] == CreatureWorld::SLOPE;
        top = std::fmax(top, at(i, 1));
    }
    EXPECT_TRUE(fellOffLedge);
    EXPECT_TRUE(onFloor);
    EXPECT_TRUE(onSlope);
    EXPECT_GT(top, 4.9f);  // up the slope to its top (5)
    // Off the slope's top and down on the floor beyond it, standing still.
    EXPECT_EQ(state(999), WAIT);
    EXPECT_FLOAT_EQ(at(999, 1), 0.0f);
    EXPECT_LT(at(999, 0), -30.0f);
    EXPECT_GT(at(999, 0), -40.0f);
    EXPECT_EQ(first.Ground[999], CreatureWorld::FLOOR);

    EXPECT_EQ(Run().Frames, first.Frames);
    Walk busy;
    {
        BusyCores load;
        busy = Run();
    }
    EXPECT_EQ(busy.Frames, first.Frames);
    EXPECT_EQ(PathDigestOfSecondProcess("InputPathTest.DigestForASecondProcess", "INPUT-PATH-DIGEST "), PathDigest(first.Frames));
}

// Run by the test above in a second process: prints the digest of the same walk.
TEST_F(InputPathTest, DigestForASecondProcess) {
    const Walk walk = Run();
    ASSERT_EQ(walk.Frames.size(), 1000u);
    std::printf("INPUT-PATH-DIGEST %s\n", PathDigest(walk.Frames).c_str());
}
// (Here because this program's allocation spy lives in this file.) The player's extras, head and
// pelvis and the creatures' frames allocate nothing once running: 1,000 frames of two players on a
// character skeleton and 50 creatures.
#include "Tests/Game/Creatures/CreatureBonesFixture.h"

namespace {
class CreatureExtrasAllocTest : public CreatureBonesTest {};

TEST_F(CreatureExtrasAllocTest, TwoPlayersAndFiftyCreaturesAllocateNothingAfterTheFirstFrame) {
    std::vector<CreaturesMove_G*> players, others;
    for (s32 i = 0; i < 2; ++i) {
        Player_G* p = NewBodyCreature<Player_G>("Player_G", Vec3f(static_cast<f32>(i), 0, 0));
        ASSERT_NE(p, nullptr);
        if (CreaturesBoneManip* b = ManipOf(p)) {
            b->AddBone(82);
            b->AddBone(94);
        }
        players.push_back(p->GetCreatureMove());
    }
    for (s32 i = 0; i < 50; ++i) {
        Creatures_G* c = NewCreature("Creatures_G", false, "CROWD", false);
        ASSERT_NE(c, nullptr);
        others.push_back(c->GetCreatureMove());
    }
    ZAllocSpy spy;
    for (s32 frame = 0; frame < 1000; ++frame) {
        if (frame == 1) spy.Calls.clear();
        for (CreaturesMove_G* m : players) {
            m->Speed = Vec3f(0, frame % 100 < 50 ? -1.0f : 0.0f, 0);
            if (frame % 300 == 0) m->StartFlashing(2.0f);
            Frame(m);
            // What the states and the collision pass would have left.
            m->SetCurrentState(WALK);
            m->GroundNormalBelow = Vec3f(0.3f, 0.9539392f, 0);
            m->InputDirection = Vec3f(std::sin(0.01f * static_cast<f32>(frame)), 0, 1);
            m->OrientPelvisFromGround(Dt);
            m->OrientHead(Dt);
            if (CreaturesBoneManip* b = m->GetBoneManip()) b->Update(Dt);
        }
        for (CreaturesMove_G* m : others) Frame(m);
    }
    EXPECT_TRUE(spy.Calls.empty()) << spy.Calls.size() << " allocations after the first frame";
    // The extras did run: the look into the turn moved, the pelvis tilted, a blinking ran.
    EXPECT_NE(players[0]->HeadWork, 0.0f);
    EXPECT_GT(players[0]->PelvisWork, 0.0f);
    EXPECT_TRUE(players[1]->Flashing);
}
}  // namespace
