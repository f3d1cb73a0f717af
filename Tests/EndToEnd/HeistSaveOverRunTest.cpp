// The won heist saved over an existing profile: the mission-success dialog's Save button opens the
// save list, the player picks the slot that holds an older game, the overwrite question is answered
// Yes, and the slot file then holds the new game (the reward in its money), replaced whole; with the
// storage failing that write, the save's error shows, the older file stays byte for byte and
// continuing asks 457 as nothing was saved.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Game/Framework/LevelAgent_G.h"
#include "Game/Menus/Dialog_MC_Base.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/MemoryCardManager_C.h"
#include "Game/Services/SavePayload_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/NAND/NANDHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/EndToEnd/HeistPlay.h"
#include "Tests/Support/SavePayloadWriter.h"
#include "Tests/Support/TempDir.h"

namespace {
// What the run saw of the menus: when the success dialog and the save list opened, the boxes'
// texts in the order they came up, the continuation left for the level.
struct SaveOverSeen {
    long Opened = -1, ListOpened = -1, BackInSuccess = -1, Closed = -1;
    std::vector<s32> Boxes;
    s32 BoxText = -1;
    long BoxSince = -1;
    bool SavedFlag = false;
    bool FailWrites = false;
    // The slot as the game reads it back once the menu is gone.
    bool SlotValid = false;
    s32 SlotMoney = -1;
    std::string SlotName;
    std::string AfterMenuCommand;
    // The money when the dialog opened (less what it had counted already) and when the list opened.
    s32 MoneyAtOpen = -1, MoneyInList = -1;
};

std::string SaveOverChoose(HeistPlay& p, SaveOverSeen& s, uint32_t frame, std::string& last) {
    MenuManager_G* menus = currentMenuManager;
    auto* success = menus ? dynamic_cast<Dialog_MISSIONSUCCESS*>(menus->GetDialog(38)) : nullptr;
    const Dialog_G* list = menus ? menus->GetDialog(MC_DIALOG_SAVE) : nullptr;
    const auto* box = menus ? dynamic_cast<const Dialog_MSGBOX*>(menus->GetDialog(DIALOG_ID_MSGBOX)) : nullptr;
    const long f = long(frame);
    HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    if (s.Opened < 0 && success && success->GetState() == DIAL_FOCUSED) {
        s.Opened = f;
        s.MoneyAtOpen = game ? game->GetMoney() - (300 - success->GetRemainingReward()) : -1;
    }
    if (s.Opened >= 0 && s.AfterMenuCommand.empty())
        if (ScriptManager_G* scripts = ScriptManager_G::Get())
            if (LevelAgent_G* level = static_cast<LevelAgent_G*>(scripts->GetLevelAgent().GetPtr()))
                if (level->GetAfterMenuBuffer(0)[0]) s.AfterMenuCommand = level->GetAfterMenuBuffer(0);
    if (s.Opened < 0) return HeistChoose(p, frame, last);
    if (s.Closed >= 0) {
        // Nothing more to see: the run ends soon after the level has control again.
        if (f >= s.Closed + 30) OSHostPressPower();
        return ".\n";
    }
    std::string next = ".";
    const bool boxUp = box && box->GetState() == DIAL_FOCUSED;
    const bool listUp = list && list->GetState() == DIAL_FOCUSED;
    const bool successUp = success && success->GetState() == DIAL_FOCUSED;
    if (boxUp) {
        const s32 text = box->GetParam().MessageTextId;
        if (text != s.BoxText || s.BoxSince < 0) {
            s.BoxText = text, s.BoxSince = f;
            s.Boxes.push_back(text);
        }
        // The questions (overwrite, continue without saving): left onto Yes, then validate; every
        // other box: validate. A failing storage fails the overwrite's write.
        const bool question = text == 313 || text == 457;
        if (question && f == s.BoxSince + 10) next = "LEFT";
        else if (question && f == s.BoxSince + 20) next = "A";
        else if (!question && f == s.BoxSince + 10) next = "A";
        if (s.FailWrites && text == 313 && f == s.BoxSince + 20) NANDHostFailNext(NANDHostOp::Write, 1000, -1);
    } else {
        s.BoxSince = -1, s.BoxText = -1;
        if (listUp && s.ListOpened < 0) {
            s.ListOpened = f;
            s.MoneyInList = game ? game->GetMoney() : -1;
        }
        // In the save list on the profile's slot: validate, and back once the save is done.
        if (listUp && f == s.ListOpened + 10) next = "A";
        else if (listUp && s.Boxes.size() >= 2 && (f - s.ListOpened) % 20 == 0) next = "B";
        // The success dialog: right onto Save after a second; once back from the list, left onto
        // Continue (twice: the keys of the dialog's first frames back go unheard) and validate.
        if (successUp && s.ListOpened < 0 && f == s.Opened + 60) next = "RIGHT";
        else if (successUp && s.ListOpened < 0 && f == s.Opened + 70) next = "A";
        if (successUp && s.ListOpened >= 0 && s.BackInSuccess < 0) s.BackInSuccess = f;
        if (successUp && s.BackInSuccess >= 0 && (f == s.BackInSuccess + 10 || f == s.BackInSuccess + 30)) next = "LEFT";
        else if (successUp && s.BackInSuccess >= 0 && f == s.BackInSuccess + 50) next = "A";
        // Closed: the dialog, the list and every box hidden (a box about to open leaves the dialog shown).
        const bool shown = (success && success->GetState() != DIAL_HIDDEN) || (box && box->GetState() != DIAL_HIDDEN) ||
                           (list && list->GetState() != DIAL_HIDDEN);
        if (s.BackInSuccess >= 0 && f > s.BackInSuccess + 50 && !shown) {
            s.Closed = f;
            s.SavedFlag = Dialog_MC_Base::Saved != 0;
            if (MemoryCardManager_C* cards = MemoryCardManager_C::Get()) {
                cards->ForceInfoDirectory();
                if (cards->GetInfoDirectory() == 0) {
                    s.SlotValid = cards->GetSlotInfo(0).Valid;
                    s.SlotMoney = cards->GetSlotInfo(0).Money;
                    s.SlotName.assign(cards->GetSlotInfo(0).ProfileName.Text, strnlen(cards->GetSlotInfo(0).ProfileName.Text, Name::SIZE));
                }
            }
        }
    }
    if (next == last) next = ".";
    last = next;
    return next + "\n";
}
}  // namespace

namespace {
// The heist won with an older game in slot 0, then Save, the slot, Yes to the overwrite question;
// the slot file's bytes after the run.
struct SaveOverRunResult {
    HeistPlay Play;
    SaveOverSeen Seen;
    std::vector<uint8_t> OldFile, After;
    s32 OtherFiles = 0;
    std::string Error;
};

void SaveOverRun(bool failWrites, SaveOverRunResult& r) {
    std::string startUp = HeistStartUp();
    const std::string line = "AddMISSION HEIST_WORLD MISSION_HEIST1\n";
    if (startUp.find(line) == std::string::npos) {
        r.Error = "no heist line";
        return;
    }
    startUp.replace(startUp.find(line), line.size(), "AddMISSION HEIST_WORLD MISSION_HEIST1 ALL 0 300\n");
    progrun::DiscCopy disc(failWrites ? "heist_save_over_fail" : "heist_save_over", startUp);
    TempDir storage;
    NANDHostReset();
    NANDHostSetRoot(storage.Path());
    std::string why;
    if (!NANDHostPrepareRoot(why)) {
        r.Error = why;
        return;
    }
    // An older game in slot 0, under another name and with other money.
    SaveModel::Payload old;
    old.Money = 77;
    std::memcpy(old.Name, "OLDER", 6);
    r.OldFile = SaveModel::SlotFile(SaveModel::Encode(old));
    const std::string file = NANDHostCurrentPath() + "/Save Game 1";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(r.OldFile.data()), std::streamsize(r.OldFile.size()));
    }
    Dialog_MC_Base::Saved = 0;
    HeistPlay& p = r.Play;
    SaveOverSeen& s = r.Seen;
    s.FailWrites = failWrites;
    std::string last = ".";
    // No frame is looked at: the graphics fill no pixel.
    const bool raster = GXHostGetRaster();
    GXHostSetRaster(false);
    reactiverun::Run(disc.root, 4600, [&](uint32_t frame) { return SaveOverChoose(p, s, frame, last); }, r.Error);
    GXHostSetRaster(raster);
    {
        std::ifstream in(file, std::ios::binary);
        r.After.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (int k = 2; k <= 4; ++k) r.OtherFiles += std::filesystem::exists(NANDHostCurrentPath() + "/Save Game " + std::to_string(k)) ? 1 : 0;
    NANDHostReset();
    NANDHostSetRoot("");
}
}  // namespace

TEST(HeistSaveOverRun, SavingTheWonHeistOverAnOlderProfileAsksAndReplacesTheSlotFileWhole) {
    SaveOverRunResult r;
    SaveOverRun(false, r);
    const HeistPlay& p = r.Play;
    const SaveOverSeen& s = r.Seen;
    const std::string& error = r.Error;
    const std::vector<uint8_t>& after = r.After;
    const std::vector<uint8_t>& oldFile = r.OldFile;
    const s32 others = r.OtherFiles;
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.HeistWon, 0);
    ASSERT_GT(s.Opened, p.HeistWon);
    ASSERT_GT(s.ListOpened, s.Opened) << "Save opens the save list";
    // Save before the count is over: the rest of the reward at once.
    EXPECT_LT(s.ListOpened, s.Opened + 300);
    EXPECT_EQ(s.MoneyInList - s.MoneyAtOpen, 300);
    // The overwrite question first, then the save's success.
    // The overwrite question, the save's progress box, its success.
    ASSERT_GE(s.Boxes.size(), 3u);
    EXPECT_EQ(s.Boxes[0], 313);
    EXPECT_EQ(s.Boxes[1], 311);
    EXPECT_EQ(s.Boxes[2], 307);
    // With autosave off, a save made by hand offers to switch it on (459).
    if (s.Boxes.size() > 3) {
        EXPECT_EQ(s.Boxes[3], 459);
    }
    ASSERT_GT(s.Closed, s.BackInSuccess) << "Continue after the save goes straight back to the level";
    EXPECT_TRUE(s.SavedFlag);
    EXPECT_EQ(s.AfterMenuCommand.rfind("ContinueAfterMission ", 0), 0u) << s.AfterMenuCommand;
    EXPECT_EQ(others, 0) << "only the chosen slot is written";
    // The slot file is a whole new game: its size, the reward in its money, not the older name.
    ASSERT_EQ(after.size(), size_t(SAVE_FILE_SIZE));
    EXPECT_FALSE(after == oldFile);
    EXPECT_TRUE(s.SlotValid);
    EXPECT_EQ(s.SlotMoney, 300);
    EXPECT_NE(s.SlotName, "OLDER");
}

TEST(HeistSaveOverRun, AFailedWriteOverTheOlderProfileShowsTheErrorAndLeavesItByteForByte) {
    SaveOverRunResult r;
    SaveOverRun(true, r);
    ASSERT_TRUE(r.Error.empty()) << r.Error;
    ASSERT_GT(r.Play.HeistWon, 0);
    ASSERT_GT(r.Seen.ListOpened, r.Seen.Opened);
    // The question, the progress box, the save's error; continuing then asks 457 (nothing was saved).
    ASSERT_GE(r.Seen.Boxes.size(), 4u);
    EXPECT_EQ(r.Seen.Boxes[0], 313);
    EXPECT_EQ(r.Seen.Boxes[1], 311);
    EXPECT_EQ(r.Seen.Boxes[2], 308);
    EXPECT_EQ(r.Seen.Boxes[3], 457);
    ASSERT_GT(r.Seen.Closed, r.Seen.BackInSuccess);
    EXPECT_FALSE(r.Seen.SavedFlag);
    EXPECT_EQ(r.Seen.AfterMenuCommand.rfind("ContinueAfterMission ", 0), 0u) << r.Seen.AfterMenuCommand;
    EXPECT_EQ(r.OtherFiles, 0);
    EXPECT_TRUE(r.After == r.OldFile) << "the older profile's file is untouched";
    EXPECT_EQ(r.Seen.SlotMoney, 77);
}
