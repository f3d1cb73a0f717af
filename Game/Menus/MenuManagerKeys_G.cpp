// The menu keys: 14 keys computed each frame from the menu actions of the input action map on the
// pad of every player slot (press threshold, first repeat after 0.4 s then every 0.08 s, a key down
// across a state change waits for its release), merged over the slots that drive the menu; the
// pointer; the key history the debug sequences read; the pad check that shows the alert while a
// player's remote is missing.
#include <cmath>
#include <cstdarg>

#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Services/CInputDef_G.h"
#include "Game/Services/PaddleChecker_G.h"

namespace {
// Each key's menu action row, its menu sound and the value its action must exceed.
struct MenuKeyMapping_G {
    s32 Row;  // -1: no action, the key never fires
    s32 Sound;
    f32 Threshold;
};
constexpr MenuKeyMapping_G kMenuKeys[NB_MENU_KEYS] = {
    {INPUTDEF_MENU_L1, -1, 0.05f},    {INPUTDEF_MENU_R1, -1, 0.05f},     {INPUTDEF_MENU_UP, -1, 0.3f},
    {INPUTDEF_MENU_RIGHT, -1, 0.3f},  {INPUTDEF_MENU_DOWN, -1, 0.3f},    {INPUTDEF_MENU_LEFT, -1, 0.3f},
    {INPUTDEF_MENU_VALID, 1, 0.05f},  {INPUTDEF_MENU_VALI2, 1, 0.05f},   {INPUTDEF_MENU_CANCEL, 2, 0.05f},
    {INPUTDEF_MENU_BACK, 3, 0.05f},   {INPUTDEF_MENU_START, -1, 0.05f},  {INPUTDEF_MENU_SELECT, 3, 0.05f},
    {-1, -1, 0.05f},                  {-1, -1, 0.05f},
};
constexpr f32 kFirstRepeat = 0.4f;
constexpr f32 kNextRepeat = 0.08f;
// The frame times add up with rounding: a repeat time is over once it is this far below 0, so 24
// sixtieths do not count as more than 0.4 s.
constexpr f32 kRepeatSlack = 1e-5f;
// Below this on both axes the pointer has not moved.
constexpr f32 kPointerStill = 1e-6f;
constexpr f32 kNoPointer = -1000.0f;
// The longest debug sequence compared.
constexpr s32 kCheatKeysMax = 8;
// The pad check's alert, and its dialog that says which language screen shows.
constexpr s32 kStartLangDialog = 3;

// The value the input layer read for an action this frame (unsmoothed).
f32 ActionValue(const InputPlatForm_Z& input, const InputAction_Z& action) {
    if (action.Direct) return action.DirectValue;
    return input.GetControlValue(action.DeviceSlot, action.ControlIndex);
}
}  // namespace

s32 MenuManager_G::GetSoundIDForKey(s32 key) { return key >= 0 && key < NB_MENU_KEYS ? kMenuKeys[key].Sound : -1; }

bool MenuManager_G::GetKey(s32 key, bool held) const {
    if (key < 0 || key >= NB_MENU_KEYS) return false;
    return (held ? KeyHeld[key] : KeyPressed[key]) != 0;
}

void MenuManager_G::ResetKeys() {
    OneKeyPressed = 0;
    for (s32 k = 0; k < NB_MENU_KEYS; ++k) {
        for (s32 p = 0; p < 4; ++p) {
            KeyEvent[k][p] = KeyLatch[k][p] = KeyRepeating[k][p] = 0;
            KeyWaitRelease[k][p] = 1;
            KeyRepeatTimer[k][p] = 0.0f;
        }
    }
    for (s32& h : KeyHistory) h = -1;
}

void MenuManager_G::ResetKeysFromOneDevice(s32 pad) {
    if (pad < 0 || pad >= 4) return;
    for (s32 k = 0; k < NB_MENU_KEYS; ++k) {
        KeyRepeatTimer[k][pad] = 0.0f;
        KeyLatch[k][pad] = KeyEvent[k][pad] = KeyRepeating[k][pad] = KeyWaitRelease[k][pad] = 0;
    }
}

void MenuManager_G::PlayerPadAffectedByPaddleChecker(s32 player) {
    LastPadPlayer = player;
    ++PadsAffected;
    const PaddleChecker_G* pads = GetPadChecker();
    const s32 pad = pads ? pads->GetPlayerPad(player) : -1;
    if (pad >= 0) ResetKeysFromOneDevice(pad);
}

void MenuManager_G::AskAffectationPlayerPad(s32 slot) {
    PaddleChecker_G* pads = GetPadChecker();
    if (!pads || slot < 0 || slot >= PaddleChecker_G::NbPlayers) return;
    pads->SetPlayerWanted(slot, true);
    if (pads->GetPlayerPad(slot) < 0) pads->SetPlayerWaitingForPad(slot);
}

bool MenuManager_G::ReadPointer(s32& pad, Vec2f& pos) {
    pad = -1;
    pos = Vec2f(kNoPointer, kNoPointer);
    const PaddleChecker_G* pads = GetPadChecker();
    InputPlatForm_Z* input = gData.InputMgr;
    if (!pads || !input) return false;
    const s32 p = pads->GetPlayerPad(PlayerPadUsed[0] ? 0 : 1);
    if (p < 0 || p >= 4 || PadActionContexts[p] < 0) return false;
    input->SetEcoMode(-1, true);
    input->SetEcoMode(p, false);
    pad = p;
    // This frame's values (the actions' outputs are eased).
    pos.x = PointerActionHandles[0] >= 0
                ? ActionValue(*input, *input->GetInputAction(PadActionContexts[p], static_cast<u32>(PointerActionHandles[0])))
                : kNoPointer;
    pos.y = PointerActionHandles[1] >= 0
                ? ActionValue(*input, *input->GetInputAction(PadActionContexts[p], static_cast<u32>(PointerActionHandles[1])))
                : kNoPointer;
    return true;
}

bool MenuManager_G::GetMouseInDialogPos(const Dialog_G* dialog, Vec2f& pos) {
    s32 pad = -1;
    Vec2f p(kNoPointer, kNoPointer);
    if (!dialog || !ReadPointer(pad, p)) return false;
    p.x = (p.x - 0.5f) * GetDrawRatio(nullptr) + 0.5f;
    f32 x0, y0, w, h;
    dialog->GetPosAndSize(x0, y0, w, h);
    if (p.x < x0 || p.y < y0 || p.x > x0 + w || p.y > y0 + h || w <= 0.0f || h <= 0.0f) return false;
    pos = Vec2f((p.x - x0) / w, (p.y - y0) / h);
    return true;
}

void MenuManager_G::UpdateKeys(f32 dt) {
    InputPlatForm_Z* input = gData.InputMgr;
    const CInputDef_G* map = GetInputMap();
    // 1. The menu context of each pad, and the action of each key, the first time.
    if (PadActionContexts[0] < 0 && input && map && map->ActionContext >= 0) {
        for (s32 pad = 0; pad < 4; ++pad) {
            PadActionContexts[pad] = input->SetActionContext(map->ActionContext, pad);
            input->UseActionContext(PadActionContexts[pad], -1, pad);
        }
        for (s32 k = 0; k < NB_MENU_KEYS; ++k)
            KeyActionHandles[k] = kMenuKeys[k].Row >= 0 ? map->ActionHandle[kMenuKeys[k].Row] : -1;
        PointerActionHandles[0] = map->ActionHandle[INPUTDEF_WII_RPOINT_X];
        PointerActionHandles[1] = map->ActionHandle[INPUTDEF_WII_RPOINT_Y];
    }
    // 2-4. The pointer, corrected by the draw ratio.
    MouseMoved = 0;
    s32 pointerPad = -1;
    Vec2f p(kNoPointer, kNoPointer);
    if (ReadPointer(pointerPad, p)) p.x = (p.x - 0.5f) * GetDrawRatio(nullptr) + 0.5f;
    else p = Vec2f(kNoPointer, kNoPointer);
    if (std::fabs(p.x - OldMousePos.x) >= kPointerStill || std::fabs(p.y - OldMousePos.y) >= kPointerStill) {
        OldMousePos = p;
        MouseMoved = 1;
    }
    // 5-6. The keys of each slot's pad.
    OneKeyPressed = 0;
    const PaddleChecker_G* pads = GetPadChecker();
    const bool movie = IsMoviePlaying();
    s32 slotPads[4];
    for (s32 slot = 0; slot < 4; ++slot) {
        const s32 pad = pads ? pads->GetPlayerPad(slot) : -1;
        slotPads[slot] = pad >= 0 && pad < 4 ? pad : -1;
        const s32 before = SlotPreviousPad[slot];
        SlotPreviousPad[slot] = slotPads[slot];
        if (slotPads[slot] < 0) {
            if (before >= 0) ResetKeysFromOneDevice(before);
            continue;
        }
        const s32 pp = slotPads[slot];
        if (!input || (input->GetDeviceStatus(pp, 1) == INPUT_DEVICE_MISSING &&
                       input->GetDeviceStatus(pp, 2) == INPUT_DEVICE_MISSING)) {
            ResetKeysFromOneDevice(pp);
            continue;
        }
        for (s32 k = 0; k < NB_MENU_KEYS; ++k) {
            if (KeyEvent[k][pp] && KeyLatch[k][pp]) KeyEvent[k][pp] = 0;
            bool down = false;
            if (KeyActionHandles[k] >= 0 && PadActionContexts[pp] >= 0 && !movie) {
                const InputAction_Z* a = input->GetInputAction(PadActionContexts[pp], static_cast<u32>(KeyActionHandles[k]));
                // The action's press and the key's threshold, both on this frame's value (the
                // action's own pressed flag was computed before the remotes were read).
                const f32 v = ActionValue(*input, *a);
                down = v > a->Threshold && v > kMenuKeys[k].Threshold;
            }
            if (!down) {
                KeyWaitRelease[k][pp] = KeyLatch[k][pp] = KeyRepeating[k][pp] = 0;
                KeyDown[k][pp] = 0;
            } else {
                KeyDown[k][pp] = 1;
                if (!KeyWaitRelease[k][pp] && !KeyLatch[k][pp]) {
                    OneKeyPressed = 1;
                    KeyLatch[k][pp] = KeyEvent[k][pp] = 1;
                }
            }
        }
        for (s32 k = 0; k < NB_MENU_KEYS; ++k) {
            if (!KeyEvent[k][pp] || !KeyLatch[k][pp]) continue;
            if (!KeyRepeating[k][pp]) {
                KeyRepeatTimer[k][pp] = kFirstRepeat;
                KeyRepeating[k][pp] = 1;
            } else {
                KeyRepeatTimer[k][pp] = kNextRepeat;
            }
        }
        for (s32 k = 0; k < NB_MENU_KEYS; ++k) {
            KeyRepeatTimer[k][pp] -= dt;
            if (KeyLatch[k][pp] && KeyRepeatTimer[k][pp] < -kRepeatSlack) KeyLatch[k][pp] = 0;
        }
        for (s32 k = 0; k < NB_MENU_KEYS; ++k) {
            if (!KeyEvent[k][pp]) continue;
            for (s32 i = 7; i > 0; --i) KeyHistory[i] = KeyHistory[i - 1];
            KeyHistory[0] = k;
            break;
        }
    }
    // 7. Merged over the slots that drive the menu.
    for (s32 k = 0; k < NB_MENU_KEYS; ++k) {
        KeyPressed[k] = KeyHeld[k] = 0;
        for (s32 slot = 0; slot < 4; ++slot) {
            const s32 pp = slotPads[slot];
            if (!PlayerPadUsed[slot] || pp < 0) continue;
            KeyPressed[k] |= KeyEvent[k][pp];
            KeyHeld[k] |= KeyDown[k][pp];
        }
    }
}

bool MenuManager_G::KeysForCheatMode(s32 first, ...) {
    // At most one more than can match is read: a longer list never matches, and nothing past the
    // ninth argument is touched.
    s32 keys[kCheatKeysMax + 1];
    s32 n = 0;
    va_list args;
    va_start(args, first);
    for (s32 k = first; k != -1;) {
        keys[n++] = k;
        if (n > kCheatKeysMax) break;
        k = va_arg(args, s32);
    }
    va_end(args);
    if (!AreDebugToolsOn() || n == 0 || n > kCheatKeysMax) return false;
    for (s32 i = 0; i < n; ++i)
        if (keys[i] != KeyHistory[n - 1 - i]) return false;
    for (s32& h : KeyHistory) h = -1;
    return true;
}

void MenuManager_G::CheckPad() {
    // 1. Not while a fade runs or is held, nor during a movie.
    if (const GlobalInGameDatas_G* hud = GetSharedHud())
        if (hud->FadeState != FADE_NONE) return;
    if (IsMoviePlaying()) return;
    PaddleChecker_G* pads = GetPadChecker();
    if (!pads) return;
    // 2. The missing remotes of the two first players wait for a pad.
    const bool removed = pads->OnePadRemoved();
    for (s32 slot = 0; slot < 2; ++slot)
        if (pads->PlayerPadRemoved(slot)) pads->SetPlayerWaitingForPad(slot);
    auto* alert = dynamic_cast<Dialog_ALERT*>(GetDialog(DIALOG_ID_ALERT));
    const Dialog_G* lang = GetDialog(kStartLangDialog);
    const bool langShown = lang && lang->IsToBeDrawn();
    // 3. A remote went away: silence, the alert, and only the alert updates.
    if (AlertOnly == 0 && removed) {
        SetSfxVolume(0.0f);
        if (alert) {
            alert->SetTextId(pads->GetErrorMessage(langShown));
            alert->ChangeState(DIAL_OPENING);
        }
        AlertOnly = 1;
        return;
    }
    // 4. While the alert shows: its text follows which remote is missing; it closes when none is.
    if (AlertOnly == 1) {
        if (removed) {
            if (alert) alert->SetTextId(pads->GetErrorMessage(langShown));
        } else {
            SetSfxVolume(static_cast<f32>(GetOptionsSfxVolume()) / 16.0f);
            if (alert && alert->GetState() != DIAL_CLOSING && alert->GetState() != DIAL_HIDDEN)
                alert->ChangeState(DIAL_CLOSING);
            AlertOnly = 0;
        }
    }
}
