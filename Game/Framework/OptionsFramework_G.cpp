// What the options pages ask of the game: the in-game interface's slider sound and the voices of
// the preview, rumble, the languages the game declares, the language switch and the shop's cheats.
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Extras/OptionsDialogs.h"
#include "Game/Extras/Shop.h"
#include "Game/Framework/ArrayLang.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"

namespace {
// Looked up again on each call and null without a script manager, so callers test the result each
// time.
GlobalInGameDatas_G* OptionsInterface() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr;
}

// Gives 0 without a script manager, which makes a loop over the languages simply empty. Both
// language counts below come from here.
s32 OptionsLanguageCount() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetArrayLang()->GetSize() : 0;
}
}  // namespace

bool Dialog_Options::HasInGameInterface() { return OptionsInterface() != nullptr; }

// Plays the same menu sound that SetVoicePreview adjusts. Without the interface, the sound or the
// sound manager it stays silent.
void Dialog_Options::PlaySliderSound() {
    GlobalInGameDatas_G* hud = OptionsInterface();
    Sound_ZHdl* sound = hud ? hud->GetMenuSound(OPTIONS_SLIDER_SOUND) : nullptr;
    if (sound && gData.SoundMgr) gData.SoundMgr->PlaySound(*sound, OPTIONS_SLIDER_SOUND_FLAGS, Node_ZHdl(), nullptr);
}

// Pitch and volume are set on the slider's menu sound for the given voice only. Nothing is started
// here: the sound itself comes from PlaySliderSound.
void Dialog_Options::SetVoicePreview(s32 voice, f32 pitch, f32 volume) {
    GlobalInGameDatas_G* hud = OptionsInterface();
    Sound_ZHdl* sound = hud ? hud->GetMenuSound(OPTIONS_SLIDER_SOUND) : nullptr;
    if (!sound || !gData.SoundMgr) return;
    gData.SoundMgr->SetPitchRatio(pitch, *sound, Node_ZHdl(), nullptr, voice);
    gData.SoundMgr->SetVolumeFactor(volume, *sound, Node_ZHdl(), nullptr, voice);
}

s32 Dialog_OPTIONSMAIN::NbLanguages() { return OptionsLanguageCount(); }

bool Dialog_OPTIONSGAME::AreVibrationsEnabled() {
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts && scripts->AreVibrationsEnabled();
}

// Without a script manager the choice is dropped, and AreVibrationsEnabled goes on answering
// false.
void Dialog_OPTIONSGAME::SetVibrations(bool on) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts) return;
    if (on) scripts->ActivateVibrations();
    else scripts->DeactivateVibrations();
}

// Without a running game every cheat reads as off.
bool Dialog_DIFFICULTY::IsCheatOn(s32 cheat) {
    HVBGameMgr_G* game = Game();
    return game && game->GetShop().IsCheatOn(cheat);
}

s32 Dialog_LANGUAGES::NbLanguages() { return OptionsLanguageCount(); }

// The three outputs are written only when the result is true; on false they keep the caller's
// values. The last one receives the dialogue language, which is separate from the text language.
bool Dialog_LANGUAGES::LanguageAt(s32 i, s32& nameText, s32& language, s32& third) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const ArrayLang* langs = scripts ? scripts->GetArrayLang() : nullptr;
    // With three languages, 0 to 2 are accepted while -1 and 3 are refused, so the index below
    // stays inside the array.
    if (!langs || i < 0 || i >= langs->GetSize()) return false;
    const langDefine& l = (*langs)[i];
    nameText = l.NameTextId, language = l.TextLang, third = l.DialogLang;
    return true;
}

// The value goes to the game as it is, without a check against the declared languages; with no
// game the call does nothing.
void Dialog_LANGUAGES::SwitchLanguage(s32 language) {
    if (HVBGameMgr_G* game = Game()) game->SetCurrentLanguage(language);
}
