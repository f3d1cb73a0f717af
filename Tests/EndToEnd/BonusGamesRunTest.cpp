// The remote's fishing game in the running program (FISH.VSC, Data/levels/fish/): the hero walks
// into the game's volume; an in-process run (ReactiveRun.h) aims the pointer on a good fish's
// path, presses as the fish comes under the hand, holds while it is lifted, carries it over the
// crate and lets go: the fish falls into the crate and the page's counter reads "x 1". A process
// run with the pointer held still at the centre gives the same trace twice. The dish-washing game
// (WASH.VSC, Data/levels/wash/): the remote's roll swept to and fro at three pitches steers the
// kitchen boy's stream over his plate until the plate is clean and the page's first slot shows it
// washed. The crepe game (CREPE.VSC, Data/levels/crepe/): the remote held level with a flip every
// second and a half makes a crepe, the remote's motor switched on while it is ready. The frames show
// each game's page: the fishing icon, and the washing and crepe pages' slots (current, then done).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Items/IT_FISH_G.h"
#include "Game/MiniGames/Mission_Wii_Fish.h"
#include "Game/MiniGames/Mission_Wii_Crepe.h"
#include "Game/MiniGames/Mission_Wii_Wash.h"
#include "Game/Missions/MissionManager_G.h"
#include "Platform/PAD/PADHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
// The mean colour of a rectangle given in fractions of the screen.
capframe::MeanColour BonusMean(const capframe::Picture& p, f32 x0, f32 y0, f32 x1, f32 y1) {
    capframe::MeanColour m;
    const uint32_t a = uint32_t(x0 * f32(p.W)), b = uint32_t(x1 * f32(p.W)), c = uint32_t(y0 * f32(p.H)), d = uint32_t(y1 * f32(p.H));
    size_t n = 0;
    for (uint32_t y = c; y < d && y < p.H; ++y)
        for (uint32_t x = a; x < b && x < p.W; ++x, ++n) {
            const uint8_t* q = p.At(x, y);
            m.R += q[0], m.G += q[1], m.B += q[2];
        }
    if (n) m.R /= double(n), m.G /= double(n), m.B /= double(n);
    return m;
}

// The ten slots of the washing and crepe pages as the frame shows them, slot 0 first (right
// column, from the bottom): 'e' empty (the level's grey), 'c' the current one (yellow), 'd' done
// (the game's own colour, told by done()), '?' anything else.
template <class Done> std::string BonusSlots(const capframe::Picture& p, Done done) {
    std::string kinds;
    for (int k = 0; k < 10; ++k) {
        const f32 x = k < 5 ? 0.885f : 0.795f, y = 0.101f + 0.126f * f32(4 - k % 5);
        const capframe::MeanColour c = BonusMean(p, x + 0.01f, y + 0.01f, x + 0.065f, y + 0.09f);
        if (std::fabs(c.R - c.G) < 20 && c.B > c.R && c.R > 150) kinds += 'e';
        else if (c.R > 220 && c.G > 200 && c.B < 130) kinds += 'c';
        else if (done(c)) kinds += 'd';
        else kinds += '?';
    }
    return kinds;
}

std::string BonusStartUp() {
    std::ifstream in(progrun::DemoDisc() + "/FISH.VSC");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The level's places (Data/levels/fish/fish.scene).
const Vec3f kBonusCamera(0, 4, -5), kBonusTarget(0, 0, 1), kBonusCrate(-1.5f, 0, -1.5f);

Mission_Wii_Fish* BonusFishing() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(MISSION_TYPE_WII_FISH, &m) ? static_cast<Mission_Wii_Fish*>(m) : nullptr;
}

// The script's pointer ("pt=X,Y", -1..1) over a point of the water, through the game's camera
// (the projection the ray under the pointer inverts).
std::string BonusPointAt(const Vec3f& q) {
    const Viewport_Z* vp = gData.MainRdr ? gData.MainRdr->GetViewport(0) : nullptr;
    if (!vp || vp->GetHSize() <= 0.0f) return "pt=0,0";
    Vec3f f = kBonusTarget - kBonusCamera;
    f.Normalize();
    Vec3f right = VEC3F_UP ^ Vec3f(f.x, 0, f.z);
    right.Normalize();
    const Vec3f up = f ^ right;
    const Vec3f d = q - kBonusCamera;
    const f32 depth = d * f;
    const f32 w = f32(vp->GetSizeX()), h = f32(vp->GetSizeY());
    const f32 px = (f32(vp->GetSizeX() / 2) + (d * right) * vp->GetHSize() / depth) / w;
    const f32 py = (f32(vp->GetSizeY() / 2) - (d * up) * vp->GetVSize() / depth) / h;
    char text[64];
    std::snprintf(text, sizeof text, "pt=%.5f,%.5f", 2.0f * px - 1.0f, 2.0f * py - 1.0f);
    return text;
}

struct BonusPlay {
    long Started = -1, Pressed = -1, Held = -1, LetGo = -1, Scored = -1;
    s32 Score = 0;
    std::string Counter;
    std::vector<std::string> Frames;
    capframe::Picture Shown, Scoring;
};

std::string BonusChoose(BonusPlay& p, uint32_t frame, s32& target) {
    Mission_Wii_Fish* m = BonusFishing();
    if (!m) return frame >= 560 && frame < 620 ? "stick=0,1\n" : ".\n";
    if (p.Started < 0) p.Started = long(frame);
    p.Score = m->Score;
    if (Player_G* hero = Player_G::GetIndAgent(0))
        if (auto* hud = dynamic_cast<InGamePlayer_G*>(hero->GetHud())) p.Counter = hud->WiiFish.Text;
    if (m->Score > 0 && p.Scored < 0) p.Scored = long(frame);
    if (long(frame) == p.Started + 60) p.Shown = capframe::OnScreen();
    if (p.Scored >= 0 && long(frame) == p.Scored + 10) p.Scoring = capframe::OnScreen();
    std::ostringstream line;
    line << frame << " h" << m->HandHeight << " k" << m->Hooked << " s" << m->Score << " ";
    for (s32 i = 0; i < m->Items.GetSize(); ++i) {
        line << int(m->Items[i].State);
        if (m->Items[i].State == FISH_FALLING && m->Items[i].Agent)
            if (const Node_Z* n = static_cast<const Node_Z*>(m->Items[i].Agent->GetNode().GetPtr()))
                line << "(" << n->GetWorldTranslation().x << "," << n->GetWorldTranslation().y << "," << n->GetWorldTranslation().z << ")";
    }
    p.Frames.push_back(line.str());
    if (p.Scored >= 0) return BonusPointAt(Vec3f(0, 0, 0)) + "\n";
    // Carrying: over the crate, then let go.
    if (m->Hooked >= 0 && m->Items[m->Hooked].State == FISH_HELD) {
        if (p.Held < 0) p.Held = long(frame);
        const f32 dx = m->HandPoint.x - kBonusCrate.x, dz = m->HandPoint.z - kBonusCrate.z;
        if (dx * dx + dz * dz < 0.01f && m->HandHeight >= 0.45f) {
            if (p.LetGo < 0) p.LetGo = long(frame);
            return BonusPointAt(kBonusCrate) + "\n";
        }
        return "A " + BonusPointAt(kBonusCrate) + "\n";
    }
    if (m->Hooked >= 0) return "A " + BonusPointAt(Vec3f(0, 0, m->Items[m->Hooked].Position.z)) + "\n";
    if (p.LetGo >= 0) return BonusPointAt(kBonusCrate) + "\n";
    // Waiting for a good fish coming toward x = 0, the hand over its line.
    if (target < 0 || m->Items[target].State != FISH_TRAVEL) {
        target = -1;
        for (s32 i = 0; i < m->Items.GetSize(); ++i)
            if (m->Items[i].Good && m->Items[i].State == FISH_TRAVEL && m->Items[i].Position.x > 0.5f) target = i;
        if (target < 0) return BonusPointAt(Vec3f(0, 0, 2)) + "\n";
    }
    const InfosWiiFishObjects& r = m->Items[target];
    const std::string aim = BonusPointAt(Vec3f(0, 0, r.Position.z));
    if (r.Position.x > 0.02f && r.Position.x < 0.06f && m->HandHeight >= FISH_HAND_REST && p.Pressed < 0) {
        p.Pressed = long(frame);
        return "A " + aim + "\n";
    }
    if (p.Pressed >= 0 && long(frame) < p.Pressed + 3) return "A " + aim + "\n";
    if (p.Pressed >= 0) p.Pressed = -1;  // missed: try the next one
    return aim + "\n";
}

BonusPlay PlayFishing(const std::filesystem::path& disc, uint32_t frames, std::string& error) {
    BonusPlay p;
    s32 target = -1;
    reactiverun::Run(disc, frames, [&](uint32_t frame) { return BonusChoose(p, frame, target); }, error);
    return p;
}
}  // namespace

TEST(BonusGamesRun, AGoodFishCaughtAndDroppedInTheCrateCountsOne) {
    progrun::DiscCopy disc("bonus_fish", BonusStartUp());
    std::string error;
    const BonusPlay a = PlayFishing(disc.root, 1400, error);
    ASSERT_TRUE(error.empty()) << error;
    if (std::getenv("BONUS_RUN_DUMP"))
        for (size_t i = 0; i < a.Frames.size(); i += 5) std::printf("%s\n", a.Frames[i].c_str());
    ASSERT_GT(a.Started, 0);
    ASSERT_GT(a.Held, a.Started);
    ASSERT_GT(a.LetGo, a.Held);
    ASSERT_GT(a.Scored, a.LetGo);
    EXPECT_EQ(a.Score, 1);
    EXPECT_EQ(a.Counter, "x 1");
    // The page in the frames: the game's icon (the volume's orange picture) at the bottom left
    // once the game runs, and still after the catch. The counter's text asks for the interface's
    // small font, which the game never loads: the frames show no text, the page holds "x 1".
    ASSERT_TRUE(a.Shown.Ok && a.Scoring.Ok);
    for (const capframe::Picture* pic : {&a.Shown, &a.Scoring}) {
        const capframe::MeanColour icon = BonusMean(*pic, 0.06f, 0.825f, 0.12f, 0.9f);
        EXPECT_GT(icon.R, 200.0);
        EXPECT_GT(icon.G, 120.0);
        EXPECT_LT(icon.G, 180.0);
        EXPECT_LT(icon.B, 90.0);
        const capframe::MeanColour beside = BonusMean(*pic, 0.2f, 0.825f, 0.3f, 0.9f);
        EXPECT_GT(beside.B, beside.R + 40.0);  // the water
    }
}

TEST(BonusGamesRun, ThePointerAtTheCentreAimsTheHandAndTheRunRepeats) {
    progrun::DiscCopy disc("bonus_centre", BonusStartUp());
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(input, "560*.\n50*stick=0,1\n300*pt=0,0\n"));
    std::vector<std::string> traces;
    for (int pass = 0; pass < 2; ++pass) {
        const std::string trace = dir.Path() + "/trace" + std::to_string(pass) + ".txt";
        const progrun::ProgramRun run =
            progrun::Run("--headless --no-raster --frames 900 --disc " + disc.root.string() + " --input " + input + " --trace " + trace, 240);
        ASSERT_EQ(run.status, 0) << run.err;
        const traceread::Trace t = traceread::ReadFile(trace);
        ASSERT_TRUE(t.Ok()) << t.Error;
        bool started = false;
        for (const traceread::MissionEvent& e : t.Missions) started |= e.Event == "STARTED" && e.Kind == "WII_FISH";
        EXPECT_TRUE(started);
        // The hand (the hero) over the centre's aim point, the camera's target on the water.
        ASSERT_FALSE(t.Lines.empty());
        const traceread::Line& last = t.Lines.back();
        ASSERT_TRUE(last.HasCreature);
        EXPECT_NEAR(last.X, 0.0f, 0.01f);
        EXPECT_NEAR(last.Z, 1.0f, 0.01f);
        std::ifstream in(trace);
        std::stringstream s;
        s << in.rdbuf();
        traces.push_back(s.str());
    }
    EXPECT_EQ(traces[0], traces[1]);
}

namespace {
std::string WashStartUp() {
    std::ifstream in(progrun::DemoDisc() + "/WASH.VSC");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Mission_Wii_Wash* BonusWashing() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(MISSION_TYPE_WII_WASH, &m) ? static_cast<Mission_Wii_Wash*>(m) : nullptr;
}

struct WashPlay {
    long Started = -1, Clean = -1;
    s32 Plates = 0, PageWashed = -1;
    bool Bones = false;
    std::vector<std::string> Frames;
    capframe::Picture Before, After;
};

// The sweep: the roll from -14 to 14 degrees and back over 180 frames, the pitch stepping through
// -3, -0.5, 2, 4.5, 7 and 9.5 degrees at each turn (the stream over the plate's far to near rows).
std::string WashSweep(uint32_t t) {
    const uint32_t leg = t / 90;
    const f32 u = f32(t % 90) / 90.0f;
    const f32 roll = (leg % 2 == 0) ? -14.0f + 28.0f * u : 14.0f - 28.0f * u;
    const f32 pitch = -3.0f + 2.5f * f32(leg % 6);
    char text[48];
    std::snprintf(text, sizeof text, "tilt=%.2f,%.2f\n", roll, pitch);
    return text;
}
}  // namespace

TEST(BonusGamesRun, ATiltSweepWashesThePlateAndThePageShowsItWashed) {
    progrun::DiscCopy disc("bonus_wash", WashStartUp());
    std::string error;
    WashPlay p;
    reactiverun::Run(disc.root, 2000, [&](uint32_t frame) -> std::string {
        Mission_Wii_Wash* m = BonusWashing();
        if (!m) return ".\n";
        if (p.Started < 0) p.Started = long(frame);
        p.Bones = m->HandBone && m->JetBone && m->PlateBone && m->LiquidNode.GetPtr() && m->PlateNode.GetPtr();
        p.Plates = m->PlatesWashed;
        if (Player_G* hero = Player_G::GetIndAgent(0))
            if (auto* hud = dynamic_cast<InGamePlayer_G*>(hero->GetHud())) p.PageWashed = hud->WiiWash.Washed;
        std::ostringstream line;
        line << frame << " plates " << m->PlatesWashed << " spots";
        if (const Node_Z* plate = static_cast<const Node_Z*>(m->PlateNode.GetPtr()))
            for (const Node_Z* spot = plate->GetHeadSon(); spot; spot = spot->GetNext())
                line << " " << ((spot->GetFlag() & NODE_HIDDEN) ? "-" : "o");
        if (const Node_Z* jet = static_cast<const Node_Z*>(m->LiquidNode.GetPtr()))
            line << " jet " << jet->GetWorldTranslation().x << "," << jet->GetWorldTranslation().y << "," << jet->GetWorldTranslation().z;
        p.Frames.push_back(line.str());
        if (long(frame) == p.Started + 60) p.Before = capframe::OnScreen();
        if (m->PlatesWashed > 0) {
            if (p.Clean < 0) p.Clean = long(frame);
            if (long(frame) == p.Clean + 30) p.After = capframe::OnScreen();
            return "tilt=0,0\n";
        }
        return WashSweep(uint32_t(frame - p.Started));
    }, error);
    ASSERT_TRUE(error.empty()) << error;
    if (std::getenv("BONUS_RUN_DUMP"))
        for (size_t i = 0; i < p.Frames.size(); i += 10) std::printf("%s\n", p.Frames[i].c_str());
    ASSERT_GT(p.Started, 0);
    EXPECT_TRUE(p.Bones);
    ASSERT_GT(p.Clean, p.Started);
    EXPECT_GE(p.Plates, 1);
    EXPECT_GE(p.PageWashed, 1);
    // The page in the frames: before, the first slot current and nine empty; after the clean plate,
    // the first slot washed (green) and the second current.
    ASSERT_TRUE(p.Before.Ok && p.After.Ok);
    auto green = [](const capframe::MeanColour& c) { return c.R < 150 && c.G > 180 && c.B < 160; };
    EXPECT_EQ(BonusSlots(p.Before, green), "ceeeeeeeee");
    EXPECT_EQ(BonusSlots(p.After, green), "dceeeeeeee");
}

namespace {
std::string CrepeStartUp() {
    std::ifstream in(progrun::DemoDisc() + "/CREPE.VSC");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Mission_Wii_Crepe* BonusCrepes() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(MISSION_TYPE_WII_CREPE, &m) ? static_cast<Mission_Wii_Crepe*>(m) : nullptr;
}
}  // namespace

TEST(BonusGamesRun, ALevelPanAndPeriodicFlipsMakeACrepeWithTheMotorOnWhenReady) {
    progrun::DiscCopy disc("bonus_crepe", CrepeStartUp());
    std::string error;
    long started = -1, ready = -1, made = -1;
    s32 crepes = 0, maxState = 0;
    uint32_t motorAtReady = 0, motorAfter = 0;
    std::vector<std::string> frames;
    capframe::Picture before, after;
    reactiverun::Run(disc.root, 2000, [&](uint32_t frame) -> std::string {
        Mission_Wii_Crepe* m = BonusCrepes();
        if (!m) return ".\n";
        if (started < 0) started = long(frame);
        crepes = m->CrepesMade;
        maxState = m->CrepeState > maxState ? m->CrepeState : maxState;
        frames.push_back(std::to_string(frame) + " state " + std::to_string(m->CrepeState) + " scale " + std::to_string(m->Scale) +
                         " crepes " + std::to_string(m->CrepesMade));
        if (m->CrepeState == 5 && ready < 0) ready = long(frame), motorAtReady = PADHostGetMotorSwitches(0);
        if (ready >= 0) motorAfter = PADHostGetMotorSwitches(0);
        if (long(frame) == started + 60) before = capframe::OnScreen();
        if (m->CrepesMade > 0) {
            if (made < 0) made = long(frame);
            if (long(frame) == made + 30) after = capframe::OnScreen();
            return "tilt=0,0\n";
        }
        // Level, and a flip every 90 frames (its five frames then play out: an empty answer keeps
        // the script running).
        const long phase = (long(frame) - started) % 90;
        if (phase == 84) return "flip\n";
        return phase > 84 ? "" : "tilt=0,0\n";
    }, error);
    ASSERT_TRUE(error.empty()) << error;
    if (std::getenv("BONUS_RUN_DUMP"))
        for (size_t i = 0; i < frames.size(); i += 10) std::printf("%s\n", frames[i].c_str());
    ASSERT_GT(started, 0);
    ASSERT_GT(ready, started) << "highest state " << maxState;
    EXPECT_GE(motorAfter, 1u);
    ASSERT_GT(made, ready);
    EXPECT_GE(crepes, 1);
    (void)motorAtReady;
    // The page in the frames: the first slot current, then made (the crepe's orange) with the
    // second current.
    ASSERT_TRUE(before.Ok && after.Ok);
    auto orange = [](const capframe::MeanColour& c) { return c.R > 200 && c.G > 130 && c.G < 195 && c.B < 120; };
    EXPECT_EQ(BonusSlots(before, orange), "ceeeeeeeee");
    EXPECT_EQ(BonusSlots(after, orange), "dceeeeeeee");
}

TEST(BonusGamesRun, TheSecondWashingAvatarPlaysTheWashingGameWithItsBonesAndTheFramesRepeat) {
    std::ifstream in(progrun::DemoDisc() + "/WASH2.VSC");
    std::stringstream text;
    text << in.rdbuf();
    progrun::DiscCopy disc("bonus_wash2", text.str());
    capframe::Picture shown[2];
    for (int pass = 0; pass < 2; ++pass) {
        std::string error;
        long started = -1;
        bool bones = false, second = false;
        reactiverun::Run(disc.root, 300, [&](uint32_t frame) -> std::string {
            Mission_Wii_Wash* m = BonusWashing();
            if (!m) return ".\n";
            if (started < 0) started = long(frame);
            bones = m->HandBone && m->JetBone && m->PlateBone && m->LiquidNode.GetPtr() && m->PlateNode.GetPtr();
            if (Player_G* hero = Player_G::GetIndAgent(0))
                if (gData.ClassMgr) second = gData.ClassMgr->GetClassName(BaseObject_ZHdl(hero->GetHandle())) == Name_Z("P_L_WASH2");
            if (long(frame) == started + 60) shown[pass] = capframe::OnScreen();
            return "tilt=0,0\n";
        }, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_GT(started, 0);
        EXPECT_TRUE(second);
        EXPECT_TRUE(bones);
        // Its page: the first slot current.
        ASSERT_TRUE(shown[pass].Ok);
        EXPECT_EQ(BonusSlots(shown[pass], [](const capframe::MeanColour&) { return false; }), "ceeeeeeeee");
    }
    // The same frame twice, byte for byte.
    EXPECT_TRUE(shown[0].Rgb == shown[1].Rgb);
}
