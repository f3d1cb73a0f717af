// ColSurfaceCache_Z: the collision tessellation cache of patch surfaces (50 surfaces, level 3).
#pragma once

class ColSurfaceCache_Z {
public:
    static constexpr int Capacity = 50;
    static constexpr int TessellationLevel = 3;
};
