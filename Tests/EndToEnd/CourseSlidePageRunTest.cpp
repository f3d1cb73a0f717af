// The slide's time page (PageGlissade) on the program's own frames, headless, in this process
// (ReactiveRun.h): the course's slide (Data/levels/course/missions.scene, SLIDE) played as the
// mini-game menu plays it (the launch origin the menu's grid sets, here set by the test as the
// slide starts, the HUD's pages then told again what to show) shows the page in the screen's top
// right corner (x from 0.75 of the HUD's frame, 0.15 high): its box, the "MINIGAMES" frame picture
// (INT_CARTOUCHE: purple, a cream rim) in the page's neutral colour (0.5 leaves a 2D picture as
// it is), holding the slide's running time in white digits, which change as the hero slides down;
// the same slide played from the story never shows it. The start-up loads the interface pictures
// and the big font as the disc's own start-up does (User.vsc): without them the box would be a
// plain white quad and the digits not drawn. With the same HUD up, the course's raft ride paddled
// to its end is won behind the HUD's fade to black.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {

std::string SlidePageStartUp() {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\n"
           "OpenBF INTERFACE\nLoadMaterialLib INTERFACE\nLoadFOnt BIG_FONT\nCreatGlobalInGameDatas\nSetLoadingDraw OFF\n"
           "AddLevel MENU02_WORLD MENU02 0 0\n"
           "AddLevel COURSE_WORLD COURSE 0 2\n"
           "AddMISSION COURSE_WORLD MISSION_GLISSADE1\nUnlockNeed MISSION COURSE_WORLD MISSION_GLISSADE1 ALWAYS\n"
           "PlayLevel COURSE P_KAVO SLIDE\n";
}

std::vector<std::string> gSlidePageEvents;
void SlidePageTrace(const char* line) {
    const std::string s(line);
    if (s.find(" MISSION ") != std::string::npos) gSlidePageEvents.push_back(s.substr(s.find(" MISSION ") + 9));
}
bool SlidePageHad(const char* event) {
    for (const std::string& e : gSlidePageEvents)
        if (e.rfind(event, 0) == 0) return true;
    return false;
}

// What a frame showed in the page's corner: its share of the box picture's purple, the white
// digits inside the text item, and the page's text.
struct SlidePageShot {
    long Frame = 0;
    double Purple = 0;    // share of the box item's pixels in the box picture's centre colour
    double Elsewhere = 0; // the same share in a rectangle of its size in the top left corner
    double MeanR = 0, MeanG = 0, MeanB = 0;  // mean colour of the box's purple pixels
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;  // the box item on the screen, pixels
    size_t White = 0;           // white pixels in the text item's rectangle (the digits)
    size_t WhiteOutside = 0;    // white pixels in the box outside it
    std::vector<uint8_t> Digits;  // which pixels of the text item's rectangle are white
    bool Drawn = false;   // the page asked to be drawn
    std::string Text;
};

struct SlidePagePlay {
    long Started = -1, Won = -1;
    std::vector<SlidePageShot> Shots;
};

// The box's pixels: the picture's centre, 7A3AA0 at alpha E0 (Data/bigfiles/INTERFACE.txt) left as
// it is by the neutral 0.5, so about (107, 51, 140) over the dark sky; whatever lies behind adds at
// most an eighth of itself. Neither white (a box drawn without its picture) nor grey passes.
bool SlidePageBox(const uint8_t* c) {
    return c[2] > 110 && c[2] < 175 && c[0] > 80 && c[0] < 140 && c[1] < 90 && c[2] > c[0] + 15 && c[0] > c[1] + 30;
}
// The digits' pixels: the text's white (the rim's cream has far less blue).
bool SlidePageWhite(const uint8_t* c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; }

struct SlidePageRect {
    uint32_t X0 = 0, X1 = 0, Y0 = 0, Y1 = 0;
    bool Holds(uint32_t x, uint32_t y) const { return x >= X0 && x < X1 && y >= Y0 && y < Y1; }
};
// The rectangle [x0, x1) x [y0, y1) of the screen (pixels) cut to it, its edges moved in by a margin.
SlidePageRect SlidePageInside(const VIHostFrame& screen, double x0, double x1, double y0, double y1, double margin) {
    SlidePageRect r;
    r.X0 = uint32_t(std::max(0.0, x0 + margin)), r.X1 = uint32_t(std::max(0.0, std::min(double(screen.width), x1 - margin)));
    r.Y0 = uint32_t(std::max(0.0, y0 + margin)), r.Y1 = uint32_t(std::max(0.0, std::min(double(screen.height), y1 - margin)));
    return r;
}

// The share of box pixels in a rectangle, and their mean colour.
double SlidePageShare(const VIHostFrame& screen, const std::vector<uint8_t>& rgb, const SlidePageRect& r, double* mean = nullptr) {
    size_t box = 0, all = 0;
    double sum[3] = {0, 0, 0};
    for (uint32_t y = r.Y0; y < r.Y1; ++y)
        for (uint32_t x = r.X0; x < r.X1; ++x, ++all) {
            const uint8_t* c = &rgb[(size_t(y) * screen.width + x) * 3];
            if (!SlidePageBox(c)) continue;
            ++box;
            for (int k = 0; k < 3; ++k) sum[k] += c[k];
        }
    if (mean)
        for (int k = 0; k < 3; ++k) mean[k] = box ? sum[k] / double(box) : 0.0;
    return all ? double(box) / double(all) : 0.0;
}

SlidePagePlay PlaySlide(const std::filesystem::path& disc, bool fromMenu, std::string& error) {
    SlidePagePlay p;
    gSlidePageEvents.clear();
    reactiverun::Run(
        disc, 480,
        [&](uint32_t frame) -> std::string {
            if (!gFrameTraceSink) gFrameTraceSink = &SlidePageTrace;
            if (p.Started < 0 && SlidePageHad("STARTED GLISSADE ")) {
                p.Started = long(frame);
                // The launch origin the mini-game menu's grid sets, and the HUD's pages told again
                // what to show, as the mission's start tells them.
                if (fromMenu) {
                    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
                    if (MissionManager_G* missions = ScriptManager_G::Get() ? ScriptManager_G::Get()->GetMissionManagerPtr() : nullptr)
                        missions->RefreshInterface();
                }
            }
            if (p.Won < 0 && SlidePageHad("WON GLISSADE ")) p.Won = long(frame);
            if (frame >= 90 && frame % 10 == 0) {
                Player_G* hero = Player_G::GetIndAgent(0);
                auto* hud = hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
                const VIHostFrame screen = VIHostGetFrame();
                if (hud && !screen.black && screen.xfb) {
                    std::vector<uint8_t> rgb;
                    HostFrameToRGB(screen, rgb);
                    SlidePageShot s;
                    s.Frame = long(frame);
                    s.Drawn = hud->Glissade.NeedToBeDrawn();
                    s.Text = hud->Glissade.Text;
                    // The box and text items' places on the screen, from the page's layout (drawn
                    // or not).
                    f32 x1 = 0, x2 = 0, y1 = 0, y2 = 0, tx1 = 0, tx2 = 0, ty1 = 0, ty2 = 0;
                    if (InterfaceItem* box = hud->Glissade.GetItem(0)) box->GetItemMinAndMax(x1, x2, y1, y2, false);
                    if (InterfaceItem* text = hud->Glissade.GetItem(1)) text->GetItemMinAndMax(tx1, tx2, ty1, ty2, false);
                    const double sx = double(screen.width) / hud->Glissade.OwnerWidth(), sy = double(screen.height) / hud->Glissade.OwnerHeight();
                    s.X1 = x1 * sx, s.X2 = x2 * sx, s.Y1 = y1 * sy, s.Y2 = y2 * sy;
                    // Inside the rim (the picture's corners are rounded and its rim cream).
                    double mean[3];
                    s.Purple = SlidePageShare(screen, rgb, SlidePageInside(screen, s.X1, s.X2, s.Y1, s.Y2, 8), mean);
                    s.MeanR = mean[0], s.MeanG = mean[1], s.MeanB = mean[2];
                    // The same size on the screen's top left: the sky.
                    s.Elsewhere = SlidePageShare(screen, rgb, SlidePageInside(screen, 0, s.X2 - s.X1, s.Y1, s.Y2, 8));
                    const SlidePageRect text = SlidePageInside(screen, tx1 * sx, tx2 * sx, ty1 * sy, ty2 * sy, 0);
                    const SlidePageRect inner = SlidePageInside(screen, s.X1, s.X2, s.Y1, s.Y2, 0);
                    for (uint32_t y = inner.Y0; y < inner.Y1; ++y)
                        for (uint32_t x = inner.X0; x < inner.X1; ++x) {
                            const bool white = SlidePageWhite(&rgb[(size_t(y) * screen.width + x) * 3]);
                            if (text.Holds(x, y)) {
                                s.Digits.push_back(white ? 1 : 0);
                                s.White += white ? 1 : 0;
                            } else {
                                s.WhiteOutside += white ? 1 : 0;
                            }
                        }
                    p.Shots.push_back(s);
                }
            }
            if (frame < 90) return ".\n";
            return "stick=0,1\n";
        },
        error);
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_STORY);
    gFrameTraceSink = nullptr;
    return p;
}

TEST(CourseSlidePageRun, PlayedFromTheMiniGameMenuTheSlideShowsItsTimePageInTheTopRightCorner) {
    progrun::DiscCopy disc("course_slide_page", SlidePageStartUp());
    std::string error;
    const SlidePagePlay p = PlaySlide(disc.root, true, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 90);
    ASSERT_GT(p.Won, p.Started + 60);
    int during = 0, changed = 0;
    std::string first, last;
    const SlidePageShot* before = nullptr;
    for (const SlidePageShot& s : p.Shots) {
        if (s.Frame <= p.Started + 20 || s.Frame >= p.Won) continue;
        ++during;
        EXPECT_TRUE(s.Drawn) << s.Frame;
        // The box's picture fills its place inside the rim (the digits take a little of it), in
        // the screen's top right quarter, in the picture's own purple; the other corner holds none
        // of it.
        EXPECT_GT(s.Purple, 0.8) << "frame " << s.Frame;
        EXPECT_NEAR(s.MeanR, 107, 12) << "frame " << s.Frame;
        EXPECT_NEAR(s.MeanG, 51, 12) << "frame " << s.Frame;
        EXPECT_NEAR(s.MeanB, 140, 12) << "frame " << s.Frame;
        EXPECT_GT(s.X1, 0.6 * 640) << "frame " << s.Frame;
        EXPECT_LT(s.Y2, 0.25 * 480) << "frame " << s.Frame;
        EXPECT_LT(s.Elsewhere, 0.05) << "frame " << s.Frame;
        // The time's digits are seen: white pixels inside the text item (eight glyphs of about
        // 11 x 15 pixels, strokes of 2 to 3), none elsewhere in the box.
        EXPECT_GT(s.White, 120u) << "frame " << s.Frame << " " << s.Text;
        EXPECT_LT(s.White, s.Digits.size() / 3) << "frame " << s.Frame;
        EXPECT_EQ(s.WhiteOutside, 0u) << "frame " << s.Frame;
        // A new time shows new digits.
        if (before && before->Text != s.Text) {
            ++changed;
            EXPECT_NE(before->Digits, s.Digits) << "frames " << before->Frame << ", " << s.Frame << ": " << before->Text
                                                << " -> " << s.Text;
        }
        before = &s;
        if (first.empty()) first = s.Text;
        last = s.Text;
    }
    EXPECT_GT(during, 5);
    // The running time, formatted, moves on as the hero slides: every shot a sixth of a second
    // later shows another time.
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, last);
    EXPECT_EQ(changed, during - 1);
}

TEST(CourseSlidePageRun, PlayedFromTheStoryTheSlideShowsNoTimePage) {
    progrun::DiscCopy disc("course_slide_story", SlidePageStartUp());
    std::string error;
    const SlidePagePlay p = PlaySlide(disc.root, false, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 90);
    ASSERT_GT(p.Won, p.Started + 60);
    int during = 0;
    for (const SlidePageShot& s : p.Shots) {
        if (s.Frame <= p.Started + 20 || s.Frame >= p.Won) continue;
        ++during;
        EXPECT_FALSE(s.Drawn) << s.Frame;
        EXPECT_LT(s.Purple, 0.05) << "frame " << s.Frame;
        EXPECT_EQ(s.White, 0u) << "frame " << s.Frame;
    }
    EXPECT_GT(during, 5);
}

// The course's raft ride (RAFT) paddled to its end volume as CourseMissionRun paddles it, here with
// the shared HUD up (the interface start-up above): the success waits behind the HUD's fade to
// black, the ride won 0.8 s after it reached the end, the screen covered by then.
TEST(CourseRaftFadeRun, ThePaddledRaftRideIsWonBehindItsFadeToBlack) {
    progrun::DiscCopy disc("course_raft_fade",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\n"
                           "OpenBF INTERFACE\nLoadMaterialLib INTERFACE\nLoadFOnt BIG_FONT\nCreatGlobalInGameDatas\nSetLoadingDraw OFF\n"
                           "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\n"
                           "AddMISSION COURSE_WORLD MISSION_RAFT1\nUnlockNeed MISSION COURSE_WORLD MISSION_RAFT1 ALWAYS\n"
                           "PlayLevel COURSE P_KAVO RAFT\n");
    gSlidePageEvents.clear();
    long pendingAt = -1, won = -1, heroAt = -1;
    float fadeAtPending = -1.0f, fadeBeforeWin = -1.0f;
    std::string error;
    GXHostSetRaster(false);
    reactiverun::Run(
        disc.root, 2000,
        [&](uint32_t frame) -> std::string {
            if (!gFrameTraceSink) gFrameTraceSink = &SlidePageTrace;
            const long f = long(frame);
            if (heroAt < 0 && Player_G::GetIndAgent(0)) heroAt = f;
            ScriptManager_G* scripts = ScriptManager_G::Get();
            MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr;
            MissionTemplate_G* ride = nullptr;
            const GlobalInGameDatas_G* hud = scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr;
            if (missions && missions->IsMissionActive(MISSION_TYPE_RAFT, &ride) && ride && ride->DelayedSuccessPending && pendingAt < 0) {
                pendingAt = f;
                fadeAtPending = hud ? hud->FadeLevel : -1.0f;
            }
            if (won < 0 && SlidePageHad("WON RAFT ")) won = f;
            if (won < 0 && hud) fadeBeforeWin = hud->FadeLevel;
            // The launcher run's script, from the frame the hero is there.
            if (heroAt < 0 || f < heroAt + 30) return ".\n";
            if (f < heroAt + 60) return "stick=0,1\n";
            if (f < heroAt + 280) return "stick=1,0\n";
            return "stick=0,1\n";
        },
        error);
    GXHostSetRaster(true);
    gFrameTraceSink = nullptr;
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(pendingAt, 0) << "the ride's end was not reached";
    ASSERT_GT(won, pendingAt);
    // 0.8 s: 48 frames, within the frames the end and the win are seen on.
    EXPECT_NEAR(double(won - pendingAt), 48.0, 2.0);
    EXPECT_LT(fadeAtPending, 0.1f);
    EXPECT_FLOAT_EQ(fadeBeforeWin, 1.0f);
}

}  // namespace
