// The pause menu's main page: back to the game, the status page, the options, quitting to the main
// menu through a yes/no question, the level's progress (completion, play time, colony and collect
// counters, points), and the debug key sequences.
#include <cmath>
#include <cstdio>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Menus/DialogsPause_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Menus/MenuTextFormat.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Mission_Collect.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/LevelData_G.h"
#include "Platform/OS/OS.h"

namespace {
// The progress group the mini-game and multiplayer pauses hide: LEVELSTATUS, CADRE, the completion
// (433 to 436), the time and the counters (437 to 447), the points (448 to 450).
constexpr s32 kPauseProgressFirst = 432, kPauseProgressLast = 450;
}  // namespace

s32 Dialog_PAUSEMAIN::CompletionPercent(f32 advancement) {
    // An advancement of exactly -1 is shown as 0 percent. Other values round to the nearest whole:
    // 0.376 gives 38, and 0.996 already gives 100.
    if (advancement == -1.0f) return 0;
    return static_cast<s32>(std::floor(100.0f * advancement + 0.5f));
}

// Prints hours and whole minutes: 3 hours and 754 seconds give "03:12". The seconds must be the
// part beyond the full hours, since 3600 would print as 60 minutes.
void Dialog_PAUSEMAIN::PlayTimeText(f32 hours, f32 seconds, char* out, u32 size) {
    if (!out || size == 0) return;
    const VsprintfArg_Z args[2] = {VsprintfArg_Z::FromInt(static_cast<s32>(hours)),
                                   VsprintfArg_Z::FromInt(static_cast<s32>(std::floor(seconds / 60.0f)))};
    Vsprintf(out, size, "%02d:%02d", args, 2);
}

void Dialog_PAUSEMAIN::MenuActivated() { SelectButton(PAUSE_BACKGAME); }

void Dialog_PAUSEMAIN::BeforeDialog() {
    // Repeated here because the call below goes straight to Dialog_MC_Base and passes over
    // Dialog_PAUSE::BeforeDialog, which would set the pads.
    SetPauseMenuPads();
    Dialog_MC_Base::BeforeDialog();
    // The load starts as the pause opens, so the objectives page can use it. Until it ends,
    // FinishPauseDialog refuses and the ways out through it do nothing.
    if (LevelData_G* level = PauseServices::CurrentLevelData())
        if (!level->IsMissionBriefingLoaded()) level->loadMissionBriefing();
    if (PauseServices::Launcher() != 0)
        HandleMultiPlayerPause();
    else
        SetupLevelStatus();
}

void Dialog_PAUSEMAIN::DispatchMessages() {
    // The debug output names the entry each time the selection moves (the whole-program runs read it).
    const Button_G* selected = GetSelectedButton();
    // No selection counts as -1, so losing the selection is reported as a change too.
    const s32 selectedId = selected ? selected->GetId() : -1;
    if (selectedId != LastSelected) {
        LastSelected = selectedId;
        OSReport("Pause menu: button %d selected\n", static_cast<int>(selectedId));
    }
    if (InPauseMenu() && GetKey(PAUSE_KEY_START, false)) CallBack_BACKGAME();
    if (ClickedOn(PAUSE_BACKGAME)) {
        CallBack_BACKGAME();
    } else if (ClickedOn(PAUSE_STATUSINFOS)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_STATUSINFOS();
    } else if (ClickedOn(PAUSE_OPTIONS)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_OPTIONS();
    } else if (ClickedOn(PAUSE_QUITPS2DEMO)) {
        SoundKey(MENU_KEY_VALID);
        CallBack_QuitPs2Demo();
    } else {
        if (ClickedOn(PAUSE_BACKMAIN)) {
            MsgBoxParam box;
            box.SetType(MSGBOX_YESNO);
            box.MessageTextId = PauseServices::Launcher() != 0 ? PAUSE_QUIT_TEXT_OTHER : PAUSE_QUIT_TEXT_STORY;
            // The question starts on no, so a hasty second press does not quit the level.
            box.DefaultOnYes = false;
            // Quitting happens only in this callback; opening the box changes nothing in the
            // level.
            box.Yes = static_cast<DialogCallback>(&Dialog_PAUSEMAIN::CallBack_BACKMAIN);
            StartMsgBox(box);
        }
        // The sequences below use the manager directly, so this test has to come before them.
        if (!Manager) return;
        // The debug sequences, each tested on its own (they answer only with the debug tools on).
        if (Manager->KeysForCheatMode(1, 4, 4, -1)) Manager->ChangeDialog(this, DIALOG_ID_CHANGELEVEL, false);
        if (Manager->KeysForCheatMode(0, 2, 1, 3, -1)) Manager->ChangeDialog(this, DIALOG_ID_UNLOCK, false);
        // The command is handed over to run after the menu, not run here while the game is paused.
        if (Manager->KeysForCheatMode(1, 6, 0, -1)) PauseServices::SetAfterMenuCommand(0, "WinCurrentMission");
        if (Manager->KeysForCheatMode(0, 6, 2, -1)) Manager->RunLine("PersoSPEED", true);
        if (Manager->KeysForCheatMode(1, 1, 1, 1, -1)) CallBack_CHANGELEVEL();
    }
}

void Dialog_PAUSEMAIN::CallBack_CHANGELEVEL() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_CHANGELEVEL, false);
}

void Dialog_PAUSEMAIN::CallBack_OPTIONS() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_OPTIONSMAIN, false);
}

void Dialog_PAUSEMAIN::CallBack_STATUSINFOS() {
    if (Manager) Manager->ChangeDialog(this, DIALOG_ID_STATUSINFOS, false);
}

void Dialog_PAUSEMAIN::CallBack_QuitPs2Demo() {
    if (!FinishPauseDialog() || !Manager) return;
    // The manager is told which dialog is being left before this one starts closing and the menu
    // moves to the splash state.
    Manager->SetOldDialog(this);
    ChangeState(DIAL_CLOSING);
    Manager->ChangeState(MenuManager_G::MENUSTATE_SPLASHWAIT);
}

// Runs on a yes to the quit question. If the briefing is still loading, the answer has no effect
// and the pause menu stays.
void Dialog_PAUSEMAIN::CallBack_BACKMAIN() {
    if (!FinishPauseDialog()) return;
    OSReport("Pause menu: quitting to the main menu\n");
    PauseServices::QuitToMainMenu(Manager);
}

// Used for every launcher but 0. It hides the whole progress group by its run of ids, skipping
// those the page does not have.
void Dialog_PAUSEMAIN::HandleMultiPlayerPause() {
    for (s32 id = kPauseProgressFirst; id <= kPauseProgressLast; ++id)
        if (Button_G* b = GetButton(id)) b->SetHidden(true);
    // The status page is offered only when a single pad is required.
    if (Button_G* status = GetButton(PAUSE_STATUSINFOS)) status->SetAvailable(PadsRequired() <= 1);
}

// Uses the button's own language text as the format and puts the result in its added text. A
// button without a text id gets an empty format.
void Dialog_PAUSEMAIN::SetFormattedText(s32 buttonId, const VsprintfArg_Z* args, s32 nbArgs, const char* suffix) {
    Button_G* b = GetButton(buttonId);
    if (!b) return;
    String_Z<1024> text;
    const s32 id = b->GetTextId();
    FormatLanguageText(text.Get(), 1024, id, id >= 0 ? TT(id) : "", args, nbArgs);
    // Added after formatting, so a suffix such as "%" is never read as part of a format.
    if (suffix) text.StrCat(suffix);
    b->SetAddText(text.Get());
}

// Shows or hides one counter, which takes four ids in a row from first; the last, first + 3,
// carries the picture. A hidden counter needs no picture, so the work stops there.
void Dialog_PAUSEMAIN::SetupCounter(s32 first, bool shown, const char* bitmapName, bool colony) {
    for (s32 id = first; id < first + 4; ++id)
        if (Button_G* b = GetButton(id)) b->SetHidden(!shown);
    Button_G* picture = GetButton(first + 3);
    if (!shown || !picture || !Manager) return;
    picture->SetBitmapColorStyle(Manager->GetStyleBitmapColorIdByName(Name_Z("bitmap_normal")));
    const Name_Z name(bitmapName);
    styleBitmap* style = Manager->GetStyleBitmapByName(name);
    if (!style) {
        // A free style is taken only when the lookup by name fails, which avoids using up another
        // one on each opening.
        style = Manager->GetNextEmptyStyleBitmap();
        if (style) style->SetAll(name, 0.0f, 0.0f, 1.0f, 1.0f);
        // The six state names stay empty: the style's pictures are the page's material alone.
        if (style)
            for (s32 i = 0; i < NB_BUTTON_STATES; ++i) style->States[i].Name = Name_Z();
    }
    // No style was found and none was free: the counter stays visible with the picture style it
    // had.
    if (!style) return;
    const Material_ZHdl material = PauseServices::CollectPageMaterial(colony);
    // Set on every call, because a style found by name may still hold the material of an earlier
    // opening.
    for (s32 i = 0; i < NB_BUTTON_STATES; ++i) style->States[i].Material = material;
    picture->SetBitmapStyle(Manager->GetIdStyleBitmap(style));
}

void Dialog_PAUSEMAIN::SetupLevelStatus() {
    if (Button_G* status = GetButton(PAUSE_STATUSINFOS)) status->SetAvailable(true);
    // Everything is shown first, which undoes an earlier hiding by HandleMultiPlayerPause or
    // SetupCounter. The counters without a mission are hidden again at the end.
    for (s32 i = 0; i < GetNbButtons(); ++i) GetButtonAt(i)->SetHidden(false);
    // Without a logic level the buttons are visible but keep the texts they had.
    if (!PauseServices::HasCurrentLogicLevel()) return;

    const VsprintfArg_Z completion = VsprintfArg_Z::FromInt(CompletionPercent(PauseServices::LogicAdvancement()));
    SetFormattedText(PAUSE_COMPLETION, &completion, 1, "%");

    HVBGameMgr_G* game = GameMgr();
    char time[32] = {};
    PlayTimeText(game ? game->GetPlayHours() : 0.0f, game ? game->GetPlaySeconds() : 0.0f, time, sizeof time);
    const VsprintfArg_Z timeArg = VsprintfArg_Z::FromText(time);
    SetFormattedText(PAUSE_TIME, &timeArg, 1, nullptr);

    MissionManager_G* missions = PauseServices::Missions();
    MissionTemplate_G* colony = nullptr;
    MissionTemplate_G* collect = nullptr;
    // The mission must be reported active and its pointer filled in, as later lines use the
    // pointer.
    const bool hasColony = missions && missions->IsMissionActive(MISSION_TYPE_COLONY, &colony) && colony;
    const bool hasCollect = missions && missions->IsMissionActive(MISSION_TYPE_COLLECT, &collect) && collect;
    // Both kinds count through the collect mission's fields.
    const Mission_Collect* colonyCount = hasColony && colony->IsMissionCollect() ? static_cast<const Mission_Collect*>(colony) : nullptr;
    // The cast is made only after the mission confirms its kind; otherwise the pointer is null and
    // the counter reads 0 of 0.
    const Mission_Collect* collectCount = hasCollect && collect->IsMissionCollect() ? static_cast<const Mission_Collect*>(collect) : nullptr;
    const VsprintfArg_Z colonyArgs[2] = {VsprintfArg_Z::FromInt(colonyCount ? colonyCount->Collected : 0),
                                         VsprintfArg_Z::FromInt(colonyCount ? colonyCount->Total : 0)};
    SetFormattedText(PAUSE_COLONY, colonyArgs, 2, nullptr);
    const VsprintfArg_Z collectArgs[2] = {VsprintfArg_Z::FromInt(collectCount ? collectCount->Collected : 0),
                                          VsprintfArg_Z::FromInt(collectCount ? collectCount->Total : 0)};
    SetFormattedText(PAUSE_STARS, collectArgs, 2, nullptr);
    const VsprintfArg_Z points = VsprintfArg_Z::FromInt(game ? game->GetMoney() : 0);
    SetFormattedText(PAUSE_POINTS, &points, 1, nullptr);

    // These come last because showing all buttons above would bring a hidden counter back.
    SetupCounter(PAUSE_RONDSTARS, hasCollect, "collect", false);
    SetupCounter(PAUSE_RONDCOLONY, hasColony, "colony", true);
}
