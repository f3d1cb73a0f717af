// The options dialogs over the fixture storage: the sliders from the keys and the pointer's place,
// the preview at most twice a second, back restoring what was kept, valid writing the options into
// the profile slot (autosave on) or building their image (off) with the options' own save kind,
// the screen position's limits and adjusting mode, rumble and inversion, the difficulty and its
// cheats, the language buttons, the autosave switch and the main page.
#include <gtest/gtest.h>

#include <vector>

#include "Game/Extras/Dialog_CREDITS.h"
#include "Game/Extras/OptionsDialogs.h"
#include "Game/Extras/Shop.h"
#include "Tests/Game/Menus/SaveDialogRig.h"

namespace {

// One recorded SetVoicePreview call, kept in call order so a test can count the calls and look at
// the last one.
struct OptionsVoice {
    s32 Voice;
    f32 Pitch, Volume;
};

// Wraps any options page and overrides its sound hooks, so the page's own logic runs while the
// test counts plays and voice settings instead of making noise. The hooks are reached through the
// base class, so B has to declare them virtual.
template <class B>
struct OptionsProbe : B {
    bool HasInGameInterface() override { return Interface; }
    void PlaySliderSound() override { ++Plays; }
    void SetVoicePreview(s32 v, f32 p, f32 vol) override { Voices.push_back({v, p, vol}); }
    void PlayMenuSound(s32) override {}
    // True by default because the preview runs only with the in-game interface; a test clears it
    // to check the silent case.
    bool Interface = true;
    int Plays = 0;
    std::vector<OptionsVoice> Voices;
};

struct OptionsGameProbe : OptionsProbe<Dialog_OPTIONSGAME> {
    bool AreVibrationsEnabled() override { return Rumble; }
    void SetVibrations(bool on) override { Rumble = on; }
    // Stands in for the real rumble state. It starts on, which is why button 570 is the pushed one
    // when the page opens.
    bool Rumble = true;
};

struct OptionsDifficultyProbe : OptionsProbe<Dialog_DIFFICULTY> {
    // Two chained conditions: the baby id answers Baby, the nightmare id answers Nightmare, and
    // any other id answers false.
    bool IsCheatOn(s32 cheat) override { return cheat == OPTIONS_CHEAT_BABY ? Baby : cheat == OPTIONS_CHEAT_NIGHTMARE && Nightmare; }
    bool Baby = false, Nightmare = false;
};

struct OptionsLanguagesProbe : OptionsProbe<Dialog_LANGUAGES> {
    s32 NbLanguages() override { return 3; }
    bool LanguageAt(s32 i, s32& name, s32& lang, s32& third) override {
        // Each row is name, language, third value. The page copies them to its button as text id,
        // user value 1 and user value 2. The last row's -1 is the negative language that must not
        // cause a switch.
        static const s32 kLangs[3][3] = {{11, 1, 7}, {12, 2, 8}, {19, -1, 9}};
        // Outside 0 to 2 the three outputs stay as the caller left them.
        if (i < 0 || i >= 3) return false;
        name = kLangs[i][0], lang = kLangs[i][1], third = kLangs[i][2];
        return true;
    }
    void SwitchLanguage(s32 lang) override { Switches.push_back(lang); }
    std::vector<s32> Switches;
};

// Derives straight from the page, not from OptionsProbe, so it silences the menu sound itself.
// Langs has to be set before opening, since that is when the page hides its entries.
struct OptionsMainProbe : Dialog_OPTIONSMAIN {
    s32 NbLanguages() override { return Langs; }
    void PlayMenuSound(s32) override {}
    s32 Langs = 2;
};

void AddOptionButtons(Dialog_G* d, std::initializer_list<s32> ids) {
    for (s32 id : ids) d->AddButton(id)->SetSelectable(true);
}

class OptionsDialogs : public ::testing::Test {
protected:
    // The main menu is the default for each test; the main page test changes the type itself for
    // its pause case.
    void SetUp() override { rig.Menus->SetMenuType(MenuManager_G::MENU_MAIN); }
    HVBGameMgr_G& Game() { return rig.Rig.Game(); }
    // Returns the page with its own type, so a test can still reach the probe's fields. The
    // buttons go in first because opening selects, pushes and hides them by id. The previous
    // dialog is what BackPressed leads to, 48 unless the test gives another.
    template <class D>
    D* Open(s32 id, D* d, std::initializer_list<s32> ids, s32 previous = 48) {
        AddOptionButtons(d, ids);
        d->MenuActivated();
        rig.Open(id, d);
        d->SetPreviousDialog(previous);
        return d;
    }
    // One frame with that key pressed, then the focused update of dt without keys.
    void Key(Dialog_G* d, s32 key, f32 dt = 0.0f) {
        // The key is cleared right after the dispatch, so one call is exactly one press and the
        // timed update sees no key. With dt at 0 the update is skipped and no time passes for the
        // page.
        rig.Menus->PressKey(key);
        d->DispatchMessages();
        rig.Menus->ClearKeys();
        if (dt > 0.0f) d->UpdateFocusedDialog(dt);
    }
    // Goes through the real key path, so a button that is not available does nothing here, just as
    // for a player.
    void Click(Dialog_G* d, s32 id) {
        d->SelectButton(id);
        Key(d, MENU_KEY_VALID);
    }
    SaveDialogRig rig;
};

// ---------------------------------------------------------------- sound
TEST(OptionsSlider, PointerPlaceGivesTheVolume) {
    // The place along the bar is scaled to 0 to 16 and clamped at both ends. A place between two
    // steps takes the upper one: 0.2 gives 3.2, which becomes 4.
    const struct {
        f32 At;
        s32 Volume;
    } cases[] = {{0.0f, 0}, {0.5f, 8}, {1.0f, 16}, {0.2f, 4}, {-0.5f, 0}, {2.0f, 16}};
    for (const auto& c : cases) EXPECT_EQ(Dialog_OPTIONSSOUND::VolumeAt(c.At), c.Volume) << c.At;
}

TEST_F(OptionsDialogs, SliderKeysClampAndPreviewAtMostTwiceASecond) {
    // One step below the maximum, so the first press reaches 16 and the other seven must leave it
    // there.
    Game().SetMusicVolume(15);
    auto* d = Open(DIALOG_ID_OPTIONSSOUND, new OptionsProbe<Dialog_OPTIONSSOUND>, {546, 547, 549, 550, 552, 553, 554});
    EXPECT_EQ(d->GetSelectedButton()->GetId(), 546);
    for (s32 frame = 0; frame < 8; ++frame) Key(d, MENU_KEY_RIGHT, 0.125f);  // one second held
    EXPECT_EQ(Game().GetMusicVolume(), 16);
    EXPECT_EQ(d->Plays, 2);
    // The voices are set on each of the 8 frames, 32 at a time (0 to 31), although the sound
    // itself played only twice. The last volume is 16 of 16, so 1.0.
    ASSERT_EQ(d->Voices.size(), 8u * 32u);
    EXPECT_EQ(d->Voices.back().Voice, 31);
    EXPECT_FLOAT_EQ(d->Voices.back().Pitch, 0.4f);
    EXPECT_FLOAT_EQ(d->Voices.back().Volume, 1.0f);
    d->SelectButton(552);
    Game().SetSfxVolume(0);
    // No dt here, so the zero volume must reach the voices through the key's own handling and not
    // through the timed update.
    Key(d, MENU_KEY_LEFT);
    EXPECT_EQ(Game().GetSfxVolume(), 0);
    EXPECT_FLOAT_EQ(d->Voices.back().Volume, 0.0f);
    // Without the in-game interface there is no preview at all.
    d->Interface = false;
    d->Plays = 0;
    // A full second is enough time for a preview, so the zero count below comes from the missing
    // interface alone, while the slider still moves from 0 to 1.
    Key(d, MENU_KEY_RIGHT, 1.0f);
    EXPECT_EQ(Game().GetSfxVolume(), 1);
    EXPECT_EQ(d->Plays, 0);
}

TEST_F(OptionsDialogs, CursorsStandAtTheirVolumesAndBackRestoresAllThree) {
    // Three different values, so a restore that mixed up two sliders would show.
    Game().SetMusicVolume(8), Game().SetSfxVolume(4), Game().SetDialogVolume(12);
    auto* d = new OptionsProbe<Dialog_OPTIONSSOUND>;
    // The bars and cursors need their sizes before the page opens, because opening places the
    // cursors. Open therefore gets an empty button list.
    AddOptionButtons(d, {546, 547, 549, 550, 552, 553, 554});
    for (s32 bar : {546, 549, 552}) d->GetButton(bar)->SetPosAndSize(0.4f, 0.0f, 0.5f, 0.1f);
    for (s32 cursor : {547, 550, 553}) d->GetButton(cursor)->SetPosAndSize(0.0f, 0.0f, 0.04f, 0.1f);
    Open(DIALOG_ID_OPTIONSSOUND, d, {});
    // Bar left plus bar width times volume / 16, less half the cursor's width. Music at 8 gives
    // 0.4 + 0.25 - 0.02 = 0.63; sfx at 4 gives 0.505 and dialog at 12 gives 0.755.
    EXPECT_FLOAT_EQ(d->GetButton(547)->GetXPos(), 0.4f + 0.5f * 0.5f - 0.02f);
    EXPECT_FLOAT_EQ(d->GetButton(553)->GetXPos(), 0.4f + 0.5f * 0.25f - 0.02f);
    EXPECT_FLOAT_EQ(d->GetButton(550)->GetXPos(), 0.4f + 0.5f * 0.75f - 0.02f);
    // Changed directly in the game, so back can only return the values the page kept when it
    // opened.
    Game().SetMusicVolume(1), Game().SetSfxVolume(2), Game().SetDialogVolume(3);
    d->BackPressed();
    EXPECT_EQ(Game().GetMusicVolume(), 8);
    EXPECT_EQ(Game().GetSfxVolume(), 4);
    EXPECT_EQ(Game().GetDialogVolume(), 12);
    EXPECT_EQ(rig.Menus->GetNextDialog(), 48);
}

TEST_F(OptionsDialogs, ValidWithAutosaveOffBuildsTheOptionsImageAndGoesToTheMainPage) {
    auto* d = Open(DIALOG_ID_OPTIONSSOUND, new OptionsProbe<Dialog_OPTIONSSOUND>, {546, 547, 549, 550, 552, 553, 554});
    Game().SetMusicVolume(3);
    Click(d, 554);
    EXPECT_EQ(d->GetSaveKind(), MC_KIND_OPTIONS);
    // With autosave off the image exists in memory only: it counts as valid, yet slot 0 has no
    // file.
    EXPECT_TRUE(Game().IsLastSavedValid());
    EXPECT_TRUE(rig.HostFile(0).empty());
    EXPECT_EQ(rig.Menus->GetNextDialog(), DIALOG_ID_OPTIONSMAIN);
    // Valid keeps the change.
    EXPECT_EQ(Game().GetMusicVolume(), 3);
}

TEST_F(OptionsDialogs, ValidWithAutosaveOnWritesTheOptionsIntoTheProfileSlotAndKeepsTheOptionsKind) {
    Game().AutoSave = true;
    // Names the slot the options are written to; SaveSlot then gives that slot a file before the
    // page opens.
    Game().SetFileIdToLoad(2);
    rig.SaveSlot(2);
    auto* d = Open(DIALOG_ID_OPTIONSSOUND, new OptionsProbe<Dialog_OPTIONSSOUND>, {546, 547, 549, 550, 552, 553, 554});
    Game().SetMusicVolume(3);
    Click(d, 554);
    // The options' own kind: never the shop's.
    EXPECT_EQ(d->GetSaveKind(), MC_KIND_OPTIONS);
    EXPECT_EQ(rig.BoxText(), 464);
    // The write runs over several frames. Once it is done the operation is idle again and the page
    // moves on by itself.
    rig.Run(3.0f, d);
    EXPECT_EQ(d->GetOperation(), MC_OP_IDLE);
    EXPECT_EQ(rig.Menus->GetNextDialog(), DIALOG_ID_OPTIONSMAIN);
    // The slot's options section holds the new volume.
    const std::vector<u8> file = rig.HostFile(2);
    ASSERT_FALSE(file.empty());
    // Moved away from 3 first, so the 3 read afterwards can only come from the file.
    Game().SetMusicVolume(12);
    ASSERT_GT(Game().LoadDataFromBuffer(file.data(), false, true), 0);
    EXPECT_EQ(Game().GetMusicVolume(), 3);
    // A later image in memory is the options' too.
    Game().SetMusicVolume(5);
    d->CallBack_FakeSave();
    Game().SetMusicVolume(9);
    ASSERT_GT(Game().LoadLastSavedBuffer(), 0);
    EXPECT_EQ(d->GetSaveKind(), MC_KIND_OPTIONS);
}

// ---------------------------------------------------------------- screen position
TEST_F(OptionsDialogs, ScreenPositionStaysInItsLimitsAndValidInTheModePutsItBack) {
    // Both values sit one step inside their limits of 32 and -16, so the first press reaches the
    // limit and the next two must not pass it.
    Game().SetScreenPosX(31);
    Game().SetScreenPosY(-15);
    auto* d = Open(DIALOG_ID_OPTIONSVIDEO, new OptionsProbe<Dialog_OPTIONSVIDEO>, {562, 563, 564});
    EXPECT_TRUE(d->GetButton(563)->IsHidden());
    // Valid on 562 enters the adjusting mode. Selection is blocked there, so the direction keys
    // move the picture and not the selection.
    Click(d, 562);
    EXPECT_TRUE(d->IsAdjusting());
    EXPECT_TRUE(d->IsSelectionBlocked());
    EXPECT_FALSE(d->GetButton(563)->IsHidden());
    for (s32 i = 0; i < 3; ++i) Key(d, MENU_KEY_RIGHT);
    EXPECT_EQ(Game().GetScreenPosX(), 32);
    for (s32 i = 0; i < 3; ++i) Key(d, MENU_KEY_UP);
    EXPECT_EQ(Game().GetScreenPosY(), -16);
    // From 32 to -32 is 64 steps, so 70 presses overrun the limit by 6. Downwards, 40 presses
    // overrun the 32 steps from -16 to 16 in the same way.
    for (s32 i = 0; i < 70; ++i) Key(d, MENU_KEY_LEFT);
    EXPECT_EQ(Game().GetScreenPosX(), -32);
    for (s32 i = 0; i < 40; ++i) Key(d, MENU_KEY_DOWN);
    EXPECT_EQ(Game().GetScreenPosY(), 16);
    // Called directly while in the mode, Valid leaves it and returns X and Y to 31 and -15.
    d->Valid();
    EXPECT_FALSE(d->IsAdjusting());
    EXPECT_FALSE(d->IsSelectionBlocked());
    EXPECT_EQ(Game().GetScreenPosX(), 31);
    EXPECT_EQ(Game().GetScreenPosY(), -15);
    // Outside the mode the keys move nothing; back restores X, Y and the video mode.
    Key(d, MENU_KEY_RIGHT);
    EXPECT_EQ(Game().GetScreenPosX(), 31);
    Click(d, 562);
    Key(d, MENU_KEY_LEFT);
    // The valid key on 562 keeps the moved place instead: 31 less one step stays at 30.
    Click(d, 562);
    EXPECT_EQ(Game().GetScreenPosX(), 30);
    Game().SetVideoMode(1 - Game().GetVideoMode());
    // Read after the flip above, so flipping once more gives the mode the page opened with.
    const s32 mode = 1 - Game().GetVideoMode();
    d->BackPressed();
    EXPECT_EQ(Game().GetScreenPosX(), 31);
    EXPECT_EQ(Game().GetVideoMode(), mode);
}

// ---------------------------------------------------------------- game
TEST_F(OptionsDialogs, RumbleAndInversionEditLiveAndBackRestores) {
    Game().SetCamSens(16);
    auto* d = Open(DIALOG_ID_OPTIONSGAME, new OptionsGameProbe, {570, 571, 573, 574, 578});
    // The selection starts on 573 although 574 is the pushed one: the selected button and the
    // current setting are separate things.
    EXPECT_EQ(d->GetSelectedButton()->GetId(), 573);
    EXPECT_TRUE(d->GetButton(570)->IsPushed());
    EXPECT_TRUE(d->GetButton(574)->IsPushed());
    Click(d, 571);
    EXPECT_FALSE(d->Rumble);
    EXPECT_TRUE(d->GetButton(571)->IsPushed());
    EXPECT_FALSE(d->GetButton(570)->IsPushed());
    // One button sets both axes together.
    Click(d, 573);
    EXPECT_TRUE(Game().GetInvertY());
    EXPECT_TRUE(Game().GetInvertX());
    EXPECT_TRUE(d->GetButton(573)->IsPushed());
    Game().SetCamSens(3);
    d->BackPressed();
    EXPECT_TRUE(d->Rumble);
    EXPECT_FALSE(Game().GetInvertY());
    EXPECT_EQ(Game().GetCamSens(), 16u);
}

// ---------------------------------------------------------------- difficulty
TEST(OptionsDifficulty, ShownLevelHidesTheCheatLevels) {
    // A stored end level whose cheat is off is shown as its neighbour: 0 becomes 1 and 4 becomes
    // 3. With the cheat on, or for a middle level, the stored value is shown.
    const struct {
        s32 Stored;
        bool Baby, Nightmare;
        s32 Shown;
    } cases[] = {{0, false, false, 1}, {0, true, false, 0}, {4, false, false, 3}, {4, false, true, 4}, {2, false, false, 2}};
    for (const auto& c : cases) EXPECT_EQ(Dialog_DIFFICULTY::ShownLevel(c.Stored, c.Baby, c.Nightmare), c.Shown) << c.Stored;
}

TEST_F(OptionsDialogs, DifficultyPushesTheShownLevelAndTheCheatsOpenTheEnds) {
    Game().GetConfig().Difficulty = 0;
    auto* d = new OptionsDifficultyProbe;
    auto* dd = Open(DIALOG_ID_DIFFICULTY, d, {582, 583, 584, 585, 586, 587});
    // Buttons 582 to 586 are levels 0 to 4. The stored 0 is shown as 1 without its cheat, so 583
    // is pushed.
    EXPECT_TRUE(dd->GetButton(583)->IsPushed());
    EXPECT_EQ(dd->GetSelectedButton()->GetId(), 583);
    for (s32 id : {582, 584, 585, 586}) EXPECT_FALSE(dd->GetButton(id)->IsPushed()) << id;
    EXPECT_FALSE(dd->GetButton(582)->IsAvailable());
    EXPECT_FALSE(dd->GetButton(586)->IsAvailable());
    Click(dd, 586);  // not open: nothing
    // Still 0: showing level 1 in its place did not write it into the config.
    EXPECT_EQ(Game().GetConfig().Difficulty, 0);
    Click(dd, 585);
    EXPECT_EQ(Game().GetConfig().Difficulty, 3);
    EXPECT_TRUE(dd->GetButton(585)->IsPushed());
    EXPECT_FALSE(dd->GetButton(583)->IsPushed());
    d->Nightmare = true;
    // The page does not follow the cheat by itself here; the availability is worked out again
    // before 586 can be clicked.
    dd->SetAvailability();
    Click(dd, 586);
    EXPECT_EQ(Game().GetConfig().Difficulty, 4);
    dd->BackPressed();
    // Back returns the stored 0, not the level 1 that was shown for it.
    EXPECT_EQ(Game().GetConfig().Difficulty, 0);
}

// ---------------------------------------------------------------- languages
TEST_F(OptionsDialogs, OneButtonPerLanguageANegativeIdChangesNothingAndBackSwitchesBack) {
    auto* d = new OptionsLanguagesProbe;
    // Only this button is added by hand; the page makes one per language when it opens, with ids
    // from 594, which gives 1 + 3 = 4.
    d->AddButton(591)->SetSelectable(true);
    rig.Open(DIALOG_ID_LANGUAGES, d);
    d->SetPreviousDialog(48);
    ASSERT_EQ(d->GetNbButtons(), 4);
    for (s32 i = 0; i < 3; ++i) {
        Button_G* b = d->GetButton(594 + i);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->GetXPos(), 0.01f);
        // Rows at 0.2, 0.3 and 0.4; with a height of 0.09 they stay 0.01 apart.
        EXPECT_FLOAT_EQ(b->GetYPos(), 0.2f + 0.1f * i);
        EXPECT_FLOAT_EQ(b->GetXSize(), 0.48f);
        EXPECT_FLOAT_EQ(b->GetYSize(), 0.09f);
        EXPECT_TRUE(b->IsSelectable());
    }
    EXPECT_EQ(d->GetButton(595)->GetTextId(), 12);
    EXPECT_EQ(d->GetButton(595)->GetUserValue1(), 2);
    EXPECT_EQ(d->GetButton(595)->GetUserValue2(), 8);
    const s32 current = Game().GetCurrentLanguage();
    for (s32 i = 0; i < 3; ++i) EXPECT_EQ(d->GetButton(594 + i)->IsPushed(), d->GetButton(594 + i)->GetUserValue1() == current);
    Click(d, 595);
    EXPECT_EQ(d->Switches, std::vector<s32>{2});
    EXPECT_TRUE(d->GetButton(595)->IsPushed());
    // The row with language -1: its button becomes the pushed one, but no second switch is
    // recorded.
    Click(d, 596);
    EXPECT_EQ(d->Switches.size(), 1u);
    EXPECT_TRUE(d->GetButton(596)->IsPushed());
    EXPECT_FALSE(d->GetButton(595)->IsPushed());
    d->BackPressed();
    EXPECT_EQ(d->Switches.back(), current);
}

// ---------------------------------------------------------------- autosave
TEST_F(OptionsDialogs, AutosaveSwitchIsRefusedWhileTheMediumFailsItsCheck) {
    auto* d = Open(DIALOG_ID_AUTOSAVE, new OptionsProbe<Dialog_AUTOSAVE>, {49, 50, 51});
    EXPECT_EQ(d->GetSaveKind(), MC_KIND_AUTOSAVE);
    EXPECT_EQ(d->GetSelectedButton()->GetId(), 50);
    EXPECT_TRUE(d->GetButton(50)->IsPushed());
    rig.Cards->GetInfoDirectory();  // the slots read, as the slot manager's frames do
    Click(d, 49);
    EXPECT_TRUE(Game().AutoSave);
    EXPECT_TRUE(d->GetButton(49)->IsPushed());
    EXPECT_FALSE(d->GetButton(50)->IsPushed());
    // Where Valid leads depends on the switch: to the enabling dialog while autosave is on, to the
    // profiles once it is off.
    d->Valid();
    EXPECT_EQ(rig.Menus->GetNextDialog(), MC_DIALOG_ENABLEAUTOSAVE);
    Click(d, 50);
    EXPECT_FALSE(Game().AutoSave);
    // No medium: the switch stays off (the base's check shows its box).
    rig.Storage.Status = MC_STATUS_NOCARD;
    // The changed status is picked up by an update of the cards, so this has to come before the
    // click.
    rig.Cards->Update(0.0f);
    Click(d, 49);
    EXPECT_FALSE(Game().AutoSave);
    EXPECT_TRUE(d->GetButton(50)->IsPushed());
    d->CallBack_ContinueWithoutSaving();
    EXPECT_FALSE(Game().AutoSave);
    EXPECT_TRUE(Game().PlayWithoutSaving);
    EXPECT_EQ(d->GetSelectedButton()->GetId(), 50);
    d->Valid();
    EXPECT_EQ(rig.Menus->GetNextDialog(), DIALOG_ID_PROFILES);
    // Set behind the page's back, so back has to return the off state it had on opening.
    Game().AutoSave = true;
    d->BackPressed();
    EXPECT_FALSE(Game().AutoSave);
}

// ---------------------------------------------------------------- main page
TEST_F(OptionsDialogs, MainPageHidesWhatThePauseMenuAndOneLanguageCannotOffer) {
    const struct {
        s32 Type, Langs;
        bool LangsShown, ProfilesShown;
    } cases[] = {{MenuManager_G::MENU_MAIN, 2, true, true}, {MenuManager_G::MENU_PAUSE, 1, false, false}};
    for (const auto& c : cases) {
        // The type and the language count must be in place before Open, so each case builds a new
        // page.
        rig.Menus->SetMenuType(c.Type);
        auto* d = new OptionsMainProbe;
        d->Langs = c.Langs;
        Open(DIALOG_ID_OPTIONSMAIN, d, {534, 535, 536, 537, 538, 539, 540}, 36);
        EXPECT_EQ(d->GetSelectedButton()->GetId(), 535);
        EXPECT_EQ(!d->GetButton(537)->IsHidden(), c.LangsShown);
        EXPECT_EQ(!d->GetButton(538)->IsHidden(), c.ProfilesShown);
        EXPECT_EQ(!d->GetButton(539)->IsHidden(), c.ProfilesShown);
    }
}

TEST_F(OptionsDialogs, MainPageEntriesOpenTheirPagesAndTheCreditsComeBackHere) {
    // The credits have to be registered before their entry is clicked, as the page sets their
    // previous dialog to itself.
    auto* credits = new Dialog_CREDITS;
    rig.Menus->Put(DIALOG_ID_CREDITS, credits);
    auto* d = Open(DIALOG_ID_OPTIONSMAIN, new OptionsMainProbe, {534, 535, 536, 537, 538, 539, 540}, 7);
    const struct {
        s32 Button, Dialog;
    } cases[] = {{536, 50}, {535, 49}, {534, 51}, {537, 53}, {538, 52}, {539, 0}, {540, DIALOG_ID_CREDITS}};
    for (const auto& c : cases) {
        // Cleared before each click, so a target left by the entry before cannot pass for this
        // one's.
        rig.Menus->SetNextDialog(-1);
        Click(d, c.Button);
        EXPECT_EQ(rig.Menus->GetNextDialog(), c.Dialog) << c.Button;
    }
    EXPECT_EQ(credits->GetPreviousDialog(), DIALOG_ID_OPTIONSMAIN);
    EXPECT_EQ(rig.Menus->GetOldDialog(), d);
    d->BackPressed();
    EXPECT_EQ(rig.Menus->GetNextDialog(), 7);
}

}  // namespace
