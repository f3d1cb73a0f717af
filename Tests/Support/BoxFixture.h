// Boxes and poisoned contact buffers for the box contact generators' tests and benchmark.
#pragma once

#include <cstring>

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec4f.h"

namespace boxfix {

// A box of half extents `half`, turned by q about its centre.
inline FastBox_Z MakeBox(const Vec3f& centre, const Quat& q, const Vec3f& half) {
    Mat4x4 m;
    m.SetTRS(centre, q, VEC3F_ONE);
    FastBox_Z b;
    b.Set(m.GetRow(0), m.GetRow(1), m.GetRow(2), centre, half);
    return b;
}

// The output arrays and normal of a contact query (`Col` is FastBoxVsCol or FastBoxVsTriCol),
// filled with a poison byte so that a test can tell whether the generator wrote anything.
template <class Col>
struct ContactOut {
    static constexpr unsigned char kPoison = 0x5A;
    Vec4f contacts[64];
    float depths[64];
    Col col;
    explicit ContactOut(bool testOnly) {
        std::memset(static_cast<void*>(contacts), kPoison, sizeof contacts);
        std::memset(depths, kPoison, sizeof depths);
        std::memset(static_cast<void*>(&col.Normal), kPoison, sizeof col.Normal);
        col.Contacts = contacts;
        col.Depths = depths;
        col.TestOnly = testOnly ? 1 : 0;
    }
    bool Untouched() const {
        unsigned char pat[sizeof contacts];
        std::memset(pat, kPoison, sizeof pat);
        Vec4f n;
        std::memset(static_cast<void*>(&n), kPoison, sizeof n);
        return std::memcmp(contacts, pat, sizeof contacts) == 0 && std::memcmp(depths, pat, sizeof depths) == 0 &&
               std::memcmp(&col.Normal, &n, sizeof n) == 0;
    }
};

}  // namespace boxfix
