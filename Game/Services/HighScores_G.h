// Score, Time and Name: the three small types of a mission's high-score tables, with the texts the
// menus and the HUD show for them. Plain values, copied freely. Main thread only.
#pragma once

#include <cstring>

#include "Engine/Includes/Types_Z.h"

// A score; -1 means no score.
struct Score {
    s32 Value = -1;
    Score() = default;
    Score(s32 v) : Value(v) {}
    operator s32() const { return Value; }
    // "???" for no score, else the score in decimal; cut to the capacity, never overrun.
    void Display(char* out, s32 capacity) const;
};

// A time in seconds; -1.0 means no time.
struct Time {
    f32 Seconds = -1.0f;
    Time() = default;
    Time(f32 s) : Seconds(s) {}
    operator f32() const { return Seconds; }
    bool operator==(const Time& o) const { return Seconds == o.Seconds; }
    bool operator>=(const Time& o) const { return Seconds >= o.Seconds; }
    bool IsNone() const { return Seconds == -1.0f; }
    // "???" for no time, else "mm:ss:hh" (whole minutes, not wrapped at 60; seconds; hundredths).
    void Display(char* out, s32 capacity) const;
};

// A holder's name: at most 18 characters and a terminating zero (19 bytes, all zero when empty).
struct Name {
    static constexpr s32 SIZE = 19;
    char Text[SIZE] = {};
    Name() = default;
    // The text's first 18 characters; null is the empty name.
    explicit Name(const char* text) { Set(text); }
    void Set(const char* text) {
        std::memset(Text, 0, SIZE);
        if (text) std::memcpy(Text, text, std::strlen(text) < SIZE - 1 ? std::strlen(text) : SIZE - 1);
    }
    void Empty() { std::memset(Text, 0, SIZE); }
    bool IsEmpty() const { return Text[0] == 0; }
    const char* Get() const { return Text; }
    // "___" for an empty name, else the name; cut to the capacity.
    void Display(char* out, s32 capacity) const;
};
