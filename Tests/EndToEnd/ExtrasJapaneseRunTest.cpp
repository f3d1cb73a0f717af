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
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"

namespace {

std::string gJapaneseReport;
void JapaneseReportSink(const char* text, void*) { gJapaneseReport += text; }
bool Said(const std::string& line) { return gJapaneseReport.find(line) != std::string::npos; }
size_t TimesSaid(const std::string& line) { return progrun::Count(gJapaneseReport, line); }

// The menu manager of whichever level runs.
MenuManager_G* Menus() {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (!s || !gData.GameMgr) return nullptr;
    for (s32 g = 0; g < gData.GameMgr->GetNbGames(); ++g) {
        const LogicAgent_GHdl h = s->GetLogicAgent(gData.GameMgr->Games[g]);
        if (const LogicAgent_G* a = h; a && a->GetMenuManager()) return a->GetMenuManager();
    }
    return nullptr;
}

Dialog_G* Focused(s32 id) {
    MenuManager_G* m = Menus();
    Dialog_G* d = m ? m->GetDialog(id) : nullptr;
    return d && d->GetState() == DIAL_FOCUSED ? d : nullptr;
}

s32 Selected(s32 dialog) {
    Dialog_G* d = Focused(dialog);
    Button_G* b = d ? d->GetSelectedButton() : nullptr;
    return b ? b->GetId() : -1;
}

Dialog_INPUTSTRINGJPN* Kana(s32 dialog) {
    MenuManager_G* m = Menus();
    return m ? dynamic_cast<Dialog_INPUTSTRINGJPN*>(m->GetDialog(dialog)) : nullptr;
}

// The pointer over the middle of a dialog's button ("pt=X,Y", -1..1), held, then with A.
std::string PointAt(s32 dialog, s32 button) {
    MenuManager_G* m = Menus();
    Dialog_G* d = m ? m->GetDialog(dialog) : nullptr;
    Button_G* b = d ? d->GetButton(button) : nullptr;
    if (!b) return ".\n";
    f32 x, y, w, h;
    b->GetPosAndSize(x, y, w, h);
    char pt[48];
    std::snprintf(pt, sizeof pt, "pt=%.4f,%.4f", 2.0f * (x + 0.5f * w) - 1.0f, 2.0f * (y + 0.5f * h) - 1.0f);
    return std::string("20*") + pt + "\n3*" + pt + " A\n20*" + pt + "\n";
}

// A cue: once Ready answers yes (asked every frame) and Settle frames more have gone, Keys replace
// the input; until then Walk, when given, is pressed every Settle frames (the way to a button).
struct Cue {
    std::function<bool()> Ready;
    std::function<std::string()> Keys;
    uint32_t Settle = 20;
    std::string Walk = std::string();
    std::function<void()> Then = nullptr;
};

std::function<std::string()> Keys(const std::string& k) {
    return [k] { return k; };
}

class Cues {
public:
    explicit Cues(std::vector<Cue> cues) : m_Cues(std::move(cues)) {}
    std::string operator()(uint32_t frame) {
        if (frame == 0) {
            // The title's start and warning, in turn, until the save memory is read.
            std::string keys;
            for (int i = 0; i < 150; ++i) keys += "5*.\nA\n5*.\nPLUS\n";
            return keys;
        }
        if (m_Next >= m_Cues.size()) return "";
        const Cue& cue = m_Cues[m_Next];
        if (!m_ReadyAt) {
            if (cue.Ready()) {
                m_ReadyAt = frame;
            } else if (!cue.Walk.empty() && frame >= m_WalkedAt + cue.Settle) {
                m_WalkedAt = frame;
                return cue.Walk;
            }
            return "";
        }
        if (frame < m_ReadyAt + cue.Settle) return "";
        m_ReadyAt = 0;
        ++m_Next;
        if (cue.Then) cue.Then();
        return cue.Keys();
    }
    size_t Reached() const { return m_Next; }

private:
    std::vector<Cue> m_Cues;
    size_t m_Next = 0;
    uint32_t m_ReadyAt = 0, m_WalkedAt = 0;
};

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

bool RunJapanese(const std::filesystem::path& disc, const std::string& nand, uint32_t frames, Cues& cues,
                 std::string& error) {
    gJapaneseReport.clear();
    LogicAgent_G::consoleBoot = 1;
    LogicAgent_G::mainMenuActivation = 0;
    Language_Z::ResetForTests();
    NANDHostSetRoot(nand);
    if (!NANDHostPrepareRoot(error)) return false;
    OSHostCaptureReport(JapaneseReportSink, nullptr);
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
std::vector<Cue> ToTheHub() {
    return {
        {[] { return Said("Front end: title, phase 2"); }, Keys(".\n"), 0},
        {[] { return Focused(DIALOG_ID_ENTERPROFILENAMEJPN) != nullptr; }, Keys("3*A\n")},
        {[] {
             Dialog_INPUTSTRINGJPN* d = Kana(DIALOG_ID_ENTERPROFILENAMEJPN);
             return d && d->GetText() && *d->GetText();
         },
         [] { return PointAt(DIALOG_ID_ENTERPROFILENAMEJPN, Kana(DIALOG_ID_ENTERPROFILENAMEJPN)->GetEnterButton()); }},
        {[] { return Focused(DIALOG_ID_CREATE) != nullptr; }, Keys("3*A\n")},
        {[] { return Focused(DIALOG_ID_MAINMENUFIRST) != nullptr; }, Keys(".\n"), 40, "3*A\n"},
        {[] { return Selected(DIALOG_ID_MAINMENUFIRST) == 64; }, Keys("3*A\n"), 20, "3*DOWN\n"},
        {[] { return Focused(DIALOG_ID_EXTRAS) != nullptr; }, Keys(".\n"), 60},
    };
}

// The set button of a kana keyboard's second set pressed by the pointer: the keyboard closes and
// opens again on that set, with other keys.
struct SetSwitch {
    s32 ModeBefore = -1, ModeAfter = -1;
    std::string KeysBefore, KeysAfter;
};

std::string KeyTexts(s32 dialog) {
    Dialog_INPUTSTRINGJPN* d = Kana(dialog);
    std::string out;
    if (!d || d->GetFirstKeyId() < 0) return out;
    for (s32 id = d->GetFirstKeyId(); id <= d->GetLastKeyId(); ++id)
        if (const char* t = Dialog_INPUTSTRING::GetKeyText(d->GetButton(id))) out += t;
    return out;
}

std::vector<Cue> SwitchSets(s32 dialog, SetSwitch& seen) {
    return {
        {[dialog] { return Focused(dialog) != nullptr; },
         [dialog] { return PointAt(dialog, Kana(dialog)->GetKeyboardSetButton(1)); }, 30, std::string(),
         [dialog, &seen] {
             seen.ModeBefore = Kana(dialog)->GetKanaMode();
             seen.KeysBefore = KeyTexts(dialog);
         }},
        {[dialog] {
             Dialog_INPUTSTRINGJPN* d = Kana(dialog);
             return d && d->GetKanaMode() == 1 && Focused(dialog) != nullptr;
         },
         Keys(".\n"), 10, std::string(),
         [dialog, &seen] {
             seen.ModeAfter = Kana(dialog)->GetKanaMode();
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

std::string Tail(const std::string& s) { return s.substr(s.size() > 3000 ? s.size() - 3000 : 0); }

}  // namespace

// The solo menu's cooking grid, whose hidden code (up, down, up, down) owns the cooking stations;
// then the hub's championship, where the same code owns the championships, A on the first (the
// cooking stations' championship) opens its set-up; down to its validation, then the games' choice, where A picks the first
// game: its one round is full, and the players' names are asked on the kana keyboard.
TEST(ExtrasJapaneseRun, TheChampionshipsSetUpAsksTheNamesOnTheKanaKeyboardWhoseSetButtonSwitchesTheSets) {
    progrun::DiscCopy disc("extras_japanese_setup", JapaneseMenuStartUp());
    TempDir dir;
    SetSwitch names;
    std::vector<Cue> cues = ToTheHub();
    const std::vector<Cue> rest = {
        // The solo menu's cooking grid: the hidden code owns its stations, the games of the first
        // championship; back to the hub.
        {[] { return Selected(DIALOG_ID_EXTRAS) == 80; }, Keys("3*A\n"), 20, "3*DOWN\n"},
        {[] { return Focused(DIALOG_ID_MINIGAMESOLOMENU) != nullptr; }, Keys("3*DOWN\n30*.\n3*A\n"), 40},
        {[] { return Focused(DIALOG_ID_COOKINGSESSION) != nullptr; },
         Keys("3*UP\n8*.\n3*DOWN\n8*.\n3*UP\n8*.\n3*DOWN\n40*.\n3*B\n"), 40},
        {[] { return Focused(DIALOG_ID_MINIGAMESOLOMENU) != nullptr; }, Keys("3*B\n"), 40},
        {[] { return Selected(DIALOG_ID_EXTRAS) == 81; }, Keys("3*A\n"), 20, "3*DOWN\n"},
        {[] { return Focused(DIALOG_ID_CHAMPIONSHIP) != nullptr; },
         Keys("3*UP\n8*.\n3*DOWN\n8*.\n3*UP\n8*.\n3*DOWN\n40*.\n3*A\n"), 40},
        {[] { return Focused(DIALOG_ID_SETUPCHAMPIONSHIP1) != nullptr; }, Keys("3*DOWN\n40*.\n3*DOWN\n40*.\n3*A\n"), 40},
        {[] { return Focused(DIALOG_ID_SETUPCHAMPIONSHIP2) != nullptr; }, Keys("3*A\n"), 40},
    };
    cues.insert(cues.end(), rest.begin(), rest.end());
    const std::vector<Cue> sets = SwitchSets(DIALOG_ID_ENTERYOURNAMEJPN, names);
    cues.insert(cues.end(), sets.begin(), sets.end());
    const size_t all = cues.size();
    Cues driver(std::move(cues));
    std::string error;
    ASSERT_TRUE(RunJapanese(disc.root, dir.Path() + "/nand", 3600, driver, error)) << error;
    ASSERT_EQ(driver.Reached(), all) << Tail(gJapaneseReport);
    EXPECT_TRUE(Said("Dialog 13: opening")) << Tail(gJapaneseReport);
    EXPECT_TRUE(Said("Dialog 17: opening")) << Tail(gJapaneseReport);
    // Opened once by the menu for the first name (the set's reopening is the keyboard's own).
    EXPECT_EQ(TimesSaid("Dialog 21: opening"), 1u) << Tail(gJapaneseReport);
    EXPECT_FALSE(Said("Dialog 20: opening"));
    EXPECT_FALSE(Said("Dialog 1: opening"));  // nor the Latin profile name entry
    ExpectSwitched(names);
}

// The hub's secrets (selected with one controller), the cheats, four pages on, A on the code-only
// cheat there: the kana code keyboard opens.
TEST(ExtrasJapaneseRun, TheCheatPagesCodeOnlyCheatOpensTheKanaCodeKeyboardWhoseSetButtonSwitchesTheSets) {
    progrun::DiscCopy disc("extras_japanese_code", JapaneseMenuStartUp());
    TempDir dir;
    SetSwitch codes;
    std::vector<Cue> cues = ToTheHub();
    const std::vector<Cue> rest = {
        {[] { return Focused(DIALOG_ID_EXTRAS) != nullptr; }, Keys("3*A\n"), 20},
        {[] { return Focused(DIALOG_ID_SECRETS) != nullptr; }, Keys("3*UP\n30*.\n3*A\n"), 60},
        {[] { return Focused(DIALOG_ID_CHEATPURCHASE) != nullptr; },
         Keys("3*RIGHT\n40*.\n3*RIGHT\n40*.\n3*RIGHT\n40*.\n3*RIGHT\n40*.\n3*A\n"), 60},
    };
    cues.insert(cues.end(), rest.begin(), rest.end());
    const std::vector<Cue> sets = SwitchSets(DIALOG_ID_ENTERCHEATCODEJPN, codes);
    cues.insert(cues.end(), sets.begin(), sets.end());
    const size_t all = cues.size();
    Cues driver(std::move(cues));
    std::string error;
    ASSERT_TRUE(RunJapanese(disc.root, dir.Path() + "/nand", 3600, driver, error)) << error;
    ASSERT_EQ(driver.Reached(), all) << Tail(gJapaneseReport);
    EXPECT_TRUE(Said("Dialog 24: opening")) << Tail(gJapaneseReport);
    EXPECT_EQ(TimesSaid("Dialog 26: opening"), 1u) << Tail(gJapaneseReport);
    EXPECT_FALSE(Said("Dialog 25: opening"));
    ExpectSwitched(codes);
}
