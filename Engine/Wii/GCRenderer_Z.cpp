// The console renderer's frame end: show the picture, wait for the retrace.
#include "Engine/Wii/GCRenderer_Z.h"

#include "Platform/VI/VI.h"

bool GCRenderer_Z::Init(s32, s32) {
    VIInit();
    Flags |= RENDERER_VSYNC;
    return true;
}

void GCRenderer_Z::EndRender(f32) {
    // The first shown frame lifts the black-out the video starts with.
    VISetBlack(false);
    VIFlush();
}

void GCRenderer_Z::WaitForRetrace(f32) { VIWaitForRetrace(); }
