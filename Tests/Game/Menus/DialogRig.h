// A menu manager whose keys and pointer the test sets, and a dialog that records what its base
// calls (sounds, back, dispatch, closing) with the pads the test gives it, for the tests of the
// dialog base, its buttons and its navigation. Header only.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/Renderer_Z.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Menus/MenuDialogs.h"
#include "Game/Menus/MenuManager_G.h"
#include "Tests/Game/Framework/GameCommandFixture.h"

struct RigMenus : MenuManager_G {
    static BaseObject_Z* New() { return new RigMenus; }
    // Ready to update dialogs: not loading.
    RigMenus() { LoadingFlag = 0; }
    bool ReadPointer(s32& pad, Vec2f& pos) override {
        pad = PointerPad;
        pos = PointerPos;
        return PointerPad >= 0;
    }
    f32 GetCameraNearClip() override { return NearClip; }
    const char* GetMenuVoiceName(s32 index) const override { return index == 2 ? "VOICE_TWO" : nullptr; }
    // One frame's keys: pressed (and held) this frame, nothing else.
    void Press(s32 key) {
        ClearKeys();
        KeyPressed[key] = KeyHeld[key] = 1;
    }
    void Hold(s32 key) {
        ClearKeys();
        KeyHeld[key] = 1;
    }
    void ClearKeys() {
        for (s32 k = 0; k < 14; ++k) KeyPressed[k] = KeyHeld[k] = 0;
    }
    // Places a dialog in the table (the manager deletes it).
    void Put(s32 id, Dialog_G* d) {
        delete Dialogs[id];
        Dialogs[id] = d;
        d->Init();
        d->SetMenuManager(this);
        d->SetId(id);
    }
    // The pointer's step of the keys (pointer moved or not) without other key changes.
    void PointerStep() { UpdateKeys(0.0f); }
    s32 PointerPad = -1;
    Vec2f PointerPos = Vec2f(0.0f, 0.0f);
    f32 NearClip = -1.0f;
};

struct RigDialog : Dialog_G {
    void DispatchMessages() override { ++Dispatches; }
    void BackPressed() override {
        ++Backs;
        if (CloseOnBack) ChangeState(DIAL_CLOSING);
    }
    void AfterDialog() override { ++Afters; }
    void PlayMenuSound(s32 sound) override { Sounds.push_back(sound); }
    s32 GetNbPadConnected() override { return Pads; }
    s32 GetSecondPlayerPad() override { return SecondPad; }
    u32 GetFirstPlayerPadKind() override { return FirstKind; }
    // A button at a rectangle, selectable by keys and pointer.
    Button_G* At(s32 id, f32 x, f32 y, f32 w, f32 h) {
        Button_G* b = AddButton(id);
        b->SetPosAndSize(x, y, w, h);
        b->SetSelectable(true);
        return b;
    }
    s32 SelectedId() {
        Button_G* b = GetSelectedButton();
        return b ? b->GetId() : -1;
    }
    s32 Dispatches = 0, Backs = 0, Afters = 0;
    bool CloseOnBack = false;
    std::vector<s32> Sounds;
    s32 Pads = 1, SecondPad = -1;
    u32 FirstKind = 0;
};

class DialogRigTest : public GameCommandTest {
protected:
    void SetUp() override {
        GameCommandTest::SetUp();
        gData.ClassMgr->RegisterClass("RigMenus", "InGameDatas", &RigMenus::New);
        Renderer_Z::ScreenRatio = 4.0f / 3.0f;
        Menus = static_cast<RigMenus*>(gData.ClassMgr->NewObject(Name_Z("RigMenus")).GetPtr());
        ASSERT_NE(Menus, nullptr);
        Dialog = new RigDialog;
        Menus->Put(36, Dialog);
        Dialog->SetPosAndSize(0.0f, 0.0f, 1.0f, 1.0f);
    }
    void TearDown() override {
        if (Menus) gData.ClassMgr->DeleteHandle(Menus->GetHandle());
        Renderer_Z::ScreenRatio = 4.0f / 3.0f;
        GameCommandTest::TearDown();
    }
    // The dialog opened and focused (flags 0: it only waits).
    void Focus() {
        Dialog->SetTransitionFlags(0);
        Dialog->ChangeState(DIAL_OPENING);
        Dialog->Update(DIAL_TRANSITION_TIME);
        ASSERT_EQ(Dialog->GetState(), DIAL_FOCUSED);
    }
    // One focused frame with that key pressed.
    void Key(s32 key) {
        Menus->Press(key);
        Dialog->Update(1.0f / 60.0f);
        Menus->ClearKeys();
    }
    RigMenus* Menus = nullptr;
    RigDialog* Dialog = nullptr;
};
