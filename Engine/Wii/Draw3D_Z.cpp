// Draw3D_Z: the bank of strip lists and their vertex description.
#include "Engine/Wii/Draw3D_Z.h"

#include <atomic>

#include "Platform/GX/GX.h"

// Display lists come from a bank that only grows during a frame and is emptied as a whole by
// EndRender.
Draw3D_Z::Draw3DStreamList_Z Draw3D_Z::gDraw3DStreamList;

void Draw3D_Z::Draw3DStreamList_Z::SetVtxDesc() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
}

Draw3D_Z::GCDisplayListVertex3D* Draw3D_Z::NewList() {
    Current = Lists.Add();
    // GetCurSize reports this value, so a new list counts as empty until its strip is written.
    if (Current) Current->CurSize = 0;
    return Current;
}

void Draw3D_Z::End() {
    Current = nullptr;
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

void Draw3D_Z::EndRender() {
    End();
    Lists.Empty();
    ++EndRenderCount;
}
