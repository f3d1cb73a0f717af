// The menu name tables: the ids the script's names resolve to.
#include <gtest/gtest.h>

#include <set>

#include "Game/Menus/MenuNames.h"

namespace {
// The id of a button named in a dialog, as the script resolves it.
s32 ButtonOf(const char* dialog, const char* button) { return FindButtonId(Name_Z(dialog), Name_Z(button)); }
// The dialog is part of the key because one name serves several dialogs: F1 is 18 in STATUSINFOS
// and 13 in PAUSEMAIN. A name the dialog does not hold gives -1.
s32 FrameOf(const char* dialog, const char* frame) { return FindFrameId(Name_Z(dialog), Name_Z(frame)); }
}  // namespace

// The strict comparison with the last dialog fails if a dialog's rows resume after another
// dialog's. lastDialog starts at -1 so that dialog 0 opens the first range.
TEST(MenuNames, TheButtonRowsFormOneRangePerDialogInIdOrder) {
    s32 ranges = 0, lastDialog = -1;
    std::set<s32> withButtons;
    for (s32 i = 0; i < NB_MENU_BUTTONS; ++i) {
        const s32 dialog = FindDialogId(DialogButtonNames[i]);
        ASSERT_GE(dialog, 0) << "row " << i;
        if (dialog != lastDialog) {
            ASSERT_GT(dialog, lastDialog) << "row " << i;  // ascending: each dialog's rows in one range
            ++ranges;
            lastDialog = dialog;
        }
        withButtons.insert(dialog);
    }
    // 72 dialogs, less the two without buttons that are checked below, leave 70 ranges.
    EXPECT_EQ(ranges, 70);
    EXPECT_EQ(withButtons.count(56), 0u);  // SAVEINGAME
    EXPECT_EQ(withButtons.count(57), 0u);  // ESCTOMAIN
    EXPECT_EQ(DialogNames[56], Name_Z("SAVEINGAME"));
    EXPECT_EQ(DialogNames[57], Name_Z("ESCTOMAIN"));
}

TEST(MenuNames, NoNameTwiceWithinADialogAndNineteenDialogsHaveFrames) {
    // The sets hold pairs of dialog id and name id, since the same name in two dialogs is allowed.
    // insert() answers false in its second member for a pair already present, which is the
    // duplicate looked for.
    std::set<std::pair<u32, u32>> buttons, frames;
    for (s32 i = 0; i < NB_MENU_BUTTONS; ++i)
        EXPECT_TRUE(buttons.insert({DialogButtonNames[i].GetID(), ButtonNames[i].GetID()}).second) << "button " << i;
    std::set<u32> framed;
    for (s32 i = 0; i < NB_MENU_FRAMES; ++i) {
        EXPECT_TRUE(frames.insert({DialogFrameNames[i].GetID(), FrameNames[i].GetID()}).second) << "frame " << i;
        EXPECT_GE(FindDialogId(DialogFrameNames[i]), 0) << "frame " << i;
        framed.insert(DialogFrameNames[i].GetID());
    }
    EXPECT_EQ(framed.size(), 19u);
    std::set<u32> dialogs;
    // A set drops equal ids, so a repeated dialog name would bring the size below 72.
    for (const Name_Z& n : DialogNames) dialogs.insert(n.GetID());
    EXPECT_EQ(dialogs.size(), 72u);
}

TEST(MenuNames, SamplesResolveToTheirIds) {
    struct Case {
        const char* Dialog;
        const char* Button;
        s32 Id;
    };
    // The -1 rows use dialogs that exist, so only the button lookup can fail there. The last two
    // rows repeat PAUSEMAIN BACKGAME in other letter cases and must give the same 426.
    const Case cases[] = {
        {"PROFILES", "VALIDOK", 5},    {"ENTERPROFILENAME", "VALIDOK", 18}, {"AUTOSAVE", "VALIDOK", 52},
        {"MSGBOX", "TEXT", 767},       {"MSGBOX", "YES", 768},              {"MSGBOX", "NO", 769},
        {"MSGBOX", "CONTINUE", 770},   {"SHOPMSGBOX", "TEXT", 773},         {"SHOPMSGBOX", "YES", 774},
        {"SHOPMSGBOX", "NO", 775},     {"SHOPMSGBOX", "CONTINUE", 776},     {"ALERT", "TEXT", 779},
        {"LOAD", "SLOT0", 597},        {"PAUSEMAIN", "BACKGAME", 426},      {"ALERT", "BACK", -1},
        {"PROFILES", "NOSUCHBUTTON", -1}, {"pausemain", "backgame", 426},   {"PauseMain", "BackGame", 426},
    };
    for (const Case& c : cases) EXPECT_EQ(ButtonOf(c.Dialog, c.Button), c.Id) << c.Dialog << " " << c.Button;
    EXPECT_EQ(FrameOf("STATUSINFOS", "F1"), 18);
    EXPECT_EQ(FrameOf("PAUSEMAIN", "F1"), 13);
    EXPECT_EQ(FrameOf("COMMANDS", "F1"), 20);
    EXPECT_EQ(FrameOf("NEXTROUND", "RANK"), 10);
    EXPECT_EQ(FrameOf("successmulti", "rank"), 14);
    EXPECT_EQ(FrameOf("ALERT", "F1"), -1);
    EXPECT_EQ(FindDialogId(Name_Z("PAUSEMAIN")), 36);
    EXPECT_EQ(FindDialogId(Name_Z("pausemain")), 36);
    EXPECT_EQ(FindDialogId(Name_Z("PROFILES")), 0);
    EXPECT_EQ(FindDialogId(Name_Z("ALERT")), 71);
    EXPECT_EQ(FindDialogId(Name_Z("NOSUCHDIALOG")), -1);
}
