// Dialog_CREDITS: the credits' opening and closing, their time, the way out, and the frame's draws
// through the menu's text windows and icons.
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Game/Extras/Dialog_CREDITS.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Platform/OS/OS.h"

namespace {
// The menu's text windows and icons.
class CreditsMenuSink : public CreditsSink {
public:
    CreditsMenuSink(MenuManager_G& menus, const Viewport_Z* vp) : Menus(menus), Vp(vp) {}
    void Text(s32, const char* text, f32 x1, f32 y1, f32 x2, f32 y2, const Color& color) override {
        TEXTWINDOW window;
        window.Id = -1;
        window.Text = text;
        window.X1 = x1, window.Y1 = y1, window.X2 = x2, window.Y2 = y2;
        window.TopColor = window.BottomColor = color;
        window.HAlign = 1;
        Menus.DrawTextInWindow(Vp, window);
        // The text belongs to the credit line, so the window lets go of it before it is destroyed.
        window.Text = nullptr;
    }
    void Icon(s32, const MaterialAnim_ZHdl& material, f32 x1, f32 y1, f32 x2, f32 y2, const Color& color) override {
        ICONDRAW icon;
        icon.Vp = Vp;
        // A picture line whose material was not found has a null handle; the icon then keeps its
        // default material.
        if (MaterialAnim_Z* anim = material) icon.Material = *anim->GetMaterial();
        icon.X1 = x1, icon.Y1 = y1, icon.X2 = x2, icon.Y2 = y2;
        icon.IconColor = color;
        Menus.DrawIconInVp(icon);
    }

private:
    MenuManager_G& Menus;
    const Viewport_Z* Vp;
};

// Decides which way out is open: CallBack_Valid acts when this is true, BackPressed when it is
// false and there is a manager.
bool InGameWonMenu(const MenuManager_G* menus) { return menus && menus->GetCurrentMenu() == MenuManager_G::MENU_GAMEWON; }
}  // namespace

void Dialog_CREDITS::BeforeDialog() {
    Dialog_G::BeforeDialog();
    if (Manager) {
        Manager->SetMustCkeckPad(false);
        Manager->HideMouse();
    }
    Ended = 0;
    Elapsed = 0.0f;
    BuildList();
    OSReport("Credits: %d lines, the end at line %d, the first \"%s\"\n", static_cast<int>(List.GetNbLines()),
             static_cast<int>(List.GetEndLine()), List.GetNbLines() > 0 ? List.GetLine(0).Text : "");
    if (Manager) Manager->SetMusicZone(MenuLevelMusic(1));
}

void Dialog_CREDITS::UpdateDrawedDialog(f32 dt) {
    Dialog_G::UpdateDrawedDialog(dt);
    // Comparing whole seconds before and after the step logs once per crossing: 1.98 + 0.03 = 2.01
    // goes from 1 to 2.
    const s32 before = static_cast<s32>(Elapsed);
    Elapsed += dt;
    // Once a second the first line's place, for whoever reads the log.
    if (static_cast<s32>(Elapsed) != before) {
        s32 sw, sh;
        GetScreenSize(sw, sh);
        OSReport("Credits at %.3f s: line 0 at y %.1f\n", static_cast<double>(Elapsed),
                 static_cast<double>(CreditsList::LineY(0, static_cast<f32>(sh), Elapsed)));
    }
}

void Dialog_CREDITS::AfterDialog() {
    Dialog_G::AfterDialog();
    if (Manager) {
        Manager->UnHideMouse();
        Manager->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

void Dialog_CREDITS::DispatchMessages() {
    if (!InGameWonMenu(Manager) || !GetKey(MENU_KEY_VALID, false)) return;
    SoundKey(MENU_KEY_VALID);
    CallBack_Valid();
}

void Dialog_CREDITS::CallBack_Valid() {
    if (InGameWonMenu(Manager)) Manager->ChangeDialogAndStartAnim(this, DIALOG_ID_LEVELSTATUS, false);
}

void Dialog_CREDITS::BackPressed() {
    if (!Manager || InGameWonMenu(Manager)) return;
    // Undoes the music and the pad setting of BeforeDialog before the opener comes back; the
    // pointer is left to AfterDialog.
    Manager->SetMusicZone(Manager->GetCurrentMenu() == MenuManager_G::MENU_PAUSE ? 0 : MenuLevelMusic(0));
    Manager->SetMustCkeckPad(true);
    Manager->ChangeDialogWithoutTransition(this, PreviousDialog, true);
}

void Dialog_CREDITS::DrawLines(const Viewport_Z* vp, f32 w, f32 h, f32 opacity) {
    if (!Manager) return;
    // The sink keeps a reference to the manager and the viewport pointer of this call, so it is
    // made anew for each frame.
    CreditsMenuSink sink(*Manager, vp);
    List.Frame(w, h, Elapsed, opacity, sink);
}

void Dialog_CREDITS::DrawDialog(const Viewport_Z* vp, DrawParam& param) {
    Dialog_G::DrawDialog(vp, param);
    s32 sw, sh;
    GetScreenSize(sw, sh);
    const f32 w = static_cast<f32>(sw), h = static_cast<f32>(sh);
    DrawLines(vp, w, h, Opacity);
    // The end stands one step below the last line. With 10 lines on a screen 600 high its place is
    // 480 + 300 - 50 t, which falls below -30 after 16.2 s.
    if (List.IsEndOut(h, Elapsed) && !Ended) {
        if (InGameWonMenu(Manager)) CallBack_Valid();
        // Keeps the automatic move from being asked for again if more frames are drawn while the
        // dialog changes. In other menus the end is just recorded, and the credits stay until the
        // player backs out.
        Ended = 1;
    }
}
