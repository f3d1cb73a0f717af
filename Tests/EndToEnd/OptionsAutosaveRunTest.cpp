// The options confirmed with autosave on, in the running program (in this process, ReactiveRun.h) on
// a copy of the demo disc. The start-up plays the demo level a line a frame and writes the profile's
// slot ("Save", slot 0, written by frame 150); the test then makes slot 0 the profile in play with autosave on, as the front
// end leaves it once a profile is picked (no front end starts the demo level). Then, by the menu keys: the pause button opens the pause menu, OPTIONS the options main
// page, A the sound page; right twice raises the music volume from 8 to 10; up wraps to the page's
// valid button and A confirms. The options write themselves into the profile's slot: the slot file
// holds music 10 in its options section (its checksum whole), and the page returns to the main page.
// While they are written, the options' save box (464) shows its wording.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/DialogIds.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Platform/NAND/NANDHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/SavePayloadWriter.h"
#include "Tests/Support/TempDir.h"

namespace {

// The demo's start-up with the English texts; LATER.VSC runs a line a frame.
const char* const kAutosaveStartUp =
    "SetLanguage 1\nLoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
    "AddLevel DEMO_WORLD DEMO 0 1\nSouRCe LATER.VSC\n";

// The options section of a slot file: after the header, the profile's name and the shop (their
// markers included) come the video mode and the music, effects and voices volumes.
struct SlotOptions {
    bool Ok = false, ChecksumOk = false;
    int32_t Music = -1, Effects = -1, Voices = -1;
};

SlotOptions ReadOptions(const std::vector<uint8_t>& f) {
    SlotOptions o;
    if (f.size() != SaveModel::kFileSize) return o;
    using SaveModel::BE32;
    constexpr size_t kOptions = 185;  // the options' marker
    if (BE32(&f[kOptions]) != 0xF0F0F0F0u) return o;
    o.Music = static_cast<int32_t>(BE32(&f[kOptions + 8]));
    o.Effects = static_cast<int32_t>(BE32(&f[kOptions + 12]));
    o.Voices = static_cast<int32_t>(BE32(&f[kOptions + 16]));
    o.ChecksumOk = f[SaveModel::kTrailer] == ')' &&
                   BE32(&f[SaveModel::kTrailer + 1]) == SaveModel::Checksum(f.data(), SaveModel::kTrailer + 1);
    o.Ok = true;
    return o;
}

std::vector<uint8_t> ReadSlot(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(OptionsAutosaveRun, ConfirmedOptionsWriteThemselvesIntoTheProfileSlot) {
    progrun::DiscCopy disc("options_autosave", kAutosaveStartUp);
    std::string later = "PlayLevel DEMO\n";
    for (int i = 0; i < 60; ++i) later += "VOID\n";
    later += "Save\n";
    ASSERT_TRUE(progrun::WriteText((disc.root / "LATER.VSC").string(), later));
    TempDir dir;
    NANDHostSetRoot(dir.Path());
    std::string error;
    ASSERT_TRUE(NANDHostPrepareRoot(error)) << error;
    const std::string slot = dir.Path() + "/title/00010000/54414d42/data/Save Game 1";
    // The pause at frame 120, OPTIONS, the sound page, two steps right, up to valid (frame 512), A.
    const std::string keys = "120*.\n3*PLUS\n150*.\n3*DOWN\n20*.\n3*DOWN\n20*.\n3*A\n60*.\n"
                             "3*A\n60*.\n3*RIGHT\n20*.\n3*RIGHT\n20*.\n3*UP\n20*.\n3*A\n200*.\n";
    bool profiled = false;
    SlotOptions before;
    s32 musicBefore = -1, musicAfterRights = -1, musicAtEnd = -1;
    bool autosaveAtEnd = false;
    // The boxes the write showed, and the wording of the options' save box.
    std::vector<s32> boxes;
    std::string savingText;
    reactiverun::Run(
        disc.root, 760,
        [&](uint32_t frame) -> std::string {
            HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
            if (game && frame == 200 && !profiled) {
                before = ReadOptions(ReadSlot(slot));
                musicBefore = game->GetMusicVolume();
                game->AutoSave = true;
                game->PlayWithoutSaving = false;
                game->SetFileIdToLoad(0);
                profiled = true;
            }
            if (game && frame == 540) musicAfterRights = game->GetMusicVolume();
            if (game) musicAtEnd = game->GetMusicVolume(), autosaveAtEnd = game->AutoSave;
            ScriptManager_G* scripts = ScriptManager_G::Get();
            const auto* logic = scripts ? static_cast<const LogicAgent_G*>(scripts->GetGameLogicAgent()) : nullptr;
            MenuManager_G* menus = logic ? logic->GetMenuManager() : nullptr;
            const auto* box = menus ? dynamic_cast<const Dialog_MSGBOX*>(menus->GetDialog(DIALOG_ID_MSGBOX)) : nullptr;
            if (box && box->IsToBeDrawn() && menus->GetState() != MenuManager_G::MENUSTATE_KILLED) {
                const s32 text = box->GetParam().MessageTextId;
                if (boxes.empty() || boxes.back() != text) boxes.push_back(text);
                if (text == 464) savingText = TT(464);
            }
            return frame == 0 ? keys : "";
        },
        error);
    NANDHostSetRoot("");
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(profiled);
    // The slot the start-up wrote holds the volumes it began with.
    ASSERT_TRUE(before.Ok);
    EXPECT_EQ(before.Music, 8);
    EXPECT_EQ(musicBefore, 8);
    EXPECT_EQ(musicAfterRights, 10);
    // Confirmed, not restored; autosave stays on.
    EXPECT_EQ(musicAtEnd, 10);
    EXPECT_TRUE(autosaveAtEnd);
    // While they were written the options' own save box showed, in the table's words.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front(), 464) << boxes.size();
    EXPECT_EQ(savingText, "Saving the options... Do not turn the power off.");
    const SlotOptions o = ReadOptions(ReadSlot(slot));
    ASSERT_TRUE(o.Ok);
    EXPECT_TRUE(o.ChecksumOk);
    EXPECT_EQ(o.Music, 10);
    EXPECT_EQ(o.Effects, 8);
    EXPECT_EQ(o.Voices, 8);
}
