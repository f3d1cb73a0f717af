// What the menu dialogs and their buttons ask of the game above them: the interface sounds, the pads
// of the two players, and the level's text variables in a button's text.
#include "Engine/Runtime/InputDevice_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Services/PaddleChecker_G.h"

namespace {
// Answers the menu dialogs' questions by passing them to the script manager, its pad checker and
// its level agent. Each answer has a fallback, so a dialog can ask before any of these exist: no
// sound, 0 pads, pad -1, kind 0, or no substitution.
PaddleChecker_G* DialogPadChecker() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetPaddleChecker() : nullptr;
}
}  // namespace

void Dialog_G::PlayMenuSound(s32 sound) {
    // A negative id stands for no sound.
    if (sound < 0) return;
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->PlayMenuSound(sound);
}

s32 Dialog_G::GetNbPadConnected() {
    const PaddleChecker_G* pads = DialogPadChecker();
    return pads ? pads->GetNbPadConnected() : 0;
}

s32 Dialog_G::GetSecondPlayerPad() {
    const PaddleChecker_G* pads = DialogPadChecker();
    return pads ? pads->GetPlayerPad(1) : -1;
}

// Goes from player 0 to its pad number, then to the device at that number. A negative pad never
// reaches GetDevice; a break anywhere in the chain gives 0.
u32 Dialog_G::GetFirstPlayerPadKind() {
    const PaddleChecker_G* pads = DialogPadChecker();
    const s32 pad = pads ? pads->GetPlayerPad(0) : -1;
    const InputPlatForm_Z* input = gData.InputMgr;
    const InputDevice_Z* device = input && pad >= 0 ? input->GetDevice(pad) : nullptr;
    return device ? device->DeviceCode : 0;
}

bool Button_G::SubstituteLevelVariables(const char* source, char* dest, s32 capacity) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LevelAgent_G* level = scripts ? static_cast<const LevelAgent_G*>(scripts->GetLevelAgent().GetPtr()) : nullptr;
    // On this refusal dest is left unwritten, so the caller must not read it after false.
    if (!level || !source || !dest || capacity <= 0) return false;
    return level->UpdateVariableInBuffer(source, dest, capacity);
}
