// The soup stations in the running program, in this process (ReactiveRun.h): the hero walks from
// his plot into the station's volume; once a round is presented the test reads the wanted place,
// projects its pointer target through the player's camera, moves the remote's pointer ("pt=") there
// and presses A. The soup game in the kitchen KD (KITCHEN.VSC, Data/levels/kitchen/soup.scene) and
// the pointing station alone in its level CT_MUR (CTMUR.VSC, Data/levels/ctmur/ctmur.scene) are won;
// on the way the pages' cursor grows from 16 to 32 pixels over a place and flashes green after a
// right answer. A second run gives the same outcome.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageCookingSoup.h"
#include "Game/Interface/PageCookingSoupYesNo.h"
#include "Game/MiniGames/Mission_CookingSoup.h"
#include "Game/MiniGames/Mission_CookingSoupYesNo.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {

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
    long Started = -1, Won = -1;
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
    auto* m = SoupRunning<Mission_CookingSoup>(MISSION_TYPE_COOKINGSOUP);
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
    for (int pass = 0; pass < 2; ++pass) {
        SoupPlay p;
        bool pressed = false;
        std::string error;
        reactiverun::Run(disc.root, 2400, [&](uint32_t frame) { return SoupChoose(p, frame, pressed); }, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_GT(p.Started, 300) << "the hero walked into the station";
        EXPECT_EQ(p.BestScore, 12);
        EXPECT_GE(p.Presses, 12);
        EXPECT_GT(p.Won, p.Started);
        EXPECT_TRUE(p.SmallCursor && p.BigCursor) << "the cursor grows over a place";
        EXPECT_TRUE(p.GreenCursor);
    }
}

TEST(SoupRun, ThePointingStationIsWonAloneInItsLevel) {
    progrun::DiscCopy disc("soup_ctmur", SoupStartUp("CTMUR.VSC"));
    SoupPlay p;
    bool pressed = false;
    std::string error;
    reactiverun::Run(disc.root, 2400, [&](uint32_t frame) { return YesNoChoose(p, frame, pressed); }, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 300);
    EXPECT_EQ(p.BestScore, 10);
    EXPECT_GT(p.Won, p.Started);
    EXPECT_TRUE(p.SmallCursor && p.BigCursor);
    EXPECT_TRUE(p.GreenCursor);
}

}  // namespace
