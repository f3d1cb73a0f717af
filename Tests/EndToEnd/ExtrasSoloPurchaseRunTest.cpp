// A solo mini-game bought in the extras and played from its grid, on the kitchen's start-up with the
// menu level played in its place (English alone, the debug tools on), in this process (ReactiveRun.h,
// without pixels) on a fresh storage. The keys answer what the program shows (Tests/Support/MenuCues.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Menus/DialogIds.h"
#include "Game/Extras/Shop.h"
#include "Game/Services/MissionDef_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/NAND/NANDHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/MenuCues.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"

namespace {

std::string KitchenFirstStartUp() {
    std::string text;
    if (!progrun::ReadText(progrun::DemoDisc() + "/KITCHEN.VSC", text)) return std::string();
    text = std::regex_replace(text, std::regex("AddLangDefine 1[02-7] [^\\n]*\\n"), "");
    text = std::regex_replace(text, std::regex("SouRCe PLAYKITCHEN.VSC"), "EnableDebugTools\nPlayLevel MENU02");
    return "SetLanguage 1\n" + text;
}

Dialog_INPUTSTRING* NameEntry() {
    MenuManager_G* m = menucues::Menus();
    return m ? dynamic_cast<Dialog_INPUTSTRING*>(m->GetDialog(DIALOG_ID_ENTERPROFILENAME)) : nullptr;
}

uint32_t gLastFrame = 0;
// The run's mission lines of the trace.
std::string gSoloTrace;
void KeepSoloTraceLine(const char* line) {
    if (std::strstr(line, " MISSION ")) (gSoloTrace += line) += '\n';
}

const MissionDef_G* Station(const char* mission) {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->GetMission("KD_WORLD", mission) : nullptr;
}

bool RunSolo(const std::filesystem::path& disc, const std::string& nand, uint32_t frames, menucues::Cues& cues, std::string& error) {
    menucues::gReport.clear();
    LogicAgent_G::consoleBoot = 1;
    LogicAgent_G::mainMenuActivation = 0;
    Language_Z::ResetForTests();
    NANDHostSetRoot(nand);
    if (!NANDHostPrepareRoot(error)) return false;
    OSHostCaptureReport(menucues::ReportSink, nullptr);
    OSHostSetQuietReport(true);
    GXHostSetRaster(false);
    gSoloTrace.clear();
    gFrameTraceSink = KeepSoloTraceLine;
    const bool ok = reactiverun::Run(disc, frames, [&](uint32_t frame) {
        gLastFrame = frame;
        return cues(frame);
    }, error);
    gFrameTraceSink = nullptr;
    GXHostSetRaster(true);
    OSHostSetQuietReport(false);
    OSHostCaptureReport(nullptr, nullptr);
    NANDHostSetRoot("");
    return ok;
}

}  // namespace

// A visit of the kitchen from the main menu: the console's "PlayLevel KD P_KAVO" (the debug tools
// on: the demo's main menu has no way to the kitchen), the hero walks into a station's volume with
// the stick; once its mission has started, the pause menu's way back to the main menu (its fourth
// button, yes to the question).
std::vector<menucues::Cue> KitchenVisit(const char* mission, const char* stick, int visit) {
    const std::string name = mission;
    return {
        {[visit] {
             return menucues::TimesSaid("Pause menu: quitting to the main menu") >= size_t(visit - 1) &&
                    menucues::Focused(DIALOG_ID_MAINMENUFIRST);
         },
         menucues::Keys(".\n"), 40, visit == 1 ? "A\n" : "",
         [] {
             if (gData.Cons) gData.Cons->PushCommand("PlayLevel KD P_KAVO", false);
         }},
        {[visit] { return menucues::TimesSaid("BigFile WORLD\\KD.DRV") >= size_t(visit); },
         menucues::Keys(std::string("200*.\n700*stick=") + stick + "\n"), 60},
        {[name] {
             const MissionDef_G* m = Station(name.c_str());
             return m && m->GetNbTimesPlayed() > 0;
         },
         menucues::Keys("60*.\nPLUS\n60*.\n"), 30},
        {[] { return menucues::Focused(DIALOG_ID_PAUSEMAIN) != nullptr; }, menucues::Keys("DOWN\n20*.\nDOWN\n20*.\nDOWN\n20*.\nA\n"), 30},
        {[visit] { return menucues::TimesSaid("Dialog 36: message box 69, text 263") >= size_t(visit); },
         menucues::Keys("LEFT\n20*.\nA\n"), 30},
    };
}

// The profile made on a fresh storage; the plate and the cake stations each played once from the
// kitchen (which opens them to the shop: a game never played is locked); BeRich's money; in the
// secrets the cooking mode bought (it grants the first station played, the plate) and then the cake
// station bought on the mini-games' third page; the solo menu's cooking grid plays the bought cake
// station: the kitchen starts for that station's mission (launcher 1), whose volume the hero walks
// into, starting it a second time.
TEST(ExtrasSoloPurchaseRun, ASoloGamePlayedOnceIsBoughtInTheSecretsAndPlayedFromItsGrid) {
    progrun::DiscCopy disc("extras_solo_buy", KitchenFirstStartUp());
    TempDir dir;
    bool plateOwned = false, cakeOwned = false, potatoesOwned = true, cakePlayedAgain = false;
    s32 money = -1;
    std::vector<menucues::Cue> cues = {
        // The front end: the title, a name of one letter, CREATE, the main menu.
        {[] { return menucues::Said("Front end: title, phase 2"); }, menucues::Keys(".\n"), 0},
        {[] { return menucues::Focused(DIALOG_ID_ENTERPROFILENAME) != nullptr; }, menucues::Keys("A\n"), 30},
        {[] {
             Dialog_INPUTSTRING* d = NameEntry();
             return d && d->GetText() && *d->GetText();
         },
         [] { return menucues::PointAt(DIALOG_ID_ENTERPROFILENAME, NameEntry()->GetEnterButton()); }},
        {[] { return menucues::Focused(DIALOG_ID_CREATE) != nullptr; }, menucues::Keys("A\n")},
    };
    for (const auto& visit : {KitchenVisit("MISSION_COOKINGPLATE1", "1,1", 1), KitchenVisit("MISSION_COOKINGCAKE1", "-1,1", 2)})
        cues.insert(cues.end(), visit.begin(), visit.end());
    const std::vector<menucues::Cue> rest = {
        {[] {
             return menucues::TimesSaid("Pause menu: quitting to the main menu") >= 2 &&
                    menucues::Focused(DIALOG_ID_MAINMENUFIRST) != nullptr;
         },
         menucues::Keys(".\n"), 40, "",
         [] {
             if (gData.Cons) gData.Cons->PushCommand("BeRich", false);
         }},
        {[] { return menucues::Selected(DIALOG_ID_MAINMENUFIRST) == 64; }, menucues::Keys("A\n"), 20, "DOWN\n"},
        // The secrets (selected with one controller), the game modes: the cooking mode (second), yes.
        {[] { return menucues::Focused(DIALOG_ID_EXTRAS) != nullptr; }, menucues::Keys("A\n"), 60},
        {[] { return menucues::Focused(DIALOG_ID_SECRETS) != nullptr; }, menucues::Keys("A\n"), 60},
        {[] { return menucues::Focused(DIALOG_ID_GAMEMODEPURCHASE) != nullptr; }, menucues::Keys("DOWN\n20*.\nA\n"), 60},
        {[] { return menucues::Said("Shop: box of text"); }, menucues::Keys("LEFT\n30*.\nA\n60*.\nB\n"), 30},
        // The mini-games: two pages on, the third (the cake station), yes.
        {[] { return menucues::Focused(DIALOG_ID_SECRETS) != nullptr; }, menucues::Keys("DOWN\n30*.\nA\n"), 60},
        {[] { return menucues::Focused(DIALOG_ID_LEVELSPURCHASE) != nullptr; },
         menucues::Keys("RIGHT\n60*.\nRIGHT\n60*.\nDOWN\n20*.\nDOWN\n20*.\nA\n"), 100},
        {[] { return menucues::TimesSaid("Shop: box of text") >= 2; }, menucues::Keys("LEFT\n30*.\nA\n60*.\nB\n"), 30},
        {[] { return menucues::Focused(DIALOG_ID_SECRETS) != nullptr; }, menucues::Keys("B\n"), 60},
        // The solo menu's cooking grid, the cake station.
        {[] { return menucues::Selected(DIALOG_ID_EXTRAS) == 80; }, menucues::Keys("A\n"), 20, "DOWN\n"},
        {[] { return menucues::Focused(DIALOG_ID_MINIGAMESOLOMENU) != nullptr; }, menucues::Keys("DOWN\n30*.\nA\n"), 40},
        {[] { return menucues::Focused(DIALOG_ID_COOKINGSESSION) != nullptr; }, menucues::Keys("RIGHT\n20*.\nRIGHT\n20*.\nA\n"), 40},
        {[] { return menucues::TimesSaid("BigFile WORLD\\KD.DRV") >= 3; }, menucues::Keys("200*.\n700*stick=-1,1\n"), 60,
         std::string(),
         [&] {
             if (Shop* shop = Shop::GetCurrent()) {
                 plateOwned = shop->GetCookingsessionPurchase(0)->GetOwned();
                 cakeOwned = shop->GetCookingsessionPurchase(2)->GetOwned();
                 potatoesOwned = shop->GetCookingsessionPurchase(1)->GetOwned();
                 money = shop->GetMoney();
             }
         }},
        {[] {
             const MissionDef_G* m = Station("MISSION_COOKINGCAKE1");
             return m && m->GetNbTimesPlayed() >= 2;
         },
         menucues::Keys(".\n"), 1, std::string(), [&] { cakePlayedAgain = true; }},
    };
    cues.insert(cues.end(), rest.begin(), rest.end());
    const size_t all = cues.size();
    menucues::Cues driver(std::move(cues));
    std::string error;
    ASSERT_TRUE(RunSolo(disc.root, dir.Path() + "/nand", 9000, driver, error)) << error;
    ASSERT_EQ(driver.Reached(), all) << menucues::Tail(menucues::gReport);
    char played[96];
    std::snprintf(played, sizeof played, "Extras: level KD_WORLD played for its mission %08x, launcher 1",
                  static_cast<unsigned>(Name_Z("MISSION_COOKINGCAKE1").GetID()));
    size_t at = 0;
    for (const char* step : {"BigFile WORLD\\KD.DRV: loaded", "Pause menu: quitting to the main menu", "BigFile WORLD\\KD.DRV: loaded",
                             "Pause menu: quitting to the main menu", "Dialog 23: opening",
                             "Shop: box of text 167, 1000000 in the account",
                             "Shop: item 1 of kind 9 bought for 500, 999500 left", "Dialog 27: opening",
                             "Shop: box of text 167, 999500 in the account",
                             "Shop: item 2 of kind 1 bought for 100, 999400 left", "Dialog 13: opening",
                             static_cast<const char*>(played), "BigFile WORLD\\KD.DRV: loaded"}) {
        const size_t found = menucues::gReport.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << menucues::Tail(menucues::gReport);
        at = found + 1;
    }
    EXPECT_EQ(menucues::TimesSaid("Extras: level"), 1u);
    EXPECT_EQ(menucues::TimesSaid("refused"), 0u);
    // The mode's grant owns the plate, the purchase the cake; the station never played stays unowned.
    EXPECT_TRUE(plateOwned);
    EXPECT_TRUE(cakeOwned);
    EXPECT_FALSE(potatoesOwned);
    EXPECT_EQ(money, 999400);
    EXPECT_TRUE(cakePlayedAgain);
    // The trace: each station started once from the main menu's visits, then the cake station again
    // in the kitchen the grid started.
    EXPECT_EQ(progrun::Count(gSoloTrace, " MISSION STARTED COOKINGPLATE 1\n"), 1u) << gSoloTrace;
    EXPECT_EQ(progrun::Count(gSoloTrace, " MISSION STARTED COOKINGCAKE 1\n"), 2u) << gSoloTrace;
}
