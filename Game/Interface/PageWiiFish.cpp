// PageWiiFish: the counter and the icon.
#include "Game/Interface/PageWiiFish.h"

#include <cstring>

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Game/Missions/MissionManager_G.h"

// Shows a line of text with an icon to its left while the fishing mission is active. The text item
// points straight at the Text buffer, so SetText takes effect without touching the item. The icon
// goes the other way: SetIcon just stores a handle, and UpdatePage turns it into the item's
// material.
void PageWiiFish::InitPage(BaseInGameDatas_G* owner) {
    std::strcpy(Text, "x 0");
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.5f;
    Items.Flush();
    AddItem(1);
    if (InterfaceItem* it = GetItem(1)) {
        it->X = 0.15f, it->Y = 0.85f, it->Width = 0.25f, it->Height = 0.1f;
        it->TextColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        it->TextScale = 1.0f;
        it->HAlign = 0;
        it->TextId = -1;
        it->Text = Text;
        it->TextInWindow = 1;
        it->SmallFont = 1;
        it->UpdatePixelRect();
    }
    AddItem(3);
    if (InterfaceItem* it = GetItem(3)) {
        it->X = 0.05f, it->Y = 0.81f, it->Width = 0.08f, it->Height = 0.106663994f;
        it->UpdatePixelRect();
    }
}

bool PageWiiFish::NeedToBeDrawn() {
    MissionManager_G* mgr = MissionTemplate_G::Manager();
    return mgr && mgr->IsMissionActive(MISSION_TYPE_WII_FISH, nullptr);
}

void PageWiiFish::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    if (!NeedToBeDrawn()) return;
    if (InterfaceItem* it = GetItem(3)) {
        auto* a = dynamic_cast<MaterialAnim_Z*>(Icon.GetPtr());
        // An icon that is unset or isn't a MaterialAnim_Z gives an empty material, which also
        // clears the previous one.
        it->Material = a ? *a->GetMaterial() : Material_ZHdl();
    }
}

void PageWiiFish::SetText(const char* text) {
    // A null text becomes the empty string. strncpy leaves no terminator when it fills its 31
    // bytes, so the last byte is set by hand.
    std::strncpy(Text, text ? text : "", sizeof Text - 1);
    Text[sizeof Text - 1] = '\0';
}
