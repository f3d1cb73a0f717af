// The dialog base: its identity, its state machine and its drawing.
#include "Game/Menus/Dialog_G.h"

#include <cstring>

#include "Game/Menus/MenuManager_G.h"

void Dialog_G::Init() {
    State = DIAL_HIDDEN;
    StateTimer = 0.0f;
    Opacity = OffsetX = OffsetY = 0.0f;
    DefaultButtonId = -1;
    TransitionFlags = 1;
}

void Dialog_G::SetDebugDialogName(const char* name) {
    std::memset(DebugName, 0, sizeof(DebugName));
    if (name) std::strncpy(DebugName, name, DIAL_NAME_SIZE - 1);
}

void Dialog_G::ChangeState(s32 state) {
    State = state;
    StateTimer = 0.0f;
    if (state == DIAL_OPENING) {
        SelectionBlocked = 0;
        BeforeDialog();
        Opacity = 0.0f;
    } else if (state == DIAL_SHOWN || state == DIAL_FOCUSED) {
        OffsetX = OffsetY = 0.0f;
        Opacity = 1.0f;
    }
}

void Dialog_G::Update(f32 dt) {
    StateTimer += dt;
    if (State == DIAL_FOCUSED) {
        DispatchMessages();
        return;
    }
    if (State != DIAL_OPENING && State != DIAL_CLOSING) return;
    f32 t = StateTimer / DIAL_TRANSITION_TIME;
    if (t > 1.0f) t = 1.0f;
    if (State == DIAL_OPENING) {
        Opacity = (TransitionFlags & 1) ? t : 1.0f;
        OffsetY = (TransitionFlags & 2) ? t - 1.0f : 0.0f;
        if (t == 1.0f) {
            if (Manager) Manager->ResetOldMousePad();
            ChangeState(DIAL_FOCUSED);
        }
        return;
    }
    Opacity = (TransitionFlags & 1) ? 1.0f - t : 1.0f;
    OffsetY = (TransitionFlags & 2) ? -t : 0.0f;
    if (t == 1.0f) {
        ChangeState(DIAL_HIDDEN);
        if (Manager) Manager->DialogHidden(this);
        AfterDialog();
    }
}

void Dialog_G::DrawDialog(const Viewport_Z* vp, DrawParam& param) {
    (void)vp;
    param.Opacity = Opacity;
}

void Dialog_G::FinishMenu() {
    if (Manager) Manager->FinishMenu();
}
