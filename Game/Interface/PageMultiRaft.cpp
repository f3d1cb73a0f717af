// The raft's bonus icons: which show, and where the raft is on screen.
#include "Game/Interface/PageMultiRaft.h"

#include "Game/Interface/InGamePlayer_G.h"

// Lays out three bonus icons side by side and keeps them on the owner's raft. UpdatePage turns the
// remaining bonus times into hidden flags, while DrawInterfacePage moves the page just before the
// base class draws it.
void PageMultiRaft::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 0.1f, Height = 0.035f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    struct Icon {
        f32 x;
        // Widths of 0.3 at 0, 0.35 and 0.7 leave gaps of 0.05 and end exactly at 1.
        s32 texture;
    } const icons[] = {{0.0f, 45}, {0.35f, 46}, {0.7f, 47}};
    for (s32 i = 0; i < 3; ++i) {
        AddItem(i);
        InterfaceItem* it = GetItem(i);
        it->X = icons[i].x, it->Y = 0.0f, it->Width = 0.3f, it->Height = 1.0f;
        it->TextureIndex = icons[i].texture;
        it->Angle = 0.0f;
    }
    UpdateMinAndMax();
}

void PageMultiRaft::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    InGamePlayer_G* hud = HudOf(Owner);
    f32 times[3] = {0.0f, 0.0f, 0.0f};
    // Without a HUD or bonus times the icons keep their previous hidden flags.
    if (!hud || !hud->HudBonusTimes(times[0], times[1], times[2])) return;
    for (s32 i = 0; i < 3; ++i)
        if (InterfaceItem* it = GetItem(i)) it->Hidden = times[i] > 0.0f ? 0 : 1;
}

void PageMultiRaft::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InGamePlayer_G* hud = HudOf(Owner);
    Vec3f raft(0.0f, 0.0f, 0.0f);
    f32 sx = 0.0f, sy = 0.0f;
    if (hud && hud->HudOwnerPosition(raft) && hud->HudProjectMain(raft, sx, sy)) {
        // 0.05 is half the page's width of 0.1, which centres the icons on the raft; change both
        // together.
        X = sx - 0.05f;
        UpdateMinAndMax();
        Y = sy;
        UpdateMinAndMax();
    }
    InterfacePage::DrawInterfacePage(vp, layer);
}

bool PageMultiRaft::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_MULTI_RACE);
}
