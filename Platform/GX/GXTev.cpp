// The colour of a fragment: for now the rasterised colour of channel 0.
#include <algorithm>

#include "Platform/GX/GXState.h"

namespace gx {

int ActiveVaryings() { return 4; }

void ShadeFragment(const f32* var, u8 out[4]) {
    for (int i = 0; i < 4; ++i) {
        const f32 v = std::clamp(var[i], 0.0f, 255.0f);
        out[i] = u8(v + 0.5f);
    }
}

}  // namespace gx
