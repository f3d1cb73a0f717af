// The options screens of the front end and of the pause menu: the main page (48 OPTIONSMAIN), the
// sound volumes (49 OPTIONSSOUND), the screen position (50 OPTIONSVIDEO), rumble and camera
// inversion (51 OPTIONSGAME), the difficulty (52 DIFFICULTY), the language (53 LANGUAGES) and the
// autosave switch (6 AUTOSAVE). They edit the game manager's options in place, so every change is
// heard or seen at once; the back key and the start key put back what was kept when the dialog
// opened; the valid button keeps the changes and, with autosave on, writes the options into the
// current profile slot (save mode 4), else builds their image in memory.
//
// Every page derives from Dialog_PAUSE (start goes back to the game); the editing pages from
// Dialog_Options. Files: Dialog_Options.cpp (the base, the main page), DialogsOptionsPages.cpp
// (sound, screen, game, difficulty, language, autosave), Game/Framework/OptionsFramework_G.cpp
// (what they ask of the game: the interface's slider sound and the voices, rumble, the languages).
// Main thread only.
#pragma once

#include "Game/Menus/DialogsPause_G.h"

class HVBGameMgr_G;

// Seconds between two previews of a slider, and the preview's pitch on every voice.
constexpr f32 OPTIONS_PREVIEW_INTERVAL = 0.5f;
constexpr f32 OPTIONS_PREVIEW_PITCH = 0.4f;
constexpr s32 OPTIONS_PREVIEW_VOICES = 32;
// The interface's slider sound (its row of the interface sounds), and the flags it plays with.
constexpr s32 OPTIONS_SLIDER_SOUND = 4;
constexpr u32 OPTIONS_SLIDER_SOUND_FLAGS = 1024;
constexpr s32 OPTIONS_VOLUME_MAX = 16;
constexpr s32 OPTIONS_SCREEN_X_MAX = 32, OPTIONS_SCREEN_Y_MAX = 16;
// The cheats that open the easiest and the hardest difficulty.
constexpr s32 OPTIONS_CHEAT_BABY = 4, OPTIONS_CHEAT_NIGHTMARE = 1;

class Dialog_Options : public Dialog_PAUSE {
public:
    // Start (Dialog_PAUSE's), then a click on the valid button: its sound and Valid().
    void DispatchMessages() override;
    // Dialog_G's, then the slider-sound timer runs down.
    void UpdateFocusedDialog(f32 dt) override;
    // No valid button, save kind 6 (options).
    void InitDialog() override;
    // Dialog_PAUSE's, the backup, the slider-sound timer 0.
    void BeforeDialog() override;
    // The backup back, then the previous dialog.
    void BackPressed() override;
    void CallBack_RetryAfterMCChanged() override { Valid(); }
    // On to the options main page.
    void CallBack_ContinueAfterSave() override;
    // The backup back, then back to the game.
    void CallBack_BACKGAME() override;

    // ---- this class's slots, in order ----
    virtual void Backup() = 0;
    virtual void Cancel() = 0;
    // Autosave on: the options into the current profile slot (mode 4); off: their image in memory
    // and on to the main page. The save kind stays the options' (6).
    virtual void Valid();
    // The slider's audible preview at most every 0.5 s, then every voice at pitch 0.4 and value/16.
    virtual void PlayShiftSound(long value);

    // ---- what it asks of the game (Game/Framework/OptionsFramework_G.cpp; tests record them) ----
    // The global in-game interface exists.
    virtual bool HasInGameInterface();
    virtual void PlaySliderSound();
    virtual void SetVoicePreview(s32 voice, f32 pitch, f32 volume);

    s32 GetValidButtonId() const { return ValidButtonId; }
    f32 GetSliderSoundTimer() const { return SliderSoundTimer; }
    static HVBGameMgr_G* Game();

protected:
    f32 SliderSoundTimer = 0.0f;
    s32 ValidButtonId = -1;
};

class Dialog_OPTIONSMAIN : public Dialog_PAUSE {
public:
    static constexpr s32 GAME = 534, SOUND = 535, SCREEN = 536, LANGUAGES = 537, DIFFICULTY = 538, PROFILES = 539,
                         CREDITS = 540;
    // Dialog_MC_Base's; languages hidden with one language, difficulty and profiles in the pause menu.
    void BeforeDialog() override;
    // Selects the sound entry.
    void MenuActivated() override;
    void DispatchMessages() override;
    void BackPressed() override;

    // ---- what it asks of the game ----
    virtual s32 NbLanguages();
};

class Dialog_OPTIONSSOUND : public Dialog_Options {
public:
    static constexpr s32 MUSIC_BAR = 546, MUSIC_CURSOR = 547, DIALOG_BAR = 549, DIALOG_CURSOR = 550, SFX_BAR = 552,
                         SFX_CURSOR = 553, VALID = 554;
    void InitDialog() override;
    void MenuActivated() override;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void Backup() override;
    void Cancel() override;
    // The three cursors at their volumes along their bars.
    void UpdateJauge();
    // The volume a pointer at that place along a bar gives (0 to 1 along the bar).
    static s32 VolumeAt(f32 position);

protected:
    // The slider of a bar: 0 music, 1 effects, 2 dialogue; -1 for another button.
    static s32 SliderOf(s32 barId);
    static s32 Volume(s32 slider);
    static void SetVolume(s32 slider, s32 volume);
    static void ChangeVolume(s32 slider, s32 step);
    s32 Kept[3] = {8, 8, 8};
};

class Dialog_OPTIONSVIDEO : public Dialog_Options {
public:
    static constexpr s32 ADJUST = 562, HINT = 563, VALID = 564;
    void InitDialog() override;
    void BeforeDialog() override;
    void DispatchMessages() override;
    // In the adjusting mode: the place it had on entering, and the mode left.
    void Valid() override;
    void Backup() override;
    void Cancel() override;
    bool IsAdjusting() const;
    void SetAdjusting(bool on);

protected:
    s32 EnterX = 0, EnterY = 0;
    s32 KeptX = 0, KeptY = 0, KeptMode = 0;
};

class Dialog_OPTIONSGAME : public Dialog_Options {
public:
    static constexpr s32 RUMBLE_ON = 570, RUMBLE_OFF = 571, INVERT_ON = 573, INVERT_OFF = 574, VALID = 578;
    void InitDialog() override;
    void MenuActivated() override;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void Backup() override;
    void Cancel() override;
    void UpdatePushed();

    // ---- what it asks of the game ----
    virtual bool AreVibrationsEnabled();
    virtual void SetVibrations(bool on);

protected:
    bool KeptRumble = true, KeptInvert = false;
    u32 KeptSens = 16;
};

class Dialog_DIFFICULTY : public Dialog_Options {
public:
    static constexpr s32 BABY = 582, EASY = 583, NORMAL = 584, DIFFICULT = 585, NIGHTMARE = 586, VALID = 587;
    void InitDialog() override;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void Backup() override;
    void Cancel() override;
    void CallBack_ValidOn(Button_G* button);
    // The pushed button's value written.
    void UpdatePushed();
    void CallBack_Baby() { Write(0); }
    void CallBack_Easy() { Write(1); }
    void CallBack_Normal() { Write(2); }
    void CallBack_Difficult() { Write(3); }
    void CallBack_Nightmare() { Write(4); }
    // The level shown for a stored one: 0 shows Easy without the easiest cheat, 4 Difficult
    // without the hardest one.
    static s32 ShownLevel(s32 stored, bool babyCheat, bool nightmareCheat);

    // Baby open only with the easiest cheat, Nightmare only with the hardest.
    void SetAvailability();

    // ---- what it asks of the game ----
    virtual bool IsCheatOn(s32 cheat);

protected:
    static void Write(s32 level);
    s32 Kept = 2;
};

class Dialog_LANGUAGES : public Dialog_Options {
public:
    static constexpr s32 VALID = 591, FIRST_LANGUAGE = 594;
    // One button per defined language.
    void InitDialog() override;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void Backup() override;
    void Cancel() override;
    void CallBack_Valid(Button_G* button);

    // ---- what it asks of the game ----
    virtual s32 NbLanguages();
    // The name text, the language id and the third field of definition i; false past the list.
    virtual bool LanguageAt(s32 i, s32& nameText, s32& language, s32& third);
    virtual void SwitchLanguage(s32 language);

protected:
    s32 Kept = 1;
    s32 NbCreated = 0;
};

class Dialog_AUTOSAVE : public Dialog_Options {
public:
    static constexpr s32 ON = 49, OFF = 50, VALID = 51;
    // Valid 51, save kind 8.
    void InitDialog() override;
    void BeforeDialog() override;
    void DispatchMessages() override;
    void CallBack_ContinueWithoutSaving() override;
    // On: to the autosave confirmation (60); off: to the profiles.
    void Valid() override;
    void Backup() override;
    void Cancel() override;
    void UpdatePushed();

protected:
    bool Kept = false;
};
