// PageWireConnect: the wire-connect station's page. Beside each revealed button it writes the
// prompt of the button's wanted action (text 740 + action) and rings the button to press next with
// the station's expected-button icon; every draw resets the station's hovered button to -1 and sets
// it to the button within 0.06 of the pointer (a later button winning); the pointer's cursor is 32
// pixels over a button, else 16, red or green for 0.25 s after a wrong or a right press. Enabled by
// the station's set-up, shown while a WIRECONNECT mission is active. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Game/Interface/InterfacePage.h"

class WireConnectHudStation;

constexpr s32 WIRECONNECT_NB_KEYS = 6;
constexpr f32 WIRECONNECT_HOVER_RANGE = 0.06f;
constexpr f32 WIRECONNECT_FLASH_TIME = 0.25f;
// The prompts of the two actions: texts 740 (MINIGAME_0) and 741 (MINIGAME_1).
constexpr s32 WIRECONNECT_PROMPT_TEXT = 740;

class PageWireConnect : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override { InterfacePage::ResetPage(); }
    void UpdatePage(f32 dt) override { InterfacePage::UpdatePage(dt); }
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;

    // Button i's world position for the prompts and the pointer test (others are ignored).
    void SetKey3DMousePos(long i, const Vec3f& position);
    void SetWIICursorWrongChoice();
    void SetWIICursorCorrectChoice();
    // Counts the flash down; both flags drop at 0.
    void UpdateWIICursor(f32 dt);

    bool Enabled = false;
    Vec3f PromptPos[WIRECONNECT_NB_KEYS];
    Vec3f KeyPos[WIRECONNECT_NB_KEYS];
    bool WrongChoice = false, RightChoice = false;
    f32 FlashTimer = 0.0f;
    // The prompts drawn at the last draw (diagnostics, captured-frame tests): per button the prompt
    // text id, or -1.
    s32 DrawnPrompt[WIRECONNECT_NB_KEYS] = {-1, -1, -1, -1, -1, -1};

private:
    void DrawCursor(const Viewport_Z* vp, WireConnectHudStation& station, f32 x, f32 y, bool hovered);
};
