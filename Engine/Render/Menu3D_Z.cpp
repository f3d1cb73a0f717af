// Menu3D_Z: activation, its description look-ups (FONT_BIG / FONT_SMALL, BITMAP) and its loader.
#include "Engine/Render/Menu3D_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Render/DescReader_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

Menu3D_Z::~Menu3D_Z() {
    if (IsActive() && gGlobals.MainRdr) DeactivateMenu();
}

void Menu3D_Z::ActivateMenu(u8 viewport) {
    ViewportIndex = viewport;
    Activate();
    InitMenuDisplay();
    VpRegister();
}

void Menu3D_Z::DeactivateMenu() {
    Deactivate();
    VpUnRegister();
}

bool Menu3D_Z::LoadMenuDesc(const char* description, s32) {
    if (!description || !gGlobals.ClassMgr) return false;
    BaseObject_ZHdl h = gGlobals.ClassMgr->GetResourceObject(description);
    Txt_Z* txt = dynamic_cast<Txt_Z*>(h.GetPtr());
    if (!txt) return false;
    ReadMenuDesc(txt->GetFile(), description);
    return true;
}

bool Menu3D_Z::ReadFont(DescReader_Z& r) {
    if (!r.BracedName()) return false;
    if (r.Is("FONT_BIG")) Font = 1;
    else if (r.Is("FONT_SMALL")) Font = 0;
    return true;
}

void Menu3D_Z::LookUpBitmap(const char* name) {
    if (!gGlobals.SystemDatas) return;
    FrameObject = gGlobals.SystemDatas->GetObjectByName(Name_Z(name), 0);
    // The frame and its drawing read a material of that name, as in the 2D menu.
    Frame = gGlobals.SystemDatas->GetMaterialByName(Name_Z(name));
}
