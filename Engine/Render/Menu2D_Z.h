// Menu2D_Z: the engine's flat text menu: items read from a menu description, laid out in a frame
// of a viewport (a margin, a framing bitmap centred in the viewport, or the screen footprint of a
// patch surface of a world), and drawn with a font of the system data, their texts built from a
// format and the values of the menu's agent ("TT(n" texts take text n of the current language as
// the format). Text depth 1.05; viewport 6 until activated. Main thread only.
#pragma once

#include "Engine/Render/Menu_Z.h"

class Menu2D_Z : public Menu_Z {
public:
    static BaseObject_Z* NewObject() { return new Menu2D_Z; }
    Menu2D_Z() { ViewportIndex = DefaultViewport; }
    // Deactivates an active menu while the renderer exists; the base frees the items.
    ~Menu2D_Z() override;

    // Stores the viewport, activates, computes the frame and registers with the viewport.
    void ActivateMenu(u8 viewport) override;
    // Deactivates and unregisters from the viewport.
    void DeactivateMenu() override;
    void UpdateItems(bool, bool) override { LayoutItems(); }
    bool LoadMenuDesc(const char* description, s32 size) override;
    void InitMenu(s32 first) override { InitDescribedMenu(first); }

    void Draw(const Viewport_Z* vp) override { DrawMenu(vp); }
    using Menu_Z::Draw;

    bool ReadFont(DescReader_Z& reader) override;
    bool HasExtraFont() const override { return true; }
    void LookUpBitmap(const char* name) override;
    bool HasValidButton() const override { return true; }
    bool HasTextIds() const override { return true; }
    bool LinesRestart() const override { return false; }
};
