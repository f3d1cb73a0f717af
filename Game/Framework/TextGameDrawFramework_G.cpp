// TextGameDraw_G: the corners of a text node's rectangle from its object's HUD spheres, and the
// interface's small font (see Game/Services/TextGameDraw_G.h).
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Services/TextGameDraw_G.h"

namespace {
// The interface's small font: the system data's first font, until the interface data names its
// fonts.
constexpr s32 kTextSmallFontLeast = 0;
}  // namespace

bool TextGameDraw_G::ReadCorners(const Node_Z* node, Vec3f& topLeft, Vec3f& topRight, Vec3f& bottomLeft) {
    const Lod_Z* lod = node ? dynamic_cast<const Lod_Z*>(node->GetObject()) : nullptr;
    return lod && GetHUDSpheresFromLod(lod, topLeft, topRight, bottomLeft) == 1;
}

const Fonts_Z* TextGameDraw_G::SmallFont() {
    const SystemDatas_Z* sys = gGlobals.SystemDatas;
    if (!sys || kTextSmallFontLeast >= sys->Fonts.GetSize()) return nullptr;
    return static_cast<const Fonts_Z*>(sys->Fonts[kTextSmallFontLeast]);
}
