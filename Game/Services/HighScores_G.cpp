// Score, Time and Name: their display texts.
#include "Game/Services/HighScores_G.h"

#include <cstdio>

#include "Engine/Includes/String_Z.h"

// Each text is built the same way: a null buffer or a capacity below one is left untouched, the
// buffer is then ended at once, and the value or its placeholder is written within the capacity.
void Score::Display(char* out, s32 capacity) const {
    if (!out || capacity <= 0) return;
    out[0] = 0;
    if (Value == -1) StrCopyBounded_Z(out, static_cast<u32>(capacity), "???");
    else std::snprintf(out, static_cast<size_t>(capacity), "%d", static_cast<int>(Value));
}

void Time::Display(char* out, s32 capacity) const {
    if (!out || capacity <= 0) return;
    out[0] = 0;
    if (Seconds == -1.0f) {
        StrCopyBounded_Z(out, static_cast<u32>(capacity), "???");
        return;
    }
    // Times are never negative but for the no-time mark; anything else negative shows as zero.
    const f32 t = Seconds > 0.0f ? Seconds : 0.0f;
    // 2147483520 is the largest float below 2^31; casting a larger one to s32 would be undefined.
    const s32 whole = t < 2147483520.0f ? static_cast<s32>(t) : 2147483520;
    // Hundredths are cut, not rounded: 75.5 s gives whole 75 and hundredths 50, shown as
    // "01:15:50".
    const s32 hundredths = static_cast<s32>((t - static_cast<f32>(whole)) * 100.0f);
    std::snprintf(out, static_cast<size_t>(capacity), "%02d:%02d:%02d", static_cast<int>(whole / 60),
                  static_cast<int>(whole % 60), static_cast<int>(hundredths));
}

void Name::Display(char* out, s32 capacity) const {
    if (!out || capacity <= 0) return;
    out[0] = 0;
    char text[SIZE];
    std::memcpy(text, Text, SIZE);
    // The forced end keeps the copy terminated even if all 19 bytes of Text are in use.
    text[SIZE - 1] = 0;
    StrCopyBounded_Z(out, static_cast<u32>(capacity), text[0] ? text : "___");
}
