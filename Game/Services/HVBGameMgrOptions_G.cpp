// HVBGameMgr_G: the options and how each change reaches the sound manager, the renderer and the
// engine's language at once.
#include "Game/Services/HVBGameMgr_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"

namespace {
// A volume step within 0..16; the argument is compared as signed.
s32 ClampVolumeStep(s32 step) { return step < 0 ? 0 : step > 16 ? 16 : step; }
// A step plus a change, without overflowing on extreme changes.
s32 AddVolumeStep(s32 step, s32 delta) {
    // The sum is taken in 64 bits: 16 + 2147483647 would overflow an s32, but here it gives
    // 2147483663 and is cut to 16. Likewise 8 - 20 = -12 becomes 0.
    const s64 sum = static_cast<s64>(step) + delta;
    return sum < 0 ? 0 : sum > 16 ? 16 : static_cast<s32>(sum);
}
}  // namespace

void HVBGameMgr_G::InitConfiguration() {
    // With no source installed the && stops before the call and the mode is 0.
    SetVideoMode(AspectRatioSource && AspectRatioSource() ? 1 : 0);
    SetMusicVolume(8);
    SetSfxVolume(8);
    SetDialogVolume(8);
    Config.CamSens = 16;
    // Going through the setter also moves the picture back: a stored offset of 10 shifts the
    // origin by -10.
    SetScreenPosX(0);
    SetScreenPosY(0);
    for (s32 d = 1; d < 5; ++d) Config.DifficultyUnlocked[d] = 1;
    Config.InvertX = 0;
    Config.InvertY = 0;
    Config.Difficulty = 2;
    SetSubTitles(true);
    LightLevel[0] = 0.0f;
    LightLevel[1] = 0.1f;
}

s32 HVBGameMgr_G::GetCurrentLanguage() const { return GetLanguage(false); }

void HVBGameMgr_G::SetVideoMode(s32 mode) {
    // The ratio is compared exactly, so anything but 4/3 counts as wide. A mode other than 0 or 1
    // switches nothing.
    const bool narrow = Renderer_Z::GetScreenRatio() == 4.0f / 3.0f;
    if (narrow && mode == 1) Renderer_Z::SwitchScreen(SCREEN_16_9);
    else if (!narrow && mode == 0) Renderer_Z::SwitchScreen(SCREEN_4_3);
    Config.VideoMode = mode;
}

// 0.0625 is 1/16, so step 8 gives 0.5 and step 16 gives 1.0. Without a sound manager the step just
// stays in Config.
void HVBGameMgr_G::ApplyMusicVolume() {
    if (gData.SoundMgr) gData.SoundMgr->SetMusicVol(static_cast<f32>(Config.MusicVolume) * 0.0625f);
}
void HVBGameMgr_G::ApplySfxVolume() {
    if (gData.SoundMgr) gData.SoundMgr->SetSfxVol(static_cast<f32>(Config.SfxVolume) * 0.0625f);
}
void HVBGameMgr_G::ApplyDialogVolume() {
    if (gData.SoundMgr) gData.SoundMgr->SetDlgVol(static_cast<f32>(Config.DialogVolume) * 0.0625f);
}

void HVBGameMgr_G::SetMusicVolume(u32 step) {
    Config.MusicVolume = ClampVolumeStep(static_cast<s32>(step));
    ApplyMusicVolume();
}
void HVBGameMgr_G::SetSfxVolume(u32 step) {
    Config.SfxVolume = ClampVolumeStep(static_cast<s32>(step));
    ApplySfxVolume();
}
void HVBGameMgr_G::SetDialogVolume(u32 step) {
    Config.DialogVolume = ClampVolumeStep(static_cast<s32>(step));
    ApplyDialogVolume();
}
void HVBGameMgr_G::ChangeMusicVolume(s32 delta) {
    Config.MusicVolume = AddVolumeStep(Config.MusicVolume, delta);
    ApplyMusicVolume();
}
void HVBGameMgr_G::ChangeSfxVolume(s32 delta) {
    Config.SfxVolume = AddVolumeStep(Config.SfxVolume, delta);
    ApplySfxVolume();
}
void HVBGameMgr_G::ChangeDialogVolume(s32 delta) {
    Config.DialogVolume = AddVolumeStep(Config.DialogVolume, delta);
    ApplyDialogVolume();
}

// The fade scales the stored step without changing it: step 8 at factor 0.5 sends 0.25, and factor
// 1 later brings back 0.5. LastFadeFactor starts at -1, so a first factor of 0 or more is not
// taken for a repeat.
void HVBGameMgr_G::SetFadeVolume(f32 factor) {
    if (factor == LastFadeFactor) return;
    if (gData.SoundMgr) gData.SoundMgr->SetSfxVol(factor * static_cast<f32>(Config.SfxVolume) * 0.0625f);
    LastFadeFactor = factor;
}

// The renderer takes a relative move, so the difference must be worked out before the new value is
// stored: from 10 to 4 it moves by -6.
void HVBGameMgr_G::SetScreenPosX(s32 x) {
    if (gData.MainRdr) gData.MainRdr->MoveScreenOrigin(x - Config.ScreenPosX, 0);
    Config.ScreenPosX = x;
}

// Works as SetScreenPosX does, on the vertical axis; setting the same value again moves by 0.
void HVBGameMgr_G::SetScreenPosY(s32 y) {
    if (gData.MainRdr) gData.MainRdr->MoveScreenOrigin(0, y - Config.ScreenPosY);
    Config.ScreenPosY = y;
}
