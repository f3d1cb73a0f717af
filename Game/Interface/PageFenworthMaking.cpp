// PageFenworthMaking: the panel's items, its layout by station count and its icons.
#include "Game/Interface/PageFenworthMaking.h"

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
// Shows the session's progress from the state SetSession last stored. DrawInterfacePage draws the
// box and icons itself instead of calling the base draw, and uses items 3 to 6 only as rectangles
// for the icons. This helper sets those rectangles for both InitPage and LayOut, and refreshes the
// pixel corners that the icons are drawn with. InitPage has to run first, since missing items are
// skipped.
void SessionPageItem(InterfacePage& page, s32 id, f32 x, f32 y, f32 w, f32 h) {
    InterfaceItem* it = page.GetItem(id);
    if (!it) return;
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    it->UpdatePixelRect();
}
}  // namespace

// Item numbers do not follow the kind order: kind 1 is item 5, kind 3 is item 4. A kind out of
// range gives -1.
s32 PageFenworthMaking::ItemOfKind(s32 kind) {
    static const s32 kItems[PAGE_SESSION_KINDS] = {3, 5, 6, 4};
    return kind >= 0 && kind < PAGE_SESSION_KINDS ? kItems[kind] : -1;
}

void PageFenworthMaking::InitPage(BaseInGameDatas_G* owner) {
    // SetSession keeps old icons when it gets empty ones, so they are cleared here to stop an
    // earlier session's icons from carrying over.
    for (s32 k = 0; k < PAGE_SESSION_KINDS; ++k) ToDo[k] = Done[k] = BaseObject_ZHdl();
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    AppearType = 1;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    for (s32 id = 2; id <= 6; ++id) AddItem(id);
    // The starting layout has room for four icons: they step by 0.12 from 0.27 and end at 0.73,
    // inside the box from 0.25 to 0.75.
    SessionPageItem(*this, 2, 0.25f, 0.77f, 0.5f, 0.17f);
    if (InterfaceItem* box = GetItem(2)) {
        box->BoxStyle = 16;
        box->BoxColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
        box->CornerScale = 1.0f;
    }
    SessionPageItem(*this, 3, 0.27f, 0.78f, 0.1f, 0.133f);
    SessionPageItem(*this, 4, 0.39f, 0.78f, 0.1f, 0.133f);
    SessionPageItem(*this, 5, 0.51f, 0.78f, 0.1f, 0.133f);
    SessionPageItem(*this, 6, 0.63f, 0.78f, 0.1f, 0.133f);
}

bool PageFenworthMaking::NeedToBeDrawn() {
    MissionManager_G* mgr = MissionTemplate_G::Manager();
    return mgr && mgr->IsMissionActive(MISSION_TYPE_FENWORTHMAKING, nullptr);
}

// A null needed or won table counts as false for each kind, while a null icon table leaves the
// stored icons alone.
void PageFenworthMaking::SetSession(s32 stations, const bool* needed, const bool* won, const BaseObject_ZHdl* toDo,
                                    const BaseObject_ZHdl* done, bool stationInPlay, bool ended) {
    Stations = stations;
    for (s32 k = 0; k < PAGE_SESSION_KINDS; ++k) {
        Needed[k] = needed && needed[k];
        Won[k] = won && won[k];
        if (toDo && toDo[k].GetPtr()) ToDo[k] = toDo[k];
        if (done && done[k].GetPtr()) Done[k] = done[k];
    }
    StationInPlay = stationInPlay;
    Ended = ended;
}

// For two stations only the box shrinks, to 0.37 to 0.63, because items 4 and 5 already lie inside
// it. For three, items 4, 3 and 6 stand from left to right and item 5 is not moved. Any other
// count changes nothing, so the last layout stays.
void PageFenworthMaking::LayOut() {
    if (Stations == 2) {
        SessionPageItem(*this, 2, 0.37f, 0.77f, 0.26f, 0.17f);
    } else if (Stations == 3) {
        SessionPageItem(*this, 2, 0.31f, 0.77f, 0.38f, 0.17f);
        SessionPageItem(*this, 4, 0.33f, 0.78f, 0.1f, 0.133f);
        SessionPageItem(*this, 3, 0.45f, 0.78f, 0.1f, 0.133f);
        SessionPageItem(*this, 6, 0.57f, 0.78f, 0.1f, 0.133f);
    }
}

void PageFenworthMaking::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    if (StationInPlay || Ended || !NeedToBeDrawn()) return;
    if (InterfaceItem* box = GetItem(2)) box->DrawItem(vp);
    // Has to run before the icon loop, which reads the pixel corners it sets.
    LayOut();
    if (!layer) return;
    // Soup, plate, potatoes, cake.
    for (s32 kind : {0, 3, 1, 2}) {
        if (!Needed[kind]) continue;
        // Only a material animation is accepted; an empty handle or a plain material leaves that
        // kind without an icon.
        auto* anim = dynamic_cast<MaterialAnim_Z*>((Won[kind] ? Done[kind] : ToDo[kind]).GetPtr());
        InterfaceItem* item = GetItem(ItemOfKind(kind));
        if (!anim || !item) continue;
        ICONDRAW icon;
        icon.Vp = vp;
        icon.Material = *anim->GetMaterial();
        icon.X1 = item->PixX1, icon.Y1 = item->PixY1, icon.X2 = item->PixX2, icon.Y2 = item->PixY2;
        icon.Depth = 0.0505f;
        icon.IconColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        layer->DrawIconInVp(icon);
    }
}
