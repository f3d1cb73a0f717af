// FlyUpVolumeAgent_G: an updraft volume of the level, which lifts a gliding creature. (Least form:
// an axis-aligned box in world space with its force and its two reference heights, listed while it
// lives; the level's volume reader and the volume agent's behaviour come with the missions.)
// The force at a point is that of the first listed volume whose box contains it: full at the lower
// reference height and below, falling linearly to 0 at the upper one and above; 0 outside every
// volume. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class FlyUpVolumeAgent_G {
public:
    FlyUpVolumeAgent_G() { instances.Add(this); }
    ~FlyUpVolumeAgent_G() {
        const int n = static_cast<int>(instances.GetSize());
        for (int i = 0; i < n; ++i)
            if (instances[i] == this) {
                for (int j = i + 1; j < n; ++j) instances[j - 1] = instances[j];
                instances.SetSize(n - 1, false);
                break;
            }
    }
    FlyUpVolumeAgent_G(const FlyUpVolumeAgent_G&) = delete;
    FlyUpVolumeAgent_G& operator=(const FlyUpVolumeAgent_G&) = delete;

    Vec3f BoxMin{0, 0, 0}, BoxMax{0, 0, 0};
    f32 Force = 0.0f;
    f32 LowHeight = 0.0f, HighHeight = 0.0f;

    bool Contains(const Vec3f& p) const {
        return p.x >= BoxMin.x && p.x <= BoxMax.x && p.y >= BoxMin.y && p.y <= BoxMax.y && p.z >= BoxMin.z &&
               p.z <= BoxMax.z;
    }
    // This volume's force at the height (a span of zero or less: full below, none above).
    f32 ForceAt(f32 y) const {
        if (y <= LowHeight) return Force;
        if (y >= HighHeight) return 0.0f;
        const f32 span = HighHeight - LowHeight;
        return span > 0.0f ? Force * (HighHeight - y) / span : 0.0f;
    }
    // The upward force of the updrafts at the point.
    static f32 GetForceVolumes(const Vec3f& p) {
        for (u32 i = 0; i < instances.GetSize(); ++i)
            if (const FlyUpVolumeAgent_G* v = instances[i]; v && v->Contains(p)) return v->ForceAt(p.y);
        return 0.0f;
    }
    static inline DynPtrArray_Z<FlyUpVolumeAgent_G*, 8, 4> instances;
};
