// Menu2D_Z: activation, its description look-ups (font by name, BITMAP material) and its loader.
#include "Engine/Render/Menu2D_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Txt_Z.h"
#include "Engine/Render/DescReader_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

// Ties the flat menu to a viewport and to its description text. Activation stores the viewport
// index before InitMenuDisplay, which computes the frame from that viewport's rectangle. Loading
// fetches the text by resource name and hands its file to the shared reader.
Menu2D_Z::~Menu2D_Z() {
    if (IsActive() && gGlobals.MainRdr) DeactivateMenu();
}

void Menu2D_Z::ActivateMenu(u8 viewport) {
    ViewportIndex = viewport;
    Activate();
    InitMenuDisplay();
    VpRegister();
}

void Menu2D_Z::DeactivateMenu() {
    Deactivate();
    VpUnRegister();
}

bool Menu2D_Z::LoadMenuDesc(const char* description, s32) {
    if (!description || !gGlobals.ClassMgr) return false;
    BaseObject_ZHdl h = gGlobals.ClassMgr->GetResourceObject(description);
    Txt_Z* txt = dynamic_cast<Txt_Z*>(h.GetPtr());
    // A resource of another type also ends here, before the reader has changed anything in the
    // menu.
    if (!txt) return false;
    ReadMenuDesc(txt->GetFile(), description);
    return true;
}

bool Menu2D_Z::ReadFont(DescReader_Z& r) { return Menu_Z::ReadFont(r); }

void Menu2D_Z::LookUpBitmap(const char* name) { Menu_Z::LookUpBitmap(name); }
