// The soup stations in the running program, in this process (ReactiveRun.h): the hero walks from
// his plot into the station's volume; once a round is presented the test reads the wanted place,
// projects its pointer target through the player's camera, moves the remote's pointer ("pt=") there
// and presses A. The soup game as the station of the kitchen's cooking session (KITCHEN.VSC, kitchen KD,
// Data/levels/kitchen/soup.scene and session.scene: the session opens it, the game runs in session mode) and
// the pointing station alone in its level CT_MUR (CTMUR.VSC, Data/levels/ctmur/ctmur.scene) are won;
// on the way the pages' cursor grows from 16 to 32 pixels over a place and flashes green after a
// right answer (red after the pointing station's one wrong answer), and the pointing station's
// gauge fills: both read from the captured frames too. A second run gives the same outcome.
// The soup game's rat version alone in the rat kitchen KR (KITCHENRAT.VSC,
// Data/levels/kitchenrat/soup.scene): the rats at the places throw, and its page lays the board out
// at the bottom of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Characters/Player_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageCookingSoup.h"
#include "Game/Interface/PageCookingSoupYesNo.h"
#include "Game/MiniGames/CookingStation_G.h"
#include "Game/MiniGames/Mission_CookingSoup.h"
#include "Game/MiniGames/Mission_CookingSoupYesNo.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Platform/AX/AXHost.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/CapturedAudio.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {

// The mission events of the trace ("WON FENWORTHMAKING 1" and the like).
std::vector<std::string> gSoupEvents;
void SoupTrace(const char* line) {
    const std::string s(line);
    if (s.find(" MISSION ") != std::string::npos) gSoupEvents.push_back(s.substr(s.find(" MISSION ") + 9));
}
bool SoupEvent(const char* prefix) {
    for (const std::string& e : gSoupEvents)
        if (e.rfind(prefix, 0) == 0) return true;
    return false;
}

std::string SoupStartUp(const char* script) {
    std::ifstream in(progrun::DemoDisc() + "/" + script);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

template <class M> M* SoupRunning(MISSION_TYPE type) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(type, &m) ? static_cast<M*>(m) : nullptr;
}

InGamePlayer_G* SoupHud() {
    Player_G* hero = Player_G::GetIndAgent(0);
    return hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
}

// The cursor as the captured frame shows it: the pixels of the cursor's colour in a 48-pixel
// window about the place the page drew it, their extent and count.
struct CursorShot {
    uint32_t Frame = 0;
    SoupCursorDraw Drawn;
    int W = 0, H = 0;
    size_t Count = 0;
};

// The pointing station's gauge as the captured frame shows it: its fill (white: the segments'
// pictures modulated at full colour) runs from the bottom of the rectangle (0.862, 0.239, 0.05,
// 0.4) up to a top at 1 - shown of its height; the first white line down the rectangle's middle.
struct GaugeShot {
    uint32_t Frame = 0;
    f32 Shown = 0.0f;
    int Top = -1, ExpectedTop = -1;
};

struct SoupPlay {
    long Started = -1, Won = -1, SessionStarted = -1;
    bool SoupInSession = false;
    bool Pictures = false;  // the volume's material entries reached the game
    s32 Presses = 0, BestScore = 0;
    bool SmallCursor = false, BigCursor = false, GreenCursor = false;
    std::vector<CursorShot> Cursors;
    std::vector<GaugeShot> Gauge;
    bool WrongDone = false;
    // The session's win cutscene RTCWINKD: the frames it plays, the frame the session is won, and
    // the gold of its cup in the middle of the screen before, while and after it plays.
    long CutsceneFrom = -1, CutsceneTo = -1, SessionOver = -1;
    size_t GoldBefore = 0, GoldDuring = 0, GoldAfter = 0;
};

// Gold in the middle of the screen now, where the win cutscene's camera shows its golden cup
// (Data/cutscenes/rtcwinkd: 0.95 0.78 0.18, lit).
size_t SoupGold() {
    const capframe::Picture pic = capframe::OnScreen();
    if (!pic.Ok) return 0;
    return pic.Count(200, 120, 440, 300, [](const uint8_t* c) { return c[0] > 150 && c[1] > 100 && c[1] < c[0] && c[2] < c[1] / 3; });
}

void SoupSeeCutscene(SoupPlay& p, uint32_t frame) {
    if (p.SessionOver < 0 && SoupEvent("WON FENWORTHMAKING ")) p.SessionOver = long(frame);
    if (RtcScriptAgent_G::IsPlayingRtc()) {
        if (p.CutsceneFrom < 0) p.CutsceneFrom = long(frame);
        p.CutsceneTo = long(frame);
        if (long(frame) == p.CutsceneFrom + 60) p.GoldDuring = SoupGold();
    } else if (p.CutsceneFrom < 0 && p.Started >= 0 && frame % 50 == 0) {
        p.GoldBefore = std::max(p.GoldBefore, SoupGold());
    } else if (p.SessionOver >= 0 && long(frame) == p.SessionOver + 10) {
        p.GoldAfter = SoupGold();
    }
}

// The remote's pointer line for a point in viewport fractions (the pointer reads 0.5 (1 + p)).
std::string SoupPointer(f32 x, f32 y) {
    std::ostringstream s;
    s << "pt=" << (2.0f * x - 1.0f) << "," << (2.0f * y - 1.0f);
    return s.str();
}

CursorShot SoupCursorShot(const SoupCursorDraw& c, uint32_t frame) {
    CursorShot shot;
    shot.Frame = frame, shot.Drawn = c;
    const VIHostFrame screen = VIHostGetFrame();
    if (screen.black || !screen.xfb) return shot;
    std::vector<uint8_t> rgb;
    HostFrameToRGB(screen, rgb);
    const int cx = int(c.X), cy = int(c.Y);
    int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
    // The page's colours are modulating: 0.5 shows the cursor's own white.
    const int want[3] = {std::min(255, int(c.Colour.r * 510.0f)), std::min(255, int(c.Colour.g * 510.0f)),
                         std::min(255, int(c.Colour.b * 510.0f))};
    for (int y = cy - 24; y < cy + 24; ++y)
        for (int x = cx - 24; x < cx + 24; ++x) {
            if (x < 0 || y < 0 || x >= int(screen.width) || y >= int(screen.height)) continue;
            const uint8_t* p = &rgb[(size_t(y) * screen.width + size_t(x)) * 3];
            if (std::abs(p[0] - want[0]) > 6 || std::abs(p[1] - want[1]) > 6 || std::abs(p[2] - want[2]) > 6) continue;
            ++shot.Count;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (shot.Count) shot.W = x1 - x0 + 1, shot.H = y1 - y0 + 1;
    return shot;
}

GaugeShot YesNoGaugeShot(const PageCookingSoupYesNo& page, uint32_t frame) {
    GaugeShot shot;
    shot.Frame = frame, shot.Shown = page.ShownRatio;
    const VIHostFrame screen = VIHostGetFrame();
    if (screen.black || !screen.xfb) return shot;
    std::vector<uint8_t> rgb;
    HostFrameToRGB(screen, rgb);
    const f32 y0 = 0.239f * screen.height, h = 0.39999f * screen.height;
    const uint32_t x = uint32_t(0.887f * screen.width);
    shot.ExpectedTop = int(y0 + (1.0f - shot.Shown) * h);
    for (uint32_t y = uint32_t(y0); y < uint32_t(y0 + h); ++y) {
        const uint8_t* q = &rgb[(size_t(y) * screen.width + x) * 3];
        if (q[0] >= 250 && q[1] >= 250 && q[2] >= 250) {
            shot.Top = int(y);
            break;
        }
    }
    return shot;
}

void SoupSeeCursor(SoupPlay& p, const SoupCursorDraw& c, uint32_t frame) {
    if (!c.Shown) return;
    // A few frames of each size and colour.
    size_t alike = 0;
    for (const CursorShot& k : p.Cursors)
        alike += k.Drawn.Size == c.Size && k.Drawn.Colour.r == c.Colour.r && k.Drawn.Colour.g == c.Colour.g && k.Drawn.Colour.b == c.Colour.b;
    if (alike < 3 && frame % 2 == 0) p.Cursors.push_back(SoupCursorShot(c, frame));
    p.SmallCursor |= c.Size == 16.0f;
    p.BigCursor |= c.Size == 32.0f;
    p.GreenCursor |= c.Colour.r == 0.0f && c.Colour.g == 0.5f;
}

std::string SoupChoose(SoupPlay& p, uint32_t frame, bool& pressed) {
    if (!gFrameTraceSink) gFrameTraceSink = &SoupTrace;
    SoupSeeCutscene(p, frame);
    auto* session = SoupRunning<Mission_FenworthMaking>(MISSION_TYPE_FENWORTHMAKING);
    if (session && p.SessionStarted < 0) p.SessionStarted = long(frame);
    auto* m = SoupRunning<Mission_CookingSoup>(MISSION_TYPE_COOKINGSOUP);
    if (m && m->SessionMode && session) p.SoupInSession = true;
    if (m) p.Pictures = m->IngredientBitmaps[0].GetPtr() && m->PageBitmaps[SOUP_BITMAP_CURSOR].GetPtr() && !m->PageBitmaps[9].GetPtr();
    InGamePlayer_G* hud = SoupHud();
    if (!m || !hud) return p.Started < 0 && frame > 300 ? "stick=0,1\n" : ".\n";
    if (p.Started < 0) p.Started = long(frame);
    PageCookingSoup& page = hud->CookingSoup;
    SoupSeeCursor(p, page.LastCursor, frame);
    p.BestScore = std::max(p.BestScore, m->Successes);
    if (m->Ended == 1 && p.Won < 0) p.Won = long(frame);
    if (m->Ended != 0 || m->Complete || m->Flying || m->Answered || m->ChoiceDelay >= 0.0f) return "pt=0.9,0.9\n";
    f32 x = 0.0f, y = 0.0f;
    if (!PageCookingSoup::ProjectThrough(&page, page.Targets[m->WantedPlace], x, y)) return ".\n";
    // Point first; press once the page has found the place under the pointer.
    const std::string at = SoupPointer(x, y);
    if (m->PointedPlace == m->WantedPlace && !pressed) {
        pressed = true;
        ++p.Presses;
        return at + " A\n";
    }
    pressed = false;
    return at + "\n";
}

std::string YesNoChoose(SoupPlay& p, uint32_t frame, bool& pressed) {
    auto* m = SoupRunning<Mission_CookingSoupYesNo>(MISSION_TYPE_COOKINGSOUPYESNO);
    InGamePlayer_G* hud = SoupHud();
    if (!m || !hud) return p.Started < 0 && frame > 300 ? "stick=0,1\n" : ".\n";
    if (p.Started < 0) p.Started = long(frame);
    PageCookingSoupYesNo& page = hud->CookingSoupYesNo;
    SoupSeeCursor(p, page.LastCursor, frame);
    if (frame % 10 == 0 && page.Game.RunningTime > 0.5f && !m->Finished && p.Gauge.size() < 200) p.Gauge.push_back(YesNoGaugeShot(page, frame));
    p.BestScore = std::max(p.BestScore, m->Score);
    if (m->Finished && p.Won < 0) p.Won = long(frame);
    if (m->Finished || m->ThrowRunning || m->Reacting || m->ChoiceCountdown >= 0.0f || page.ShownPlaces <= 0) return "pt=0.9,0.9\n";
    f32 x = 0.0f, y = 0.0f;
    // Once, in the first round (a wrong answer at 0 stays 0), the place after the wanted one.
    const s32 target = !p.WrongDone && m->Score == 0 && page.ShownPlaces > 1 ? (m->WantedIngredient + 1) % page.ShownPlaces
                                                                            : m->WantedIngredient;
    if (!PageCookingSoupYesNo::ProjectThrough(&page, page.Positions[target], x, y)) return ".\n";
    const std::string at = SoupPointer(x, y);
    if (m->PointedPlace == target && !pressed) {
        p.WrongDone |= target != m->WantedIngredient;
        pressed = true;
        ++p.Presses;
        return at + " A\n";
    }
    pressed = false;
    return at + "\n";
}

// The captured cursors: each the size the page drew, in its colour (white at rest, green after a
// right answer, red after a wrong one), both sizes seen, and green (and red when asked) seen.
void CheckCursorShots(const SoupPlay& p, bool red) {
    bool small = false, big = false, green = false, redSeen = false;
    for (const CursorShot& c : p.Cursors) {
        const int size = int(c.Drawn.Size);
        EXPECT_EQ(c.W, size) << "frame " << c.Frame;
        // The screen's lines are a little fewer than the viewport's: a line or two less high.
        EXPECT_GE(c.H, size - 3) << "frame " << c.Frame;
        EXPECT_LE(c.H, size) << "frame " << c.Frame;
        EXPECT_GE(c.Count, size_t(size * (size - 3))) << "frame " << c.Frame;
        small |= size == 16, big |= size == 32;
        green |= c.Drawn.Colour.g == 0.5f && c.Drawn.Colour.r == 0.0f && c.Count > 0;
        redSeen |= c.Drawn.Colour.r == 0.5f && c.Drawn.Colour.g == 0.0f && c.Count > 0;
    }
    EXPECT_TRUE(small && big) << "captured: the cursor grows from 16 to 32 pixels over a place";
    EXPECT_TRUE(green) << "captured: green after a right answer";
    if (red) {
        EXPECT_TRUE(redSeen) << "captured: red after a wrong answer";
    }
}

TEST(SoupRun, TheSoupGameIsWonInTheKitchen) {
    progrun::DiscCopy disc("soup_kitchen", SoupStartUp("KITCHEN.VSC"));
    long firstWon = -1;
    for (int pass = 0; pass < 2; ++pass) {
        SoupPlay p;
        bool pressed = false;
        std::string error;
        // About 1,900 frames: up at 340, the station complete near 1,450 (12 rounds of about 1.3 s,
        // a missed one or two among them: the draws include the station's sound emitter's), its
        // end sound 110 (0.6 s), its won text closed, its win, its success 0.8 s later behind its
        // fade, then the session's win cutscene and its win.
        gSoupEvents.clear();
        reactiverun::Run(disc.root, 1900, [&](uint32_t frame) {
            // The won station's text (3600) opens the text box, a pause menu the player closes.
            ScriptManager_G* scripts = ScriptManager_G::Get();
            auto* logic = scripts ? dynamic_cast<LogicAgent_G*>(scripts->GetGameLogicAgent().GetPtr()) : nullptr;
            MenuManager_G* menus = logic ? logic->GetMenuManager() : nullptr;
            if (menus && menus->GetCurrentMenu() == MenuManager_G::MENU_TEXTBOX && menus->GetState() == MenuManager_G::MENUSTATE_RUNNING) menus->KillMenu();
            return SoupChoose(p, frame, pressed);
        }, error);
        gFrameTraceSink = nullptr;
        ASSERT_TRUE(error.empty()) << error;
        // The session wins once its only station's delayed success is through, the picture still black.
        EXPECT_TRUE(SoupEvent("WON COOKINGSOUP "));
        EXPECT_TRUE(SoupEvent("WON FENWORTHMAKING "));
        ASSERT_GT(p.SessionStarted, 300) << "the hero walked into the session";
        ASSERT_GT(p.Started, p.SessionStarted) << "the session opened the station";
        EXPECT_TRUE(p.SoupInSession);
        // The session's win cutscene RTCWINKD (Data/cutscenes/rtcwinkd, two seconds) plays once the
        // station is won, and the session ends only when it is over.
        EXPECT_GT(p.CutsceneFrom, p.Won);
        EXPECT_GE(p.CutsceneTo - p.CutsceneFrom, 90) << "two seconds of cutscene";
        EXPECT_GT(p.SessionOver, p.CutsceneTo);
        EXPECT_LE(p.SessionOver, p.CutsceneTo + 5);
        // On the screen: the cup, seen through the cutscene's own camera, only while it plays.
        EXPECT_LT(p.GoldBefore, 100u);
        EXPECT_GT(p.GoldDuring, 400u) << p.GoldDuring;
        EXPECT_LT(p.GoldAfter, 100u);
        EXPECT_TRUE(p.Pictures) << "three ingredients' pictures, then the page's nine";
        EXPECT_EQ(p.BestScore, 12);
        EXPECT_GE(p.Presses, 12);
        EXPECT_GT(p.Won, p.Started);
        EXPECT_TRUE(p.SmallCursor && p.BigCursor) << "the cursor grows over a place";
        EXPECT_TRUE(p.GreenCursor);
        CheckCursorShots(p, false);
        // The second run: the same draws, so the same outcome (in-process runs may drift by a frame).
        if (pass == 0) firstWon = p.Won;
        else EXPECT_NEAR(double(p.Won), double(firstWon), 2.0);
    }
}

TEST(SoupRun, ThePointingStationIsWonAloneInItsLevel) {
    progrun::DiscCopy disc("soup_ctmur", SoupStartUp("CTMUR.VSC"));
    SoupPlay p;
    bool pressed = false;
    std::string error;
    reactiverun::Run(disc.root, 1500, [&](uint32_t frame) { return YesNoChoose(p, frame, pressed); }, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 300);
    EXPECT_TRUE(p.WrongDone);
    EXPECT_EQ(p.BestScore, 10);
    EXPECT_GT(p.Won, p.Started);
    EXPECT_TRUE(p.SmallCursor && p.BigCursor);
    EXPECT_TRUE(p.GreenCursor);
    CheckCursorShots(p, true);
    // The gauge fills on screen as the page shows it: its top where the shown value puts it.
    f32 highest = 0.0f;
    size_t filled = 0;
    for (const GaugeShot& g : p.Gauge) {
        // The lowest tenth lies behind the white lines of the place panel drawn below the gauge.
        if (g.Shown < 0.1f) continue;
        ++filled;
        highest = std::max(highest, g.Shown);
        EXPECT_NEAR(g.Top, g.ExpectedTop, 3) << "frame " << g.Frame << " shown " << g.Shown;
    }
    EXPECT_GT(filled, 20u);
    EXPECT_GE(highest, 0.9f);
}

// The rat version: what the rats did, sampled on the frames the test sees.
struct RatPlay {
    bool Lisande = false, RatsFound = false, RatsStood = false;
    s32 Flights = 0, FlightsByTheRat = 0;
    bool WasFlying = false;
    // The board's pixels in the bottom (rat) rectangle and the top one.
    size_t BoardBottom = 0, BoardTop = 0, BoardShots = 0;
};

// The board's pixels (drawn white: its picture modulated at full colour) in a rectangle of the
// viewport given in fractions.
size_t SoupBoardPixels(const f32 r[4]) {
    const VIHostFrame screen = VIHostGetFrame();
    if (screen.black || !screen.xfb) return 0;
    std::vector<uint8_t> rgb;
    HostFrameToRGB(screen, rgb);
    size_t n = 0;
    const uint32_t x0 = uint32_t(r[0] * screen.width), x1 = uint32_t((r[0] + r[2]) * screen.width);
    const uint32_t y0 = uint32_t(r[1] * screen.height), y1 = std::min(screen.height, uint32_t((r[1] + r[3]) * screen.height));
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1 && x < screen.width; ++x) {
            const uint8_t* q = &rgb[(size_t(y) * screen.width + x) * 3];
            if (q[0] >= 250 && q[1] >= 250 && q[2] >= 250) ++n;
        }
    return n;
}

void SoupSeeRats(RatPlay& r, uint32_t frame) {
    auto* m = SoupRunning<Mission_CookingSoup>(MISSION_TYPE_COOKINGSOUP);
    InGamePlayer_G* hud = SoupHud();
    if (!m || !hud) return;
    r.Lisande |= m->LisandeMode && hud->CookingSoup.Lisande;
    r.RatsFound |= m->Rats[0].GetPtr() && m->Rats[1].GetPtr() && m->Rats[2].GetPtr() && !m->Rats[3].GetPtr();
    // Before the first answer every rat stands (clip 1).
    if (m->Successes == 0 && !m->Answered && m->RunningTime > 0.2f)
        r.RatsStood |= CookingStation_G::RatPlaying(m->Rats[0], 1) && CookingStation_G::RatPlaying(m->Rats[1], 1) &&
                       CookingStation_G::RatPlaying(m->Rats[2], 1);
    // Each flight starts while the picked place's rat throws (clip 378, past its message 215).
    if (m->Flying && !r.WasFlying) {
        ++r.Flights;
        r.FlightsByTheRat += CookingStation_G::RatPlaying(m->Rats[m->FlyingPlace], SOUP_ANIM_RAT_THROW) &&
                             CookingStation_G::RatAfterMessage(m->Rats[m->FlyingPlace], SOUP_MSG_THROW);
    }
    r.WasFlying = m->Flying;
    if (frame % 20 == 0 && m->RunningTime > 1.0f && !m->Complete && m->Ended == 0 && r.BoardShots < 30) {
        const f32 bottom[4] = {0.4125f, 0.75f, 0.175f, 0.23f}, top[4] = {0.4125f, 0.05f, 0.175f, 0.23f};
        r.BoardBottom += SoupBoardPixels(bottom), r.BoardTop += SoupBoardPixels(top), ++r.BoardShots;
    }
}


TEST(SoupRun, TheRatsThrowForThePlayerInTheRatKitchen) {
    progrun::DiscCopy disc("soup_rats", SoupStartUp("KITCHENRAT.VSC"));
    SoupPlay p;
    RatPlay r;
    bool pressed = false;
    std::string error;
    // Up at about 340, twelve rounds of about 1.3 s (complete near 1,460), its end sound 110 (0.6 s),
    // its won text closed, the success 0.8 s later behind its fade.
    gSoupEvents.clear();
    // The rat kitchen's station tones (SOUND_SOUP, Data/CMakeLists.txt): a throw 108 at 1.32 kHz, the
    // end of the game 110 at 880 Hz; the frames each plays in.
    static const s32 kSounds[2] = {SOUP_SOUND_THROW2, SOUP_SOUND_WIN};
    static const double kHz[2] = {1320.0, 880.0};
    std::vector<uint32_t> playing[2];
    capaudio::HeardByFrame heard;
    AXHostSetOutputHook(capaudio::Listen, &heard);
    reactiverun::Run(disc.root, 1800, [&](uint32_t frame) {
        heard.Frame = frame;
        if (auto* m = SoupRunning<Mission_CookingSoup>(MISSION_TYPE_COOKINGSOUP))
            for (int t = 0; t < 2; ++t)
                if (m->GetSoundIsPlaying(kSounds[t])) playing[t].push_back(frame);
        // The won station's text (3600) opens the text box, a pause menu the player closes.
        ScriptManager_G* scripts = ScriptManager_G::Get();
        auto* logic = scripts ? dynamic_cast<LogicAgent_G*>(scripts->GetGameLogicAgent().GetPtr()) : nullptr;
        MenuManager_G* menus = logic ? logic->GetMenuManager() : nullptr;
        if (menus && menus->GetCurrentMenu() == MenuManager_G::MENU_TEXTBOX && menus->GetState() == MenuManager_G::MENUSTATE_RUNNING) menus->KillMenu();
        const std::string line = SoupChoose(p, frame, pressed);
        SoupSeeRats(r, frame);
        return line;
    }, error);
    AXHostSetOutputHook(nullptr, nullptr);
    gFrameTraceSink = nullptr;
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 300) << "the hero walked into the station";
    EXPECT_TRUE(SoupEvent("WON COOKINGSOUP ")) << "won at frame " << p.Won << ", " << gSoupEvents.size() << " events";
    // Heard: while each tone plays its own pitch is in the mix, louder than the other's, in 19 of
    // 20 frames it is loud in.
    for (int t = 0; t < 2; ++t) {
        s32 loud = 0, own = 0;
        for (uint32_t f : playing[t]) {
            const double mine = heard.Power(f, kHz[t]);
            if (mine < 1e4) continue;
            ++loud;
            own += heard.Power(f, kHz[1 - t]) < mine ? 1 : 0;
        }
        EXPECT_GE(playing[t].size(), 3u) << "sound " << kSounds[t] << " played";
        EXPECT_GE(loud, s32(playing[t].size()) / 2) << "sound " << kSounds[t] << " heard";
        EXPECT_GE(own * 20, loud * 19) << "sound " << kSounds[t] << " at its own pitch: " << own << " of " << loud;
    }
    EXPECT_FALSE(p.SoupInSession);
    EXPECT_TRUE(r.Lisande) << "the rat version, its page laid out for it";
    EXPECT_TRUE(r.RatsFound) << "three rats listed in place order";
    EXPECT_TRUE(r.RatsStood);
    EXPECT_EQ(p.BestScore, 12);
    EXPECT_GE(r.Flights, 12);
    EXPECT_EQ(r.FlightsByTheRat, r.Flights) << "every throw is the picked place's rat's, at its message";
    // Captured: the board lies at the bottom of the screen, none of it at the top.
    EXPECT_GT(r.BoardShots, 10u);
    EXPECT_GT(r.BoardBottom, r.BoardShots * 1000);
    EXPECT_LT(r.BoardTop, r.BoardBottom / 20);
    CheckCursorShots(p, false);
}

}  // namespace
