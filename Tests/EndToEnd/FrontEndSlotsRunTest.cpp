// The front end's slot lists and name entry in the running program (in this process, ReactiveRun.h,
// mostly without pixels: the virtual clock runs the same frames) on a copy of the demo disc booting
// its front end, over a storage folder of the test's own. The keys answer what the program shows:
// each cue waits for a dialog to take the keys (or for a line of the program's log), then presses its
// key. The title is passed by pressing A and PLUS in turn until the save memory is read.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/DialogIds.h"
#include "Game/Menus/DialogInputString_G.h"
#include "Game/Menus/DialogsFrontEnd_G.h"
#include "Game/Menus/DialogsProfiles_G.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/HostCapture.h"
#include "Platform/NAND/NANDHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/SavePayloadWriter.h"
#include "Tests/Support/TempDir.h"

namespace {

std::string gSlotsReport;
void SlotsReportSink(const char* text, void*) { gSlotsReport += text; }

// The menu manager of whichever level runs (the menu level's or a playable level's logic agent).
MenuManager_G* RunningMenus() {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (!s || !gData.GameMgr) return nullptr;
    for (s32 g = 0; g < gData.GameMgr->GetNbGames(); ++g) {
        const LogicAgent_GHdl h = s->GetLogicAgent(gData.GameMgr->Games[g]);
        if (const LogicAgent_G* a = h; a && a->GetMenuManager()) return a->GetMenuManager();
    }
    return nullptr;
}

Dialog_G* FocusedDialog(s32 id) {
    MenuManager_G* m = RunningMenus();
    Dialog_G* d = m ? m->GetDialog(id) : nullptr;
    return d && d->GetState() == DIAL_FOCUSED ? d : nullptr;
}

s32 SelectedId(s32 dialog) {
    Dialog_G* d = FocusedDialog(dialog);
    Button_G* b = d ? d->GetSelectedButton() : nullptr;
    return b ? b->GetId() : -1;
}

bool Reported(const std::string& line) { return gSlotsReport.find(line) != std::string::npos; }

// A key pressed once something is shown: Ready is asked every frame; Settle frames after it first
// answers yes, Keys replace the input (an --input text); Then runs at that frame. Until it is ready,
// Walk (when given) is pressed every Settle frames: the way to a button.
struct Cue {
    std::function<bool()> Ready;
    std::string Keys;
    uint32_t Settle = 20;
    std::function<void()> Then = nullptr;
    std::string Walk = std::string();
};

// The title's start and warning, in turn, until the memory check.
std::string TitleKeys() {
    std::string keys;
    for (int i = 0; i < 150; ++i) keys += "5*.\nA\n5*.\nPLUS\n";
    return keys;
}

class CueDriver {
public:
    explicit CueDriver(std::vector<Cue> cues, std::string first = TitleKeys())
        : m_Cues(std::move(cues)), m_First(std::move(first)) {}
    std::string operator()(uint32_t frame) {
        if (frame == 0) return m_First;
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
        return cue.Keys;
    }
    size_t Reached() const { return m_Next; }

private:
    std::vector<Cue> m_Cues;
    std::string m_First;
    size_t m_Next = 0;
    uint32_t m_ReadyAt = 0, m_WalkedAt = 0;
};

// The cue that stops the title's keys once the memory is being read.
Cue MemoryRead() { return {[] { return Reported("Front end: title, phase 2"); }, ".\n", 0}; }
Cue Focused(s32 dialog, const std::string& keys, std::function<void()> then = nullptr) {
    return {[dialog] { return FocusedDialog(dialog) != nullptr; }, keys, 20, std::move(then)};
}

// The disc's front end with English its only language, its texts loaded from the first line (in this
// process the console's language is not the launcher's).
std::string EnglishFrontEnd() {
    std::string startUp;
    if (!progrun::EnglishOnlyFrontEnd(startUp)) return std::string();
    return "SetLanguage 1\n" + startUp;
}

// One in-process run of the front end on the disc copy and the storage; false with error set when
// the input did not parse.
bool RunFrontEnd(const std::filesystem::path& disc, const std::string& nand, uint32_t frames, CueDriver& driver,
                 std::string& error, bool pixels = false) {
    gSlotsReport.clear();
    // A fresh program's boot: the menu level opens the boot menu (an earlier run in this process
    // left the main menu's type).
    LogicAgent_G::consoleBoot = 1;
    LogicAgent_G::mainMenuActivation = 0;
    // No text table kept from an earlier run: "SetLanguage 1" loads its own.
    Language_Z::ResetForTests();
    NANDHostSetRoot(nand);
    if (!NANDHostPrepareRoot(error)) return false;
    OSHostCaptureReport(SlotsReportSink, nullptr);
    OSHostSetQuietReport(true);
    GXHostSetRaster(pixels);
    const bool ok = reactiverun::Run(disc, frames, [&](uint32_t frame) { return driver(frame); }, error);
    GXHostSetRaster(true);
    OSHostSetQuietReport(false);
    OSHostCaptureReport(nullptr, nullptr);
    NANDHostSetRoot("");
    return ok;
}

std::string SlotPath(const std::string& nand, int slot) {
    return nand + "/title/00010000/54414d42/data/Save Game " + std::to_string(slot + 1);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

// The first profile of a fresh storage, made by the program itself: its front end (a process run on
// the disc copy) takes the title's keys, then walks the name keyboard down to ENTER typing J and S on
// the way, and creates the profile "JS" in slot 0. The slot file's bytes; empty when it failed.
std::vector<uint8_t> FirstProfile(const std::filesystem::path& disc, const std::string& nand) {
    std::string input;
    for (int i = 0; i < 120; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    const std::string file = nand + "-input.txt";
    if (!progrun::WriteText(file, input)) return {};
    const progrun::ProgramRun run = progrun::Run("--nand " + nand + " --headless --no-raster --frames 3000 --disc " +
                                                     disc.string() + " --input " + file,
                                                 120);
    if (run.status != 0) return {};
    return ReadBytes(SlotPath(nand, 0));
}

// The play time and name a slot file holds (its header after the two markers).
struct SlotHeader {
    bool Ok = false;
    float Seconds = -1;
    std::string Name;
};
SlotHeader ReadHeader(const std::vector<uint8_t>& f) {
    SlotHeader h;
    if (f.size() != SaveModel::kFileSize) return h;
    uint32_t bits = SaveModel::BE32(&f[24]);
    std::memcpy(&h.Seconds, &bits, 4);
    h.Name.assign(reinterpret_cast<const char*>(&f[0x24]), strnlen(reinterpret_cast<const char*>(&f[0x24]), 19));
    h.Ok = true;
    return h;
}

std::string SlotText(s32 dialog, s32 button) {
    MenuManager_G* m = RunningMenus();
    Dialog_G* d = m ? m->GetDialog(dialog) : nullptr;
    Button_G* b = d ? d->GetButton(button) : nullptr;
    if (!b) return "none";
    if (b->GetTextId() >= 0) return "#" + std::to_string(b->GetTextId());
    return b->GetAddText() ? b->GetAddText() : "";
}

std::string ProfileName() {
    HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    return game ? std::string(game->GetHeader().ProfileName.Text, strnlen(game->GetHeader().ProfileName.Text, 19)) : "?";
}


// The pictures of a stretch of a run: from one cue's step to another's the pixels are drawn and each
// shown frame's hash goes to a file (the frames before and after run the same without pixels).
void WatchFrames(const std::string& file) {
    GXHostSetRaster(true);
    HostFrameHashStart(file, false);
}
void StopWatching() {
    HostFrameHashStop();
    GXHostSetRaster(false);
}

// The hashes a watched stretch wrote, in order (the frame numbers left out: a run in this process
// counts its retraces on from the runs before it).
std::vector<std::string> WatchedHashes(const std::string& file) {
    std::string text;
    std::vector<std::string> out;
    if (!progrun::ReadText(file, text)) return out;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const size_t space = text.find(' ', at);
        if (space != std::string::npos && space < end) out.push_back(text.substr(space + 1, end - space - 1));
    }
    return out;
}

// Two runs' stretches showed the same pictures, frame for frame, at least the given number of
// frames, and pictures that change over the stretch.
void ExpectTheSameStretch(const std::string& first, const std::string& second, size_t atLeast) {
    const std::vector<std::string> a = WatchedHashes(first), b = WatchedHashes(second);
    ASSERT_GE(a.size(), atLeast);
    ASSERT_EQ(b.size(), a.size());
    size_t differing = 0, firstDiffering = 0;
    for (size_t f = 0; f < a.size(); ++f)
        if (a[f] != b[f] && !differing++) firstDiffering = f + 1;
    EXPECT_EQ(differing, 0u) << "first at frame " << firstDiffering << " of the stretch";
    std::vector<std::string> distinct(a);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GT(distinct.size(), a.size() / 20) << distinct.size() << " of " << a.size();
}

// The share of pixels two pictures of the same size differ in (1 when the sizes differ).
double DifferingShare(const capframe::Picture& a, const capframe::Picture& b) {
    if (!a.Ok || !b.Ok || a.W != b.W || a.H != b.H) return 1.0;
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.Rgb.size(); i += 3)
        if (a.Rgb[i] != b.Rgb[i] || a.Rgb[i + 1] != b.Rgb[i + 1] || a.Rgb[i + 2] != b.Rgb[i + 2]) ++n;
    return double(n) / double(size_t(a.W) * a.H);
}

}  // namespace

// Slot 0 cut short beside a valid slot 1: the title finds a save (slot 1) and opens the profile list;
// LOAD shows slot 0 as damaged (text 766) and slot 1 with its name, and opens on slot 1, the most
// recent valid save. Validating slot 0 shows the damaged message (306) and loads nothing: its default
// answer goes on without saving to the main menu. A second run loads slot 1: the profile in play is
// its own, and neither file changed.
TEST(FrontEndSlotsRun, ACutSlotShowsAsDamagedAndLoadsNothingWhileTheValidSlotBesideItLoads) {
    const std::string startUp = EnglishFrontEnd();
    ASSERT_FALSE(startUp.empty());
    progrun::DiscCopy disc("frontend_slots_cut", startUp);
    TempDir dir;
    const std::string nand = dir.Path() + "/nand";
    const std::vector<uint8_t> valid = FirstProfile(disc.root, nand);
    ASSERT_EQ(valid.size(), SaveModel::kFileSize);
    ASSERT_EQ(ReadHeader(valid).Name, "JS");
    const std::vector<uint8_t> cut(valid.begin(), valid.begin() + 1000);
    ASSERT_TRUE(WriteBytes(SlotPath(nand, 0), cut));
    ASSERT_TRUE(WriteBytes(SlotPath(nand, 1), valid));

    const s32 first = kSlotListLoad.FirstSlot;
    std::string slot0, slot1, nameAtMenu = "?";
    s32 openedOn = -1;
    bool withoutSaving = false;
    // The pixels drawn from the profile list to the main menu, their hashes kept to compare with a
    // second run of the same keys on the same storage.
    std::string hashes = dir.Path() + "/hashes0.txt";
    CueDriver damaged({MemoryRead(), Focused(DIALOG_ID_PROFILES, "3*A\n", [&] { WatchFrames(hashes); }),
                       Focused(DIALOG_ID_LOAD, "3*LEFT\n",
                               [&] {
                                   openedOn = SelectedId(DIALOG_ID_LOAD);
                                   slot0 = SlotText(DIALOG_ID_LOAD, first), slot1 = SlotText(DIALOG_ID_LOAD, first + 1);
                               }),
                       {[&] { return SelectedId(DIALOG_ID_LOAD) == first; }, "3*A\n", 10},
                       {[] { return Reported("Dialog 54: message box 69, text 306"); }, "3*A\n", 30},
                       Focused(DIALOG_ID_MAINMENUFIRST, ".\n", [&] {
                           StopWatching();
                           nameAtMenu = ProfileName();
                           if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent()) withoutSaving = game->PlayWithoutSaving;
                       })});
    CueDriver damagedAgain = damaged;
    std::string error;
    ASSERT_TRUE(RunFrontEnd(disc.root, nand, 2000, damaged, error)) << error;
    StopWatching();
    EXPECT_EQ(damaged.Reached(), 6u) << gSlotsReport.substr(gSlotsReport.size() > 3000 ? gSlotsReport.size() - 3000 : 0);
    EXPECT_EQ(openedOn, first + 1);
    EXPECT_EQ(slot0, "#766");
    EXPECT_EQ(slot1, "2 - JS");
    EXPECT_TRUE(Reported("Dialog 54: slot 0 shows text 766")) << gSlotsReport;
    EXPECT_TRUE(Reported("Dialog 54: slot 1 shows \"2 - JS\"")) << gSlotsReport;
    EXPECT_FALSE(Reported("loaded, result")) << gSlotsReport;
    EXPECT_EQ(nameAtMenu, "");
    EXPECT_TRUE(withoutSaving);
    EXPECT_FALSE(Reported("missing in language")) << gSlotsReport;
    // The same run again: the same pictures, the damaged slot's list and message included.
    hashes = dir.Path() + "/hashes1.txt";
    ASSERT_TRUE(RunFrontEnd(disc.root, nand, 2000, damagedAgain, error)) << error;
    StopWatching();
    EXPECT_EQ(damagedAgain.Reached(), 6u);
    ExpectTheSameStretch(dir.Path() + "/hashes0.txt", hashes, 100);

    std::string nameLoaded = "?";
    s32 fileId = -2;
    CueDriver load({MemoryRead(), Focused(DIALOG_ID_PROFILES, "3*A\n"),
                    Focused(DIALOG_ID_LOAD, "3*A\n", [&] { openedOn = SelectedId(DIALOG_ID_LOAD); }),
                    {[] { return Reported("Dialog 54: message box 69, text 305"); }, "3*A\n", 30},
                    Focused(DIALOG_ID_MAINMENUFIRST, ".\n", [&] {
                        nameLoaded = ProfileName();
                        if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent()) fileId = game->GetFileIdToLoad();
                    })});
    ASSERT_TRUE(RunFrontEnd(disc.root, nand, 2000, load, error)) << error;
    ASSERT_EQ(load.Reached(), 5u) << gSlotsReport.substr(gSlotsReport.size() > 3000 ? gSlotsReport.size() - 3000 : 0);
    EXPECT_EQ(openedOn, first + 1);
    EXPECT_TRUE(Reported("Dialog 54: slot 1 loaded, result 0")) << gSlotsReport;
    EXPECT_FALSE(Reported("Dialog 54: slot 0 loaded")) << gSlotsReport;
    EXPECT_EQ(nameLoaded, "JS");
    EXPECT_EQ(fileId, 1);
    EXPECT_EQ(ReadBytes(SlotPath(nand, 0)), cut);
    EXPECT_EQ(ReadBytes(SlotPath(nand, 1)), valid);
}

namespace {

Vec3f HeroAt() {
    ScriptManager_G* s = ScriptManager_G::Get();
    Player_G* hero = s ? s->GetMainPlayer(0) : nullptr;
    CreaturesMove_G* move = hero ? hero->GetCreatureMove() : nullptr;
    return move ? move->GetPos(0) : Vec3f(0.0f, -1000.0f, 0.0f);
}

bool DemoLevelRuns() {
    ScriptManager_G* s = ScriptManager_G::Get();
    Player_G* hero = s ? s->GetMainPlayer(0) : nullptr;
    const LogicAgent_G* logic = s ? static_cast<const LogicAgent_G*>(s->GetGameLogicAgent()) : nullptr;
    return logic && hero && hero->GetCreatureMove();
}

f32 Distance(const Vec3f& a, const Vec3f& b) {
    const f32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

namespace {
// The next run on that storage: LOAD shows the profile JS, and loading it gives the play time the
// rewritten save holds.
void ExpectTheNextRunLoadsTheRewrittenSave(const std::filesystem::path& discRoot, const std::string& nand,
                                           const SlotHeader& rewritten, const char* shownCompletion) {
    std::string error;
    std::string shown, time = "none", completion = "none";
    f32 loadedSeconds = -1.0f;
    CueDriver load({MemoryRead(), Focused(DIALOG_ID_PROFILES, "3*A\n"),
                    Focused(DIALOG_ID_LOAD, "3*A\n",
                            [&] {
                                shown = SlotText(DIALOG_ID_LOAD, kSlotListLoad.FirstSlot);
                                // The selected slot's play time, hours and minutes.
                                Dialog_G* d = FocusedDialog(DIALOG_ID_LOAD);
                                const Button_G* t = d ? d->GetButton(kSlotListLoad.Time[0]) : nullptr;
                                if (t && !t->IsHidden() && t->GetAddText()) time = t->GetAddText();
                                const Button_G* c = d ? d->GetButton(kSlotListLoad.Completion[0]) : nullptr;
                                if (c && !c->IsHidden() && c->GetAddText()) completion = c->GetAddText();
                            }),
                    {[] { return Reported("Dialog 54: message box 69, text 305"); }, "3*A\n", 30},
                    Focused(DIALOG_ID_MAINMENUFIRST, ".\n", [&] {
                        if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent()) loadedSeconds = game->GetPlayTime();
                    })});
    ASSERT_TRUE(RunFrontEnd(discRoot, nand, 2000, load, error)) << error;
    ASSERT_EQ(load.Reached(), 5u) << gSlotsReport.substr(gSlotsReport.size() > 3000 ? gSlotsReport.size() - 3000 : 0);
    EXPECT_EQ(shown, "1 - JS");
    EXPECT_EQ(time, "00:00");  // under a minute played
    EXPECT_EQ(completion, shownCompletion);
    EXPECT_FALSE(Reported("missing in language")) << gSlotsReport;
    EXPECT_TRUE(Reported("Dialog 54: slot 0 loaded, result 0")) << gSlotsReport;
    EXPECT_GE(loadedSeconds, rewritten.Seconds);
    EXPECT_LT(loadedSeconds, rewritten.Seconds + 60.0f);
}
}  // namespace

// A profile loaded in the front end, CONTINUE starts the demo level; once it runs, with the autosave turned
// off, the console asks "AskMenuSave 0 MENU_SAVE" (the line a level's script asks with; with one word it
// would open the mission-success menu instead): the save list over the paused level (menu 11), on the
// profile's slot 0. Validating it asks to overwrite (313); yes shows the progress box (311) and rewrites
// the save: its name kept, its play time newer than the one loaded; the autosave is on again (459). The
// list shows the profile; back closes the menu and the hero walks again. The next run's LOAD shows the
// profile and loads the new play time.
TEST(FrontEndSlotsRun, TheSaveMenuOverThePausedDemoLevelRewritesTheLoadedProfileAndTheNextRunLoadsIt) {
    const std::string startUp = EnglishFrontEnd();
    ASSERT_FALSE(startUp.empty());
    progrun::DiscCopy disc("frontend_slots_save", startUp);
    TempDir dir;
    const std::string nand = dir.Path() + "/nand";
    const SlotHeader made = ReadHeader(FirstProfile(disc.root, nand));
    ASSERT_TRUE(made.Ok);
    ASSERT_EQ(made.Name, "JS");

    const s32 save = kSlotListSave.FirstSlot;
    s32 menuType = -1, selected = -1, yes = -1;
    std::string listAfter, saveTime = "none", saveCompletion = "none";
    Vec3f heldAt, stillAt, resumedAt, endAt;
    bool closed = false;
    CueDriver play(
        {MemoryRead(), Focused(DIALOG_ID_PROFILES, "3*A\n"), Focused(DIALOG_ID_LOAD, "3*A\n"),
         {[] { return Reported("Dialog 54: message box 69, text 305"); }, "3*A\n", 30},
         Focused(DIALOG_ID_MAINMENUFIRST, "3*A\n"),
         // The level's own line, once the hero stands in the level; the stick held from then on.
         {DemoLevelRuns, "400*stick=0,1\n", 60,
          [] {
              // The player had turned the autosave off (the options' autosave page): the save menu
              // shows the slot list rather than saving into the profile's slot at once.
              if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent()) game->AutoSave = false;
              if (gData.Cons) gData.Cons->InterpCommand("AskMenuSave 0 MENU_SAVE", 0);
          }},
         Focused(DIALOG_ID_SAVE, ".\n",
                 [&] {
                     MenuManager_G* m = RunningMenus();
                     menuType = m ? m->GetCurrentMenu() : -1;
                     selected = SelectedId(DIALOG_ID_SAVE);
                     heldAt = HeroAt();
                     // The selected slot's details, as LOAD shows them.
                     Dialog_G* d = FocusedDialog(DIALOG_ID_SAVE);
                     const Button_G* t = d ? d->GetButton(kSlotListSave.Time[0]) : nullptr;
                     if (t && !t->IsHidden() && t->GetAddText()) saveTime = t->GetAddText();
                     const Button_G* c = d ? d->GetButton(kSlotListSave.Completion[0]) : nullptr;
                     if (c && !c->IsHidden() && c->GetAddText()) saveCompletion = c->GetAddText();
                 }),
         {[&] { return FocusedDialog(DIALOG_ID_SAVE) != nullptr; }, "3*A\n", 40, [&] { stillAt = HeroAt(); }},
         {[] { return Reported("Dialog 55: message box 69, text 313"); }, "3*LEFT\n", 30},
         {[&] { return SelectedId(DIALOG_ID_MSGBOX) >= 0; }, "3*A\n", 20, [&] { yes = SelectedId(DIALOG_ID_MSGBOX); }},
         {[] { return Reported("Dialog 55: message box 69, text 307"); }, "3*A\n", 30},
         // A save made by hand turns the autosave on again, and says so.
         {[] { return Reported("Dialog 55: message box 69, text 459"); }, "3*A\n", 30},
         // The list again, with the new save: back closes the menu (menu 11).
         {[&] { return FocusedDialog(DIALOG_ID_SAVE) != nullptr; }, "3*B\n", 30,
          [&] { listAfter = SlotText(DIALOG_ID_SAVE, save); }},
         {[] { return Reported("Menu 11 closed: the game goes on") && DemoLevelRuns(); },
          "100*stick=0,1\n", 10, [&] { closed = true, resumedAt = HeroAt(); }},
         {[] { return true; }, ".\n", 100, [&] { endAt = HeroAt(); }}});
    std::string error;
    ASSERT_TRUE(RunFrontEnd(disc.root, nand, 3200, play, error)) << error;
    ASSERT_EQ(play.Reached(), 15u) << gSlotsReport.substr(gSlotsReport.size() > 3000 ? gSlotsReport.size() - 3000 : 0);
    EXPECT_EQ(menuType, s32(MenuManager_G::MENU_SAVE));
    EXPECT_EQ(selected, save);
    EXPECT_EQ(saveTime, "00:00");
    EXPECT_EQ(saveCompletion, "0%");
    EXPECT_LT(Distance(heldAt, stillAt), 0.01f);  // the level stays paused under the menu, stick held
    EXPECT_EQ(yes, Dialog_MSGBOX::YES_BUTTON);
    EXPECT_TRUE(Reported("Dialog 55: message box 69, text 311")) << gSlotsReport;
    EXPECT_EQ(listAfter, "1 - JS");
    EXPECT_TRUE(closed);
    EXPECT_GT(Distance(resumedAt, endAt), 0.5f);  // and walks again once it closed
    const SlotHeader rewritten = ReadHeader(ReadBytes(SlotPath(nand, 0)));
    ASSERT_TRUE(rewritten.Ok);
    EXPECT_EQ(rewritten.Name, "JS");
    EXPECT_GT(rewritten.Seconds, made.Seconds + 1.0f);  // at least the 60 frames played before the menu
    EXPECT_FALSE(std::filesystem::exists(SlotPath(nand, 1)));

    // The next run: LOAD shows the profile, and loading it gives the new play time.
    ExpectTheNextRunLoadsTheRewrittenSave(disc.root, nand, rewritten, "0%");
}

// The same save asked by the program's own flow: a disc copy whose demo-level play script starts the
// level, loads the profile saved in slot 0 ("Load") and asks "AskMenuSave 0 MENU_SAVE" once the level
// runs, with no line from this test. The program run alone: the save list over the paused level on the
// profile's slot, the overwrite question, yes, the progress box, the save made, the autosave on again;
// back closes the menu and the hero walks. The slot holds the profile with a newer play time, and the
// next run's LOAD shows and loads it.
TEST(FrontEndSlotsRun, TheDemoLevelsOwnScriptAsksForTheSaveMenuAndTheSaveIsRewritten) {
    const std::string startUp = EnglishFrontEnd();
    ASSERT_FALSE(startUp.empty());
    progrun::DiscCopy front("frontend_script_save", startUp);
    TempDir dir;
    const std::string nand = dir.Path() + "/nand";
    const SlotHeader made = ReadHeader(FirstProfile(front.root, nand));
    ASSERT_TRUE(made.Ok);
    ASSERT_EQ(made.Name, "JS");
    std::string demo;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoLevelScriptPath(), demo));
    progrun::DiscCopy level("frontend_script_save_level", demo);
    ASSERT_TRUE(progrun::WriteText((level.root / "PLAYDEMO.VSC").string(),
                                   "PlayLevel DEMO\nLoad\nAskMenuSave 0 MENU_SAVE\n"));
    // A on the profile's slot, LEFT then A for yes, A on the two boxes after the save, B closes the
    // list; then the stick.
    std::string input = "300*.\n3*A\n60*.\n3*LEFT\n30*.\n3*A\n";
    for (int i = 0; i < 2; ++i) input += "120*.\n3*A\n";
    for (int i = 0; i < 2; ++i) input += "120*.\n3*B\n";
    input += "200*stick=0,1\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", input));
    const std::string trace = dir.Path() + "/trace.txt";
    // Beside it the same run on a copy of the storage, both drawing their pictures and writing a hash
    // of each shown frame: the same pictures frame for frame.
    const std::string twin = dir.Path() + "/twin";
    std::filesystem::copy(nand, twin, std::filesystem::copy_options::recursive);
    const std::string options = " --headless --frames 1400 --disc " + level.root.string() + " --start User.vsc --input " +
                                dir.Path() + "/input.txt";
    progrun::ProgramRun beside;
    std::thread other([&] {
        beside = progrun::Run("--nand " + twin + options + " --frame-hashes " + dir.Path() + "/hashes1.txt", 200);
    });
    const progrun::ProgramRun run =
        progrun::Run("--nand " + nand + options + " --trace " + trace + " --frame-hashes " + dir.Path() + "/hashes0.txt", 200);
    other.join();
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(beside.status, 0) << beside.err;
    ExpectTheSameStretch(dir.Path() + "/hashes0.txt", dir.Path() + "/hashes1.txt", 1400);
    EXPECT_EQ(ReadBytes(SlotPath(twin, 0)), ReadBytes(SlotPath(nand, 0)));
    // In this order, each once.
    size_t at = 0;
    for (const char* line : {"Menu 11: 72 dialogs built, dialog 55 opens", "Dialog 55: slot 0 shows \"1 - JS\"",
                             "Dialog 55: message box 69, text 313", "Dialog 69: button 768 selected by the keys",
                             "Dialog 55: message box 69, text 311", "Dialog 55: message box 69, text 307",
                             "Dialog 55: message box 69, text 459", "Menu 11 closed: the game goes on"}) {
        const size_t found = run.err.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.err;
        EXPECT_EQ(progrun::Count(run.err, line), 1u) << line;
        at = found;
    }
    // The hero walks once the menu has closed.
    std::string lines;
    ASSERT_TRUE(progrun::ReadText(trace, lines));
    EXPECT_GT(progrun::Count(lines, " WALK ") + progrun::Count(lines, " RUN "), 20u);
    const SlotHeader rewritten = ReadHeader(ReadBytes(SlotPath(nand, 0)));
    ASSERT_TRUE(rewritten.Ok);
    EXPECT_EQ(rewritten.Name, "JS");
    // Newer: the frames the level ran between the load and the menu (the play clock stops under it).
    EXPECT_GT(rewritten.Seconds, made.Seconds);
    EXPECT_FALSE(std::filesystem::exists(SlotPath(nand, 1)));
    // Saved from the demo level's own start-up, which declares none of the story's missions: the
    // slot's completion reads as the whole of nothing.
    ExpectTheNextRunLoadsTheRewrittenSave(front.root, nand, rewritten, "100%");
}

namespace {

Dialog_INPUTSTRINGJPN* KanaEntry() {
    MenuManager_G* m = RunningMenus();
    return m ? dynamic_cast<Dialog_INPUTSTRINGJPN*>(m->GetDialog(DIALOG_ID_ENTERPROFILENAMEJPN)) : nullptr;
}

// The kana keyboard's keys' texts, in key order.
std::string KanaKeys() {
    Dialog_INPUTSTRINGJPN* d = KanaEntry();
    std::string keys;
    for (s32 id = d ? d->GetFirstKeyId() : 0; d && id >= 0 && id <= d->GetLastKeyId(); ++id)
        if (const char* t = Dialog_INPUTSTRING::GetKeyText(d->GetButton(id))) keys += t;
    return keys;
}

// Which pixels inside a key's rectangle (the dialog covers the screen) are light: the keys' text is
// white, the selected key's yellow. A key drawn without its glyph is its box alone, flat and the same
// for every key; empty when the key is missing.
std::string KeyLightMask(const capframe::Picture& p, s32 id) {
    Dialog_INPUTSTRINGJPN* d = KanaEntry();
    const Button_G* key = d ? d->GetButton(id) : nullptr;
    if (!key || !p.Ok) return std::string();
    f32 x, y, w, h;
    key->GetPosAndSize(x, y, w, h);
    const uint32_t x0 = uint32_t(x * p.W + 0.5f), y0 = uint32_t(y * p.H + 0.5f);
    const uint32_t cw = uint32_t(w * p.W), ch = uint32_t(h * p.H);
    std::string mask;
    // Inside the box's edges (3 pixels in), where a box alone is one flat colour.
    for (uint32_t j = 3; j + 4 < ch && y0 + j < p.H; ++j)
        for (uint32_t i = 3; i + 4 < cw && x0 + i < p.W; ++i) {
            const uint8_t* c = &p.Rgb[(size_t(y0 + j) * p.W + x0 + i) * 3];
            mask += (c[0] > 150 && c[1] > 150 && c[2] > 150) || (c[0] > 200 && c[1] > 150 && c[2] < 120) ? '1' : '0';
        }
    return mask;
}

std::string KanaTyped() {
    Dialog_INPUTSTRINGJPN* d = KanaEntry();
    return d && d->GetText() ? d->GetText() : "?";
}

// The pointer over the middle of a button of a full-screen dialog ("pt=X,Y", -1..1), held for a
// while and then with A.
std::string PointAndValidate(f32 x, f32 y, f32 w, f32 h) {
    char pt[48];
    std::snprintf(pt, sizeof pt, "pt=%.4f,%.4f", 2.0f * (x + 0.5f * w) - 1.0f, 2.0f * (y + 0.5f * h) - 1.0f);
    return std::string("20*") + pt + "\n3*" + pt + " A\n";
}

}  // namespace

// Japanese chosen on the language list (its second row) on a fresh storage: the kana name entry opens on
// its first kana, every key drawn with its kana's glyph (on the program's own screen, its pixels on from
// the memory check to the keyboard); A types it, LEFT and A a second one from the next column; the second
// kana set's button (HIRAGANAVARIANT) closes the keyboard and reopens it with the other set's keys, the two
// kana kept; A types a third. ENTER (with the pointer) takes the name: CREATE saves the profile in slot 0,
// whose file holds the three kana, and the main menu opens. The next run's LOAD shows the kana name and
// loads it.
TEST(FrontEndSlotsRun, AKanaNameTypedOnBothKanaSetsIsSavedAndShownByLoad) {
    progrun::DiscCopy disc("frontend_slots_kana", "SetLanguage 1\n" + [] {
        std::string front;
        progrun::ReadText(progrun::DemoDisc() + "/FRONTEND.VSC", front);
        return front;
    }());
    TempDir dir;
    const std::string nand = dir.Path() + "/nand";
    std::string firstSet, secondSet, afterTwo, afterSwitch, afterThree;
    s32 firstMode = -1, secondMode = -1, firstRow = -1, chosenRow = -1, setButton = -1, enterButton = -1;
    std::vector<std::string> keyMasks;
    std::string kanaHashes = dir.Path() + "/kana0.txt";
    CueDriver kana(
        {{[] { return FocusedDialog(DIALOG_ID_STARTLANG) != nullptr; }, "3*DOWN\n", 30,
          [&] { firstRow = SelectedId(DIALOG_ID_STARTLANG); }},
         {[] { return FocusedDialog(DIALOG_ID_STARTLANG) != nullptr; }, "3*A\n", 20,
          [&] { chosenRow = SelectedId(DIALOG_ID_STARTLANG); }},
         {[] { return FocusedDialog(DIALOG_ID_PRESSSTART) != nullptr; }, TitleKeys(), 10},
         // The pixels from the memory check on, until the keyboard's keys are looked at.
         {[] { return Reported("Front end: title, phase 2"); }, ".\n", 0, [&] { WatchFrames(kanaHashes); }},
         Focused(DIALOG_ID_ENTERPROFILENAMEJPN, "3*A\n",
                 [&] {
                     firstSet = KanaKeys();
                     if (Dialog_INPUTSTRINGJPN* d = KanaEntry()) {
                         firstMode = d->GetKanaMode(), setButton = d->GetKeyboardSetButton(1),
                         enterButton = d->GetEnterButton();
                         // Each key not selected, as drawn: its box and its kana's glyph.
                         const capframe::Picture screen = capframe::OnScreen();
                         const s32 selected = SelectedId(DIALOG_ID_ENTERPROFILENAMEJPN);
                         for (s32 id = d->GetFirstKeyId(); id <= d->GetLastKeyId(); ++id)
                             if (id != selected) keyMasks.push_back(KeyLightMask(screen, id));
                     }
                     StopWatching();
                 }),
         {[] { return KanaTyped() != "" && KanaTyped() != "?"; }, "3*LEFT\n", 20},
         {[] { return true; }, "3*A\n", 20},
         {[] { return Dialog_INPUTSTRING::StrLenUTF8(KanaTyped().c_str()) == 2; }, PointAndValidate(0.72f, 0.4f, 0.12f, 0.08f), 20,
          [&] { afterTwo = KanaTyped(); }},
         // Closed for the other set, then focused again with its keys.
         {[] {
              Dialog_INPUTSTRINGJPN* d = KanaEntry();
              return d && d->GetKanaMode() == 1 && FocusedDialog(DIALOG_ID_ENTERPROFILENAMEJPN) != nullptr;
          },
          "3*A\n", 30,
          [&] {
              secondSet = KanaKeys(), afterSwitch = KanaTyped();
              if (Dialog_INPUTSTRINGJPN* d = KanaEntry()) secondMode = d->GetKanaMode();
          }},
         {[] { return Dialog_INPUTSTRING::StrLenUTF8(KanaTyped().c_str()) == 3; }, PointAndValidate(0.1f, 0.62f, 0.25f, 0.08f), 20,
          [&] { afterThree = KanaTyped(); }},
         Focused(DIALOG_ID_CREATE, "3*A\n"),
         // The creation's boxes answered until the main menu.
         {[] { return FocusedDialog(DIALOG_ID_MAINMENUFIRST) != nullptr; }, ".\n", 40, nullptr, "3*A\n"}},
        ".\n");
    CueDriver kanaAgain = kana;
    std::string error;
    ASSERT_TRUE(RunFrontEnd(disc.root, nand, 3000, kana, error)) << error;
    StopWatching();
    ASSERT_EQ(kana.Reached(), 12u) << gSlotsReport.substr(gSlotsReport.size() > 3000 ? gSlotsReport.size() - 3000 : 0);
    EXPECT_GT(firstRow, 0);
    EXPECT_EQ(chosenRow, firstRow + 1);  // the second row, Japanese
    EXPECT_TRUE(Reported("BigFile DATAS\\LEG_0.DRV: loaded")) << gSlotsReport;
    EXPECT_EQ(firstMode, 0);
    // The glyphs drawn: the keys' pictures differ from one another (boxes alone would all be the same).
    ASSERT_GE(keyMasks.size(), 10u);
    std::vector<std::string> distinct;
    for (const std::string& m : keyMasks) {
        EXPECT_NE(m.find('1'), std::string::npos);
        EXPECT_NE(m.find('0'), std::string::npos);
        bool seen = false;
        for (const std::string& o : distinct) seen = seen || o == m;
        if (!seen) distinct.push_back(m);
    }
    EXPECT_GE(distinct.size(), keyMasks.size() * 9 / 10) << distinct.size() << " of " << keyMasks.size();
    EXPECT_EQ(secondMode, 1);
    EXPECT_FALSE(firstSet.empty());
    EXPECT_NE(firstSet, secondSet);
    EXPECT_EQ(Dialog_INPUTSTRING::StrLenUTF8(afterTwo.c_str()), 2);
    EXPECT_EQ(afterSwitch, afterTwo);  // the text kept over the rebuild
    EXPECT_EQ(afterThree.compare(0, afterTwo.size(), afterTwo), 0);
    EXPECT_EQ(afterThree.size(), 9u);  // three kana of three bytes
    // The set button and ENTER taken by the pointer.
    EXPECT_TRUE(Reported("Dialog 2: button " + std::to_string(setButton) + " selected by the pointer")) << gSlotsReport;
    EXPECT_TRUE(Reported("Dialog 2: button " + std::to_string(enterButton) + " selected by the pointer")) << gSlotsReport;
    const SlotHeader saved = ReadHeader(ReadBytes(SlotPath(nand, 0)));
    ASSERT_TRUE(saved.Ok);
    EXPECT_EQ(saved.Name, afterThree);

    std::string shown, loaded;
    CueDriver load({MemoryRead(), Focused(DIALOG_ID_PROFILES, "3*A\n"),
                    Focused(DIALOG_ID_LOAD, "3*A\n", [&] { shown = SlotText(DIALOG_ID_LOAD, kSlotListLoad.FirstSlot); }),
                    {[] { return Reported("Dialog 54: message box 69, text 305"); }, "3*A\n", 30},
                    Focused(DIALOG_ID_MAINMENUFIRST, ".\n", [&] { loaded = ProfileName(); })});
    // The second run takes the first language of the list (its first A).
    ASSERT_TRUE(RunFrontEnd(disc.root, nand, 2500, load, error)) << error;
    EXPECT_EQ(shown, "1 - " + afterThree);
    EXPECT_EQ(loaded, afterThree);

    // The same keys again on a fresh storage, up to the keyboard: the same pictures from the memory
    // check to the kana keys, frame for frame.
    kanaHashes = dir.Path() + "/kana1.txt";
    ASSERT_TRUE(RunFrontEnd(disc.root, dir.Path() + "/nand2", 3000, kanaAgain, error)) << error;
    StopWatching();
    EXPECT_EQ(kanaAgain.Reached(), 12u);
    ExpectTheSameStretch(dir.Path() + "/kana0.txt", kanaHashes, 60);
}

// With the autosave on, as the front end leaves it once a profile is loaded, the same save menu over
// the demo level is the in-game save: no list, one save into the profile's slot at once (the
// progress box 311), and the menu closes by itself.
TEST(FrontEndSlotsRun, WithTheAutosaveOnTheSaveMenuOverTheDemoLevelSavesIntoTheProfileAtOnce) {
    const std::string startUp = EnglishFrontEnd();
    ASSERT_FALSE(startUp.empty());
    progrun::DiscCopy disc("frontend_slots_ingame", startUp);
    TempDir dir;
    const std::string nand = dir.Path() + "/nand";
    const SlotHeader made = ReadHeader(FirstProfile(disc.root, nand));
    ASSERT_TRUE(made.Ok);
    bool autosave = false;
    CueDriver play({MemoryRead(), Focused(DIALOG_ID_PROFILES, "3*A\n"), Focused(DIALOG_ID_LOAD, "3*A\n"),
                    {[] { return Reported("Dialog 54: message box 69, text 305"); }, "3*A\n", 30},
                    Focused(DIALOG_ID_MAINMENUFIRST, "3*A\n"),
                    {DemoLevelRuns, ".\n", 60,
                     [&] {
                         if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent()) autosave = game->AutoSave;
                         if (gData.Cons) gData.Cons->InterpCommand("AskMenuSave 0 MENU_SAVE", 0);
                     }},
                    {[] { return Reported("Menu 11 closed: the game goes on"); }, ".\n", 10}});
    std::string error;
    ASSERT_TRUE(RunFrontEnd(disc.root, nand, 2400, play, error)) << error;
    ASSERT_EQ(play.Reached(), 7u) << gSlotsReport.substr(gSlotsReport.size() > 3000 ? gSlotsReport.size() - 3000 : 0);
    EXPECT_TRUE(autosave);
    EXPECT_TRUE(Reported("Menu 11: 72 dialogs built, dialog 56 opens")) << gSlotsReport;
    EXPECT_EQ(progrun::Count(gSlotsReport, "Dialog 56: message box 69, text 311"), 1u) << gSlotsReport;
    EXPECT_FALSE(Reported("Dialog 55: opening")) << gSlotsReport;
    const SlotHeader rewritten = ReadHeader(ReadBytes(SlotPath(nand, 0)));
    ASSERT_TRUE(rewritten.Ok);
    EXPECT_EQ(rewritten.Name, "JS");
    EXPECT_GT(rewritten.Seconds, made.Seconds + 1.0f);
}

namespace {

Dialog_INPUTSTRING* LatinNameEntry() {
    MenuManager_G* m = RunningMenus();
    return m ? dynamic_cast<Dialog_INPUTSTRING*>(m->GetDialog(DIALOG_ID_ENTERPROFILENAME)) : nullptr;
}

std::string LatinNameTyped() {
    Dialog_INPUTSTRING* d = LatinNameEntry();
    return d && d->GetText() ? d->GetText() : "?";
}

// How far apart two pictures of the same size look: the mean of the colour differences of their 16 x 16
// pixel blocks' mean colours (0 to 255; 255 when the sizes differ). Small shifts and shading matter little.
double BlockDistance(const capframe::Picture& a, const capframe::Picture& b) {
    if (!a.Ok || !b.Ok || a.W != b.W || a.H != b.H || a.W < 16 || a.H < 16) return 255.0;
    double sum = 0;
    size_t blocks = 0;
    for (uint32_t by = 0; by + 16 <= a.H; by += 16)
        for (uint32_t bx = 0; bx + 16 <= a.W; bx += 16) {
            double ma[3] = {0, 0, 0}, mb[3] = {0, 0, 0};
            for (uint32_t y = by; y < by + 16; ++y)
                for (uint32_t x = bx; x < bx + 16; ++x)
                    for (int c = 0; c < 3; ++c) ma[c] += a.At(x, y)[c], mb[c] += b.At(x, y)[c];
            for (int c = 0; c < 3; ++c) sum += std::fabs(ma[c] - mb[c]) / 256.0;
            ++blocks;
        }
    return sum / double(blocks * 3);
}

}  // namespace

// The name keyboard of a fresh storage's first profile: A types the key it opens on, RIGHT and A twice
// more give three letters, DOWN walks to ENTER, which takes the name; CREATE opens on slot 0 and A saves
// the profile there (the progress box answered); the main menu opens. The storage holds one save, in slot
// 0, named with the three letters. Twice on fresh storages, with the pixels drawn from the keyboard to
// the slot list: the same pictures frame for frame.
TEST(FrontEndSlotsRun, ThreeLettersTypedOnTheNameKeyboardNameTheFirstProfileInSlotZeroTheSameEachRun) {
    const std::string startUp = EnglishFrontEnd();
    ASSERT_FALSE(startUp.empty());
    progrun::DiscCopy disc("frontend_slots_three", startUp);
    TempDir dir;
    std::string typed[2], hashes[2];
    for (int run = 0; run < 2; ++run) {
        const std::string nand = dir.Path() + "/nand" + std::to_string(run);
        hashes[run] = dir.Path() + "/hashes" + std::to_string(run) + ".txt";
        std::string& text = typed[run];
        std::string afterOne, afterTwo;
        s32 createOn = -1;
        CueDriver three({MemoryRead(),
                         Focused(DIALOG_ID_ENTERPROFILENAME, "3*A\n", [&] { WatchFrames(hashes[run]); }),
                         {[] { return LatinNameTyped().size() == 1; }, "3*RIGHT\n", 10, [&] { afterOne = LatinNameTyped(); }},
                         {[] { return true; }, "3*A\n", 10},
                         {[] { return LatinNameTyped().size() == 2; }, "3*RIGHT\n", 10, [&] { afterTwo = LatinNameTyped(); }},
                         {[] { return true; }, "3*A\n", 10},
                         {[] { return LatinNameTyped().size() == 3; }, ".\n", 10},
                         {[] {
                              Dialog_INPUTSTRING* d = LatinNameEntry();
                              return d && SelectedId(DIALOG_ID_ENTERPROFILENAME) == d->GetEnterButton();
                          },
                          "3*A\n", 20, [&] { text = LatinNameTyped(); }, "3*DOWN\n"},
                         Focused(DIALOG_ID_CREATE, "3*A\n",
                                 [&] {
                                     createOn = SelectedId(DIALOG_ID_CREATE);
                                     StopWatching();
                                 }),
                         {[] { return FocusedDialog(DIALOG_ID_MAINMENUFIRST) != nullptr; }, ".\n", 40,
                          [] {
                              OSHostPressPower();  // nothing more to look at: the run ends here
                          },
                          "3*A\n"}});
        std::string error;
        const bool ran = RunFrontEnd(disc.root, nand, 3000, three, error);
        StopWatching();
        ASSERT_TRUE(ran) << error;
        ASSERT_EQ(three.Reached(), 10u) << gSlotsReport.substr(gSlotsReport.size() > 3000 ? gSlotsReport.size() - 3000 : 0);
        // Three letters, each in turn after the ones before.
        ASSERT_EQ(text.size(), 3u) << text;
        EXPECT_EQ(afterOne, text.substr(0, 1));
        EXPECT_EQ(afterTwo, text.substr(0, 2));
        for (char c : text) EXPECT_TRUE(c >= 'A' && c <= 'Z') << text;
        EXPECT_NE(text[0], text[1]);
        EXPECT_NE(text[1], text[2]);
        EXPECT_EQ(createOn, kSlotListCreate.FirstSlot);
        // The progress box (435), then the box saying it was made (433), each once, before the main menu.
        const size_t progress = gSlotsReport.find("Dialog 59: message box 69, text 435");
        const size_t made = gSlotsReport.find("Dialog 59: message box 69, text 433");
        ASSERT_NE(progress, std::string::npos) << gSlotsReport;
        ASSERT_NE(made, std::string::npos) << gSlotsReport;
        EXPECT_LT(progress, made);
        EXPECT_EQ(progrun::Count(gSlotsReport, "Dialog 59: message box 69, text 435"), 1u);
        EXPECT_NE(gSlotsReport.find("Dialog 7: opening", made), std::string::npos) << gSlotsReport;
        const SlotHeader saved = ReadHeader(ReadBytes(SlotPath(nand, 0)));
        ASSERT_TRUE(saved.Ok);
        EXPECT_EQ(saved.Name, text);
        for (int slot = 1; slot < 4; ++slot) EXPECT_FALSE(std::filesystem::exists(SlotPath(nand, slot))) << slot;
        EXPECT_FALSE(Reported("missing in language")) << gSlotsReport;
    }
    EXPECT_EQ(typed[1], typed[0]);
    ExpectTheSameStretch(hashes[0], hashes[1], 60);
}

// A second run on a profile's storage: the profile list, LOAD, the load's box answered, and the main
// menu opens on CONTINUE; A starts the demo level, on the screen: a second later its picture is far from
// the menu's and near the one the demo level's own start-up script shows a second after it runs. Twice
// on the same save, with the pixels drawn from the load's box to a second into the level: the same
// pictures frame for frame.
TEST(FrontEndSlotsRun, ContinueOnTheLoadedProfilesMainMenuShowsTheDemoLevelTheSameEachRun) {
    const std::string startUp = EnglishFrontEnd();
    ASSERT_FALSE(startUp.empty());
    progrun::DiscCopy disc("frontend_slots_continue", startUp);
    TempDir dir;
    const std::string nand = dir.Path() + "/nand";
    const std::vector<uint8_t> made = FirstProfile(disc.root, nand);
    ASSERT_EQ(made.size(), SaveModel::kFileSize);
    // The demo level as its own start-up script starts it, a second after it runs: the picture the
    // main menu's CONTINUE must lead to.
    std::string demo;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoLevelScriptPath(), demo));
    progrun::DiscCopy direct("frontend_slots_continue_direct", "SetLanguage 1\n" + demo);
    capframe::Picture own;
    CueDriver straight({{DemoLevelRuns, ".\n", 50, [] { GXHostSetRaster(true); }},
                        {[] { return true; }, ".\n", 9, [&] {
                             own = capframe::OnScreen();
                             OSHostPressPower();
                         }}},
                       ".\n");
    std::string error;
    ASSERT_TRUE(RunFrontEnd(direct.root, dir.Path() + "/direct", 2000, straight, error)) << error;
    ASSERT_EQ(straight.Reached(), 2u);
    std::string hashes[2];
    for (int run = 0; run < 2; ++run) {
        // Each run on the save as the first run made it.
        ASSERT_TRUE(WriteBytes(SlotPath(nand, 0), made));
        hashes[run] = dir.Path() + "/hashes" + std::to_string(run) + ".txt";
        s32 selected = -1;
        std::string name = "?";
        capframe::Picture menu, level;
        CueDriver cont({MemoryRead(), Focused(DIALOG_ID_PROFILES, "3*A\n"), Focused(DIALOG_ID_LOAD, "3*A\n"),
                        {[] { return Reported("Dialog 54: message box 69, text 305"); }, "3*A\n", 30,
                         [&] { WatchFrames(hashes[run]); }},
                        Focused(DIALOG_ID_MAINMENUFIRST, "3*A\n",
                                [&] {
                                    selected = SelectedId(DIALOG_ID_MAINMENUFIRST);
                                    name = ProfileName();
                                    menu = capframe::OnScreen();
                                }),
                        {DemoLevelRuns, ".\n", 60, [&] {
                             level = capframe::OnScreen();
                             StopWatching();
                             OSHostPressPower();  // nothing more to look at: the run ends here
                         }}});
        const bool ran = RunFrontEnd(disc.root, nand, 2500, cont, error);
        StopWatching();
        ASSERT_TRUE(ran) << error;
        ASSERT_EQ(cont.Reached(), 6u) << gSlotsReport.substr(gSlotsReport.size() > 3000 ? gSlotsReport.size() - 3000 : 0);
        EXPECT_EQ(selected, Dialog_MAINMENUFIRST::CONTINUE);
        EXPECT_EQ(name, "JS");
        EXPECT_TRUE(Reported("Dialog 54: slot 0 loaded, result 0")) << gSlotsReport;
        // The level on the screen: a drawn picture, almost every pixel changed from the main menu's book,
        // and close to the demo level's own picture as its start-up script shows it (the distance between
        // the level and the book about 61, between the two levels' pictures about 15).
        ASSERT_TRUE(menu.Ok && level.Ok && own.Ok);
        EXPECT_GT(level.Mean(), 20.0);
        EXPECT_GT(DifferingShare(menu, level), 0.5);
        EXPECT_GT(BlockDistance(menu, level), 45.0);
        EXPECT_GT(BlockDistance(menu, own), 45.0);
        EXPECT_LT(BlockDistance(own, level), 25.0);
    }
    ExpectTheSameStretch(hashes[0], hashes[1], 120);
}
