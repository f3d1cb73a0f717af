// The extras on a disc whose only language is Japanese (language 0), played in this process
// (ReactiveRun.h, without pixels: the virtual clock runs the same frames) from a fresh storage: the
// front end's kana name entry makes the profile, the main menu's extras open the hub. The keys answer
// what the program shows: each cue waits for a dialog to take the keys, then presses its key. The
// championship's set-up asks the players' names on the kana keyboard (dialog 21, not the Latin 20),
// and the cheat page's code-only cheat opens the kana code keyboard (dialog 26, not 25); on each, the
// second keyboard set's button closes the keyboard and opens it again with the other set's keys.
// With a second controller (channel 1 resting under every line of keys), the multiplayer set-up
// asks each player's name on the kana keyboard on that player's own controller.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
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
#include "Game/Framework/Trace_G.h"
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

// A start-up (the demo level's by default) with Japanese its only language, the debug tools on (the
// grids' hidden code) and the menu level played in place of its own; its texts loaded from the first
// line (in this process the console's language is not the launcher's).
std::string JapaneseMenuStartUp(const std::string& path = progrun::DemoLevelScriptPath(),
                                const std::string& play = "SouRCe PLAYDEMO.VSC") {
    std::string text;
    if (!progrun::ReadText(path, text)) return std::string();
    text = std::regex_replace(text, std::regex(play), "EnableDebugTools\nPlayLevel MENU02");
    text = std::regex_replace(text, std::regex("AddLangDefine 1[1-7] [^\\n]*\\n"), "");
    return "SetLanguage 0\n" + text;
}

// The run's mission lines of the trace.
std::string gJapaneseTrace;
void KeepJapaneseTraceLine(const char* line) {
    if (std::strstr(line, " MISSION ")) (gJapaneseTrace += line) += '\n';
}

// A second controller on channel 1, resting, under every line of keys that names no channel 1 of
// its own; after the keys it stays (a script's end leaves channel 0 alone).
std::string WithSecondController(const std::string& keys) {
    if (keys.empty()) return keys;
    std::string out;
    for (size_t at = 0; at < keys.size();) {
        size_t end = keys.find('\n', at);
        if (end == std::string::npos) end = keys.size();
        const std::string line = keys.substr(at, end - at);
        out += line.find('|') == std::string::npos ? line + "|." : line;
        out += '\n';
        at = end + 1;
    }
    return out + "1000000*.|.\n";
}

// The pointer over the middle of a dialog's button on channel 1, held, then with A (channel 0 rests).
std::string PointAtOnSecond(s32 dialog, s32 button) {
    std::string keys = menucues::PointAt(dialog, button), out;
    for (size_t at = 0; at < keys.size();) {
        const size_t end = keys.find('\n', at);
        std::string line = keys.substr(at, end - at);
        const size_t star = line.find('*');
        const size_t split = star == std::string::npos ? 0 : star + 1;
        out += line.substr(0, split) + ".|" + line.substr(split) + "\n";
        at = end == std::string::npos ? keys.size() : end + 1;
    }
    return out;
}

bool RunJapanese(const std::filesystem::path& disc, const std::string& nand, uint32_t frames, menucues::Cues& cues,
                 std::string& error, bool twoControllers = false) {
    gJapaneseTrace.clear();
    gFrameTraceSink = KeepJapaneseTraceLine;
    menucues::gReport.clear();
    LogicAgent_G::consoleBoot = 1;
    LogicAgent_G::mainMenuActivation = 0;
    Language_Z::ResetForTests();
    NANDHostSetRoot(nand);
    if (!NANDHostPrepareRoot(error)) return false;
    OSHostCaptureReport(menucues::ReportSink, nullptr);
    OSHostSetQuietReport(true);
    GXHostSetRaster(false);
    const bool ok = reactiverun::Run(disc, frames, [&](uint32_t frame) {
        const std::string keys = cues(frame);
        return twoControllers ? WithSecondController(keys) : keys;
    }, error);
    gFrameTraceSink = nullptr;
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

// The raft race's start-up (MULTI01.VSC, its level and the record of its game, the menu level played
// in place of the race) with two controllers: the hub offers its multiplayer entry (up from the
// secrets), the multiplayer grid's first game (the raft race, owned) opens its set-up, down twice to
// its validation: the players' names are asked on the kana keyboard (dialog 21, not the Latin 20),
// the first on channel 0, whose set button switches the sets; the second on channel 1, whose keys
// type and enter it. The last name starts the race: the menu closes, the race's level loads and its
// mission starts.
TEST(ExtrasJapaneseRun, TheMultiplayerSetUpAsksBothNamesOnTheKanaKeyboardOnEachPlayersControllerAndStartsTheRace) {
    progrun::DiscCopy disc("extras_japanese_multi",
                           JapaneseMenuStartUp(progrun::DemoDisc() + "/MULTI01.VSC", "SouRCe PLAYMULTI01.VSC"));
    TempDir dir;
    SetSwitch names;
    std::vector<menucues::Cue> cues = ToTheHub();
    const std::vector<menucues::Cue> toSetUp = {
        {[] { return menucues::Selected(DIALOG_ID_EXTRAS) == 79; }, menucues::Keys("3*A\n"), 20, "3*UP\n"},
        {[] { return menucues::Focused(DIALOG_ID_MINIGAMEMULTI) != nullptr; }, menucues::Keys("3*A\n"), 60},
        {[] { return menucues::Focused(DIALOG_ID_SETUPMULTIGAME) != nullptr; }, menucues::Keys("3*DOWN\n40*.\n3*DOWN\n40*.\n3*A\n"), 60},
    };
    cues.insert(cues.end(), toSetUp.begin(), toSetUp.end());
    const std::vector<menucues::Cue> sets = SwitchSets(DIALOG_ID_ENTERYOURNAMEJPN, names);
    cues.insert(cues.end(), sets.begin(), sets.end());
    const std::vector<menucues::Cue> theNames = {
        // The first name: a kana typed on channel 0, its enter key by channel 0's pointer.
        {[] { return menucues::Focused(DIALOG_ID_ENTERYOURNAMEJPN) != nullptr; }, menucues::Keys("3*A\n"), 20},
        {[] {
             Dialog_INPUTSTRINGJPN* d = menucues::Kana(DIALOG_ID_ENTERYOURNAMEJPN);
             return d && d->GetText() && *d->GetText();
         },
         [] { return menucues::PointAt(DIALOG_ID_ENTERYOURNAMEJPN, menucues::Kana(DIALOG_ID_ENTERYOURNAMEJPN)->GetEnterButton()); }},
        // The second: channel 0's A is not heard; channel 1's types two kana and its pointer enters them.
        {[] { return menucues::Said("Name entry: name 1 of 2 taken") && menucues::Focused(DIALOG_ID_ENTERYOURNAMEJPN) != nullptr; },
         menucues::Keys("3*A|.\n30*.|.\n3*.|A\n30*.|.\n3*.|A\n"), 30},
        {[] {
             Dialog_INPUTSTRINGJPN* d = menucues::Kana(DIALOG_ID_ENTERYOURNAMEJPN);
             return d && d->GetText() && *d->GetText();
         },
         [] { return PointAtOnSecond(DIALOG_ID_ENTERYOURNAMEJPN, menucues::Kana(DIALOG_ID_ENTERYOURNAMEJPN)->GetEnterButton()); }},
        {[] { return menucues::Said("BigFile WORLD\\MULTI01.DRV: loaded"); }, menucues::Keys(".\n"), 200},
    };
    cues.insert(cues.end(), theNames.begin(), theNames.end());
    const size_t all = cues.size();
    menucues::Cues driver(std::move(cues));
    std::string error;
    ASSERT_TRUE(RunJapanese(disc.root, dir.Path() + "/nand", 4200, driver, error, true)) << error;
    ASSERT_EQ(driver.Reached(), all) << menucues::Tail(menucues::gReport);
    size_t at = 0;
    for (const char* step : {"Dialog 10: button 79 selected by the keys", "Dialog 18: opening", "Dialog 19: opening",
                             "Dialog 21: opening", "Name entry: name 1 of 2 taken", "Dialog 21: opening",
                             "Name entry: name 2 of 2 taken", "Menu 0 closed: the game goes on",
                             "BigFile WORLD\\MULTI01.DRV: loaded"}) {
        const size_t found = menucues::gReport.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << menucues::Tail(menucues::gReport);
        at = found + 1;
    }
    // Each name opened the kana keyboard once (the set's reopening is the keyboard's own); channel
    // 0's keys in the second player's turn typed nothing, so no refusal came.
    EXPECT_EQ(menucues::TimesSaid("Dialog 21: opening"), 2u);
    EXPECT_FALSE(menucues::Said("Dialog 20: opening"));
    // The first name one kana, the second channel 1's two (three bytes each in UTF-8).
    std::smatch first, second;
    ASSERT_TRUE(std::regex_search(menucues::gReport, first, std::regex("name 1 of 2 taken: \"([^\"]*)\"")));
    ASSERT_TRUE(std::regex_search(menucues::gReport, second, std::regex("name 2 of 2 taken: \"([^\"]*)\"")));
    EXPECT_EQ(first[1].str().size(), 3u) << first[1].str();
    EXPECT_EQ(second[1].str().size(), 6u) << second[1].str();
    EXPECT_EQ(menucues::TimesSaid("refused"), 0u) << menucues::Tail(menucues::gReport);
    ExpectSwitched(names);
    EXPECT_NE(gJapaneseTrace.find(" MISSION STARTED MULTI_RACE 1\n"), std::string::npos) << gJapaneseTrace;
}
