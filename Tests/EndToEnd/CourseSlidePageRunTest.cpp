// The slide's time page (PageGlissade) on the program's own frames, headless, in this process
// (ReactiveRun.h): the course's slide (Data/levels/course/missions.scene, SLIDE) played as the
// mini-game menu plays it (the launch origin the menu's grid sets, here set by the test as the
// slide starts, the HUD's pages then told again what to show) shows the page: its grey box (the
// overlay's colours count twice: white on the screen) in the screen's top right corner (x from
// 0.75 of the HUD's frame, 0.15 high), holding the slide's running time, which moves on as the hero
// slides down; the same slide played from the story never shows it.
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
#include "Platform/Host/HostFrame.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {

std::string SlidePageStartUp() {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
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

// What a frame showed in the page's corner: its share of the page's grey, and the page's text.
struct SlidePageShot {
    long Frame = 0;
    double Grey = 0;      // share of the box item's pixels in the box's colour
    double Elsewhere = 0; // the same share in a rectangle of its size in the top left corner
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;  // the box item on the screen, pixels
    bool Drawn = false;   // the page asked to be drawn
    std::string Text;
};

struct SlidePagePlay {
    long Started = -1, Won = -1;
    std::vector<SlidePageShot> Shots;
};

// The box's pixels: the page's grey box draws as the overlay's full white (its colours count twice).
bool SlidePageBox(const uint8_t* c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; }

// The share of box pixels in the rectangle [x0, x1) x [y0, y1) of the screen (pixels), its edges
// left out by a margin of 4.
double SlidePageShare(const VIHostFrame& screen, const std::vector<uint8_t>& rgb, double x0, double x1, double y0, double y1) {
    const uint32_t ax = uint32_t(std::max(0.0, x0 + 4)), bx = uint32_t(std::min(double(screen.width), x1 - 4));
    const uint32_t ay = uint32_t(std::max(0.0, y0 + 4)), by = uint32_t(std::min(double(screen.height), y1 - 4));
    size_t box = 0, all = 0;
    for (uint32_t y = ay; y < by; ++y)
        for (uint32_t x = ax; x < bx; ++x, ++all) box += SlidePageBox(&rgb[(size_t(y) * screen.width + x) * 3]) ? 1 : 0;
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
                    // The box item's place on the screen, from the page's layout (drawn or not).
                    f32 x1 = 0, x2 = 0, y1 = 0, y2 = 0;
                    if (InterfaceItem* box = hud->Glissade.GetItem(0)) box->GetItemMinAndMax(x1, x2, y1, y2, false);
                    const double sx = double(screen.width) / hud->Glissade.OwnerWidth(), sy = double(screen.height) / hud->Glissade.OwnerHeight();
                    s.X1 = x1 * sx, s.X2 = x2 * sx, s.Y1 = y1 * sy, s.Y2 = y2 * sy;
                    s.Grey = SlidePageShare(screen, rgb, s.X1, s.X2, s.Y1, s.Y2);
                    // The same size on the screen's top left: the sky.
                    s.Elsewhere = SlidePageShare(screen, rgb, 0, s.X2 - s.X1, s.Y1, s.Y2);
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
    int during = 0;
    std::string first, last;
    for (const SlidePageShot& s : p.Shots) {
        if (s.Frame <= p.Started + 20 || s.Frame >= p.Won) continue;
        ++during;
        EXPECT_TRUE(s.Drawn) << s.Frame;
        // The box fills its place (the time's glyphs take little of it), in the screen's top right
        // quarter; the other corner holds none of it.
        EXPECT_GT(s.Grey, 0.9) << "frame " << s.Frame;
        EXPECT_GT(s.X1, 0.6 * 640) << "frame " << s.Frame;
        EXPECT_LT(s.Y2, 0.25 * 480) << "frame " << s.Frame;
        EXPECT_LT(s.Elsewhere, 0.05) << "frame " << s.Frame;
        if (first.empty()) first = s.Text;
        last = s.Text;
    }
    EXPECT_GT(during, 5);
    // The running time, formatted, moves on as the hero slides.
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, last);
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
        EXPECT_LT(s.Grey, 0.05) << "frame " << s.Frame;
    }
    EXPECT_GT(during, 5);
}

}  // namespace
