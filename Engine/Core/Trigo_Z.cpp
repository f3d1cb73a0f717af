// Builds the trigonometry tables.
#include "Engine/Core/Trigo_Z.h"

float gTableCos[33];
float gTableAcos[64];

void MathInitTables() {
    const float step = static_cast<float>(3.14159265358979323846 / 64.0);
    for (int i = 0; i <= 32; ++i) gTableCos[i] = static_cast<float>(std::cos(static_cast<double>(i) * step));
    for (u32 i = 0; i < 64; ++i) {
        // Four entries span each doubling of x: entry 0 is 2^-15, entry 4 is 2^-14 and entry 63 is
        // 1.75.
        const float x = std::bit_cast<float>(0x38000000u + i * 0x200000u);
        gTableAcos[i] = static_cast<float>(std::acos(1.0 - static_cast<double>(x)));
    }
}
