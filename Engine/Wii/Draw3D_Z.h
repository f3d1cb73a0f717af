// Draw3D_Z: the console renderer's immediate drawer of view-space 3D strips. The renderer owns one
// and ends its frame with EndRender, after the 2D batch and before the statistics. (Least form: the
// strip lists come with the deferred list; it counts the frames it has ended so the frame order is
// visible.) Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Draw3D_Z {
public:
    // The frame's strips are drawn or queued: nothing to do until the strip lists exist.
    void EndRender() { ++EndRenderCount; }
    // Ends the current strip batch (the transparent flush starts with it).
    void End() {}
    u32 GetEndRenderCount() const { return EndRenderCount; }

private:
    u32 EndRenderCount = 0;
};
