// The extras on a disc whose only language is Japanese (language 0), played in this process
// (ReactiveRun.h, without pixels: the virtual clock runs the same frames) from a fresh storage: the
// front end's kana name entry makes the profile, the main menu's extras open the hub. The keys answer
// what the program shows: each cue waits for a dialog to take the keys, then presses its key. The
// championship's set-up asks the players' names on the kana keyboard (dialog 21, not the Latin 20),
// and the cheat page's code-only cheat opens the kana code keyboard (dialog 26, not 25); on each, the
// second keyboard set's button closes the keyboard and opens it again with the other set's keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/DialogIds.h"
#include "Game/Menus/DialogInputString_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/NAND/NANDHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/MenuCues.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"

namespace {

// The demo level's start-up with Japanese its only language, the debug tools on (the grids' hidden
// code) and the menu level played; its texts loaded from the first line (in this process the
// console's language is not the launcher's).
std::string JapaneseMenuStartUp() {
    std::string text;
    if (!progrun::ReadText(progrun::DemoLevelScriptPath(), text)) return std::string();
    text = std::regex_replace(text, std::regex("SouRCe PLAYDEMO.VSC"), "EnableDebugTools\nPlayLevel MENU02");
    text = std::regex_replace(text, std::regex("AddLangDefine 1[1-7] [^\\n]*\\n"), "");
    return "SetLanguage 0\n" + text;
}

bool RunJapanese(const std::filesystem::path& disc, const std::string& nand, uint32_t frames, menucues::Cues& cues,
                 std::string& error) {
    menucues::gReport.clear();
    LogicAgent_G::consoleBoot = 1;
    LogicAgent_G::mainMenuActivation = 0;
    Language_Z::ResetForTests();
    NANDHostSetRoot(nand);
    if (!NANDHostPrepareRoot(error)) return false;
    OSHostCaptureReport(menucues::ReportSink, nullptr);
    OSHostSetQuietReport(true);
    GXHostSetRaster(false);
    const bool ok = reactiverun::Run(disc, frames, [&](uint32_t frame) { return cues(frame); }, error);
    GXHostSetRaster(true);
    OSHostSetQuietReport(false);
    OSHostCaptureReport(nullptr, nullptr);
    NANDHostSetRoot("");
    return ok;
}

// From the title to the extras' hub: a kana typed on the profile's name entry, its ENTER by the
// pointer, CREATE, the creation's boxes answered, then down the main menu to EXTRAS.
std::vector<menucues::Cue> ToTheHub() {
    return {
        {[] { return menucues::Said("Front end: title, phase 2"); }, menucues::Keys(".\n"), 0},
        {[] { return menucues::Focused(DIALOG_ID_ENTERPROFILENAMEJPN) != nullptr; }, menucues::Keys("3*A\n")},
        {[] {
             Dialog_INPUTSTRINGJPN* d = menucues::Kana(DIALOG_ID_ENTERPROFILENAMEJPN);
             return d && d->GetText() && *d->GetText();
         },
         [] { return menucues::PointAt(DIALOG_ID_ENTERPROFILENAMEJPN, menucues::Kana(DIALOG_ID_ENTERPROFILENAMEJPN)->GetEnterButton()); }},
        {[] { return menucues::Focused(DIALOG_ID_CREATE) != nullptr; }, menucues::Keys("3*A\n")},
        {[] { return menucues::Focused(DIALOG_ID_MAINMENUFIRST) != nullptr; }, menucues::Keys(".\n"), 40, "3*A\n"},
        {[] { return menucues::Selected(DIALOG_ID_MAINMENUFIRST) == 64; }, menucues::Keys("3*A\n"), 20, "3*DOWN\n"},
        {[] { return menucues::Focused(DIALOG_ID_EXTRAS) != nullptr; }, menucues::Keys(".\n"), 60},
    };
}

// The set button of a kana keyboard's second set pressed by the pointer: the keyboard closes and
// opens again on that set, with other keys.
struct SetSwitch {
    s32 ModeBefore = -1, ModeAfter = -1;
    std::string KeysBefore, KeysAfter;
};

std::string KeyTexts(s32 dialog) {
    Dialog_INPUTSTRINGJPN* d = menucues::Kana(dialog);
    std::string out;
    if (!d || d->GetFirstKeyId() < 0) return out;
    for (s32 id = d->GetFirstKeyId(); id <= d->GetLastKeyId(); ++id)
        if (const char* t = Dialog_INPUTSTRING::GetKeyText(d->GetButton(id))) out += t;
    return out;
}

std::vector<menucues::Cue> SwitchSets(s32 dialog, SetSwitch& seen) {
    return {
        {[dialog] { return menucues::Focused(dialog) != nullptr; },
         [dialog] { return menucues::PointAt(dialog, menucues::Kana(dialog)->GetKeyboardSetButton(1)); }, 30, std::string(),
         [dialog, &seen] {
             seen.ModeBefore = menucues::Kana(dialog)->GetKanaMode();
             seen.KeysBefore = KeyTexts(dialog);
         }},
        {[dialog] {
             Dialog_INPUTSTRINGJPN* d = menucues::Kana(dialog);
             return d && d->GetKanaMode() == 1 && menucues::Focused(dialog) != nullptr;
         },
         menucues::Keys(".\n"), 10, std::string(),
         [dialog, &seen] {
             seen.ModeAfter = menucues::Kana(dialog)->GetKanaMode();
             seen.KeysAfter = KeyTexts(dialog);
         }},
    };
}

void ExpectSwitched(const SetSwitch& s) {
    EXPECT_EQ(s.ModeBefore, 0);
    EXPECT_EQ(s.ModeAfter, 1);
    EXPECT_FALSE(s.KeysBefore.empty());
    EXPECT_FALSE(s.KeysAfter.empty());
    EXPECT_NE(s.KeysBefore, s.KeysAfter);
}

}  // namespace

// The solo menu's cooking grid, whose hidden code (up, down, up, down) owns the cooking stations;
// then the hub's championship, where the same code owns the championships, A on the first (the
// cooking stations' championship) opens its set-up; down to its validation, then the games' choice, where A picks the first
// game: its one round is full, and the players' names are asked on the kana keyboard.
TEST(ExtrasJapaneseRun, TheChampionshipsSetUpAsksTheNamesOnTheKanaKeyboardWhoseSetButtonSwitchesTheSets) {
    progrun::DiscCopy disc("extras_japanese_setup", JapaneseMenuStartUp());
    TempDir dir;
    SetSwitch names;
    std::vector<menucues::Cue> cues = ToTheHub();
    const std::vector<menucues::Cue> rest = {
        // The solo menu's cooking grid: the hidden code owns its stations, the games of the first
        // championship; back to the hub.
        {[] { return menucues::Selected(DIALOG_ID_EXTRAS) == 80; }, menucues::Keys("3*A\n"), 20, "3*DOWN\n"},
        {[] { return menucues::Focused(DIALOG_ID_MINIGAMESOLOMENU) != nullptr; }, menucues::Keys("3*DOWN\n30*.\n3*A\n"), 40},
        {[] { return menucues::Focused(DIALOG_ID_COOKINGSESSION) != nullptr; },
         menucues::Keys("3*UP\n8*.\n3*DOWN\n8*.\n3*UP\n8*.\n3*DOWN\n40*.\n3*B\n"), 40},
        {[] { return menucues::Focused(DIALOG_ID_MINIGAMESOLOMENU) != nullptr; }, menucues::Keys("3*B\n"), 40},
        {[] { return menucues::Selected(DIALOG_ID_EXTRAS) == 81; }, menucues::Keys("3*A\n"), 20, "3*DOWN\n"},
        {[] { return menucues::Focused(DIALOG_ID_CHAMPIONSHIP) != nullptr; },
         menucues::Keys("3*UP\n8*.\n3*DOWN\n8*.\n3*UP\n8*.\n3*DOWN\n40*.\n3*A\n"), 40},
        {[] { return menucues::Focused(DIALOG_ID_SETUPCHAMPIONSHIP1) != nullptr; }, menucues::Keys("3*DOWN\n40*.\n3*DOWN\n40*.\n3*A\n"), 40},
        {[] { return menucues::Focused(DIALOG_ID_SETUPCHAMPIONSHIP2) != nullptr; }, menucues::Keys("3*A\n"), 40},
    };
    cues.insert(cues.end(), rest.begin(), rest.end());
    const std::vector<menucues::Cue> sets = SwitchSets(DIALOG_ID_ENTERYOURNAMEJPN, names);
    cues.insert(cues.end(), sets.begin(), sets.end());
    const size_t all = cues.size();
    menucues::Cues driver(std::move(cues));
    std::string error;
    ASSERT_TRUE(RunJapanese(disc.root, dir.Path() + "/nand", 3600, driver, error)) << error;
    ASSERT_EQ(driver.Reached(), all) << menucues::Tail(menucues::gReport);
    EXPECT_TRUE(menucues::Said("Dialog 13: opening")) << menucues::Tail(menucues::gReport);
    EXPECT_TRUE(menucues::Said("Dialog 17: opening")) << menucues::Tail(menucues::gReport);
    // Opened once by the menu for the first name (the set's reopening is the keyboard's own).
    EXPECT_EQ(menucues::TimesSaid("Dialog 21: opening"), 1u) << menucues::Tail(menucues::gReport);
    EXPECT_FALSE(menucues::Said("Dialog 20: opening"));
    EXPECT_FALSE(menucues::Said("Dialog 1: opening"));  // nor the Latin profile name entry
    ExpectSwitched(names);
}

// The hub's secrets (selected with one controller), the cheats, four pages on, A on the code-only
// cheat there: the kana code keyboard opens.
TEST(ExtrasJapaneseRun, TheCheatPagesCodeOnlyCheatOpensTheKanaCodeKeyboardWhoseSetButtonSwitchesTheSets) {
    progrun::DiscCopy disc("extras_japanese_code", JapaneseMenuStartUp());
    TempDir dir;
    SetSwitch codes;
    std::vector<menucues::Cue> cues = ToTheHub();
    const std::vector<menucues::Cue> rest = {
        {[] { return menucues::Focused(DIALOG_ID_EXTRAS) != nullptr; }, menucues::Keys("3*A\n"), 20},
        {[] { return menucues::Focused(DIALOG_ID_SECRETS) != nullptr; }, menucues::Keys("3*UP\n30*.\n3*A\n"), 60},
        {[] { return menucues::Focused(DIALOG_ID_CHEATPURCHASE) != nullptr; },
         menucues::Keys("3*RIGHT\n40*.\n3*RIGHT\n40*.\n3*RIGHT\n40*.\n3*RIGHT\n40*.\n3*A\n"), 60},
    };
    cues.insert(cues.end(), rest.begin(), rest.end());
    const std::vector<menucues::Cue> sets = SwitchSets(DIALOG_ID_ENTERCHEATCODEJPN, codes);
    cues.insert(cues.end(), sets.begin(), sets.end());
    const size_t all = cues.size();
    menucues::Cues driver(std::move(cues));
    std::string error;
    ASSERT_TRUE(RunJapanese(disc.root, dir.Path() + "/nand", 3600, driver, error)) << error;
    ASSERT_EQ(driver.Reached(), all) << menucues::Tail(menucues::gReport);
    EXPECT_TRUE(menucues::Said("Dialog 24: opening")) << menucues::Tail(menucues::gReport);
    EXPECT_EQ(menucues::TimesSaid("Dialog 26: opening"), 1u) << menucues::Tail(menucues::gReport);
    EXPECT_FALSE(menucues::Said("Dialog 25: opening"));
    ExpectSwitched(codes);
}
