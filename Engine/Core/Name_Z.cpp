// Name_Z: block checksum and sorting of names.
#include "Engine/Core/Name_Z.h"

#include <algorithm>

#include "Engine/Includes/String_Z.h"

Name_Z::Name_Z(const String_Z<256>& text) : ID(GetID(text.Get(), 0)) {}

u32 Name_Z::GetID(const void* data, u32 len, u32 seed) {
    const u8* p = static_cast<const u8*>(data);
    u32 crc = seed;
    if (!p) return crc;
    // Four bytes per pass, then the remaining one to three.
    for (; len >= 4; len -= 4, p += 4) {
        crc = (crc << 8) ^ Crc32Tab[(crc >> 24) ^ g_ChartoLower[p[0]]];
        crc = (crc << 8) ^ Crc32Tab[(crc >> 24) ^ g_ChartoLower[p[1]]];
        crc = (crc << 8) ^ Crc32Tab[(crc >> 24) ^ g_ChartoLower[p[2]]];
        crc = (crc << 8) ^ Crc32Tab[(crc >> 24) ^ g_ChartoLower[p[3]]];
    }
    for (; len; --len, ++p) crc = (crc << 8) ^ Crc32Tab[(crc >> 24) ^ g_ChartoLower[*p]];
    return crc;
}

int Name_ZSortingFunction(const void* a, const void* b) {
    return static_cast<const Name_Z*>(a)->ID >= static_cast<const Name_Z*>(b)->ID ? 1 : -1;
}

int Name_ZCompare(const void* a, const void* b) {
    const u32 x = static_cast<const Name_Z*>(a)->ID;
    const u32 y = static_cast<const Name_Z*>(b)->ID;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void SortNames(Name_Z* names, s32 count) {
    if (!names || count < 2) return;
    std::sort(names, names + count, [](const Name_Z& a, const Name_Z& b) { return a.ID < b.ID; });
}
