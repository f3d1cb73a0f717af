// The demo disc's extras reached from the front end: a fresh storage booted into the menu level (a
// disc copy whose start-up plays MENU02, English alone, the debug tools on for the grids' hidden
// code), the profile made as in the front-end run, then the main menu's extras entry swaps the book
// for the case and opens the hub; its solo entry opens the solo menu, whose first entry opens the
// dreams' picture grid. There the hidden code (up, down, up, down) owns every game, and A on the
// first one plays it: the menu closes. A second run takes the hub's championship entry: the same code
// owns the championships, the first opens its set-up, whose pickers take the keys down to its
// validation, which opens the games' choice. Three more: the secrets' selling and a cheat's code, a
// cooking station played from its grid into the kitchen, and a two-player game set up on two channels.
// The input is a fixed frame script on the fixed step. The last three are each run twice side by
// side with the pictures drawn: the two runs show the same frames (a hash of every shown frame).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Game/Extras/Shop.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/SavePayloadWriter.h"
#include "Tests/Support/ShopBlockWriter.h"
#include "Tests/Support/TempDir.h"

namespace {

std::string ExtrasBootStartUp() {
    // The demo level's start-up, its play line replaced by the debug tools and the menu level.
    std::string text;
    progrun::ReadText(progrun::DemoLevelScriptPath(), text);
    text = std::regex_replace(text, std::regex("SouRCe PLAYDEMO.VSC"), "EnableDebugTools\nPlayLevel MENU02");
    return std::regex_replace(text, std::regex("AddLangDefine 1[02-7] [^\\n]*\\n"), "");
}

// The profile's keys (A, start, down), then the hub's and the grid's own.
std::string ExtrasInput() {
    std::string input = "6*.\n";
    for (int i = 0; i < 55; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    input += "40*.\nDOWN\n30*.\nDOWN\n30*.\nA\n60*.\nUP\n8*.\nDOWN\n8*.\nUP\n8*.\nDOWN\n40*.\nA\n";
    input += "60*.\nUP\n8*.\nDOWN\n8*.\nUP\n8*.\nDOWN\n40*.\nA\n200*.\n";
    return input;
}

TEST(ExtrasRun, TheMainMenusExtrasLeadThroughTheHubAndTheSoloMenuToAGridWhoseOwnedGamePlays) {
    progrun::DiscCopy disc("extras", ExtrasBootStartUp());
    TempDir dir;
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", ExtrasInput()));
    const progrun::ProgramRun run = progrun::Run("--nand " + dir.Path() + "/nand --headless --no-raster --frames 2600 --disc " +
                                                     disc.root.string() + " --input " + dir.Path() + "/input.txt",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    // The script built the extras' dialogs without a report.
    EXPECT_EQ(progrun::Count(run.err, "Menu script Resrce.vsc: 70 dialogs with 635 buttons and 5 frames, 0 reports"), 1u)
        << run.err;
    // Main menu, hub, solo menu, dreams grid, in that order, each once.
    size_t at = 0;
    for (const char* step : {"Dialog 7: opening", "Dialog 7: button 64 selected by the keys", "Dialog 10: opening",
                             "Dialog 10: button 80 selected by the keys", "Dialog 11: opening", "Dialog 12: opening",
                             "Menu 0 closed: the game goes on"}) {
        const size_t found = run.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.err;
        at = found;
    }
    for (const char* once : {"Dialog 10: opening", "Dialog 11: opening", "Dialog 12: opening"})
        EXPECT_EQ(progrun::Count(run.err, once), 1u) << once;
    // The grid's buttons took the keys (its first game, then the next), and no media page opened by itself.
    EXPECT_GE(progrun::Count(run.err, "Dialog 12: button"), 2u);
    EXPECT_EQ(progrun::Count(run.err, "Dialog 30: "), 0u);
    EXPECT_EQ(progrun::Count(run.err, "Movie VIDEOS\\PAL\\shop"), 0u);
}


TEST(ExtrasRun, TheHubsChampionshipLeadsToItsSetUpAndTheSetUpToTheGamesChoice) {
    progrun::DiscCopy disc("extras_setup", ExtrasBootStartUp());
    TempDir dir;
    std::string input = "6*.\n";
    for (int i = 0; i < 55; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    // The hub once the case has come: down twice to the championship, A; the code, A on the first.
    input += "150*.\nDOWN\n30*.\nDOWN\n30*.\nA\n60*.\nUP\n8*.\nDOWN\n8*.\nUP\n8*.\nDOWN\n40*.\nA\n";
    // The set-up: down to the players, right, down to the validation, A.
    input += "60*.\nDOWN\n40*.\nRIGHT\n40*.\nDOWN\n40*.\nA\n100*.\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", input));
    const progrun::ProgramRun run = progrun::Run("--nand " + dir.Path() + "/nand --headless --no-raster --frames 2600 --disc " +
                                                     disc.root.string() + " --input " + dir.Path() + "/input.txt",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    size_t at = 0;
    for (const char* step : {"Dialog 10: opening", "Dialog 10: button 80 selected by the keys",
                             "Dialog 10: button 81 selected by the keys", "Dialog 15: opening", "Dialog 16: opening",
                             "Dialog 16: button 174 selected by the keys", "Dialog 16: button 180 selected by the keys",
                             "Dialog 17: opening"}) {
        const size_t found = run.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.err;
        at = found;
    }
    // Nothing went to the solo side nor closed the menu.
    EXPECT_EQ(progrun::Count(run.err, "Dialog 11: opening"), 0u);
    EXPECT_EQ(progrun::Count(run.err, "Menu 0 closed"), 0u);
}

// The two runs showed the same pictures: a hash line for each of the frames, frame for frame the
// same, and pictures that change over the run (drawn, not black throughout).
void ExpectTheSameFrames(const progrun::TwinRuns& r, unsigned frames) {
    const std::vector<std::string> a = progrun::Lines(r.Hashes[0]), b = progrun::Lines(r.Hashes[1]);
    ASSERT_EQ(a.size(), size_t(frames));
    ASSERT_EQ(b.size(), a.size());
    size_t differing = 0, firstDiffering = 0;
    for (size_t f = 0; f < a.size(); ++f) {
        char number[32];
        std::snprintf(number, sizeof number, "%06zu ", f + 1);
        ASSERT_EQ(a[f].rfind(number, 0), 0u) << a[f];
        if (a[f] != b[f] && !differing++) firstDiffering = f + 1;
    }
    EXPECT_EQ(differing, 0u) << "first at frame " << firstDiffering;
    const std::set<std::string> distinct(a.begin(), a.end());
    EXPECT_GT(distinct.size(), size_t(frames) / 10);
}

}  // namespace

// The shop bought from and a cheat's code typed, on the demo disc: the start-up's script gives
// money ("BeRich") once the profile is made. In the secrets, the cheat page's fifth page holds a cheat
// found by its code: its keyboard takes B, A, G (our code for that cheat) by the keys and the enter
// key by the pointer; the code is accepted, the cheat owned, and A on it switches it on (5000 coins
// more). The game modes' page sells the multiplayer mode (yes on the box), the mini-games' fifth page
// then a multiplayer game that needs it. Leaving the secrets with autosave on writes the shop into
// the profile's slot: the money left, the two items owned and the cheat owned and on.
TEST(ExtrasRun, TheSecretsSellWithTheGivenMoneyAndACodeTypedOnTheKeyboardOwnsACheatThatSwitchesOn) {
    std::string startUp = std::regex_replace(ExtrasBootStartUp(), std::regex("PlayLevel MENU02"), "SouRCe RICH.VSC");
    progrun::DiscCopy disc("extras_buy", startUp);
    std::string later = "PlayLevel MENU02\n";
    for (int i = 0; i < 1150; ++i) later += "VOID\n";
    later += "BeRich\n";
    disc.Write("RICH.VSC", std::vector<uint8_t>(later.begin(), later.end()));
    TempDir dir;
    std::string input = "6*.\n";
    for (int i = 0; i < 55; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    // The hub's secrets, up to the cheats, four pages on, A on the first: the code keyboard.
    input += "150*.\nA\n100*.\nUP\n30*.\nA\n100*.\n";
    for (int i = 0; i < 4; ++i) input += "RIGHT\n40*.\n";
    input += "A\n100*.\n";
    // B, A, G (each key typed with A), then the enter key under the pointer; A on the cheat, back.
    input += "RIGHT\n20*.\nA\n20*.\nLEFT\n20*.\nA\n20*.\n";
    for (int i = 0; i < 6; ++i) input += "RIGHT\n20*.\n";
    input += "A\n20*.\n20*pt=-0.55,0.64\nA pt=-0.55,0.64\n60*pt=-0.55,0.64\n60*.\nA\n60*.\nB\n100*.\n";
    // The game modes: down to the multiplayer mode, A, yes (left), A, back.
    input += "A\n100*.\nDOWN\n20*.\nDOWN\n20*.\nDOWN\n20*.\nA\n60*.\nLEFT\n30*.\nA\n60*.\nB\n100*.\n";
    // The mini-games: four pages on, down three to the second multiplayer game, A, yes, A, back, back.
    input += "DOWN\n30*.\nA\n100*.\n";
    for (int i = 0; i < 4; ++i) input += "RIGHT\n40*.\n";
    input += "DOWN\n20*.\nDOWN\n20*.\nDOWN\n20*.\nA\n60*.\nLEFT\n30*.\nA\n60*.\nB\n100*.\nB\n300*.\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", input));
    // Twice side by side: the second run shows the same frames.
    const progrun::TwinRuns twins = progrun::RunTwice(dir.Path(), "--headless --frames 3500 --disc " + disc.root.string() + " --input " +
                                                    dir.Path() + "/input.txt");
    ASSERT_EQ(twins.Status, 0) << twins.Err;
    const progrun::ProgramRun run{twins.Status, twins.Log[0]};
    ExpectTheSameFrames(twins, 3500);
    size_t at = 0;
    for (const char* step : {"Dialog 22: opening", "Dialog 24: opening", "Dialog 25: opening",
                             "Cheat code for cheat 20 accepted", "Dialog 24: opening", "Cheat 20 switched on",
                             "Dialog 23: opening", "Shop: box of text 167, 1005000 in the account",
                             "Shop: item 3 of kind 9 bought for 500, 1004500 left", "Dialog 27: opening",
                             "Shop: box of text 167, 1004500 in the account",
                             "Shop: item 1 of kind 4 bought for 200, 1004300 left", "Dialog 22: opening",
                             "Dialog 10: opening"}) {
        const size_t found = run.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.err;
        at = found + 1;
    }
    EXPECT_EQ(progrun::Count(run.err, "refused"), 0u) << run.err;
    // The profile's slot holds the shop as it was left.
    std::ifstream in(dir.Path() + "/run0/nand/title/00010000/54414d42/data/Save Game 1", std::ios::binary);
    const std::vector<uint8_t> slot((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(slot.size(), SaveModel::kFileSize);
    Shop saved;
    ASSERT_TRUE(saved.Init());
    ASSERT_EQ(saved.SetUpFromBackUpBuffer(slot.data() + 60, static_cast<u32>(shopblock::kSize)), 125);
    EXPECT_EQ(saved.GetMoney(), 1004300);
    EXPECT_TRUE(saved.GetGameModePurchase(3)->GetOwned());
    EXPECT_TRUE(saved.GetMultigamePurchase(1)->GetOwned());
    EXPECT_FALSE(saved.GetMultigamePurchase(2)->GetOwned());
    EXPECT_TRUE(saved.GetCheatPurchase(20)->GetOwned());
    EXPECT_TRUE(saved.GetCheatPurchase(20)->IsActivated());
    EXPECT_FALSE(saved.GetCheatPurchase(21)->GetOwned());
}

// A cooking station played from the solo menu's grid, on the kitchen's start-up (KITCHEN.VSC with the
// menu level played in place of the kitchen, English alone, the debug tools on): the hub's solo entry,
// the cooking grid, the hidden code owns its stations and A plays the first: the menu closes, the
// kitchen "KD" loads with the hero for that station's mission, launched from the mini-game menu
// (launcher 1); walked into the plate station's volume, the trace shows the station's mission start.
TEST(ExtrasRun, ACookingStationPlayedFromTheSoloGridStartsTheKitchenForThatStation) {
    std::string kitchen;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/KITCHEN.VSC", kitchen));
    kitchen = std::regex_replace(kitchen, std::regex("SouRCe PLAYKITCHEN.VSC"), "EnableDebugTools\nPlayLevel MENU02");
    kitchen = std::regex_replace(kitchen, std::regex("AddLangDefine 1[02-7] [^\\n]*\\n"), "");
    progrun::DiscCopy disc("extras_kitchen", kitchen);
    TempDir dir;
    std::string input = "6*.\n";
    for (int i = 0; i < 55; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    // The hub's solo entry, the cooking grid, the code, A on the first station; then forward and
    // to the right into the plate station.
    input += "40*.\nDOWN\n30*.\nDOWN\n30*.\nA\n60*.\nDOWN\n30*.\nA\n60*.\nUP\n8*.\nDOWN\n8*.\nUP\n8*.\nDOWN\n40*.\nA\n";
    input += "300*.\n700*stick=1,1\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", input));
    // Twice side by side: the second run shows the same frames.
    const progrun::TwinRuns twins = progrun::RunTwice(dir.Path(), "--headless --frames 2500 --disc " + disc.root.string() + " --input " +
                                                    dir.Path() + "/input.txt");
    ASSERT_EQ(twins.Status, 0) << twins.Err;
    const progrun::ProgramRun run{twins.Status, twins.Log[0]};
    ExpectTheSameFrames(twins, 2500);
    char played[96];
    std::snprintf(played, sizeof played, "Extras: level KD_WORLD played for its mission %08x, launcher 1",
                  static_cast<unsigned>(Name_Z("MISSION_COOKINGPLATE1").GetID()));
    size_t at = 0;
    for (const char* step : {"Dialog 10: opening", "Dialog 11: opening", "Dialog 13: opening",
                             static_cast<const char*>(played), "Menu 0 closed: the game goes on",
                             "BigFile WORLD\\KD.DRV: loaded"}) {
        const size_t found = run.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.err;
        at = found + 1;
    }
    EXPECT_EQ(progrun::Count(run.err, "Extras: level"), 1u);
    const std::string& trace = twins.Trace[0];
    EXPECT_EQ(twins.Trace[1], trace);
    const std::regex started("\n([0-9]+) MISSION STARTED COOKINGPLATE 1\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(trace, m, started)) << trace.substr(0, 2000);
    EXPECT_GT(std::stoi(m[1].str()), 1300);
    EXPECT_EQ(progrun::Count(trace, "MISSION STARTED COOKING"), 1u);
}

// A two-player game set up on two channels, on the raft race's start-up (MULTI01.VSC with the menu
// level played in place of the race, English alone): with a second controller the hub's multiplayer
// entry is offered (up from the secrets), its choice's first game (the raft race, owned) opens the
// set-up, down twice to its validation, then the names: the first on channel 0 (its keyboard's first
// letter, the enter key by the pointer), the second on channel 1 only. Channel 0 typing and entering
// during the second player's turn is not heard (no refusal comes); channel 1's two letters make a
// name of its own; the last name starts the race: the menu closes, the race level loads with its
// players and its race mission starts.
TEST(ExtrasRun, ATwoPlayerGameIsSetUpOnTwoChannelsAndStartsAfterTheNames) {
    std::string multi;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/MULTI01.VSC", multi));
    multi = std::regex_replace(multi, std::regex("SouRCe PLAYMULTI01.VSC"), "EnableDebugTools\nPlayLevel MENU02");
    multi = std::regex_replace(multi, std::regex("AddLangDefine 1[02-7] [^\\n]*\\n"), "");
    progrun::DiscCopy disc("extras_multi", multi);
    TempDir dir;
    std::string input = "6*.|.\n";
    for (int i = 0; i < 55; ++i) input += "5*.|.\nA|.\n5*.|.\nPLUS|.\n5*.|.\nDOWN|.\n";
    input += "150*.|.\nUP|.\n30*.|.\nA|.\n100*.|.\nA|.\n100*.|.\nDOWN|.\n30*.|.\nDOWN|.\n30*.|.\nA|.\n100*.|.\n";
    // The first name on channel 0.
    input += "A|.\n60*.|.\n20*pt=-0.55,0.64|.\nA pt=-0.55,0.64|.\n60*pt=-0.55,0.64|.\n100*.|.\n";
    // Channel 0 again during the second player's turn: not heard.
    input += "A|.\n30*.|.\n20*pt=-0.55,0.64|.\nA pt=-0.55,0.64|.\n60*pt=-0.55,0.64|.\n60*.|.\n";
    // The second name on channel 1: two letters, enter.
    input += ".|A\n30*.|.\n.|A\n30*.|.\n20*.|pt=-0.55,0.64\n.|A pt=-0.55,0.64\n60*.|pt=-0.55,0.64\n600*.|.\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", input));
    // Twice side by side: the second run shows the same frames.
    const progrun::TwinRuns twins = progrun::RunTwice(dir.Path(), "--headless --frames 2800 --disc " + disc.root.string() + " --input " +
                                                    dir.Path() + "/input.txt");
    ASSERT_EQ(twins.Status, 0) << twins.Err;
    const progrun::ProgramRun run{twins.Status, twins.Log[0]};
    ExpectTheSameFrames(twins, 2800);
    size_t at = 0;
    for (const char* step : {"Dialog 10: opening", "Dialog 10: button 79 selected by the keys", "Dialog 18: opening",
                             "Dialog 19: opening", "Dialog 20: opening", "Name entry: name 1 of 2 taken: \"A\"",
                             "Dialog 20: opening", "Name entry: name 2 of 2 taken: \"AA\"",
                             "Menu 0 closed: the game goes on",
                             "BigFile WORLD\\MULTI01.DRV: loaded"}) {
        const size_t found = run.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << run.err;
        at = found + 1;
    }
    EXPECT_EQ(progrun::Count(run.err, "Name entry: name 2 of 2 taken"), 1u);
    EXPECT_EQ(progrun::Count(run.err, "refused"), 0u) << run.err;
    const std::string& trace = twins.Trace[0];
    EXPECT_EQ(twins.Trace[1], trace);
    EXPECT_NE(trace.find(" MISSION STARTED MULTI_RACE 1\n"), std::string::npos) << trace.substr(0, 2000);
}
