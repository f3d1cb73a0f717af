// Mission_Chase: the pursuer's speed and the names cut to the mission's fields.
#include "Game/Missions/Mission_Chase.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"

f32 Mission_Chase::PursuerSpeed(f32 distance, f32 p) {
    // On the plane (no distance) the pursuer keeps its pace.
    if (distance <= 0.000001f || !(distance > p)) return 1.0f;
    const f32 speed = 1.0f + 0.75f * (distance - p);
    return speed < CHASE_MAX_SPEED ? speed : CHASE_MAX_SPEED;
}

bool Mission_Chase::CopyName(char* field, s32 capacity, const char* text, const char* what) {
    if (!field || capacity <= 0) return false;
    if (!text) text = "";
    const size_t n = std::strlen(text);
    if (n < static_cast<size_t>(capacity)) {
        std::memcpy(field, text, n + 1);
        return true;
    }
    std::memcpy(field, text, static_cast<size_t>(capacity - 1));
    field[capacity - 1] = 0;
    char report[160];
    std::snprintf(report, sizeof report, "%s: the name %.40s... is longer than %d characters, cut", what, text,
                  static_cast<int>(capacity - 1));
    ExceptionFonc_Z("name fits", __FILE__, __LINE__, report);
    return false;
}
