// The soup stations in the running program, in this process (ReactiveRun.h): the hero walks from
// his plot into the station's volume; once a round is presented the test reads the wanted place,
// projects its pointer target through the player's camera, moves the remote's pointer ("pt=") there
// and presses A. The soup game as the station of the kitchen's cooking session (KITCHEN.VSC, kitchen KD,
// Data/levels/kitchen/soup.scene and session.scene: the session opens it, the game runs in session mode) and
// the pointing station alone in its level CT_MUR (CTMUR.VSC, Data/levels/ctmur/ctmur.scene) are won;
// on the way the pages' cursor grows from 16 to 32 pixels over a place and flashes green after a
// right answer. A second run gives the same outcome.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageCookingSoup.h"
#include "Game/Interface/PageCookingSoupYesNo.h"
#include "Game/MiniGames/Mission_CookingSoup.h"
#include "Game/MiniGames/Mission_CookingSoupYesNo.h"
#include "Game/MiniGames/Mission_FenworthMaking.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MissionDef_G.h"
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

struct SoupPlay {
    long Started = -1, Won = -1, SessionStarted = -1;
    bool SoupInSession = false;
    bool Pictures = false;  // the volume's material entries reached the game
    s32 Presses = 0, BestScore = 0;
    bool SmallCursor = false, BigCursor = false, GreenCursor = false;
};

// The remote's pointer line for a point in viewport fractions (the pointer reads 0.5 (1 + p)).
std::string SoupPointer(f32 x, f32 y) {
    std::ostringstream s;
    s << "pt=" << (2.0f * x - 1.0f) << "," << (2.0f * y - 1.0f);
    return s.str();
}

void SoupSeeCursor(SoupPlay& p, const SoupCursorDraw& c) {
    if (!c.Shown) return;
    p.SmallCursor |= c.Size == 16.0f;
    p.BigCursor |= c.Size == 32.0f;
    p.GreenCursor |= c.Colour.r == 0.0f && c.Colour.g == 0.5f;
}

std::string SoupChoose(SoupPlay& p, uint32_t frame, bool& pressed) {
    if (!gFrameTraceSink) gFrameTraceSink = &SoupTrace;
    auto* session = SoupRunning<Mission_FenworthMaking>(MISSION_TYPE_FENWORTHMAKING);
    if (session && p.SessionStarted < 0) p.SessionStarted = long(frame);
    auto* m = SoupRunning<Mission_CookingSoup>(MISSION_TYPE_COOKINGSOUP);
    if (m && m->SessionMode && session) p.SoupInSession = true;
    if (m) p.Pictures = m->IngredientBitmaps[0].GetPtr() && m->PageBitmaps[SOUP_BITMAP_CURSOR].GetPtr() && !m->PageBitmaps[9].GetPtr();
    InGamePlayer_G* hud = SoupHud();
    if (!m || !hud) return p.Started < 0 && frame > 300 ? "stick=0,1\n" : ".\n";
    if (p.Started < 0) p.Started = long(frame);
    PageCookingSoup& page = hud->CookingSoup;
    SoupSeeCursor(p, page.LastCursor);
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
    SoupSeeCursor(p, page.LastCursor);
    p.BestScore = std::max(p.BestScore, m->Score);
    if (m->Finished && p.Won < 0) p.Won = long(frame);
    if (m->Finished || m->ThrowRunning || m->Reacting || m->ChoiceCountdown >= 0.0f || page.ShownPlaces <= 0) return "pt=0.9,0.9\n";
    f32 x = 0.0f, y = 0.0f;
    if (!PageCookingSoupYesNo::ProjectThrough(&page, page.Positions[m->WantedIngredient], x, y)) return ".\n";
    const std::string at = SoupPointer(x, y);
    if (m->PointedPlace == m->WantedIngredient && !pressed) {
        pressed = true;
        ++p.Presses;
        return at + " A\n";
    }
    pressed = false;
    return at + "\n";
}

TEST(SoupRun, TheSoupGameIsWonInTheKitchen) {
    progrun::DiscCopy disc("soup_kitchen", SoupStartUp("KITCHEN.VSC"));
    long firstWon = -1;
    for (int pass = 0; pass < 2; ++pass) {
        SoupPlay p;
        bool pressed = false;
        std::string error;
        // About 1,550 frames: up at 340, the station won near 1,400 (12 rounds of about 1.3 s), its
        // success 0.8 s later behind its fade, then the session's win.
        gSoupEvents.clear();
        reactiverun::Run(disc.root, 1550, [&](uint32_t frame) { return SoupChoose(p, frame, pressed); }, error);
        gFrameTraceSink = nullptr;
        ASSERT_TRUE(error.empty()) << error;
        // The session wins once its only station's delayed success is through, the picture still black.
        EXPECT_TRUE(SoupEvent("WON COOKINGSOUP "));
        EXPECT_TRUE(SoupEvent("WON FENWORTHMAKING "));
        ASSERT_GT(p.SessionStarted, 300) << "the hero walked into the session";
        ASSERT_GT(p.Started, p.SessionStarted) << "the session opened the station";
        EXPECT_TRUE(p.SoupInSession);
        EXPECT_TRUE(p.Pictures) << "three ingredients' pictures, then the page's nine";
        EXPECT_EQ(p.BestScore, 12);
        EXPECT_GE(p.Presses, 12);
        EXPECT_GT(p.Won, p.Started);
        EXPECT_TRUE(p.SmallCursor && p.BigCursor) << "the cursor grows over a place";
        EXPECT_TRUE(p.GreenCursor);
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
    reactiverun::Run(disc.root, 1400, [&](uint32_t frame) { return YesNoChoose(p, frame, pressed); }, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 300);
    EXPECT_EQ(p.BestScore, 10);
    EXPECT_GT(p.Won, p.Started);
    EXPECT_TRUE(p.SmallCursor && p.BigCursor);
    EXPECT_TRUE(p.GreenCursor);
}

}  // namespace
