// PageCollect: the counter of a collect mission at the top left ("3/10" under the collectable's
// icon). A new count touches it and plays the flash, bounce and halo; a picked-up object's copy
// flies from where it was onto the icon. It minimizes after 7.5 s without news and comes back on a
// new count or the HUD action. PageTutorial, PageContainer and PageColony are its variants
// (position, minimize time, when the HUD action may touch it, when it shows). Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class Node_Z;

constexpr s32 PAGE_COLLECT_TEXT = 32;
constexpr f32 COLLECT_FLYIN_TIME = 0.15f;

class PageCollect : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void ResetPage() override;
    void UpdatePage(f32 dt) override;
    // A started COLLECT mission with a total, no started heist.
    bool NeedToBeDrawn() override;
    virtual f32 GetPosPageY() { return 0.05f; }
    virtual f32 GetMinimizeTime() { return 7.5f; }
    virtual bool CanBeTouched() { return true; }
    virtual bool TouchedWithPad() { return true; }

    // Both numbers; a node starts the fly-in from just above it; a new count touches the page
    // (and, unless 0, animates it); the text is rewritten.
    void SetValCollected(s32 collected, s32 total, Node_Z* node);
    // The collectable's material on the icon, fly-in, flash and halo items (null: none).
    void ChangeMaterial(const Material_ZHdl& material);
    void ChangeHalo(const Material_ZHdl& material);
    void ChangeFlash(const Material_ZHdl& material);
    Material_ZHdl GetMaterialForPage();

    s32 Collected = 0;
    s32 Total = 0;
    char CounterText[PAGE_COLLECT_TEXT] = {};
    s32 LastShown = -1;
    // Diagnostics (tests): the counts written, the fly-ins and their last node, the material changes.
    s32 Sets = 0, PickUps = 0, MaterialChanges = 0, HaloChanges = 0, FlashChanges = 0;
    Node_Z* LastPickUp = nullptr;

protected:
    // Whether the touched page is allowed to react (the main player, not a kitchen boy).
    bool PlayerCanReact();
};
