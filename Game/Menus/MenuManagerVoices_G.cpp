// The menus' voices and movies: the 58 voice lines and the lists of the dialogs that speak, the
// random line at most every 20 s, the movie hooks (the cursor and the scenery hidden during a
// movie, the level's music back after it) and the idle movie of the title screen.
#include "Engine/Render/InGameObjects_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuManager_G.h"

namespace {
constexpr s32 kNbMenuVoices = 58;
constexpr const char* kMenuVoiceNames[kNbMenuVoices] = {
    "TT 4703", "TT 4704", "TT 4705", "TT 4712", "TT 4713", "TT 4721", "TT 4722", "TT 4723", "TT 4729", "TT 4730",
    "TT 4735", "TT 4736", "TT 4742", "TT 4743", "TT 4744", "TT 4751", "TT 4752", "TT 4753", "TT 4758", "TT 4700",
    "TT 4701", "TT 4702", "TT 4709", "TT 4710", "TT 4711", "TT 4718", "TT 4719", "TT 4720", "TT 4727", "TT 4728",
    "TT 4733", "TT 4734", "TT 4739", "TT 4740", "TT 4741", "TT 4748", "TT 4749", "TT 4550", "TT 4551", "TT 4552",
    "TT 4553", "TT 4554", "TT 4555", "TT 4556", "TT 4557", "TT 4558", "TT 4559", "TT 4560", "TT 4561", "TT 4562",
    "TT 4564", "TT 4565", "TT 4566", "TT 4568", "TT 4569", "TT 4571", "TT 4572", "TT 4573",
};

// The dialogs that speak and their lines, in the order the lists are given.
struct MenuVoiceList_G {
    s32 Dialog;
    s32 Count;
    s32 Voices[17];
};
constexpr MenuVoiceList_G kMenuVoiceLists[] = {
    {7, 15, {0, 1, 2, 3, 4, 11, 15, 29, 33, 34, 35, 38, 51, 54, 55}},            // MAINMENUFIRST
    {48, 8, {4, 11, 18, 19, 42, 44, 52, 53}},                                     // OPTIONSMAIN
    {52, 7, {15, 18, 19, 20, 42, 52, 53}},                                        // DIFFICULTY
    {0, 5, {16, 28, 49, 50, 53}},                                                 // PROFILES
    {49, 13, {12, 13, 14, 25, 26, 27, 42, 44, 45, 46, 52, 53, 56}},               // OPTIONSSOUND
    {10, 9, {4, 5, 6, 9, 10, 19, 20, 40, 41}},                                    // EXTRAS
    {22, 9, {0, 4, 6, 9, 10, 19, 20, 23, 41}},                                    // SECRETS
    {15, 17, {7, 8, 15, 20, 21, 23, 29, 30, 31, 32, 36, 38, 40, 51, 52, 54, 55}},  // CHAMPIONSHIP
    {11, 16, {7, 8, 15, 20, 21, 29, 30, 31, 32, 36, 38, 40, 51, 52, 54, 55}},     // MINIGAMESOLOMENU
    {70, 9, {0, 4, 6, 9, 10, 19, 20, 23, 40}},                                    // SHOPMSGBOX
    {23, 9, {0, 4, 6, 9, 10, 19, 20, 23, 40}},                                    // GAMEMODEPURCHASE
    {27, 9, {0, 4, 6, 9, 10, 19, 20, 23, 40}},                                    // LEVELSPURCHASE
    {28, 9, {0, 4, 6, 9, 10, 19, 20, 23, 40}},                                    // IMAGE
    {31, 9, {0, 4, 6, 9, 10, 19, 20, 23, 40}},                                    // ROUGH
    {30, 9, {0, 4, 6, 9, 10, 19, 20, 23, 40}},                                    // VIDEO
    {24, 15, {0, 4, 5, 6, 7, 8, 9, 10, 20, 21, 23, 37, 40, 41, 57}},              // CHEATPURCHASE
    {66, 15, {0, 4, 8, 10, 11, 12, 17, 18, 22, 36, 47, 48, 52, 53, 57}},          // COMMANDS
};
// Seconds of silence after a line started (or a dialog opened), the countdown's margin, and the
// seconds without a key before the idle movie.
constexpr f32 kVoiceSilence = 20.0f;
constexpr f32 kVoiceMargin = -3.0f;
constexpr f32 kIdleMovieDelay = 30.0f;
}  // namespace

const char* MenuVoiceLineName(s32 index) {
    return index >= 0 && index < kNbMenuVoices ? kMenuVoiceNames[index] : nullptr;
}

const char* MenuManager_G::GetMenuVoiceName(s32 index) const { return MenuVoiceLineName(index); }

void MenuManager_G::InitVoices() {
    for (const MenuVoiceList_G& list : kMenuVoiceLists) {
        Dialog_G* d = GetDialog(list.Dialog);
        if (!d) continue;
        for (s32 i = 0; i < list.Count; ++i) d->AddMenuRandomSound(list.Voices[i]);
    }
}

void MenuManager_G::UpdateRandomVoice(Dialog_G* dialog, f32 dt) {
    if (!dialog) return;
    if (TimeSinceVoice <= kVoiceSilence) return;
    VoiceCountdown -= dt;
    // Only past the 20 s: the countdown starts below the margin (-10), and a page that has just
    // opened must not speak at once.
    if (VoiceCountdown < kVoiceMargin && !IsMoviePlaying()) dialog->PlayRandomSound(dt);
}

void MenuManager_G::StopCurrentVoice() {
    if (CurrentVoice == -1 || VoiceTrack < 0) return;
    if (IsVoicePlaying(VoiceTrack)) StopVoice(VoiceTrack);
}

void MenuManager_G::MovieStarted() {
    CursorHiddenForMovie = 0;
    if (!HideMouseRequest) {
        HideMouse();
        CursorHiddenForMovie = 1;
    }
    if (Scenery && SceneryStarted)
        if (InGameObjects_Z* objects = Scenery->GetObject().GetInGameObject()) objects->DeactivateDatas();
}

void MenuManager_G::MovieEnded() {
    if (CursorHiddenForMovie) {
        UnHideMouse();
        CursorHiddenForMovie = 0;
    }
    RestartLevelMusic();
    ResetKeys();
    TimeSinceVoice = 0.0f;
    if (Scenery && SceneryStarted)
        if (InGameObjects_Z* objects = Scenery->GetObject().GetInGameObject()) objects->ActivateDatas();
}

void MenuManager_G::PlayMovie() {
    SetMusicZone(0);
    RunLine("ChoosePlayMovie\tVIDGMPL", true);
}

void MenuManager_G::UpdateSelfRunning(f32 dt) {
    if (IsOneKeyPressed() || IsMoviePlaying()) IdleCountdown = kIdleMovieDelay;
    IdleCountdown -= dt;
}

void MenuManager_G::PlayMovieInIdleMode() {
    if (IdleCountdown >= 0.0f) return;
    IdleCountdown = kIdleMovieDelay;
    PlayMovie();
}
