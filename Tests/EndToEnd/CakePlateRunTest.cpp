// The cake and plate stations in the running program, in this process (ReactiveRun.h), in the
// kitchen KD (KITCHEN.VSC, Data/levels/kitchen/cake.scene, plate.scene and session.scene), where
// both are the stations of a cooking session: the hero walks from his plot into the session's
// volume beside it, then into the station's volume. One run plays the whole session: the cake, then
// the plates, the session's panel on the captured frames (both icons to do, then the cake's done),
// the win cutscene RTCWIN and the session's win, in the trace's mission events. At the cake the
// test reads the keys the station holds and presses each one's button (A or B) as it reaches the
// hit mark; every part is decorated well and the station is won; on the way the strip's keys move
// left at 1/3.5 of the strip a second and the hit mark flashes green, both read from the captured
// frames too (the key glyphs' white where the page put them, moving left by the strip's width times
// the time over 3.5; the mark's centre pure green while it flashes, its picture's white at rest).
// At the plates the test reads the proposal shown and answers it: a remote flick ("shake") for the
// asked component, a nunchuk flick ("nshake") for another; four plates are composed, the page's
// markers filling on the way. A second run of the cake gives the same frames (their hashes in the
// compared traces). Each station's own fixed camera centres its table. The rat versions in the rat
// kitchen KR (KITCHENRAT.VSC, Data/levels/kitchenrat/cake.scene and plate.scene) are won the same
// way: at the cake two rats watch and cheer at the good steps; at the plates the rats present the
// components, put them on the plate or away, and the camera travels to the table's other side after
// each right component, the page's layout following. (In the program the winning texts 3620 and
// 3610 open the info text box, which holds the game until its menu closes it: the one-station runs
// stop at the win declared, the session run closes the box as the player would, the unit tests
// follow the celebration to MissionSuccess.)
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageCookingSoup.h"
#include "Game/MiniGames/CookingStation_G.h"
#include "Game/MiniGames/Mission_CookingCake.h"
#include "Game/MiniGames/Mission_CookingPlate.h"
#include "Game/Missions/MissionManager_G.h"
#include "Platform/AX/AXHost.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/HeroSteer.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {

// The kitchen KD's start-up, or the rat kitchen KR's (KITCHENRAT.VSC: the stations' rat versions).
std::string CakePlateStartUp(const char* script = "KITCHEN.VSC") {
    std::ifstream in(progrun::DemoDisc() + "/" + script);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class M> M* CakePlateRunning(MISSION_TYPE type) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(type, &m) ? static_cast<M*>(m) : nullptr;
}

InGamePlayer_G* CakePlateHud() {
    Player_G* hero = Player_G::GetIndAgent(0);
    return hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
}

// Where the station's camera target (cake.scene / plate.scene) falls on the screen, as a share of
// its width and height from the top left (the page's projection): the middle once the station's own
// fixed camera looks at it.
bool CakePlateAim(InGamePlayer_G* hud, const Vec3f& target, f32& u, f32& v) {
    return PageCookingSoup::ProjectThrough(&hud->CookingSoup, target, u, v);
}
constexpr f32 kCakeTarget[3] = {-2.5f, 1.0f, -1.8f}, kPlateTarget[3] = {2.5f, 0.85f, -1.8f};

// The kitchen KD (session.scene, cake.scene, plate.scene): the cake's and the plates' session volume
// to the plot's left, and the two stations' volumes' middles.
constexpr f32 kSessionAt[2] = {-0.7f, -4.2f}, kCakeAt[2] = {-1.5f, -4.0f}, kPlateAt[2] = {1.5f, -4.0f};

// The way to a station in KD: first into the session's volume (until the session runs), then to
// the station's volume.
std::string CakePlateWalkInSession(const f32 station[2]) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* session = nullptr;
    if (!manager || !manager->IsMissionActive(MISSION_TYPE_FENWORTHMAKING, &session)) return herosteer::Towards(kSessionAt[0], kSessionAt[1]);
    return herosteer::Towards(station[0], station[1]);
}

struct CakePlay {
    long Started = -1, Won = -1;
    s32 Presses = 0, Hits = 0, Parts = 0;
    bool Green = false, Scrolled = false;
    // The hit mark's centre as captured: a few frames with the green flash on and a few without.
    struct MarkShot {
        bool Flash = false;
        int R = -1, G = -1, B = -1;
    };
    std::vector<MarkShot> Marks;
    s32 FlashShots = 0, RestShots = 0;
    // A run that presses nothing: the mark's centre while the red flash of a missed key is on.
    bool Press = true;
    std::vector<MarkShot> RedMarks;
    f32 LastT = -1.0f, LastLeft = 0.0f, LastKey = -1.0f, Span = 0.0f;
    // The first key's glyph as captured: the frame, the running time, the key's time, the glyph's
    // middle on the screen, the middle the page gave it and the strip's width (pixels).
    struct GlyphShot {
        long Frame = 0;
        f32 T = 0.0f, Key = 0.0f, X = 0.0f, DrawnX = 0.0f, Strip = 0.0f;
    };
    std::vector<GlyphShot> Glyphs;
    s32 Hashed = 0;  // frames whose picture's hash went into the trace
    std::string Trace;
    // The cake's camera target on the screen before the station and 2 s into it.
    f32 AimBefore[2] = {-1.0f, -1.0f}, Aim[2] = {-1.0f, -1.0f};
    // In KD the way to the station passes the session's volume (false: straight on, in KR).
    bool Session = true;
    // The station's sound agent (the level's SOUND_SOUP class) and the frames its right-answer (108)
    // and wrong-answer (109) sounds played.
    bool SoundAgent = false;
    s32 RightSound = 0, WrongSound = 0;
    // The rat version: the cake's turn at the start, the frames each rat watched (322) and cheered
    // (the first rat 323, the second 324).
    bool Rats = false;
    f32 StartAngle = 0.0f;
    s32 Watching[2] = {}, Cheering[2] = {};
};

std::string CakeStep(CakePlay& p, uint32_t frame) {
    auto* m = CakePlateRunning<Mission_CookingCake>(MISSION_TYPE_COOKINGCAKE);
    InGamePlayer_G* hud = CakePlateHud();
    if (!m || !hud) {
        if (hud && frame == 300) CakePlateAim(hud, Vec3f(kCakeTarget[0], kCakeTarget[1], kCakeTarget[2]), p.AimBefore[0], p.AimBefore[1]);
        // Forward and to the left (the camera turns with him): into the cake's volume.
        if (p.Started >= 0 || frame <= 300) return ".\n";
        return p.Session ? CakePlateWalkInSession(kCakeAt) : "stick=-1,1\n";
    }
    if (p.Started < 0) p.Started = long(frame), p.Parts = m->NbParts;
    if (long(frame) == p.Started + 100) CakePlateAim(hud, Vec3f(kCakeTarget[0], kCakeTarget[1], kCakeTarget[2]), p.Aim[0], p.Aim[1]);
    if (long(frame) == p.Started) p.Rats = m->RatMode, p.StartAngle = m->Angle;
    p.SoundAgent |= m->GetSoundAgent() != nullptr;
    p.RightSound += m->GetSoundIsPlaying(108) ? 1 : 0;
    p.WrongSound += m->GetSoundIsPlaying(109) ? 1 : 0;
    for (s32 i = 0; i < 2; ++i) {
        p.Watching[i] += CookingStation_G::RatPlaying(m->Rats[i], CAKE_ANIM_RAT_IDLE) ? 1 : 0;
        p.Cheering[i] += CookingStation_G::RatPlaying(m->Rats[i], i == 0 ? CAKE_ANIM_GOOD : CAKE_ANIM_RAT_GOOD2) ? 1 : 0;
    }
    const f32 t = m->RunningTime;
    if (m->Won && p.Won < 0) p.Won = long(frame);
    PageCookingCake& page = hud->CookingCake;
    p.Green |= page.GreenFlashTime > 0.0f;
    // The mark's colour is set by the page's update before the frame's draw: a flash still running
    // after this frame's update (more than a frame left) was drawn.
    const bool flash = page.GreenFlashTime > 0.0f && page.RedFlashTime <= 0.0f;
    const bool rest = page.GreenFlashTime <= -0.1f && page.RedFlashTime <= -0.1f && page.StripDrawn;
    // (Once the page has faded in whole.)
    if (page.StripDrawn && page.AppearAlpha >= 1.0f && ((flash && p.FlashShots < 4) || (rest && p.RestShots < 4 && frame % 7 == 0)))
        if (InterfaceItem* mark = page.GetItem(1)) {
            const VIHostFrame screen = VIHostGetFrame();
            if (!screen.black && screen.xfb) {
                std::vector<uint8_t> rgb;
                HostFrameToRGB(screen, rgb);
                f32 x1, x2, y1, y2;
                mark->GetItemMinAndMax(x1, x2, y1, y2, false);
                const double sx = double(screen.width) / page.OwnerWidth(), sy = double(screen.height) / page.OwnerHeight();
                const uint32_t x = uint32_t(0.5 * (x1 + x2) * sx), y = uint32_t(0.5 * (y1 + y2) * sy);
                if (x < screen.width && y < screen.height) {
                    const uint8_t* q = &rgb[(size_t(y) * screen.width + x) * 3];
                    p.Marks.push_back({flash, q[0], q[1], q[2]});
                    (flash ? p.FlashShots : p.RestShots) += 1;
                }
            }
        }
    // A missed key's red flash (no green one on), while more than a frame of it is left.
    if (page.StripDrawn && page.AppearAlpha >= 1.0f && page.RedFlashTime > 0.02f && page.GreenFlashTime <= 0.0f && p.RedMarks.size() < 4)
        if (InterfaceItem* mark = page.GetItem(1)) {
            const capframe::Picture pic = capframe::OnScreen();
            f32 x1, x2, y1, y2;
            mark->GetItemMinAndMax(x1, x2, y1, y2, false);
            const uint32_t x = uint32_t(0.5 * (x1 + x2) * pic.W / page.OwnerWidth()), y = uint32_t(0.5 * (y1 + y2) * pic.H / page.OwnerHeight());
            if (pic.Ok && x < pic.W && y < pic.H) {
                const uint8_t* q = &pic.Rgb[(size_t(y) * pic.W + x) * 3];
                p.RedMarks.push_back({true, q[0], q[1], q[2]});
            }
        }
    // A key drawn in two frames in a row has moved left by the time between them over 3.5.
    if (page.NbDrawn > 0) {
        f32 minX, maxX, minY, maxY;
        page.GetMinAndMax(minX, maxX, minY, maxY, false, false);
        for (s32 i = 0; i < page.NbDrawn; ++i)
            if (page.Drawn[i].Time == p.LastKey && p.LastT >= 0.0f && t > p.LastT) {
                const f32 moved = (p.LastLeft - page.Drawn[i].Left) / (maxX - minX);
                p.Scrolled |= std::fabs(moved - (t - p.LastT) / 3.5f) < 1e-3f;
            }
        p.LastKey = page.Drawn[0].Time, p.LastLeft = page.Drawn[0].Left, p.LastT = t;
        // Captured: the first key's glyph (its white fill) every tenth frame while it is clear of
        // the hit mark's picture, in the middle band of the strip about where the page put it.
        const f32 centre = 0.5f * (page.Drawn[0].Left + page.Drawn[0].Right);
        if (frame % 10 == 0 && page.AppearAlpha >= 1.0f && centre > minX + 0.35f * (maxX - minX) && p.Glyphs.size() < 200) {
            const capframe::Picture pic = capframe::OnScreen();
            if (pic.Ok) {
                const f32 sx = f32(pic.W) / page.OwnerWidth(), sy = f32(pic.H) / page.OwnerHeight();
                const uint32_t cy = uint32_t(0.5f * (minY + maxY) * sy);
                const uint32_t x0 = uint32_t(page.Drawn[0].Left * sx) - 2, x1 = uint32_t(page.Drawn[0].Right * sx) + 2;
                double sum = 0.0;
                size_t count = 0;
                for (uint32_t y = cy - 14; y <= cy + 14 && y < pic.H; ++y)
                    for (uint32_t x = x0; x <= x1 && x < pic.W; ++x) {
                        const uint8_t* q = &pic.Rgb[(size_t(y) * pic.W + x) * 3];
                        if (q[0] > 235 && q[1] > 235 && q[2] > 235) sum += x, ++count;
                    }
                if (count > 10) p.Glyphs.push_back({long(frame), t, page.Drawn[0].Time, f32(sum / double(count)), centre * sx, (maxX - minX) * sx});
            }
        }
    }
    std::ostringstream trace;
    trace << frame << ' ' << t << ' ' << m->Score << ' ' << page.NbDrawn;
    // Every fiftieth frame of the station the captured picture's hash: two runs, the same frames.
    if ((long(frame) - p.Started) % 50 == 0) {
        const capframe::Picture pic = capframe::OnScreen();
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : pic.Rgb) h = (h ^ b) * 1099511628211ull;
        trace << " #" << std::hex << h << std::dec;
        p.Hashed += pic.Ok ? 1 : 0;
    }
    trace << '\n';
    p.Trace += trace.str();
    if (m->Won || !p.Press) return ".\n";
    // The key due within the next frame: its button, pressed fresh.
    const CakeKey* key = m->GetKeyNb(0, t - 0.01f, t + 0.04f);
    if (!key || key->Hit) return ".\n";
    ++p.Presses;
    return key->Button == CAKE_BUTTON_FIRST ? "A\n" : "B\n";
}

TEST(CakePlateRun, TheCakeIsDecoratedPerfectlyAndWonInTheKitchen) {
    progrun::DiscCopy disc("cake_kitchen", CakePlateStartUp());
    std::string traces[2];
    long won[2] = {-1, -1};
    for (int pass = 0; pass < 2; ++pass) {
        CakePlay p;
        std::string error;
        reactiverun::Run(disc.root, 2620, [&](uint32_t frame) { return CakeStep(p, frame); }, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_GT(p.Started, 300) << "the hero walked into the station";
        EXPECT_EQ(p.Parts, 9);
        EXPECT_GT(p.Won, p.Started);
        EXPECT_TRUE(p.Green) << "the hit mark flashes green";
        EXPECT_TRUE(p.Scrolled) << "keys move left at 1/3.5 of the strip a second";
        // Captured: the key glyphs stand where the page put them (within a frame's move) and move
        // left between two frames ten apart by the strip's width times the time over 3.5.
        s32 moves = 0;
        for (size_t i = 0; i < p.Glyphs.size(); ++i) {
            const CakePlay::GlyphShot& g = p.Glyphs[i];
            EXPECT_NEAR(g.X, g.DrawnX, 4.0f) << "frame " << g.Frame;
            if (i == 0 || p.Glyphs[i - 1].Key != g.Key || p.Glyphs[i - 1].Frame + 10 != g.Frame) continue;
            const CakePlay::GlyphShot& a = p.Glyphs[i - 1];
            EXPECT_NEAR(a.X - g.X, g.Strip * (g.T - a.T) / 3.5f, 1.5f) << "frames " << a.Frame << " and " << g.Frame;
            ++moves;
        }
        EXPECT_GE(moves, 10);
        // The station's own camera looks at the cake: off the middle of the screen before, in it then.
        EXPECT_GT(std::fabs(p.AimBefore[0] - 0.5f) + std::fabs(p.AimBefore[1] - 0.5f), 0.1f);
        EXPECT_NEAR(p.Aim[0], 0.5f, 0.02f);
        EXPECT_NEAR(p.Aim[1], 0.5f, 0.02f);
        // Captured: the hit mark shows its picture's white at rest and pure green while it flashes.
        EXPECT_GE(p.FlashShots, 3);
        EXPECT_GE(p.RestShots, 3);
        for (const CakePlay::MarkShot& m : p.Marks) {
            if (m.Flash) {
                EXPECT_LT(m.R, 40);
                EXPECT_GT(m.G, 200);
                EXPECT_LT(m.B, 40);
            } else {
                EXPECT_GT(m.R, 200);
                EXPECT_GT(m.G, 200);
                EXPECT_GT(m.B, 200);
            }
        }
        EXPECT_GT(p.Hashed, 20) << "captured frames in the trace";
        traces[pass] = p.Trace;
        won[pass] = p.Won;
    }
    EXPECT_EQ(won[0], won[1]);
    EXPECT_EQ(traces[0], traces[1]);
}

struct PlatePlay {
    long Started = -1, Won = -1;
    s32 Accepts = 0, Refuses = 0, Plates = 0, Cooldown = 0;
    bool Stage[4][6] = {};
    // The first plate's marker as captured: its stage (the same in the step before) and its centre's colour.
    struct MarkerShot {
        s32 Stage = 0;
        int R = -1, G = -1, B = -1;
    };
    std::vector<MarkerShot> Markers;
    s32 LastStage = -1;
    // The plates' camera target on the screen before the station and 2 s into it.
    f32 AimBefore[2] = {-1.0f, -1.0f}, Aim[2] = {-1.0f, -1.0f};
    // The rat version: each camera travel's end (the side reached, the page's answer picture's place,
    // where the side's end of the target path falls on the screen 5 frames later), the rats'
    // presentations, placings and puttings away seen, and answers given while the camera moved.
    struct Travel {
        s32 Side = -1;
        long EndedAt = -1;
        f32 PictureX = -1.0f, U = -1.0f, V = -1.0f;
    };
    std::vector<Travel> Travels;
    bool WasMoving = false;
    bool Session = true;  // as the cake's
    s32 Presenting[3] = {}, Putting = 0, PuttingAway = 0, AnsweredMoving = 0;
};

std::string PlateStep(PlatePlay& p, uint32_t frame) {
    auto* m = CakePlateRunning<Mission_CookingPlate>(MISSION_TYPE_COOKINGPLATE);
    InGamePlayer_G* hud = CakePlateHud();
    // Forward and to the right (the camera turns with him): into the plate's volume.
    if (!m || !hud) {
        if (hud && frame == 300) CakePlateAim(hud, Vec3f(kPlateTarget[0], kPlateTarget[1], kPlateTarget[2]), p.AimBefore[0], p.AimBefore[1]);
        if (p.Started >= 0 || frame <= 300) return ".\n";
        return p.Session ? CakePlateWalkInSession(kPlateAt) : "stick=1,1\n";
    }
    if (p.Started < 0) p.Started = long(frame);
    if (long(frame) == p.Started + 100) CakePlateAim(hud, Vec3f(kPlateTarget[0], kPlateTarget[1], kPlateTarget[2]), p.Aim[0], p.Aim[1]);
    p.Plates = m->PlatesDone;
    for (s32 i = 0; i < 4; ++i) p.Stage[i][PageCookingPlate::MarkerStage(hud->CookingPlate.Progress, i)] = true;
    // The screen shows the last step's page: a stage held over two steps was drawn.
    const s32 stage = PageCookingPlate::MarkerStage(hud->CookingPlate.Progress, 0);
    if (stage == p.LastStage && frame % 3 == 0 && p.Markers.size() < 40 && hud->CookingPlate.AppearAlpha >= 1.0f)
        if (InterfaceItem* marker = hud->CookingPlate.GetItem(10)) {
            const capframe::Picture pic = capframe::OnScreen();
            f32 x1, x2, y1, y2;
            marker->GetItemMinAndMax(x1, x2, y1, y2, false);
            const uint32_t x = uint32_t(0.5 * (x1 + x2) * pic.W / hud->CookingPlate.OwnerWidth());
            const uint32_t y = uint32_t(0.5 * (y1 + y2) * pic.H / hud->CookingPlate.OwnerHeight());
            if (pic.Ok && x < pic.W && y < pic.H && !marker->Hidden) {
                const uint8_t* q = &pic.Rgb[(size_t(y) * pic.W + x) * 3];
                p.Markers.push_back({stage, q[0], q[1], q[2]});
            }
        }
    p.LastStage = stage;
    // The fourth plate's text shown: the win follows once its text box is closed.
    if (m->PlatesDone >= 4 && !m->EndTextPending && p.Won < 0) p.Won = long(frame);
    if (m->RatMode) {
        for (s32 r = 0; r < PLATE_RATS; ++r) {
            Node_Z* n = m->RatNodes[r];
            if (!n) continue;
            for (s32 i = 0; i < 10; ++i) {
                p.Presenting[r] += CookingStation_G::RatPlaying(n->GetAgent(), PLATE_ANIM_PRESENT + i) ? 1 : 0;
                p.Putting += CookingStation_G::RatPlaying(n->GetAgent(), PLATE_ANIM_PUT + i) ? 1 : 0;
                p.PuttingAway += CookingStation_G::RatPlaying(n->GetAgent(), PLATE_ANIM_PUT_AWAY + i) ? 1 : 0;
            }
        }
        if (p.WasMoving && !m->CameraMoving) {
            PlatePlay::Travel t;
            t.Side = m->CameraSide, t.EndedAt = long(frame);
            if (InterfaceItem* pic = hud->CookingPlate.GetItem(1)) t.PictureX = pic->X;
            p.Travels.push_back(t);
        }
        p.WasMoving = m->CameraMoving;
        for (PlatePlay::Travel& t : p.Travels)
            if (long(frame) == t.EndedAt + 5) {
                const f32 x = t.Side == 1 ? 2.7f : 2.3f;
                CakePlateAim(hud, Vec3f(x, 0.85f, -1.8f), t.U, t.V);
            }
    }
    if (m->PlatesDone >= 4) return ".\n";
    if (p.Cooldown > 0) {
        --p.Cooldown;
        return ".\n";
    }
    CreaturesMove_G* move = Player_G::GetIndAgent(0) ? Player_G::GetIndAgent(0)->GetCreatureMove() : nullptr;
    // Presented: by the hero's static action, or in the rat version by the presenting rat once the
    // camera stands and no rat is putting its component away.
    const bool presented = m->RatMode ? m->PresentingComponent == u16(m->Proposed) && !m->CameraMoving && !m->RatPuttingAway
                                      : move && move->StaticActionAnim == PLATE_ANIM_PRESENT + m->Proposed;
    if (m->Result != 0 || m->AcceptPending || m->RefusePending || m->PauseTimer > 0.0f || m->Proposed < 0 || !move || !presented)
        return ".\n";
    p.Cooldown = 6;
    if (m->Proposed == m->Asked) {
        ++p.Accepts;
        return "shake\n";
    }
    ++p.Refuses;
    return "nshake\n";
}

TEST(CakePlateRun, TheCakesRatVersionIsWonWithTheRatsCheeringInTheRatKitchen) {
    progrun::DiscCopy disc("cake_rats", CakePlateStartUp("KITCHENRAT.VSC"));
    CakePlay p;
    p.Session = false;
    std::string error;
    reactiverun::Run(disc.root, 2620, [&](uint32_t frame) { return CakeStep(p, frame); }, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 300) << "the hero walked into the station";
    EXPECT_TRUE(p.Rats);
    EXPECT_EQ(p.Parts, 9);
    EXPECT_GT(p.Won, p.Started);
    // The rat version's cake faces the other way: the base turn without the half turn.
    EXPECT_NEAR(p.StartAngle, CAKE_BASE_ANGLE, 1e-4f);
    // Both rats watched the cake and cheered at the well played steps (each cheer some 0.8 s).
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_GT(p.Watching[i], 100) << "rat " << i;
        EXPECT_GT(p.Cheering[i], 5 * 30) << "rat " << i;
    }
    EXPECT_NEAR(p.Aim[0], 0.5f, 0.02f);
    EXPECT_NEAR(p.Aim[1], 0.5f, 0.02f);
}

TEST(CakePlateRun, ThePlatesRatVersionIsWonWithTheRatsPresentingAndTheCameraSwinging) {
    progrun::DiscCopy disc("plate_rats", CakePlateStartUp("KITCHENRAT.VSC"));
    PlatePlay p;
    p.Session = false;
    std::string error;
    reactiverun::Run(disc.root, 1400, [&](uint32_t frame) { return PlateStep(p, frame); }, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 300) << "the hero walked into the station";
    EXPECT_EQ(p.Plates, 4);
    EXPECT_GT(p.Won, p.Started);
    EXPECT_GE(p.Accepts, 8);
    // The rats presented (each rat some components), put the accepted ones on the plate and the
    // refused ones away.
    for (s32 r = 0; r < 3; ++r) EXPECT_GT(p.Presenting[r], 0) << "rat " << r;
    EXPECT_GT(p.Putting, 0);
    if (p.Refuses > 0) {
        EXPECT_GT(p.PuttingAway, 0);
    }
    // After each right component the camera travelled to the other side: sides 1, 0, 1, ... with
    // the page's layout toggling, and the side's end of the target path in the middle of the screen.
    ASSERT_GE(p.Travels.size(), 4u);
    for (size_t i = 0; i < p.Travels.size(); ++i) {
        const PlatePlay::Travel& t = p.Travels[i];
        EXPECT_EQ(t.Side, i % 2 == 0 ? 1 : 0) << i;
        EXPECT_NEAR(t.PictureX, t.Side == 1 ? 0.425f : 0.305f, 1e-4f) << i;
        if (t.U >= 0.0f) {
            EXPECT_NEAR(t.U, 0.5f, 0.03f) << i;
            EXPECT_NEAR(t.V, 0.5f, 0.03f) << i;
        }
    }
}

// The mission events of the trace ("WON COOKINGCAKE 1" and the like).
std::vector<std::string> gCakePlateEvents;
void CakePlateTrace(const char* line) {
    const std::string s(line);
    if (s.find(" MISSION ") != std::string::npos) gCakePlateEvents.push_back(s.substr(s.find(" MISSION ") + 9));
}
long CakePlateEventIndex(const char* prefix) {
    for (size_t i = 0; i < gCakePlateEvents.size(); ++i)
        if (gCakePlateEvents[i].rfind(prefix, 0) == 0) return long(i);
    return -1;
}

// The whole session: the cake, then the plates, then the session's win cutscene and its win.
struct SessionPlay {
    CakePlay Cake;
    PlatePlay Plate;
    long SessionAt = -1, CakeWon = -1, PlateWon = -1, SessionWon = -1, CutsceneFrom = -1, CutsceneTo = -1;
    s32 TextBoxes = 0;
    bool CakeInSession = false, PlateInSession = false;
    // The session's panel as captured while no station plays (session.scene's icons: blue to do,
    // green done), at the middles of its cake and plate icons, before the cake is won and after.
    struct PanelShot {
        bool CakeWon = false;
        int Cake[3] = {}, Plate[3] = {};
    };
    std::vector<PanelShot> Panel;
};

// A panel icon's colour as drawn: blue for to do, green for done, 0 for neither (a faded frame).
int PanelColour(const int c[3]) {
    if (c[2] > c[0] + 40 && c[2] > c[1] + 20) return 1;
    if (c[1] > c[0] + 40 && c[1] > c[2] + 40) return 2;
    return 0;
}

std::string SessionStep(SessionPlay& p, uint32_t frame) {
    if (!gFrameTraceSink) gFrameTraceSink = &CakePlateTrace;
    // A won station's information text opens the text box, a pause menu the player closes.
    ScriptManager_G* scripts = ScriptManager_G::Get();
    auto* logic = scripts ? dynamic_cast<LogicAgent_G*>(scripts->GetGameLogicAgent().GetPtr()) : nullptr;
    MenuManager_G* menus = logic ? logic->GetMenuManager() : nullptr;
    if (menus && menus->GetCurrentMenu() == MenuManager_G::MENU_TEXTBOX && menus->GetState() == MenuManager_G::MENUSTATE_RUNNING) {
        menus->KillMenu();
        ++p.TextBoxes;
    }
    if (p.CakeWon < 0 && CakePlateEventIndex("WON COOKINGCAKE ") >= 0) p.CakeWon = long(frame);
    if (p.PlateWon < 0 && CakePlateEventIndex("WON COOKINGPLATE ") >= 0) p.PlateWon = long(frame);
    if (p.SessionWon < 0 && CakePlateEventIndex("WON FENWORTHMAKING ") >= 0) p.SessionWon = long(frame);
    if (RtcScriptAgent_G::IsPlayingRtc()) {
        if (p.CutsceneFrom < 0) p.CutsceneFrom = long(frame);
        p.CutsceneTo = long(frame);
    }
    if (auto* cake = CakePlateRunning<Mission_CookingCake>(MISSION_TYPE_COOKINGCAKE)) p.CakeInSession |= cake->SessionMode;
    if (auto* plate = CakePlateRunning<Mission_CookingPlate>(MISSION_TYPE_COOKINGPLATE)) p.PlateInSession |= plate->SessionMode;
    // The panel: items 6 (cake) and 4 (plate) of the session page, while the session runs and no
    // station does (the page draws only then).
    InGamePlayer_G* hud = CakePlateHud();
    if (hud && frame % 5 == 0 && p.PlateWon < 0 && p.Panel.size() < 200 && CakePlateRunning<MissionTemplate_G>(MISSION_TYPE_FENWORTHMAKING) &&
        !CakePlateRunning<MissionTemplate_G>(MISSION_TYPE_COOKINGCAKE) && !CakePlateRunning<MissionTemplate_G>(MISSION_TYPE_COOKINGPLATE) &&
        hud->FenworthMaking.AppearAlpha >= 1.0f) {
        const capframe::Picture pic = capframe::OnScreen();
        InterfaceItem* cake = hud->FenworthMaking.GetItem(6);
        InterfaceItem* plate = hud->FenworthMaking.GetItem(4);
        if (pic.Ok && cake && plate) {
            SessionPlay::PanelShot shot;
            shot.CakeWon = p.CakeWon >= 0;
            for (int k = 0; k < 2; ++k) {
                InterfaceItem* it = k == 0 ? cake : plate;
                f32 x1, x2, y1, y2;
                it->GetItemMinAndMax(x1, x2, y1, y2, false);
                const uint32_t x = uint32_t(0.5f * (x1 + x2) * f32(pic.W) / hud->FenworthMaking.OwnerWidth());
                const uint32_t y = uint32_t(0.5f * (y1 + y2) * f32(pic.H) / hud->FenworthMaking.OwnerHeight());
                if (x >= pic.W || y >= pic.H) continue;
                const uint8_t* q = &pic.Rgb[(size_t(y) * pic.W + x) * 3];
                int* c = k == 0 ? shot.Cake : shot.Plate;
                c[0] = q[0], c[1] = q[1], c[2] = q[2];
            }
            p.Panel.push_back(shot);
        }
    }
    if (p.SessionWon >= 0) {
        if (long(frame) > p.SessionWon + 10) OSHostPressPower();
        return ".\n";
    }
    // Once the session starts the hero stands a second, its panel up, before going on to the cake.
    if (p.SessionAt < 0 && CakePlateRunning<MissionTemplate_G>(MISSION_TYPE_FENWORTHMAKING)) p.SessionAt = long(frame);
    if (p.SessionAt >= 0 && long(frame) < p.SessionAt + 50) return ".\n";
    if (p.CakeWon < 0) return CakeStep(p.Cake, frame);
    if (p.PlateWon < 0) return PlateStep(p.Plate, frame);
    return ".\n";
}

TEST(CakePlateRun, TheCakeAndThePlatesWinTheirCookingSessionWhichEndsAfterItsWinCutscene) {
    progrun::DiscCopy disc("cake_plate_session", CakePlateStartUp());
    gCakePlateEvents.clear();
    SessionPlay p;
    std::string error;
    reactiverun::Run(disc.root, 6000, [&](uint32_t frame) { return SessionStep(p, frame); }, error);
    gFrameTraceSink = nullptr;
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(p.CakeInSession);
    EXPECT_TRUE(p.Cake.SoundAgent);
    EXPECT_GT(p.Cake.RightSound, 0) << "the right presses' sound 108";
    EXPECT_TRUE(p.PlateInSession);
    EXPECT_EQ(p.Cake.Parts, 9);
    EXPECT_EQ(p.Plate.Plates, 4);
    ASSERT_GT(p.CakeWon, p.Cake.Started);
    ASSERT_GT(p.PlateWon, p.CakeWon);
    EXPECT_EQ(p.TextBoxes, 2) << "the texts 3620 and 3610";
    // The session's events in order: started, the two stations won, the session won.
    const long started = CakePlateEventIndex("STARTED FENWORTHMAKING "), cake = CakePlateEventIndex("WON COOKINGCAKE "),
               plate = CakePlateEventIndex("WON COOKINGPLATE "), session = CakePlateEventIndex("WON FENWORTHMAKING ");
    ASSERT_GE(started, 0);
    EXPECT_LT(started, cake);
    EXPECT_LT(cake, plate);
    EXPECT_LT(plate, session);
    // The panel on the screen: both icons to do (blue) on the way to the cake; the cake's done
    // (green) and the plate's to do on the way from the cake to the plates.
    s32 before = 0, after = 0;
    for (const SessionPlay::PanelShot& shot : p.Panel) {
        const int cake = PanelColour(shot.Cake), plate = PanelColour(shot.Plate);
        if (cake == 0 && plate == 0) continue;  // a frame of the fades
        EXPECT_EQ(cake, shot.CakeWon ? 2 : 1) << "cake icon " << shot.Cake[0] << " " << shot.Cake[1] << " " << shot.Cake[2];
        EXPECT_EQ(plate, 1) << "plate icon " << shot.Plate[0] << " " << shot.Plate[1] << " " << shot.Plate[2];
        (shot.CakeWon ? after : before) += 1;
    }
    EXPECT_GE(before, 3);
    EXPECT_GE(after, 3);
    // The win cutscene RTCWIN played after the last station and before the session's win.
    ASSERT_GT(p.CutsceneFrom, p.PlateWon);
    EXPECT_GT(p.CutsceneTo - p.CutsceneFrom, 50) << "two seconds of cutscene";
    EXPECT_GT(p.SessionWon, p.CutsceneTo);
}

// The mix as the program renders it, by the video frame it was rendered in (the run's step sets
// the frame): each frame's samples' summed magnitude and the left channel's sign changes.
struct CakePlateHeard {
    std::atomic<uint32_t> Frame{0};
    std::mutex Lock;
    std::map<uint32_t, std::pair<double, s32>> ByFrame;
    int16_t Last = 0;
};
CakePlateHeard* gCakePlateHeard = nullptr;
void CakePlateListen(const int16_t* stereo, uint32_t frames, void*) {
    CakePlateHeard* h = gCakePlateHeard;
    if (!h) return;
    std::lock_guard<std::mutex> guard(h->Lock);
    auto& e = h->ByFrame[h->Frame.load()];
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t l = stereo[2 * i];
        e.first += std::abs(int(l)) + std::abs(int(stereo[2 * i + 1]));
        if ((l >= 0) != (h->Last >= 0)) ++e.second;
        h->Last = l;
    }
}

TEST(CakePlateRun, AMissedKeyFlashesTheHitMarkRed) {
    progrun::DiscCopy disc("cake_missed", CakePlateStartUp());
    CakePlay p;
    p.Press = false;
    std::string error;
    CakePlateHeard heard;
    gCakePlateHeard = &heard;
    AXHostSetOutputHook(CakePlateListen, nullptr);
    std::vector<uint32_t> wrongFrames;
    // Up at about 340, the first key due 2.5 s into the game: its red flash comes well before 700.
    reactiverun::Run(disc.root, 700, [&](uint32_t frame) {
        heard.Frame = frame;
        const std::string next = CakeStep(p, frame);
        if (auto* m = CakePlateRunning<Mission_CookingCake>(MISSION_TYPE_COOKINGCAKE))
            if (m->GetSoundIsPlaying(109)) wrongFrames.push_back(frame);
        return next;
    }, error);
    AXHostSetOutputHook(nullptr, nullptr);
    gCakePlateHeard = nullptr;
    // The late keys' sound 109 (SOUND_SOUP's 300 Hz buzz, Data/CMakeLists.txt) in the mix while the
    // station plays it: loud, about 12 sign changes a frame (300 Hz over a fiftieth of a second).
    s32 loud = 0, buzz = 0;
    for (uint32_t f : wrongFrames) {
        const auto e = heard.ByFrame.find(f);
        if (e == heard.ByFrame.end() || e->second.first < 1e5) continue;
        ++loud;
        buzz += e->second.second >= 7 && e->second.second <= 14 ? 1 : 0;
    }
    EXPECT_TRUE(p.SoundAgent);
    EXPECT_GE(loud, 10);
    EXPECT_GE(buzz, loud - 1);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 300) << "the hero walked into the station";
    ASSERT_GE(p.RedMarks.size(), 2u) << "a missed key flashes the mark red";
    for (const CakePlay::MarkShot& m : p.RedMarks) {
        EXPECT_GT(m.R, 200);
        EXPECT_LT(m.G, 40);
        EXPECT_LT(m.B, 40);
    }
}

TEST(CakePlateRun, FourPlatesAreComposedAndThePlateStationIsWon) {
    progrun::DiscCopy disc("plate_kitchen", CakePlateStartUp());
    PlatePlay p;
    std::string error;
    reactiverun::Run(disc.root, 900, [&](uint32_t frame) { return PlateStep(p, frame); }, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 300) << "the hero walked into the station";
    EXPECT_EQ(p.Plates, 4);
    EXPECT_GT(p.Won, p.Started);
    EXPECT_GE(p.Accepts, 8);
    // The station's own camera looks at the plates: off the middle of the screen before, in it then.
    EXPECT_GT(std::fabs(p.AimBefore[0] - 0.5f) + std::fabs(p.AimBefore[1] - 0.5f), 0.1f);
    EXPECT_NEAR(p.Aim[0], 0.5f, 0.02f);
    EXPECT_NEAR(p.Aim[1], 0.5f, 0.02f);
    // The markers filled: the first plate's marker went through stage 0 to full.
    EXPECT_TRUE(p.Stage[0][0] && p.Stage[0][5]);
    EXPECT_TRUE(p.Stage[2][5] && p.Stage[3][0]);
    // Captured: the first marker's centre in its stage's colour (red 0.5 + 0.08 stage, green 0.5,
    // blue 0.3), through at least three stages.
    bool seen[6] = {};
    for (const PlatePlay::MarkerShot& m : p.Markers) {
        EXPECT_NEAR(m.R, (0.5 + 0.08 * m.Stage) * 255.0, 10.0) << "stage " << m.Stage;
        EXPECT_NEAR(m.G, 127.0, 10.0) << "stage " << m.Stage;
        EXPECT_NEAR(m.B, 76.0, 10.0) << "stage " << m.Stage;
        seen[m.Stage] = true;
    }
    EXPECT_GE(std::count(seen, seen + 6, true), 3);
}

}  // namespace
