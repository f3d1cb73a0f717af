// The won heist saved over an existing profile: the mission-success dialog's Save button opens the
// save list, the player picks the slot that holds an older game, the overwrite question is answered
// Yes, and the slot file then holds the new game (the reward in its money), replaced whole.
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
    // The slot as the game reads it back once the menu is gone.
    bool SlotValid = false;
    s32 SlotMoney = -1;
    std::string SlotName;
    std::string AfterMenuCommand;
};

std::string SaveOverChoose(HeistPlay& p, SaveOverSeen& s, uint32_t frame, std::string& last) {
    MenuManager_G* menus = currentMenuManager;
    auto* success = menus ? dynamic_cast<Dialog_MISSIONSUCCESS*>(menus->GetDialog(38)) : nullptr;
    const Dialog_G* list = menus ? menus->GetDialog(MC_DIALOG_SAVE) : nullptr;
    const auto* box = menus ? dynamic_cast<const Dialog_MSGBOX*>(menus->GetDialog(DIALOG_ID_MSGBOX)) : nullptr;
    const long f = long(frame);
    if (s.Opened < 0 && success && success->GetState() == DIAL_FOCUSED) s.Opened = f;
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
        // The overwrite question: left onto Yes, then validate; every other box: validate.
        if (text == 313 && f == s.BoxSince + 10) next = "LEFT";
        else if (text == 313 && f == s.BoxSince + 20) next = "A";
        else if (text != 313 && f == s.BoxSince + 10) next = "A";
    } else {
        s.BoxSince = -1, s.BoxText = -1;
        if (listUp && s.ListOpened < 0) s.ListOpened = f;
        // In the save list on the profile's slot: validate, and back once the save is done.
        if (listUp && f == s.ListOpened + 10) next = "A";
        else if (listUp && s.Boxes.size() >= 2 && (f - s.ListOpened) % 20 == 0) next = "B";
        // The success dialog: right onto Save after a second; once back from the list, Continue.
        if (successUp && s.ListOpened < 0 && f == s.Opened + 60) next = "RIGHT";
        else if (successUp && s.ListOpened < 0 && f == s.Opened + 70) next = "A";
        if (successUp && s.ListOpened >= 0 && s.BackInSuccess < 0) s.BackInSuccess = f;
        if (successUp && s.BackInSuccess >= 0 && f == s.BackInSuccess + 10) next = "LEFT";
        else if (successUp && s.BackInSuccess >= 0 && f == s.BackInSuccess + 20) next = "A";
        if (s.BackInSuccess >= 0 && f > s.BackInSuccess + 20 && !successUp && !listUp) {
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

TEST(HeistSaveOverRun, SavingTheWonHeistOverAnOlderProfileAsksAndReplacesTheSlotFileWhole) {
    std::string startUp = HeistStartUp();
    const std::string line = "AddMISSION HEIST_WORLD MISSION_HEIST1\n";
    ASSERT_NE(startUp.find(line), std::string::npos);
    startUp.replace(startUp.find(line), line.size(), "AddMISSION HEIST_WORLD MISSION_HEIST1 ALL 0 300\n");
    progrun::DiscCopy disc("heist_save_over", startUp);
    TempDir storage;
    NANDHostReset();
    NANDHostSetRoot(storage.Path());
    std::string why;
    ASSERT_TRUE(NANDHostPrepareRoot(why)) << why;
    // An older game in slot 0, under another name and with other money.
    SaveModel::Payload old;
    old.Money = 77;
    std::memcpy(old.Name, "OLDER", 6);
    const std::vector<uint8_t> oldFile = SaveModel::SlotFile(SaveModel::Encode(old));
    const std::string file = NANDHostCurrentPath() + "/Save Game 1";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(oldFile.data()), std::streamsize(oldFile.size()));
    }
    Dialog_MC_Base::Saved = 0;
    std::string error;
    HeistPlay p;
    SaveOverSeen s;
    std::string last = ".";
    // No frame is looked at: the graphics fill no pixel.
    const bool raster = GXHostGetRaster();
    GXHostSetRaster(false);
    reactiverun::Run(disc.root, 4600, [&](uint32_t frame) { return SaveOverChoose(p, s, frame, last); }, error);
    GXHostSetRaster(raster);
    std::vector<uint8_t> after;
    {
        std::ifstream in(file, std::ios::binary);
        after.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    s32 others = 0;
    for (int k = 2; k <= 4; ++k) others += std::filesystem::exists(NANDHostCurrentPath() + "/Save Game " + std::to_string(k)) ? 1 : 0;
    NANDHostReset();
    NANDHostSetRoot("");
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.HeistWon, 0);
    ASSERT_GT(s.Opened, p.HeistWon);
    ASSERT_GT(s.ListOpened, s.Opened) << "Save opens the save list";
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
