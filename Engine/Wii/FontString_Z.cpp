// The debug font's start-up and marking.
#include "Engine/Wii/FontString_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

void FontString_Z::Init() {
    if (Material.GetPtr()) return;
    for (Glyph& g : Glyphs) g.Defined = 0;
}

void FontString_Z::MarkHandles() {
    if (gData.ClassMgr && Material.GetPtr()) gData.ClassMgr->MarkHandles(Material);
}
